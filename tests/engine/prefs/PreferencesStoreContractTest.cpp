// The behaviour every preferences store shares, run against the memory store, the SQLite
// store, and the SQLite store closed and reopened between the writes and the reads (so
// every case is also a persistence case).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "PrefsTestSupport.h"
#include "engine/core/Log.h"
#include "engine/prefs/MemoryPreferencesStore.h"
#include "engine/prefs/SqlitePreferencesStore.h"

using namespace engine;
using namespace std::string_literals;

namespace {

// SqliteReopened opens its store like Sqlite; the difference lies in reread(), which closes and
// reopens the file.
enum class Kind { Memory, Sqlite, SqliteReopened };

// Gives each instance a readable suffix in place of an index. GoogleTest accepts only letters,
// digits and underscores in these names, so a new Kind needs its own case rather than the fallback
// at the end.
std::string KindName(const ::testing::TestParamInfo<Kind>& info) {
    switch (info.param) {
        case Kind::Memory:
            return "Memory";
        case Kind::Sqlite:
            return "Sqlite";
        case Kind::SqliteReopened:
            return "SqliteReopened";
    }
    return "?";
}

// Every test gets a fresh store and, for the SQLite kinds, a file in its own directory. Tests
// write through store() and read through reread(), so the same body serves all three kinds.
class StoreContract : public ::testing::TestWithParam<Kind> {
protected:
    void SetUp() override {
        if (GetParam() == Kind::Memory) {
            store_ = std::make_unique<MemoryPreferencesStore>();
        } else {
            store_ = SqlitePreferencesStore::Open(file_);
            // A fatal failure in SetUp makes GoogleTest skip the test body, which would otherwise
            // use a null store.
            ASSERT_NE(store_, nullptr);
        }
    }
    // Any captured log line fails the test, so the contract includes staying silent. The message
    // is streamed only when the check fails, so Lines()[0] is not evaluated on an empty list. This
    // runs before the members are destroyed, so anything logged by the final close is not covered.
    void TearDown() override { EXPECT_EQ(log_.Lines().size(), 0u) << log_.Lines()[0].text; }

