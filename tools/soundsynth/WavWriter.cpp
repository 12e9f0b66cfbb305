/*
 * Packs float samples into a mono 16-bit PCM WAV file. WriteMono16 builds header and data in
 * memory through the small Put helpers, which write little-endian bytes whatever the machine's own
 * order, then saves the result in one go. A false result means that opening, writing or renaming
 * failed.
 */
#include "WavWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>

namespace soundsynth {

namespace {

// Lowest byte first: 44100 is 0xAC44 and is stored as 44 AC 00 00.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void PutTag(std::vector<uint8_t>& out, const char* tag) {
    out.insert(out.end(), tag, tag + 4);
}

}  // namespace

bool WavWriter::WriteMono16(const std::string& path, const std::vector<float>& samples,
                            int sampleRate) {
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::vector<uint8_t> bytes;
    bytes.reserve(44 + dataBytes);
    PutTag(bytes, "RIFF");
    // The RIFF size leaves out its own tag and size field, hence 36 and not the full 44 header
    // bytes.
    Put32(bytes, 36 + dataBytes);
    PutTag(bytes, "WAVE");
    PutTag(bytes, "fmt ");
    Put32(bytes, 16);
    Put16(bytes, 1);  // PCM
    Put16(bytes, 1);  // mono
    Put32(bytes, static_cast<uint32_t>(sampleRate));
    // Bytes per second, followed by bytes per frame and bits per sample; all three must change
    // together with the sample format.
    Put32(bytes, static_cast<uint32_t>(sampleRate * 2));
    Put16(bytes, 2);
    Put16(bytes, 16);
    PutTag(bytes, "data");
    Put32(bytes, dataBytes);
    for (float s : samples) {
        // Scaling by 32767 on both sides keeps the range symmetric and lets +1 fit in an int16_t.
        const long v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
        Put16(bytes, static_cast<uint16_t>(static_cast<int16_t>(v)));
    }
    // Write beside the target and rename, so a build stopped midway never leaves a
    // truncated clip that looks up to date.
    const std::string temporary = path + ".tmp";
    {
        // The enclosing block closes the stream before the rename.
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        if (!file) return false;
        file.write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        if (!file) return false;
    }
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

}  // namespace soundsynth
