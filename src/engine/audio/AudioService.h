#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/audio/AudioClip.h"

namespace engine {

// A sound that is (or was) playing; 0 is no voice. Ids are not reused soon, so a stale
// id simply reads as not playing.
using VoiceId = uint32_t;

// Plays clips. Backends: SdlMixerAudio (the real device) and NullAudio (silent, for
// headless runs and tests, and when no device opens). Both load clips the same way
// and share the clip cache here.
//
// Audio runs in real time: it is not slowed or stopped by the game's time scale.
class AudioService {
public:
    AudioService();
    virtual ~AudioService();
    AudioService(const AudioService&) = delete;
    AudioService& operator=(const AudioService&) = delete;

    virtual const char* backendName() const = 0;

    // Starts the clip on a free voice at volume 0..1; a loop plays until stopped.
    // Returns 0 when it cannot play.
    virtual VoiceId Play(const AudioClip& clip, float volume, bool loop) = 0;
    virtual void Stop(VoiceId voice) = 0;
    virtual void SetVolume(VoiceId voice, float volume) = 0;
    virtual bool IsPlaying(VoiceId voice) const = 0;
    // Holds every voice (the app went to the background) and lets them go on.
    virtual void SetPaused(bool paused) = 0;

    // Where GetClip looks: the folder the build generates the game's sounds into,
    // unless the app says otherwise.
    void SetSoundsDirectory(std::string directory) { soundsDirectory_ = std::move(directory); }
    const std::string& soundsDirectory() const { return soundsDirectory_; }

    // The clip "<sounds directory>/<name>.wav", loaded once and cached. The name must
    // be a plain file name without folders. Logs and returns nullptr when it is not
    // there or is not a readable WAV file (once per name).
    std::shared_ptr<AudioClip> GetClip(std::string_view name);
    // A WAV file by path, cached by path; the clip is named after the file's stem.
    std::shared_ptr<AudioClip> LoadClip(const std::string& path);

protected:
    // Lets a backend convert a freshly loaded clip (or one made elsewhere) to its own
    // form before it plays.
    virtual void PrepareClip(const AudioClip& /*clip*/) {}
    // Drops every cached clip (a backend closing its device calls this first).
    void ClearClipCache() { cache_.clear(); }

private:
    std::string soundsDirectory_;
    std::unordered_map<std::string, std::shared_ptr<AudioClip>> cache_;  // by path
};

// The service in force (engine::Service<AudioService>; the app owns one), or nullptr.
AudioService* CurrentAudio();

// Opens the sound device (SDL_mixer). When it cannot be opened, or in a headless run,
// the game plays silently on NullAudio; a failed open is logged in one line.
std::unique_ptr<AudioService> OpenAudio(bool headless);

}  // namespace engine

// The facade game code loads clips through; nullptr (logged) when no audio service is
// installed.
namespace Audio {
std::shared_ptr<engine::AudioClip> GetClip(std::string_view name);
}  // namespace Audio
