// Putting outfit pieces on a rider body: every piece of the three tables loads and hangs
// on the right bones or nodes, the worn piece is never rebuilt, a change leaves nothing
// of the old piece behind, and the table's goggles, scarf and cloak flags show.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "OutfitFixture.h"
#include "engine/anim/Animator.h"

namespace outfits_test {
namespace {

using game::PersonEntitySkin;
using game::SkinBoneSave;

// Whether `t` lies under `ancestor`.
bool IsUnder(const engine::Transform* t, const engine::Transform* ancestor) {
    for (const engine::Transform* p = t; p; p = p->parent())
        if (p == ancestor) return true;
    return false;
}

// The nearest bone above a renderer, or nullptr.
const engine::Transform* BoneAbove(const engine::Transform* t) {
    for (const engine::Transform* p = t->parent(); p; p = p->parent())
        if (p->gameObject()->name().find("Bip001") != std::string::npos) return p;
    return nullptr;
}

int CountNamed(engine::GameObject* root, const std::string& name) {
    int n = root->name() == name ? 1 : 0;
    for (engine::Transform* c : root->transform().children())
        n += CountNamed(c->gameObject(), name);
    return n;
}

using Wearing = OutfitFixture;

TEST_F(Wearing, TheBodyTemplateAlreadyWearsTheDefaultPieces) {
    game::PersonEntity* body = SpawnBody();
    PersonEntitySkin* skin = SkinOf(body);
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->GetCurrHeadID(), 2000);
    EXPECT_EQ(skin->GetCurrClothesID(), 3000);
    EXPECT_EQ(skin->GetCurrSkateID(), 4000);
    // The worn helmet and suit know the groups they hung on the bones.
    ASSERT_TRUE(skin->head);
    ASSERT_TRUE(skin->clothes);
    const SkinBoneSave* helmet = skin->head->GetComponent<SkinBoneSave>();
    const SkinBoneSave* suit = skin->clothes->GetComponent<SkinBoneSave>();
    ASSERT_NE(helmet, nullptr);
    ASSERT_NE(suit, nullptr);
    EXPECT_EQ(helmet->boundParts.size(), 1u);
    EXPECT_EQ(suit->boundParts.size(), suit->boneNameList.size());
    for (const auto& part : suit->boundParts) {
        ASSERT_TRUE(part);
        EXPECT_EQ(part->name(), "suit_00");
        EXPECT_TRUE(IsUnder(&part->transform(), &body->transform()));
    }
    EXPECT_TRUE(skin->glasses);
    for (auto* piece : {skin->leftStick.Get(), skin->rightStick.Get(), skin->leftBoard.Get(),
                        skin->rightBoard.Get()})
        EXPECT_NE(piece, nullptr);
    // The bone list stored with the template is what collecting the bones finds.
    std::vector<engine::Transform*> stored;
    for (const auto& b : skin->bones) stored.push_back(b.Get());
    skin->InitBones();
    std::vector<engine::Transform*> collected;
    for (const auto& b : skin->bones) collected.push_back(b.Get());
    EXPECT_EQ(stored, collected);
    EXPECT_EQ(stored.size(), 20u);
}

TEST_F(Wearing, PuttingOnTheWornPieceCreatesAndDestroysNothing) {
    game::PersonEntity* body = SpawnBody();
    PersonEntitySkin* skin = SkinOf(body);
    ASSERT_NE(skin, nullptr);
    struct Case {
        int head, suit, board;
    };
    // The template's own pieces, then pieces worn by an earlier change.
    for (const Case c : {Case{2000, 3000, 4000}, Case{2004, 3008, 4007}}) {
        SCOPED_TRACE(c.head);
        skin->SetHead(c.head, true, false);
        skin->SetClothes(c.suit, false);
        skin->SetSkate(c.board, false);
        Frame();
        const size_t before = world.ObjectCount();
        const engine::GameObject* head = skin->head.Get();
        const engine::GameObject* board = skin->leftBoard.Get();
        const size_t renderers = skin->clothesSkinMesh.size();
        skin->SetHead(c.head, true, false);
        skin->SetClothes(c.suit, false);
        skin->SetSkate(c.board, false);
        EXPECT_EQ(world.ObjectCount(), before);
        EXPECT_EQ(skin->head.Get(), head);
        EXPECT_EQ(skin->leftBoard.Get(), board);
        EXPECT_EQ(skin->clothesSkinMesh.size(), renderers);
        Frame();
        EXPECT_EQ(world.ObjectCount(), before);
    }
}

TEST_F(Wearing, EveryHelmetSitsOnTheHeadWithItsGoggles) {
    game::PersonEntity* body = SpawnBody();
    PersonEntitySkin* skin = SkinOf(body);
    ASSERT_NE(skin, nullptr);
    const engine::Transform* head = body->headBone.Get();
    for (int id : game::DataManager::GetHelmetKeyList()) {
        SCOPED_TRACE(id);
        const game::Helmet* row = game::DataManager::GetHelmet(id);
        skin->SetHead(id, true, false);
        EXPECT_EQ(skin->GetCurrHeadID(), id);
        ASSERT_TRUE(skin->head);
        const SkinBoneSave* save = skin->head->GetComponent<SkinBoneSave>();
        ASSERT_NE(save, nullptr);
        EXPECT_EQ(save->rootBone, "Bip001 Head");
        EXPECT_EQ(save->rootBoneTrans.Get(), head);
        ASSERT_FALSE(skin->headSkinMesh.empty());
        for (const auto& r : skin->headSkinMesh) {
            ASSERT_TRUE(r);
            EXPECT_EQ(BoneAbove(&r->transform()), head) << r->gameObject()->name();
            EXPECT_EQ(r->gameObject()->layer(), game::ConstantVar::Layer_Person);
        }
        EXPECT_EQ(skin->helmetMat.size(), skin->headSkinMesh.size());
        const bool hasGoggles = row->glassesPrefabName != "--";
        EXPECT_EQ(static_cast<bool>(skin->glasses), hasGoggles);
        if (hasGoggles) {
            EXPECT_EQ(skin->glasses->transform().parent(), skin->glassesRoot.Get());
            EXPECT_EQ(skin->glasses->name(), row->glassesPrefabName);
        }
    }
    // Nothing of the earlier helmets is left on the head.
    for (int id : game::DataManager::GetHelmetKeyList()) {
        const std::string name = game::DataManager::GetHelmet(id)->helmetPrefabName;
        EXPECT_EQ(CountNamed(body->gameObject(), name), id == skin->GetCurrHeadID() ? 2 : 0)
            << name;
    }
}

TEST_F(Wearing, GogglesStayOffWhenNotAsked) {
    game::PersonEntity* body = SpawnBody();
    PersonEntitySkin* skin = SkinOf(body);
    skin->SetHead(2001, false, false);
    EXPECT_TRUE(skin->head);
    EXPECT_FALSE(skin->glasses);
    EXPECT_EQ(CountNamed(body->gameObject(), "glasses_01"), 0);
}

TEST_F(Wearing, EverySuitDressesEachBoneItNamesAndShowsItsScarfAndCloak) {
    game::PersonEntity* body = SpawnBody();
    PersonEntitySkin* skin = SkinOf(body);
    ASSERT_NE(skin, nullptr);
    ASSERT_TRUE(skin->scarfRoot);
    ASSERT_TRUE(skin->cloakRoot0);
    ASSERT_TRUE(skin->cloakRoot1);
    for (int id : game::DataManager::GetClothesKeyList()) {
        SCOPED_TRACE(id);
        const game::Clothes* row = game::DataManager::GetClothes(id);
        skin->SetClothes(id, false);
        ASSERT_TRUE(skin->clothes);
        const SkinBoneSave* save = skin->clothes->GetComponent<SkinBoneSave>();
        ASSERT_NE(save, nullptr);
        ASSERT_EQ(save->boundParts.size(), save->boneNameList.size());
        for (size_t i = 0; i < save->boundParts.size(); ++i) {
            const engine::GameObject* part = save->boundParts[i].Get();
            ASSERT_NE(part, nullptr);
            // Each group hangs on the body's bone of its name, and nowhere else.
            EXPECT_EQ(part->transform().parent(), skin->FindBone(save->boneNameList[i]));
            EXPECT_EQ(part->name(), row->prefabName);
        }
        EXPECT_EQ(save->rootBone, "Bip001 Pelvis");
        // The suit's own segments: nothing is left on the piece's root.
        EXPECT_TRUE(skin->clothes->transform().children().empty());
        EXPECT_GE(skin->clothesSkinMesh.size(), 17u);
        EXPECT_EQ(skin->scarfRoot->activeSelf(), row->HasScarf());
        EXPECT_EQ(skin->cloakRoot0->activeSelf(), row->HasCloak());
        EXPECT_EQ(skin->cloakRoot1->activeSelf(), row->HasCloak());
    }
}

TEST_F(Wearing, EveryBoardGoesOnBothFeetWithItsSticksInBothHands) {
    game::PersonEntity* body = SpawnBody();
    PersonEntitySkin* skin = SkinOf(body);
    ASSERT_NE(skin, nullptr);
    for (int id : game::DataManager::GetSkateKeyList()) {
        SCOPED_TRACE(id);
        const game::Skate* row = game::DataManager::GetSkate(id);
        skin->SetSkate(id, false);
        struct Placed {
            engine::GameObject* piece;
            engine::Transform* node;
            const std::string& name;
        };
        for (const Placed& p :
             {Placed{skin->leftStick.Get(), skin->leftStickRoot.Get(), row->stickPrefabName},
              Placed{skin->rightStick.Get(), skin->rightStickRoot.Get(), row->stickPrefabName},
              Placed{skin->leftBoard.Get(), skin->leftBoardRoot.Get(), row->boardPrefabName},
              Placed{skin->rightBoard.Get(), skin->rightBoardRoot.Get(), row->boardPrefabName}}) {
            ASSERT_NE(p.piece, nullptr);
            EXPECT_EQ(p.piece->transform().parent(), p.node);
            EXPECT_EQ(p.piece->name(), p.name);
            // Placed exactly on its node.
            EXPECT_NEAR(glm::length(p.piece->transform().localPosition()), 0, 1e-6);
            EXPECT_EQ(p.piece->layer(), game::ConstantVar::Layer_Person);
        }
        // Four sets of renderers in the order stick, stick, board, board.
        ASSERT_FALSE(skin->skateMeshRenderer.empty());
        EXPECT_TRUE(
            IsUnder(&skin->skateMeshRenderer.front()->transform(), skin->leftStickRoot.Get()));
        EXPECT_TRUE(
            IsUnder(&skin->skateMeshRenderer.back()->transform(), skin->rightBoardRoot.Get()));
        EXPECT_EQ(skin->skateMat.size(), skin->skateMeshRenderer.size());
    }
    const std::string last = game::DataManager::GetSkate(skin->GetCurrSkateID())->boardPrefabName;
    EXPECT_EQ(CountNamed(body->gameObject(), last), 2);
    EXPECT_EQ(CountNamed(body->gameObject(), "board_00"), last == "board_00" ? 2 : 0);
}

TEST_F(Wearing, ABodyThatTakesNoPieceOfAKindIgnoresIt) {
    game::PersonEntity* body = SpawnBody();
    PersonEntitySkin* skin = SkinOf(body);
    skin->isBornHead = false;
    skin->isBornClothes = false;
    skin->isBornSkate = false;
    const size_t before = world.ObjectCount();
    skin->SetHead(2005, true, false);
    skin->SetClothes(3005, false);
    skin->SetSkate(4005, false);
    EXPECT_EQ(world.ObjectCount(), before);
    EXPECT_EQ(skin->GetCurrHeadID(), 2000);
    EXPECT_EQ(skin->GetCurrClothesID(), 3000);
    EXPECT_EQ(skin->GetCurrSkateID(), 4000);
}

TEST_F(Wearing, AHeadWithoutAHelmetNameIsReportedAndLeavesTheHeadBare) {
    expectCleanLog = false;
    game::PersonEntity* body = SpawnBody();
    PersonEntitySkin* skin = SkinOf(body);
    game::Helmet* row = game::DataManager::GetHelmet(2001);
    ASSERT_NE(row, nullptr);
    row->helmetPrefabName.clear();  // a broken row (the table is reloaded after the test)
    skin->SetHead(2001, true, false);
    EXPECT_EQ(skin->GetCurrHeadID(), 2001);
    EXPECT_FALSE(skin->head);
    EXPECT_TRUE(skin->headSkinMesh.empty());
    EXPECT_EQ(CountNamed(body->gameObject(), "helmet_00"), 0);
    bool reported = false;
    for (const auto& line : log.Lines())
        reported = reported || (line.level == engine::LogLevel::Error &&
                                line.text.find("2001") != std::string::npos);
    EXPECT_TRUE(reported);
}

TEST_F(Wearing, TheRiderOperationsDressItsBody) {
    game::Person* rider = nullptr;
    game::PersonEntity* body = SpawnBody({0, 0, 0}, &rider);
    PersonEntitySkin* skin = SkinOf(body);
    rider->ChangeSkin(game::SkinType::Board, 4003);
    rider->ChangeSkin(game::SkinType::Head, 2006);
    rider->ChangeSkin(game::SkinType::Suit, 3011);
    EXPECT_EQ(skin->GetCurrSkateID(), 4003);
    EXPECT_EQ(skin->GetCurrHeadID(), 2006);
    EXPECT_EQ(skin->GetCurrClothesID(), 3011);
    EXPECT_TRUE(skin->glasses);
}

TEST_F(Wearing, ACopiedBodyGathersItsOwnRenderers) {
    game::PersonEntity* body = SpawnBody();
    PersonEntitySkin* skin = SkinOf(body);
    skin->SetClothes(3004, false);
    engine::GameObject* copy = world.Instantiate(body->gameObject());
    ASSERT_NE(copy, nullptr);
    PersonEntitySkin* copied = copy->GetComponent<game::PersonEntity>()->personEntitySkin.Get();
    ASSERT_NE(copied, nullptr);
    ASSERT_NE(copied, skin);
    copied->SetHead(2002, true, false);
    copied->DisableShadow_Clothes();
    ASSERT_FALSE(copied->clothesSkinMesh.empty());
    for (const auto& r : copied->clothesSkinMesh) {
        EXPECT_TRUE(IsUnder(&r->transform(), &copy->transform()));
        EXPECT_FALSE(r->castShadows);
    }
    for (const auto& r : skin->clothesSkinMesh) EXPECT_TRUE(r->castShadows);
    EXPECT_EQ(skin->GetCurrHeadID(), 2000);
}

}  // namespace
}  // namespace outfits_test
