#pragma once
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioService.h"
#include "engine/core/Component.h"

namespace engine {

// Plays one clip at a time on the current audio service. The volume may change at any
// time (a fade writes it every frame); it reaches the playing sound through
// SetVolume at once, or at the end of the frame when the field is written directly.
// A disabled source does not play, and disabling or destroying it stops its sound.
class AudioSource : public Component {
public:
    AudioSource() = default;
    // A copy keeps the settings, not the sound playing on the original.
    AudioSource(const AudioSource& other);

    // The clip to play. Set it from code, or name it in content (`clipName`, the
    // "clip" field) and it is loaded from the sounds folder on first play.
    std::shared_ptr<AudioClip> clip;
    std::string clipName;
    float volume = 1;   // 0..1
    bool loop = false;  // read when Play starts the clip
    bool playOnAwake = false;

    void SetClip(std::shared_ptr<AudioClip> newClip);
    void SetVolume(float newVolume);
    // Starts the clip from its beginning (restarting it when it already plays).
    void Play();
    void Stop();
    bool isPlaying() const;

    void OnEnable() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    VoiceId voice_ = 0;
    float appliedVolume_ = -1;  // the volume the playing voice was last given
};

}  // namespace engine
