// Audio::GetClip reaches the installed service; without one it loads nothing, says so,
// and keeps no cache of its own.
#include <gtest/gtest.h>

#include "engine/audio/AudioService.h"
#include "engine/audio/NullAudio.h"
#include "engine/core/Log.h"
#include "engine/core/Service.h"

using namespace engine;

namespace {

TEST(AudioFacade, WithoutAServiceNoClipIsLoadedAndTheFaultIsReported) {
    ASSERT_EQ(CurrentAudio(), nullptr);
    LogCapture log;
    EXPECT_EQ(Audio::GetClip("Click"), nullptr);
    EXPECT_TRUE(log.Contains("no audio service is installed"));
}

TEST(AudioFacade, ReadsTheInstalledService) {
    NullAudio audio;
    ScopedService<AudioService> installed(&audio);
    EXPECT_EQ(CurrentAudio(), &audio);
    LogCapture log;
    EXPECT_EQ(Audio::GetClip("NoSuchSound"), nullptr);
    EXPECT_TRUE(log.Contains("Audio clip not found"));
}

}  // namespace
