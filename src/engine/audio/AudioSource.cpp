/*
 * Ties a component's lifetime and its public fields to at most one voice on the current audio
 * service. Play replaces the voice and Stop gives it up; voice_ is 0 when none is held, but a held
 * id may belong to a sound that has already ended. LateUpdate compares volume with appliedVolume_
 * to catch direct writes.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

// voice_ and appliedVolume_ keep their defaults, so destroying the copy does not stop the
// original's sound.
AudioSource::AudioSource(const AudioSource& other)
    : Component(other),
      clip(other.clip),
      clipName(other.clipName),
      volume(other.volume),
      loop(other.loop),
      playOnAwake(other.playOnAwake) {}

void AudioSource::SetClip(std::shared_ptr<AudioClip> newClip) {
    clip = std::move(newClip);
    // A leftover name would make Play load the old clip again after SetClip(nullptr).
    clipName.clear();
}

void AudioSource::SetVolume(float newVolume) {
    volume = std::clamp(newVolume, 0.0f, 1.0f);
    if (voice_ != 0) {
        if (AudioService* audio = CurrentAudio()) audio->SetVolume(voice_, volume);
        appliedVolume_ = volume;
    }
}

void AudioSource::Play() {
    if (!isActiveAndEnabled()) {
        Debug::LogWarning("Can not play a disabled audio source");
        return;
    }
    if (!clip && !clipName.empty()) clip = Audio::GetClip(clipName);
    if (!clip) return;  // nothing to play; a missing clip was logged when it was looked up
    // The old voice must be released before voice_ is overwritten, or its sound could no longer be
    // stopped from here.
    Stop();
    volume = std::clamp(volume, 0.0f, 1.0f);
    AudioService* audio = CurrentAudio();
    voice_ = audio ? audio->Play(*clip, volume, loop) : 0;
    appliedVolume_ = volume;
}

void AudioSource::Stop() {
    if (voice_ == 0) return;
    if (AudioService* audio = CurrentAudio()) audio->Stop(voice_);
    voice_ = 0;
}

bool AudioSource::isPlaying() const {
    const AudioService* audio = CurrentAudio();
    return voice_ != 0 && audio && audio->IsPlaying(voice_);
}

void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}

void AudioSource::LateUpdate() {
    // Fades and tweens write `volume` directly; hand the change to the sound.
    if (voice_ != 0 && volume != appliedVolume_) SetVolume(volume);
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    Stop();
}

}  // namespace engine
