/*
 * Exercises the key-value store mostly against SQLite files in temporary folders, and briefly the
 * loading of project settings and the recording of opened links. A typical store test opens a
 * Store, writes through the typed set calls, then reads back in the same store, after reopening,
 * or after a child process was killed. The kill tests rest on the difference between a write,
 * which stays pending, and commit(), which puts pending writes into the file unless a hold is
 * alive. Where the store's own calls cannot produce a state, such as a foreign lock, an overwide
 * integer or another program's tables, the test makes it through sqlite3 directly.
 */
#include "store/store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "device/application.h"
#include "support/temp_folder.h"

using namespace carpark;
namespace fs = std::filesystem;

namespace {

using TempDir = carpark::testing::TempFolder;

// One key read through all three getters, so a case also checks that the two types the key does
// not hold give 0, 0.0 or an empty string.
struct Reading {
    int32_t asInt;
    float asFloat;
    std::string asString;
};

Reading readAll(const Store& store, const std::string& key) {
    return {store.getInt(key), store.getFloat(key), store.getString(key)};
}

// The text "12" must read as 0 through getInt: a getter does not convert what another type's
// setter wrote.
TEST(Store, EachKeyReadsOnlyWithTheTypeItHolds) {
    struct Case {
        const char* name;
        std::function<void(Store&)> write;
        Reading expected;
    };
    const Case cases[] = {
        {"never written", [](Store&) {}, {0, 0.0f, ""}},
        {"integer", [](Store& s) { s.setInt("k", -7); }, {-7, 0.0f, ""}},
        {"float", [](Store& s) { s.setFloat("k", 0.1f); }, {0, 0.1f, ""}},
        {"string", [](Store& s) { s.setString("k", "12"); }, {0, 0.0f, "12"}},
        {"empty string", [](Store& s) { s.setString("k", ""); }, {0, 0.0f, ""}},
        {"float replaced by int",
         [](Store& s) {
             // The second write replaces both value and type. After 2.5 and then 3, getFloat gives
             // 0, neither the old 2.5 nor the integer turned into 3.0.
             s.setFloat("k", 2.5f);
             s.setInt("k", 3);
         },
         {3, 0.0f, ""}},
        {"int replaced by string",
         [](Store& s) {
             s.setInt("k", 3);
             s.setString("k", "x");
         },
         {0, 0.0f, "x"}},
        {"integer limits", [](Store& s) { s.setInt("k", INT32_MIN); }, {INT32_MIN, 0.0f, ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh store per case, because all cases use the key "k" and a value left from the case
        // before would hide a failure.
        auto store = Store::inMemory();
        c.write(*store);
        auto got = readAll(*store, "k");
        EXPECT_EQ(got.asInt, c.expected.asInt);
        // Compared exactly on purpose: 0.1f has to come back as the same float, not merely as one
        // close to it.
        EXPECT_EQ(got.asFloat, c.expected.asFloat);
        EXPECT_EQ(got.asString, c.expected.asString);
    }
}

TEST(Store, KeysAreCaseSensitiveAndSurviveReopening) {
    TempDir dir;
    // Nothing here creates the "nested" folder, so opening the store has to create it.
    fs::path file = dir.path() / "nested" / Store::kFileName;
    {
        // This scope closes the store before the file is opened again. No commit() is called, so
        // the values survive only because closing keeps pending writes, unlike the kill in the
        // tests below.
        Store store(file);
        store.setInt("Controll", 1);
        // Quotes and semicolons must come back character for character, which shows the text is
        // kept as a value and not run as part of a statement.
        store.setString("Time", "it's \"quoted\"; DROP TABLE entries;");
    }
    Store store(file);
    EXPECT_EQ(store.getInt("Controll"), 1);
    EXPECT_EQ(store.getInt("controll"), 0);
    EXPECT_EQ(store.getString("Time"), "it's \"quoted\"; DROP TABLE entries;");
}

// A child process writes, maybe commits, and is killed; the parent reads what the file kept.
struct Kept {
    // The values of "LevelPassed1" and "Currency". A missing key reads as 0, so {0, 0} means that
    // neither write reached the file.
    int32_t passed, currency;
};

// Runs work on a store in a forked child that ends by SIGKILL, then opens the same file in the
// parent. The child opens its own Store after the fork, because a SQLite connection must not be
// carried across one.
Kept afterKill(const fs::path& file, const std::function<void(Store&)>& work) {
    pid_t child = fork();
    if (child == 0) {
        Store store(file);
        work(store);
        // SIGKILL cannot be caught and runs no destructors, so the store gets no chance to save on
        // closing. A plain return or exit here would test something else.
        kill(getpid(), SIGKILL);
    }
    int status = 0;
    // The parent must wait before it opens the file, or it could read while the child is still
    // writing.
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status));
    Store store(file);
    return {store.getInt("LevelPassed1"), store.getInt("Currency")};
}

TEST(Store, AKillKeepsWhatWasCommittedAndLosesTheRestWhole) {
    struct Case {
        const char* name;
        std::function<void(Store&)> work;
        Kept expected;
    };
    // Two writes that belong together. Each case below expects both of them or neither, so a file
    // that kept just one would fail.
    auto outcome = [](Store& s) {
        s.setInt("LevelPassed1", 1);
        s.setInt("Currency", 734);
    };
    const Case cases[] = {
        {"committed",
         [&](Store& s) {
             outcome(s);
             s.commit();
         },
         {1, 734}},
        {"not committed", outcome, {0, 0}},
        {"held while committing",
         [&](Store& s) {
             // The hold lives to the end of this lambda, so commit() runs under it and writes
             // nothing. Its release just before the kill does not commit either, hence {0, 0}.
             auto hold = s.hold();
             outcome(s);
             s.commit();
         },
         {0, 0}},
        {"committed once the hold is gone",
         [&](Store& s) {
             {
                 // The inner braces end the hold before commit(). Writes made under a hold stay
                 // pending and go out with the next commit that no hold blocks.
                 auto hold = s.hold();
                 outcome(s);
             }
             s.commit();
         },
         {1, 734}},
        {"the next frame lost, the earlier kept",
         [&](Store& s) {
             outcome(s);
             s.commit();
             // These two writes belong to a frame that is not committed, so 2 and 1500 are lost
             // together and the file still has 1 and 734.
             s.setInt("LevelPassed1", 2);
             s.setInt("Currency", 1500);
         },
         {1, 734}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const Kept kept = afterKill(dir.path() / Store::kFileName, c.work);
        EXPECT_EQ(kept.passed, c.expected.passed);
        EXPECT_EQ(kept.currency, c.expected.currency);
    }
}

// Pending writes are visible to the store that made them, so code within a frame need not commit
// before it reads. Committing must not change what is read.
TEST(Store, ReadsSeeTheWritesOfTheFrameBeforeTheyAreCommitted) {
    TempDir dir;
    Store store(dir.path() / Store::kFileName);
    store.setInt("Currency", 9);
    store.setString("Time", "now");
    EXPECT_EQ(store.getInt("Currency"), 9);
    EXPECT_EQ(store.getString("Time"), "now");
    store.commit();
    EXPECT_EQ(store.getInt("Currency"), 9);
}

// A front end that keeps a copy of the file copies it after a frame that raised the count.
TEST(Store, CountsOnlyTheCommitsThatReachTheFile) {
    TempDir dir;
    Store store(dir.path() / Store::kFileName);
    // With nothing pending, commit() leaves the count alone, so the count can serve as a sign that
    // the file changed.
    store.commit();
    EXPECT_EQ(store.commits(), 0u) << "nothing was written";
    store.setInt("Currency", 9);
    {
        Store::Hold hold = store.hold();
        store.commit();
        EXPECT_EQ(store.commits(), 0u) << "a hold keeps the writes back";
    }
    store.commit();
    EXPECT_EQ(store.commits(), 1u);
    // The commit before this one already wrote the value, so nothing is pending and the count
    // stays at 1.
    store.commit();
    EXPECT_EQ(store.commits(), 1u);
}

TEST(Store, IntegersWiderThan32BitsReadAsTheNearestLimit) {
    TempDir dir;
    const fs::path file = dir.path() / Store::kFileName;
    { Store(file).setInt("Currency", 1); }
    // 4294967296 is 2 to the power of 32: keeping just its low 32 bits would give 0, while the
    // nearest limit is 2147483647. The last pair is that limit itself and must pass through
    // unchanged.
    for (auto [wide, read] : {std::pair<int64_t, int32_t>{4294967296, INT32_MAX},
                              {-4294967296, INT32_MIN},
                              {2147483647, INT32_MAX}}) {
        SCOPED_TRACE(wide);
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        // The row must exist already, which is why the key was written once above: an UPDATE that
        // matches no row changes nothing and still returns SQLITE_OK.
        const std::string sql =
            "UPDATE entries SET value = " + std::to_string(wide) + " WHERE key = 'Currency'";
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        // The temporary Store closes at the end of this statement, so the next round's UPDATE does
        // not meet a connection still open here.
        EXPECT_EQ(Store(file).getInt("Currency"), read);
    }
}

TEST(Store, AStoreLockedByAnotherWriterRefusesAndSaysSo) {
    TempDir dir;
    const fs::path file = dir.path() / Store::kFileName;
    Store store(file);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // EXCLUSIVE takes the lock at once. A plain BEGIN would wait until the first access and leave
    // the file free for the store.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_TRUE(store.failure().empty());
    // The refusal comes from the write itself and not from a later commit(), and failure() then
    // keeps a message that names the key.
    EXPECT_THROW(store.setInt("Currency", 5), StoreError);
    EXPECT_NE(store.failure().find("refused the write of \"Currency\""), std::string::npos)
        << store.failure();
    EXPECT_NE(store.failure().find("locked"), std::string::npos) << store.failure();
    // The lock is given up before the store's destructor runs at the end of the test.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
}

TEST(Store, UnopenableFileIsAClearError) {
    TempDir dir;
    // A folder stands where the database file should be, so SQLite cannot open it.
    fs::create_directory(dir.path() / "a-folder");
    EXPECT_THROW(Store(dir.path() / "a-folder"), StoreError);
}

TEST(ProjectSettings, MissingKeysKeepDefaultsAndBadValuesNameTheFile) {
    TempDir dir;
    fs::path file = dir.path() / "project.json";
    // The file does not exist yet, and that must give the defaults instead of an error.
    EXPECT_EQ(loadProjectSettings(file).application.productName,
              ProjectSettings{}.application.productName);

    // The temporary stream closes at the end of the statement, so the load below sees the whole
    // text. The key "unknown" must be ignored.
    std::ofstream(file) << R"({"application": {"productName": "Parking Pro"}, "unknown": 1})";
    auto settings = loadProjectSettings(file);
    EXPECT_EQ(settings.application.productName, "Parking Pro");
    EXPECT_EQ(settings.screen.width, ScreenInfo{}.width);

    // The first text is valid JSON with a value of the wrong type, the second is not JSON at all.
    // Both must end as a ConversionError that names the file.
    for (const char* bad : {R"({"screen": {"width": "wide"}})", "{not json"}) {
        std::ofstream(file) << bad;
        try {
            loadProjectSettings(file);
            ADD_FAILURE() << bad;
        } catch (const ConversionError& e) {
            EXPECT_NE(std::string(e.what()).find("project.json"), std::string::npos) << e.what();
        }
    }
}

TEST(Application, LinksAreRecordedWithoutADesktopSession) {
    Application app;
    app.openLink("https://example.org/store/apps/details?id=a");
    app.openLink("file:///etc/passwd");
    EXPECT_EQ(app.openedLinks().size(), 2u);
}

}  // namespace

// Another program's table (other column rules, triggers, more tables) or a damaged file would
// let a write succeed and read back something else: the store refuses them and leaves the file
// as it found it.
TEST(Store, AFileItDidNotMakeOrADamagedOneIsRefusedAndLeftUntouched) {
    // The table layout the cases start from. The first case differs from it just by the type after
    // "value"; the next two add a trigger or a table to it.
    const std::string ownTable =
        "CREATE TABLE entries (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;";
    const fs::path damaged =
        fs::path(CARPARK_SOURCE_DIR) / "tests/fuzz/regressions/store/cell-runs-off-its-page.sqlite";
    struct Case {
        const char* what;
        std::string sql;  // makes the file; none copies the damaged one
        const char* reason;
    };
    for (const Case& c : {
             Case{"a typed value column",
                  "CREATE TABLE entries (key TEXT PRIMARY KEY NOT NULL, value INTEGER) WITHOUT "
                  "ROWID",
                  "other tables"},
             Case{"a trigger",
                  ownTable + "CREATE TRIGGER zero AFTER INSERT ON entries BEGIN "
                             "UPDATE entries SET value = 0; END",
                  "other tables"},
             Case{"another table", ownTable + "CREATE TABLE scores (points)", "other tables"},
             Case{"a damaged page", "", "damaged"},
         }) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const fs::path file = dir.path() / Store::kFileName;
        // An empty sql string marks the case that copies the damaged file instead of building one.
        if (c.sql.empty()) {
            fs::copy_file(damaged, file);
        } else {
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
            ASSERT_EQ(sqlite3_exec(db, c.sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(db);
        }
        // Reads the whole file as raw bytes, so even a change that leaves the stored values alone
        // would show.
        auto contents = [&] {
            std::ifstream in(file, std::ios::binary);
            return std::string(std::istreambuf_iterator<char>(in), {});
        };
        const std::string before = contents();
        try {
            Store store(file);
            ADD_FAILURE() << "opened";
        } catch (const StoreError& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
        EXPECT_EQ(contents(), before);
        // SQLite keeps a "-wal" file beside a database in write-ahead mode; a refused file must
        // not gain one.
        EXPECT_FALSE(fs::exists(file.string() + "-wal"));
    }
}
