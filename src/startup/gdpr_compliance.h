// The start scene's consent question: on every start it either asks a first-time player to
// agree to data collection (writing the first-run defaults) or, with consent on record, shows
// the loading screen and moves on to the next scene 8 seconds of real time later.
#pragma once
#include <string>

#include "core/component.h"
#include "core/ref.h"
#include "core/routine.h"
#include "core/scene_object.h"
#include "ui/controls.h"

namespace carpark {

class GDPRCompliance : public Component {
public:
    static PerEngine<Ref<GDPRCompliance>> Instance;
    static constexpr double kLoadingSeconds = 8.0;  // of real time

    Ref<SceneObject> gdprPanel;
    Ref<SceneObject> mainPanel;
    Ref<Button> consentOkay;

    void onCreate() override;
    void onFirstRun() override;

    void StartGame();
    void ConsentGiven();
    void ConsentWithDrawn();
    void OpenURL(std::string url);

private:
    Routine LoadingRoutine();
};

// Receives the player's opt-out answer from a data-privacy service; nothing registers it.
class PrivacyController : public Component {
public:
    static void Initialize() {}
    void OnOptOutStatus(bool optOut);
};

}  // namespace carpark
