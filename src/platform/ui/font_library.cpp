#include "ui/font_library.h"

#include <dlfcn.h>

#include <string>

namespace carpark {

namespace {
#ifdef __EMSCRIPTEN__
// The browser build links every library into the page.
const FontLibrary* load(std::string&) {
    static const FontLibrary linked{TTF_Init,           TTF_Quit,     TTF_OpenFontRW,
                                    TTF_CloseFont,      TTF_SizeUTF8, TTF_FontLineSkip,
                                    SDL_RWFromConstMem, SDL_GetError};
    return &linked;
}
#else
const char* const kLibrary = "libSDL2_ttf-2.0.so.0";

template <typename Call>
bool find(void* library, const char* name, Call& call) {
    call = reinterpret_cast<Call>(dlsym(library, name));
    return call != nullptr;
}

const FontLibrary* load(std::string& why) {
    void* library = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        why = dlerror();
        return nullptr;
    }
    static FontLibrary found;
    if (find(library, "TTF_Init", found.init) && find(library, "TTF_Quit", found.quit) &&
        find(library, "TTF_OpenFontRW", found.openFont) &&
        find(library, "TTF_CloseFont", found.closeFont) &&
        find(library, "TTF_SizeUTF8", found.sizeText) &&
        find(library, "TTF_FontLineSkip", found.lineSkip) &&
        find(library, "SDL_RWFromConstMem", found.readMemory) &&
        find(library, "SDL_GetError", found.error))
        return &found;
    why = std::string(kLibrary) + " lacks a call: " + dlerror();
    return nullptr;
}
#endif
}  // namespace

const FontLibrary* fontLibrary(std::string& why) {
    static std::string whyNot;
    static const FontLibrary* library = load(whyNot);
    why = whyNot;
    return library;
}

}  // namespace carpark
