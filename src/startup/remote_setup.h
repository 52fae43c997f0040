// Remote configuration: at start-up, downloads the scene's documents one at a time, in list
// order, and writes each over its live object (the cross-promotion dealer, the ads
// configuration, the tuning object), logging each object's fields first as a template for the
// document. It also carries the ads' test-mode flags and a timer that can move the start scene
// on.
//
// Addresses: an entry whose scene address is empty takes the project settings' server address
// named after its kind ("OfflineAdsData", "AdsDataManager", "GameTunner"), and an empty
// `testString` the one named "connectionTest". With none set, downloads fail at once and the
// objects keep their scene values, or take the entries' stand-by texts.
//
// The connection test `isInternetOn` sends a real probe: a GET of `testString` in the
// background, never blocking a frame. Any answer from the server, an HTTP error status
// included, means it can be reached, and from then on the test reports true; while the probe
// runs, or after it failed to connect, it reports false, and a failed probe is sent again a
// second of real time later. With no `testString` there is nothing to probe and it reports
// true, so the downloads report their own failures.
//
// A downloaded document is read on the download's own thread; the frame that applies it only
// assigns the fields, however many keys the text holds. A text it was not read from (the
// scene's stand-by text, or one changed since) is read when it is applied.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "core/component.h"
#include "core/ref.h"
#include "device/application.h"
#include "startup/remote_data.h"
#include "types/per_engine.h"

namespace carpark {

struct Download;
struct JsonDocument;

class RemoteSetup : public Component {
public:
    static PerEngine<Ref<RemoteSetup>> Instance;
    static PerEngine<bool>
        isValuesFetched;  // set once every document has been applied; never reset

    bool isControllingLoading = false;
    bool adsTestingMode = false;
    bool gameTestMode = false;
    bool primoTestMode = false;
    bool kelvoTestMode = false;
    std::string testingIdentifier = ApplicationInfo::kDefaultIdentifier;
    std::string appIdentifier;
    std::string testString;
    std::vector<StringsRetirvialData> stringsRetirvialData;

    bool isInternetOn();
    // Writes every entry's text over its object, then sets isValuesFetched. A text that is not
    // a valid document, or one without a live object to overwrite, throws: later entries are
    // not applied.
    void LoadData();
    // After 7 s of real time, moves to the next scene when isControllingLoading is set.
    Routine LoadingRoutine();
    // Both test modes on exactly when the running application is the testing one.
    void decideTestMode(const std::string& applicationIdentifier);

    void onCreate() override;
    void onShown() override;

private:
    Routine fetchRoutine();
    Routine downloadEntry(std::string address);
    void takeAddressesFromSettings();
    // The document read from `entry`'s text, when it is still the text it was read from.
    const JsonDocument* readDocumentOf(const StringsRetirvialData& entry) const;

    std::shared_ptr<const Download> probe_;
    double nextProbeAt_ = 0.0;  // real time
    bool reached_ = false;
    bool fetchStarted_ = false;
    std::vector<std::shared_ptr<const JsonDocument>> readDocuments_;  // by entry
};

}  // namespace carpark
