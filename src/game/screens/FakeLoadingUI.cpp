/*
 * Runs the start-up load as a sequence of phases, with the bar's motion deciding when the loaded
 * scene may appear. OnActive starts the load with activation held back; Update then steps the load
 * each frame and moves from the first pause through filling and running on to activation. Finish
 * broadcasts the end once the scene is in. Bar and load are tied only through LoadProgress, which
 * also takes the course into account.
 */
#include "game/screens/FakeLoadingUI.h"

#include <algorithm>
#include <string>

#include "engine/bus/Messenger.h"
#include "engine/content/Resources.h"
#include "engine/tween/Tween.h"
#include "game/course/SceneGenerateManager.h"
#include "game/course/SceneThemeController.h"
#include "game/foundation/ConstantVar.h"
#include "game/run/GameController.h"
#include "game/run/LevelManager.h"
#include "game/screens/ScreenWidgets.h"
#include "game/services/Platform.h"

namespace game {

using engine::Ease;
using engine::Tween;

void FakeLoadingUI::OnActive() {
    BaseUI::OnActive();
    SetBar(0);
    gameObject()->SetActive(true);
    const SceneThemeController* themes = SceneThemeController::Instance();
    const LevelManager* levels = LevelManager::InstanceOrNull();
    std::string sceneName;
    if (themes)
        sceneName =
            levels && levels->isBonusLevel ? themes->bonusSceneName : themes->GetCurrSceneName();
    ao_.reset();
    // Without a scene name ao_ stays null, which LoadProgress counts as complete: the bar still
    // fills and the end is still announced.
    if (sceneName.empty())
        Debug::LogError("FakeLoadingUI : no world scene to load");
    else
        ao_ = Resources::LoadSceneAsync(world(), sceneName);
    // The world stays as it is until the bar is full.
    if (ao_) ao_->allowSceneActivation = false;
    SetThumbScale(0);
    phase_ = Phase::FirstWait;
    waitTimer_ = FirstWait;
}

void FakeLoadingUI::OnInactive() {
    BaseUI::OnInactive();
    gameObject()->SetActive(false);
}

void FakeLoadingUI::OnDestroy() {
    ao_.reset();
}

bool FakeLoadingUI::CourseBuilt() {
    const SceneGenerateManager* course = SceneGenerateManager::InstanceOrNull();
    // Without a course generator there is nothing to wait for.
    return !course || !course->roadEntityQueue.empty();
}

// The cap lies just under PreparedProgress because Update leaves the filling phase on reaching
// that value.
float FakeLoadingUI::LoadProgress() const {
    const float scene = ao_ ? ao_->progress() : 1.0f;
    // The course is built a moment after the game starts; until it is, the bar may not
    // run on to full.
    return CourseBuilt() ? scene : std::min(scene, PreparedProgress * 0.99f);
}

void FakeLoadingUI::SetBar(float value) {
    barValue_ = std::clamp(value, 0.0f, 1.0f);
    SetProgressValue(loadingSlider.Get(), barValue_);
    // The marker rides the bar's front.
    GameObject* bar = loadingSlider.Get();
    GameObject* marker = thumb.Get();
    if (bar && marker) {
        Vec3 p = marker->transform().localPosition();
        // Zero is the bar's middle: on a bar 400 wide, 0.25 puts the marker at -100 and 1 at 200.
        p.x = (barValue_ - 0.5f) * GetWidgetSize(bar).x;
        marker->transform().SetLocalPosition(p);
    }
}

void FakeLoadingUI::SetThumbScale(float scale) {
    if (GameObject* t = thumb.Get()) t->transform().SetLocalScale(Vec3(scale, scale, scale));
}

// Takes the earlier loading cover away, now that this screen has had its first pause to draw, and
// lets the speed climb from 0. At 0.8 per second a full bar needs at least 1.25 s.
void FakeLoadingUI::StartBar() {
    if (GameController* game = GameController::InstanceOrNull())
        game->HideFakeLoading();
    else
        Platform::HideFakeLoading();
    SetThumbScale(0);
    moveSpeed = 0;
    Tween::To(this, &moveSpeed, RampedSpeed, RampTime);
    if (GameObject* t = thumb.Get())
        Tween::Scale(&t->transform(), 1.0f, ThumbShowTime).SetOwner(this).SetEase(Ease::OutSine);
    phase_ = Phase::Filling;
}

void FakeLoadingUI::Update() {
    // The load advances only by these steps, so they go on in every phase, activation included.
    if (ao_ && !ao_->isDone()) ao_->Step();
    const float dt = Time::deltaTime();
    switch (phase_) {
        case Phase::Idle:
            return;
        case Phase::FirstWait:
            waitTimer_ -= dt;
            if (waitTimer_ <= 0) StartBar();
            return;
        case Phase::Filling:
            if (LoadProgress() < PreparedProgress) {
                // The bar moves only while it is behind the load, so a stalled load stops it.
                if (barValue_ < LoadProgress()) SetBar(barValue_ + moveSpeed * dt);
                return;
            }
            // The bar need not have caught up here; from now on it runs to full at its own speed,
            // starting this same frame.
            phase_ = Phase::RunningOn;
            [[fallthrough]];
        case Phase::RunningOn:
            if (barValue_ < 1) {
                SetBar(barValue_ + moveSpeed * dt);
                // Shrinks the marker away at the end: scale 0.25 at 0.95, 0.125 at 0.975 and 0
                // when full.
                if (barValue_ >= 0.95f) SetThumbScale((1 - barValue_) / 0.2f);
                if (barValue_ < 1) return;
            }
            if (ao_) ao_->allowSceneActivation = true;
            phase_ = Phase::Activating;
            return;
        case Phase::Activating:
            // Activation takes further steps, so the end waits until the scene is really in.
            if (ao_ && !ao_->isDone()) return;
            Finish();
            return;
    }
}

void FakeLoadingUI::Finish() {
    // State is cleared before the broadcasts, so a listener that opens this screen again does not
    // have its new load wiped.
    phase_ = Phase::Idle;
    ao_.reset();
    Messenger::Broadcast(ConstantVar::Messenger_HideLoading);
    Messenger::Broadcast(ConstantVar::Messenger_LoadedScene);
    // On a bonus level the player rider takes its bonus form here once riders have one.
}

}  // namespace game
