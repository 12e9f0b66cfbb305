#pragma once
#include <string>
#include <vector>

#include "SoundRecipe.h"

namespace soundsynth {

// Renders a sound description to mono samples in [-1, 1], normalised to its peak.
// Everything is deterministic: noise is seeded from the sound's name, so a build
// always makes the same files.
class Synthesizer {
public:
    explicit Synthesizer(int sampleRate) : sampleRate_(sampleRate) {}

    // False (with the reason) when a track's notes or pattern cannot be read.
    bool Render(const Sound& sound, std::vector<float>& out, std::string& error) const;

private:
    struct Context;
    void RenderVoice(std::vector<float>& buffer, const Voice& voice, double start, float gate,
                     float noteFreq, float velocity, uint32_t seed, const Context& context) const;
    bool RenderTrack(std::vector<float>& buffer, const Track& track, const Music& music,
                     uint32_t seed, const Context& context, std::string& error) const;
    void ApplyEcho(std::vector<float>& buffer, const Echo& echo) const;

    int sampleRate_;
};

}  // namespace soundsynth
