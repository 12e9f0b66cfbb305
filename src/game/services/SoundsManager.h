#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/CloneMap.h"
#include "engine/tween/Tween.h"
#include "game/foundation/EnumJson.h"
#include "game/foundation/MSingleton.h"

namespace game {

enum class SoundsType {
    bgm = 0,
    slide_ori = 1,
    slide_speedup = 2,
    flip0 = 3,
    flip1 = 4,
    flip2 = 5,
    dead_npc = 6,
    dead_player = 7,
    hitItem0 = 8,
    hitItem1 = 9,
    hitItem2 = 10,
    hitItem3 = 11,
    hitItem4 = 12,
    victory = 13,
    button = 14,
    getCoin = 15,
    getKey = 16,
    flip3 = 17,
    flip4 = 18,
};
inline constexpr int kSoundsTypeCount = 19;

template <>
struct EnumNames<SoundsType> {
    using S = SoundsType;
    static constexpr std::pair<std::string_view, S> entries[] = {
        {"bgm", S::bgm},
        {"slide_ori", S::slide_ori},
        {"slide_speedup", S::slide_speedup},
        {"flip0", S::flip0},
        {"flip1", S::flip1},
        {"flip2", S::flip2},
        {"dead_npc", S::dead_npc},
        {"dead_player", S::dead_player},
        {"hitItem0", S::hitItem0},
        {"hitItem1", S::hitItem1},
        {"hitItem2", S::hitItem2},
        {"hitItem3", S::hitItem3},
        {"hitItem4", S::hitItem4},
        {"victory", S::victory},
        {"button", S::button},
        {"getCoin", S::getCoin},
        {"getKey", S::getKey},
        {"flip3", S::flip3},
        {"flip4", S::flip4}};
};

// How one kind of sound plays; set per kind in the scene.
struct SoundData {
    SoundsType type = SoundsType::bgm;
    std::string audioClip;  // the clip's name in the generated sounds
    float volume = 1;
    bool isLoop = false;
    float fadeInTime = 0.2f;
    float fadeOutTime = 0.1f;
    float intervalTime = 0;  // least time between two plays of a one-shot kind
    bool isPlaying = false;  // the loop is on
};
void from_json(const nlohmann::json& j, SoundData& data);

// Plays every sound of the game by kind. Loops (music, sliding) have a player of
// their own and fade in and out; one-shots share a growing set of players. One
// saved switch silences new sounds.
class SoundsManager : public MSingleton<SoundsManager> {
public:
    std::vector<SoundData> audioDataArray;

    void Awake() override;
    // A copy plays through its own players and its own sound list.
    void OnCloned(const engine::CloneMap& map) override;
    void PlaySound(SoundsType type);
    void StopSound(SoundsType type);
    void ClickSoundOnOffBtn();
    bool IsSoundOn() const { return isSoundOn; }

    // For tests and tools: the loop player of a kind (nullptr for one-shots), and the
    // one-shot players.
    engine::AudioSource* LoopPlayer(SoundsType type) const;
    const std::vector<engine::AudioSource*>& OneShotPlayers() const { return soundAudioSoundList; }
    const SoundData* Data(SoundsType type) const;

    // A flip sound this recent is cut off by the player's death sound.
    static constexpr float FlipCutByDeathTime = 1.5f;

private:
    static bool IsFlip(SoundsType type);
    // Points every kind at its first entry of audioDataArray.
    void IndexSoundData();
    std::shared_ptr<engine::AudioClip> ClipOf(const SoundData& data) const;
    // Every kind's clip, loaded when the manager wakes: a sound played mid-race neither
    // reads a file nor builds its path.
    std::array<std::shared_ptr<engine::AudioClip>, kSoundsTypeCount> clipDic{};

    std::array<SoundData*, kSoundsTypeCount> audioDataDic{};
    std::array<engine::AudioSource*, kSoundsTypeCount> loopAudioSouceDic{};
    std::array<engine::TweenHandle, kSoundsTypeCount> loopAudioFadeTweenDic{};
    std::vector<engine::AudioSource*> soundAudioSoundList;
    std::array<float, kSoundsTypeCount> lastPlayTimeDic{};
    bool isSoundOn = true;
    bool isOpenSound = false;
    bool playersBuilt = false;  // the kinds are indexed and the loop players made
    engine::AudioSource* currFlipSound = nullptr;
    float playFlipSoundTime = 0;
};

}  // namespace game
