// The sounds of a clips folder, by clip name: clip "Fail" is the file Fail.wav there. Each is
// read once and kept; a name without a readable file is told once on the error log and plays
// as silence, so a missing sound never stops the game. Safe to use from several threads.
#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "audio/wav_file.h"

namespace carpark {

class ClipLibrary {
public:
    explicit ClipLibrary(std::filesystem::path folder) : folder_(std::move(folder)) {}
    const std::filesystem::path& folder() const { return folder_; }

    // Null when the clip has no readable file (or its name could leave the folder).
    std::shared_ptr<const ClipSamples> find(const std::string& name);

private:
    std::mutex mutex_;
    std::filesystem::path folder_;
    std::map<std::string, std::shared_ptr<const ClipSamples>, std::less<>> clips_;
};

}  // namespace carpark
