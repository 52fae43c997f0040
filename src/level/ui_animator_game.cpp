#include "level/ui_animator_game.h"

#include "types/type_registry.h"

namespace carpark {

Ref<UIAnimatorGame> UIAnimatorGame::Instance;
Ref<GamePlayPanelHandler> GamePlayPanelHandler::Instance;

Routine UIAnimatorGame::PanelAnimatorRoutine(Ref<SceneObject> panel, std::string direction) {
    SceneObject* target = panel.get();
    if (!target) co_return;
    if (direction == "in")
        target->setSwitchedOn(true);
    else if (direction == "out")
        target->setSwitchedOn(false);
    co_return;
}

void UIAnimatorGame::animate(const Ref<SceneObject>& panel, std::string direction) {
    startRoutine(PanelAnimatorRoutine(panel, std::move(direction)));
}

void UIAnimatorGame::PlayPanelAnimator(std::string direction) {
    animate(playPanel, std::move(direction));
}
void UIAnimatorGame::PausePanelAnimator(std::string direction) {
    animate(pausePanel, std::move(direction));
}
void UIAnimatorGame::FailPanelAnimator(std::string direction) {
    animate(failPanel, std::move(direction));
}
void UIAnimatorGame::TimerFailPanelAnimator(std::string direction) {
    animate(timerFailPanel, std::move(direction));
}
void UIAnimatorGame::CompletePanelAnimator(std::string direction) {
    animate(completePanel, std::move(direction));
}
void UIAnimatorGame::InfoPanelAnimator(std::string direction) {
    animate(infoPanel, std::move(direction));
}
void UIAnimatorGame::ControlPanelAnimator(std::string direction) {
    animate(controlPanel, std::move(direction));
}
void UIAnimatorGame::RatePanelAnimator(std::string direction) {
    animate(ratePanel, std::move(direction));
}

void GamePlayPanelHandler::Play_Panel() {
    if (auto* panel = PalyPanel.get()) panel->setSwitchedOn(true);
}

namespace {
const bool animatorRegistered =
    registerComponent<UIAnimatorGame>("UIAnimatorGame", [](TypeBuilder<UIAnimatorGame>& t) {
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
    });

const bool handlerRegistered = registerComponent<GamePlayPanelHandler>(
    "GamePlayPanelHandler", [](TypeBuilder<GamePlayPanelHandler>& t) {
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
}  // namespace

}  // namespace carpark
