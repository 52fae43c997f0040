/*
 * Fetches the remote documents, writes them over the live components and then raises
 * isValuesFetched, which the ad dealer waits for. Creation fills in missing addresses; the first
 * showing starts fetchRoutine, which polls isInternetOn, downloads the entries one at a time and
 * ends in LoadData. A failed download leaves its entry's text alone, so LoadData works from the
 * text already there.
 */
#include "startup/remote_setup.h"

#include <algorithm>
#include <cctype>

#include "core/json_mapping.h"
#include "core/type_registry.h"
#include "engine/engine.h"
#include "http/http_client.h"
#include "log/log.h"
#include "scene/scene_loader.h"
#include "types/json_text.h"

namespace carpark {

PerEngine<Ref<RemoteSetup>> RemoteSetup::Instance;
PerEngine<bool> RemoteSetup::isValuesFetched{false};

namespace {
constexpr double kProbeRetrySeconds = 1.0;
constexpr double kLoadingSeconds = 7.0;

bool blank(const std::string& text) {
    // Empty text counts as blank as well. The parameter is unsigned char because isspace is
    // undefined for negative values.
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); });
}
}  // namespace

void RemoteSetup::onCreate() {
    if (!Instance.get(engine())) Instance.in(engine()) = this;
    takeAddressesFromSettings();
}

// Routines run only on shown components: the fetch starts as the component is first shown,
// right after its creation step.
void RemoteSetup::onShown() {
    // The component can be shown more than once, but the fetch runs only on the first showing.
    if (fetchStarted_) return;
    fetchStarted_ = true;
    startRoutine(fetchRoutine());
}

void RemoteSetup::takeAddressesFromSettings() {
    const auto& servers = object().engine().application().settings().serverAddresses;
    auto named = [&servers](const std::string& name) {
        auto it = servers.find(name);
        return it == servers.end() ? std::string() : it->second;
    };
    // Addresses set in the scene take precedence. A name missing from the settings gives an empty
    // string, and an empty testString makes isInternetOn answer true without a probe.
    if (testString.empty()) testString = named("connectionTest");
    for (auto& entry : stringsRetirvialData)
        if (entry.address.empty()) entry.address = named(remoteDataName(entry.remoteData));
}

// Never blocks: each call moves the probe one step on, so it has to be polled. The first call
// starts the request and returns false, and a later one reads the result. After a connection error
// at 12.0 seconds of real time, the next probe starts at 13.0 or later.
bool RemoteSetup::isInternetOn() {
    if (testString.empty() || reached_) return true;
    Engine& engine = object().engine();
    if (probe_ && probe_->ended()) {
        // Any result but a connection error counts as online, a protocol error included, since a
        // server did answer.
        reached_ = probe_->result != DownloadResult::connectionError;
        if (reached_) return true;
        probe_.reset();
        nextProbeAt_ = engine.clock().realTime + kProbeRetrySeconds;
    }
    if (!probe_ && engine.clock().realTime >= nextProbeAt_)
        probe_ = engine.subsystem<HttpClient>().getText(testString);
    return false;
}

Routine RemoteSetup::fetchRoutine() {
    auto online = waitFor([this] { return isInternetOn(); });
    co_await online;
    if (isInternetOn() && !stringsRetirvialData.empty()) {
        for (std::size_t i = 0; i < stringsRetirvialData.size(); ++i) {
            Routine download = downloadEntry(stringsRetirvialData[i].address);
            co_await std::move(download);
        }
    }
    LoadData();
}

