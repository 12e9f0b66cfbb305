// What only the file-backed store does: keep values across runs, survive files that are
// not valid stores, and keep the game going when SQLite refuses to open or write.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "PrefsTestSupport.h"
#include "engine/core/Log.h"
#include "engine/prefs/SqlitePreferencesStore.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Writes a store with enough rows to span many pages, and closes it.
void WriteFullStore(const fs::path& file, int keys) {
    // The ASSERT below returns from this helper alone, so a caller carries on even when the store
    // did not open.
    auto store = SqlitePreferencesStore::Open(file);
    ASSERT_NE(store, nullptr);
    for (int i = 0; i < keys; ++i) {
        // The value is 200 copies of one letter that cycles with the key: key 0 holds a's, key 27
        // holds b's. 400 keys therefore carry 80,000 bytes of values.
        store->SetString("PlayerPrefs_Key" + std::to_string(i), std::string(200, 'a' + i % 26));
    }
}

// Runs SQL over a plain SQLite connection, going around the store. sqlite3_open creates a missing
// file, so this can also build a database the store never set up.
void RunSql(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << error;
    sqlite3_free(error);
    sqlite3_close(db);
}

// The same seed yields the same bytes, so a test can call this again later and compare against a
// file it wrote earlier.
std::string RandomBytes(size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::string bytes(n, '\0');
    for (char& c : bytes) c = static_cast<char>(rng());
    return bytes;
}

// One way to spoil a store file. make gets a path where nothing exists yet and leaves the broken
// file there; it is a plain function pointer, so the lambdas in the table cannot capture anything.
// name also becomes part of the test name.
struct BrokenCase {
    const char* name;
    void (*make)(const fs::path& file);
};

const BrokenCase kBrokenCases[] = {
    {"random bytes", [](const fs::path& f) { prefs_test::WriteFile(f, RandomBytes(8192, 1)); }},
    {"short garbage", [](const fs::path& f) { prefs_test::WriteFile(f, "not a database"); }},
    {"truncated store",
     [](const fs::path& f) {
         WriteFullStore(f, 400);
         const std::string bytes = prefs_test::ReadFile(f);
         // The front half keeps the header page, so the file still looks like SQLite at its start
         // while the pages behind the cut are gone.
         prefs_test::WriteFile(f, bytes.substr(0, bytes.size() / 2));
     }},
    {"truncated mid-page",
     [](const fs::path& f) {
         WriteFullStore(f, 400);
         const std::string bytes = prefs_test::ReadFile(f);
         // With 4096-byte pages, a third of a whole number of pages plus 100 bytes never falls on
         // a page boundary, so the last page is cut. For example, 30 pages leave 10 pages and 100
         // bytes.
         prefs_test::WriteFile(f, bytes.substr(0, bytes.size() / 3 + 100));
     }},
    {"store with overwritten pages",
     [](const fs::path& f) {
         // The file must be longer than the 4096 bytes kept below, or the size of the noise would
         // wrap around; 400 rows make it long enough.
         WriteFullStore(f, 400);
         std::string bytes = prefs_test::ReadFile(f);
         // Keep the header page, ruin the b-tree pages behind it.
         const std::string noise = RandomBytes(bytes.size() - 4096, 2);
         // The noise is exactly as long as what it replaces, so the file size still agrees with
         // the header and the damage shows only in the page contents.
         bytes.replace(4096, noise.size(), noise);
         prefs_test::WriteFile(f, bytes);
     }},
    {"header of a newer format",
     [](const fs::path& f) {
         // Readable, but SQLite refuses to write it: no save would ever land.
         WriteFullStore(f, 10);
         std::string bytes = prefs_test::ReadFile(f);
         // The read version in the next byte stays as it was, which is why the file can still be
         // read.
         bytes[18] = 3;  // file format write version
         prefs_test::WriteFile(f, bytes);
     }},
    {"database of another program",
     [](const fs::path& f) {
         // This is a sound SQLite file, so a check for corruption alone would accept it; the store
         // has to notice that the contents are not its own.
         RunSql(f,
                "CREATE TABLE users (id INTEGER PRIMARY KEY, name TEXT);"
                "INSERT INTO users (name) VALUES ('someone');");
     }},
    {"foreign table named like ours",
     [](const fs::path& f) { RunSql(f, "CREATE TABLE prefs (key TEXT, value TEXT);"); }},
    {"our mark but no table",
     [](const fs::path& f) { RunSql(f, "PRAGMA application_id=1346654278;"); }},
};

