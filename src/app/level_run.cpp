/*
 * Plays one level frame by frame until the game manager's phase names an outcome, and turns the
 * drive into a report and a trace. The order is fixed: the scene is loaded, begin runs the frame
 * that sets the level up and hooks a recorder onto the active car, advance runs a frame per call,
 * and finish reads the log, the store and the trace. The recorder writes straight into trace_,
 * which finish then counts. The functions at the end use the same scene without playing a level
 * through.
 */
#include "level_run.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "analytics/analytics.h"
#include "core/type_registry.h"
#include "engine/engine.h"
#include "level/game_manager.h"
#include "level/level_objectives.h"
#include "level/player_colliders.h"
#include "level/saved_keys.h"
#include "level/ui_animator_game.h"
#include "log/log.h"
#include "physics/collider.h"
#include "render/render_system.h"
#include "scene/scene_loader.h"
#include "vehicle/autopilot.h"
#include "vehicle/car_controller.h"

namespace carpark {

namespace {

// s of real time after which a run the game gives no outcome stops as time up: a level without
// a countdown that is never finished, or one whose time stands still.
constexpr double kGiveUpSeconds = 900.0;
constexpr float kPathSpacing = 0.05f;    // m between the recorded points of the car's path
constexpr float kCountdownStep = 10.0f;  // s between narrated countdown values

// Writes down every contact of the car's body but the ground's: where and what it touched.
class ContactRecorder : public Component {
public:
    // Points into the trace of the LevelRun that added the recorder, as `points` does; both are
    // null until startLevel sets them, so the handlers test them first.
    std::vector<Touch>* touches = nullptr;

    void onContact(const Contact& contact) override {
        if (!touches || !contact.otherObject ||
            dynamic_cast<GroundCollider*>(contact.otherCollider))
            return;
        const Vec3 at =
            contact.points.empty() ? transform().position() : contact.points.front().point;
        const std::string& tag = contact.otherObject->tag();
        touches->push_back({at, tag, Player_Colliders::isHazard(tag)});
    }
    // Repeated entries into one checkpoint are kept, in the order they happen, because
    // countCheckpoints compares this list with the chain place by place.
    void onTriggerBegan(Collider& other) override {
        if (points && other.object().tag() == "point") points->emplace_back(other.object());
    }

    std::vector<Ref<SceneObject>>* points = nullptr;
};

// Mode and level count from 1: mode 2, level 3 is modeData[1].levelData[2]. Values below 1 are
// refused before the cast to an unsigned type could make them huge. The result is null when out of
// range, and otherwise points into the manager's own vectors, so it holds only while those are not
// resized.
const LevelData* levelData(const GameManager& manager, int mode, int level) {
    if (mode < 1 || static_cast<std::size_t>(mode) > manager.modeData.size()) return nullptr;
    const auto& levels = manager.modeData[static_cast<std::size_t>(mode - 1)].levelData;
    if (level < 1 || static_cast<std::size_t>(level) > levels.size()) return nullptr;
    return &levels[static_cast<std::size_t>(level - 1)];
}

}  // namespace

void chooseLevel(Engine& engine, const LevelRunOptions& options) {
    // A given mode wins over the store, and a level below 1 becomes 1. With mode 0 the level in
    // the options is ignored, and a saved 0 counts as nothing saved.
    if (options.mode > 0) {
        saved::Mode.set(engine, options.mode);
        saved::Level.set(engine, std::max(options.level, 1));
        saved::PlayerCar.set(engine, 0);
        return;
    }
    if (saved::Mode.get(engine) == 0) saved::Mode.set(engine, 1);
    if (saved::Level.get(engine) == 0) saved::Level.set(engine, 1);
}

int gameIndex(const SceneLoader& loader, const std::filesystem::path& scenes) {
    const int game = loader.indexOf("Game");
    if (game < 0)
        throw std::runtime_error("no scene \"Game\" in the build list of " +
                                 (scenes / "project.json").string());
    return game;
}

void bootGame(HeadlessRun& run, const std::filesystem::path& scenes) {
    run.loader().loadNowWithRunWideObjects(gameIndex(run.loader(), scenes));
}

std::string_view outcomeName(LevelOutcome outcome) {
    switch (outcome) {
        case LevelOutcome::complete:
            return "complete";
        case LevelOutcome::failed:
            return "failed";
        case LevelOutcome::timerFailed:
            return "timer failed";
        case LevelOutcome::timeUp:
            return "time up";
    }
    return "time up";
}

std::string summary(const LevelReport& report) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.1f", report.seconds);
    std::string line = std::string(outcomeName(report.outcome)) + " in " + seconds + " s, " +
                       std::to_string(report.hazardContacts) + " hazard contact" +
                       (report.hazardContacts == 1 ? "" : "s");
    if (report.checkpoints > 0)
        line += ", checkpoints " + std::to_string(report.checkpointsTaken) + " of " +
                std::to_string(report.checkpoints);
    if (report.outcome == LevelOutcome::complete)
        line += ", reward " + std::to_string(report.reward);
    if (!report.errors.empty())
        line += ", " + std::to_string(report.errors.size()) + " error line" +
                (report.errors.size() == 1 ? "" : "s");
    return line;
}

