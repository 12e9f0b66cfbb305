/*
 * Builds timelines out of tweens, gaps and callbacks, moves time forward in fixed steps, and
 * checks the animated floats, the recorded event names and the handles. Time passes when a test
 * calls Step or tweens.Update, so a test builds its sequence first and then steps to the moment it
 * wants to look at. Event names pile up in one list, which makes the order of the callbacks part
 * of the check. The later tests cover killing a sequence and edits that are refused.
 */
#include "TweenFixture.h"

using namespace engine;

namespace {

using TweenSequence = TweenFixture;
using Events = std::vector<std::string>;

TweenHandle Lin(float* field, float to, float duration) {
    return Tween::To(nullptr, field, to, duration).SetEase(Ease::Linear);
}

TEST_F(TweenSequence, AppendJoinInsertIntervalAndCallbackTiming) {
    float x = 0, y = 0, z = 0;
    SequenceHandle seq = Tween::Sequence()
                             .Append(Lin(&x, 1, 1).OnComplete(Record("x done")))  // [0, 1]
                             .Join(Lin(&y, 2, 0.5f))                              // [0, 0.5]
                             .AppendInterval(0.5f)                                // to 1.5
                             .AppendCallback(Record("callback"))                  // at 1.5
                             .Append(Lin(&x, 3, 1))                               // [1.5, 2.5]
                             .Insert(0.25f, Lin(&z, 1, 0.5f))                     // [0.25, 0.75]
                             .OnStart(Record("start"))
                             .OnComplete(Record("complete"));
    // 1 for the first x tween, 0.5 for the gap and 1 for the second x tween. Join and Insert lie
    // inside that span, so they add nothing.
    EXPECT_FLOAT_EQ(seq.Duration(), 2.5f);
    struct Expect {
        float x, y, z;
        // Everything recorded since the test began, not just what this step added, so later rows
        // repeat the earlier names.
        Events events;
    } expected[] = {
        {0.25f, 1, 0, {"start"}},
        {0.5f, 2, 0.5f, {"start"}},
        {0.75f, 2, 1, {"start"}},
        {1, 2, 1, {"start", "x done"}},
        {1, 2, 1, {"start", "x done"}},
        {1, 2, 1, {"start", "x done", "callback"}},  // the second x tween starts from 1
        {1.5f, 2, 1, {"start", "x done", "callback"}},
        {2, 2, 1, {"start", "x done", "callback"}},
        {2.5f, 2, 1, {"start", "x done", "callback"}},
        {3, 2, 1, {"start", "x done", "callback", "complete"}},
    };
    // Row i is checked at 0.25 * (i + 1), so ten rows end exactly at 2.5. At 0.5, for example, y
    // has finished its half second and z is (0.5 - 0.25) / 0.5 = 0.5 of the way.
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE("t = " + std::to_string(0.25f * (i + 1)));
        // Quarters add up exactly in binary floating point, so steps land right on the edges at 1
        // and 1.5. A step like 0.1 would drift and could fire a callback one row early or late.
        Step(0.25f);
        EXPECT_FLOAT_EQ(x, expected[i].x);
        EXPECT_FLOAT_EQ(y, expected[i].y);
        EXPECT_FLOAT_EQ(z, expected[i].z);
        EXPECT_EQ(events, expected[i].events);
    }
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(TweenSequence, NestedTweensGetTheirStartValuesWhenReached) {
    float v = 0;
    Tween::Sequence().Append(Lin(&v, 1, 0.5f)).AppendInterval(0.5f).Append(Lin(&v, 0, 0.5f));
    Step(0.5f);
    v = 5;  // changed between the two
    // Lands exactly on 1.0, where the second tween begins and reads 5 as its start. Had it taken
    // its start when the sequence was built, v would be 0 in the check below.
    Step(0.5f);
    Step(0.25f);
    EXPECT_FLOAT_EQ(v, 2.5f);  // halfway from 5 to 0
}

TEST_F(TweenSequence, PrependAndNestedDelaysShiftTheTimeline) {
    float x = 0, y = 0;
    SequenceHandle seq = Tween::Sequence()
                             .Append(Lin(&x, 1, 1).SetDelay(0.25f))  // [0.25, 1.25]
                             .PrependInterval(0.25f)                 // [0.5, 1.5]
                             .Prepend(Lin(&y, 1, 0.5f));             // y [0, 0.5], x [1, 2]
    // 0.25 delay + 1 for x + 0.25 interval + 0.5 for y. A nested delay counts towards the length,
    // and the last Prepend ends up in front.
    EXPECT_FLOAT_EQ(seq.Duration(), 2.0f);
    Step(0.5f);
    EXPECT_FLOAT_EQ(y, 1);
    EXPECT_FLOAT_EQ(x, 0);
    // Now at 1.5, halfway through x's shifted slot [1, 2].
    Step(1.0f);
    EXPECT_FLOAT_EQ(x, 0.5f);
    Step(0.5f);
    EXPECT_FLOAT_EQ(x, 1);
}

TEST_F(TweenSequence, ADelayedSequenceStartsAfterItsDelay) {
    float v = 0;
    Tween::Sequence().Append(Lin(&v, 1, 1)).SetDelay(0.5f).OnStart(Record("start"));
    Step(0.25f);
    EXPECT_TRUE(events.empty());
    // Now at 0.75: the delay used 0.5, and the remaining 0.25 already moves v.
    Step(0.5f);
    EXPECT_EQ(events, Events{"start"});
    EXPECT_FLOAT_EQ(v, 0.25f);
}

TEST_F(TweenSequence, RestartLoopsRewindTheTimelineAndRerunCallbacks) {
    float v = 0;
    int calls = 0;
    Tween::Sequence()
        .AppendCallback([&] { ++calls; })  // at 0
        .Append(Lin(&v, 1, 1))
        .AppendCallback([&] { ++calls; })  // at 1
        .SetLoops(2, LoopType::Restart)
        .OnComplete(Record("complete"));
    Step(0.5f);
    EXPECT_EQ(calls, 1);
    // Exactly at the end of the first pass. Its closing callback has run, but v stays at 1 and the
    // opening callback of the second pass waits until more time goes by.
    Step(0.5f);
    EXPECT_EQ(calls, 2);
    EXPECT_FLOAT_EQ(v, 1);
    Step(0.25f);
    EXPECT_FLOAT_EQ(v, 0.25f);  // back to the start
    EXPECT_EQ(calls, 3);
    Step(0.75f);
    EXPECT_EQ(calls, 4);
    // One entry although there were two passes: OnComplete belongs to the whole run, not to a
    // loop.
    EXPECT_EQ(events, Events{"complete"});
}

TEST_F(TweenSequence, YoyoSequencePlaysBackwards) {
    float a = 0, b = 0;
    Tween::Sequence().Append(Lin(&a, 1, 1)).Append(Lin(&b, 1, 1)).SetLoops(2, LoopType::Yoyo);
    // The end of the forward pass. The way back takes another 2 s and undoes b first, so b is
    // halfway at 2.5 and a at 3.5.
    Step(2.0f);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
    Step(0.5f);
    EXPECT_FLOAT_EQ(b, 0.5f);
    EXPECT_EQ(a, 1);
    Step(1.0f);
    EXPECT_EQ(b, 0);
    EXPECT_FLOAT_EQ(a, 0.5f);
    Step(0.5f);
    EXPECT_EQ(a, 0);
}

TEST_F(TweenSequence, ASequenceNestsInAnother) {
    float v = 0;
    SequenceHandle inner = Tween::Sequence()
                               .AppendInterval(0.5f)
                               .AppendCallback(Record("inner"))
                               .Append(Lin(&v, 1, 0.5f));
    // The inner sequence takes up 1 s of the outer one, which puts "inner" at 0.5 and "end" at 1.
    Tween::Sequence().AppendCallback(Record("outer")).Append(inner).AppendCallback(Record("end"));
    Step(0.5f);
    EXPECT_EQ(events, (Events{"outer", "inner"}));
    Step(0.25f);
    EXPECT_FLOAT_EQ(v, 0.5f);
    Step(0.25f);
    EXPECT_EQ(events, (Events{"outer", "inner", "end"}));
}

TEST_F(TweenSequence, CallbackOnlySequenceRunsAtOnce) {
    Tween::Sequence().AppendCallback(Record("a")).AppendCallback(Record("b"));
    // An update in which no time passes is enough to finish a sequence of zero length.
    tweens.Update(0, 0);
    EXPECT_EQ(events, (Events{"a", "b"}));
    Step(1.0f);
    EXPECT_EQ(events.size(), 2u);
    EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(TweenSequence, KillTrueRunsTheRestOfTheTimeline) {
    float x = 0, y = 0;
    SequenceHandle seq = Tween::Sequence()
                             .Append(Lin(&x, 1, 1))
                             .AppendCallback(Record("middle"))
                             .Append(Lin(&y, 1, 1))
                             .OnComplete(Record("complete"))
                             .OnKill(Record("kill"));
    Step(0.5f);
    // y's tween had not begun, yet it is carried to its end too. The callback still ahead runs
    // first, then OnComplete, then OnKill.
    seq.Kill(true);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 1);
    EXPECT_EQ(events, (Events{"middle", "complete", "kill"}));
}

TEST_F(TweenSequence, KillFalseStopsEverythingWhereItIs) {
    float x = 0;
    TweenHandle nested = Lin(&x, 1, 1).OnKill(Record("nested kill"));
    SequenceHandle seq = Tween::Sequence().Append(nested).OnKill(Record("kill"));
    Step(0.5f);
    seq.Kill();
    Step(0.5f);
    EXPECT_FLOAT_EQ(x, 0.5f);
    EXPECT_FALSE(nested.IsActive());
    EXPECT_EQ(events, Events{"kill"});  // the nested tween went with it, quietly
}

TEST_F(TweenSequence, NestedTweensAreRunOnlyByTheirSequence) {
    LogCapture log;
    float x = 0;
    TweenHandle nested = Lin(&x, 1, 1);
    SequenceHandle seq = Tween::Sequence().Append(nested);
    nested.Kill(true);
    nested.Pause();
    nested.SetLoops(3);
    // One line for each of the three refused calls above. The tween stays active and unpaused, so
    // it still reaches 0.5 below.
    EXPECT_EQ(log.Count("Tween: a tween inside a sequence is run by its sequence"), 3);
    EXPECT_TRUE(nested.IsActive());
    Step(0.5f);
    EXPECT_FLOAT_EQ(x, 0.5f);
    // Adding it again, to another sequence or to itself, is refused too.
    Tween::Sequence().Append(nested);
    // seq was stepped above, so this is refused as a change to a running sequence.
    seq.Append(seq);
    EXPECT_TRUE(log.Contains("Tween: that tween is already in a sequence"));
    EXPECT_TRUE(log.Contains("Tween: a sequence cannot change once it has started"));
}

TEST_F(TweenSequence, RefusedEditsAreLogged) {
    LogCapture log;
    float x = 0;
    TweenHandle running = Lin(&x, 1, 1);
    // Gets the tween going, which is what makes the Append below refuse it.
    Step(0.25f);
    SequenceHandle seq = Tween::Sequence();
    seq.Append(running);
    EXPECT_TRUE(log.Contains("Tween: a tween that has started cannot join a sequence"));
    seq.Append(TweenHandle());
    EXPECT_TRUE(log.Contains("Tween: cannot add a finished or killed tween to a sequence"));
    seq.Append(Lin(&x, 0, 1).SetLoops(-1));
    EXPECT_TRUE(log.Contains("Tween: endless loops inside a sequence run once"));
    // The two refused tweens take no room, and the endless one counts as a single pass of 1 s.
    EXPECT_FLOAT_EQ(seq.Duration(), 1.0f);
}

}  // namespace