class BrokenFile : public ::testing::TestWithParam<BrokenCase> {};

// Every case must end the same way: one error line, the original bytes kept under a new name, and
// an empty store that works at the old path.
TEST_P(BrokenFile, IsMovedAsideWithOneLogLineAndAFreshStoreOpens) {
    prefs_test::TempDir dir;
    const fs::path file = dir / "prefs.db";
    GetParam().make(file);
    // Taken before Open touches the file, to compare with the copy moved aside.
    const std::string original = prefs_test::ReadFile(file);

    // Capturing starts after make, which may itself open a store, so the count below covers only
    // the opening of the broken file.
    LogCapture log;
    auto store = SqlitePreferencesStore::Open(file);
    ASSERT_NE(store, nullptr);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
    EXPECT_NE(log.Lines()[0].text.find("moved it aside"), std::string::npos) << log.Lines()[0].text;
    // The cases that begin with WriteFullStore did contain this key, so finding it would mean old
    // rows had leaked into the fresh store.
    EXPECT_FALSE(store->HasKey("PlayerPrefs_Key1"));
    EXPECT_EQ(store->size(), 0u);

    // The broken file is kept, unchanged, for whoever wants to look at it.
    const auto aside = dir.Matching("prefs.db.broken-");
    // Matching looks for the fragment anywhere in a name, so a second file set aside under the
    // same prefix would be counted here too.
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_NE(log.Lines()[0].text.find(aside[0].string()), std::string::npos);
    // Comparing inside EXPECT_TRUE keeps a failure from printing both binary files.
    EXPECT_TRUE(prefs_test::ReadFile(aside[0]) == original) << "the broken file was changed";

    // The fresh store is a good one: it takes writes, keeps them, reopens quietly.
    store->SetInt("PlayerPrefs_CurrentLevel", 3);
    // Closed before reopening, so the value read below has to come from the file and not from this
    // instance's memory.
    store.reset();
    log.Clear();
    store = SqlitePreferencesStore::Open(file);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->GetInt("PlayerPrefs_CurrentLevel", 0), 3);
    EXPECT_TRUE(log.Lines().empty());
    // Still the one from the first Open: the second did not take the fresh store for a broken one.
    EXPECT_EQ(dir.Matching(".broken-").size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, BrokenFile, ::testing::ValuesIn(kBrokenCases),
                         [](const ::testing::TestParamInfo<BrokenCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores here, and
                             // the results must differ between cases. "truncated mid-page" becomes
                             // "truncated_mid_page".
                             std::string name = info.param.name;
                             for (char& c : name) {
                                 // The cast matters because isalnum is undefined for negative char
                                 // values.
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             }
                             return name;
                         });

TEST(SqlitePreferencesStore, BrokenFilesInTheSameSecondDoNotOverwriteEachOther) {
    prefs_test::TempDir dir;
    const fs::path file = dir / "prefs.db";
    LogCapture log;
    for (unsigned round = 0; round < 3; ++round) {
        prefs_test::WriteFile(file, RandomBytes(3000, 10 + round));
        // The returned store is a temporary that closes at the end of this statement, so the next
        // round overwrites a file that is no longer open.
        ASSERT_NE(SqlitePreferencesStore::Open(file), nullptr);
    }
    EXPECT_EQ(log.Lines().size(), 3u);
    const auto aside = dir.Matching(".broken-");
    ASSERT_EQ(aside.size(), 3u);
    std::vector<std::string> contents;
    // Directory order is unspecified, so the contents are collected and searched instead of being
    // matched to rounds by position.
    for (const auto& p : aside) contents.push_back(prefs_test::ReadFile(p));
    for (unsigned round = 0; round < 3; ++round) {
        EXPECT_NE(std::find(contents.begin(), contents.end(), RandomBytes(3000, 10 + round)),
                  contents.end());
    }
}

