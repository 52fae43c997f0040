#include "http/native_transport.h"

#include <curl/curl.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace carpark {

namespace {

using SteadyClock = std::chrono::steady_clock;

// One transfer as libcurl carries it.
struct Job {
    std::unique_ptr<Transfer> transfer;
    std::vector<uint8_t> body;
    bool tooLarge = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};
};

void initialiseCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

size_t keepBody(char* data, size_t size, size_t count, void* context) {
    auto& job = *static_cast<Job*>(context);
    size_t bytes = size * count;
    if (job.body.size() + bytes > job.transfer->limits.maxBodyBytes) {
        job.tooLarge = true;
        return 0;  // ends the transfer with a write error
    }
    job.body.insert(job.body.end(), data, data + bytes);
    return bytes;
}

void conclude(Job& job, CURL* easy, CURLcode code) {
    Transfer& transfer = *job.transfer;
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    transfer.status = status;
    if (job.tooLarge || code == CURLE_FILESIZE_EXCEEDED)
        return failTransfer(
            transfer, DownloadResult::dataProcessingError,
            "body larger than " + std::to_string(transfer.limits.maxBodyBytes) + " bytes");
    if (code == CURLE_BAD_CONTENT_ENCODING)
        return failTransfer(transfer, DownloadResult::dataProcessingError, job.errorBuffer);
    if (code != CURLE_OK)
        return failTransfer(transfer, DownloadResult::connectionError,
                            job.errorBuffer[0] ? job.errorBuffer : curl_easy_strerror(code));
    if (status >= 400)
        return failTransfer(transfer, DownloadResult::protocolError,
                            "HTTP status " + std::to_string(status));
    concludeBody(transfer, job.body);
}

CURL* transferFor(Job& job) {
    const DownloadLimits& limits = job.transfer->limits;
    CURL* easy = curl_easy_init();
    curl_easy_setopt(easy, CURLOPT_URL, job.transfer->address.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(limits.connectMilliseconds));
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, static_cast<long>(limits.stallBytesPerSecond));
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, static_cast<long>(limits.stallSeconds));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.totalSeconds * 1000));
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBodyBytes));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, keepBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &job);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, job.errorBuffer);
    curl_easy_setopt(easy, CURLOPT_PRIVATE, &job);
    return easy;
}

// The background thread: one multiplexed set of transfers, fed and drained under one lock.
class NativeTransport : public DownloadTransport {
public:
    NativeTransport()
        : multi_((initialiseCurlOnce(), curl_multi_init())), thread_([this] { run(); }) {}

    ~NativeTransport() override {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        curl_multi_wakeup(multi_);
        thread_.join();
        curl_multi_cleanup(multi_);
    }

    void start(std::unique_ptr<Transfer> transfer) override {
        auto job = std::make_unique<Job>();
        job->transfer = std::move(transfer);
        {
            std::lock_guard lock(mutex_);
            incoming_.push_back(std::move(job));
        }
        ++outstanding_;
        curl_multi_wakeup(multi_);
    }

    std::size_t outstanding() const override { return outstanding_; }

    std::vector<std::unique_ptr<Transfer>> collect(SteadyClock::time_point deadline) override {
        std::unique_lock lock(mutex_);
        ended_.wait_for(lock, deadline - SteadyClock::now(),
                        [this] { return finished_.size() == outstanding_; });
        std::vector<std::unique_ptr<Transfer>> out;
        for (auto& job : finished_) out.push_back(std::move(job->transfer));
        finished_.clear();
        outstanding_ -= out.size();
        return out;
    }

private:
    void run() {
        std::map<CURL*, std::unique_ptr<Job>> active;
        while (admit(active)) {
            int running = 0;
            curl_multi_perform(multi_, &running);
            int queued = 0;
            while (CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
                if (message->msg != CURLMSG_DONE) continue;
                CURL* easy = message->easy_handle;
                auto job = std::move(active.at(easy));
                active.erase(easy);
                conclude(*job, easy, message->data.result);
                curl_multi_remove_handle(multi_, easy);
                curl_easy_cleanup(easy);
                std::lock_guard lock(mutex_);
                finished_.push_back(std::move(job));
                ended_.notify_all();
            }
            curl_multi_poll(multi_, nullptr, 0, 1000, nullptr);
        }
        for (auto& [easy, job] : active) {
            curl_multi_remove_handle(multi_, easy);
            curl_easy_cleanup(easy);
        }
    }

    // Starts the transfers handed over since the last turn; false once the transport is going.
    bool admit(std::map<CURL*, std::unique_ptr<Job>>& active) {
        std::lock_guard lock(mutex_);
        if (stopping_) return false;
        for (auto& job : incoming_) {
            CURL* easy = transferFor(*job);
            curl_multi_add_handle(multi_, easy);
            active.emplace(easy, std::move(job));
        }
        incoming_.clear();
        return true;
    }

    CURLM* multi_;
    std::mutex mutex_;
    std::condition_variable ended_;
    std::vector<std::unique_ptr<Job>> incoming_;
    std::vector<std::unique_ptr<Job>> finished_;
    bool stopping_ = false;
    std::size_t outstanding_ = 0;  // handed over and not yet collected; main thread only
    std::thread thread_;           // last: starts once everything above is ready
};

}  // namespace

std::unique_ptr<DownloadTransport> makeNativeTransport() {
    return std::make_unique<NativeTransport>();
}

}  // namespace carpark
