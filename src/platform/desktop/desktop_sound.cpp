#include "desktop/desktop_sound.h"

#include <SDL.h>
#include <alsa/asoundlib.h>

#include <stdexcept>
#include <string>

namespace carpark {

namespace {
constexpr int kRate = 44100;
constexpr Uint16 kBlock = 1024;  // samples a callback: about 23 ms

// Without a sound card, the sound library SDL opens on Linux writes its own error lines to
// stderr as it looks for one; the game says itself, once, that it runs silent.
void keepQuiet(const char*, int, const char*, int, const char*, ...) {}

void feed(void* mixer, Uint8* stream, int bytes) {
    static_cast<AudioMixer*>(mixer)->mix(
        {reinterpret_cast<float*>(stream), static_cast<std::size_t>(bytes) / sizeof(float)});
}
}  // namespace

DesktopSound::DesktopSound(const std::filesystem::path& clipsFolder)
    : mixer_(kRate), clips_(clipsFolder) {}

void DesktopSound::start() {
    if (device_) return;
    snd_lib_error_set_handler(keepQuiet);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        throw std::runtime_error(std::string("no sound device (") + SDL_GetError() + ")");
    SDL_AudioSpec wanted{};
    wanted.freq = kRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 1;
    wanted.samples = kBlock;
    wanted.callback = feed;
    wanted.userdata = &mixer_;
    // Any other format the device has is converted to by SDL, so the mixer's stays.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (device_ == 0) {
        const std::string why = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        throw std::runtime_error("no sound device (" + why + ")");
    }
    SDL_PauseAudioDevice(device_, 0);
}

std::unique_ptr<DesktopSound> DesktopSound::open(const std::filesystem::path& clipsFolder) {
    auto sound = std::make_unique<DesktopSound>(clipsFolder);
    sound->start();
    return sound;
}

DesktopSound::~DesktopSound() {
    if (device_) {
        SDL_CloseAudioDevice(device_);  // waits for the callback to return
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

std::filesystem::path findClipsFolder(const std::filesystem::path& scenes) {
    std::error_code error;
    std::filesystem::path folder = std::filesystem::absolute(scenes, error).lexically_normal();
    if (folder.filename().empty()) folder = folder.parent_path();  // written with a final slash
    for (const std::filesystem::path& clips :
         {folder.parent_path() / "clips", std::filesystem::path(CARPARK_BUILD_CLIPS_DIR)})
        if (std::filesystem::is_directory(clips, error)) return clips;
    return {};
}

}  // namespace carpark
