#pragma once
#include <string>
#include <vector>

#include "engine/audio/AudioService.h"

namespace engine {

// Silent audio for headless runs, tests and machines without a sound device. It keeps
// what was asked of it, and a voice "plays" for its clip's length of real game time
// (the clock's unscaled time), so IsPlaying answers as a device would.
class NullAudio : public AudioService {
public:
    NullAudio();
    const char* backendName() const override { return "null"; }

    VoiceId Play(const AudioClip& clip, float volume, bool loop) override;
    void Stop(VoiceId voice) override;
    void SetVolume(VoiceId voice, float volume) override;
    bool IsPlaying(VoiceId voice) const override;
    void SetPaused(bool paused) override;

    // One request made of the backend, in order.
    struct Record {
        enum class Kind { Play, Stop, Volume } kind;
        VoiceId voice;
        std::string clip;  // the clip's name
        float volume;
        bool loop;
        double time;  // unscaled game seconds
    };
    // The most recent requests (older ones are dropped past kMaxRecords, so a long
    // headless run does not grow without end).
    const std::vector<Record>& records() const { return records_; }
    void ClearRecords() { records_.clear(); }
    static constexpr size_t kMaxRecords = 4096;

    // The volume of a voice (its last setting), or -1 for an unknown voice.
    float VoiceVolume(VoiceId voice) const;
    // How many voices are playing now.
    int PlayingCount() const;

private:
    struct Voice {
        VoiceId id = 0;
        std::string clip;
        double start = 0;
        double length = 0;
        float volume = 0;
        bool loop = false;
        bool active = false;
    };
    double Now() const;
    const Voice* Find(VoiceId id) const;
    Voice* Find(VoiceId id);
    bool Playing(const Voice& v) const;
    void Remember(Record record);

    std::vector<Voice> voices_;
    std::vector<Record> records_;
    VoiceId nextId_ = 1;
    bool paused_ = false;
    double pausedAt_ = 0;
};

}  // namespace engine
