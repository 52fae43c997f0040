// The menu's modes, levels and level loading.
#include "menu/ui_manager.h"

#include <algorithm>

#include "engine/engine.h"
#include "level/mode_levels.h"
#include "level/saved_keys.h"
#include "log/log.h"
#include "menu/level_panels.h"
#include "menu/main_menu_handler.h"
#include "menu/settings.h"
#include "scene/scene_loader.h"
#include "sdk/video_ad_network.h"
#include "ui/layout.h"

namespace carpark {

// Set by TimeReset. SelectMode and SelectLevel are not tied to it, but ReturnCheck refreshes
// whichever manager is held here.
PerEngine<Ref<UIManager>> UIManager::Instance;
PerEngine<Color> UIManager::carColor{Color(1.0f)};
PerEngine<bool> UIManager::firstCar{true};
PerEngine<bool> UIManager::isNext{false};
PerEngine<bool> UIManager::isMode{false};

namespace {
constexpr float kLevelLoadingSeconds = 3.0f;
// Whatever the gameplay scene stored, the first four modes are open after every refresh.
constexpr int32_t kModesAlwaysOpen = 3;
// Every mode button, counted from 0: what unlocking all modes opens, the fifth mode included.
constexpr int32_t kAllModesOpen = 4;

// The level number label: the first text label under the button, hidden ones included.
Text* numberLabel(const Button& button) {
    // The search starts at the children, so a text on the button object itself is not taken. Null
    // means no child holds a label.
    for (SceneObject* child : button.object().children())
        if (Text* label = child->componentInChildren<Text>(true)) return label;
    return nullptr;
}

// A missing child is skipped, so a button with fewer than three children still works.
void switchChild(SceneObject& object, std::size_t index, bool on) {
    if (SceneObject* child = object.childAt(index)) child->setSwitchedOn(on);
}

void loadBuildPosition(int buildIndex) {
    SceneLoader* loader = SceneLoader::running();
    // Without a running loader the request is logged and dropped, and the current scene stays.
    if (!loader) {
        logger().error("no scenes to load scene " + std::to_string(buildIndex) + " from");
        return;
    }
    loader->load(buildIndex);
}
}  // namespace

int UIManager::levelCount(int mode) {
    return levelCountOf(mode);
}

void UIManager::onCreate() {
    TimeReset();
    object().engine().listenerPaused = false;
}

// Also makes this the engine's UIManager. Nothing else here sets Instance, so onCreate has to call
// it before ReturnCheck can find a manager.
void UIManager::TimeReset() {
    object().engine().setTimeScale(1.0f);
    Instance.in(engine()) = this;
}

void UIManager::onFirstRun() {
    // Must come before ReturnCheck, whose level refresh walks the list filled here.
    WithForLoop();
    CurrencyChecker();
    // The loop does not stop at a match, so with several active cars the last one becomes target;
    // with none, target is unchanged.
    for (const auto& car : playerCars)
        if (SceneObject* shown = car.get(); shown && shown->activeInTree()) target = shown;
    if (Settings* settings = Settings::Instance(engine())) settings->ControlChecker();
    if (VideoAdNetwork::of(object().engine()).isInitialized()) startRoutine(RewardedChecker());
    ReturnCheck();
}

void UIManager::ReturnCheck() {
    // Does its work only when isNext is set, and clears both flags first, so one return to the
    // menu refreshes the buttons once.
    if (!isNext.in(engine())) return;
    isNext.in(engine()) = false;
    isMode.in(engine()) = false;
    if (UIManager* manager = Instance.get(engine())) {
        manager->LevelCompleteCheck();
        manager->ModeCompleteCheck();
    }
}

// Fills levelSelection with the marked buttons under levelHandler, hidden ones included. The order
// found matters: position 0 becomes level 1, position 1 level 2. A mark without a Button is left
// out, so it takes no number.
void UIManager::WithForLoop() {
    SceneObject* root = levelHandler.get();
    if (!root) return;
    std::vector<LevelButtonIdentifier*> marks;
    root->componentsInChildren(marks, true);
    for (LevelButtonIdentifier* mark : marks)
        if (auto* button = mark->object().component<Button>()) levelSelection.emplace_back(button);
}

void UIManager::SelectMode(int32_t mode) {
    // The mode must be stored before the refresh, because LevelCompleteCheck reads it back from
    // the saved data.
    saved::Mode.set(engine(), mode);
    LevelCompleteCheck();
    if (Main_Menu_Handler* handler = Main_Menu_Handler::Instance.get(engine()))
        handler->ModeSelection_Mine();
}

void UIManager::SelectLevel(int32_t level) {
    saved::Level.set(engine(), level);
    if (Main_Menu_Handler* handler = Main_Menu_Handler::Instance.get(engine()))
        handler->LeveSelection_Mine();
    // Loading starts even without a menu handler; in that case only the change to the loading
    // screen is skipped.
    startRoutine(LevelLoading());
}

// Keeps the loading screen up for three seconds, then loads the scene that follows the active one
// in build order: from position 1 it loads 2.
Routine UIManager::LevelLoading() {
    co_await waitSeconds(kLevelLoadingSeconds);
    loadBuildPosition(object().engine().activeScene().buildIndex + 1);
}

// Rebuilds every level button for the stored mode: all are reset and numbered, as many as the mode
// has levels are shown, then each is marked locked, current or passed.
void UIManager::LevelCompleteCheck() {
    for (std::size_t p = 0; p < levelSelection.size(); ++p) {
        Button* button = levelSelection[p].get();
        if (!button) continue;
        // Every button is reset first, so going from a mode with many levels to one with fewer
        // leaves no extra buttons on or clickable.
        button->object().setSwitchedOn(false);
        button->clickable = false;
        // Run-time listeners only: a refresh replaces the handler, so a click selects once.
        button->removeAllListeners();
        auto level = static_cast<int32_t>(p + 1);
        // The level is captured by value, so each button keeps its own number after the loop moves
        // on.
        button->addListener([this, level] { SelectLevel(level); });
        if (Text* label = numberLabel(*button)) {
            label->text = std::to_string(level);
            // This runs on every refresh, so the fitter is added only when the label has none.
            if (!label->object().component<SizeFitter>()) {
                auto& fitter = label->object().addComponent<SizeFitter>();
                fitter.widthFit = SizeFit::preferred;
                fitter.heightFit = SizeFit::preferred;
            }
        }
    }
    int mode = saved::Mode.get(engine());
    auto shown = static_cast<std::size_t>(levelCount(mode));
    // A mode without levels ends here, with all buttons off and unclickable.
    if (shown == 0) return;
    for (std::size_t p = 0; p < shown && p < levelSelection.size(); ++p)
        if (Button* button = levelSelection[p].get()) button->object().setSwitchedOn(true);
    // Negative counts are raised to 0 before the cast; -1 would otherwise become a huge number and
    // open every level.
    auto passed = static_cast<std::size_t>(std::max(0, saved::LevelPassed(mode).get(engine())));
    for (std::size_t c = 0; c < levelSelection.size(); ++c) {
        Button* button = levelSelection[c].get();
        if (!button) continue;
        SceneObject& o = button->object();
        // With 5 passed, positions 0 to 4 are passed, 5 is current and 6 onwards are locked, so
        // levels 1 to 6 can be clicked. Children 0, 1 and 2 are the marks for locked, current and
        // passed.
        bool open = c <= passed;
        switchChild(o, 0, !open);
        switchChild(o, 1, c == passed);
        switchChild(o, 2, c < passed);
        if (!open) continue;
        button->clickable = true;
        if (Text* label = numberLabel(*button)) label->object().setSwitchedOn(true);
    }
}

// Opens at least the first four modes and keeps what was unlocked beyond them, so the check
// never takes back the fifth mode a watched video opened.
void UIManager::ModeCompleteCheck() {
    saved::ModeUnlocked.set(engine(),
                            std::max(saved::ModeUnlocked.get(engine()), kModesAlwaysOpen));
    for (const auto& mode : modeSelection)
        if (Button* button = mode.get()) button->clickable = false;
    int unlocked = saved::ModeUnlocked.get(engine());
    // The bound is inclusive: a stored 3 opens positions 0 to 3, four modes. The size test guards
    // against a stored number beyond the buttons present.
    for (int i = 0; i <= unlocked && i < static_cast<int>(modeSelection.size()); ++i) {
        Button* button = modeSelection[static_cast<std::size_t>(i)].get();
        if (!button) continue;
        button->clickable = true;
        if (SceneObject* lock = button->object().child("Lock")) lock->setSwitchedOn(false);
    }
}

void UIManager::Unlock_Mode() {
    saved::ModeUnlocked.set(engine(), 1);
    if (UIManager* manager = Instance.get(engine())) manager->ModeCompleteCheck();
}

// Stores 4, which the check keeps because it is above its minimum of 3, so positions 0 to 4 open.
void UIManager::UnlockAllModes() {
    saved::ModeUnlocked.set(engine(), kAllModesOpen);
    ModeCompleteCheck();
}

void UIManager::WithdrawConsent() {
    // The consent is reset before the scene at build position 0 is loaded, so that scene starts
    // with the stored value already 0.
    saved::Privacy.set(engine(), 0);
    loadBuildPosition(0);
}

void UIManager::Exit() {
    object().engine().application().quit();
}

}  // namespace carpark
