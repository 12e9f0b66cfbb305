#pragma once
#include <memory>

#include "engine/content/SceneLoadOperation.h"
#include "game/screens/BaseUI.h"

namespace game {

// The loading screen at start: loads the level's world scene a piece per frame behind a
// progress bar, and says the loading is over when the bar is full and the world is in.
// Even an instant load keeps the bar filling for well over a second, so the screen never
// flashes by.
class FakeLoadingUI : public BaseUI {
public:
    // The bar (a progress bar) and its moving marker.
    WeakRef<GameObject> loadingSlider;
    WeakRef<GameObject> thumb;
    // Bar units per second; ramps up to RampedSpeed after the first pause.
    float moveSpeed = 1;

    // The pause before the bar starts, so the first frames draw at once.
    static constexpr float FirstWait = 0.1f;
    static constexpr float RampedSpeed = 0.8f;
    static constexpr float RampTime = 0.2f;
    static constexpr float ThumbShowTime = 0.35f;
    // The bar keeps up with the load until this much is prepared, then runs on to full.
    static constexpr float PreparedProgress = engine::SceneLoadOperation::kPreparedProgress;

    void OnActive() override;
    void OnInactive() override;
    void Update() override;
    void OnDestroy() override;

    // The bar's value, 0..1.
    float barValue() const { return barValue_; }
    // The load's progress: the world scene's, held below full until the course is built.
    float LoadProgress() const;
    // The running load (nullptr before opening and after it is done).
    const engine::SceneLoadOperation* ao() const { return ao_.get(); }

private:
    enum class Phase { Idle, FirstWait, Filling, RunningOn, Activating };
    void StartBar();
    void SetBar(float value);
    void SetThumbScale(float scale);
    void Finish();
    static bool CourseBuilt();

    std::shared_ptr<engine::SceneLoadOperation> ao_;  // shared only so the screen can be copied
    Phase phase_ = Phase::Idle;
    float waitTimer_ = 0;
    float barValue_ = 0;
};

}  // namespace game
