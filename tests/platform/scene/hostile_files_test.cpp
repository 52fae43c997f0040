// Scene files as a careless or hostile hand may write them: deep nesting, numbers beyond their
// field, descriptions that multiply, odd bytes, and files that are not what they seem (links out
// of the folder, pipes, devices, huge files). Each ends in a load error that names the file,
// quickly, and builds nothing.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "log/log.h"
#include "scene/scene_loader.h"
#include "support/test_components.h"

using namespace carpark;
namespace fs = std::filesystem;

namespace {

// Gives each test a temporary folder with a scenes folder inside it. Files placed in top but
// beside folder play the part of the world outside the scenes.
class HostileFiles : public ::testing::Test {
protected:
    HostileFiles() {
        fs::create_directories(folder);
        logger().clear();
    }
    // remove_all deletes a symbolic link itself and does not follow it, so the targets of the
    // links made here are left alone.
    ~HostileFiles() override { fs::remove_all(top); }

    // Makes the parent folders first, since an ofstream does not create them and would write
    // nothing. Binary mode keeps odd bytes as given.
    void write(const fs::path& file, const std::string& text) {
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
    // Puts a sound object ahead of the faulty ones: a loader that builds while it reads would
    // leave Fine behind, and loadError would find it.
    void writeScene(const std::string& objects) {
        write(folder / "Start.json", R"({"objects": [{"name": "Fine"}, )" + objects + "]}");
    }
    // The error of loading the start scene from `scenes`; empty when it loaded.
    std::string loadError(const fs::path& scenes) {
        Engine engine;
        SceneLoader loader(engine, scenes);
        // Only a SceneError counts as a proper refusal; any other exception passes through and
        // fails the test.
        try {
            loader.loadNow(0);
        } catch (const SceneError& e) {
            // Gives anything put off until the next frame the chance to appear before the roots
            // are checked.
            engine.runFrame(1.0 / 60);
            EXPECT_TRUE(engine.roots().empty());
            return e.what();
        }
        return "";
    }

    static fs::path temporaryFolder() {
        // mkdtemp writes the unique name over the X's, so it needs an array it can change and not
        // a string literal.
        char pattern[] = "/tmp/carpark-hostile-XXXXXX";
        return mkdtemp(pattern);
    }

    // Must stay above folder: members are initialised in the order they are declared, and folder
    // is built from top.
    fs::path top = temporaryFolder();
    fs::path folder = top / "scenes";
};

std::string nested(int depth, const std::string& open, const std::string& inner,
                   const std::string& close) {
    // Built with loops and not by recursion, so a depth of 100,000 uses no stack here.
    std::string text;
    for (int i = 0; i < depth; ++i) text += open;
    text += inner;
    for (int i = 0; i < depth; ++i) text += close;
    return text;
}

TEST_F(HostileFiles, MalformedContentIsALoadErrorNamingTheFile) {
    // Each file of the chain holds the next one twice: 2^20 objects if nothing stopped it.
    for (int k = 0; k < 20; ++k) {
        const std::string next = "shared/d" + std::to_string(k + 1) + ".json";
        write(folder / ("shared/d" + std::to_string(k) + ".json"),
              R"({"name": "D", "children": [{"use": ")" + next + R"("}, {"use": ")" + next +
                  R"("}]})");
    }
    // Ends the chain. From d0 the doubling would reach 2^20 = 1048576 of these leaves, about a
    // hundred times the limit of 10000 objects.
    write(folder / "shared/d20.json", R"({"name": "Leaf"})");
    struct Case {
        const char* fault;
        std::string objects;
        const char* message;
    };
    // The depth counts through descriptions: 60 written levels and the 6 from d15 to d20 make 66,
    // past 64, while the object count stays far below its own limit. The integers are chosen to
    // look harmless if cut to 32 bits: 4294967305 is 2^32 + 9 and would become 9, and the largest
    // unsigned would become -1.
    const Case cases[] = {
        {"objects 20,000 deep",
         nested(20000, R"({"name": "N", "children": [)", R"({"name": "Leaf"})", "]}"),
         "nested more than"},
        {"a value 100,000 deep",
         R"({"name": "A", "components": [{"type": "TestProbe", "fields": {"label": )" +
             nested(100000, "[", "", "]") + "}}]}",
         "values nested more than 128 deep"},
        {"objects nested past the limit through descriptions",
         nested(60, R"({"name": "N", "children": [)", R"({"use": "shared/d15.json"})", "]}"),
         "objects nested more than 64 deep"},
        {"descriptions that double at every file", R"({"use": "shared/d0.json"})",
         "the scene builds more than 10000 objects"},
        {"a number beyond any double", R"({"name": "A", "layer": 1e999})", "not valid JSON"},
        {"an integer field given a float beyond it", R"({"name": "A", "layer": 4294967305.0})",
         "expected an integer from -2147483648 to 2147483647"},
        {"an integer field given the largest unsigned",
         R"({"name": "A", "layer": 18446744073709551615})",
         "expected an integer from -2147483648 to 2147483647"},
        {"a float field given a double beyond it",
         R"({"name": "A", "transform": {"position": {"x": 1e308}}})",
         "expected a number within the range of a float"},
        {"a NUL byte in a key", R"({"name": "A", "tag\u0000x": 1})",
         R"(unknown object key "tag\x00x")"},
        {"a byte that is not UTF-8", "{\"name\": \"A\xff\"}", R"(last read: '"A\xff')"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        writeScene(c.objects);
        const std::string error = loadError(folder);
        // Only the first 300 characters are printed, which keeps a long error from flooding the
        // output.
        EXPECT_NE(error.find("Start.json"), std::string::npos) << error.substr(0, 300);
        EXPECT_NE(error.find(c.message), std::string::npos) << error.substr(0, 300);
    }
}