// Takes the address by value, so the routine has its own copy during the wait; a reference into
// the list could go stale.
Routine RemoteSetup::downloadEntry(std::string address) {
    auto download = object().engine().subsystem<HttpClient>().getDocument(address);
    auto ended = waitFor([download] { return download->ended(); });
    co_await ended;
    if (download->result != DownloadResult::success) {
        logger().debug(download->error);
        co_return;
    }
    // Searched for only after the wait, as the list may have changed since the request went out.
    auto first = std::find_if(stringsRetirvialData.begin(), stringsRetirvialData.end(),
                              [&address](const auto& entry) { return entry.address == address; });
    if (first == stringsRetirvialData.end()) co_return;
    first->data = download->text;
    // Kept the same length as the list, so an entry and its document share one index.
    readDocuments_.resize(stringsRetirvialData.size());
    readDocuments_[static_cast<std::size_t>(first - stringsRetirvialData.begin())] =
        download->document;
}

// The entry must be an element of stringsRetirvialData itself, because its index comes from its
// address; a copy would give a meaningless one. The text is compared so that a document is not
// used once the entry's data has changed. On null, the caller works from the text.
const JsonDocument* RemoteSetup::readDocumentOf(const StringsRetirvialData& entry) const {
    const auto i = static_cast<std::size_t>(&entry - stringsRetirvialData.data());
    if (i >= readDocuments_.size() || !readDocuments_[i]) return nullptr;
    return readDocuments_[i]->text == entry.data ? readDocuments_[i].get() : nullptr;
}

// Applies the entries in list order, so a later one of the same kind is written over an earlier
// one. A missing target is accepted only when its text is blank; otherwise the exception stops the
// remaining entries and leaves the flag unraised.
void RemoteSetup::LoadData() {
    for (const auto& entry : stringsRetirvialData) {
        Component* target = liveTargetOf(engine(), entry.remoteData);
        logger().debug(target ? toJson(*target).dump() : "{}");
        if (const JsonDocument* read = readDocumentOf(entry); target && read)
            overwriteFromJson(*target, *read);
        else if (target)
            overwriteFromJson(*target, entry.data);
        else if (!blank(entry.data))
            throw MappingError("no live " + remoteDataName(entry.remoteData) +
                               " to overwrite from its document");
    }
    // Raised after the last entry, and also when nothing was downloaded, so those waiting for it
    // can go on.
    isValuesFetched.in(engine()) = true;
}

// Runs on the ads start-up component, which may outlive this one.
Routine RemoteSetup::LoadingRoutine() {
    Ref<RemoteSetup> self(this);
    co_await waitRealSeconds(kLoadingSeconds);
    // Checked after the wait: the component may have gone by then, and a change to
    // isControllingLoading during those 7 seconds still counts.
    if (!self || !self->isControllingLoading) co_return;
    if (SceneLoader* loader = SceneLoader::running())
        loader->load(self->engine().activeScene().buildIndex + 1);
    else
        logger().error("no scenes to move on to from the start scene");
}

void RemoteSetup::decideTestMode(const std::string& applicationIdentifier) {
    // Sets both flags to the same answer, so a mismatch also turns off a mode that was switched on
    // before.
    primoTestMode = kelvoTestMode = applicationIdentifier == testingIdentifier;
}

namespace {
using R = RemoteSetup;

}  // namespace

void registerRemoteSetup() {
    registerComponent<R>("RemoteSetup", [](TypeBuilder<R>& t) {
        // A class field because the flag is held once per engine and not in each component.
        t.classField("isValuesFetched", &R::isValuesFetched);
        t.field("isControllingLoading", &R::isControllingLoading);
        t.field("adsTestingMode", &R::adsTestingMode);
        t.field("gameTestMode", &R::gameTestMode);
        t.field("primoTestMode", &R::primoTestMode);
        t.field("kelvoTestMode", &R::kelvoTestMode);
        t.field("testingIdentifier", &R::testingIdentifier);
        t.field("appIdentifier", &R::appIdentifier);
        t.field("testString", &R::testString);
        t.field("stringsRetirvialData", &R::stringsRetirvialData);
        t.operation("isInternetOn", &R::isInternetOn);
        t.operation("LoadData", &R::LoadData);
        t.operation("LoadingRoutine", &R::LoadingRoutine);
    });
}

}  // namespace carpark
