#pragma once
#include <string>
#include <vector>

namespace soundsynth {

// Writes 16-bit PCM mono WAV files.
class WavWriter {
public:
    // Samples in [-1, 1] (clamped). False when the file cannot be written.
    static bool WriteMono16(const std::string& path, const std::vector<float>& samples,
                            int sampleRate);
};

}  // namespace soundsynth
