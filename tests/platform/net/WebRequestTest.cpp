/*
 * Drives web requests from end to end against loopback servers inside the test process, with a few
 * cases that are refused before any server is involved. The usual path is to register replies on
 * the server, build a world, send requests through that world's web client and run frames until
 * they are done, then compare what the request reports with what the server recorded. Settings are
 * changed by copying the client's current ones, editing the copy and setting it before the next
 * request is built. Waits are bounded by real time, because the answers cross real sockets while
 * the frames run.
 */
#include "support/LoopbackServer.h"
#include "support/TempFolder.h"
#include "support/TestWorld.h"

#include "platform/net/WebClient.h"
#include "platform/net/WebRequest.h"
#include "platform/scene/Component.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

using namespace Platform;
using TestSupport::LoopbackServer;
using TestSupport::ServedReply;
using TestSupport::ServedRequest;
using TestSupport::TestWorld;

namespace {

/// A test world whose web client has short time-outs, so a hanging server fails fast.
struct WebWorld : TestWorld {
    WebClient& client = WebClient::Of(engine);

    // Only the two time-outs differ from a default WebSettings. They are in place before the test
    // body can send anything, and the overall limit of 5 seconds is below the 10 that FramesUntil
    // waits, so a stuck request ends with its own error first.
    WebWorld() {
        WebSettings settings;
        settings.connectTimeoutSeconds = 2;
        settings.totalTimeoutSeconds = 5;
        client.SetSettings(settings);
    }

    /// Runs frames until every request is done, for at most `seconds` of real time.
    bool FramesUntil(const std::vector<WebRequest*>& requests, double seconds = 10) {
        // A steady clock keeps the deadline correct even if the system time is changed while the
        // test runs.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        auto allDone = [&requests] {
            for (const WebRequest* request : requests) {
                if (!request->isDone()) {
                    return false;
                }
            }
            return true;
        };
        // The state is read again after each single frame, so the wait ends on the first frame
        // that finds all the requests done.
        while (!allDone() && std::chrono::steady_clock::now() < deadline) {
            Frames(1);
        }
        // Asking once more separates the two ways out of the loop: a passed deadline gives false,
        // but requests that finished in the very last frame still count as done.
        return allDone();
    }
    // The braces build a one-element vector, and a non-const WebRequest& cannot bind to a braced
    // list, so this calls the overload above and not itself.
    bool FramesUntil(WebRequest& request, double seconds = 10) { return FramesUntil({&request}, seconds); }
};

/// Awaits one request from a routine and writes down what it saw.
class Fetcher : public Component {
public:
    // The url is taken by value so that the coroutine keeps its own copy across the wait; the
    // caller's temporary string is gone by then. The log is a plain pointer and must outlive the
    // routine.
    Routine Fetch(std::string url, std::vector<std::string>* log) {
        // As a local of the coroutine the request lives in its frame, so dropping the suspended
        // routine destroys the request too.
        WebRequest request(std::move(url));
        log->push_back("sent");
        // There is no Send call in this routine; awaiting the request is enough to get its answer,
        // and the next line runs only after that.
        co_await request;
        log->push_back("status " + std::to_string(request.responseCode()) + ": " + request.text());
    }
};

} // namespace

