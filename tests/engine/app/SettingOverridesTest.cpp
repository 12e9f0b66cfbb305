// The `--set` switches belong to one app: a second app in the same process starts
// without the first one's, and nothing has to be cleared between them.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/app/App.h"
#include "engine/core/SettingOverrides.h"

using namespace engine;

namespace {

AppOptions Options(const std::string& name) {
    AppOptions o;
    o.headless = true;
    o.dataDir = std::string(PD_TEST_BINARY_DIR) + "/test-data/" + name;
    o.contentDir = PD_TEST_CONTENT_DIR;
    return o;
}

TEST(SettingOverrides, EachAppHasItsOwnAndTakesThemAway) {
    LogCapture log;
    {
        AppOptions o = Options("overrides-first");
        o.sets = {{"Animator.speed", "2"}};
        App first(o);
        ASSERT_TRUE(first.Init());
        ASSERT_NE(SettingOverrides::Current(), nullptr);
        ASSERT_NE(SettingOverrides::Current()->Find("Animator.speed"), nullptr);
        EXPECT_EQ(*SettingOverrides::Current()->Find("Animator.speed"), 2);
    }
    EXPECT_EQ(SettingOverrides::Current(), nullptr);
    App second(Options("overrides-second"));
    ASSERT_TRUE(second.Init());
    ASSERT_NE(SettingOverrides::Current(), nullptr);
    EXPECT_EQ(SettingOverrides::Current()->Find("Animator.speed"), nullptr);
}

}  // namespace
