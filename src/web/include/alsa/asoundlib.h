// The browser has no ALSA, so there are no lines of its own to keep quiet.
#pragma once
using snd_lib_error_handler_t = void (*)(const char*, int, const char*, int, const char*, ...);
inline int snd_lib_error_set_handler(snd_lib_error_handler_t) {
    return 0;
}