// Both requests are in flight together through one client, so the test also shows that their
// headers, bodies and replies are not mixed up.
TEST(WebRequest, GetAndPostCrossARealSocketWithTheirHeadersAndBody) {
    LoopbackServer server;
    // The reply is built around the body the server received, so the text checked below proves
    // that the body made the trip both ways.
    server.Route("POST", "/api/v1/echo", [](const ServedRequest& request, ServedReply& reply) {
        reply.body = "{\"got\":" + request.body + "}";
    });
    server.Answer("GET", "/api/v1/profile/me", 200, "{\"username\":\"ada\"}");
    WebWorld w;

    WebRequest post(server.url() + "/api/v1/echo", "POST");
    post.SetRequestHeader("Content-Type", "application/json");
    // Only the POST carries this header. The check on the served GET later relies on that to show
    // that headers stay with their own request.
    post.SetRequestHeader("Authorization", "Bearer abc");
    post.SetBody("{\"stars\":3}");
    WebRequest get(server.url() + "/api/v1/profile/me");
    get.SetRequestHeader("Content-Type", "application/json");
    post.Send();
    get.Send();
    // An assertion that stops the test, because the checks below read results that exist only once
    // both requests are done.
    ASSERT_TRUE(w.FramesUntil({&post, &get}));

    EXPECT_EQ(post.result(), WebResult::Success);
    EXPECT_EQ(post.responseCode(), 200);
    EXPECT_EQ(post.error(), "");
    EXPECT_EQ(post.text(), "{\"got\":{\"stars\":3}}");
    EXPECT_EQ(get.text(), "{\"username\":\"ada\"}");
    EXPECT_EQ(get.GetResponseHeader("content-type"), "application/json");

    std::vector<ServedRequest> served = server.Requests();
    ASSERT_EQ(served.size(), 2u);
    // The two requests may reach the server in either order, so each served one is recognised by
    // its method and not by its position.
    for (const ServedRequest& request : served) {
        SCOPED_TRACE(request.method + " " + request.path);
        EXPECT_EQ(request.Header("content-type"), "application/json");
        if (request.method == "POST") {
            EXPECT_EQ(request.Header("authorization"), "Bearer abc");
            EXPECT_EQ(request.body, "{\"stars\":3}");
        } else {
            EXPECT_EQ(request.method, "GET");
            EXPECT_FALSE(request.HasHeader("authorization"));
            EXPECT_EQ(request.body, "");
        }
    }
}

// The table straddles the limit: 399 must still be a success, while 401, 404 and 500 become
// protocol errors. In both outcomes the status code and the body remain readable.
TEST(WebRequest, AStatusOf400OrMoreFailsWithItsStatusLineAndKeepsTheBody) {
    struct Case {
        int status;
        const char* body;
        const char* error;
    };
    const Case cases[] = {
        {401, "{\"code\":\"E100\",\"message\":\"Unauthenticated.\"}", "HTTP/1.1 401 Unauthorized"},
        {404, "{\"error\":\"no such route\"}", "HTTP/1.1 404 Not Found"},
        {500, "{\"code\":\"e118\"}", "HTTP/1.1 500 Internal Server Error"},
        {399, "odd but fine", ""},
    };
    LoopbackServer server;
    // Each status gets a path of its own, such as /status/404, so one server can serve the whole
    // table.
    for (const Case& c : cases) {
        server.Answer("GET", "/status/" + std::to_string(c.status), c.status, c.body);
    }
    WebWorld w;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        WebRequest request(server.url() + "/status/" + std::to_string(c.status));
        request.Send();
        ASSERT_TRUE(w.FramesUntil(request));
        // A protocol error means that an answer did arrive, unlike the connection errors in the
        // next test, where the response code is 0.
        EXPECT_EQ(request.result(), c.status >= 400 ? WebResult::ProtocolError : WebResult::Success);
        EXPECT_EQ(request.responseCode(), c.status);
        EXPECT_EQ(request.error(), c.error);
        EXPECT_EQ(request.text(), c.body) << "the body stays readable";
    }
}

