#include "store/store.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <optional>
#include <vector>

#include "device/regular_file.h"

namespace carpark {

namespace {
// The value column has no declared type, so SQLite keeps each value's own storage class:
// integers, reals and texts stay apart and a read can tell which one a key holds.
const std::string kTable = "entries (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID";
const std::string kTableSchema = "CREATE TABLE IF NOT EXISTS " + kTable + ";";
// A database in memory keeps no journal and syncs nothing: the file's settings are no use there.
const std::string kFileSchema =
    "PRAGMA journal_mode=WAL;"
    "PRAGMA synchronous=NORMAL;" +
    kTableSchema;
// How the database keeps the statement above: the file holds it alone when the game made it.
const std::string kOwnSchema = "CREATE TABLE " + kTable;

// The single text a query gives; empty when it gives anything else or fails.
std::optional<std::string> onlyText(sqlite3* db, const char* query) {
    sqlite3_stmt* statement = nullptr;
    std::optional<std::string> text;
    if (sqlite3_prepare_v2(db, query, -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_type(statement, 0) == SQLITE_TEXT)
        text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    if (text && sqlite3_step(statement) != SQLITE_DONE) text.reset();
    sqlite3_finalize(statement);
    return text;
}

const char* const kMemory = ":memory:";

// Every database in memory starts as a copy of one set up once a process: setting up the table
// took most of an in-memory store's opening, and every level's engine opens one.
const std::vector<unsigned char>& emptyDatabase() {
    static const std::vector<unsigned char> image = [] {
        sqlite3* db = nullptr;
        std::vector<unsigned char> bytes;
        sqlite3_int64 size = 0;
        if (sqlite3_open(kMemory, &db) == SQLITE_OK &&
            sqlite3_exec(db, kTableSchema.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK)
            if (unsigned char* data = sqlite3_serialize(db, "main", &size, 0)) {
                bytes.assign(data, data + size);
                sqlite3_free(data);
            }
        sqlite3_close(db);
        return bytes;
    }();
    return image;
}

// False when SQLite could not take it: the table is then made afresh.
bool startAsEmptyDatabase(sqlite3* db) {
    const std::vector<unsigned char>& image = emptyDatabase();
    if (image.empty()) return false;
    auto* copy = static_cast<unsigned char*>(sqlite3_malloc64(image.size()));
    if (!copy) return false;
    std::copy(image.begin(), image.end(), copy);
    const auto size = static_cast<sqlite3_int64>(image.size());
    return sqlite3_deserialize(db, "main", copy, size, size,
                               SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_RESIZEABLE) ==
           SQLITE_OK;
}

// A damaged file, or a table made by something else (other column rules, triggers, more
// tables), would let a write succeed and read back another value: such a file is refused
// before anything is written to it.
template <class Fail>
void refuseForeign(sqlite3* db, Fail fail) {
    const std::optional<std::string> check = onlyText(db, "PRAGMA integrity_check(1)");
    if (!check) fail("cannot read");
    if (*check != "ok") fail("the file is damaged");
    const std::optional<std::string> schema = onlyText(
        db, "SELECT ifnull(group_concat(ifnull(sql, name), char(10)), '') FROM sqlite_schema");
    if (!schema) fail("cannot read");
    if (!schema->empty() && *schema != kOwnSchema)
        fail("the file holds other tables than the game's");
}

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
    // The database would wait forever on a FIFO in the place of its file or its journals.
    for (const char* suffix : {"", "-wal", "-shm"}) {
        try {
            requireRegularOrMissing(file.string() + suffix);
        } catch (const FileError& e) {
            throw StoreError(std::string("store ") + e.what());
        }
    }
    open(file.string());
}

std::unique_ptr<Store> Store::inMemory() {
    std::unique_ptr<Store> store(new Store());
    store->open(kMemory);
    return store;
}

void Store::open(const std::string& location) {
    location_ = location;
    auto fail = [&](const std::string& what) {
        std::string message = "store " + location + ": " + what;
        if (!db_ || sqlite3_errcode(db_) != SQLITE_OK)
            message += std::string(": ") + (db_ ? sqlite3_errmsg(db_) : "out of memory");
        sqlite3_close(db_);
        db_ = nullptr;
        throw StoreError(message);
    };
    if (sqlite3_open_v2(location.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK)
        fail("cannot open");
    sqlite3_busy_timeout(db_, 1000);
    // A database in memory is made by this open: it holds nothing to refuse.
    if (location != kMemory) refuseForeign(db_, fail);
    const bool inMemory = location == kMemory;
    const std::string& schema = inMemory ? kTableSchema : kFileSchema;
    if (!(inMemory && startAsEmptyDatabase(db_)) &&
        sqlite3_exec(db_, schema.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
        fail("cannot set up");
    if (sqlite3_prepare_v3(db_, "SELECT value FROM entries WHERE key = ?1", -1,
                           SQLITE_PREPARE_PERSISTENT, &select_, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v3(db_,
                           "INSERT INTO entries (key, value) VALUES (?1, ?2) "
                           "ON CONFLICT (key) DO UPDATE SET value = excluded.value",
                           -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr) != SQLITE_OK)
        fail("cannot prepare");
}

Store::~Store() {
    *holds_ = 0;
    try {
        commit();
    } catch (const StoreError&) {
        // Nobody is left to tell; the file keeps its last committed frame.
    }
    sqlite3_finalize(select_);
    sqlite3_finalize(upsert_);
    sqlite3_close(db_);
}

std::vector<std::pair<std::string, Store::Kind>> Store::entries() const {
    std::vector<std::pair<std::string, Kind>> found;
    sqlite3_stmt* all = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT key, typeof(value) FROM entries ORDER BY key", -1, &all,
                           nullptr) != SQLITE_OK)
        throw StoreError("store " + location_ + ": cannot list its keys");
    while (sqlite3_step(all) == SQLITE_ROW) {
        const std::string type = reinterpret_cast<const char*>(sqlite3_column_text(all, 1));
        const Kind kind = type == "integer" ? Kind::integer
                          : type == "real"  ? Kind::real
                                            : Kind::text;
        found.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(all, 0)), kind);
    }
    sqlite3_finalize(all);
    return found;
}

std::filesystem::path Store::defaultDirectory() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome && *dataHome) return std::filesystem::path(dataHome) / "carpark";
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home && *home ? home : ".") / ".local/share/carpark";
}

