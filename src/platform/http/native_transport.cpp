#include "http/native_transport.h"

#include <curl/curl.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "device/loaded_library.h"

namespace carpark {

namespace {

using SteadyClock = std::chrono::steady_clock;

// One transfer as libcurl carries it.
struct Job {
    // The handle made by transferFor keeps raw pointers to this Job, so it must stay at one
    // address until the handle is cleaned up; moving the unique_ptr that owns it does not move the
    // Job.
    std::unique_ptr<Transfer> transfer;
    std::vector<uint8_t> body;
    // Set by keepBody, because libcurl reports its refusal as a plain write error.
    bool tooLarge = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};
};

// The library's calls made here, loaded with the first download rather than linked: a run that
// downloads nothing maps neither the library nor the large tree it brings (TLS, name look-up,
// authentication).
struct CurlLibrary {
    // The types come from the curl header, so calls through this table are checked like direct
    // ones, apart from the variadic easySetopt and easyGetinfo.
    decltype(&curl_global_init) globalInit;
    decltype(&curl_easy_init) easyInit;
    decltype(&curl_easy_setopt) easySetopt;
    decltype(&curl_easy_getinfo) easyGetinfo;
    decltype(&curl_easy_strerror) easyStrerror;
    decltype(&curl_easy_cleanup) easyCleanup;
    decltype(&curl_multi_init) multiInit;
    decltype(&curl_multi_add_handle) multiAddHandle;
    decltype(&curl_multi_remove_handle) multiRemoveHandle;
    decltype(&curl_multi_perform) multiPerform;
    decltype(&curl_multi_info_read) multiInfoRead;
    decltype(&curl_multi_poll) multiPoll;
    decltype(&curl_multi_wakeup) multiWakeup;
    decltype(&curl_multi_cleanup) multiCleanup;
};

const CurlLibrary* loadCurl(std::string& why) {
    const std::string file = "libcurl.so.4";
    void* library = loadLibrary(file, why);
    // Static because the returned pointer, and the reference each transport keeps, must outlive
    // this call.
    static CurlLibrary found;
    if (library && findCall(library, "curl_global_init", found.globalInit, why) &&
        findCall(library, "curl_easy_init", found.easyInit, why) &&
        findCall(library, "curl_easy_setopt", found.easySetopt, why) &&
        findCall(library, "curl_easy_getinfo", found.easyGetinfo, why) &&
        findCall(library, "curl_easy_strerror", found.easyStrerror, why) &&
        findCall(library, "curl_easy_cleanup", found.easyCleanup, why) &&
        findCall(library, "curl_multi_init", found.multiInit, why) &&
        findCall(library, "curl_multi_add_handle", found.multiAddHandle, why) &&
        findCall(library, "curl_multi_remove_handle", found.multiRemoveHandle, why) &&
        findCall(library, "curl_multi_perform", found.multiPerform, why) &&
        findCall(library, "curl_multi_info_read", found.multiInfoRead, why) &&
        findCall(library, "curl_multi_poll", found.multiPoll, why) &&
        findCall(library, "curl_multi_wakeup", found.multiWakeup, why) &&
        findCall(library, "curl_multi_cleanup", found.multiCleanup, why)) {
        // Must come before the other libcurl calls; it runs once because curlLibrary calls
        // loadCurl once.
        found.globalInit(CURL_GLOBAL_DEFAULT);
        return &found;
    }
    why = "downloads need " + file + ": " + why;
    return nullptr;
}

// Loaded once, for every transport of the process; null, with `why`, when it cannot be.
const CurlLibrary* curlLibrary(std::string& why) {
    static std::string whyNot;
    // whyNot is declared first because this initialiser fills it. A failed load is remembered too:
    // later calls get the same reason and do not try again.
    static const CurlLibrary* library = loadCurl(whyNot);
    why = whyNot;
    return library;
}

// libcurl's write callback, run on the background thread inside multiPerform, possibly many times
// for one body. Returning any count other than the bytes offered aborts the transfer.
size_t keepBody(char* data, size_t size, size_t count, void* context) {
    auto& job = *static_cast<Job*>(context);
    size_t bytes = size * count;
    // A body of exactly maxBodyBytes is kept. With a limit of 100 and 90 bytes held, a piece of 10
    // fits and one of 11 is refused whole.
    if (job.body.size() + bytes > job.transfer->limits.maxBodyBytes) {
        job.tooLarge = true;
        return 0;  // ends the transfer with a write error
    }
    job.body.insert(job.body.end(), data, data + bytes);
    return bytes;
}

// Turns libcurl's outcome into the transfer's result. The order of the tests matters, as the more
// specific causes must be picked out before the general connection error.
void conclude(const CurlLibrary& curl, Job& job, CURL* easy, CURLcode code) {
    Transfer& transfer = *job.transfer;
    long status = 0;
    curl.easyGetinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    transfer.status = status;
    // A body can be refused in two ways: by keepBody as the bytes arrive, or by libcurl when the
    // announced length already exceeds the limit.
    if (job.tooLarge || code == CURLE_FILESIZE_EXCEEDED)
        return failTransfer(
            transfer, DownloadResult::dataProcessingError,
            "body larger than " + std::to_string(transfer.limits.maxBodyBytes) + " bytes");
    if (code == CURLE_BAD_CONTENT_ENCODING)
        return failTransfer(transfer, DownloadResult::dataProcessingError, job.errorBuffer);
    // The buffer holds the detailed message but may be empty for some errors, hence the general
    // text as a fallback.
    if (code != CURLE_OK)
        return failTransfer(transfer, DownloadResult::connectionError,
                            job.errorBuffer[0] ? job.errorBuffer : curl.easyStrerror(code));
    // libcurl counts an answer such as 404 as a completed transfer, so the status has to be tested
    // separately.
    if (status >= 400)
        return failTransfer(transfer, DownloadResult::protocolError,
                            "HTTP status " + std::to_string(status));
    concludeBody(transfer, job.body);
}

CURL* transferFor(const CurlLibrary& curl, Job& job) {
    const DownloadLimits& limits = job.transfer->limits;
    CURL* easy = curl.easyInit();
    curl.easySetopt(easy, CURLOPT_URL, job.transfer->address.c_str());
    curl.easySetopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirect targets need their own restriction, since isWebAddress saw only the first address.
    // A sixth redirect ends the transfer as a connection error.
    curl.easySetopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl.easySetopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl.easySetopt(easy, CURLOPT_MAXREDIRS, 5L);
    // Keeps libcurl from using signals for time-outs, which does not suit a process with several
    // threads.
    curl.easySetopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl.easySetopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    // easySetopt is variadic and converts nothing, so each number must be cast to the exact type
    // its option expects: long here, curl_off_t for the body size.
    curl.easySetopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connectMilliseconds));
    curl.easySetopt(easy, CURLOPT_LOW_SPEED_LIMIT, static_cast<long>(limits.stallBytesPerSecond));
    curl.easySetopt(easy, CURLOPT_LOW_SPEED_TIME, static_cast<long>(limits.stallSeconds));
    curl.easySetopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.totalSeconds * 1000));
    // Stops early only when the server announces a length; keepBody counts the bytes in any case.
    curl.easySetopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBodyBytes));
    curl.easySetopt(easy, CURLOPT_WRITEFUNCTION, keepBody);
    curl.easySetopt(easy, CURLOPT_WRITEDATA, &job);
    curl.easySetopt(easy, CURLOPT_ERRORBUFFER, job.errorBuffer);
    curl.easySetopt(easy, CURLOPT_PRIVATE, &job);
    return easy;
}