LevelRun::LevelRun(const LevelRunOptions& options) : options_(options) {
    // The log is emptied first so that load errors from this boot land in the report, and the
    // store gets its mode and level before the scene is loaded and set up from them.
    logger().clear();
    run_ = std::make_unique<HeadlessRun>(options, options.dataDir);
    engine_ = &run_->engine();
    chooseLevel(engine(), options);
    bootGame(*run_, options.scenes);
    // Nobody looks at a headless level's frames (its picture is drawn from the scene itself),
    // and drawing them would take a third of the run.
    if (!options.beforeShownFrame) engine_->removeStage(RenderSystem::of(*engine_));
}

// run_ stays empty here: the engine belongs to the caller and must outlive this object. Its log,
// store and stages are left as they are.
LevelRun::LevelRun(Engine& engine, const LevelRunOptions& options)
    : options_(options), engine_(&engine) {}

LevelRun::~LevelRun() = default;

// A level whose outcome cannot be saved is no level played: the run stops with the fault.
void LevelRun::frame() {
    engine_->runFrame(1.0 / options_.fps);
    if (const std::string& failure = engine_->store().failure(); !failure.empty())
        throw std::runtime_error("the game cannot be saved: " + failure);
}

LevelReport LevelRun::play(const Narrate& narrate) {
    begin(narrate);
    while (advance(narrate)) {
    }
    return finish();
}

void LevelRun::begin(const Narrate& narrate) {
    // Both times are taken before the set-up frame, so that frame falls within the reported
    // seconds and the give-up limit.
    const Clock& clock = engine_->clock();
    start_ = clock.gameTime;
    realStart_ = clock.realTime;
    frame();  // the level manager sets the level up in its first run
    startLevel();
    if (narrate)
        narrate("mode " + std::to_string(report_.mode) + " level " + std::to_string(report_.level) +
                " with car " + std::to_string(report_.car) + ": started, " +
                GameManager::countdownText(countdown_) + " on the clock");
}

bool LevelRun::advance(const Narrate& narrate) {
    // The outcome is looked up before the limit is tested, so a level that ended in the last frame
    // keeps its own result. The other two exits leave outcome_ empty, which finish reports as time
    // up.
    if ((outcome_ = outcomeNow())) return false;
    if (engine_->clock().realTime - realStart_ >= kGiveUpSeconds) return false;
    if (options_.beforeShownFrame && !options_.beforeShownFrame(*engine_)) return false;
    frame();
    record();
    if (watcher_) watcher_();
    if (narrate) narrateCountdown(narrate);
    return true;
}

LevelReport LevelRun::finish() {
    report_.outcome = outcome_.value_or(LevelOutcome::timeUp);
    report_.seconds = engine_->clock().gameTime - start_;
    report_.reward =
        report_.outcome == LevelOutcome::complete ? saved::ThisReward.get(engine()) : 0;
    // Counted afresh from the trace, so a second call to finish does not double the number.
    report_.hazardContacts = 0;
    for (const Touch& touch : trace_.touches) report_.hazardContacts += touch.hazard ? 1 : 0;
    countCheckpoints();
    report_.errors = logger().errorLines();
    return report_;
}

void LevelRun::countCheckpoints() {
    const CarController* car = car_.get();
    const auto* chain = car ? car->object().component<PlayerCheckPoints>() : nullptr;
    // Without a car or a chain both counts stay 0, which passed() accepts as a finished chain.
    if (!chain) return;
    report_.checkpoints = static_cast<int>(chain->CheckPoints.size());
    const auto& entered = trace_.pointsEntered;
    // Counts the leading entries that match the chain by object identity and stops at the first
    // that does not: for a chain A, B, C the entries A, C, B give 1, and so do A, A, B.
    std::size_t k = 0;
    while (k < entered.size() && k < chain->CheckPoints.size() &&
           entered[k].get() == chain->CheckPoints[k].get())
        ++k;
    report_.checkpointsTaken = static_cast<int>(k);
}