// SQLite treats a zero-length file as a new, empty database, so nothing is lost and neither a log
// line nor a moved file is expected.
TEST(SqlitePreferencesStore, AnEmptyFileIsAFreshStoreNotABrokenOne) {
    prefs_test::TempDir dir;
    const fs::path file = dir / "prefs.db";
    prefs_test::WriteFile(file, "");
    LogCapture log;
    auto store = SqlitePreferencesStore::Open(file);
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_TRUE(dir.Matching(".broken-").empty());
}

TEST(SqlitePreferencesStore, CreatesMissingDirectories) {
    prefs_test::TempDir dir;
    // Two directory levels are missing here, not just the last one.
    const fs::path file = dir / "data/powderdash/prefs.db";
    {
        auto store = SqlitePreferencesStore::Open(file);
        ASSERT_NE(store, nullptr);
        store->SetInt("PlayerPrefs_SoundOnOff", 0);
    }
    auto store = SqlitePreferencesStore::Open(file);
    ASSERT_NE(store, nullptr);
    // The default differs from the stored 0, so a lost key cannot pass as a saved one.
    EXPECT_EQ(store->GetInt("PlayerPrefs_SoundOnOff", 1), 0);
}

TEST(SqlitePreferencesStore, KeepsManyKeysAcrossReopen) {
    prefs_test::TempDir dir;
    const fs::path file = dir / "prefs.db";
    {
        auto store = SqlitePreferencesStore::Open(file);
        ASSERT_NE(store, nullptr);
        for (int i = 0; i < 300; ++i) {
            store->SetInt("PlayerPrefs_LockedHeadID" + std::to_string(2000 + i), i % 2);
            // A value such as 1/7 has no exact binary form, so the exact comparison after
            // reopening shows that the float returns without any further rounding.
            store->SetFloat("f" + std::to_string(i), static_cast<float>(i) / 7.0f);
        }
    }
    auto store = SqlitePreferencesStore::Open(file);
    ASSERT_NE(store, nullptr);
    // 300 int keys and 300 float keys, with no overlap between the two name patterns.
    EXPECT_EQ(store->size(), 600u);
    for (int i = 0; i < 300; ++i) {
        ASSERT_EQ(store->GetInt("PlayerPrefs_LockedHeadID" + std::to_string(2000 + i), -1), i % 2);
        ASSERT_EQ(store->GetFloat("f" + std::to_string(i), -1.0f), static_cast<float>(i) / 7.0f);
    }
}

TEST(SqlitePreferencesStore, FileHoldsOneRowPerKeyInWalMode) {
    prefs_test::TempDir dir;
    const fs::path file = dir / "prefs.db";
    auto store = SqlitePreferencesStore::Open(file);
    ASSERT_NE(store, nullptr);
    // Key "a" is written six times, five times as an int and then as a float, and "b" once. Seven
    // writes must leave two rows.
    for (int i = 0; i < 5; ++i) store->SetInt("a", i);
    store->SetFloat("a", 1.0f);
    store->SetString("b", "x");

    sqlite3* db = nullptr;
    // A second connection reads the file while the store is still open, so it sees what was
    // committed, not what the store holds in memory.
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    auto scalar = [&](const char* sql) {
        sqlite3_stmt* stmt = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr), SQLITE_OK) << sql;
        std::string out;
        if (sqlite3_step(stmt) == SQLITE_ROW) {
            // The text belongs to the statement and is gone after sqlite3_finalize, so it is
            // copied into the string first.
            out = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        }
        sqlite3_finalize(stmt);
        return out;
    };
    // WAL mode is recorded in the file itself, so a connection that never asked for it still
    // reports it.
    EXPECT_EQ(scalar("PRAGMA journal_mode"), "wal");
    EXPECT_EQ(scalar("SELECT count(*) FROM prefs"), "2");
    // The last write replaced the type along with the value; a leftover "int" here would make the
    // row disagree with itself.
    EXPECT_EQ(scalar("SELECT type || ':' || value FROM prefs WHERE key = 'a'"), "float:1.0");
    sqlite3_close(db);
}

