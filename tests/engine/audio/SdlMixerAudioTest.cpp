// The real mixer on SDL's dummy audio driver (no sound card needed), and the fallback
// to silence when no device opens.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/audio/NullAudio.h"
#include "engine/audio/SdlMixerAudio.h"
#include "engine/core/Log.h"

using namespace engine;

TEST(SdlMixerAudio, PlaysStopsAndGrowsItsChannelsOnTheDummyDriver) {
    // Must come before Open, since SDL picks its driver from this variable when audio starts. The
    // last argument replaces a value that is already set.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string error;
    auto audio = SdlMixerAudio::Open(error);
    ASSERT_NE(audio, nullptr) << error;
    EXPECT_STREQ(audio->backendName(), "sdl_mixer");

    auto coin = audio->GetClip("getCoin");
    ASSERT_NE(coin, nullptr);
    VoiceId v = audio->Play(*coin, 0.7f, false);
    ASSERT_NE(v, 0u);
    EXPECT_TRUE(audio->IsPlaying(v));
    audio->SetVolume(v, 0.2f);
    audio->Stop(v);
    EXPECT_FALSE(audio->IsPlaying(v));

    // A clip made in memory (mono, another rate) is converted on first play.
    auto tone = std::make_shared<AudioClip>("tone", 22050, 1, std::vector<int16_t>(22050, 1000));
    std::vector<VoiceId> loops;
    // Looping voices keep their channels busy, so asking for eight more than the initial number
    // forces the mixer to add channels.
    for (int i = 0; i < SdlMixerAudio::kInitialChannels + 8; ++i)
        loops.push_back(audio->Play(*tone, 0.1f, true));
    EXPECT_GT(audio->channelCount(), SdlMixerAudio::kInitialChannels);
    // Growing must not cut off or renumber the voices that were already playing.
    for (VoiceId id : loops) EXPECT_TRUE(audio->IsPlaying(id));
    audio->SetPaused(true);
    audio->SetPaused(false);
    for (VoiceId id : loops) audio->Stop(id);
    for (VoiceId id : loops) EXPECT_FALSE(audio->IsPlaying(id));
}

// SDL cannot start a driver of this name, so OpenAudio has to fall back to the null backend. The
// total of one line shows that nothing else is logged besides the fallback.
TEST(SdlMixerAudio, NoDeviceMeansOneLogLineAndSilence) {
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    LogCapture log;
    auto audio = OpenAudio(/*headless*/ false);
    ASSERT_NE(audio, nullptr);
    EXPECT_STREQ(audio->backendName(), "null");
    EXPECT_EQ(log.Count("Audio device could not be opened, playing silently: "), 1);
    EXPECT_EQ(log.Lines().size(), 1u);
    // The environment belongs to the whole process, so the dummy driver is put back for tests that
    // run later.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

TEST(SdlMixerAudio, HeadlessRunsNeverTouchTheDevice) {
    // The unusable driver acts as a tripwire: an attempt to open the device would leave the
    // fallback line in the log.
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    LogCapture log;
    auto audio = OpenAudio(/*headless*/ true);
    EXPECT_STREQ(audio->backendName(), "null");
    EXPECT_TRUE(log.Lines().empty());
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}
