// What every fuzz target shares: the entry point libFuzzer calls, which the replay program of
// the normal test run calls too, and a scratch folder of the process's own.
#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
// Registers the platform's, the game's and the test-only types before the first input.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace carpark::fuzz {

// Created on first use, under the system's temporary folder, one per process; removed at exit.
const std::filesystem::path& scratchFolder();

void writeFile(const std::filesystem::path& file, const std::string& bytes);

}  // namespace carpark::fuzz
