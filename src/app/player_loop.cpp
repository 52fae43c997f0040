/*
 * Walks a scripted player through the scenes: run() looks up the active scene's name in steps_ and
 * calls that step, until one returns false. The steps press buttons with tap(), which throws when
 * a button is missing or unusable, and let time pass with runUntil(), which throws when a screen
 * takes too long. They all work on the one engine held by run_. levelPlayed_ tells the visits to
 * the menu apart: before a level the menu leads on to one, after it the loop ends.
 */
#include "player_loop.h"

#include <algorithm>
#include <stdexcept>

#include "engine/engine.h"
#include "level/game_manager.h"
#include "level/saved_keys.h"
#include "level/ui_animator_game.h"
#include "level_run.h"
#include "menu/garage.h"
#include "menu/main_menu_handler.h"
#include "menu/ui_manager.h"
#include "render/render_system.h"
#include "scene/scene_loader.h"
#include "startup/gdpr_compliance.h"
#include "ui/controls.h"

namespace carpark {

namespace {
constexpr double kScreenSeconds = 10.0;  // s of real time a screen may take to answer a tap
constexpr int kLastOpenMode = 4;         // the mode grid opens modes 1 to 4

struct NextLevel {
    int mode = 1;
    int level = 1;
};

// The level with the next-level mark: in the mode last played, or the next mode once every
// level of it is passed; the last level of the last open mode when all are.
NextLevel nextLevel(Engine& engine) {
    // A saved mode outside 1 to 4 is moved to the nearer end, so a stored 0 starts in mode 1.
    int mode = std::clamp(saved::Mode.get(engine), 1, kLastOpenMode);
    // The last open mode is not tested, so the search ends there even when all its levels are
    // passed. If mode 2 has 10 levels and 10 are passed, mode 3 is tried next.
    while (mode < kLastOpenMode &&
           saved::LevelPassed(mode).get(engine) >= UIManager::levelCount(mode))
        ++mode;
    // A negative count reads as none passed. With 3 of 10 levels passed the player gets level 4;
    // with 10 of 10, which only the last open mode can reach here, the minimum keeps level 10
    // instead of 11.
    int passed = std::max(saved::LevelPassed(mode).get(engine), 0);
    return {mode, std::min(passed + 1, UIManager::levelCount(mode))};
}

// A missing screen gives null, which tap() reports as a button that cannot be tapped, so callers
// need no check of their own.
SceneObject* childOf(const Ref<SceneObject>& screen, const char* path) {
    return screen.get() ? screen->find(path) : nullptr;
}
}  // namespace

PlayerLoop::PlayerLoop(const RunOptions& options, Narrate narrate)
    : options_(options), narrate_(std::move(narrate)), run_(options, options.dataDir) {
    // The render system leaves the engine's stages before the first frame is run; the steps read
    // the screens' objects, not a picture.
    engine().removeStage(RenderSystem::of(engine()));
    steps_ = {{"Start", &PlayerLoop::playStart},
              {"Menu", &PlayerLoop::playMenu},
              {"Game", &PlayerLoop::playGame}};
}

// The first scene is loaded at once because the first lookup needs an active scene. The name is
// read anew after every step, so a step does not have to say where it went.
void PlayerLoop::run() {
    if (run_.loader().sceneCount() == 0) throw std::runtime_error("the build list is empty");
    run_.loader().loadNow(0);
    for (;;) {
        const std::string scene = engine().activeScene().name;
        auto step = steps_.find(scene);
        if (step == steps_.end()) throw std::runtime_error("the player has no step in " + scene);
        if (!(this->*step->second)()) return;
    }
}

// The condition is asked before the first frame, and each time before the limit: one already true
// costs no frame, and one met by the last frame still counts. With 10 s allowed from second 3, the
// throw comes at the first look at or after second 13.
void PlayerLoop::runUntil(const std::function<bool()>& done, double seconds,
                          const std::string& what) {
    const double limit = engine().clock().realTime + seconds;
    while (!done()) {
        if (engine().clock().realTime >= limit)
            throw std::runtime_error(what + " did not happen within " +
                                     std::to_string(static_cast<int>(seconds)) + " s");
        frame();
    }
}

// A game that cannot be saved is no game played: the loop stops with the fault.
void PlayerLoop::frame() {
    run_.frame();
    if (const std::string& failure = engine().store().failure(); !failure.empty())
        throw std::runtime_error("the game cannot be saved: " + failure);
}

// A null object, one without a button, an unclickable button and an inactive one all end in the
// same error, so callers can pass on whatever a lookup gave them.
void PlayerLoop::tap(SceneObject* object, const std::string& what) {
    Button* button = object ? object->component<Button>() : nullptr;
    if (!button || !button->clickable || !object->activeInTree())
        throw std::runtime_error("the player cannot tap " + what);
    button->tap();
}

void PlayerLoop::waitForScene(const std::string& name) {
    runUntil([&] { return engine().activeScene().name == name; }, kScreenSeconds,
             "the change to scene " + name);
}

// The amount as the menu's label shows it; without a menu or a label, the stored number.
std::string PlayerLoop::wallet() const {
    const UIManager* menu = UIManager::Instance.get(engine());
    const Text* label = menu ? menu->currencyIndicator.get() : nullptr;
    return label ? label->text : std::to_string(saved::Currency.get(engine()));
}

bool PlayerLoop::playStart() {
    run_.frame();  // the start scene's components run for the first time
    GDPRCompliance* consent = GDPRCompliance::Instance.get(engine());
    if (!consent) throw std::runtime_error("scene Start has no consent component");
    if (const SceneObject* question = consent->gdprPanel.get();
        question && question->activeInTree()) {
        narrate_("start: consent asked, the player agrees");
        Button* agree = consent->consentOkay.get();
        tap(agree ? &agree->object() : nullptr, "the consent button");
    }
    narrate_("start: loading");
    // Waits for Start to be left, not for a certain scene to arrive, as run() picks the next step
    // by name. The loading time comes on top of the 10 s a screen gets.
    runUntil([&] { return engine().activeScene().name != "Start"; },
             GDPRCompliance::kLoadingSeconds + kScreenSeconds, "the end of the loading screen");
    return true;
}

bool PlayerLoop::playMenu() {
    frame();  // the menu's components run for the first time
    if (levelPlayed_) return comeHome();
    Main_Menu_Handler* screens = Main_Menu_Handler::Instance.get(engine());
    UIManager* menu = UIManager::Instance.get(engine());
    PlayerScroller* garage = PlayerScroller::Instance.get(engine());
    if (!screens || !menu || !garage)
        throw std::runtime_error("scene Menu has no screens, menu manager or garage");
    narrate_("menu: home, wallet " + wallet());

    tap(childOf(screens->MainMenu_Home, "Play"), "the home screen's play button");
    // Without a garage screen there is no go-on button, and the tap on it below throws. The search
    // takes at most one step per car: with 5 cars it ends after 5 taps even if the button never
    // shows.
    SceneObject* go = screens->MineGarage_Garage.get() ? menu->nextButtonInGarage.get() : nullptr;
    // A saved car that is locked cannot go on: the player steps on to the first car.
    for (std::size_t i = 0; go && !go->activeInTree() && i < menu->playerCars.size(); ++i)
        tap(childOf(screens->MineGarage_Garage, "Next"), "the garage's next button");
    narrate_("garage: car " + std::to_string(garage->CarCounter));
    tap(go, "the garage's go-on button");

    const NextLevel next = nextLevel(engine());
    narrate_("mode " + std::to_string(next.mode));
    tap(childOf(screens->ModeSelection_Modes, ("Mode" + std::to_string(next.mode)).c_str()),
        "the button of mode " + std::to_string(next.mode));
    // Levels count from 1 and the list from 0, so level 4 is entry 3. A position beyond the list
    // gives a null button, which tap() turns into an error.
    const auto position = static_cast<std::size_t>(next.level - 1);
    Button* level =
        position < menu->levelSelection.size() ? menu->levelSelection[position].get() : nullptr;
    narrate_("level " + std::to_string(next.level));
    tap(level ? &level->object() : nullptr, "the button of level " + std::to_string(next.level));
    waitForScene("Game");
    return true;
}

bool PlayerLoop::playGame() {
    LevelRunOptions level;
    // Copies only the options both types share; the level run's own fields keep their defaults,
    // apart from the autopilot set next.
    static_cast<RunOptions&>(level) = options_;
    level.autopilot = true;
    LevelRun run(engine(), level);
    const LevelReport report = run.play(narrate_);
    narrate_(summary(report));
    // Has to be set before the way home, because the next menu step reads it to end the loop.
    levelPlayed_ = true;
    const UIAnimatorGame* panels = UIAnimatorGame::Instance.get(engine());
    // If several result panels are active, the last one listed decides. With neither a home button
    // nor a manager nothing is pressed, and the wait below throws after 10 s.
    SceneObject* home = nullptr;
    if (panels)
        for (const auto* panel :
             {&panels->completePanel, &panels->failPanel, &panels->timerFailPanel})
            if (SceneObject* shown = panel->get(); shown && shown->activeInTree())
                home = shown->child("Home");
    if (home)
        tap(home, "the home button");
    else if (GameManager* manager = GameManager::Instance.get(engine()))
        manager->Home();  // time ran out with no panel in: the pause menu's way home
    waitForScene("Menu");
    return true;
}

bool PlayerLoop::comeHome() {
    narrate_("home: wallet " + wallet());
    return false;
}

}  // namespace carpark
