/*
 * Registers the types before the first input and gives the inputs one scratch folder per process,
 * named after the process id so that runs side by side do not share files.
 */
#include "fuzz_input.h"

#include <unistd.h>

#include <fstream>

#include "registration.h"
#include "support/test_components.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    carpark::registerEverything();
    carpark::testing::registerTestComponents();
    return 0;
}

namespace carpark::fuzz {

namespace {
struct Scratch {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("carpark-fuzz-" + std::to_string(::getpid()));
    Scratch() { std::filesystem::create_directories(path); }
    // Takes an error code because an exception leaving a destructor would end the process, turning
    // a failed clean-up into a crash.
    ~Scratch() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};
}  // namespace

const std::filesystem::path& scratchFolder() {
    static const Scratch scratch;
    return scratch.path;
}

void writeFile(const std::filesystem::path& file, const std::string& bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace carpark::fuzz
