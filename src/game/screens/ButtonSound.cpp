/*
 * Binds a click handler to its own object at Awake and plays the button sound through the sound
 * manager.
 */
#include "game/screens/ButtonSound.h"

#include "game/screens/ScreenWidgets.h"
#include "game/services/SoundsManager.h"

namespace game {

void ButtonSound::Awake() {
    BindClick(WeakRef<GameObject>(gameObject()), this, &ButtonSound::OnClick);
}

void ButtonSound::OnClick() {
    if (SoundsManager* sounds = SoundsManager::Instance()) sounds->PlaySound(SoundsType::button);
}

}  // namespace game
