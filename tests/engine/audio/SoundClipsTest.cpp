// The clips the build synthesises: every sound the game plays exists, loads, has a
// sensible length, never reaches full scale, and the loops join without a click.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/audio/NullAudio.h"
#include "engine/audio/WavReader.h"
#include "engine/core/Log.h"

using namespace engine;

namespace {

struct Expected {
    const char* name;
    float minSeconds, maxSeconds;
    bool loop;
};

// One per kind of sound the game plays.
const Expected kClips[] = {
    {"bgm", 16, 30, true},           {"slide_ori", 2, 8, true},
    {"slide_speedup", 2, 8, true},   {"flip0", 0.2f, 0.8f, false},
    {"flip1", 0.2f, 0.8f, false},    {"flip2", 0.2f, 0.8f, false},
    {"flip3", 0.2f, 0.8f, false},    {"flip4", 0.2f, 0.8f, false},
    {"dead_npc", 0.2f, 1.5f, false}, {"dead_player", 0.4f, 2, false},
    {"hitItem0", 0.1f, 1, false},    {"hitItem1", 0.1f, 1, false},
    {"hitItem2", 0.1f, 1, false},    {"hitItem3", 0.1f, 1.5f, false},
    {"hitItem4", 0.1f, 1, false},    {"victory", 1, 5, false},
    {"button", 0.02f, 0.2f, false},  {"getCoin", 0.15f, 1, false},
    {"getKey", 0.4f, 2.5f, false},
};

double Rms(const std::vector<int16_t>& s, size_t from, size_t count) {
    double sum = 0;
    for (size_t i = from; i < from + count; ++i) sum += double(s[i]) * s[i];
    return std::sqrt(sum / double(count));
}

}  // namespace

TEST(SoundClips, EveryGameSoundIsThereWithASensibleShape) {
    NullAudio audio;
    for (const Expected& e : kClips) {
        SCOPED_TRACE(e.name);
        auto clip = audio.GetClip(e.name);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->name(), e.name);
        EXPECT_EQ(clip->frequency(), 44100);
        EXPECT_EQ(clip->channels(), 1);
        EXPECT_GE(clip->length(), e.minSeconds);
        EXPECT_LE(clip->length(), e.maxSeconds);

        const auto& s = clip->data();
        int peak = 0;
        for (int16_t v : s) peak = std::max(peak, std::abs(int(v)));
        EXPECT_LT(peak, 32000) << "clipped or at full scale";
        EXPECT_GT(peak, 8000) << "too quiet to hear";

        if (!e.loop) {
            // A one-shot starts and ends on silence, so it never clicks.
            EXPECT_LT(std::abs(int(s.front())), 1200);
            EXPECT_LT(std::abs(int(s.back())), 100);
        }
    }
}

TEST(SoundClips, LoopsJoinSeamlessly) {
    NullAudio audio;
    for (const Expected& e : kClips) {
        if (!e.loop) continue;
        SCOPED_TRACE(e.name);
        auto clip = audio.GetClip(e.name);
        ASSERT_NE(clip, nullptr);
        const auto& s = clip->data();
        const size_t n = s.size();
        // The jump from the last sample to the first is no bigger than steps inside the clip.
        std::vector<int> steps;
        steps.reserve(n);
        for (size_t i = 1; i < n; ++i) steps.push_back(std::abs(s[i] - s[i - 1]));
        std::nth_element(steps.begin(), steps.begin() + steps.size() * 999 / 1000, steps.end());
        const int typicalLargeStep = steps[steps.size() * 999 / 1000];
        EXPECT_LE(std::abs(s.front() - s.back()), typicalLargeStep);
        // And the sound carries on across the join: no fade or gap at either end,
        // which would be heard as a dropout every time the loop comes round.
        const size_t edge = 44100 / 200;
        const double whole = Rms(s, 0, n);
        ASSERT_GT(whole, 0);
        EXPECT_GT(20 * std::log10(Rms(s, 0, edge) / whole), -6.0) << "quiet start";
        EXPECT_GT(20 * std::log10(Rms(s, n - edge, edge) / whole), -6.0) << "quiet end";
    }
}

