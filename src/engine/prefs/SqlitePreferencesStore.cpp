#include "engine/prefs/SqlitePreferencesStore.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cmath>
#include <ctime>
#include <limits>
#include <system_error>
#include <utility>

#include "engine/core/Log.h"

namespace fs = std::filesystem;

namespace engine {

namespace {

// Marks our files in the database header, so another program's SQLite database is
// recognised as not ours ("PDPF").
constexpr int kApplicationId = 0x50445046;
constexpr int kSchemaVersion = 1;
// Another process (a second game instance) may hold the write lock for a moment.
constexpr int kBusyTimeoutMs = 250;

// The value column has no declared type, hence no affinity: SQLite keeps each value as
// bound (a string "0" stays text, -0.0 stays a real). A float row holding NULL is NaN,
// since SQLite stores a bound NaN as NULL.
constexpr const char* kCreateSql =
    "CREATE TABLE prefs ("
    "key TEXT PRIMARY KEY NOT NULL, "
    "type TEXT NOT NULL CHECK (type IN ('int', 'float', 'string')), "
    "value"
    ") WITHOUT ROWID";
constexpr const char* kSelectSql = "SELECT key, type, value FROM prefs";
constexpr const char* kUpsertSql =
    "INSERT OR REPLACE INTO prefs (key, type, value) VALUES (?, ?, ?)";

constexpr const char* kTypeInt = "int";
constexpr const char* kTypeFloat = "float";
constexpr const char* kTypeString = "string";

// An empty string_view may carry a null pointer, which SQLite would bind as NULL.
const char* NonNull(std::string_view s) {
    return s.data() ? s.data() : "";
}

// SQLite's integrity report lists every bad page on its own line; the log wants one.
std::string OneLine(std::string text) {
    constexpr size_t kMaxLength = 160;
    for (char& c : text) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    if (text.size() > kMaxLength) text = text.substr(0, kMaxLength) + "...";
    return text;
}

std::string ErrorText(sqlite3* db, int rc) {
    std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return text.empty() ? std::string(sqlite3_errstr(rc)) : text;
}

// Runs a statement and hands back its first column of its first row as text.
int QueryText(sqlite3* db, const char* sql, std::string* out) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(stmt, 0);
            *out = text ? reinterpret_cast<const char*>(text) : "";
            rc = SQLITE_OK;
        } else if (rc == SQLITE_DONE) {
            out->clear();
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(stmt);
    return rc;
}

int QueryInt(sqlite3* db, const char* sql, int* out) {
    std::string text;
    int rc = QueryText(db, sql, &text);
    if (rc == SQLITE_OK) *out = std::atoi(text.c_str());
    return rc;
}

int Exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

// Failures that say nothing about the file's content: the store is busy, the disk is
// failing or full, memory ran out. Such a store is left where it is.
bool IsUnavailable(int rc, const fs::path& file) {
    switch (rc & 0xff) {
        case SQLITE_CANTOPEN: {
            // An existing file SQLite cannot open is treated as broken; a missing one
            // (nowhere to create it) or a directory is the environment's fault.
            std::error_code ec;
            return !fs::is_regular_file(file, ec);
        }
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_IOERR:
        case SQLITE_FULL:
        case SQLITE_NOMEM:
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_INTERRUPT:
        case SQLITE_PROTOCOL:
            return true;
        default:
            return false;
    }
}

std::string Timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// Renames the broken file to "<file>.broken-<timestamp>", taking along the journal files
// SQLite pairs with it: the copy stays complete for a later look, and the fresh store
// never meets a journal that is not its own.
bool MoveAside(const fs::path& file, fs::path* aside, std::string* error) {
    const std::string base = file.string() + ".broken-" + Timestamp();
    std::error_code ec;
    fs::path target = base;
    for (int n = 2; fs::exists(target, ec) || fs::is_symlink(target, ec); ++n) {
        target = base + "-" + std::to_string(n);
    }
    fs::rename(file, target, ec);
    if (ec) {
        *error = ec.message();
        return false;
    }
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        fs::path side = file.string() + suffix;
        if (!fs::exists(side, ec)) continue;
        fs::rename(side, target.string() + suffix, ec);
        if (ec) fs::remove(side, ec);
    }
    *aside = target;
    return true;
}

}  // namespace

struct SqlitePreferencesStore::Attempt {
    enum class Outcome { Ready, Broken, Unavailable };
    Outcome outcome = Outcome::Ready;
    std::string reason;
    std::unique_ptr<SqlitePreferencesStore> store;
};

