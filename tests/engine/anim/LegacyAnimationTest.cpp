/*
 * Plays small JSON clips on a LegacyAnimation component and checks the bone position, playing
 * state, events and log lines that result. SetUp writes the clips, then each test calls MakeProp,
 * which builds the prop and hands back its component. Frame then advances time, so a sampled pose
 * is read from the lid only after a frame. Every clip moves the lid along x alone, which lets one
 * number show which clip was sampled and at what time.
 */
#include <gtest/gtest.h>

#include "AnimFixture.h"

namespace anim_test {
namespace {

// A prop with a lid (bone "Lid") and clips that move it: "Open" once 0 -> 1 over 1 s,
// "Spin" looping, "Hold" clamped, and "Shut" holding it at 10 (clamped).
struct LegacyAnimationTest : AnimFixture {
    // All three stay null until MakeProp fills them.
    GameObject* prop = nullptr;
    Transform* lid = nullptr;
    EventLog* heard = nullptr;

    void SetUp() override {
        AnimFixture::SetUp();
        // Names no wrapMode, and the tests expect such a clip to play once.
        WriteClip(
            "p/Open",
            R"({"length": 1, "curves": [{"path": "Lid", "position": [[0, [0,0,0]], [1, [1,0,0]]]}],
                               "events": [{"time": 0.5, "name": "half"}]})");
        WriteClip("p/Spin", R"({"length": 1, "wrapMode": "loop",
                               "curves": [{"path": "Lid", "position": [[0, [0,0,0]], [1, [1,0,0]]]}]})");
        // The name inside the file differs from its path, so this clip is played as "Held", while
        // the others go by the last part of their path.
        WriteClip("p/Hold", R"({"name": "Held", "length": 1, "wrapMode": "clamp",
                               "curves": [{"path": "Lid", "position": [[0, [0,0,0]], [1, [1,0,0]]]}]})");
        WriteClip(
            "p/Shut",
            R"({"length": 1, "wrapMode": "clamp", "curves": [{"path": "Lid", "position": [[0, [10,0,0]]]}]})");
    }

    // The clip list and playAutomatically are set before Birth, because a prop that plays
    // automatically is expected to be playing as soon as this returns.
    LegacyAnimation* MakeProp(bool playAutomatically = false) {
        prop = world.CreateObject("Chest");
        lid = &world.CreateObject("Lid", &prop->transform())->transform();
        auto* anim = prop->AddComponent<LegacyAnimation>();
        anim->clips = {"p/Open", "p/Spin", "p/Hold", "p/Shut"};
        anim->playAutomatically = playAutomatically;
        heard = prop->AddComponent<EventLog>();
        world.Birth(prop);
        return anim;
    }
};

TEST_F(LegacyAnimationTest, AOnceClipPlaysToItsEndStopsAndLeavesTheBonesAlone) {
    LegacyAnimation* anim = MakeProp();
    EXPECT_EQ(anim->clipCount(), 4);
    // Indices follow the order of the clips list, so 2 is "p/Hold".
    EXPECT_EQ(anim->GetClipName(2), "Held");
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_TRUE(anim->Play("Open"));
    Frame(0.25f);
    EXPECT_NEAR(lid->localPosition().x, 0.25f, 1e-5f);
    EXPECT_TRUE(anim->IsPlaying("Open"));
    Frame(1.0f);  // past the end: the end pose, once
    EXPECT_NEAR(lid->localPosition().x, 1.0f, 1e-5f);
    EXPECT_FALSE(anim->IsPlaying("Open"));
    // The step from 0.25 to 1.25 crosses both the event at 0.5 and the end, and they must arrive
    // in that order.
    EXPECT_EQ(heard->heard, (std::vector<std::string>{"half", "end:Open"}));
    lid->SetLocalPosition({5, 0, 0});  // code puts the lid back
    Frames(0.25f, 4);
    EXPECT_FLOAT_EQ(lid->localPosition().x, 5);
    EXPECT_EQ(heard->heard.size(), 2u);
}

TEST_F(LegacyAnimationTest, LoopingAndClampedClipsKeepPlaying) {
    LegacyAnimation* anim = MakeProp();
    anim->Play("Spin");
    // 1.25 s wraps once to 0.25, where the curve gives x = 0.25; that one wrap is reported as one
    // end event.
    Frame(1.25f);
    EXPECT_NEAR(lid->localPosition().x, 0.25f, 1e-5f);
    EXPECT_TRUE(anim->IsPlaying("Spin"));
    EXPECT_EQ(heard->Count("end:Spin"), 1);

    anim->Play("Held");
    EXPECT_FALSE(anim->IsPlaying("Spin"));
    // Four steps of 0.75 s make 3 s, well past the end, yet a clamped clip reports its end once
    // and still counts as playing.
    Frames(0.75f, 4);
    EXPECT_NEAR(lid->localPosition().x, 1.0f, 1e-5f);
    EXPECT_TRUE(anim->IsPlaying("Held"));
    EXPECT_EQ(heard->Count("end:Held"), 1);
}

