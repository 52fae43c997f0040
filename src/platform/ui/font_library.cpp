/*
 * The font calls are gathered into one table on first use and handed out as a pointer to static
 * storage, which callers do not own.
 */
#include "ui/font_library.h"

#include <string>

#include "device/loaded_library.h"

namespace carpark {

namespace {
#ifdef __EMSCRIPTEN__
// The browser build links every library into the page.
const FontLibrary* load(std::string&) {
    // Filled by position, so this order must match the members of FontLibrary.
    static const FontLibrary linked{TTF_Init,           TTF_Quit,     TTF_OpenFontRW,
                                    TTF_CloseFont,      TTF_SizeUTF8, TTF_FontLineSkip,
                                    SDL_RWFromConstMem, SDL_GetError};
    return &linked;
}
#else
const FontLibrary* load(std::string& why) {
    void* library = loadLibrary("libSDL2_ttf-2.0.so.0", why);
    static FontLibrary found;
    // The chain stops at the first call it cannot find, and a partly filled table is not returned.
    if (library && findCall(library, "TTF_Init", found.init, why) &&
        findCall(library, "TTF_Quit", found.quit, why) &&
        findCall(library, "TTF_OpenFontRW", found.openFont, why) &&
        findCall(library, "TTF_CloseFont", found.closeFont, why) &&
        findCall(library, "TTF_SizeUTF8", found.sizeText, why) &&
        findCall(library, "TTF_FontLineSkip", found.lineSkip, why) &&
        findCall(library, "SDL_RWFromConstMem", found.readMemory, why) &&
        findCall(library, "SDL_GetError", found.error, why))
        return &found;
    return nullptr;
}
#endif
}  // namespace

const FontLibrary* fontLibrary(std::string& why) {
    // The static below runs load once, so a failure is kept and not tried again; the stored reason
    // is copied out on each call.
    static std::string whyNot;
    static const FontLibrary* library = load(whyNot);
    why = whyNot;
    return library;
}

}  // namespace carpark
