/*
 * Plays sounds by kind, using the kind's number as the index into parallel arrays of settings,
 * clips, loop players, fades and last play times. Awake fills these from audioDataArray, and
 * PlaySound does nothing until it has run. Loops keep one player each and are faded by tweens,
 * while one-shots take the first idle player of a shared list. The current flip's player is
 * remembered so that a death sound can cut it.
 */
#include "game/services/SoundsManager.h"

#include "engine/audio/AudioService.h"
#include "engine/prefs/Prefs.h"
#include "game/foundation/ConstantVar.h"

namespace game {

void from_json(const nlohmann::json& j, SoundData& d) {
    // The type is read first because a missing clip name defaults to the kind's written name: an
    // entry with only type "button" plays the clip "button".
    if (j.contains("type")) d.type = j.at("type").get<SoundsType>();
    d.audioClip = j.value("audioClip", std::string(EnumNameOf(d.type)));
    d.volume = j.value("volume", d.volume);
    d.isLoop = j.value("isLoop", d.isLoop);
    d.fadeInTime = j.value("fadeInTime", d.fadeInTime);
    d.fadeOutTime = j.value("fadeOutTime", d.fadeOutTime);
    d.intervalTime = j.value("intervalTime", d.intervalTime);
}

namespace {
// Gives -1 for a number outside the arrays, which callers test before indexing.
int Index(SoundsType type) {
    int i = static_cast<int>(type);
    return (i >= 0 && i < kSoundsTypeCount) ? i : -1;
}
}  // namespace

bool SoundsManager::IsFlip(SoundsType t) {
    return t == SoundsType::flip0 || t == SoundsType::flip1 || t == SoundsType::flip2 ||
           t == SoundsType::flip3 || t == SoundsType::flip4;
}

std::shared_ptr<engine::AudioClip> SoundsManager::ClipOf(const SoundData& data) const {
    return Audio::GetClip(data.audioClip);
}

void SoundsManager::IndexSoundData() {
    // The index holds pointers into audioDataArray, so adding or removing entries there requires
    // calling this again. Of two entries for one kind the first wins.
    audioDataDic.fill(nullptr);
    for (SoundData& data : audioDataArray) {
        int i = Index(data.type);
        if (i >= 0 && !audioDataDic[i]) audioDataDic[i] = &data;  // each kind once
    }
}

void SoundsManager::OnCloned(const engine::CloneMap& map) {
    // The copied pointers still aim at the original's entries, so the index is rebuilt on this
    // object's own array before its players are remapped.
    IndexSoundData();
    for (engine::AudioSource*& player : loopAudioSouceDic) player = map.Remap(player);
    for (engine::AudioSource*& player : soundAudioSoundList) player = map.Remap(player);
    currFlipSound = map.Remap(currFlipSound);
    // The original's fades belong to the original.
    for (engine::TweenHandle& fade : loopAudioFadeTweenDic) fade = engine::TweenHandle{};
}

void SoundsManager::Awake() {
    MSingleton::Awake();
    isSoundOn = Prefs::GetInt(ConstantVar::PlayerPrefs_SoundOnOff, 1) > 0;
    // A copy of an already awake manager brings its remapped players along, and the flag keeps it
    // from adding a second set.
    if (!playersBuilt) {
        IndexSoundData();
        soundAudioSoundList.reserve(16);
        for (int i = 0; i < kSoundsTypeCount; ++i) {
            const SoundData* data = audioDataDic[i];
            if (!data) continue;
            clipDic[i] = ClipOf(*data);
            // One-shot kinds need only their clip here; their players are made on demand in
            // PlaySound.
            if (!data->isLoop) continue;
            auto* player = gameObject()->AddComponent<engine::AudioSource>();
            player->SetClip(clipDic[i]);
            player->loop = true;
            player->SetVolume(0);
            player->SetEnabled(false);
            loopAudioSouceDic[i] = player;
        }
        playersBuilt = true;
    }
    // Intervals count from waking, so a kind with an interval of 0.5 stays silent for the first
    // half second.
    for (int i = 0; i < kSoundsTypeCount; ++i)
        if (audioDataDic[i] && audioDataDic[i]->intervalTime > 0) lastPlayTimeDic[i] = Time::time();
    isOpenSound = true;
}

const SoundData* SoundsManager::Data(SoundsType type) const {
    int i = Index(type);
    return i < 0 ? nullptr : audioDataDic[i];
}

engine::AudioSource* SoundsManager::LoopPlayer(SoundsType type) const {
    int i = Index(type);
    return i < 0 ? nullptr : loopAudioSouceDic[i];
}

void SoundsManager::PlaySound(SoundsType type) {
    if (!isOpenSound || !isSoundOn) return;
    int i = Index(type);
    if (i < 0 || !audioDataDic[i]) return;
    SoundData& data = *audioDataDic[i];
    if (data.isLoop) {
        // StopSound clears this flag when the fade-out begins, not when it ends, so a loop can be
        // started again while it is still fading.
        if (data.isPlaying) return;
        engine::AudioSource* player = loopAudioSouceDic[i];
        player->SetEnabled(true);
        player->SetVolume(0);
        player->Play();
        // Ends a fade-out still under way, whose completion would otherwise stop the player just
        // restarted.
        loopAudioFadeTweenDic[i].Kill();
        // Fades run on real time: a pause screen stops the slide sound while the game
        // clock stands still.
        // The player passes its volume field on to the sound after every frame.
        loopAudioFadeTweenDic[i] =
            engine::Tween::To(this, &player->volume, data.volume, data.fadeInTime).SetUpdate(true);
        data.isPlaying = true;
        return;
    }
    const float now = Time::time();
    if (data.intervalTime > 0) {
        // The limit itself is still too early: with a last play at 10.0 and an interval of 0.5, a
        // call at 10.5 is refused. A refused call leaves the stored time alone, so repeated calls
        // don't extend the wait.
        if (now <= lastPlayTimeDic[i] + data.intervalTime) return;
        lastPlayTimeDic[i] = now;
    }
    // The idle player is chosen before a flip is cut, so the death sound never lands on the player
    // of the flip it silences.
    engine::AudioSource* player = nullptr;
    for (engine::AudioSource* p : soundAudioSoundList)
        if (!p->isPlaying()) {
            player = p;
            break;
        }
    // The death cuts a flip short only while that flip still sounds: once the flip's
    // player has ended it or moved on to another sound, there is nothing to cut.
    if (type == SoundsType::dead_player && currFlipSound && currFlipSound->isPlaying() &&
        now - playFlipSoundTime < FlipCutByDeathTime) {
        currFlipSound->Stop();
    }
    if (!player) {
        player = gameObject()->AddComponent<engine::AudioSource>();
        // Players are kept for reuse, so the list grows only when all of them are busy at once.
        soundAudioSoundList.push_back(player);
    }
    if (IsFlip(type)) {
        currFlipSound = player;
        playFlipSoundTime = now;
    } else if (player == currFlipSound) {
        currFlipSound = nullptr;  // the flip's player now plays something else
    }
    player->SetClip(clipDic[i]);
    player->loop = false;
    player->SetVolume(data.volume);
    player->Play();
}

void SoundsManager::StopSound(SoundsType type) {
    if (!isOpenSound || !isSoundOn) return;
    int i = Index(type);
    if (i < 0 || !audioDataDic[i] || !audioDataDic[i]->isLoop) return;
    engine::AudioSource* player = loopAudioSouceDic[i];
    if (!player->enabled() || !player->isPlaying()) return;
    SoundData& data = *audioDataDic[i];
    data.isPlaying = false;
    // A fade-in still running would pull the same volume up while the new tween pulls it down.
    loopAudioFadeTweenDic[i].Kill();
    loopAudioFadeTweenDic[i] = engine::Tween::To(this, &player->volume, 0.0f, data.fadeOutTime)
                                   .SetUpdate(true)
                                   .OnComplete([player] { player->Stop(); });
}

void SoundsManager::ClickSoundOnOffBtn() {
    isSoundOn = !isSoundOn;
    // Saved as 1 or 0 at once; Awake reads a missing entry as 1, so sound starts switched on.
    Prefs::SetInt(ConstantVar::PlayerPrefs_SoundOnOff, isSoundOn ? 1 : 0);
}

}  // namespace game
