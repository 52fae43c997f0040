// The sound device of a front end: whatever takes the mixed samples to the speakers pulls them
// from its mixer (audio/audio_mixer.h), on a thread of its own if it likes, and the engines it
// serves play their sources through that mixer with the clips of its library
// (audio/mixed_output.h). The desktop's is desktop/desktop_sound.h; a browser's would feed its
// audio worklet from the same mixer.
#pragma once
#include "audio/audio_mixer.h"
#include "audio/clip_library.h"

namespace carpark {

class SoundDevice {
public:
    virtual ~SoundDevice() = default;
    virtual AudioMixer& mixer() = 0;
    virtual ClipLibrary& clips() = 0;
};

}  // namespace carpark
