#include "http/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "types/json_text.h"

namespace carpark {

namespace {

using SteadyClock = std::chrono::steady_clock;

// One transfer. The worker fills the outcome; only the main thread touches `download`.
struct Job {
    std::shared_ptr<Download> download;
    std::string address;
    bool picture = false;
    bool document = false;
    DownloadLimits limits;
    std::vector<uint8_t> body;
    bool tooLarge = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    DownloadResult result = DownloadResult::inProgress;
    std::string error;
    std::string text;
    PictureRef decoded;
    std::shared_ptr<const JsonDocument> parsed;
    int64_t status = 0;
};

void initialiseCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool isWebAddress(const std::string& address) {
    std::string scheme = address.substr(0, address.find("://"));
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return address.find("://") != std::string::npos && (scheme == "http" || scheme == "https");
}

size_t keepBody(char* data, size_t size, size_t count, void* context) {
    auto& job = *static_cast<Job*>(context);
    size_t bytes = size * count;
    if (job.body.size() + bytes > job.limits.maxBodyBytes) {
        job.tooLarge = true;
        return 0;  // ends the transfer with a write error
    }
    job.body.insert(job.body.end(), data, data + bytes);
    return bytes;
}

void fail(Job& job, DownloadResult result, const std::string& why) {
    job.result = result;
    job.error = job.address + ": " + why;
}

void conclude(Job& job, CURL* easy, CURLcode code) {
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    job.status = status;
    if (job.tooLarge || code == CURLE_FILESIZE_EXCEEDED)
        return fail(job, DownloadResult::dataProcessingError,
                    "body larger than " + std::to_string(job.limits.maxBodyBytes) + " bytes");
    if (code == CURLE_BAD_CONTENT_ENCODING)
        return fail(job, DownloadResult::dataProcessingError, job.errorBuffer);
    if (code != CURLE_OK)
        return fail(job, DownloadResult::connectionError,
                    job.errorBuffer[0] ? job.errorBuffer : curl_easy_strerror(code));
    if (status >= 400)
        return fail(job, DownloadResult::protocolError, "HTTP status " + std::to_string(status));
    if (job.picture) {
        auto picture = decodePicture(job.body, job.limits.maxPicturePixels);
        if (!picture)
            return fail(job, DownloadResult::dataProcessingError,
                        "the body is not a PNG or JPEG picture of at most " +
                            std::to_string(job.limits.maxPicturePixels) + " pixels");
        picture->name = job.address;
        job.decoded = std::make_shared<Picture>(std::move(*picture));
    } else {
        job.text.assign(job.body.begin(), job.body.end());
        if (job.document) job.parsed = readJsonDocument(job.text);
    }
    job.result = DownloadResult::success;
}

CURL* transferFor(Job& job) {
    CURL* easy = curl_easy_init();
    curl_easy_setopt(easy, CURLOPT_URL, job.address.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(job.limits.connectMilliseconds));
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT,
                     static_cast<long>(job.limits.stallBytesPerSecond));
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, static_cast<long>(job.limits.stallSeconds));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(job.limits.totalSeconds * 1000));
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE,
                     static_cast<curl_off_t>(job.limits.maxBodyBytes));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, keepBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &job);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, job.errorBuffer);
    curl_easy_setopt(easy, CURLOPT_PRIVATE, &job);
    return easy;
}

}  // namespace

// The background thread: one multiplexed set of transfers, fed and drained under one lock.
class HttpClient::Worker {
public:
    Worker() : multi_(curl_multi_init()), thread_([this] { run(); }) {}

    ~Worker() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        curl_multi_wakeup(multi_);
        thread_.join();
        curl_multi_cleanup(multi_);
    }

    void add(std::unique_ptr<Job> job) {
        {
            std::lock_guard lock(mutex_);
            incoming_.push_back(std::move(job));
        }
        ++outstanding_;
        curl_multi_wakeup(multi_);
    }

    std::size_t outstanding() const { return outstanding_; }

    // The transfers that ended, waiting until `deadline` at most for all of them to end.
    std::vector<std::unique_ptr<Job>> collect(SteadyClock::time_point deadline) {
        std::unique_lock lock(mutex_);
        ended_.wait_for(lock, deadline - SteadyClock::now(),
                        [this] { return finished_.size() == outstanding_; });
        auto out = std::move(finished_);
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

    // Starts the transfers handed over since the last turn; false once the client is going.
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

HttpClient::HttpClient(Engine& /*engine*/) {}

HttpClient::~HttpClient() = default;

std::shared_ptr<const Download> HttpClient::getText(const std::string& address) {
    return start(address, Body::text);
}

std::shared_ptr<const Download> HttpClient::getPicture(const std::string& address) {
    return start(address, Body::picture);
}

std::shared_ptr<const Download> HttpClient::getDocument(const std::string& address) {
    return start(address, Body::document);
}

std::shared_ptr<const Download> HttpClient::start(const std::string& address, Body body) {
    auto download = std::make_shared<Download>();
    download->address = address;
    if (!isWebAddress(address)) {
        download->result = DownloadResult::connectionError;
        download->error = "\"" + address + "\": only http and https addresses are fetched";
        return download;
    }
    initialiseCurlOnce();
    if (!worker_) worker_ = std::make_unique<Worker>();
    auto job = std::make_unique<Job>();
    job->download = download;
    job->address = address;
    job->picture = body == Body::picture;
    job->document = body == Body::document;
    job->limits = limits_;
    worker_->add(std::move(job));
    return download;
}

void HttpClient::frameBegun(double realDelta) {
    auto now = SteadyClock::now();
    if (worker_ && worker_->outstanding() > 0) {
        auto frameEnd = lastFrame_ + std::chrono::duration_cast<SteadyClock::duration>(
                                         std::chrono::duration<double>(realDelta));
        for (auto& job : worker_->collect(std::max(now, frameEnd))) {
            Download& download = *job->download;
            download.status = job->status;
            download.error = std::move(job->error);
            download.text = std::move(job->text);
            download.picture = std::move(job->decoded);
            download.document = std::move(job->parsed);
            download.result = job->result;
        }
    }
    lastFrame_ = SteadyClock::now();
}

}  // namespace carpark
