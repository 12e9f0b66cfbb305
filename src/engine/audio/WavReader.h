#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Reads RIFF/WAVE files: PCM 8, 16, 24 or 32 bit and 32-bit float, any channel count,
// converted to 16-bit samples. Errors are explained, never thrown.
class WavReader {
public:
    struct Result {
        int frequency = 0;
        int channels = 0;
        std::vector<int16_t> samples;  // interleaved
    };

    static bool ReadFile(const std::string& path, Result& out, std::string& error);
    static bool Parse(const uint8_t* bytes, size_t size, Result& out, std::string& error);
};

}  // namespace engine
