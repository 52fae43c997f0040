/*
 * Runs real downloads against a local server and checks the result, the error text and the moment
 * at which each one ends. The fixture adds routes that answer, fail, stall, redirect or send too
 * much, starts the server and gives the client small limits. A request returns a shared download
 * record at once. The tests then run engine frames until it has ended, because a response is
 * handed over as a frame begins and not when it arrives.
 */
#include "http/http_client.h"

#include <gtest/gtest.h>

#include <chrono>

#include "support/loopback_server.h"

using namespace carpark;
using carpark::testing::LoopbackServer;

namespace {

// Encodes a picture of one colour in memory, so the routes can serve any size the pixel limit
// needs without files on disk.
std::string pngOf(int width, int height) {
    auto bytes = encodePng(Picture(width, height, {1, 0, 0, 1}));
    return {bytes.begin(), bytes.end()};
}

class HttpClientTest : public ::testing::Test {
protected:
    HttpClientTest() {
        auto& r = server.routes();
        r.Get("/text",
              [](const auto&, auto& res) { res.set_content("{\"tries\": 3}", "text/plain"); });
        r.Get("/missing", [](const auto&, auto& res) { res.status = 404; });
        r.Get("/broken", [](const auto&, auto& res) { res.status = 500; });
        // Sends nothing while it holds, and 10 seconds is far beyond the stall limit of one second
        // set below.
        r.Get("/silent", [this](const auto&, auto&) { server.hold(10); });
        r.Get("/slow", [this](const auto&, auto& res) {
            res.set_chunked_content_provider("text/plain", [this](size_t, httplib::DataSink& sink) {
                // One byte goes out first, so the stall falls in the middle of a body and not
                // before the answer begins.
                sink.write("{", 1);
                server.hold(10);
                return false;
            });
        });
        // 100 bytes a second, steadily: never a stall. Not a text, which the server would
        // compress and so hold back until it has enough.
        r.Get("/trickle", [this](const auto&, auto& res) {
            res.set_chunked_content_provider("application/octet-stream",
                                             [this](size_t, httplib::DataSink& sink) {
                                                 // A hundred rounds of 10 bytes, 0.1 seconds apart,
                                                 // make 1000 bytes in about 10 seconds. That stays
                                                 // above the stall rate of 10 bytes a second and
                                                 // below the body limit of 4096, so only the overall
                                                 // deadline can end it.
                                                 for (int i = 0; i < 100; ++i) {
                                                     // A failed write means the client has gone, so the
                                                     // route stops instead of sitting out the remaining
                                                     // rounds.
                                                     if (!sink.write("0123456789", 10))
                                                         return false;
                                                     server.hold(0.1);
                                                 }
                                                 sink.done();
                                                 return true;
                                             });
        });
        r.Get("/huge", [](const auto&, auto& res) {
            res.set_content(std::string(5000, 'x'), "text/plain");
        });
        // A chunked answer announces no total size, so the excess can only show as the body comes
        // in. Five parts of 1000 bytes make 5000, over the limit of 4096.
        r.Get("/huge-chunked", [](const auto&, auto& res) {
            res.set_chunked_content_provider("text/plain", [](size_t, httplib::DataSink& sink) {
                std::string part(1000, 'x');
                for (int i = 0; i < 5; ++i) sink.write(part.data(), part.size());
                sink.done();
                return true;
            });
        });
        r.Get("/away", [](const auto&, auto& res) { res.set_redirect("/text"); });
        // A redirect that leaves the web for a local file. The address asked for is itself a web
        // address, so the check has to hold for the redirect's target too.
        r.Get("/to-file", [](const auto&, auto& res) { res.set_redirect("file:///etc/hostname"); });
        r.Get("/picture.png",
              [](const auto&, auto& res) { res.set_content(pngOf(3, 2), "image/png"); });
        // 40 by 30 is 1200 pixels, over the limit of 1000, while the 3 by 2 picture above has only
        // 6.
        r.Get("/giant.png",
              [](const auto&, auto& res) { res.set_content(pngOf(40, 30), "image/png"); });
        // Announced as a PNG but starting with a GIF signature, so the body and not its declared
        // type has to decide.
        r.Get("/not-a-picture.png",
              [](const auto&, auto& res) { res.set_content("GIF89a", "image/png"); });
        // The routes are all in place before the server starts to answer, so no request can meet a
        // half-filled table.
        server.start();
        // Small limits keep the failing cases short: a stalled download ends after about a second,
        // and a body of 5000 bytes is already too large.
        DownloadLimits limits;
        limits.connectMilliseconds = 1000;
        limits.stallSeconds = 1;
        limits.stallBytesPerSecond = 10;
        limits.maxBodyBytes = 4096;
        limits.maxPicturePixels = 1000;
        http.setLimits(limits);
    }