void LevelRun::startLevel() {
    GameManager* manager = GameManager::Instance.get(engine());
    if (!manager || !UIAnimatorGame::Instance.get(engine()))
        throw std::runtime_error(
            "scene \"Game\" has no level manager (GameManager) or panel switch (UIAnimatorGame)");
    if (options_.mode > 0 && !levelData(*manager, options_.mode, std::max(options_.level, 1)))
        throw std::runtime_error("scene \"Game\" has no level " + std::to_string(options_.level) +
                                 " in mode " + std::to_string(options_.mode));
    const GameManager::LevelInPlay played = manager->levelInPlay();
    report_.mode = played.mode;
    report_.level = played.level;
    report_.car = played.car;
    const LevelData* data = levelData(*manager, report_.mode, report_.level);
    report_.levelTime = data ? data->levelTime : 0;
    countdown_ = manager->startTime;

    CarController& car = activeCar(*engine_);
    // The recorder keeps plain pointers into trace_; the addresses do not change, because a
    // LevelRun can be neither copied nor moved.
    auto& recorder = car.object().addComponent<ContactRecorder>();
    recorder.touches = &trace_.touches;
    recorder.points = &trace_.pointsEntered;
    if (options_.autopilot) {
        const Route* route = liveRoute(*engine_);
        if (!route)
            throw std::runtime_error("mode " + std::to_string(report_.mode) + " level " +
                                     std::to_string(report_.level) +
                                     " has no route for the autopilot");
        car.object().addComponent<Autopilot>().setRoute(*route);
    }
    // Without the autopilot a missing route is no error, and the trace's route then stays empty. A
    // route that is there is copied.
    if (const Route* route = liveRoute(*engine_)) trace_.route = *route;
    car_ = &car;
    record();
}

std::optional<LevelOutcome> LevelRun::outcomeNow() const {
    const GameManager* manager = GameManager::Instance.get(engine());
    // A missing manager is treated as still setting up, so the run goes on until another of
    // advance's stops ends it.
    switch (manager ? manager->phase : LevelPhase::settingUp) {
        case LevelPhase::complete:
            return LevelOutcome::complete;
        case LevelPhase::failed:
            return LevelOutcome::failed;
        case LevelPhase::timedOut:
            return LevelOutcome::timerFailed;
        default:
            return std::nullopt;
    }
}

void LevelRun::record() {
    const CarController* car = car_.get();
    if (!car) return;
    const Vec3 at = car->transform().position();
    // The distance is from the last point kept, not from the last frame, so slow driving adds up:
    // at 0.02 m a frame on a straight, two frames are skipped and the third, at 0.06 m, is kept.
    if (trace_.path.empty() || distance(trace_.path.back(), at) >= kPathSpacing)
        trace_.path.push_back(at);
}

void LevelRun::narrateCountdown(const Narrate& narrate) {
    const GameManager* manager = GameManager::Instance.get(engine());
    // startTime is the running countdown here. An unchanged value was dealt with in an earlier
    // frame, so a multiple of ten is not told again while it stands.
    if (!manager || manager->startTime == countdown_) return;
    countdown_ = manager->startTime;
    // The value has to be an exact multiple: 60 is told, 59 and 59.5 are not, and 0 is left out.
    if (countdown_ > 0.0f && std::fmod(countdown_, kCountdownStep) == 0.0f)
        narrate("countdown " + GameManager::countdownText(countdown_));
}

std::vector<int> levelCounts(const LevelRunOptions& options) {
    // The empty data folder gives a store in memory, so writing mode 1 and level 1 leaves saved
    // progress alone.
    HeadlessRun run(options, {});
    saved::Mode.set(run.engine(), 1);
    saved::Level.set(run.engine(), 1);
    bootGame(run, options.scenes);
    run.frame();  // a level set may fill the manager's records as it starts
    const GameManager* manager = GameManager::Instance.get(run.engine());
    if (!manager) throw std::runtime_error("scene \"Game\" has no level manager (GameManager)");
    std::vector<int> counts;
    for (const ModeData& mode : manager->modeData)
        counts.push_back(static_cast<int>(mode.levelData.size()));
    return counts;
}

std::vector<std::string> gameSceneErrors(const LevelRunOptions& options) {
    HeadlessRun run(options, {});
    return run.loader().check(gameIndex(run.loader(), options.scenes));
}

void registerLevelRun() {
    registerComponent<ContactRecorder>("ContactRecorder");
}

}  // namespace carpark
