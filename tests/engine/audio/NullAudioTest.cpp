// The silent backend: what it records, and how long its voices "play".
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/audio/NullAudio.h"
#include "engine/core/Clock.h"
#include "engine/core/Service.h"

using namespace engine;

namespace {

// One channel at 44100 Hz, so the sample count is the seconds times 44100: 0.5 s gives 22050
// silent samples.
std::shared_ptr<AudioClip> ClipOfSeconds(const char* name, float seconds) {
    return std::make_shared<AudioClip>(
        name, 44100, 1, std::vector<int16_t>(static_cast<size_t>(seconds * 44100), 0));
}

// The backend measures elapsed time by the installed clock, so a voice gets older only when a test
// calls Run().
struct NullAudioFixture : ::testing::Test {
    Clock clock;
    ScopedService<Clock> installedClock{&clock};
    NullAudio audio;
    // Advances real game time in frames of at most the clock's cap.
    void Run(float seconds) {
        // The small tolerance keeps a rounding remainder from adding one more frame. Run(0.45f)
        // makes nine steps of 0.05 s.
        while (seconds > 1e-6f) {
            const float step = std::min(seconds, 0.05f);
            clock.BeginFrame(step);
            seconds -= step;
        }
    }
};

}  // namespace

TEST_F(NullAudioFixture, AOneShotPlaysForItsClipLengthInUnscaledTime) {
    auto clip = ClipOfSeconds("hit", 0.5f);
    clock.timeScale = 0;  // a pause screen: sounds still run out
    VoiceId v = audio.Play(*clip, 0.8f, false);
    ASSERT_NE(v, 0u);
    EXPECT_TRUE(audio.IsPlaying(v));
    // 0.45 s is still inside the 0.5 s clip; the further 0.1 s brings it to 0.55 s, past the end.
    Run(0.45f);
    EXPECT_TRUE(audio.IsPlaying(v));
    Run(0.1f);
    EXPECT_FALSE(audio.IsPlaying(v));
    EXPECT_EQ(audio.PlayingCount(), 0);
}

TEST_F(NullAudioFixture, ALoopPlaysUntilStopped) {
    auto clip = ClipOfSeconds("bgm", 0.2f);
    VoiceId v = audio.Play(*clip, 0.5f, true);
    Run(3);
    EXPECT_TRUE(audio.IsPlaying(v));
    audio.Stop(v);
    EXPECT_FALSE(audio.IsPlaying(v));
    audio.Stop(v);  // twice is harmless and recorded once
    // Just the Play and the first Stop: going round the 0.2 s loop for 3 s adds no records, and
    // neither does the second Stop.
    ASSERT_EQ(audio.records().size(), 2u);
    EXPECT_EQ(audio.records()[0].kind, NullAudio::Record::Kind::Play);
    EXPECT_EQ(audio.records()[0].clip, "bgm");
    EXPECT_TRUE(audio.records()[0].loop);
    EXPECT_FLOAT_EQ(audio.records()[0].volume, 0.5f);
    EXPECT_EQ(audio.records()[1].kind, NullAudio::Record::Kind::Stop);
}

TEST_F(NullAudioFixture, VolumeIsClampedAndRecorded) {
    auto clip = ClipOfSeconds("c", 1);
    VoiceId v = audio.Play(*clip, 1.7f, false);
    EXPECT_FLOAT_EQ(audio.VoiceVolume(v), 1.0f);
    audio.SetVolume(v, 0.25f);
    EXPECT_FLOAT_EQ(audio.VoiceVolume(v), 0.25f);
    audio.SetVolume(v, -3);
    EXPECT_FLOAT_EQ(audio.VoiceVolume(v), 0.0f);
    EXPECT_EQ(audio.records().back().kind, NullAudio::Record::Kind::Volume);
    // Id 0 is no voice, and -1 tells that apart from a real voice at volume 0.
    EXPECT_FLOAT_EQ(audio.VoiceVolume(0), -1.0f);
}

TEST_F(NullAudioFixture, AnOldVoiceIdNeverMatchesTheSoundThatReusedItsVoice) {
    auto shortClip = ClipOfSeconds("a", 0.1f);
    auto longClip = ClipOfSeconds("b", 5);
    VoiceId first = audio.Play(*shortClip, 1, false);
    // The 0.1 s clip is over by now, so its voice is free to be used again by the next Play.
    Run(0.2f);
    VoiceId second = audio.Play(*longClip, 1, false);
    EXPECT_NE(first, second);
    EXPECT_FALSE(audio.IsPlaying(first));
    audio.Stop(first);  // must not stop the new sound
    EXPECT_TRUE(audio.IsPlaying(second));
}

// Only unpaused time counts: 0.3 s, then 2 s held, then 0.15 s make 0.45 s of the 0.5 s clip. The
// last 0.1 s ends it.
TEST_F(NullAudioFixture, PausingHoldsTheVoices) {
    auto clip = ClipOfSeconds("a", 0.5f);
    VoiceId v = audio.Play(*clip, 1, false);
    Run(0.3f);
    audio.SetPaused(true);
    Run(2);
    EXPECT_TRUE(audio.IsPlaying(v));
    audio.SetPaused(false);
    Run(0.15f);
    EXPECT_TRUE(audio.IsPlaying(v));
    Run(0.1f);
    EXPECT_FALSE(audio.IsPlaying(v));
}

TEST_F(NullAudioFixture, RecordsStayBoundedInLongRuns) {
    auto clip = ClipOfSeconds("tick", 0.01f);
    // The clock stands still during the loop, so no voice ends, and the limit has to be kept by
    // the record list itself.
    for (size_t i = 0; i < NullAudio::kMaxRecords * 3; ++i) audio.Play(*clip, 1, false);
    EXPECT_LE(audio.records().size(), NullAudio::kMaxRecords);
    EXPECT_EQ(audio.records().back().kind, NullAudio::Record::Kind::Play);
}
