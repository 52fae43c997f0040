// The desktop's sound: one output device, fed by SDL's audio callback from our own mixer
// (audio/audio_mixer.h) rather than by a ready-made mixing library, because the engine sound
// needs its pitch followed smoothly every frame and the mixing must run, and be tested, without
// any device. The engines the desktop front end serves play through it (audio/mixed_output.h),
// with the clips of its clips folder.
#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>

#include "audio/audio_mixer.h"
#include "audio/clip_library.h"
#include "audio/sound_device.h"

namespace carpark {

class DesktopSound : public SoundDevice {
public:
    // The mixer and the clips, which the engines play through from now on; nothing is heard
    // before start().
    explicit DesktopSound(const std::filesystem::path& clipsFolder);
    // Opens the device, which pulls the mix from then on (once: again, it does nothing). Throws
    // std::runtime_error saying why when no sound can be played (no device, say): the mix then goes
    // unheard.
    void start();
    // Both at once.
    static std::unique_ptr<DesktopSound> open(const std::filesystem::path& clipsFolder);

    ~DesktopSound() override;
    DesktopSound(const DesktopSound&) = delete;
    DesktopSound& operator=(const DesktopSound&) = delete;

    AudioMixer& mixer() override { return mixer_; }
    ClipLibrary& clips() override { return clips_; }

private:
    AudioMixer mixer_;
    ClipLibrary clips_;
    uint32_t device_ = 0;
};

// Where the clips are: the folder "clips" beside the scenes folder (as installed), else the
// one the build wrote (a run from the source tree). Empty when neither is there.
std::filesystem::path findClipsFolder(const std::filesystem::path& scenes);

}  // namespace carpark