// The background thread: one multiplexed set of transfers, fed and drained under one lock.
class NativeTransport : public DownloadTransport {
public:
    explicit NativeTransport(const CurlLibrary& curl)
        : curl_(curl), multi_(curl.multiInit()), thread_([this] { run(); }) {}

    // The order matters: the flag is set under the lock, the wake-up makes the thread see it, and
    // the multi handle is freed only after the join, because run() still removes its easy handles
    // from it. Transfers not yet collected are dropped, and their downloads stay in progress.
    ~NativeTransport() override {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        curl_.multiWakeup(multi_);
        thread_.join();
        curl_.multiCleanup(multi_);
    }

    void start(std::unique_ptr<Transfer> transfer) override {
        auto job = std::make_unique<Job>();
        job->transfer = std::move(transfer);
        {
            std::lock_guard lock(mutex_);
            incoming_.push_back(std::move(job));
        }
        // Needs no lock, because the background thread never reads this count.
        ++outstanding_;
        curl_.multiWakeup(multi_);
    }

    std::size_t outstanding() const override { return outstanding_; }

    std::vector<std::unique_ptr<Transfer>> collect(SteadyClock::time_point deadline) override {
        std::unique_lock lock(mutex_);
        // Each finished job triggers a notification, but the wait ends early only when every
        // outstanding one is there. At the deadline the jobs finished so far are returned and the
        // rest stay counted.
        ended_.wait_for(lock, deadline - SteadyClock::now(),
                        [this] { return finished_.size() == outstanding_; });
        std::vector<std::unique_ptr<Transfer>> out;
        for (auto& job : finished_) out.push_back(std::move(job->transfer));
        finished_.clear();
        outstanding_ -= out.size();
        return out;
    }

private:
    // Each turn admits new jobs, lets libcurl move data, concludes what has ended and then sleeps
    // in the poll.
    void run() {
        std::map<CURL*, std::unique_ptr<Job>> active;
        while (admit(active)) {
            int running = 0;
            curl_.multiPerform(multi_, &running);
            int queued = 0;
            while (CURLMsg* message = curl_.multiInfoRead(multi_, &queued)) {
                if (message->msg != CURLMSG_DONE) continue;
                CURL* easy = message->easy_handle;
                // Taken out of the map before the handle is freed, so the job lives on with its
                // result while the map holds only live handles.
                auto job = std::move(active.at(easy));
                active.erase(easy);
                // Done without the lock, since decoding a large picture would otherwise block
                // start() and collect(). It must also precede the removal below, which invalidates
                // both message and handle.
                conclude(curl_, *job, easy, message->data.result);
                curl_.multiRemoveHandle(multi_, easy);
                curl_.easyCleanup(easy);
                std::lock_guard lock(mutex_);
                finished_.push_back(std::move(job));
                ended_.notify_all();
            }
            // A wake-up sent before this call still ends it at once, so a job queued after admit()
            // does not wait out the 1000 ms.
            curl_.multiPoll(multi_, nullptr, 0, 1000, nullptr);
        }
        // On stopping, the handles go before the map destroys the jobs they point to.
        for (auto& [easy, job] : active) {
            curl_.multiRemoveHandle(multi_, easy);
            curl_.easyCleanup(easy);
        }
    }

