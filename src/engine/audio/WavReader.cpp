/*
 * Decodes a WAV image in memory into interleaved 16-bit samples; ReadFile loads the bytes and
 * hands them to Parse. Parse walks the chunk list once, noting the format fields and where the
 * sample data lies, and converts after the walk, so the two chunks may come in either order. The
 * result is written only after the checks have passed, so a failed parse leaves it untouched.
 */
#include "engine/audio/WavReader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

namespace engine {

namespace {

uint32_t U32(const uint8_t* p) {
    // Assembling bytes reads little-endian values at any alignment. The top byte is widened to
    // unsigned first, so that its shift does not run into an int's sign bit.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24);
}
uint16_t U16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;

}  // namespace

bool WavReader::ReadFile(const std::string& path, Result& out, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot open file";
        return false;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                               std::istreambuf_iterator<char>());
    return Parse(bytes.data(), bytes.size(), out, error);
}

bool WavReader::Parse(const uint8_t* bytes, size_t size, Result& out, std::string& error) {
    if (size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0) {
        error = "not a RIFF/WAVE file";
        return false;
    }
    uint16_t format = 0, channels = 0, bits = 0, blockAlign = 0;
    uint32_t rate = 0;
    bool haveFormat = false;
    const uint8_t* data = nullptr;
    size_t dataSize = 0;

    size_t pos = 12;
    while (pos + 8 <= size) {
        const uint8_t* chunk = bytes + pos;
        const size_t chunkSize = U32(chunk + 4);
        const size_t body = pos + 8;
        // The declared size may run past the end of the buffer; this is the part that is really
        // there.
        const size_t available = std::min(chunkSize, size - body);
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (available < 16) {
                error = "format chunk too short";
                return false;
            }
            format = U16(chunk + 8);
            channels = U16(chunk + 10);
            rate = U32(chunk + 12);
            blockAlign = U16(chunk + 20);
            bits = U16(chunk + 22);
            // An extensible header stores the actual format code in the first two bytes of its
            // sub-format field, 24 bytes into the chunk body, hence the minimum of 26.
            if (format == kFormatExtensible && available >= 26) format = U16(chunk + 8 + 24);
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            data = bytes + body;
            dataSize = available;  // a writer that died early leaves a short data chunk
        }
        // A chunk of size 5 advances by 8 + 5 + 1 = 14 bytes, header and padding included.
        pos = body + chunkSize + (chunkSize & 1);  // chunks are padded to even sizes
    }
    if (!haveFormat) {
        error = "no format chunk";
        return false;
    }
    if (!data) {
        error = "no data chunk";
        return false;
    }
    const bool pcm = format == kFormatPcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    const bool flt = format == kFormatFloat && bits == 32;
    // Demanding tightly packed frames, such as 2 * 2 = 4 bytes for 16-bit stereo, makes the fixed
    // stride of the loop below valid and keeps the division by blockAlign away from 0.
    if ((!pcm && !flt) || channels == 0 || rate == 0 || blockAlign != channels * (bits / 8)) {
        error = "unsupported sample format (format " + std::to_string(format) + ", " +
                std::to_string(bits) + " bit, " + std::to_string(channels) + " channels)";
        return false;
    }
    const size_t bytesPerSample = bits / 8;
    // Only whole frames count: 1003 bytes of 16-bit stereo give 250 frames, so 500 samples, and
    // the last 3 bytes are dropped.
    const size_t count = (dataSize / blockAlign) * channels;
    out.frequency = static_cast<int>(rate);
    out.channels = channels;
    out.samples.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* s = data + i * bytesPerSample;
        int16_t v = 0;
        if (flt) {
            float f;
            std::memcpy(&f, s, 4);
            // NaN would pass through the clamp and has no integer value to round to; infinities
            // become silence here too.
            if (!std::isfinite(f)) f = 0;
            v = static_cast<int16_t>(std::lround(std::clamp(f, -1.0f, 1.0f) * 32767.0f));
        } else if (bits == 8) {
            // Centred on 128: 0 becomes -32768, 128 becomes 0 and 255 becomes 32512.
            v = static_cast<int16_t>((s[0] - 128) << 8);  // 8-bit WAV is unsigned
        } else {
            // Keep the top 16 bits of 16, 24 and 32-bit little-endian samples.
            v = static_cast<int16_t>(s[bytesPerSample - 2] | (s[bytesPerSample - 1] << 8));
        }
        out.samples[i] = v;
    }
    return true;
}

}  // namespace engine
