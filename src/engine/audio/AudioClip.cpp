/*
 * Holds decoded samples and derives the clip's duration from them: the frame count divides by the
 * channels and the length by the frequency, so the constructor replaces non-positive values of
 * both.
 */
#include "engine/audio/AudioClip.h"

namespace engine {

AudioClip::AudioClip(std::string name, int frequency, int channels, std::vector<int16_t> samples)
    : name_(std::move(name)),
      frequency_(frequency > 0 ? frequency : 44100),
      channels_(channels > 0 ? channels : 1),
      data_(std::move(samples)) {}

int AudioClip::samples() const {
    return static_cast<int>(data_.size()) / channels_;
}

float AudioClip::length() const {
    return static_cast<float>(samples()) / static_cast<float>(frequency_);
}

}  // namespace engine