    PreferencesStore& store() { return *store_; }
    // Call between writing and reading: the reopened kind reads what the file kept.
    PreferencesStore& reread() {
        if (GetParam() == Kind::SqliteReopened) {
            // The old store is released first so that its connection is closed before the file is
            // opened again. A reference taken from store() before this point is dangling
            // afterwards; tests must use the one returned here.
            store_.reset();
            store_ = SqlitePreferencesStore::Open(file_);
            // ASSERT macros work only in functions returning void, hence ADD_FAILURE.
            if (!store_) ADD_FAILURE() << "reopen failed";
        }
        return *store_;
    }

private:
    // Order matters here: file_ is built from dir_, and members are destroyed in reverse, so the
    // store closes its file before the directory object goes away. The log capture outlives them
    // all.
    LogCapture log_;
    prefs_test::TempDir dir_;
    std::filesystem::path file_ = dir_ / "prefs.db";
    std::unique_ptr<PreferencesStore> store_;
};

// Keys the game builds (a prefix with a trailing ": "), plus ones that would break a store
// that spliced keys into SQL or cut strings at a NUL.
const std::vector<std::string> kOddKeys = {
    "PlayerPrefs_ThemeData : 3",
    "",
    "key with 'quotes' and \"doubles\"",
    "'); DROP TABLE prefs; --",
    "nul\0inside"s,
    "Ünïcödé ✓",
    std::string(1000, 'k'),
};

TEST_P(StoreContract, MissingKeysReadAsTheGivenDefaults) {
    PreferencesStore& s = store();
    // The defaults differ from call to call, so a store that answered missing keys with a fixed
    // value would be caught.
    EXPECT_EQ(s.GetInt("PlayerPrefs_UpgradleCoinStep", 1), 1);
    EXPECT_EQ(s.GetInt("PlayerPrefs_MissionType0", -1), -1);
    EXPECT_EQ(s.GetFloat("PlayerPrefs_CurrencyCoinCount", 0.0f), 0.0f);
    EXPECT_EQ(s.GetFloat("absent", 2.5f), 2.5f);
    EXPECT_EQ(s.GetString("BonusTime", "0"), "0");
    EXPECT_FALSE(s.HasKey("Ads_IsFirstEnterGame"));
    // Reading with a default does not create the key.
    EXPECT_FALSE(reread().HasKey("PlayerPrefs_UpgradleCoinStep"));
}

// The two limits catch a store that narrows or changes the sign of a value on the way. The reading
// default, 42, is not among the values, so a lost key cannot pass as a match.
TEST_P(StoreContract, IntsRoundTrip) {
    const std::vector<int> values = {
        0, 1, -1, 2000, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()};
    for (size_t i = 0; i < values.size(); ++i) store().SetInt("int" + std::to_string(i), values[i]);
    PreferencesStore& s = reread();
    for (size_t i = 0; i < values.size(); ++i) {
        EXPECT_EQ(s.GetInt("int" + std::to_string(i), 42), values[i]) << i;
    }
}

// The values cover the extremes of the type, down to the smallest denormal, where a detour through
// decimal text could lose bits.
TEST_P(StoreContract, FloatsRoundTripBitForBit) {
    const std::vector<float> values = {0.0f,
                                       -0.0f,
                                       0.1f,
                                       -123.456f,
                                       std::numeric_limits<float>::denorm_min(),
                                       std::numeric_limits<float>::max(),
                                       std::numeric_limits<float>::lowest(),
                                       std::numeric_limits<float>::infinity(),
                                       -std::numeric_limits<float>::infinity()};
    for (size_t i = 0; i < values.size(); ++i) store().SetFloat("f" + std::to_string(i), values[i]);
    // NaN is kept out of the list because it compares unequal even to itself; it is checked with
    // isnan instead.
    store().SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    PreferencesStore& s = reread();
    for (size_t i = 0; i < values.size(); ++i) {
        const float got = s.GetFloat("f" + std::to_string(i), 42.0f);
        EXPECT_EQ(got, values[i]) << i;
        // -0.0 equals 0.0, so the comparison above would not notice a lost sign.
        EXPECT_EQ(std::signbit(got), std::signbit(values[i])) << i;
    }
    EXPECT_TRUE(std::isnan(s.GetFloat("nan", 0.0f)));
}

TEST_P(StoreContract, FloatsAreThirtyTwoBitSoLargeCoinCountsRound) {
    // Above 2^24 = 16777216 a float holds only even whole numbers. 16777217 lies halfway between
    // two of them and rounds to 16777216; the sum below, 16777219, is also halfway and rounds up
    // to 16777220. The rounding happens before the store sees the value, and the store must return
    // exactly that float.
    store().SetFloat("PlayerPrefs_CurrencyCoinCount", 16777217.0f);
    store().SetFloat("PlayerPrefs_CurrencyDiamondCount", 16777216.0f + 3.0f);
    PreferencesStore& s = reread();
    EXPECT_EQ(s.GetFloat("PlayerPrefs_CurrencyCoinCount", 0.0f), 16777216.0f);
    EXPECT_EQ(s.GetFloat("PlayerPrefs_CurrencyDiamondCount", 0.0f), 16777220.0f);
}

// Covers an empty value, an embedded NUL, bytes that are not valid UTF-8 and a long string. A
// store that measured length by the terminator would cut "zero\0byte" to "zero".
TEST_P(StoreContract, StringsRoundTripByteForByte) {
    const std::vector<std::string> values = {
        "",
        "0",
        "1700000000",
        "hello world",
        "zero\0byte"s,
        "naïve ☃ 雪",
        "\xff\xfe not utf-8",
        std::string(100000, 'x'),
    };
    for (size_t i = 0; i < values.size(); ++i)
        store().SetString("s" + std::to_string(i), values[i]);
    PreferencesStore& s = reread();
    for (size_t i = 0; i < values.size(); ++i) {
        // The default is not empty, so the stored empty string must come back as itself and not be
        // taken for a missing key.
        EXPECT_EQ(s.GetString("s" + std::to_string(i), "default"), values[i]) << i;
        EXPECT_TRUE(s.HasKey("s" + std::to_string(i)));
    }
}

TEST_P(StoreContract, OddKeysAreKeptApart) {
    // Each key's value is its index, so two keys that were merged would show up as a wrong number.
    for (size_t i = 0; i < kOddKeys.size(); ++i) store().SetInt(kOddKeys[i], static_cast<int>(i));
    // Near-identical keys are different keys.
    store().SetInt("nul", 100);
    store().SetInt("PlayerPrefs_ThemeData : ", 101);
    store().SetInt("PlayerPrefs_ThemeData", 102);
    PreferencesStore& s = reread();
    for (size_t i = 0; i < kOddKeys.size(); ++i) {
        EXPECT_EQ(s.GetInt(kOddKeys[i], -1), static_cast<int>(i)) << i;
    }
    EXPECT_EQ(s.GetInt("nul", -1), 100);
    EXPECT_EQ(s.GetInt("PlayerPrefs_ThemeData : ", -1), 101);
    EXPECT_EQ(s.GetInt("PlayerPrefs_ThemeData", -1), 102);
    // Lookup is case-sensitive: the lower-case spelling was not written and yields the default.
    EXPECT_EQ(s.GetInt("playerprefs_themedata", -1), -1);
}

TEST_P(StoreContract, LatestWriteOfAKeyWins) {
    // Repeated writes must replace the value; a store that kept the first one would return 0
    // instead of 19.
    for (int i = 0; i < 20; ++i) store().SetInt("PlayerPrefs_CurrentLevel", i);
    store().SetString("BonusTime", "first");
    store().SetString("BonusTime", "second, longer than the first");
    // Shorter than the value it replaces, so any leftover tail would be visible.
    store().SetString("BonusTime", "3");
    PreferencesStore& s = reread();
    EXPECT_EQ(s.GetInt("PlayerPrefs_CurrentLevel", -1), 19);
    EXPECT_EQ(s.GetString("BonusTime", ""), "3");
}

enum class Type { Int, Float, String };

struct Replacement {
    Type first;
    Type second;
};

// A getter of another type sees the default, so a key holds exactly one typed value.
void ExpectOnly(PreferencesStore& s, const std::string& key, Type type) {
    // The expected values are the ones Write stores when second is true, and the two must be
    // changed together. The defaults differ from everything Write stores, so a default cannot be
    // mistaken for a value.
    EXPECT_TRUE(s.HasKey(key));
    EXPECT_EQ(s.GetInt(key, -7), type == Type::Int ? 2 : -7) << key;
    EXPECT_EQ(s.GetFloat(key, -7.5f), type == Type::Float ? 2.5f : -7.5f) << key;
    EXPECT_EQ(s.GetString(key, "dflt"), type == Type::String ? "two" : "dflt") << key;
}

// The first and second values differ within a type as well, so a second write that was ignored
// shows up even when the type stays the same.
void Write(PreferencesStore& s, const std::string& key, Type type, bool second) {
    switch (type) {
        case Type::Int:
            s.SetInt(key, second ? 2 : 1);
            break;
        case Type::Float:
            s.SetFloat(key, second ? 2.5f : 1.5f);
            break;
        case Type::String:
            s.SetString(key, second ? "two" : "one");
            break;
    }
}

TEST_P(StoreContract, ASetOfAnotherTypeReplacesValueAndType) {
    // All nine ordered pairs of the three types, including each type replaced by itself.
    const std::vector<Replacement> cases = {
        {Type::Int, Type::Float},    {Type::Int, Type::String},  {Type::Float, Type::Int},
        {Type::Float, Type::String}, {Type::String, Type::Int},  {Type::String, Type::Float},
        {Type::Int, Type::Int},      {Type::Float, Type::Float}, {Type::String, Type::String},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        Write(store(), "key" + std::to_string(i), cases[i].first, false);
        Write(store(), "key" + std::to_string(i), cases[i].second, true);
    }
    PreferencesStore& s = reread();
    for (size_t i = 0; i < cases.size(); ++i) {
        // Adds the index into cases to failures reported inside ExpectOnly, which otherwise could
        // not tell which pair failed.
        SCOPED_TRACE(i);
        ExpectOnly(s, "key" + std::to_string(i), cases[i].second);
    }
}

TEST_P(StoreContract, AStoredNumberIsNotReadAsAnotherType) {
    // All three hold a five, so any conversion between types would produce a plausible 5 instead
    // of the default.
    store().SetInt("count", 5);
    store().SetFloat("ratio", 5.0f);
    store().SetString("text", "5");
    PreferencesStore& s = reread();
    EXPECT_EQ(s.GetFloat("count", -1.0f), -1.0f);
    EXPECT_EQ(s.GetString("count", "d"), "d");
    EXPECT_EQ(s.GetInt("ratio", -1), -1);
    EXPECT_EQ(s.GetInt("text", -1), -1);
    EXPECT_EQ(s.GetFloat("text", -1.0f), -1.0f);
}

// Zero and the empty string look like unset values, yet a key holding one of them exists.
TEST_P(StoreContract, HasKeyAfterAWriteOfAnyType) {
    store().SetInt("Ads_IsFirstEnterGame", 0);
    store().SetFloat("PlayerPrefs_CurrCollectProgress", 0.0f);
    store().SetString("BonusTime", "");
    PreferencesStore& s = reread();
    EXPECT_TRUE(s.HasKey("Ads_IsFirstEnterGame"));
    EXPECT_TRUE(s.HasKey("PlayerPrefs_CurrCollectProgress"));
    EXPECT_TRUE(s.HasKey("BonusTime"));
    EXPECT_FALSE(s.HasKey("BonusCount"));
}

// Each test above runs once per kind, so a new store joins the contract through a Kind, a name and
// a branch in SetUp.
INSTANTIATE_TEST_SUITE_P(AllStores, StoreContract,
                         ::testing::Values(Kind::Memory, Kind::Sqlite, Kind::SqliteReopened),
                         KindName);

}  // namespace
