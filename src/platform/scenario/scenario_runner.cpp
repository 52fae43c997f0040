/*
 * Runs a scenario script line by line against a headless game and counts what passed and failed.
 * runScenario reads the script whole, then a Run splits each line into words, looks the first up
 * among its own commands, then in the registry, and calls it. Commands share the Run's state: the
 * options, a store that can be written before boot and is then handed to the game, and the current
 * HeadlessRun, which reboot replaces. A failed check is reported and the script goes on, while an
 * exception is reported and ends it.
 */
#include "scenario/scenario_runner.h"

#include <unistd.h>

#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <vector>

#include "device/regular_file.h"
#include "engine/engine.h"
#include "log/log.h"
#include "log/printable.h"
#include "scenario/reference.h"
#include "scenario/scenario_registry.h"
#include "scene/headless_run.h"
#include "types/json_text.h"

namespace carpark {

namespace fs = std::filesystem;

namespace {

// waitgame gives up when game time ran at less than a hundredth of real time (a failed level
// or a pause) for this many frames in a row.
constexpr int kGameTimeFrameLimit = 10000;
constexpr double kStillGameTime = 0.01;
constexpr double kDefaultUntilSeconds = 60.0;
// Slack for comparing the clock with a target: rounding in summed frame times can leave it a hair
// short, which would cost one more frame.
constexpr double kTimeEpsilon = 1e-9;

// Words split at blanks; a double-quoted text (with \" and \\ escapes) and a {...} or [...]
// literal are one word each, kept as written so they parse as JSON. "#" outside them ends
// the line.
std::vector<std::string> words(const std::string& line) {
    // For example, expect store.string.K == "a b" # note gives four words, the last with its
    // quotes still on.
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < line.size()) {
        if (std::isspace(static_cast<unsigned char>(line[i]))) {
            ++i;
            continue;
        }
        if (line[i] == '#') break;
        std::size_t start = i;
        int depth = 0;
        bool quoted = false;
        for (; i < line.size(); ++i) {
            char c = line[i];
            if (quoted) {
                // The character after a backslash is skipped, so \" does not close the text. A
                // backslash at the end of the line leaves it open, and the check below throws.
                if (c == '\\')
                    ++i;
                else if (c == '"')
                    quoted = false;
                continue;
            }
            // Blanks and # end a word only outside brackets, so an unclosed { or [ takes the rest
            // of the line into its word. Brackets inside quotes are not counted.
            if (c == '"')
                quoted = true;
            else if (c == '{' || c == '[')
                ++depth;
            else if (c == '}' || c == ']')
                --depth;
            else if (depth <= 0 && (std::isspace(static_cast<unsigned char>(c)) || c == '#'))
                break;
        }
        if (quoted) throw ReferenceError("unterminated text in double quotes");
        out.push_back(line.substr(start, i - start));
    }
    return out;
}

// 12 becomes a number and "12" with its quotes a text, while a bare word such as on is refused
// with a message that shows it.
json literal(const std::string& word) {
    try {
        return parseJsonText(word);
    } catch (const ConversionError&) {
        throw ReferenceError(
            "\"" + word +
            "\" is not a value (a number, true, false, null or a text in double quotes)");
    }
}

// A value as the report shows it: stored texts may hold bytes that are not UTF-8.
std::string shown(const json& value) {
    // The default handler would throw on bytes that are not UTF-8 and so end the script; replace
    // puts U+FFFD there.
    return printable(value.dump(-1, ' ', false, json::error_handler_t::replace));
}

fs::path temporaryFolder() {
    std::string pattern = (fs::temp_directory_path() / "carpark-run-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
    return pattern;
}

class Run : public ScenarioLine {
public:
    Run(const fs::path& script, const RunOptions& options, std::ostream& out)
        : script_(script), options_(options), out_(out) {
        // temporary_ stays empty when the caller names a folder, which keeps the destructor from
        // deleting the caller's data.
        if (options.dataDir.empty())
            temporary_ = dataDir_ = temporaryFolder();
        else
            dataDir_ = options.dataDir;
        fs::create_directories(dataDir_);
        logger().clear();
    }
    ~Run() override {
        // Members are destroyed only after this body, so the game and the store are released here,
        // before the folder they were given is removed.
        run_.reset();
        preBootStore_.reset();
        if (!temporary_.empty()) fs::remove_all(temporary_);
    }

    // Blank and comment lines give no words but still advance the number, so reports match the
    // script. While a game runs, its store is asked for a failure after each command that returns,
    // and one found there ends the script just as an exception does.
    ScenarioResult execute(std::istream& lines) {
        std::string text;
        for (int number = 1; std::getline(lines, text); ++number) {
            line_ = number;
            std::vector<std::string> w;
            try {
                w = words(text);
                if (w.empty()) continue;
                command(w);
                if (run_ && !run_->engine().store().failure().empty())
                    throw std::runtime_error("the game cannot be saved: " +
                                             run_->engine().store().failure());
            } catch (const std::exception& e) {
                report(false, text.substr(text.find_first_not_of(" \t")),
                       std::string("could not run: ") + e.what());
                break;
            }
        }
        return result_;
    }

private:
    using Words = std::vector<std::string>;

    void command(const Words& w) {
        static const std::map<std::string, void (Run::*)(const Words&)> commands = {
            {"boot", &Run::boot},     {"reboot", &Run::reboot}, {"store", &Run::writeStore},
            {"frames", &Run::frames}, {"wait", &Run::wait},     {"waitgame", &Run::waitGame},
            {"until", &Run::until},   {"tap", &Run::tap},       {"toggle", &Run::toggle},
            {"slide", &Run::slide},   {"call", &Run::call},     {"set", &Run::set},
            {"expect", &Run::expect}, {"seed", &Run::seed},     {"fps", &Run::fps},
        };
        if (auto it = commands.find(w[0]); it != commands.end()) return (this->*it->second)(w);
        if (const ScenarioCommand* registered = scenarioCommand(w[0]))
            return (*registered)(*this, w);
        throw ReferenceError("unknown command \"" + w[0] + "\"");
    }

    static void arity(const Words& w, std::size_t least, std::size_t most, const char* form) {
        requireWords(w, least, most, form);
    }

    Engine& engine() override {
        if (!run_) throw ReferenceError("the run has not begun: boot first");
        return run_->engine();
    }

    // Before boot the store file is opened on first use and kept, so several store lines write to
    // one Store; after boot the game's own is used.
    Store& store() {
        if (run_) return run_->engine().store();
        if (!preBootStore_) preBootStore_ = std::make_unique<Store>(dataDir_ / Store::kFileName);
        return *preBootStore_;
    }

    // The new run is built before run_ lets go of an old one, so a caller must stop that first.
    // options_ is handed over here, which is why seed and fps are refused once a run exists.
    void start(int buildIndex, bool runWide) {
        run_ = std::make_unique<HeadlessRun>(options_, dataDir_, std::move(preBootStore_));
        if (runWide)
            run_->loader().loadNowWithRunWideObjects(buildIndex);
        else
            run_->loader().loadNow(buildIndex);
    }

    // The links are copied while the engine still exists. Without a run this does nothing, so
    // reboot also works as the first start.
    void stop() {
        if (!run_) return;
        for (const auto& link : engine().application().openedLinks()) earlierLinks_.push_back(link);
        run_.reset();
    }

    // Build position 0, or the scene a word names or numbers.
    int sceneIndex(const Words& w) const {
        if (w.size() < 2) return 0;
        ProjectSettings settings = loadProjectSettings(options_.scenes / "project.json");
        const auto& list = settings.buildList;
        // A name wins over a position: with a scene called 3 in the list, the word 3 means that
        // scene wherever it stands.
        auto named = std::find(list.begin(), list.end(), w[1]);
        if (named != list.end()) return static_cast<int>(named - list.begin());
        if (w[1].find_first_not_of("0123456789") == std::string::npos) return std::stoi(w[1]);
        throw ReferenceError("no scene named \"" + w[1] + "\" in the build list");
    }

    // A scene past 0 starts alone unless "run-wide" asks for the start scene's run-wide
    // objects first.
    static bool runWide(const Words& w, const char* form) {
        arity(w, 1, 3, form);
        if (w.size() == 3 && w[2] != "run-wide")
            throw ReferenceError("expected " + std::string(form) + ", not \"" + w[2] + "\"");
        return w.size() == 3;
    }

    void boot(const Words& w) {
        const bool withRunWide = runWide(w, "boot [SCENE [run-wide]]");
        if (run_) throw ReferenceError("the run has begun already: use reboot");
        start(sceneIndex(w), withRunWide);
    }

    // An app restart with the same store; a scene word starts it there instead of at 0.
    void reboot(const Words& w) {
        const bool withRunWide = runWide(w, "reboot [SCENE [run-wide]]");
        // Worked out before stop(), so a wrong scene word throws while the old run is still in
        // place.
        int index = sceneIndex(w);
        stop();
        start(index, withRunWide);
    }

    // The run's seed and frame rate, as a recording names them: before boot, over the options.
    void seed(const Words& w) {
        arity(w, 2, 2, "seed N");
        if (run_) throw ReferenceError("seed comes before boot");
        const json n = literal(w[1]);
        // A parsed whole number without a minus sign is held as unsigned, so 7 passes while -7 and
        // 7.5 are refused.
        if (!n.is_number_unsigned())
            throw ReferenceError("seed takes a whole number from 0, not " + w[1]);
        options_.seed = n.get<uint64_t>();
    }

    void fps(const Words& w) {
        arity(w, 2, 2, "fps N");
        if (run_) throw ReferenceError("fps comes before boot");
        const int n = Codec<int>::read(literal(w[1]));
        if (n < 1 || n > 1000) throw ReferenceError("fps takes 1 to 1000, not " + w[1]);
        options_.fps = n;
    }

    const fs::path& scenesFolder() const override { return options_.scenes; }

    // VALUE is read as a literal and not as @REF, so the command needs no engine and works before
    // boot too.
    void writeStore(const Words& w) {
        arity(w, 4, 4, "store int|float|string KEY VALUE");
        json value = literal(w[3]);
        if (w[1] == "int")
            store().setInt(w[2], Codec<int32_t>::read(value));
        else if (w[1] == "float")
            store().setFloat(w[2], Codec<float>::read(value));
        else if (w[1] == "string")
            store().setString(w[2], Codec<std::string>::read(value));
        else
            throw ReferenceError("store takes int, float or string, not \"" + w[1] + "\"");
    }

    void frame() {
        engine();  // before boot: the error
        run_->frame();
    }

    static double seconds(const std::string& word) {
        json value = literal(word);
        if (!value.is_number() || value.get<double>() < 0)
            throw ReferenceError("\"" + word + "\" is not a number of seconds");
        return value.get<double>();
    }

    // 0 runs no frame and, as the engine is then not asked for, is accepted even before boot.
    void frames(const Words& w) {
        arity(w, 2, 2, "frames N");
        int n = Codec<int>::read(literal(w[1]));
        if (n < 0) throw ReferenceError("frames takes a number of frames from 0, not " + w[1]);
        for (int i = 0; i < n; ++i) frame();
    }

    // The target is fixed at the start and whole frames run until the clock reaches it, so the
    // wait can end partway into a frame's length past it; 0 runs none.
    void wait(const Words& w) {
        arity(w, 2, 2, "wait SECONDS");
        double until = engine().clock().realTime + seconds(w[1]);
        while (engine().clock().realTime + kTimeEpsilon < until) frame();
    }

    void waitGame(const Words& w) {
        arity(w, 2, 2, "waitgame SECONDS");
        const Clock& clock = engine().clock();
        const double until = clock.gameTime + seconds(w[1]);
        int frames = 0;  // of the current window
        double gameStart = clock.gameTime, realStart = clock.realTime;
        while (clock.gameTime + kTimeEpsilon < until) {
            frame();
            // Progress is judged once per full window, so a short pause does not fail the wait. If
            // 10000 frames cover 100 seconds of real time, less than 1 second of game time ends
            // it; otherwise a new window starts here and the target stays the same.
            if (++frames < kGameTimeFrameLimit) continue;
            if (clock.gameTime - gameStart < kStillGameTime * (clock.realTime - realStart))
                throw ReferenceError("game time stood still for " +
                                     std::to_string(kGameTimeFrameLimit) + " frames (time scale " +
                                     std::to_string(engine().timeScale()) + ")");
            frames = 0;
            gameStart = clock.gameTime;
            realStart = clock.realTime;
        }
    }

    // An @REF is resolved at the moment of the call and needs a booted game; a literal does not.
    json value(const std::string& word) override {
        if (word.starts_with('@'))
            return resolve(engine(), word.substr(1), earlierLinks_).view.value;
        return literal(word);
    }

    void expect(const Words& w) {
        arity(w, 4, 4, "expect REF OP VALUE");
        json found = resolve(engine(), w[1], earlierLinks_).view.value;
        json expected = value(w[3]);
        report(compare(found, w[2], expected), "expect " + w[1] + " " + w[2] + " " + w[3],
               "found " + shown(found));
    }

    void until(const Words& w) {
        bool within = w.size() == 6 && w[4] == "within";
        if (w.size() != 4 && !within)
            throw ReferenceError("expected until REF OP VALUE [within SECONDS]");
        double limit = engine().clock().realTime + (within ? seconds(w[5]) : kDefaultUntilSeconds);
        std::string what = "until " + w[1] + " " + w[2] + " " + w[3];
        // The condition is tested before any frame, so one already true passes at once, and
        // "within 0" tests exactly once. VALUE is evaluated again on each pass, so an @REF there
        // may change while waiting. The limit is looked at after the test, so the state left by
        // the last frame still counts.
        for (;;) {
            json found = resolve(engine(), w[1], earlierLinks_).view.value;
            if (compare(found, w[2], value(w[3])))
                return report(true, what, "found " + shown(found));
            if (engine().clock().realTime + kTimeEpsilon >= limit)
                return report(false, what, "found " + shown(found) + " when the time ran out");
            frame();
        }
    }

    // A REF to a component is returned unchecked, so invoke looks the operation up again. A REF to
    // an object gives the first of its components whose type has the operation, so where two
    // match, the order of components() decides.
    Component& component(const std::string& ref, const std::string& operation) {
        Resolved r = resolve(engine(), ref, earlierLinks_);
        if (r.view.component) return *r.view.component;
        if (r.view.object)
            for (const auto& c : r.view.object->components())
                if (c->type().operation(operation)) return *c;
        throw ReferenceError(ref + " names no component with the operation \"" + operation + "\"");
    }

    void invoke(const std::string& ref, const std::string& operation,
                const std::vector<json>& arguments) {
        Component& target = component(ref, operation);
        const OperationInfo* op = target.type().operation(operation);
        if (!op)
            throw ReferenceError(target.describe() + " has no operation \"" + operation + "\"");
        op->invoke(target, arguments);
    }

    void tap(const Words& w) {
        arity(w, 2, 2, "tap REF");
        invoke(w[1], "Tap", {});
    }

    void toggle(const Words& w) {
        arity(w, 3, 3, "toggle REF on|off");
        if (w[2] != "on" && w[2] != "off")
            throw ReferenceError("toggle takes on or off, not \"" + w[2] + "\"");
        invoke(w[1], "Choose", {w[2] == "on"});
    }

    void slide(const Words& w) {
        arity(w, 3, 3, "slide REF VALUE");
        invoke(w[1], "Slide", {value(w[2])});
    }

    void call(const Words& w) {
        // At least call, REF and OPERATION; SIZE_MAX leaves the number of arguments open. They are
        // evaluated left to right before the target is looked up.
        arity(w, 3, SIZE_MAX, "call REF OPERATION [ARGS...]");
        std::vector<json> arguments;
        for (std::size_t i = 3; i < w.size(); ++i) arguments.push_back(value(w[i]));
        invoke(w[1], w[2], arguments);
    }

    void set(const Words& w) {
        arity(w, 3, 3, "set REF VALUE");
        if (w[1] == "time.scale") return setTimeScale(w[2]);
        Resolved r = resolve(engine(), w[1], earlierLinks_);
        if (!r.field) throw ReferenceError(w[1] + " is not a field");
        // prepare turns the value into an assignment, and the second call applies it to the object
        // that holds the field.
        r.field->prepare(value(w[2]), nullptr)(r.owner);
    }

    void setTimeScale(const std::string& word) {
        json scale = value(word);
        if (!scale.is_number() || scale.get<double>() < 0)
            throw ReferenceError("time.scale takes a number from 0 up, not " + word);
        engine().setTimeScale(scale.get<float>());
    }

    // A line reads like "path:12: ok: expect scene.index == 3 (found 3)". Script text and game
    // values both go through printable, as either can hold odd bytes.
    void report(bool ok, const std::string& what, const std::string& found) {
        (ok ? result_.passed : result_.failed)++;
        out_ << script_.string() << ":" << line_ << ": " << (ok ? "ok" : "FAIL") << ": "
             << printable(what) << " (" << printable(found) << ")\n";
    }

    fs::path script_;
    RunOptions options_;  // a copy: a recording's seed and fps change it
    std::ostream& out_;
    fs::path dataDir_;
    fs::path temporary_;
    std::unique_ptr<Store> preBootStore_;
    std::unique_ptr<HeadlessRun> run_;
    // Outlives run_, so links opened before a reboot are still there for resolve().
    std::vector<std::string> earlierLinks_;
    ScenarioResult result_;
    int line_ = 0;
};

}  // namespace

namespace {
constexpr std::size_t kMaxScriptBytes = std::size_t{16} << 20;
}  // namespace

ScenarioResult runScenario(const fs::path& script, const RunOptions& options, std::ostream& out) {
    std::istringstream in;
    // The script is read before a Run exists, so an unreadable one creates no data folder and
    // leaves the log as it was; both counts stay 0.
    try {
        in.str(readRegularFile(script, kMaxScriptBytes));
    } catch (const FileError& e) {
        out << script.string() << ": cannot be read: " << e.reason << "\n";
        ScenarioResult result;
        result.unreadable = true;
        return result;
    }
    return Run(script, options, out).execute(in);
}

}  // namespace carpark
