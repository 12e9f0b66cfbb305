#include "game/screens/GamePanel.h"

#include "engine/bus/Messenger.h"
#include "engine/tween/Tween.h"
#include "game/foundation/ConstantVar.h"

namespace game {

using engine::Ease;
using engine::Tween;

void GamePanel::Awake() {
    tapToStart.active = false;
    fadeImage.active = false;
    fadeColor = fadeColorFrom;
    Messenger::AddListener(ConstantVar::Messenger_Complete, this, &GamePanel::Complete);
}

void GamePanel::OnDestroy() {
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
    if (isPlayTween) return;
    isPlayTween = true;
    tapToStart.active = false;
    fadeImage.active = true;
    fadeTween.Kill();
    fadeTween = Tween::ColorTo(this, &fadeColor, fadeColorTo, FadeTime)
                    .SetEase(Ease::InOutSine)
                    .OnComplete([this] {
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
