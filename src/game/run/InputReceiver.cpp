/*
 * Polls the touches in Update and follows one finger from press to release, passing each step on
 * as a message and to the tutorial. isPointerDown and pressedTouchID hold the whole state: Press
 * sets them, Release clears them, and the checks around the two keep them in turn. Polling starts
 * only after the scene-loaded message and a short delay, and SetOpen can stop it at any time.
 */
#include "game/run/InputReceiver.h"

#include "engine/bus/Messenger.h"
#include "engine/input/Input.h"
#include "engine/ui/UIService.h"
#include "game/foundation/ConstantVar.h"
#include "game/presentation/MainCamera.h"
#include "game/run/GuideManager.h"

namespace game {

void InputReceiver::Awake() {
    MSingleton<InputReceiver>::Awake();
    Messenger::AddListener(ConstantVar::Messenger_LoadedScene, this, &InputReceiver::OnLoadedScene);
}

void InputReceiver::OnDestroy() {
    Messenger::RemoveListener(ConstantVar::Messenger_LoadedScene, this,
                              &InputReceiver::OnLoadedScene);
}

void InputReceiver::OnLoadedScene() {
    // The world is in place; the race input opens a moment later, as the screens do.
    CancelInvoke(this, &InputReceiver::Open);
    // With the cancel before it, a second scene load inside the delay starts the wait again
    // instead of leaving two openings pending.
    Invoke(this, &InputReceiver::Open, OpenDelay);
}

void InputReceiver::SetOpen(bool open) {
    if (isOpen == open) return;
    isOpen = open;
    // Update does nothing while closed, so the real end of this touch would go unseen and the
    // rider would stay pressed. The last known position stands in for the release point.
    if (!open && isPointerDown)
        Release(pressedTouchID, {lastMousePosition.x, lastMousePosition.y}, false);
}

void InputReceiver::Press(int touchId, engine::Vec2 position) {
    // The state is written before the broadcast, so a listener that asks GetIsPointerDown or reads
    // the position sees the new press.
    lastMousePosition = Vec3(position.x, position.y, 0);
    isPointerDown = true;
    pressedTouchID = touchId;
    Messenger::Broadcast(ConstantVar::Messenger_OnPointerDown);
    if (MainCamera* cam = MainCamera::InstanceOrNull()) cam->OnGameStart();
    if (GuideManager* guide = GuideManager::InstanceOrNull()) guide->Press();
}

void InputReceiver::Release(int touchId, engine::Vec2 position, bool tellGuide) {
    // With finger 0 held, the end of finger 1 arrives here too; 1 is not 0, so nothing changes.
    if (touchId != pressedTouchID) return;
    lastMousePosition = Vec3(position.x, position.y, 0);
    pressedTouchID = -100;
    isPointerDown = false;
    Messenger::Broadcast(ConstantVar::Messenger_OnPointerUp);
    if (!tellGuide) return;
    if (GuideManager* guide = GuideManager::InstanceOrNull()) guide->ReleaseFinger();
}

void InputReceiver::OnFlipEnd() {
    if (!isPointerDown) return;
    // Only the tutorial hears of this. The pointer never went up, so no pointer message is sent.
    if (GuideManager* guide = GuideManager::InstanceOrNull()) guide->Press();
}

void InputReceiver::Update() {
    if (!isOpen) return;
    const int count = Input::touchCount();
    const engine::UIService* ui = engine::UIService::Current();
    for (int i = 0; i < count; ++i) {
        const engine::Touch t = Input::GetTouch(i);
        // A touch a screen's widget took (a button, a dialog's touch blocker) is not the
        // race's.
        if (ui && ui->IsTouchTaken(t.fingerId)) continue;
        if (t.phase == engine::TouchPhase::Began && !isPointerDown)
            Press(t.fingerId, t.position);
        else if (t.phase == engine::TouchPhase::Ended && isPointerDown)
            Release(t.fingerId, t.position);
    }
    if (!isPointerDown) return;
    const engine::Touch* held = Input::FindTouch(pressedTouchID);
    if (!held) {
        // The finger went away without an end we saw (the surface was busy): lift it.
        Release(pressedTouchID, {lastMousePosition.x, lastMousePosition.y});
        return;
    }
    // The offset is taken before lastMousePosition moves on, which makes it the step since the
    // last update: from (100, 200) to (112, 195) gives (12, -5). A still finger sends a zero
    // offset.
    currMoveOffset = engine::Vec2(held->position.x - lastMousePosition.x,
                                  held->position.y - lastMousePosition.y);
    lastMousePosition = Vec3(held->position.x, held->position.y, 0);
    Messenger::Broadcast(ConstantVar::Messenger_OnPointerMove, currMoveOffset);
}

}  // namespace game