TEST(WavReading, ReadsTheFormatsAndExplainsWhatItCannot) {
    auto wav = [](uint16_t format, uint16_t channels, uint16_t bits, std::vector<uint8_t> data,
                  bool withData = true) {
        std::vector<uint8_t> b;
        auto put = [&](uint32_t v, int n) {
            for (int i = 0; i < n; ++i) b.push_back(uint8_t(v >> (8 * i)));
        };
        auto tag = [&](const char* t) {
            for (int i = 0; i < 4; ++i) b.push_back(uint8_t(t[i]));
        };
        tag("RIFF");
        put(0, 4);
        tag("WAVE");
        tag("LIST");  // an unrelated chunk of odd size, padded
        put(3, 4);
        put(0, 4);
        tag("fmt ");
        put(16, 4);
        put(format, 2);
        put(channels, 2);
        put(22050, 4);
        put(22050 * channels * bits / 8, 4);
        put(channels * bits / 8, 2);
        put(bits, 2);
        if (withData) {
            tag("data");
            put(uint32_t(data.size()), 4);
            for (uint8_t byte : data) b.push_back(byte);
        }
        return b;
    };
    WavReader::Result r;
    std::string error;

    auto pcm16 = wav(1, 2, 16, {0x00, 0x80, 0xff, 0x7f, 0x01, 0x00, 0xff, 0xff});
    ASSERT_TRUE(WavReader::Parse(pcm16.data(), pcm16.size(), r, error)) << error;
    EXPECT_EQ(r.channels, 2);
    EXPECT_EQ(r.frequency, 22050);
    EXPECT_EQ(r.samples, (std::vector<int16_t>{-32768, 32767, 1, -1}));

    auto pcm8 = wav(1, 1, 8, {0, 128, 255});
    ASSERT_TRUE(WavReader::Parse(pcm8.data(), pcm8.size(), r, error)) << error;
    EXPECT_EQ(r.samples, (std::vector<int16_t>{-32768, 0, 32512}));

    float f[] = {1.0f, -0.5f, 3.0f};
    std::vector<uint8_t> fb(reinterpret_cast<uint8_t*>(f),
                            reinterpret_cast<uint8_t*>(f) + sizeof f);
    auto flt = wav(3, 1, 32, fb);
    ASSERT_TRUE(WavReader::Parse(flt.data(), flt.size(), r, error)) << error;
    EXPECT_EQ(r.samples, (std::vector<int16_t>{32767, -16384, 32767}));

    // A data chunk cut short by a writer that died keeps the whole frames it has.
    auto cut = wav(1, 1, 16, {1, 0, 2, 0, 3, 0});
    cut.resize(cut.size() - 1);
    ASSERT_TRUE(WavReader::Parse(cut.data(), cut.size(), r, error)) << error;
    EXPECT_EQ(r.samples, (std::vector<int16_t>{1, 2}));

    struct Bad {
        std::vector<uint8_t> bytes;
        const char* error;
    };
    const std::vector<uint8_t> text = {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'};
    const Bad bad[] = {
        {text, "not a RIFF/WAVE file"},
        {wav(1, 1, 16, {}, false), "no data chunk"},
        {wav(1, 1, 12, {0, 0}), "unsupported sample format"},
        {wav(2, 1, 16, {0, 0}), "unsupported sample format"},
    };
    for (const Bad& b : bad) {
        error.clear();
        EXPECT_FALSE(WavReader::Parse(b.bytes.data(), b.bytes.size(), r, error));
        EXPECT_NE(error.find(b.error), std::string::npos) << error;
    }
}

TEST(WavReading, ClipNamesStayInsideTheSoundsFolder) {
    NullAudio audio;
    LogCapture log;
    EXPECT_EQ(audio.GetClip("../bgm"), nullptr);
    EXPECT_EQ(audio.GetClip(""), nullptr);
    EXPECT_TRUE(log.Contains("Audio clip name is not a plain name: ../bgm"));
    // The same clip asked for twice is one object.
    EXPECT_EQ(audio.GetClip("button"), audio.GetClip("button"));
}