TEST_F(HostileFiles, FilesComeOnlyFromInsideTheScenesFolder) {
    // Both files are well formed and would load, so where they lie is the only ground for refusing
    // them.
    write(top / "outside.json", R"({"objects": [{"name": "Stolen"}]})");
    write(top / "outside_description.json", R"({"name": "Stolen"})");
    struct Case {
        const char* fault;
        std::function<void()> arrange;
        const char* message;  // empty: it loads
    };
    // The arrange steps are only stored here and run in the loop below. Reading /dev/zero would
    // never end and opening a pipe without a writer would block, so both must be refused before
    // any reading starts. The large file holds 5 << 20 characters, 5 MiB against a limit of 4.
    const Case cases[] = {
        {"the scene a link out of the folder",
         [&] { fs::create_symlink(top / "outside.json", folder / "Start.json"); },
         "Start.json: leads out of the scenes folder through a symbolic link"},
        {"a description a link out of the folder",
         [&] {
             fs::create_directories(folder / "shared");
             fs::create_symlink(top / "outside_description.json", folder / "shared/d.json");
             writeScene(R"({"use": "shared/d.json"})");
         },
         "shared/d.json: leads out of the scenes folder"},
        {"a link to a device", [&] { fs::create_symlink("/dev/zero", folder / "Start.json"); },
         "leads out of the scenes folder"},
        {"a pipe", [&] { ASSERT_EQ(mkfifo((folder / "Start.json").c_str(), 0600), 0); },
         "Start.json: not a regular file"},
        {"a folder", [&] { fs::create_directories(folder / "Start.json"); },
         "Start.json: not a regular file"},
        {"a file past the size limit",
         [&] { writeScene(R"({"name": "A", "tag": ")" + std::string(5 << 20, 'x') + R"("})"); },
         "Start.json: larger than the limit of 4 MiB"},
        {"a link that stays inside",
         [&] {
             // The real folder lies inside the scenes folder, so following the link leads to a
             // place that is still allowed.
             write(folder / "real/d.json", R"({"name": "Shared"})");
             fs::create_directory_symlink(folder / "real", folder / "shared");
             writeScene(R"({"use": "shared/d.json"})");
         },
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        // Start.json may be a link, a pipe or a folder from the case before. Writing over a link
        // would go through to its target, so the whole folder is made anew.
        fs::remove_all(folder);
        fs::create_directories(folder);
        c.arrange();
        const std::string error = loadError(folder);
        // An empty message marks the case that must load, for which loadError returns an empty
        // string.
        if (*c.message)
            EXPECT_NE(error.find(c.message), std::string::npos) << error;
        else
            EXPECT_EQ(error, "");
    }
}

TEST_F(HostileFiles, TheFolderItselfMayBeALink) {
    writeScene(R"({"name": "A"})");
    // Here the scenes folder itself is reached through a link. Its files must be judged against
    // the place the link leads to, or each of them would seem to lie outside.
    fs::create_directory_symlink(folder, top / "installed");
    EXPECT_EQ(loadError(top / "installed"), "");
}

}  // namespace
