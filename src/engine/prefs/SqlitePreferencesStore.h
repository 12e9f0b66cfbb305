#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/prefs/MemoryPreferencesStore.h"
#include "engine/prefs/PreferencesStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// The preferences store on the device: one SQLite file, one row per key, WAL journal with
// synchronous=FULL, and every Set its own transaction. A Set returns only after its row is
// durable, so an acknowledged write survives SIGKILL and power loss. Reads are served from
// an in-memory copy loaded at open; writes update that copy and go to disk at once.
// When SQLite refuses a write (disk full, store locked by another process, read-only
// file) the failure is logged and the new value lives on in memory for this session.
class SqlitePreferencesStore final : public PreferencesStore {
public:
    // Opens (creating) the store file and its parent directory. A file SQLite cannot open
    // or that is not a valid store (corrupt, not a database, another program's database)
    // is moved aside to "<file>.broken-<timestamp>" with one log line, and a fresh store
    // starts from defaults. A store that is only unavailable (locked, I/O error) is left
    // untouched. Returns null, with one log line, when no usable store can be had; the
    // caller then falls back to a MemoryPreferencesStore.
    static std::unique_ptr<SqlitePreferencesStore> Open(const std::filesystem::path& file);

    ~SqlitePreferencesStore() override;
    SqlitePreferencesStore(const SqlitePreferencesStore&) = delete;
    SqlitePreferencesStore& operator=(const SqlitePreferencesStore&) = delete;

    int GetInt(std::string_view key, int defaultValue) override;
    void SetInt(std::string_view key, int value) override;
    float GetFloat(std::string_view key, float defaultValue) override;
    void SetFloat(std::string_view key, float value) override;
    std::string GetString(std::string_view key, std::string_view defaultValue) override;
    void SetString(std::string_view key, std::string_view value) override;
    bool HasKey(std::string_view key) override;

    const std::filesystem::path& file() const { return file_; }
    // Writes SQLite refused since the store opened; their values are in memory only.
    int failedWrites() const { return failedWrites_; }
    // Keys loaded at open plus keys written since.
    std::size_t size() const { return cache_.size(); }

private:
    struct Attempt;
    static Attempt TryOpen(const std::filesystem::path& file);

    SqlitePreferencesStore(std::filesystem::path file, sqlite3* db, sqlite3_stmt* upsert);
    // A Set binds the key and type, then its value, then Finish runs the statement as its
    // own transaction and reports a refusal.
    int BindKey(std::string_view key, const char* type);
    void Finish(std::string_view key, int rc);

    std::filesystem::path file_;
    sqlite3* db_;
    sqlite3_stmt* upsert_;  // prepared once, reused by every Set
    MemoryPreferencesStore cache_;
    int failedWrites_ = 0;
};

}  // namespace engine
