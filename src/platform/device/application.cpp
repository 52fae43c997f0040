/*
 * Fills the project settings from a JSON file and carries out the game's requests to open links.
 * Each describe function pairs the file's keys with members, and loadProjectSettings applies those
 * pairs to a record that starts out with its defaults. Application then owns the settings for the
 * run. A link goes through openLink, which records it, and reaches the desktop only after the
 * session and address checks.
 */
#include "device/application.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#else
#include <spawn.h>
#include <sys/wait.h>
#endif

#include <algorithm>
#include <fstream>
#include <sstream>
#include <thread>

#include "device/regular_file.h"
#include "log/log.h"
#include "types/codec.h"
#include "types/json_text.h"

#if !defined(__EMSCRIPTEN__)
// POSIX leaves this declaration to the program. It is handed to the spawned child, which so
// inherits this process's environment.
extern char** environ;
#endif

namespace carpark {

// The strings are the keys as written in the settings file, so changing one stops existing files
// from setting that member.
void ApplicationInfo::describe(RecordFields<ApplicationInfo>& r) {
    r.field("identifier", &ApplicationInfo::identifier);
    r.field("productName", &ApplicationInfo::productName);
    r.field("companyName", &ApplicationInfo::companyName);
    r.field("platformName", &ApplicationInfo::platformName);
    r.field("isEditor", &ApplicationInfo::isEditor);
}

void ScreenInfo::describe(RecordFields<ScreenInfo>& r) {
    r.field("width", &ScreenInfo::width);
    r.field("height", &ScreenInfo::height);
    r.field("orientation", &ScreenInfo::orientation);
    r.field("dpi", &ScreenInfo::dpi);
    r.field("sleepTimeout", &ScreenInfo::sleepTimeout);
}

void DeviceInfo::describe(RecordFields<DeviceInfo>& r) {
    r.field("memoryMegabytes", &DeviceInfo::memoryMegabytes);
}

void PrimaryAdSettings::describe(RecordFields<PrimaryAdSettings>& r) {
    r.field("fillBanner", &PrimaryAdSettings::fillBanner);
    r.field("fillInterstitial", &PrimaryAdSettings::fillInterstitial);
    r.field("fillRewarded", &PrimaryAdSettings::fillRewarded);
    r.field("fillRewardedInterstitial", &PrimaryAdSettings::fillRewardedInterstitial);
    r.field("fillAppOpen", &PrimaryAdSettings::fillAppOpen);
    r.field("loadError", &PrimaryAdSettings::loadError);
    r.field("delaySeconds", &PrimaryAdSettings::delaySeconds);
    r.field("showSeconds", &PrimaryAdSettings::showSeconds);
    r.field("shownAd", &PrimaryAdSettings::shownAd);
    r.field("paidValue", &PrimaryAdSettings::paidValue);
    r.field("currency", &PrimaryAdSettings::currency);
}

// The first four members are records with describe functions of their own; a new group of settings
// needs both its own describe and a line here.
void ProjectSettings::describe(RecordFields<ProjectSettings>& r) {
    r.field("application", &ProjectSettings::application);
    r.field("screen", &ProjectSettings::screen);
    r.field("device", &ProjectSettings::device);
    r.field("primaryAds", &ProjectSettings::primaryAds);
    r.field("buildList", &ProjectSettings::buildList);
    r.field("storeAddress", &ProjectSettings::storeAddress);
    r.field("serverAddresses", &ProjectSettings::serverAddresses);
}

namespace {
// 4 shifted left by 20 is 4194304 bytes, or 4 MiB. A file of exactly that size is still read.
constexpr std::size_t kMaxSettingsBytes = std::size_t{4} << 20;
}  // namespace

ProjectSettings loadProjectSettings(const std::filesystem::path& file) {
    ProjectSettings settings;
    std::error_code error;
    // With an error code given, exists does not throw: a path that cannot be examined counts as
    // missing and gives the defaults.
    if (!std::filesystem::exists(file, error)) return settings;
    std::string text;
    try {
        text = readRegularFile(file, kMaxSettingsBytes);
    } catch (const FileError& e) {
        // The message already begins with the file's path, so it is passed on as it is, unlike the
        // errors caught below.
        throw ConversionError(e.what());
    }
    try {
        json doc = parseJsonText(text);
        if (!doc.is_object()) throw ConversionError("expected an object, got " + jsonTypeName(doc));
        // Fills a local record, so a failure part of the way through never hands the caller
        // half-read settings.
        prepareFields(recordFields<ProjectSettings>(), doc)(&settings);
    } catch (const std::exception& e) {
        throw ConversionError(file.string() + ": " + e.what());
    }
    return settings;
}

Application::Application(ProjectSettings settings) : settings_(std::move(settings)) {}

namespace {
// The scheme is matched in lower case only. Spaces, control characters and DEL are refused, while
// bytes above 0x7f pass. That needs the unsigned char: 0xC3 is 195 here, but as a signed char it
// would be -61 and fail the comparison.
bool isWebAddress(const std::string& address) {
    bool webScheme = address.starts_with("http://") || address.starts_with("https://");
    bool printable = std::all_of(address.begin(), address.end(),
                                 [](unsigned char c) { return c > 0x20 && c != 0x7f; });
    return webScheme && printable;
}

#if defined(__EMSCRIPTEN__)
// In the browser build the page is the desktop: a link opens in a tab of its own.
void openWithDesktop(const std::string& address) {
    EM_ASM({ window.open(UTF8ToString($0), '_blank', 'noopener'); }, address.c_str());
}
#else
// xdg-open returns once the browser is on its way; waiting on a thread of its own keeps the
// frame from stalling and reaps the child.
void openWithDesktop(const std::string& address) {
    // The address is captured by copy because the detached thread can outlive the caller's string.
    std::thread([address] {
        std::string program = "xdg-open";
        // argv takes pointers to writable characters, so the thread keeps strings of its own to
        // point into.
        std::string argument = address;
        char* argv[] = {program.data(), argument.data(), nullptr};
        pid_t child = 0;
        if (posix_spawnp(&child, "xdg-open", nullptr, nullptr, argv, environ) == 0)
            waitpid(child, nullptr, 0);
    }).detach();
}
#endif
}  // namespace

void Application::openLink(const std::string& address) {
    // Recorded ahead of both checks, so refused addresses are in the list too.
    openedLinks_.push_back(address);
    logger().debug("open link " + address);
    // Outside a desktop session the address is not checked, so nothing is logged as refused there.
    if (!desktopSession_) return;
    if (!isWebAddress(address)) {
        logger().error("refused to open \"" + address + "\": not a web address");
        return;
    }
    openWithDesktop(address);
}

}  // namespace carpark
