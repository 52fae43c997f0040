/*
 * Shows and hides the gameplay panels according to a direction string. Each animator operation
 * starts a routine under a fixed name; the matching routine method picks the panel and passes it
 * to switchPanel, which does the switching. GamePlayPanelHandler works apart from this, with its
 * own panel references and a direct switch. Both classes publish themselves in a per-engine
 * Instance when created, a later component replacing an earlier one.
 */
#include "level/ui_animator_game.h"

#include "core/type_registry.h"

namespace carpark {

PerEngine<Ref<UIAnimatorGame>> UIAnimatorGame::Instance;
PerEngine<Ref<GamePlayPanelHandler>> GamePlayPanelHandler::Instance;

// Both parameters are taken by value so that the coroutine frame owns them; a reference to the
// caller's string could dangle if the body ran after the caller returned.
Routine UIAnimatorGame::switchPanel(Ref<SceneObject> panel, std::string direction) {
    SceneObject* target = panel.get();
    // An empty reference ends the routine quietly, so a scene may leave a panel unassigned.
    if (!target) co_return;
    // The match is exact and case-sensitive: "In" or an empty string leaves the panel as it is.
    if (direction == "in")
        target->setSwitchedOn(true);
    else if (direction == "out")
        target->setSwitchedOn(false);
    co_return;
}

void UIAnimatorGame::PlayPanelAnimator(std::string direction) {
    // The direction is moved along from here to switchPanel, so the string must not be read after
    // this call.
    startRoutine("PlayPanelAnimatorRoutine", PlayPanelAnimatorRoutine(std::move(direction)));
}
Routine UIAnimatorGame::PlayPanelAnimatorRoutine(std::string direction) {
    // With no co_await or co_return of its own, this is a plain function that returns
    // switchPanel's routine. The panel reference is copied at this moment, so reassigning the
    // field later does not redirect a routine already made.
    return switchPanel(playPanel, std::move(direction));
}

void UIAnimatorGame::PausePanelAnimator(std::string direction) {
    // The spelling "Pasue" is shared by this name, the method and the registered operation.
    // Stopping the routine or starting it by name needs the same spelling, so change all of them
    // together or none.
    startRoutine("PasuePanelAnimatorRoutine", PasuePanelAnimatorRoutine(std::move(direction)));
}
Routine UIAnimatorGame::PasuePanelAnimatorRoutine(std::string direction) {
    return switchPanel(pausePanel, std::move(direction));
}

void UIAnimatorGame::FailPanelAnimator(std::string direction) {
    // This panel and the timer fail panel are separate objects with separate routines; switching
    // one leaves the other as it was.
    startRoutine("FailPanelAnimatorRoutine", FailPanelAnimatorRoutine(std::move(direction)));
}
Routine UIAnimatorGame::FailPanelAnimatorRoutine(std::string direction) {
    return switchPanel(failPanel, std::move(direction));
}

void UIAnimatorGame::TimerFailPanelAnimator(std::string direction) {
    startRoutine("TimerFailPanelAnimatorRoutine",
                 TimerFailPanelAnimatorRoutine(std::move(direction)));
}
Routine UIAnimatorGame::TimerFailPanelAnimatorRoutine(std::string direction) {
    return switchPanel(timerFailPanel, std::move(direction));
}

void UIAnimatorGame::CompletePanelAnimator(std::string direction) {
    // No operation here hides the other panels. Replacing the play panel with this one takes two
    // calls: PlayPanelAnimator("out") and CompletePanelAnimator("in").
    startRoutine("CompletePanelAnimatorRoutine",
                 CompletePanelAnimatorRoutine(std::move(direction)));
}
Routine UIAnimatorGame::CompletePanelAnimatorRoutine(std::string direction) {
    return switchPanel(completePanel, std::move(direction));
}

void UIAnimatorGame::InfoPanelAnimator(std::string direction) {
    startRoutine("InfoPanelAnimatorRoutine", InfoPanelAnimatorRoutine(std::move(direction)));
}
Routine UIAnimatorGame::InfoPanelAnimatorRoutine(std::string direction) {
    return switchPanel(infoPanel, std::move(direction));
}

void UIAnimatorGame::ControlPanelAnimator(std::string direction) {
    // The routine name differs for each panel, so stopping one by name does not touch the routines
    // of the others.
    startRoutine("ControlPanelAnimatorRoutine", ControlPanelAnimatorRoutine(std::move(direction)));
}
Routine UIAnimatorGame::ControlPanelAnimatorRoutine(std::string direction) {
    return switchPanel(controlPanel, std::move(direction));
}

void UIAnimatorGame::RatePanelAnimator(std::string direction) {
    startRoutine("RatePanelAnimatorRoutine", RatePanelAnimatorRoutine(std::move(direction)));
}
Routine UIAnimatorGame::RatePanelAnimatorRoutine(std::string direction) {
    return switchPanel(ratePanel, std::move(direction));
}

void GamePlayPanelHandler::Play_Panel() {
    // This only switches the panel on, directly and without a routine; calling it again while the
    // panel is on asks for the same state.
    if (auto* panel = PalyPanel.get()) panel->setSwitchedOn(true);
}

void registerUiAnimatorGame() {
    registerComponent<UIAnimatorGame>("UIAnimatorGame", [](TypeBuilder<UIAnimatorGame>& t) {
        // These strings are the names by which outside data reaches the members, so renaming a C++
        // member does not require changing its string, while changing a string breaks whatever
        // refers to it.
        t.field("playPanel", &UIAnimatorGame::playPanel);
        t.field("pausePanel", &UIAnimatorGame::pausePanel);
        t.field("failPanel", &UIAnimatorGame::failPanel);
        t.field("timerFailPanel", &UIAnimatorGame::timerFailPanel);
        t.field("completePanel", &UIAnimatorGame::completePanel);
        t.field("infoPanel", &UIAnimatorGame::infoPanel);
        t.field("controlPanel", &UIAnimatorGame::controlPanel);
        t.field("ratePanel", &UIAnimatorGame::ratePanel);
        t.operation("PlayPanelAnimator", &UIAnimatorGame::PlayPanelAnimator);
        t.operation("PausePanelAnimator", &UIAnimatorGame::PausePanelAnimator);
        t.operation("FailPanelAnimator", &UIAnimatorGame::FailPanelAnimator);
        t.operation("TimerFailPanelAnimator", &UIAnimatorGame::TimerFailPanelAnimator);
        t.operation("CompletePanelAnimator", &UIAnimatorGame::CompletePanelAnimator);
        t.operation("InfoPanelAnimator", &UIAnimatorGame::InfoPanelAnimator);
        t.operation("ControlPanelAnimator", &UIAnimatorGame::ControlPanelAnimator);
        t.operation("RatePanelAnimator", &UIAnimatorGame::RatePanelAnimator);
        // The routine methods are registered beside the operations that start them, and take the
        // same direction string.
        t.operation("PlayPanelAnimatorRoutine", &UIAnimatorGame::PlayPanelAnimatorRoutine);
        t.operation("PasuePanelAnimatorRoutine", &UIAnimatorGame::PasuePanelAnimatorRoutine);
        t.operation("FailPanelAnimatorRoutine", &UIAnimatorGame::FailPanelAnimatorRoutine);
        t.operation("TimerFailPanelAnimatorRoutine",
                    &UIAnimatorGame::TimerFailPanelAnimatorRoutine);
        t.operation("CompletePanelAnimatorRoutine", &UIAnimatorGame::CompletePanelAnimatorRoutine);
        t.operation("InfoPanelAnimatorRoutine", &UIAnimatorGame::InfoPanelAnimatorRoutine);
        t.operation("ControlPanelAnimatorRoutine", &UIAnimatorGame::ControlPanelAnimatorRoutine);
        t.operation("RatePanelAnimatorRoutine", &UIAnimatorGame::RatePanelAnimatorRoutine);
    });
    registerComponent<GamePlayPanelHandler>(
        "GamePlayPanelHandler", [](TypeBuilder<GamePlayPanelHandler>& t) {
            // The field names keep the spelling of the members, such as "PalyPanel" and
            // "TimerFaildPanel", and differ from those of UIAnimatorGame, so data for one class
            // does not fit the other.
            t.field("PalyPanel", &GamePlayPanelHandler::PalyPanel);
            t.field("PasuePanel", &GamePlayPanelHandler::PasuePanel);
            t.field("FailPanel", &GamePlayPanelHandler::FailPanel);
            t.field("TimerFaildPanel", &GamePlayPanelHandler::TimerFaildPanel);
            t.field("CompletePanel", &GamePlayPanelHandler::CompletePanel);
            t.field("InfoPanel", &GamePlayPanelHandler::InfoPanel);
            t.field("ControlPanel", &GamePlayPanelHandler::ControlPanel);
            t.field("RatePanel", &GamePlayPanelHandler::RatePanel);
            t.operation("Play_Panel", &GamePlayPanelHandler::Play_Panel);
        });
}

}  // namespace carpark
