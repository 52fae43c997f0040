// The font library's calls that text fitting makes, loaded with the first fitter rather than
// linked, so that a run that fits no text (a headless game) never maps the library and the
// dependencies it brings. The drawing of text links it as usual (render/gl/text_cache.h).
#pragma once
#include <SDL_ttf.h>

#include <string>

namespace carpark {

struct FontLibrary {
    decltype(&TTF_Init) init;
    decltype(&TTF_Quit) quit;
    decltype(&TTF_OpenFontRW) openFont;
    decltype(&TTF_CloseFont) closeFont;
    decltype(&TTF_SizeUTF8) sizeText;
    decltype(&TTF_FontLineSkip) lineSkip;
    decltype(&SDL_RWFromConstMem) readMemory;
    decltype(&SDL_GetError) error;
};

// The library, loaded once; null when it cannot be (`why` then says why).
const FontLibrary* fontLibrary(std::string& why);

}  // namespace carpark
