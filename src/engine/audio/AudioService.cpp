/*
 * Turns clip names into cached clips and picks the backend that will play them. A lookup by name
 * passes the plain-name check, becomes a path in the sounds directory and ends in LoadClip, which
 * reads the WAV, wraps it in a clip and lets the backend convert it through PrepareClip. OpenAudio
 * falls back to silent playback when the device does not open.
 */
#include "engine/audio/AudioService.h"

#include <filesystem>

#include "engine/audio/NullAudio.h"
#include "engine/audio/SdlMixerAudio.h"
#include "engine/audio/WavReader.h"
#include "engine/core/Log.h"
#include "engine/core/Service.h"

namespace engine {

namespace {

// Refuses separators, "." and ".." so that a name adds no folder step to the joined path: "door"
// passes, "sfx/door" does not.
bool IsPlainName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name)
        if (c == '/' || c == '\\' || c == '\0') return false;
    return true;
}

}  // namespace

AudioService::AudioService() {
#ifdef PD_SOUNDS_DIR
    soundsDirectory_ = PD_SOUNDS_DIR;
#endif
}

AudioService::~AudioService() = default;

std::shared_ptr<AudioClip> AudioService::GetClip(std::string_view name) {
    if (!IsPlainName(name)) {
        Debug::LogError("Audio clip name is not a plain name: " + std::string(name));
        return nullptr;
    }
    return LoadClip(soundsDirectory_ + "/" + std::string(name) + ".wav");
}

std::shared_ptr<AudioClip> AudioService::LoadClip(const std::string& path) {
    // The hit may be a null pointer: a path that failed before is answered from the cache without
    // another look at the disk, until the cache is cleared.
    if (auto it = cache_.find(path); it != cache_.end()) return it->second;
    std::shared_ptr<AudioClip> clip;
    WavReader::Result wav;
    std::string error;
    if (!std::filesystem::exists(path)) {
        Debug::LogError("Audio clip not found: " + path);
    } else if (!WavReader::ReadFile(path, wav, error)) {
        Debug::LogError("Audio clip could not be read: " + path + ": " + error);
    } else {
        clip = std::make_shared<AudioClip>(std::filesystem::path(path).stem().string(),
                                           wav.frequency, wav.channels, std::move(wav.samples));
        // Converting at load time spares the first Play that work.
        PrepareClip(*clip);
    }
    cache_[path] = clip;  // a missing clip is reported once, not on every play
    return clip;
}

AudioService* CurrentAudio() {
    return Service<AudioService>::Get();
}

std::unique_ptr<AudioService> OpenAudio(bool headless) {
    if (headless) return std::make_unique<NullAudio>();
    std::string error;
    if (auto mixer = SdlMixerAudio::Open(error)) return mixer;
    Debug::LogWarning("Audio device could not be opened, playing silently: " + error);
    return std::make_unique<NullAudio>();
}

}  // namespace engine

namespace Audio {
std::shared_ptr<engine::AudioClip> GetClip(std::string_view name) {
    if (engine::AudioService* audio = engine::CurrentAudio()) return audio->GetClip(name);
    Debug::LogError("Audio clip " + std::string(name) + ": no audio service is installed");
    return nullptr;
}
}  // namespace Audio
