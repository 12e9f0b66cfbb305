// The rider content is generated (tools/ridergen) and committed; what is committed must be
// what the description makes, and the pieces must fit together: every clip the controller
// plays exists, every bone a clip moves is in the skeleton, every parameter and state the
// body asks for is in the controller, every event a clip keys has a reaction.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "BodyFixture.h"
#include "GeneratedContent.h"
#include "RiderGen.h"
#include "engine/anim/AnimatorController.h"

namespace body_test {
namespace {

namespace fs = std::filesystem;

// Checks the rider content at two levels. The regeneration tests work on files: they run the
// generator on the committed description and compare the output, then feed it descriptions with
// one misspelt name and expect an error that quotes it. The fixture tests spawn a body and follow
// its animator to the controller, clips and bones, matching names across them, because a mismatch
// between separately stored names would not be caught by the compiler. The helper here returns a
// file's raw bytes, or an empty string if it can't be opened.
std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(RiderRegeneration, CommittedContentIsWhatTheDescriptionMakes) {
    const fs::path content = PD_TEST_CONTENT_DIR;
    ridergen::Output output;
    try {
        // The generator reports a bad description by throwing, which is turned into a test failure
        // that carries its reason.
        output = ridergen::Generate(content / "riders");
    } catch (const std::exception& e) {
        FAIL() << "the description does not generate: " << e.what();
    }
    testing_content::ExpectCommittedIsGenerated(output.files, content, ridergen::OwnedFolders(),
                                                "rider_content");
}

TEST(RiderRegeneration, ABrokenDescriptionIsRefusedWithItsReason) {
    const fs::path dir = fs::path(PD_TEST_BINARY_DIR) / "test-data" / "ridergen";
    const std::string good = Read(fs::path(PD_TEST_CONTENT_DIR) / "riders" / "rider.json");
    // Each case swaps one snippet of the good description for a misspelt one and gives the name
    // the error must contain. The first turns the parent of the left calf from "Bip001 L Thigh"
    // into "Bip001 L Thygh" and looks for the latter.
    struct Case {
        const char* from;
        const char* to;
        const char* named;
    };
    const Case cases[] = {
        {"[\"Bip001 L Calf\", \"Bip001 L Thigh\"", "[\"Bip001 L Calf\", \"Bip001 L Thygh\"",
         "Bip001 L Thygh"},
        {"[0.5, \"glideBob\"]", "[0.5, \"glideBobb\"]", "glideBobb"},
        {"\"base\": \"stand\", \"Bip001 Head\"", "\"base\": \"stand\", \"Bip001 Hed\"",
         "Bip001 Hed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        // Starting again from the good text keeps one case's mistake out of the next, so an error
        // can be tied to a single change.
        std::string text = good;
        const size_t at = text.find(c.from);
        // If rider.json is edited and the snippet no longer occurs, the case stops here with a
        // clear failure; there would be nothing to replace. Update the snippet along with the
        // description.
        ASSERT_NE(at, std::string::npos);
        text.replace(at, std::string(c.from).size(), c.to);
        fs::create_directories(dir);
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the generator reads the file.
        std::ofstream(dir / "rider.json", std::ios::binary) << text;
        try {
            ridergen::Generate(dir);
            // Reached when no exception was thrown. The failure doesn't end the test, so the
            // remaining cases still run.
            ADD_FAILURE() << "accepted";
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
        }
    }
    fs::remove_all(dir);
}

struct RiderContent : BodyFixture {};

TEST_F(RiderContent, EveryClipTheControllerPlaysExistsAndMovesOnlyBonesOfTheSkeleton) {
    game::PersonEntity* body = SpawnBody();
    ASSERT_NE(body, nullptr);
    engine::Animator* animator = body->mAnimator.Get();
    ASSERT_NE(animator, nullptr);
    const engine::AnimatorController* c = animator->runtimeController();
    ASSERT_NE(c, nullptr);
    ASSERT_FALSE(c->clips().empty());
    // clips() and clipPaths() share their index, which lets a clip that failed to load be reported
    // by its path even though the clip itself is null.
    for (size_t i = 0; i < c->clips().size(); ++i) {
        SCOPED_TRACE(c->clipPaths()[i]);
        const auto& clip = c->clips()[i];
        ASSERT_NE(clip, nullptr) << "missing";
        EXPECT_GT(clip->length, 0);
        for (const auto& curve : clip->curves) {
            // Curve paths are looked up from the animator's own transform, so renaming or moving a
            // bone in the hierarchy breaks the clips that address it.
            engine::Transform* bone = animator->transform().Find(curve.path);
            ASSERT_NE(bone, nullptr) << curve.path;
            // Finding a node is not enough: the name must also contain the skeleton's prefix, so a
            // curve that moves some other child of the body fails.
            EXPECT_NE(bone->gameObject()->name().find("Bip001"), std::string::npos) << curve.path;
        }
    }
}

TEST_F(RiderContent, TheControllerHasEveryParameterLayerAndStateTheBodyUses) {
    game::PersonEntity* body = SpawnBody();
    ASSERT_NE(body, nullptr);
    const engine::AnimatorController* c = body->mAnimator.Get()->runtimeController();
    ASSERT_NE(c, nullptr);
    // Checks both presence and type. A negative index means the parameter is missing, and the
    // guard keeps it from being used to index parameters() after the first expectation has failed.
    auto has = [&](const std::string& name, engine::AnimatorParameterType type) {
        const int i = c->FindParameter(name);
        EXPECT_GE(i, 0) << name;
        if (i >= 0) {
            EXPECT_EQ(c->parameters()[i].type, type) << name;
        }
    };
    using T = engine::AnimatorParameterType;
    // Empty entries in this list are skipped. The flip and fall lists below get no such exception,
    // so an empty name there is looked up like the others.
    for (const std::string& p : body->animatorStatePara)
        if (!p.empty()) has(p, T::Bool);
    for (const std::string& p : body->flipAnimaPara) has(p, T::Bool);
    for (const std::string& p : body->fallGroundAnimaPara) has(p, T::Bool);
    for (const std::string* p :
         {&body->leftHandPara, &body->rightHandPara, &body->leftLegPara, &body->rightLegPara})
        has(*p, T::Bool);
    for (const std::string* p : {&body->speedAnimatorPara, &body->turnAnimatorPara,
                                 &body->lookVerticalPara, &body->lookHorizontalPara})
        has(*p, T::Float);
    has(body->startRunTriggerPara, T::Trigger);
    // The count is 1 + 2 + 1 + 2 + 1 = 7; further layers are allowed.
    ASSERT_GE(c->layers().size(), 7u) << "base, two hands, head, two legs, turn";
    // The states played by name: the first pose and the pose on the success screen.
    EXPECT_GE(c->FindState(0, "idle"), 0);
    EXPECT_GE(c->FindState(0, "idle01"), 0);
}

TEST_F(RiderContent, EveryEventAClipKeysHasAReaction) {
    game::PersonEntity* body = SpawnBody();
    ASSERT_NE(body, nullptr);
    const engine::AnimatorController* c = body->mAnimator.Get()->runtimeController();
    ASSERT_NE(c, nullptr);
    // This list is kept by hand. A new clip event must be added here together with its reaction,
    // and an event dropped from the clips must be removed, or the comparison at the end fails.
    const std::set<std::string> known = {
        "StopRunClipEnd",  "FallGroundClipEnd", "StopClipEnd", "CelebrateClipEnd", "HandClipEnd",
        "StopRun0ClipEnd", "BeHitClipEnd",      "RunBoost",    "StopTurnClipEnd"};
    // A set, so an event keyed by several clips counts once and the result can be compared
    // directly with the known names.
    std::set<std::string> keyed;
    for (const auto& clip : c->clips())
        for (const auto& e : clip->events) {
            EXPECT_TRUE(known.count(e.name)) << clip->name << ": " << e.name;
            keyed.insert(e.name);
        }
    EXPECT_EQ(keyed, known) << "every reaction has a clip that asks for it";
}

TEST_F(RiderContent, TheTemplatesCarryTheirNodesAndLoadCleanly) {
    game::PersonEntity* body = SpawnBody();
    ASSERT_NE(body, nullptr);
    ASSERT_NE(body->headBone.Get(), nullptr);
    EXPECT_EQ(body->headBone.Get()->gameObject()->name(), "Bip001 Head");
    ASSERT_NE(body->pelvisBone.Get(), nullptr);
    EXPECT_EQ(body->pelvisBone.Get()->gameObject()->name(), "Bip001 Pelvis");
    ASSERT_NE(body->crownRoot.Get(), nullptr);
    ASSERT_NE(body->shadow.Get(), nullptr);
    EXPECT_EQ(body->trailRoot.size(), 2u);
    for (auto* root :
         {&body->leftStickRoot, &body->rightStickRoot, &body->leftBoardRoot, &body->rightBoardRoot})
        EXPECT_NE(root->Get(), nullptr);
    // The crown sits on top of the helmet: the highest point of the standing rider,
    // about 1.9 above the snow.
    body->Init(nullptr);
    // The body is initialised without a rider, and the short wait lets the animator pose the bones
    // before the crown's height is read.
    Seconds(0.2f);
    const float crownY = body->crownRoot.Get()->position().y;
    EXPECT_GT(crownY, 1.7f);
    EXPECT_LT(crownY, 2.1f);

    // These are loaded by path rather than through the body, so a moved or renamed prefab shows up
    // here with the path that no longer resolves.
    for (const char* path : {game::ConstantVar::Path_Point, game::ConstantVar::Path_Crown,
                             "2.Person Resources/2.cloth/1.Helm/helmet/helmet_00",
                             "2.Person Resources/2.cloth/1.Helm/glasses/glasses_00",
                             "2.Person Resources/2.cloth/2.Suit/suit_00",
                             "2.Person Resources/2.cloth/3.Board/Ban/board_00",
                             "2.Person Resources/2.cloth/3.Board/Zhang/stick_00"})
        EXPECT_NE(resources.LoadPrefab(path), nullptr) << path;
}

}  // namespace
}  // namespace body_test
