// Audio sources and the audio system. A source plays one clip at a time at its volume and
// pitch, once or looping; giving it another clip cuts off the one playing. The engine's
// listenerPaused flag silences every source that does not play through it, without changing
// its state. Headless there is no
// sound device: the state is exact and observable (what plays, at what volume and pitch), and
// the playback position advances by real frame time times the pitch while the listener is not
// paused. A sound device plugs in through AudioOutput (makeAudioOutput).
#pragma once
#include <memory>

#include "audio/audio_clip.h"
#include "core/component.h"
#include "engine/engine.h"

namespace carpark {

class AudioSource;

class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    // The source starts its clip from the beginning; it reads its volume and the listener pause
    // as it plays.
    virtual void play(const AudioSource& source) = 0;
    virtual void stop(const AudioSource& source) = 0;
    // Once a frame, after the game's steps: follows the playing sources' volumes, pitches and
    // loop flags and the listener pause.
    virtual void update() {}
};

// The output an engine plays through: mixed for its front end's sound device
// (frontend/front_end.h) when it has one, else none (silent). The one place the choice is
// made.
std::unique_ptr<AudioOutput> makeAudioOutput(Engine& engine);

// One per engine (Engine::subsystem), with the output makeAudioOutput gives it; tests set their
// own.
class AudioSystem : public FrameStage {
public:
    explicit AudioSystem(Engine& engine) : output_(makeAudioOutput(engine)) {}
    static AudioSystem& of(Engine& engine) { return engine.subsystem<AudioSystem>(); }
    AudioOutput* output() const { return output_.get(); }
    void setOutput(std::unique_ptr<AudioOutput> output) { output_ = std::move(output); }
    void render() override {
        if (output_) output_->update();
    }

private:
    std::unique_ptr<AudioOutput> output_;
};

class AudioSource : public Component {
public:
    AudioClip clip;
    float volume = 1.0f;  // 0…1
    float pitch = 1.0f;   // playback speed: 2 an octave up (and twice as fast), 0.5 one down
    bool loop = false;
    // Heard while the listener is paused: for a sound that starts as the game pauses itself,
    // such as a failed level's sting, which would otherwise never be heard.
    bool playsThroughPause = false;
    bool playing = false;  // state: changed by Play, Stop, setClip and the clip's end
    float time = 0.0f;     // playback position, seconds

    // Replaces the clip; the one playing is cut off.
    void setClip(AudioClip newClip);
    // Starts the clip from the beginning (again, when it is playing); nothing without a clip.
    void Play();
    void Stop();
    // Playing, at some volume, and not held by the listener pause.
    bool audible() const;
    bool heldByPause() const;

    void onFrame() override;
    void onHidden() override { Stop(); }
};

}  // namespace carpark
