#include "device/loaded_library.h"

#include <dlfcn.h>

namespace carpark {

void* loadLibrary(const std::string& file, std::string& why) {
    // Bound now, so that a library out of step with the caller fails here, saying so.
    void* library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) why = dlerror();
    return library;
}

void* findInLibrary(void* library, const char* name, std::string& why) {
    void* found = dlsym(library, name);
    if (!found) why = dlerror();
    return found;
}

}  // namespace carpark
