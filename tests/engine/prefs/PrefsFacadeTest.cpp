// The static facade game code uses: it reaches the installed store, and without one the
// game still runs on defaults with a single error in the log.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Service.h"
#include "engine/prefs/MemoryPreferencesStore.h"
#include "engine/prefs/Prefs.h"

using namespace engine;

namespace {

TEST(PrefsFacade, GoesToTheInstalledStoreWithZeroAndEmptyDefaults) {
    MemoryPreferencesStore store;
    ScopedService<PreferencesStore> installed(&store);
    EXPECT_EQ(Prefs::GetInt("PlayerPrefs_CurrentLevel"), 0);
    EXPECT_EQ(Prefs::GetFloat("PlayerPrefs_CurrencyCoinCount"), 0.0f);
    EXPECT_EQ(Prefs::GetString("BonusTime"), "");
    EXPECT_EQ(Prefs::GetInt("PlayerPrefs_EndlessReamindTimes", 5), 5);

    Prefs::SetInt("PlayerPrefs_CurrentLevel", 4);
    Prefs::SetFloat("PlayerPrefs_CurrencyCoinCount", 120.5f);
    Prefs::SetString("BonusTime", "1700000000");
    EXPECT_EQ(store.GetInt("PlayerPrefs_CurrentLevel", 0), 4);
    EXPECT_EQ(Prefs::GetFloat("PlayerPrefs_CurrencyCoinCount"), 120.5f);
    EXPECT_EQ(Prefs::GetString("BonusTime", "0"), "1700000000");
    EXPECT_TRUE(Prefs::HasKey("BonusTime"));
    EXPECT_FALSE(Prefs::HasKey("Ads_IsFirstEnterGame"));
}

TEST(PrefsFacade, WithoutAStoreReadsDefaultsDropsWritesAndLogsOnce) {
    ScopedService<PreferencesStore> none(nullptr);
    LogCapture log;
    Prefs::SetInt("PlayerPrefs_CurrentLevel", 4);
    EXPECT_EQ(Prefs::GetInt("PlayerPrefs_CurrentLevel", 7), 7);
    EXPECT_EQ(Prefs::GetFloat("PlayerPrefs_CurrencyCoinCount", 1.5f), 1.5f);
    EXPECT_EQ(Prefs::GetString("BonusTime", "0"), "0");
    EXPECT_FALSE(Prefs::HasKey("PlayerPrefs_CurrentLevel"));
    Prefs::SetString("BonusTime", "1");
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);

    // A store installed later takes over; losing it again is reported again, once.
    MemoryPreferencesStore store;
    {
        ScopedService<PreferencesStore> installed(&store);
        Prefs::SetInt("PlayerPrefs_CurrentLevel", 2);
    }
    EXPECT_EQ(store.GetInt("PlayerPrefs_CurrentLevel", 0), 2);
    EXPECT_EQ(Prefs::GetInt("PlayerPrefs_CurrentLevel"), 0);
    EXPECT_EQ(Prefs::GetInt("PlayerPrefs_CurrentLevel"), 0);
    EXPECT_EQ(log.Lines().size(), 2u);
}

}  // namespace
