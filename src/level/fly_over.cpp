/*
 * Flies the cut-scene camera from the finish marker's view to the driving camera, then hands the
 * level over to driving. CameraOffset is a routine run on the manager and sets the order of the
 * steps; the cover's fade and the zoom run beside it, the zoom from the manager's frame step. All
 * state lives in the manager, so nothing is kept here between calls.
 */
#include "level/fly_over.h"

#include <algorithm>
#include <utility>

#include "common/utilities.h"
#include "engine/engine.h"
#include "level/finish_pointt.h"
#include "level/game_manager.h"
#include "level/ui_animator_game.h"
#include "render/camera.h"

namespace carpark {

void FlyOver::start() {
    gm_.phase = LevelPhase::flyingOver;
    gm_.startRoutine(CameraOffset());
}

Routine FlyOver::CameraOffset() {
    co_await endOfFrame();
    SceneObject* cut = gm_.cutSceneCam.get();
    if (cut) cut->setSwitchedOn(true);
    auto* finish = gm_.object().engine().findFirst<Finish_Pointt>();
    DrivingCamera* drivingCamera = gm_.drvCam.get();
    Camera* driving =
        drivingCamera ? drivingCamera->object().componentInChildren<Camera>() : nullptr;
    // If any one of these is missing the whole flight is skipped, but the steps after this block
    // still run, so the level cannot stay stuck in the fly-over.
    if (finish && finish->object().childCount() > 0 && cut && driving) {
        SceneObject& view = *finish->object().childAt(0);
        gm_.startRoutine(Utilities::Call_A_Funtion_IN_UPDATE([this] { CrossFading(); }, 2.0f));
        cut->transform().setPosition(view.transform().position());
        cut->transform().setRotation(view.transform().rotation());
        drivingCamera->setTarget(gm_.chosenCar());
        // The same 1.5 s as the flight's starting delay, so the zoom belongs to the start of the
        // movement.
        gm_.callLater("StartLerping", 1.5f);
        // At 99.5 accuracy the camera snaps onto its goal once 15 × 0.005 = 0.075 s remain. The
        // wait spans many frames, so the cut-scene object is fetched from its ref again
        // afterwards.
        co_await Utilities::Lerping_In_A_Given_Time(cut->transform(), driving->transform(), 15.0f,
                                                    false, 1.5f, 99.5f);
    }
    // Without a view to fly from, the level starts at once, uncovered, as after a fly-over.
    if ((cut = gm_.cutSceneCam.get())) cut->setSwitchedOn(false);
    if (SceneObject* cover = gm_.blackPanel.get()) cover->setSwitchedOn(false);
    if (UIAnimatorGame* panels = UIAnimatorGame::Instance.get(gm_.engine()))
        panels->PlayPanelAnimator("in");
    // Comes last, so driving begins only after the cover and the cut-scene camera are off.
    gm_.changePhase(LevelPhase::flyingOver, LevelPhase::driving);
}

void FlyOver::CrossFading() {
    if (SceneObject* cover = gm_.blackPanel.get())
        if (auto* image = cover->component<Image>()) image->fadeDrawnAlpha(0.0f, 3.0f, false);
}

// With the default 60 and 40 and frames of 0.125 s, t goes 0, 0.25, 0.5, 0.75, 1 and the view 60,
// 55, 50, 45, 40. The next step passes 1 and ends the zoom after about half a second; swapping the
// limits makes the next zoom run back from 40 to 60.
void FlyOver::zoom() {
    if (!gm_.lerping) return;
    SceneObject* cut = gm_.cutSceneCam.get();
    Camera* camera = cut ? cut->componentInChildren<Camera>(true) : nullptr;
    if (camera)
        camera->fieldOfView =
            gm_.maximum + std::clamp(gm_.t, 0.0f, 1.0f) * (gm_.minimum - gm_.maximum);
    gm_.t += 2.0f * gm_.object().engine().clock().deltaTime;
    if (gm_.t > 1.0f) {
        gm_.t = 0.0f;
        gm_.lerping = false;
        std::swap(gm_.minimum, gm_.maximum);
    }
}

}  // namespace carpark