SqlitePreferencesStore::Attempt SqlitePreferencesStore::TryOpen(const fs::path& file) {
    using Outcome = Attempt::Outcome;
    sqlite3* db = nullptr;
    sqlite3_stmt* select = nullptr;
    sqlite3_stmt* upsert = nullptr;
    auto fail = [&](Outcome outcome, std::string reason) {
        sqlite3_finalize(select);
        sqlite3_finalize(upsert);
        sqlite3_close_v2(db);
        Attempt a;
        a.outcome = outcome;
        a.reason = std::move(reason);
        return a;
    };
    auto failRc = [&](int rc) {
        return fail(IsUnavailable(rc, file) ? Outcome::Unavailable : Outcome::Broken,
                    ErrorText(db, rc));
    };

    int rc =
        sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return failRc(rc);
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);

    // Look before touching: a file that is not ours is moved aside unchanged.
    std::string check;
    if ((rc = QueryText(db, "PRAGMA quick_check", &check)) != SQLITE_OK) return failRc(rc);
    if (check != "ok") return fail(Outcome::Broken, "integrity check failed: " + OneLine(check));
    int applicationId = 0;
    int objects = 0;
    if ((rc = QueryInt(db, "PRAGMA application_id", &applicationId)) != SQLITE_OK ||
        (rc = QueryInt(db, "SELECT count(*) FROM sqlite_master", &objects)) != SQLITE_OK) {
        return failRc(rc);
    }
    const bool empty = applicationId == 0 && objects == 0;
    if (!empty && applicationId != kApplicationId) {
        return fail(Outcome::Broken, "a database of another program");
    }
    // SQLite opens a file read-only when its permissions say so (respected: the user or
    // the system chose it), or when its header claims a format this SQLite must not write,
    // which our own writes never produce: then it is broken, or no save would ever land.
    const bool readOnly = sqlite3_db_readonly(db, "main") == 1;
    if (readOnly && access(file.c_str(), W_OK) == 0) {
        return fail(Outcome::Broken, "its header forbids writing");
    }
    auto layoutFailure = [&](int rc) {
        return fail(IsUnavailable(rc, file) ? Outcome::Unavailable : Outcome::Broken,
                    "unexpected layout: " + ErrorText(db, rc));
    };
    if (!empty && (rc = sqlite3_prepare_v2(db, kSelectSql, -1, &select, nullptr)) != SQLITE_OK) {
        return layoutFailure(rc);
    }

    std::string mode;
    if ((rc = QueryText(db, "PRAGMA journal_mode=WAL", &mode)) != SQLITE_OK) return failRc(rc);
    if ((rc = Exec(db, "PRAGMA synchronous=FULL")) != SQLITE_OK) return failRc(rc);

    if (empty) {
        // Another process may be creating the same store: decide again under the lock.
        if ((rc = Exec(db, "BEGIN IMMEDIATE")) != SQLITE_OK) return failRc(rc);
        if ((rc = QueryInt(db, "SELECT count(*) FROM sqlite_master", &objects)) != SQLITE_OK) {
            Exec(db, "ROLLBACK");
            return failRc(rc);
        }
        if (objects == 0) {
            const std::string pragmas = "PRAGMA application_id=" + std::to_string(kApplicationId) +
                                        "; PRAGMA user_version=" + std::to_string(kSchemaVersion);
            if ((rc = Exec(db, kCreateSql)) != SQLITE_OK ||
                (rc = Exec(db, pragmas.c_str())) != SQLITE_OK) {
                Exec(db, "ROLLBACK");
                return failRc(rc);
            }
        }
        if ((rc = Exec(db, "COMMIT")) != SQLITE_OK) {
            Exec(db, "ROLLBACK");
            return failRc(rc);
        }
    }

    if ((!select && (rc = sqlite3_prepare_v2(db, kSelectSql, -1, &select, nullptr)) != SQLITE_OK) ||
        (rc = sqlite3_prepare_v3(db, kUpsertSql, -1, SQLITE_PREPARE_PERSISTENT, &upsert,
                                 nullptr)) != SQLITE_OK) {
        return layoutFailure(rc);
    }

    std::unique_ptr<SqlitePreferencesStore> store(new SqlitePreferencesStore(file, db, upsert));
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        const char* key = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
        const std::string_view keyView(key ? key : "",
                                       static_cast<size_t>(sqlite3_column_bytes(select, 0)));
        const char* typeText = reinterpret_cast<const char*>(sqlite3_column_text(select, 1));
        const std::string_view type = typeText ? typeText : "";
        if (type == kTypeInt) {
            store->cache_.SetInt(keyView, sqlite3_column_int(select, 2));
        } else if (type == kTypeFloat) {
            const bool isNull = sqlite3_column_type(select, 2) == SQLITE_NULL;
            store->cache_.SetFloat(keyView,
                                   isNull ? std::numeric_limits<float>::quiet_NaN()
                                          : static_cast<float>(sqlite3_column_double(select, 2)));
        } else if (type == kTypeString) {
            const char* text = reinterpret_cast<const char*>(sqlite3_column_text(select, 2));
            store->cache_.SetString(
                keyView, std::string_view(text ? text : "",
                                          static_cast<size_t>(sqlite3_column_bytes(select, 2))));
        }
    }
    if (rc != SQLITE_DONE) {
        // The store owns db and upsert now: take them back so fail() closes them.
        Attempt a = failRc(rc);
        store->upsert_ = nullptr;
        store->db_ = nullptr;
        return a;
    }
    sqlite3_finalize(select);
    select = nullptr;
    if (readOnly) {
        Debug::LogWarning("Preferences store \"" + file.string() +
                          "\" is read-only: changes are kept for this session only");
    }
    Attempt a;
    a.store = std::move(store);
    return a;
}