    // Runs 60 frames a second until the download ends; the number of frames that took.
    int framesUntilEnded(const std::shared_ptr<const Download>& download) {
        int frames = 0;
        // The cap of 1800 frames keeps a download that never ends from looping forever. The
        // caller's check of the result then reports it.
        while (!download->ended() && frames < 60 * 30) {
            engine.runFrame(1.0 / 60);
            ++frames;
        }
        return frames;
    }

    // The order of these members matters. They are destroyed in reverse, so the engine and its
    // client go before the server they talk to, and the client reference can only be bound once
    // the engine exists.
    LoopbackServer server;
    Engine engine;
    HttpClient& http = engine.subsystem<HttpClient>();
};

struct TextCase {
    const char* path;
    DownloadResult result;
    const char* errorPart;  // in the error text
};

TEST_F(HttpClientTest, TextDownloadsEndWithTheirResultAndAnErrorTextNamingTheAddress) {
    const TextCase cases[] = {
        {"/text", DownloadResult::success, ""},
        {"/away", DownloadResult::success, ""},
        {"/missing", DownloadResult::protocolError, "HTTP status 404"},
        {"/broken", DownloadResult::protocolError, "HTTP status 500"},
        {"/huge", DownloadResult::dataProcessingError, "larger than 4096 bytes"},
        {"/huge-chunked", DownloadResult::dataProcessingError, "larger than 4096 bytes"},
        {"/to-file", DownloadResult::connectionError, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto download = http.getText(server.address(c.path));
        framesUntilEnded(download);
        EXPECT_EQ(download->result, c.result);
        if (c.result == DownloadResult::success) {
            EXPECT_EQ(download->text, "{\"tries\": 3}");
            EXPECT_EQ(download->error, "");
        } else {
            // The error names the address that was asked for, also when a redirect led elsewhere,
            // as with /to-file.
            EXPECT_NE(download->error.find(server.address(c.path)), std::string::npos);
            EXPECT_NE(download->error.find(c.errorPart), std::string::npos) << download->error;
            // A failed download leaves no partial text behind, even when part of the body had
            // arrived, as with /huge-chunked.
            EXPECT_EQ(download->text, "");
        }
    }
}

TEST_F(HttpClientTest, AServerThatStallsEndsAsAConnectionErrorWhileFramesGoOn) {
    // The first path stalls before any answer, the second after one byte of the body. Both must
    // end in the same way.
    for (const char* path : {"/silent", "/slow"}) {
        SCOPED_TRACE(path);
        auto download = http.getText(server.address(path));
        int frames = framesUntilEnded(download);
        EXPECT_EQ(download->result, DownloadResult::connectionError);
        // The stall limit is one second: the frames ran on meanwhile, none held for it.
        EXPECT_GE(frames, 10);
        // 600 frames stand for 10 seconds at 60 a second, the time the route itself would hold.
        // Staying below that shows that the client's limit ended the download.
        EXPECT_LT(frames, 60 * 10);
    }
}

// Frames wait for the network while a download is in flight, so a trickle that never stalls
// would hold the game to real time for as long as the server likes. The deadline is wall time:
// a busy machine runs fewer, longer frames until then.
TEST_F(HttpClientTest, ASteadyTrickleEndsAtTheOverallDeadline) {
    // Starts from the fixture's limits and changes only the total time, so the stall and size
    // limits stay in force beside the deadline.
    DownloadLimits limits = http.limits();
    limits.totalSeconds = 2;
    http.setLimits(limits);
    const auto started = std::chrono::steady_clock::now();
    auto download = http.getText(server.address("/trickle"));
    framesUntilEnded(download);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(download->result, DownloadResult::connectionError);
    EXPECT_NE(download->error.find("/trickle"), std::string::npos) << download->error;
    // The lower bound sits slightly under the 2 second deadline to allow for timer slack, and
    // still rules out an end by the one second stall limit.
    EXPECT_GE(took.count(), 1.9) << download->error;
    EXPECT_LT(took.count(), 8.0) << "the trickle would have lasted 10 s";
}

TEST_F(HttpClientTest, ARefusedConnectionIsAConnectionError) {
    auto download =
        http.getText("http://127.0.0.1:" + std::to_string(carpark::testing::refusedPort()) + "/");
    framesUntilEnded(download);
    EXPECT_EQ(download->result, DownloadResult::connectionError);
    EXPECT_FALSE(download->error.empty());
}

TEST_F(HttpClientTest, OnlyWebAddressesAreFetchedAndOthersEndAtOnce) {
    for (const char* address :
         {"", "file:///etc/hostname", "ftp://127.0.0.1/x", "127.0.0.1/x", "gopher://example"}) {
        SCOPED_TRACE(address);
        auto download = http.getText(address);
        // No frame has run since the request: a refused address ends inside the call, unlike a
        // download that goes out to the network.
        EXPECT_EQ(download->result, DownloadResult::connectionError);
        EXPECT_NE(download->error.find("only http and https"), std::string::npos);
    }
}

TEST_F(HttpClientTest, PicturesAreDecodedAndABadBodyIsADataProcessingError) {
    auto picture = http.getPicture(server.address("/picture.png"));
    auto giant = http.getPicture(server.address("/giant.png"));
    auto garbage = http.getPicture(server.address("/not-a-picture.png"));
    auto missing = http.getPicture(server.address("/missing"));
    // All four are under way together. One that ended while an earlier one was awaited takes no
    // further frames here.
    for (const auto& d : {picture, giant, garbage, missing}) framesUntilEnded(d);

    // Asserted and not merely expected, because the lines below follow the picture pointer, which
    // a failed download may leave empty.
    ASSERT_EQ(picture->result, DownloadResult::success);
    ASSERT_TRUE(picture->picture);
    EXPECT_EQ(picture->picture->width, 3);
    EXPECT_EQ(picture->picture->height, 2);
    EXPECT_EQ(giant->result, DownloadResult::dataProcessingError);
    EXPECT_EQ(garbage->result, DownloadResult::dataProcessingError);
    EXPECT_FALSE(garbage->picture);
    EXPECT_EQ(missing->result, DownloadResult::protocolError);
}

TEST_F(HttpClientTest, ADownloadEndsAsAFrameBeginsNeverInsideTheCallThatStartsIt) {
    auto download = http.getText(server.address("/text"));
    EXPECT_FALSE(download->ended());
    // However fast the local server answers, at least one frame has to run, so the caller gets the
    // record back before it can change.
    EXPECT_GE(framesUntilEnded(download), 1);
    EXPECT_EQ(download->result, DownloadResult::success);
}

TEST(HttpClientShutdown, AnEngineGoesWhileADownloadIsInFlight) {
    LoopbackServer server;
    server.routes().Get("/silent", [&server](const auto&, auto&) { server.hold(10); });
    server.start();
    // Declared outside the block so that the record outlives the engine and can still be read once
    // the engine is gone.
    std::shared_ptr<const Download> download;
    {
        Engine engine;
        download = engine.subsystem<HttpClient>().getText(server.address("/silent"));
        engine.runFrame(1.0 / 60);
    }
    // Destroying the engine does not conclude the download: the record stays as it stood, with no
    // result made up for it.
    EXPECT_FALSE(download->ended());
}

}  // namespace
