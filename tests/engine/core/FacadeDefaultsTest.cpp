// The Random and Time facades reach the installed service; without one they keep no
// state of their own: reads give a fresh service's values, writes go nowhere, and
// randomness, which only a broken set-up asks for without a service, is reported.
#include <gtest/gtest.h>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Service.h"

using namespace engine;

namespace {

TEST(RandomFacade, WithoutAServiceGivesTheLowEndAndSaysSo) {
    ASSERT_EQ(Service<RandomService>::Get(), nullptr);
    LogCapture log;
    EXPECT_EQ(Random::Range(3, 9), 3);
    EXPECT_EQ(Random::Range(2.5f, 7.0f), 2.5f);
    EXPECT_EQ(Random::Value(), 0.0f);
    ASSERT_EQ(log.Lines().size(), 3u);
    for (const auto& line : log.Lines()) {
        EXPECT_EQ(line.level, LogLevel::Error);
        EXPECT_NE(line.text.find("no RandomService is installed"), std::string::npos) << line.text;
    }
}

TEST(RandomFacade, ASeededServiceRepeatsItsSequence) {
    auto draw = [] {
        RandomService random(42);
        ScopedService<RandomService> installed(&random);
        std::vector<int> values;
        for (int i = 0; i < 8; ++i) values.push_back(Random::Range(0, 1000));
        return values;
    };
    LogCapture log;
    EXPECT_EQ(draw(), draw());
    EXPECT_TRUE(log.Lines().empty());
}

TEST(TimeFacade, WithoutAClockTimeStandsStillAndChangesGoNowhere) {
    ASSERT_EQ(Service<Clock>::Get(), nullptr);
    Time::SetTimeScale(0.25f);
    Time::SetTargetFrameRate(30);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(Time::targetFrameRate(), 60);
    EXPECT_EQ(Time::deltaTime(), 0.0f);
    EXPECT_EQ(Time::frameCount(), 0);

    Clock clock;
    ScopedService<Clock> installed(&clock);
    EXPECT_EQ(Time::timeScale(), 1.0f) << "nothing was kept for the next clock";
    Time::SetTimeScale(0.5f);
    clock.BeginFrame(0.05f);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.025f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.05f);
    EXPECT_EQ(Time::frameCount(), 1);
}

}  // namespace
