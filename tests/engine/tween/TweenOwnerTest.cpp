/*
 * Checks that a tween goes quiet once its owner is destroyed: it writes no more values and runs no
 * callbacks, not even OnKill. The usual pattern is to start a tween, call Destroy and then
 * FlushDestroyed, which frees the memory, and step on or use the handle. Many callbacks read a
 * field of the owner on purpose, so that a late call is a real access to freed memory. Sequences
 * are covered too, both when their own owner dies and when only a nested tween's owner does.
 */
#include "TweenFixture.h"

using namespace engine;

namespace {

using TweenOwner = TweenFixture;

// Callbacks that would touch the owner after it is gone; under AddressSanitizer any such
// touch is a failure, without it the counters tell.
struct Touches {
    // Each callback adds h->count + 1. As count is 0 that adds 1, but reading it forces an access
    // to the owner.
    int update = 0, complete = 0, kill = 0;
};

TEST_F(TweenOwner, DestroyedOwnerDropsItsTweensSilently) {
    GameObject* go = world.NewGameObject("rider");
    auto* h = go->AddComponent<TweenHolder>();
    Touches touched;
    TweenHandle tween = Tween::To(h, &h->value, 1.0f, 1.0f)
                            .OnUpdate([h, &touched] { touched.update += h->count + 1; })
                            .OnComplete([h, &touched] { touched.complete += h->count + 1; })
                            .OnKill([h, &touched] { touched.kill += h->count + 1; });
    Step(0.25f);
    EXPECT_EQ(touched.update, 1);
    world.Destroy(go);
    world.FlushDestroyed();  // the component's memory is gone now
    Step(0.25f);
    EXPECT_EQ(touched.update, 1);
    EXPECT_EQ(touched.complete, 0);
    EXPECT_EQ(touched.kill, 0);
    EXPECT_FALSE(tween.IsActive());
    EXPECT_EQ(tweens.ActiveCount(), 0);
    tween.Kill(true);  // harmless
    // h dangles by now, so the lookup has to work with the address alone.
    EXPECT_FALSE(Tween::IsTweening(h));
}

TEST_F(TweenOwner, ControlCallsOnADeadOwnersTweenDoNothing) {
    GameObject* go = world.NewGameObject("ui");
    auto* h = go->AddComponent<TweenHolder>();
    Touches touched;
    TweenHandle tween = Tween::To(h, &h->value, 1.0f, 1.0f)
                            .OnComplete([h, &touched] { touched.complete += h->count + 1; })
                            .OnKill([h, &touched] { touched.kill += h->count + 1; });
    world.Destroy(go);
    world.FlushDestroyed();
    // No Step has run since the owner was freed, so the manager has had no update in which to drop
    // the tween. Kill has to notice the dead owner itself and skip the completion, which would
    // write to freed memory.
    tween.Kill(true);
    EXPECT_EQ(touched.complete, 0);
    EXPECT_EQ(touched.kill, 0);
    EXPECT_FALSE(tween.IsActive());
    EXPECT_EQ(Tween::KillAll(h, true), 0);
}

TEST_F(TweenOwner, TransformTweenDiesWithItsObject) {
    GameObject* go = world.NewGameObject("coin");
    Transform* t = &go->transform();
    int completes = 0;
    // No owner is passed: the tween belongs to the transform's GameObject and has to end with it.
    TweenHandle move = Tween::LocalMove(t, Vec3(0, 3, 0), 1.0f).OnComplete([&] { ++completes; });
    TweenHandle spin = Tween::LocalRotate(t, Vec3(0, 1080, 0), 1.0f, RotateMode::FastBeyond360);
    Step(0.25f);
    world.Destroy(go);
    world.FlushDestroyed();
    // Long enough to finish both tweens and run OnComplete if they had outlived the object.
    Step(1.0f);
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(spin.IsActive());
    EXPECT_EQ(completes, 0);
}

TEST_F(TweenOwner, OwnerDestroyedByAnotherTweensCallbackIsNotTouchedInTheSamePass) {
    GameObject* go = world.NewGameObject("victim");
    auto* h = go->AddComponent<TweenHolder>();
    float v = 0;
    // This tween comes first in the pass and destroys the owner of the second one.
    Tween::To(nullptr, &v, 1.0f, 0.25f).OnComplete([&] { world.DestroyImmediate(go); });
    int victimUpdates = 0;
    Tween::To(h, &h->value, 1.0f, 1.0f).OnUpdate([&] { ++victimUpdates; });
    // Both tweens are due in this one update. Checking owners once before the pass would miss this
    // case, because the owner dies after the pass has begun.
    Step(0.25f);
    EXPECT_EQ(victimUpdates, 0);
    EXPECT_EQ(h->value, 0.0f);  // still in memory until the end of the frame, but untouched
    world.FlushDestroyed();
    Step(0.25f);
    EXPECT_EQ(victimUpdates, 0);
}

TEST_F(TweenOwner, SequenceDiesWithItsOwnerAndItsNestedTweensToo) {
    GameObject* go = world.NewGameObject("screen");
    auto* h = go->AddComponent<TweenHolder>();
    int calls = 0;
    // The sequence and the tween inside it both have h as owner. Half of the sequence has played
    // when h dies, so neither callback has run yet.
    SequenceHandle seq = Tween::Sequence(h)
                             .Append(Tween::To(h, &h->value, 1.0f, 1.0f))
                             .AppendCallback([h, &calls] { calls += h->count + 1; })
                             .OnComplete([h, &calls] { calls += h->count + 1; });
    Step(0.5f);
    world.Destroy(go);
    world.FlushDestroyed();
    Step(1.0f);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(seq.IsActive());
    // The count covers the nested tween as well, so it must not stay behind when its sequence is
    // dropped.
    EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(TweenOwner, ANestedTweenWhoseOwnerDiedIsSkippedAndTheSequenceGoesOn) {
    GameObject* itemObject = world.NewGameObject("item");
    auto* item = itemObject->AddComponent<TweenHolder>();
    float panel = 0;
    int itemCompletes = 0;
    // The sequence has no owner of its own, so the death of the item cannot end it. Join runs the
    // panel tween alongside the item tween.
    Tween::Sequence(nullptr)
        .Append(Tween::To(item, &item->value, 1.0f, 1.0f).OnComplete([item, &itemCompletes] {
            itemCompletes += item->count + 1;
        }))
        .Join(Tween::To(nullptr, &panel, 1.0f, 1.0f).SetEase(Ease::Linear))
        .OnComplete(Record("done"));
    Step(0.5f);
    world.Destroy(itemObject);
    world.FlushDestroyed();
    // Reaches the 1 s end. The panel arrives and the sequence completes, while the item's
    // OnComplete, which would read the freed component, is left out.
    Step(0.5f);
    EXPECT_EQ(panel, 1.0f);
    EXPECT_EQ(itemCompletes, 0);
    EXPECT_EQ(events, std::vector<std::string>{"done"});
}

TEST_F(TweenOwner, ComponentDestroyedOnALiveObjectDropsItsTweensAfterTheFrame) {
    GameObject* go = world.NewGameObject("holder");
    auto* h = go->AddComponent<TweenHolder>();
    int updates = 0;
    Tween::To(h, &h->value, 1.0f, 1.0f).OnUpdate([&] { ++updates; });
    // Only the component is destroyed and its GameObject lives on, so checking whether the object
    // is alive would not be enough.
    world.Destroy(h);
    world.FlushDestroyed();
    Step(0.25f);
    EXPECT_EQ(updates, 0);
    EXPECT_EQ(tweens.ActiveCount(), 0);
}

}  // namespace
