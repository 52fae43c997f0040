// What the game may ask of the device it runs on: the application's identity, the screen, the
// memory, ending the run, and opening web addresses. The values come from the project settings
// file (scenes/project.json); every key there is optional and falls back to the defaults below.
//
// Links: every address asked for is recorded (tests and scenarios read them). Only in a desktop
// session, which the windowed front end switches on, are http and https addresses handed to
// xdg-open, as one argument of an argument vector and never through a shell; anything else is
// recorded and logged as refused.
#pragma once
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "types/field_info.h"

namespace carpark {

struct ApplicationInfo {
    // What a project whose identifier was never configured runs as. No store listing carries
    // it, so only such a build counts as a test build; a release sets its own identifier.
    static constexpr const char* kDefaultIdentifier = "unconfigured.application";
    std::string identifier = kDefaultIdentifier;
    std::string productName = "Car Park";
    std::string companyName = "Car Park Studio";
    std::string platformName = "Linux";
    bool isEditor = false;
    static void describe(RecordFields<ApplicationInfo>& r);
};

struct ScreenInfo {
    int width = 1920;
    int height = 1080;
    std::string orientation = "landscape";
    float dpi = 160.0f;
    int sleepTimeout = -1;  // seconds; negative: the screen never sleeps
    static void describe(RecordFields<ScreenInfo>& r);
};

struct DeviceInfo {
    int memoryMegabytes = 4096;
    static void describe(RecordFields<DeviceInfo>& r);
};

// How the primary ad network's stand-in answers until a scenario says otherwise
// (sdk/primary_ad_network.h).
struct PrimaryAdSettings {
    bool fillBanner = true;
    bool fillInterstitial = true;
    bool fillRewarded = true;
    bool fillRewardedInterstitial = true;
    bool fillAppOpen = true;
    std::string loadError = "No fill.";  // the error text of a load left unfilled
    double delaySeconds = 0.5;           // real time from a start-up or load to its answer
    double showSeconds = 2.0;            // real time a shown full-screen ad stays up
    std::string shownAd = "close";       // what every shown ad does: close, fail, click or pay
    int64_t paidValue = 1000;            // what a paying ad reports, in millionths
    std::string currency = "USD";
    static void describe(RecordFields<PrimaryAdSettings>& r);
};

struct ProjectSettings {
    ApplicationInfo application;
    ScreenInfo screen;
    DeviceInfo device;
    PrimaryAdSettings primaryAds;
    std::vector<std::string> buildList = {"Start", "Menu", "Game"};    // scene names by position
    std::string storeAddress = "https://store.carparkstudio.example";  // app listings live here
    // The game's servers by name, for the components that fetch from them; none by default, so
    // a fresh checkout runs offline.
    std::map<std::string, std::string> serverAddresses;
    static void describe(RecordFields<ProjectSettings>& r);
};

// Reads the settings file; a missing file gives the defaults. A malformed one throws
// ConversionError naming the file and the key.
ProjectSettings loadProjectSettings(const std::filesystem::path& file);

class Application {
public:
    explicit Application(ProjectSettings settings = {});

    const ProjectSettings& settings() const { return settings_; }
    const ApplicationInfo& info() const { return settings_.application; }
    ScreenInfo& screen() { return settings_.screen; }
    const DeviceInfo& device() const { return settings_.device; }

    // Ends the run after the current frame.
    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    void openLink(const std::string& address);
    const std::vector<std::string>& openedLinks() const { return openedLinks_; }
    void setDesktopSession(bool on) { desktopSession_ = on; }

private:
    ProjectSettings settings_;
    bool quitRequested_ = false;
    bool desktopSession_ = false;
    std::vector<std::string> openedLinks_;
};

}  // namespace carpark
