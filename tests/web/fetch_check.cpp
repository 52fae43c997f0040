// The browser's download transport in a real browser: downloads of every kind of ending from
// fetch_server.py, which serves this page too, each checked against the result and error text
// the native client gives. The page announces window.carpark.finished, with one line a case in
// #log ("ok NAME" or "FAIL NAME: why").
#include <emscripten.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "browser/fetch_transport.h"
#include "http/transfer.h"
#include "types/json_text.h"

using namespace carpark;

namespace {

enum class Body { text, document, picture };

// One download and the ending it must have. `errorPart` is looked at for failures and
// `bodyIsRight` for successes, so a success has to set the latter: calling an empty std::function
// throws.
struct Case {
    const char* name;
    Body body;
    std::string address;
    DownloadResult result;
    const char* errorPart;  // in the error text, besides the address
    std::function<bool(const Transfer&)> bodyIsRight = {};
    // Longer than the 1 second to connect and the 2 seconds of stall in testLimits, so those
    // limits are reached first; the trickle case lowers it to 2 to meet the deadline itself.
    int64_t totalSeconds = 5;
};

// Low enough that a bad download ends within seconds and with little data: a body of 4097 bytes is
// already too large, while the 3 by 2 picture, 6 pixels, is far below 1000.
DownloadLimits testLimits(const Case& c) {
    DownloadLimits limits;
    limits.connectMilliseconds = 1000;
    limits.stallBytesPerSecond = 10;
    limits.stallSeconds = 2;
    limits.totalSeconds = c.totalSeconds;
    limits.maxBodyBytes = 4096;
    limits.maxPicturePixels = 1000;
    return limits;
}

// Copies the result at once, since Emscripten may reuse the returned buffer on the next call.
std::string pageText(const char* expression) {
    return emscripten_run_script_string(expression);
}

std::vector<Case> cases() {
    const std::string origin = pageText("location.origin");
    // The page has to be opened with the port in its `dead` query parameter; the page's own origin
    // cannot serve here, as a server listens on it.
    const std::string dead =
        "http://127.0.0.1:" + pageText("new URLSearchParams(location.search).get('dead')") + "/";
    const auto at = [&](const char* path) { return origin + path; };
    const auto isText = [](const Transfer& t) { return t.text == "{\"tries\": 3}"; };
    return {
        {"a text", Body::text, at("/text"), DownloadResult::success, "", isText},
        {"a text behind a redirect", Body::text, at("/away"), DownloadResult::success, "", isText},
        {"a document", Body::document, at("/text"), DownloadResult::success, "",
         [](const Transfer& t) {
             // The order matters: `parsed` and its `value` are tested before the lookup
             // dereferences them.
             return t.parsed && t.parsed->value && (*t.parsed->value)["tries"] == 3;
         }},
        {"a picture", Body::picture, at("/picture.png"), DownloadResult::success, "",
         [](const Transfer& t) {
             return t.decoded && t.decoded->width == 3 && t.decoded->height == 2;
         }},
        {"a picture over the pixel limit", Body::picture, at("/giant.png"),
         DownloadResult::dataProcessingError, "not a PNG or JPEG picture of at most 1000 pixels"},
        {"a body that is no picture", Body::picture, at("/not-a-picture.png"),
         DownloadResult::dataProcessingError, "not a PNG or JPEG picture"},
        {"a missing page", Body::text, at("/missing"), DownloadResult::protocolError,
         "HTTP status 404"},
        {"a server error", Body::text, at("/broken"), DownloadResult::protocolError,
         "HTTP status 500"},
        {"a declared body over the size limit", Body::text, at("/huge"),
         DownloadResult::dataProcessingError, "body larger than 4096 bytes"},
        // The server holds the connection open after the body passed the limit: only an abort
        // as it streams in ends it before the stall or the deadline does.
        {"a streamed body over the size limit", Body::text, at("/huge-streamed"),
         DownloadResult::dataProcessingError, "body larger than 4096 bytes"},
        {"no answer", Body::text, at("/silent"), DownloadResult::connectionError,
         "Connection timed out after"},
        {"a stall after the headers", Body::text, at("/slow"), DownloadResult::connectionError,
         "Operation too slow. Less than 10 bytes/sec transferred the last 2 seconds"},
        {"a steady trickle past the deadline",
         Body::text,
         at("/trickle"),
         DownloadResult::connectionError,
         "Operation timed out after",
         {},
         2},
        {"a dead port", Body::text, dead, DownloadResult::connectionError,
         "Couldn't connect to server"},
    };
}

std::string resultName(DownloadResult result) {
    switch (result) {
        case DownloadResult::inProgress:
            return "in progress";
        case DownloadResult::success:
            return "success";
        case DownloadResult::connectionError:
            return "connection error";
        case DownloadResult::protocolError:
            return "protocol error";
        case DownloadResult::dataProcessingError:
            break;
    }
    return "data-processing error";
}

// Empty when the transfer ended as the case demands, otherwise the reason for its FAIL line. The
// result is compared first, so a download that succeeds where it should not connect reads
// "success, not connection error", followed by its error text in brackets.
std::string verdict(const Case& c, const Transfer& t) {
    const auto named = [&](const std::string& part) {
        return t.error.find(c.address) != std::string::npos &&
               t.error.find(part) != std::string::npos;
    };
    if (t.result != c.result)
        return resultName(t.result) + ", not " + resultName(c.result) + " (" + t.error + ")";
    if (c.result == DownloadResult::success)
        return !t.error.empty()   ? "an error text: " + t.error
               : c.bodyIsRight(t) ? ""
                                  : "wrong body";
    return named(c.errorPart) ? "" : "the error text is \"" + t.error + "\"";
}

void report(const std::string& line) {
    // `$0` arrives as a plain address in the program's memory, so UTF8ToString has to turn it into
    // a script string while `line` still lives.
    EM_ASM({ document.getElementById('log').textContent += UTF8ToString($0) + '\n'; },
           line.c_str());
}

class Check {
public:
    void start() {
        // Filled once and left alone from here on: `caseOf_` keeps pointers to its elements, which
        // a growing vector would invalidate.
        cases_ = cases();
        for (const Case& c : cases_) {
            auto transfer = std::make_unique<Transfer>();
            transfer->address = c.address;
            transfer->picture = c.body == Body::picture;
            transfer->document = c.body == Body::document;
            transfer->limits = testLimits(c);
            // Noted before the move below empties `transfer`. The key is the object's address, so
            // the transport must hand back the very object it was given.
            caseOf_[transfer.get()] = &c;
            transport_->start(std::move(transfer));
        }
        // A rate of 0 follows the browser's animation frames, and `false` makes the call return,
        // so that main can end while frames go on.
        emscripten_set_main_loop_arg([](void* check) { static_cast<Check*>(check)->frame(); }, this,
                                     0, false);
    }

private:
    void frame() {
        // A transport that waited here would hold the page: the deadline is far away.
        const auto later = std::chrono::steady_clock::now() + std::chrono::hours(1);
        for (auto& transfer : transport_->collect(later)) ended(*transfer);
        // Frames go on until the last transfer is in; its line is in the log by then, ahead of the
        // finished mark.
        if (transport_->outstanding() > 0) return;
        emscripten_cancel_main_loop();
        // Sets a property of `window.carpark`, which has to exist by now.
        EM_ASM({ window.carpark.finished = 1; });
    }

    void ended(const Transfer& t) {
        const Case& c = *caseOf_.at(&t);
        const std::string why = verdict(c, t);
        report((why.empty() ? "ok " : "FAIL ") + std::string(c.name) +
               (why.empty() ? "" : ": " + why));
    }

    std::unique_ptr<DownloadTransport> transport_ = makeFetchTransport();
    std::vector<Case> cases_;
    std::map<const Transfer*, const Case*> caseOf_;
};

// Outlives main, which returns once the downloads are started: the main loop keeps a pointer to
// it.
Check check;

}  // namespace

int main() {
    check.start();
    return 0;
}
