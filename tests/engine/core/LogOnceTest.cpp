// A missing service is reported once per stretch and per logger: a second app (with its
// own logger) hears it again, and so does the first after the service came back.
#include <gtest/gtest.h>

#include "engine/core/Core.h"

using namespace engine;

TEST(LogOnce, OncePerKeyAndLoggerUntilRearmed) {
    Logger first;
    first.SetEcho(false);
    {
        ScopedService<Logger> installed(&first);
        LogCapture log;
        for (int i = 0; i < 3; ++i) Debug::LogErrorOnce("test.missing", "the thing is missing");
        Debug::LogErrorOnce("test.other", "another thing is missing");
        EXPECT_EQ(log.Count("the thing is missing"), 1);
        EXPECT_EQ(log.Count("another thing is missing"), 1);
        Debug::RearmOnce("test.missing");
        Debug::LogErrorOnce("test.missing", "the thing is missing");
        EXPECT_EQ(log.Count("the thing is missing"), 2);
    }
    Logger second;
    second.SetEcho(false);
    ScopedService<Logger> installed(&second);
    LogCapture log;
    Debug::LogErrorOnce("test.missing", "the thing is missing");
    EXPECT_EQ(log.Count("the thing is missing"), 1);
}