// Covers two kinds of failure: those found out on the network, which need frames to pass, and urls
// refused inside Send. Both end as a connection error with response code 0.
TEST(WebRequest, RequestsThatGetNoAnswerFailWithAClearError) {
    TestSupport::SilentServer silent;
    const int closed = TestSupport::ClosedPort();
    struct Case {
        const char* name;
        std::string url;
        // A fragment of the message and not the whole of it. For instance "onnect" matches whether
        // the word begins with a capital or not.
        const char* errorHas;
        bool failsAtOnce;
    };
    const Case cases[] = {
        {"a server that never answers", silent.url() + "/api/v1/profile/me", "timed out", false},
        {"nothing listening", "http://127.0.0.1:" + std::to_string(closed) + "/", "onnect", false},
        {"plain http to a remote host", "http://backend.example.com/api/v1/auth/login",
         "plain http is refused", true},
        {"plain http to a private address", "http://10.1.2.3/api", "plain http is refused", true},
        {"another scheme", "ftp://127.0.0.1/file", "only http and https", true},
        {"a space in the host", "https://a b/", "space", true},
        {"no host", "https:///api", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case gives it a client of its own, with no requests or settings
        // left from the case before.
        WebWorld w;
        WebSettings settings = w.client.settings();
        // Cuts the 5 seconds set by WebWorld to 0.3, so the server that never answers costs a
        // fraction of a second. The copied connect time-out stays at 2.
        settings.totalTimeoutSeconds = 0.3;
        w.client.SetSettings(settings);
        WebRequest request(c.url);
        request.Send();
        // No frame has run since Send, so a request that is already done can only have been
        // refused inside that call.
        EXPECT_EQ(request.isDone(), c.failsAtOnce) << "refused before anything is sent";
        ASSERT_TRUE(w.FramesUntil(request));
        EXPECT_EQ(request.result(), WebResult::ConnectionError);
        EXPECT_EQ(request.responseCode(), 0);
        EXPECT_NE(request.error(), "");
        EXPECT_NE(request.error().find(c.errorHas), std::string::npos) << request.error();
    }
}

TEST(WebRequest, PlainHttpIsAllowedOnlyToThisMachine) {
    struct Case {
        const char* url;
        bool allowed;
    };
    const Case cases[] = {
        {"http://127.0.0.1:8080/api", true},
        {"http://127.8.9.10/api", true},
        {"http://localhost:3000/", true},
        {"http://LOCALHOST/", true},
        {"http://[::1]:8080/", true},
        {"https://backend.example.com/api", true},
        {"http://128.0.0.1/", false},
        {"http://[::2]/", false},
        {"http://localhost.evil.com/", false},
        {"http://127.0.0.1.nip.io/", false},
        {"http://example.com/", false},
        {"http:///", false},
        {"", false},
        {"https://a b/", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // An empty answer means the url is allowed; otherwise the answer is the reason for
        // refusal, which is also printed if the check fails.
        EXPECT_EQ(CheckRequestUrl(c.url).empty(), c.allowed) << CheckRequestUrl(c.url);
    }
}

// Follows one routine through its wait: the first log entry appears inside StartRoutine, the
// second only after frames have run and the answer is in.
TEST(WebRequest, ARoutineAwaitsItsRequestAndResumesAfterTheAnswer) {
    LoopbackServer server;
    server.Answer("GET", "/api/v1/auth/current-time", 200, "{\"currentDateTime\":\"2026-12-25 10:00:00\"}");
    WebWorld w;
    Fetcher& fetcher = w.Create("fetcher").AddComponent<Fetcher>();
    std::vector<std::string> log;
    fetcher.StartRoutine(fetcher.Fetch(server.url() + "/api/v1/auth/current-time", &log));
    EXPECT_EQ(log, (std::vector<std::string>{"sent"})) << "the body runs to the wait at once";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The request is hidden inside the routine, so FramesUntil cannot watch it. The second log
    // entry serves as the sign that the routine has resumed.
    while (log.size() < 2 && std::chrono::steady_clock::now() < deadline) {
        w.Frames(1);
    }
    // Stops the test here if the wait ran out, since reading log[1] would then go past the end.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1], "status 200: {\"currentDateTime\":\"2026-12-25 10:00:00\"}");
}

// Covers both ways a request can lose its owner: a unique_ptr being reset, and the object whose
// component runs the awaiting routine being destroyed.
TEST(WebRequest, ADestroyedOwnerAbandonsItsRequestWithoutACallback) {
    LoopbackServer server;
    server.Answer("GET", "/slow", 200, "late");
    WebWorld w;
    {
        bool called = false;
        auto request = std::make_unique<WebRequest>(server.url() + "/slow");
        // The callback refers to a local flag, which is declared before the request and so
        // outlives it.
        request->OnComplete([&called](WebRequest&) { called = true; });
        request->Send();
        EXPECT_EQ(w.client.inFlight(), 1u);
        request.reset();
        // The count drops as soon as the request is destroyed, with no frame in between.
        EXPECT_EQ(w.client.inFlight(), 0u);
        // These frames give a late answer the chance to arrive, so the flag staying false means
        // more than that nothing had happened yet.
        w.Frames(30);
        EXPECT_FALSE(called);
    }
    // A routine's request goes with the routine when its object is destroyed mid-wait.
    Fetcher& fetcher = w.Create("fetcher").AddComponent<Fetcher>();
    std::vector<std::string> log;
    fetcher.StartRoutine(fetcher.Fetch(server.url() + "/slow", &log));
    Destroy(fetcher.gameObject());
    // Unlike the reset above, destroying the object is given one frame before the count is read.
    w.Frames(1);
    EXPECT_EQ(w.client.inFlight(), 0u);
    w.Frames(30);
    // Had the routine resumed after its object was destroyed, a second entry beginning with
    // "status" would be here.
    EXPECT_EQ(log, (std::vector<std::string>{"sent"}));
}

// First sends twenty requests together, then ten in sequence, and compares the server's count of
// accepted connections around the second group.
TEST(WebRequest, ManyRequestsInFlightAtOnceAndConnectionsAreReused) {
    LoopbackServer server;
    // The reply repeats the query, so every request has an answer of its own and a swapped reply
    // would show up.
    server.Route("GET", "/n",
                 [](const ServedRequest& request, ServedReply& reply) { reply.body = request.query; });
    WebWorld w;
    // The batch owns the requests at fixed addresses; the second vector only borrows pointers, in
    // the form FramesUntil takes.
    std::vector<std::unique_ptr<WebRequest>> batch;
    std::vector<WebRequest*> all;
    for (int i = 0; i < 20; ++i) {
        batch.push_back(std::make_unique<WebRequest>(server.url() + "/n?i=" + std::to_string(i)));
        batch.back()->Send();
        all.push_back(batch.back().get());
    }
    // Read before any frame has run, so none of the twenty can have been completed by a frame.
    EXPECT_EQ(w.client.inFlight(), 20u);
    ASSERT_TRUE(w.FramesUntil(all));
    for (int i = 0; i < 20; ++i) {
        // Request 7, for example, must read "i=7", whatever order the answers came in.
        EXPECT_EQ(batch[static_cast<std::size_t>(i)]->text(), "i=" + std::to_string(i));
    }

    // One after another, the requests share the connections already open.
    const int before = server.ConnectionsAccepted();
    for (int i = 0; i < 10; ++i) {
        WebRequest request(server.url() + "/n?again=" + std::to_string(i));
        request.Send();
        // Waiting inside the loop keeps the requests strictly one at a time, so each can take a
        // connection that the one before has finished with.
        ASSERT_TRUE(w.FramesUntil(request));
        EXPECT_EQ(request.result(), WebResult::Success);
    }
    EXPECT_EQ(server.ConnectionsAccepted(), before) << "keep-alive: no new connection";
}

TEST(WebRequest, ALargeAnswerArrivesWholeAndOneOverTheLimitFails) {
    // That is 5,242,897 bytes. The extra 17 keep the length from being a multiple of 1024, so the
    // last piece of the answer is a partial one.
    const std::string large(5 * 1024 * 1024 + 17, 'x');
    LoopbackServer server;
    server.Answer("GET", "/large", 200, large);
    WebWorld w;
    WebRequest whole(server.url() + "/large");
    whole.Send();
    ASSERT_TRUE(w.FramesUntil(whole));
    EXPECT_EQ(whole.result(), WebResult::Success);
    EXPECT_EQ(whole.text().size(), large.size());

    WebSettings settings = w.client.settings();
    // The limit of 1,048,576 bytes is about a fifth of the answer. It is set after the first
    // download has finished and applies to the one built next.
    settings.maxResponseBytes = 1024 * 1024;
    w.client.SetSettings(settings);
    WebRequest capped(server.url() + "/large");
    capped.Send();
    ASSERT_TRUE(w.FramesUntil(capped));
    // The server answers 200 here as well, yet going over the limit counts as a connection error
    // and not as a protocol error.
    EXPECT_EQ(capped.result(), WebResult::ConnectionError);
    EXPECT_NE(capped.error().find("larger than"), std::string::npos) << capped.error();
}

TEST(WebRequest, APictureDownloadTakesOnlyAPicture) {
    // The length is given because the data contains zero bytes. Without it the string would end at
    // the first of them, after 8 of the 16 bytes.
    const std::string png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    LoopbackServer server;
    server.Answer("GET", "/picture.png", 200, png);
    server.Answer("GET", "/page", 200, "<html>not a picture</html>");
    WebWorld w;
    WebRequest picture(server.url() + "/picture.png");
    // The kind is chosen before Send, for both requests.
    picture.SetDownloadKind(DownloadKind::Picture);
    WebRequest page(server.url() + "/page");
    page.SetDownloadKind(DownloadKind::Picture);
    picture.Send();
    page.Send();
    ASSERT_TRUE(w.FramesUntil({&picture, &page}));
    EXPECT_EQ(picture.result(), WebResult::Success);
    EXPECT_EQ(picture.data(), png);
    // The page arrives with status 200, so it is the content check alone that turns it into a
    // failure.
    EXPECT_EQ(page.result(), WebResult::ConnectionError);
    EXPECT_EQ(page.error(), "the answer is not a picture");
}

// Sends the same request twice to one https server: first with the certificate unknown to the
// client, then with it named as the authority file.
TEST(WebRequest, HttpsVerifiesTheCertificateAgainstTheAuthorityFile) {
    // Declared before the server, so the folder holding the certificate and key files is removed
    // only after the server has gone.
    PlatformTest::TempFolder folder;
    const TestSupport::TestCertificate certificate = TestSupport::MakeTestCertificate(folder.Path().string());
    ASSERT_TRUE(certificate.ok) << "the openssl tool made no certificate";
    LoopbackServer server(certificate.certificateFile, certificate.keyFile);
    server.Answer("GET", "/api/v1/auth/current-time", 200, "{\"currentDateTime\":\"now\"}");
    WebWorld w;

    WebRequest untrusted(server.localhostUrl() + "/api/v1/auth/current-time");
    untrusted.Send();
    ASSERT_TRUE(w.FramesUntil(untrusted));
    EXPECT_EQ(untrusted.result(), WebResult::ConnectionError)
        << "a certificate nobody vouches for is refused";
    // The server counted no request, so the refusal came before the GET was delivered and not
    // after its answer was read.
    EXPECT_EQ(server.RequestCount(), 0u);

    WebSettings settings = w.client.settings();
    // The server's own certificate doubles as the authority file, so it vouches for itself and no
    // separate authority is needed.
    settings.caFile = certificate.certificateFile;
    w.client.SetSettings(settings);
    WebRequest trusted(server.localhostUrl() + "/api/v1/auth/current-time");
    trusted.Send();
    ASSERT_TRUE(w.FramesUntil(trusted));
    EXPECT_EQ(trusted.result(), WebResult::Success) << trusted.error();
    EXPECT_EQ(trusted.text(), "{\"currentDateTime\":\"now\"}");
}

// The server is running and has a valid address, so the offline setting is the only reason for the
// failure. The request is done without a single frame, and nothing reaches the server.
TEST(WebRequest, OfflineEveryRequestFailsAtOnce) {
    LoopbackServer server;
    WebWorld w;
    WebSettings settings = w.client.settings();
    settings.offline = true;
    w.client.SetSettings(settings);
    WebRequest request(server.url() + "/api/v1/auth/current-time");
    request.Send();
    EXPECT_TRUE(request.isDone());
    EXPECT_EQ(request.result(), WebResult::ConnectionError);
    EXPECT_EQ(server.RequestCount(), 0u);
}
