#include "store/store.h"

#include <sqlite3.h>

#include <cstdlib>

namespace carpark {

namespace {
// The value column has no declared type, so SQLite keeps each value's own storage class:
// integers, reals and texts stay apart and a read can tell which one a key holds.
constexpr const char* kSchema =
    "PRAGMA journal_mode=WAL;"
    "PRAGMA synchronous=NORMAL;"
    "CREATE TABLE IF NOT EXISTS entries (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;";

// An empty view may carry no pointer, which SQLite would store as NULL rather than "".
void bindText(sqlite3_stmt* statement, int index, std::string_view text) {
    sqlite3_bind_text(statement, index, text.empty() ? "" : text.data(),
                      static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// Leaves a statement ready for its next use whatever path the caller leaves by.
struct ResetOnExit {
    sqlite3_stmt* statement;
    ~ResetOnExit() { sqlite3_reset(statement); }
};
}  // namespace

Store::Store(const std::filesystem::path& file) {
    std::error_code ignored;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ignored);
    open(file.string());
}

std::unique_ptr<Store> Store::inMemory() {
    std::unique_ptr<Store> store(new Store());
    store->open(":memory:");
    return store;
}

void Store::open(const std::string& location) {
    auto fail = [&](const std::string& what) {
        std::string message = "store " + location + ": " + what + ": " +
                              (db_ ? sqlite3_errmsg(db_) : "out of memory");
        sqlite3_close(db_);
        db_ = nullptr;
        throw StoreError(message);
    };
    if (sqlite3_open_v2(location.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK)
        fail("cannot open");
    sqlite3_busy_timeout(db_, 1000);
    if (sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK) fail("cannot set up");
    if (sqlite3_prepare_v3(db_, "SELECT value FROM entries WHERE key = ?1", -1,
                           SQLITE_PREPARE_PERSISTENT, &select_, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v3(db_,
                           "INSERT INTO entries (key, value) VALUES (?1, ?2) "
                           "ON CONFLICT (key) DO UPDATE SET value = excluded.value",
                           -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr) != SQLITE_OK)
        fail("cannot prepare");
}

Store::~Store() {
    sqlite3_finalize(select_);
    sqlite3_finalize(upsert_);
    sqlite3_close(db_);
}

std::filesystem::path Store::defaultDirectory() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome && *dataHome) return std::filesystem::path(dataHome) / "carpark";
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home && *home ? home : ".") / ".local/share/carpark";
}

sqlite3_stmt* Store::find(std::string_view key, int sqliteType) const {
    sqlite3_reset(select_);
    bindText(select_, 1, key);
    if (sqlite3_step(select_) != SQLITE_ROW) return nullptr;
    return sqlite3_column_type(select_, 0) == sqliteType ? select_ : nullptr;
}

int32_t Store::getInt(std::string_view key) const {
    ResetOnExit reset{select_};
    auto* row = find(key, SQLITE_INTEGER);
    return row ? static_cast<int32_t>(sqlite3_column_int64(row, 0)) : 0;
}

float Store::getFloat(std::string_view key) const {
    ResetOnExit reset{select_};
    auto* row = find(key, SQLITE_FLOAT);
    return row ? static_cast<float>(sqlite3_column_double(row, 0)) : 0.0f;
}

std::string Store::getString(std::string_view key) const {
    ResetOnExit reset{select_};
    auto* row = find(key, SQLITE_TEXT);
    if (!row) return {};
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
    return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(row, 0)));
}

sqlite3_stmt* Store::startWrite(std::string_view key) {
    sqlite3_reset(upsert_);
    bindText(upsert_, 1, key);
    return upsert_;
}

void Store::finishWrite(std::string_view key) {
    ResetOnExit reset{upsert_};
    if (sqlite3_step(upsert_) != SQLITE_DONE)
        throw StoreError("store refused the write of \"" + std::string(key) +
                         "\": " + sqlite3_errmsg(db_));
}

void Store::setInt(std::string_view key, int32_t value) {
    sqlite3_bind_int64(startWrite(key), 2, value);
    finishWrite(key);
}

void Store::setFloat(std::string_view key, float value) {
    sqlite3_bind_double(startWrite(key), 2, static_cast<double>(value));
    finishWrite(key);
}

void Store::setString(std::string_view key, std::string_view value) {
    bindText(startWrite(key), 2, value);
    finishWrite(key);
}

}  // namespace carpark