std::unique_ptr<SqlitePreferencesStore> SqlitePreferencesStore::Open(const fs::path& file) {
    using Outcome = Attempt::Outcome;
    std::error_code ec;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);

    Attempt first = TryOpen(file);
    if (first.store) return std::move(first.store);
    const std::string name = "Preferences store \"" + file.string() + "\"";
    const std::string fallback =
        "; saved values read as defaults and changes are kept for this session only";
    if (first.outcome == Outcome::Unavailable) {
        Debug::LogError(name + " cannot be used (" + first.reason + ")" + fallback);
        return nullptr;
    }
    fs::path aside;
    std::string moveError;
    if (!MoveAside(file, &aside, &moveError)) {
        Debug::LogError(name + " is not a usable store (" + first.reason +
                        ") and could not be moved aside (" + moveError + ")" + fallback);
        return nullptr;
    }
    Attempt fresh = TryOpen(file);
    if (!fresh.store) {
        Debug::LogError(name + " is not a usable store (" + first.reason +
                        "); moved it aside to \"" + aside.string() +
                        "\" but a fresh store could not be created (" + fresh.reason + ")" +
                        fallback);
        return nullptr;
    }
    Debug::LogError(name + " is not a usable store (" + first.reason + "); moved it aside to \"" +
                    aside.string() + "\" and starting from defaults");
    return std::move(fresh.store);
}

SqlitePreferencesStore::SqlitePreferencesStore(fs::path file, sqlite3* db, sqlite3_stmt* upsert)
    : file_(std::move(file)), db_(db), upsert_(upsert) {}

SqlitePreferencesStore::~SqlitePreferencesStore() {
    sqlite3_finalize(upsert_);
    // The last connection to close checkpoints the WAL into the main file.
    sqlite3_close_v2(db_);
}

int SqlitePreferencesStore::BindKey(std::string_view key, const char* type) {
    int rc = sqlite3_bind_text64(upsert_, 1, NonNull(key), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    if (rc == SQLITE_OK) rc = sqlite3_bind_text(upsert_, 2, type, -1, SQLITE_STATIC);
    return rc;
}

void SqlitePreferencesStore::Finish(std::string_view key, int rc) {
    if (rc == SQLITE_OK) rc = sqlite3_step(upsert_);
    if (rc != SQLITE_DONE) {
        const std::string error = ErrorText(db_, rc);
        sqlite3_reset(upsert_);
        sqlite3_clear_bindings(upsert_);
        // A failed statement in autocommit mode rolls itself back; make sure no
        // transaction is left open to swallow the following writes.
        if (!sqlite3_get_autocommit(db_)) Exec(db_, "ROLLBACK");
        ++failedWrites_;
        Debug::LogError("Preferences store could not save \"" + std::string(key) + "\" (" + error +
                        "); the new value is kept for this session only");
        return;
    }
    sqlite3_reset(upsert_);
    sqlite3_clear_bindings(upsert_);
}

int SqlitePreferencesStore::GetInt(std::string_view key, int defaultValue) {
    return cache_.GetInt(key, defaultValue);
}

void SqlitePreferencesStore::SetInt(std::string_view key, int value) {
    cache_.SetInt(key, value);
    int rc = BindKey(key, kTypeInt);
    if (rc == SQLITE_OK) rc = sqlite3_bind_int(upsert_, 3, value);
    Finish(key, rc);
}

float SqlitePreferencesStore::GetFloat(std::string_view key, float defaultValue) {
    return cache_.GetFloat(key, defaultValue);
}

void SqlitePreferencesStore::SetFloat(std::string_view key, float value) {
    cache_.SetFloat(key, value);
    int rc = BindKey(key, kTypeFloat);
    // Every float is exactly a double, so the row reads back bit for bit (NaN as NULL).
    if (rc == SQLITE_OK) {
        rc = std::isnan(value) ? sqlite3_bind_null(upsert_, 3)
                               : sqlite3_bind_double(upsert_, 3, static_cast<double>(value));
    }
    Finish(key, rc);
}

std::string SqlitePreferencesStore::GetString(std::string_view key, std::string_view defaultValue) {
    return cache_.GetString(key, defaultValue);
}

void SqlitePreferencesStore::SetString(std::string_view key, std::string_view value) {
    cache_.SetString(key, value);
    int rc = BindKey(key, kTypeString);
    if (rc == SQLITE_OK) {
        rc = sqlite3_bind_text64(upsert_, 3, NonNull(value), value.size(), SQLITE_STATIC,
                                 SQLITE_UTF8);
    }
    Finish(key, rc);
}

bool SqlitePreferencesStore::HasKey(std::string_view key) {
    return cache_.HasKey(key);
}

}  // namespace engine
