// The persistent store: a flat key-value table of 32-bit integers, 32-bit floats and strings,
// kept in one SQLite file.
//   - A key never written reads as the type's zero (0, 0.0, empty string).
//   - A write replaces the key whatever type it held before.
//   - Reading a key with another type than it holds gives that type's zero; an integer wider
//     than 32 bits (written by something else) reads as the nearest 32-bit value.
//   - Writes wait in one open transaction until commit(), which the engine calls at the end
//     of every frame, and which closing the store does too: a process killed at any moment
//     loses at most the writes of its last frame, never part of them, and never leaves an
//     unreadable file. Reads see every write at once. While a Hold lives, commits wait for
//     it, so writes made frames apart that only make sense together reach the file together.
// A write or commit the database refuses throws StoreError, and failure() keeps the first such
// fault so a run can tell the player that nothing is being saved; reads never throw.
#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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
    // Commits what is still waiting, holds or not; a refusal here goes unheard, so a run that
    // must know commits first.
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    int32_t getInt(std::string_view key) const;
    float getFloat(std::string_view key) const;
    std::string getString(std::string_view key) const;
    void setInt(std::string_view key, int32_t value);
    void setFloat(std::string_view key, float value);
    void setString(std::string_view key, std::string_view value);

    // Every key, in key order, with the kind of value it holds (a recording starts from them).
    enum class Kind { integer, real, text };
    std::vector<std::pair<std::string, Kind>> entries() const;

    // Makes the waiting writes durable, unless a Hold lives.
    void commit();
    // How many commits reached the file: a front end that keeps the file elsewhere as well
    // copies it after a frame that raised this.
    uint64_t commits() const { return commits_; }
    // The first refused write or commit, empty while everything was saved.
    const std::string& failure() const { return failure_; }

    class Hold {
    public:
        Hold(Hold&&) = default;
        Hold& operator=(Hold&&) = default;
        ~Hold();

    private:
        friend class Store;
        explicit Hold(std::weak_ptr<int> holds) : holds_(std::move(holds)) {}
        std::weak_ptr<int> holds_;
    };
    // Safe to outlive the store.
    Hold hold();

    // The user's data folder of the game: $XDG_DATA_HOME/carpark, else ~/.local/share/carpark.
    static std::filesystem::path defaultDirectory();
    static constexpr const char* kFileName = "store.sqlite";

private:
    Store() = default;
    void open(const std::string& location);
    // Positions the look-up on `key`; null when the key is absent.
    sqlite3_stmt* find(std::string_view key) const;
    // Binds the key; the caller binds the value as parameter 2, then calls finishWrite.
    sqlite3_stmt* startWrite(std::string_view key);
    void finishWrite(std::string_view key);
    [[noreturn]] void refuse(const std::string& what);

    sqlite3* db_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    bool inTransaction_ = false;
    uint64_t commits_ = 0;
    std::shared_ptr<int> holds_ = std::make_shared<int>(0);
    std::string location_;
    std::string failure_;
};

}  // namespace carpark
