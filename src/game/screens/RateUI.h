#pragma once
#include <vector>

#include "game/screens/BaseUI.h"

namespace game {

// The store-rating request: a question, then the request, then thanks.
class RateUI : public BaseUI {
public:
    WeakRef<GameObject> windows;              // the dialog root
    std::vector<WeakRef<GameObject>> window;  // 0 the question, 1 the request, 2 thanks
    WeakRef<GameObject> likeBtn, submitBtn, closeBtn;

    static constexpr float TweenTime = 0.35f;
    static constexpr float ThanksDelay = 0.5f;

    RateUI() { isHideOthers = false; }

    void Awake() override;
    void OnActive() override;
    void OnInactive() override;
    void PlayStartTween() override;

    void ClickLikeBtn();
    void ClickSubmitBtn();
    void ClickCloseBtn();
    void ShowThanks();

private:
    void ShowPanel(size_t index, bool show);
};

}  // namespace game