TEST(SqlitePreferencesStore, TwoInstancesCanShareTheFile) {
    // A second copy of the game must not take a store in use for a broken one.
    prefs_test::TempDir dir;
    const fs::path file = dir / "prefs.db";
    LogCapture log;
    auto first = SqlitePreferencesStore::Open(file);
    auto second = SqlitePreferencesStore::Open(file);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Both stores were opened before either wrote. Each key must survive the other instance's
    // write, which would fail if a store saved its whole view of the data over the file.
    first->SetInt("one", 1);
    second->SetInt("two", 2);
    first.reset();
    second.reset();
    auto reopened = SqlitePreferencesStore::Open(file);
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->GetInt("one", 0), 1);
    EXPECT_EQ(reopened->GetInt("two", 0), 2);
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_TRUE(dir.Matching(".broken-").empty());
}

TEST(SqlitePreferencesStore, AStoreLockedByAnotherProcessIsLeftAlone) {
    prefs_test::TempDir dir;
    const fs::path file = dir / "prefs.db";
    WriteFullStore(file, 3);
    // An exclusive lock in rollback-journal mode keeps every other connection out.
    RunSql(file, "PRAGMA journal_mode=DELETE;");
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &holder), SQLITE_OK);
    // The transaction is left open on purpose: the lock lasts until the ROLLBACK below, which also
    // discards row 'x'.
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE; INSERT INTO prefs VALUES ('x', 'int', 1);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    LogCapture log;
    // A locked store gives no store at all and one log line, but the file stays in place, because
    // being busy says nothing about its contents.
    EXPECT_EQ(SqlitePreferencesStore::Open(file), nullptr);
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(dir.Matching(".broken-").empty());
    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);

    // With the lock gone the same path opens again and still has the earlier rows.
    auto store = SqlitePreferencesStore::Open(file);
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(store->HasKey("PlayerPrefs_Key2"));
}

// One location where no store can be opened. make prepares the obstacle inside the directory and
// returns the path to try, since that path differs from case to case.
struct UnusablePath {
    const char* name;
    fs::path (*make)(const prefs_test::TempDir& dir);
};

const UnusablePath kUnusablePaths[] = {
    // A regular file where a directory should be: nothing can be created below it, even
    // for root, so this stands in for a read-only data directory.
    {"under a file",
     [](const prefs_test::TempDir& d) {
         prefs_test::WriteFile(d / "not-a-dir", "x");
         return d / "not-a-dir/prefs.db";
     }},
    {"nested under a file",
     [](const prefs_test::TempDir& d) {
         prefs_test::WriteFile(d / "not-a-dir", "x");
         // Here the parent directory is missing as well, so creating it is what has to fail.
         return d / "not-a-dir/deeper/prefs.db";
     }},
    {"is a directory",
     [](const prefs_test::TempDir& d) {
         fs::create_directories(d / "prefs.db");
         return d / "prefs.db";
     }},
};

class UnusableLocation : public ::testing::TestWithParam<UnusablePath> {};