    // Starts the transfers handed over since the last turn; false once the transport is going.
    bool admit(std::map<CURL*, std::unique_ptr<Job>>& active) {
        std::lock_guard lock(mutex_);
        if (stopping_) return false;
        for (auto& job : incoming_) {
            CURL* easy = transferFor(curl_, *job);
            curl_.multiAddHandle(multi_, easy);
            active.emplace(easy, std::move(job));
        }
        incoming_.clear();
        return true;
    }

    const CurlLibrary& curl_;
    CURLM* multi_;
    std::mutex mutex_;
    std::condition_variable ended_;
    std::vector<std::unique_ptr<Job>> incoming_;
    std::vector<std::unique_ptr<Job>> finished_;
    bool stopping_ = false;
    std::size_t outstanding_ = 0;  // handed over and not yet collected; main thread only
    std::thread thread_;           // last: starts once everything above is ready
};

// Without the library: each download ends as it starts, saying why.
class UnloadedTransport : public DownloadTransport {
public:
    explicit UnloadedTransport(std::string why) : why_(std::move(why)) {}

    // The failed transfer still waits for collect(), so the download ends at a frame's beginning
    // as with the real transport.
    void start(std::unique_ptr<Transfer> transfer) override {
        failTransfer(*transfer, DownloadResult::connectionError, why_);
        ended_.push_back(std::move(transfer));
    }
    std::size_t outstanding() const override { return ended_.size(); }
    std::vector<std::unique_ptr<Transfer>> collect(SteadyClock::time_point) override {
        // Leaves the list empty, so outstanding() returns to 0.
        return std::exchange(ended_, {});
    }

private:
    std::string why_;
    std::vector<std::unique_ptr<Transfer>> ended_;
};

}  // namespace

std::unique_ptr<DownloadTransport> makeNativeTransport() {
    std::string why;
    if (const CurlLibrary* curl = curlLibrary(why)) return std::make_unique<NativeTransport>(*curl);
    return std::make_unique<UnloadedTransport>(why);
}

}  // namespace carpark
