/*
 * Drives the panel from plain state that LateUpdate copies onto the widgets. The completion
 * message raises the tap prompt, the button calls ClickStart, and two chained colour tweens cover
 * and uncover the screen. isPlayTween marks the time from the tap until the fade back ends.
 */
#include "game/screens/GamePanel.h"

#include "engine/bus/Messenger.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIWidget.h"
#include "game/foundation/ConstantVar.h"

namespace game {

using engine::Ease;
using engine::Tween;

void GamePanel::Awake() {
    // A child that is not found leaves its widget reference empty, and LateUpdate then passes over
    // it.
    if (Transform* t = transform().Find("TapToStart")) {
        tapToStart.widget = t->gameObject()->GetComponent<engine::UIWidget>();
        if (auto* button = t->gameObject()->GetComponent<engine::UIButton>())
            button->onClick.Add(this, &GamePanel::ClickStart);
    }
    if (Transform* t = transform().Find("Fade"))
        fadeImage.widget = t->gameObject()->GetComponent<engine::UIWidget>();
    tapToStart.active = false;
    fadeImage.active = false;
    fadeColor = fadeColorFrom;
    Messenger::AddListener(ConstantVar::Messenger_Complete, this, &GamePanel::Complete);
}

void GamePanel::OnDestroy() {
    // The arguments match those of AddListener in Awake, so the destroyed panel gets no further
    // messages.
    Messenger::RemoveListener(ConstantVar::Messenger_Complete, this, &GamePanel::Complete);
}

void GamePanel::Complete() {
    tapToStart.active = true;
    fadeImage.active = true;
    isPlayTween = false;
}

void GamePanel::Dead() {
    Complete();
}

void GamePanel::ClickStart() {
    // A second tap during the fade is ignored, so one tap gives one restart.
    if (isPlayTween) return;
    isPlayTween = true;
    tapToStart.active = false;
    fadeImage.active = true;
    fadeTween.Kill();
    fadeTween = Tween::ColorTo(this, &fadeColor, fadeColorTo, FadeTime)
                    .SetEase(Ease::InOutSine)
                    .OnComplete([this] {
                        // The restart goes out once the colour has reached fadeColorTo. The handle
                        // is then replaced by the fade back, so a later Kill acts on the tween
                        // that is running.
                        Messenger::Broadcast(ConstantVar::Messenger_Restart);
                        fadeTween = Tween::ColorTo(this, &fadeColor, fadeColorFrom, FadeTime)
                                        .SetEase(Ease::InOutSine)
                                        .OnComplete([this] {
                                            fadeImage.active = false;
                                            isPlayTween = false;
                                        });
                    });
}

}  // namespace game

namespace game {

void GamePanel::LateUpdate() {
    if (engine::UIWidget* w = tapToStart.widget.Get())
        if (w->gameObject()->activeSelf() != tapToStart.active)
            w->gameObject()->SetActive(tapToStart.active);
    if (engine::UIWidget* w = fadeImage.widget.Get()) {
        if (w->gameObject()->activeSelf() != fadeImage.active)
            w->gameObject()->SetActive(fadeImage.active);
        // The tween writes fadeColor and not the widget, so the colour has to be copied every
        // frame.
        w->color = fadeColor;
    }
}

}  // namespace game
