// The persistent store: a flat key-value table of 32-bit integers, 32-bit floats and strings,
// kept in one SQLite file.
//   - A key never written reads as the type's zero (0, 0.0, empty string).
//   - A write replaces the key whatever type it held before.
//   - Reading a key with another type than it holds gives that type's zero.
//   - A write is durable once it returns: the file is in write-ahead-log mode, so a process
//     killed right after a write loses nothing and never leaves an unreadable file. Only a
//     power cut may lose the last writes (synchronous=NORMAL), which keeps a write far below a
//     millisecond.
// A write the database refuses throws StoreError; reads never throw.
#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace carpark {

struct StoreError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Store {
public:
    // Opens (creating if needed) the store file; the folder is created too.
    explicit Store(const std::filesystem::path& file);
    // A store kept in memory only, for tests and throw-away engines.
    static std::unique_ptr<Store> inMemory();
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    int32_t getInt(std::string_view key) const;
    float getFloat(std::string_view key) const;
    std::string getString(std::string_view key) const;
    void setInt(std::string_view key, int32_t value);
    void setFloat(std::string_view key, float value);
    void setString(std::string_view key, std::string_view value);

    // The user's data folder of the game: $XDG_DATA_HOME/carpark, else ~/.local/share/carpark.
    static std::filesystem::path defaultDirectory();
    static constexpr const char* kFileName = "store.sqlite";

private:
    Store() = default;
    void open(const std::string& location);
    // Positions the look-up on `key` when it holds `sqliteType`; null otherwise.
    sqlite3_stmt* find(std::string_view key, int sqliteType) const;
    // Binds the key; the caller binds the value as parameter 2, then calls finishWrite.
    sqlite3_stmt* startWrite(std::string_view key);
    void finishWrite(std::string_view key);

    sqlite3* db_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
};

}  // namespace carpark
