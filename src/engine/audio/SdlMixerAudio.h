#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioService.h"

namespace engine {

// The sound device through SDL2_mixer: one mixer channel per voice, more channels
// added when every one is busy. It initialises SDL's audio subsystem itself and
// closes it again when destroyed.
class SdlMixerAudio : public AudioService {
public:
    // Opens the device; nullptr (and the reason in `error`) when it cannot.
    static std::unique_ptr<SdlMixerAudio> Open(std::string& error);
    ~SdlMixerAudio() override;

    const char* backendName() const override { return "sdl_mixer"; }

    VoiceId Play(const AudioClip& clip, float volume, bool loop) override;
    void Stop(VoiceId voice) override;
    void SetVolume(VoiceId voice, float volume) override;
    bool IsPlaying(VoiceId voice) const override;
    void SetPaused(bool paused) override;

    int channelCount() const { return static_cast<int>(serials_.size()); }
    static constexpr int kInitialChannels = 32;
    static constexpr int kMaxChannels = 512;

protected:
    void PrepareClip(const AudioClip& clip) override;

private:
    SdlMixerAudio() = default;
    // The channel a live voice id refers to, or -1.
    int ChannelOf(VoiceId voice) const;

    int deviceFrequency_ = 0;
    int deviceChannels_ = 0;
    uint16_t deviceFormat_ = 0;
    std::vector<uint32_t> serials_;  // per channel: the serial of the voice it plays
    uint32_t nextSerial_ = 1;
};

}  // namespace engine
