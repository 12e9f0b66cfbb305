// The race input surface: one finger drives the race. A second finger never produces a
// message, moving it steers nothing and lifting it never lifts the first; a closed
// surface hears nothing.
#include "game/hud/HudFixture.h"

namespace hud_test {
namespace {

struct InputReceiverTest : HudFixture {
    void SetUp() override { StartGame(3); }
};

TEST_F(InputReceiverTest, TheFirstFingerPressesMovesAndReleases) {
    Press(4, {100, 200});
    EXPECT_EQ(pointers->downs, 1);
    EXPECT_TRUE(receiver->GetIsPointerDown());
    EXPECT_EQ(receiver->pressedTouchID, 4);

    MoveTo(4, {130, 190});
    EXPECT_GE(pointers->moves, 1);
    EXPECT_EQ(pointers->lastMove, Vec2(30, -10));
    // Held still, the movement is nothing.
    Frame();
    EXPECT_EQ(pointers->lastMove, Vec2(0, 0));

    Release(4);
    EXPECT_EQ(pointers->ups, 1);
    EXPECT_FALSE(receiver->GetIsPointerDown());
    EXPECT_EQ(receiver->pressedTouchID, -100);
    const int moves = pointers->moves;
    Frames(3);
    EXPECT_EQ(pointers->moves, moves) << "no movement once the finger is up";
}

// Both ways a second finger arrives: with multi-touch off (the game's setting) the
// engine drops it; with it on, the surface itself must ignore it.
TEST_F(InputReceiverTest, ASecondFingerNeverProducesAMessage) {
    for (bool multiTouch : {false, true}) {
        SCOPED_TRACE(multiTouch ? "multi-touch on" : "multi-touch off");
        input.SetMultiTouchEnabled(multiTouch);
        const int downs = pointers->downs;
        const int ups = pointers->ups;
        Press(1, {100, 100});
        ASSERT_EQ(pointers->downs, downs + 1);
        Frame();
        const int moves = pointers->moves;

        // The second finger lands, slides far and lifts, while the first holds still.
        Press(2, {400, 400});
        MoveTo(2, {500, 300});
        EXPECT_EQ(pointers->lastMove, Vec2(0, 0)) << "the second finger steered";
        Release(2);
        Frame();
        EXPECT_EQ(pointers->downs, downs + 1);
        EXPECT_EQ(pointers->ups, ups) << "lifting the second finger lifted the first";
        EXPECT_TRUE(receiver->GetIsPointerDown());
        EXPECT_EQ(receiver->pressedTouchID, 1);
        EXPECT_EQ(pointers->moves, moves + 4) << "one move a frame, for the first finger only";

        // The first finger still steers and lifts.
        MoveTo(1, {120, 100});
        EXPECT_EQ(pointers->lastMove, Vec2(20, 0));
        Release(1);
        EXPECT_EQ(pointers->ups, ups + 1);
        EXPECT_FALSE(receiver->GetIsPointerDown());
    }
}

TEST_F(InputReceiverTest, ASecondFingerThatOutlivesTheFirstStartsNothing) {
    input.SetMultiTouchEnabled(true);
    Press(1);
    Press(2);
    Release(1);
    EXPECT_EQ(pointers->ups, 1);
    // The second finger is still down but was never the pressed one.
    MoveTo(2, {300, 300});
    Release(2);
    Frame();
    EXPECT_EQ(pointers->downs, 1);
    EXPECT_EQ(pointers->ups, 1);
    EXPECT_FALSE(receiver->GetIsPointerDown());
}

TEST_F(InputReceiverTest, AClosedSurfaceHearsNothingAndClosingLiftsTheFinger) {
    Press(1);
    receiver->SetOpen(false);
    EXPECT_EQ(pointers->ups, 1) << "the rider must not keep skiing on a finger nobody sees";
    EXPECT_FALSE(receiver->GetIsPointerDown());
    Release(1);
    Press(2);
    MoveTo(2, {10, 10});
    Release(2);
    EXPECT_EQ(pointers->downs, 1);
    EXPECT_EQ(pointers->ups, 1);
    receiver->SetOpen(true);
    Press(3);
    EXPECT_EQ(pointers->downs, 2);
}

TEST_F(InputReceiverTest, AQuickTapBetweenTwoFramesIsAPressAndARelease) {
    FrameWith([&] {
        input.InjectTouchBegin(5, {50, 50});
        input.InjectTouchEnd(5);
    });
    Frame();
    EXPECT_EQ(pointers->downs, 1);
    EXPECT_EQ(pointers->ups, 1);
    EXPECT_FALSE(receiver->GetIsPointerDown());
}

}  // namespace
}  // namespace hud_test
