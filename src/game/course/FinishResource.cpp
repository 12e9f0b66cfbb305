/*
 * Places the finish line and keeps it in step with the finish-position message. Awake starts
 * listening, Start sets the first position and adapts to a fixed camera view, and OnDisable stops
 * listening. isAdd pairs the two listener calls, so neither is made twice in a row.
 */
#include "game/course/FinishResource.h"

#include "engine/bus/Messenger.h"
#include "game/course/SceneGenerateManager.h"
#include "game/foundation/ConstantVar.h"
#include "game/run/GameController.h"

namespace game {

void FinishResource::Awake() {
    if (isAdd) return;
    Messenger::AddListener(ConstantVar::Messenger_ChangeFinishPos, this,
                           &FinishResource::ChangePos);
    isAdd = true;
}

void FinishResource::Start() {
    using View = GameController::NewViewType;
    const GameController* run = GameController::Instance();
    const View view = run ? run->newViewType : View::None;
    // Only three of the views have a sun angle of their own; under another fixed view the light
    // keeps its rotation.
    if (view != View::None) {
        gameObject()->SetActive(false);
        Transform* sun = directionalLight.Get();
        if (sun) {
            if (view == View::LeftForwardPos)
                sun->SetEulerAngles(Vec3(43.47614f, 127.2f, -63.43597f));
            else if (view == View::RightForwardPos)
                sun->SetEulerAngles(Vec3(37.2f, -154.9f, -63.43597f));
            else if (view == View::RightPos)
                sun->SetEulerAngles(Vec3(43.47661f, -55.32001f, -63.43594f));
        }
    }
    // Reads the length directly, so the line stands right even if the message went out before
    // Awake.
    const SceneGenerateManager* course = SceneGenerateManager::Instance();
    if (course) transform().SetPosition(engine::Vectors::forward * course->levelLength);
}

void FinishResource::OnDisable() {
    if (!isAdd) return;
    Messenger::RemoveListener(ConstantVar::Messenger_ChangeFinishPos, this,
                              &FinishResource::ChangePos);
    isAdd = false;
}

void FinishResource::OnCloned(const engine::CloneMap&) {
    // A copy has not listened yet, whatever its original did.
    isAdd = false;
}

void FinishResource::ChangePos(Vec3 position) {
    transform().SetPosition(position);
}

}  // namespace game
