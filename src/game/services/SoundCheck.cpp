/*
 * Walks through the sound kinds by number, one per gap, ending a loop before the next kind starts
 * and switching itself off after the last.
 */
#include "game/services/SoundCheck.h"

#include <string>

#include "game/services/SoundsManager.h"

namespace game {

void SoundCheck::Update() {
    if (!isRunning) return;
    // Real time keeps the sequence going while the game clock is stopped. The wait starts at 0, so
    // the first kind plays on the first running update.
    wait_ -= Time::unscaledDeltaTime();
    if (wait_ > 0) return;
    wait_ = gapSeconds;
    SoundsManager* sounds = SoundsManager::Instance();
    if (!sounds) {
        isRunning = false;
        return;
    }
    if (loopOn_ >= 0) {
        sounds->StopSound(static_cast<SoundsType>(loopOn_));
        loopOn_ = -1;
    }
    // Tested after the stop above, so a loop played last would still be ended.
    if (finished()) {
        Debug::Log("SoundCheck: every sound kind played");
        isRunning = false;
        return;
    }
    PlayNext();
}

void SoundCheck::PlayNext() {
    SoundsManager* sounds = SoundsManager::Instance();
    auto type = static_cast<SoundsType>(next_++);
    Debug::Log("SoundCheck: playing " + std::string(EnumNameOf(type)));
    sounds->PlaySound(type);
    const SoundData* data = sounds->Data(type);
    if (data && data->isLoop) loopOn_ = static_cast<int>(type);
}

}  // namespace game