sqlite3_stmt* Store::find(std::string_view key) const {
    sqlite3_reset(select_);
    bindText(select_, 1, key);
    return sqlite3_step(select_) == SQLITE_ROW ? select_ : nullptr;
}

int32_t Store::getInt(std::string_view key) const {
    ResetOnExit reset{select_};
    auto* row = find(key);
    if (!row || sqlite3_column_type(row, 0) != SQLITE_INTEGER) return 0;
    using Limits = std::numeric_limits<int32_t>;
    return static_cast<int32_t>(
        std::clamp<sqlite3_int64>(sqlite3_column_int64(row, 0), Limits::min(), Limits::max()));
}

float Store::getFloat(std::string_view key) const {
    ResetOnExit reset{select_};
    auto* row = find(key);
    if (!row || sqlite3_column_type(row, 0) != SQLITE_FLOAT) return 0.0f;
    return static_cast<float>(sqlite3_column_double(row, 0));
}

std::string Store::getString(std::string_view key) const {
    ResetOnExit reset{select_};
    auto* row = find(key);
    if (!row || sqlite3_column_type(row, 0) != SQLITE_TEXT) return {};
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
    return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(row, 0)));
}

void Store::refuse(const std::string& what) {
    std::string message =
        "the store " + location_ + " refused " + what + ": " + sqlite3_errmsg(db_);
    if (failure_.empty()) failure_ = message;
    inTransaction_ = sqlite3_get_autocommit(db_) == 0;  // some faults roll the frame back
    throw StoreError(message);
}

sqlite3_stmt* Store::startWrite(std::string_view key) {
    if (!inTransaction_) {
        if (sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
            refuse("to begin the writes of a frame");
        inTransaction_ = true;
    }
    sqlite3_reset(upsert_);
    bindText(upsert_, 1, key);
    return upsert_;
}

void Store::finishWrite(std::string_view key) {
    ResetOnExit reset{upsert_};
    if (sqlite3_step(upsert_) != SQLITE_DONE) refuse("the write of \"" + std::string(key) + "\"");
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

// A commit that cannot take the lock leaves the transaction open: the next one tries again
// with everything still in it.
void Store::commit() {
    if (!inTransaction_ || *holds_ > 0) return;
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        refuse("to save the writes");
    inTransaction_ = false;
    ++commits_;
}

Store::Hold Store::hold() {
    ++*holds_;
    return Hold(holds_);
}

Store::Hold::~Hold() {
    if (auto holds = holds_.lock(); holds && *holds > 0) --*holds;
}

}  // namespace carpark
