// The store opened on any database file: it opens or throws StoreError, reads never throw, and
// each write it accepts reads back with its own type.
#include <cstdlib>

#include "fuzz_input.h"
#include "store/store.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path folder = carpark::fuzz::scratchFolder() / "store";
    fs::remove_all(folder);
    const fs::path file = folder / carpark::Store::kFileName;
    carpark::fuzz::writeFile(file, std::string(reinterpret_cast<const char*>(data), size));
    try {
        carpark::Store store(file);
        store.getInt("coins");
        store.getFloat("volume");
        store.getString("name");
        store.setInt("coins", 7);
        store.setFloat("volume", 0.5f);
        store.setString("name", "12");
        if (store.getInt("coins") != 7 || store.getFloat("volume") != 0.5f ||
            store.getString("name") != "12")
            std::abort();
    } catch (const carpark::StoreError&) {
    }
    return 0;
}
