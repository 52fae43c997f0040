// Under a virtual display, with SDL's silent sound driver: a window's front end opens the sound
// device and the game controllers only once its first frame is shown, and the sound is heard
// from then on.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "desktop/desktop_front_end.h"

namespace carpark {
namespace {

// Whether the device plays `voice` to its end within a second of real time.
bool heardToItsEnd(AudioMixer& mixer, VoiceId voice) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (mixer.playing(voice) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return !mixer.playing(voice);
}

TEST(DesktopDevices, TheSoundAndTheControllersOpenOnceTheFirstFrameIsShown) {
    {
        DesktopFrontEnd frontEnd(
            Window::open({.title = "test"}),
            std::make_unique<DesktopSound>(findClipsFolder(CARPARK_SOURCE_DIR "/scenes")));
        AudioMixer& mixer = frontEnd.sound()->mixer();
        const auto clip = frontEnd.sound()->clips().find("button_click");
        ASSERT_TRUE(clip);
        const VoiceId early = mixer.start(clip, {});
        EXPECT_FALSE(SDL_WasInit(SDL_INIT_AUDIO));
        EXPECT_FALSE(SDL_WasInit(SDL_INIT_GAMECONTROLLER));
        EXPECT_FALSE(heardToItsEnd(mixer, early));

        frontEnd.window()->present();
        EXPECT_TRUE(SDL_WasInit(SDL_INIT_AUDIO));
        EXPECT_TRUE(SDL_WasInit(SDL_INIT_GAMECONTROLLER));
        EXPECT_TRUE(heardToItsEnd(mixer, early)) << "a sound started before the first frame";
        EXPECT_TRUE(heardToItsEnd(mixer, mixer.start(clip, {})));
    }
    EXPECT_FALSE(SDL_WasInit(SDL_INIT_AUDIO | SDL_INIT_GAMECONTROLLER)) << "left open";
}

}  // namespace
}  // namespace carpark