TEST_P(UnusableLocation, OpenReturnsNullWithOneLogLine) {
    prefs_test::TempDir dir;
    const fs::path file = GetParam().make(dir);
    LogCapture log;
    EXPECT_EQ(SqlitePreferencesStore::Open(file), nullptr);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
    // The message must name the path that was tried.
    EXPECT_NE(log.Lines()[0].text.find(file.string()), std::string::npos);
    // In the "is a directory" case something does exist at the path, and it must not be renamed
    // out of the way.
    EXPECT_TRUE(dir.Matching(".broken-").empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, UnusableLocation, ::testing::ValuesIn(kUnusablePaths),
                         [](const ::testing::TestParamInfo<UnusablePath>& info) {
                             std::string name = info.param.name;
                             for (char& c : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             }
                             return name;
                         });

TEST(SqlitePreferencesStore, AnUnwritableDirectoryDoesNotCrash) {
    if (geteuid() == 0) GTEST_SKIP() << "root writes through directory permissions";
    prefs_test::TempDir dir;
    fs::create_directories(dir / "locked");
    // Without write permission the directory can be listed and entered, but no file can be created
    // in it.
    fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    LogCapture log;
    EXPECT_EQ(SqlitePreferencesStore::Open(dir / "locked/prefs.db"), nullptr);
    EXPECT_EQ(log.Lines().size(), 1u);

    // A good store in a directory that turned read-only is left as it is.
    fs::permissions(dir / "locked", fs::perms::owner_all);
    WriteFullStore(dir / "locked/prefs.db", 3);
    const std::string before = prefs_test::ReadFile(dir / "locked/prefs.db");
    fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    log.Clear();
    auto store = SqlitePreferencesStore::Open(dir / "locked/prefs.db");
    EXPECT_EQ(log.Lines().size(), 1u);
    // Either outcome is accepted, no store or one that can still read; both must log exactly one
    // line and leave the file alone.
    if (store) {
        EXPECT_TRUE(store->HasKey("PlayerPrefs_Key2"));
    }
    // Closed while the directory is still locked, so the comparison below also covers whatever
    // closing does.
    store.reset();
    // Write permission has to come back before TempDir is destroyed, or its contents could not be
    // removed.
    fs::permissions(dir / "locked", fs::perms::owner_all);
    EXPECT_TRUE(prefs_test::ReadFile(dir / "locked/prefs.db") == before);
    // Matching looks only at the top of the temp directory, so the subdirectory is checked through
    // the static helper.
    EXPECT_TRUE(prefs_test::TempDir::Empty(dir / "locked", ".broken-"));
}

TEST(SqlitePreferencesStore, AReadOnlyStoreIsReadNotMovedAside) {
    if (geteuid() == 0) GTEST_SKIP() << "root writes through file permissions";
    prefs_test::TempDir dir;
    const fs::path file = dir / "prefs.db";
    WriteFullStore(file, 3);
    // Only the file is read-only. The directory still allows renames, so moving the file aside
    // would succeed if Open tried it.
    fs::permissions(file, fs::perms::owner_read);
    LogCapture log;
    auto store = SqlitePreferencesStore::Open(file);
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(dir.Matching(".broken-").empty());
    EXPECT_TRUE(store->HasKey("PlayerPrefs_Key2"));
    store->SetInt("PlayerPrefs_CurrentLevel", 2);
    // The new value is served from memory although it never reached the file.
    EXPECT_EQ(store->GetInt("PlayerPrefs_CurrentLevel", 0), 2);
    EXPECT_EQ(store->failedWrites(), 1);
    EXPECT_EQ(log.Count("could not save \"PlayerPrefs_CurrentLevel\""), 1);
    store.reset();
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
}

TEST(SqlitePreferencesStore, ARefusedWriteIsLoggedAndKeptInMemory) {
    prefs_test::TempDir dir;
    const fs::path file = dir / "prefs.db";
    auto store = SqlitePreferencesStore::Open(file);
    ASSERT_NE(store, nullptr);
    store->SetInt("PlayerPrefs_CurrentLevel", 1);

    // Another connection holds the write lock for longer than the store waits.
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &holder), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once but still lets other connections read.
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    LogCapture log;
    store->SetInt("PlayerPrefs_CurrentLevel", 2);
    store->SetString("BonusTime", "123");
    EXPECT_EQ(store->failedWrites(), 2);
    EXPECT_EQ(log.Count("could not save \"PlayerPrefs_CurrentLevel\""), 1);
    EXPECT_EQ(log.Count("could not save \"BonusTime\""), 1);
    EXPECT_EQ(store->GetInt("PlayerPrefs_CurrentLevel", 0), 2);  // the game goes on
    EXPECT_EQ(store->GetString("BonusTime", "0"), "123");
    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);

    // Once the lock is gone the following writes land again.
    store->SetInt("PlayerPrefs_CompleteTimes", 5);
    // The count is a running total: a later success neither clears it nor adds to it.
    EXPECT_EQ(store->failedWrites(), 2);
    store.reset();
    store = SqlitePreferencesStore::Open(file);
    ASSERT_NE(store, nullptr);
    // The refused 2 lived only in memory. Neither the later successful write nor closing the store
    // saved it, so the file still has the 1 from before the lock.
    EXPECT_EQ(store->GetInt("PlayerPrefs_CurrentLevel", 0), 1);
    EXPECT_FALSE(store->HasKey("BonusTime"));
    EXPECT_EQ(store->GetInt("PlayerPrefs_CompleteTimes", 0), 5);
}

}  // namespace
