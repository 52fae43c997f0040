// A library loaded while the process runs rather than linked, for the calls that only some runs
// make: the others never map it, nor the libraries it brings.
#pragma once
#include <string>

namespace carpark {

// `file` (a library's name as the system's loader finds it, or a path), bound in full now and
// kept to the end of the process; null when it cannot be loaded, `why` then saying why.
void* loadLibrary(const std::string& file, std::string& why);

// The address of `name` in `library`, null when it lacks it (`why` then says so).
void* findInLibrary(void* library, const char* name, std::string& why);

// Sets `call` to `name` in `library`; false when it lacks it.
template <typename Call>
bool findCall(void* library, const char* name, Call& call, std::string& why) {
    call = reinterpret_cast<Call>(findInLibrary(library, name, why));
    return call != nullptr;
}

}  // namespace carpark