TEST_F(LegacyAnimationTest, TheComponentsWrapModeOverridesTheClips) {
    LegacyAnimation* anim = MakeProp();
    anim->wrapMode = WrapMode::Loop;
    anim->Play("Open");
    // 1.5 s wraps to 0.5; played once, as its file has it, the clip would have stopped at x = 1.
    Frame(1.5f);
    EXPECT_NEAR(lid->localPosition().x, 0.5f, 1e-5f);
    EXPECT_TRUE(anim->IsPlaying("Open"));
}

TEST_F(LegacyAnimationTest, CrossFadeBlendsByWeightAndStopsTheClipFadedOut) {
    LegacyAnimation* anim = MakeProp();
    anim->Play("Held");
    Frame(1.0f);  // lid at 1
    anim->CrossFade("Shut", 1.0f);
    Frame(0.5f);
    EXPECT_NEAR(anim->GetWeight("Held"), 0.5f, 1e-5f);
    EXPECT_NEAR(anim->GetWeight("Shut"), 0.5f, 1e-5f);
    // Held is clamped at 1 and Shut sits at 10, so halfway through the fade x = 0.5 * 1 + 0.5 * 10
    // = 5.5.
    EXPECT_NEAR(lid->localPosition().x, 5.5f, 1e-4f);
    Frame(0.5f);
    EXPECT_FALSE(anim->IsPlaying("Held"));
    EXPECT_TRUE(anim->IsPlaying("Shut"));
    EXPECT_NEAR(lid->localPosition().x, 10.0f, 1e-4f);
}

TEST_F(LegacyAnimationTest, PlayDoesNotRewindStopDoes) {
    LegacyAnimation* anim = MakeProp();
    anim->Play("Spin");
    Frame(0.5f);
    anim->Play("Spin");
    EXPECT_NEAR(anim->GetTime("Spin"), 0.5f, 1e-5f);
    anim->Stop();
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_FLOAT_EQ(anim->GetTime("Spin"), 0);
    anim->Play("Spin");
    // Starting again from 0 gives 0.25; had Stop kept the time, the lid would be at 0.75.
    Frame(0.25f);
    EXPECT_NEAR(lid->localPosition().x, 0.25f, 1e-5f);
    anim->Stop("Spin");
    EXPECT_FALSE(anim->IsPlaying("Spin"));
}

TEST_F(LegacyAnimationTest, PlaysItsDefaultClipWhenEnabledIfAsked) {
    LegacyAnimation* anim = MakeProp(true);
    EXPECT_TRUE(anim->IsPlaying("Open"));  // the first clip, no default named
    anim->Stop();
    anim->clip = "Spin";
    // The default clip starts on enabling, so naming another one takes effect only after switching
    // the component off and on.
    anim->SetEnabled(false);
    anim->SetEnabled(true);
    EXPECT_TRUE(anim->IsPlaying("Spin"));
}

TEST_F(LegacyAnimationTest, UnknownClipsAndMissingFilesAreLoggedOnce) {
    LegacyAnimation* anim = MakeProp();
    EXPECT_FALSE(anim->Play("Burst"));
    EXPECT_FALSE(anim->Play("Burst"));
    anim->CrossFade("Burst", 0.2f);
    // Two Play calls and one CrossFade ask for the same unknown clip, and share one log line.
    EXPECT_EQ(log.Count("no clip \"Burst\""), 1) << LogText();

    GameObject* other = world.NewGameObject("Snowman");
    auto* broken = other->AddComponent<LegacyAnimation>();
    broken->clips = {"p/Missing", "p/Open"};
    broken->Rebind();
    // The missing file takes no slot in the list, and the clip after it still loads.
    EXPECT_EQ(broken->clipCount(), 1);
    EXPECT_EQ(log.Count("p/Missing"), 1) << LogText();
    EXPECT_TRUE(broken->Play("Open"));
    // This object has no "Lid" child, so the curve of "Open" has no bone to move; the frame must
    // still run through.
    Frame(0.5f);
}

}  // namespace
}  // namespace anim_test
