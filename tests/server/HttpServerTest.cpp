// The server over real HTTP on loopback: the whole server started in-process on port 0.

#include "server/ServerTestSupport.h"

#include "server/app/ServerApp.h"
#include "server/core/Log.h"
#include "server/http/Dispatcher.h"
#include "server/http/HttpServer.h"

#include <httplib.h>

#include <future>
#include <mutex>
#include <thread>

namespace ServerTest {
namespace {

/// Collects the server's log while it lives.
class LogCapture {
public:
    LogCapture() {
        // The sink holds this object's address, so the object must stay where it is until the
        // destructor takes the sink away. The lock is needed because the server's threads write
        // lines while the test reads them.
        SetLogSink([this](std::string_view line) {
            std::lock_guard lock(mutex);
            lines += std::string(line) + "\n";
        });
    }
    ~LogCapture() { SetLogSink({}); }
    std::string Text() {
        std::lock_guard lock(mutex);
        return lines;
    }

private:
    std::mutex mutex;
    std::string lines;
};

class RunningServer : public ::testing::Test {
protected:
    // Sets what the tests share and keeps the rest of the given options, such as the login limit
    // or the TLS files. Tokens follow the manual clock, but the rate limits run on real time here.
    void Start(ServerOptions options = {}) {
        options.database = dir.File("server.sqlite");
        options.host = "127.0.0.1";
        options.port = 0;
        options.threads = 2;
        options.catalogueFolder = DefaultCatalogueFolder();
        auto created = ServerApp::Create(options, clock.Function(), SteadySeconds);
        ASSERT_TRUE(created.ok()) << created.error();
        app = std::move(created).value();
        auto started = app->Start();
        ASSERT_TRUE(started.ok()) << started.error();
        port = *started;
    }
    // Also runs after a failed ASSERT, so the server's threads are stopped before the members go.
    // app is null when the server could not be created.
    void TearDown() override {
        if (app) {
            app->Stop();
            app->Wait();
        }
    }
    // Each call makes a client with a connection of its own; requests sent through one client
    // share its connection while it is kept alive. Without Nagle's delay small requests go out at
    // once.
    httplib::Client Client() {
        httplib::Client client("127.0.0.1", port);
        client.set_tcp_nodelay(true);
        client.set_keep_alive(true);
        return client;
    }

    // log comes first and app after dir, so on the way out the server goes first, then its folder,
    // and the log sink last, which can still take the server's final lines.
    LogCapture log;
    TempDir dir;
    ManualClock clock;
    std::unique_ptr<ServerApp> app;
    int port = 0;
};

// The provider id and push token are unusual words so that a search of the log cannot find them by
// chance.
constexpr const char* kLoginBody =
    R"({"providerId":"google-player-77","email":"","providerType":"GOOGLE","fcm_token":"push-secret-99"})";

TEST_F(RunningServer, ALoginAndTheProfileOverOneKeptAliveConnection) {
    Start();
    httplib::Client client = Client();
    auto login = client.Post("/api/v1/auth/login", kLoginBody, "application/json");
    ASSERT_TRUE(login);
    EXPECT_EQ(login->status, 200);
    EXPECT_EQ(login->get_header_value("Content-Type"), "application/json");
    const nlohmann::json answer = nlohmann::json::parse(login->body);
    const std::string access = answer["access_token"];
    const std::string refresh = answer["refresh_token"];

    auto me = client.Get("/api/v1/profile/me", {{"Authorization", "Bearer " + access}});
    ASSERT_TRUE(me);
    EXPECT_EQ(me->status, 200);
    EXPECT_EQ(nlohmann::json::parse(me->body)["providerId"], "google-player-77");

    auto refreshed = client.Post("/api/v1/auth/refresh-token", R"({"refreshToken":")" + refresh + R"("})",
                                 "application/json");
    ASSERT_TRUE(refreshed);
    EXPECT_EQ(refreshed->status, 200);
    // A refresh token works once: the same one that just gave 200 is now refused with the same
    // code as a bad access token.
    auto reused = client.Post("/api/v1/auth/refresh-token", R"({"refreshToken":")" + refresh + R"("})",
                              "application/json");
    ASSERT_TRUE(reused);
    EXPECT_EQ(reused->status, 401);
    EXPECT_EQ(nlohmann::json::parse(reused->body)["code"], "e100");

    auto noToken = client.Get("/api/v1/profile/me");
    ASSERT_TRUE(noToken);
    EXPECT_EQ(noToken->status, 401);
    EXPECT_EQ(noToken->body, R"({"code":"e100","message":"Unauthenticated."})");

    auto unknown = client.Get("/api/v1/leaderboard/nowhere?token=abc");
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->status, 404);
    EXPECT_EQ(nlohmann::json::parse(unknown->body)["code"], "not_found");

    // The three searches end in a space after the status, which shows that the path is logged
    // without its query: "?token=abc" would otherwise stand between "nowhere" and "404".
    const std::string text = log.Text();
    EXPECT_NE(text.find("POST /api/v1/auth/login 200 "), std::string::npos) << text;
    EXPECT_NE(text.find("GET /api/v1/profile/me 401 "), std::string::npos) << text;
    EXPECT_NE(text.find("GET /api/v1/leaderboard/nowhere 404 "), std::string::npos) << text;
    // Never a token, a provider id, a push token or a query value.
    for (const std::string& secret :
         {access, refresh, std::string("google-player-77"), std::string("push-secret"), std::string("abc")}) {
        SCOPED_TRACE(secret);
        EXPECT_EQ(text.find(secret), std::string::npos);
    }
}

TEST_F(RunningServer, ASendRepeatedWithItsIdempotencyKeyIsAppliedOnce) {
    Start();
    httplib::Client client = Client();
    auto login = client.Post("/api/v1/auth/login", kLoginBody, "application/json");
    ASSERT_TRUE(login);
    const std::string bearer =
        "Bearer " + nlohmann::json::parse(login->body)["access_token"].get<std::string>();
    // Ten minutes pass after the login. The same access token is used for the rest of the test, so
    // its life must be longer than that.
    clock.now += 600;
    // A null key leaves the header out altogether, which is not the same as sending it empty.
    const auto send = [&](httplib::Client& over, const char* path, const std::string& body, const char* key) {
        httplib::Headers headers = {{"Authorization", bearer}};
        if (key) {
            headers.emplace("Idempotency-Key", key);
        }
        return over.Post(path, headers, body, "application/json");
    };
    const std::string points = R"({"stars":2,"honorPoints":40})";
    const std::string run =
        R"({"numOfStarsReached":5,"numOfMetersReached":100,"numOfSeconds":0,"honorPoints":1})";

    auto first = send(client, "/api/v1/points/store", points, "8f14e45fceea167a5a36dedd4bea2543");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->status, 200);
    // The retry comes on a new connection, as after one that dropped before the answer came.
    httplib::Client retryClient = Client();
    auto retry = send(retryClient, "/api/v1/points/store", points, "8f14e45fceea167a5a36dedd4bea2543");
    ASSERT_TRUE(retry);
    EXPECT_EQ(retry->status, 200);
    EXPECT_EQ(retry->body, first->body);
    // 40 and not 80: the retry got the first answer again and added nothing.
    EXPECT_EQ(nlohmann::json::parse(retry->body)["honorPoints"], 40);

    auto refused = send(client, "/api/v1/points/store", points, "not a key");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 400);
    EXPECT_EQ(nlohmann::json::parse(refused->body)["code"], "invalid_field");

    auto result = send(client, "/api/v1/play/store-result", run, "c9f0f895fb98ab9159f51fd0297e236d");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200);
    auto resultRetry =
        send(retryClient, "/api/v1/play/store-result", run, "c9f0f895fb98ab9159f51fd0297e236d");
    ASSERT_TRUE(resultRetry);
    EXPECT_EQ(resultRetry->status, 200);
    EXPECT_EQ(resultRetry->body, result->body);
    // The 40 points from before plus 1 from the run, counted once although it was sent twice.
    EXPECT_EQ(nlohmann::json::parse(resultRetry->body)["honor_points"], 41);

    // Another key, and no key, are sends of their own.
    EXPECT_EQ(send(client, "/api/v1/points/store", points, "another-send")->status, 200);
    EXPECT_EQ(send(client, "/api/v1/points/store", points, nullptr)->status, 200);
    auto me = client.Get("/api/v1/profile/me", {{"Authorization", bearer}});
    ASSERT_TRUE(me);
    const nlohmann::json profile = nlohmann::json::parse(me->body);
    // Points: 40 from the first send, 1 from the run, then 40 and 40 from the last two make 121.
    // Star hunt: 2, 5, 2 and 2 make 11. The retries and the refused key add nothing to either.
    EXPECT_EQ(profile["honorPoints"], 121);
    EXPECT_EQ(profile["currentStarHuntScore"], 11);
}

TEST_F(RunningServer, ABodyOverTheLimitIsRefusedBeforeItIsRead) {
    Start();
    httplib::Client client = Client();
    // 71,680 letters in well-formed JSON, so the refusal can only be about the size.
    const std::string body = "{\"stars\":\"" + std::string(70 * 1024, 'x') + "\"}";
    auto answer = client.Post("/api/v1/auth/login", body, "application/json");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 413);
    EXPECT_EQ(nlohmann::json::parse(answer->body)["code"], "body_too_large");
    // The connection is closed after a 413; a new one works.
    httplib::Client again = Client();
    auto time = again.Get("/api/v1/auth/current-time");
    ASSERT_TRUE(time);
    EXPECT_EQ(time->status, 200);
    EXPECT_EQ(app->store().FindPlayer(1).error(), StoreError::NotFound);
}

TEST_F(RunningServer, TheLoginLimitAnswers429WithRetryAfter) {
    ServerOptions options;
    // Two logins a minute also means two at once: the third is refused and the next is due after
    // 60 / 2 = 30 seconds. The limit runs on real time, so slightly less than 30 is left by then
    // and the header has to be rounded up to whole seconds.
    options.loginsPerMinute = 2;
    Start(options);
    httplib::Client client = Client();
    EXPECT_EQ(client.Post("/api/v1/auth/login", kLoginBody, "application/json")->status, 200);
    EXPECT_EQ(client.Post("/api/v1/auth/login", kLoginBody, "application/json")->status, 200);
    auto refused = client.Post("/api/v1/auth/login", kLoginBody, "application/json");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 429);
    EXPECT_EQ(refused->get_header_value("Retry-After"), "30");
}

TEST_F(RunningServer, ServesHttpsWithTheGivenCertificate) {
    const Certificate certificate = MakeCertificate(dir);
    ASSERT_TRUE(certificate.ok);
    ServerOptions options;
    options.tlsCertificateFile = certificate.certificateFile;
    options.tlsKeyFile = certificate.keyFile;
    Start(options);
    httplib::SSLClient client("127.0.0.1", port);
    // The client accepts this one certificate as its root, so verification can stay on without a
    // public authority. The handshake then proves that the server presents the file it was given.
    client.set_ca_cert_path(certificate.certificateFile.c_str());
    client.enable_server_certificate_verification(true);
    auto time = client.Get("/api/v1/auth/current-time");
    ASSERT_TRUE(time) << httplib::to_string(time.error());
    EXPECT_EQ(time->status, 200);
    EXPECT_TRUE(nlohmann::json::parse(time->body)["currentDateTime"].is_string());
    // Plain HTTP to the TLS port gets no answer.
    httplib::Client plain("127.0.0.1", port);
    // Bounds the wait in case the TLS side stays silent, expecting a handshake that a plain client
    // never sends.
    plain.set_read_timeout(5, 0);
    auto refused = plain.Get("/api/v1/auth/current-time");
    // Either no answer at all or an error status will do; what must not happen is a normal 200
    // without encryption.
    EXPECT_TRUE(!refused || refused->status != 200);
}

TEST_F(RunningServer, AnotherSecretFileIsUsedWhenGiven) {
    const std::string secret = dir.File("token.secret");
    {
        std::FILE* file = std::fopen(secret.c_str(), "w");
        std::fputs("0123456789abcdef0123456789abcdef-operator-secret\n", file);
        std::fclose(file);
    }
    ServerOptions options;
    options.tokenSecretFile = secret;
    Start(options);
    // With a secret file given, none may be generated beside the database.
    EXPECT_FALSE(std::filesystem::exists(dir.File("server.sqlite.secret")));
    httplib::Client client = Client();
    auto login = client.Post("/api/v1/auth/login", kLoginBody, "application/json");
    ASSERT_TRUE(login);
    const std::string access = nlohmann::json::parse(login->body)["access_token"];
    // The keys are made here from the same text without the newline that the file ends with. The
    // server's token verifies with them, so the server signs with this file and leaves its line
    // end out of the secret.
    const ServerKeys keys =
        ServerKeys::FromSecret("0123456789abcdef0123456789abcdef-operator-secret").value();
    EXPECT_TRUE(AccessTokens(keys.TokenKey(), 900).Verify(access, clock.now).has_value());
}

// A handler that waits until the test lets it answer, to hold a request in flight.
std::promise<void>* gRelease = nullptr;
// Both pointers must be set before /held is requested, and each promise serves one request only: a
// second set_value or get_future on it would throw.
std::promise<void>* gEntered = nullptr;
// Reports that it has been entered, then blocks its server thread until the test fulfils the
// release promise.
ApiResult HeldHandler(Services&, const ApiRequest&, const Caller&) {
    gEntered->set_value();
    gRelease->get_future().wait();
    ApiResponse response;
    response.body["held"] = true;
    return response;
}

TEST(HttpServer, StoppingAnswersTheRequestInFlightAndClosesIdleConnections) {
    TempDir dir;
    Backend backend(OpenSqlite(dir));
    // A route table of one open route, so the request needs no login and reaches the handler
    // directly.
    Dispatcher dispatcher(backend.services, {{"GET", "/held", Access::Open, HeldHandler}}, RateLimits{},
                          SteadySeconds);
    HttpServerOptions options;
    options.port = 0;
    options.threads = 2;
    HttpServer server(dispatcher, options);
    auto port = server.Start();
    ASSERT_TRUE(port.ok()) << port.error();

    // An idle kept-alive connection: it has had its answer and waits for the next request.
    httplib::Client idle("127.0.0.1", *port);
    idle.set_keep_alive(true);
    // Any answer will do, and this path has no route; the point is that the connection stays open
    // afterwards.
    ASSERT_TRUE(idle.Get("/nowhere"));

    std::promise<void> entered;
    std::promise<void> release;
    gEntered = &entered;
    gRelease = &release;
    // Runs on a thread of its own because Get does not return until the handler is released, which
    // this thread has to do.
    std::future<httplib::Result> inFlight = std::async(std::launch::async, [&] {
        httplib::Client client("127.0.0.1", *port);
        return client.Get("/held");
    });
    // Without this wait Stop could come before the request had reached the handler, and nothing
    // would be in flight.
    entered.get_future().wait();
    // Stop has to return while the handler is still held, since the release comes after it on this
    // same thread; if it waited for open requests, both would wait for ever.
    server.Stop();
    release.set_value();
    httplib::Result held = inFlight.get();
    ASSERT_TRUE(held);
    EXPECT_EQ(held->status, 200);
    EXPECT_EQ(held->body, R"({"held":true})");
    // Tells the client not to reuse the connection, as no further request on it would be served.
    EXPECT_EQ(held->get_header_value("Connection"), "close");
    // Returns only if the idle connection has been closed as well: its client is still alive and
    // would keep it open.
    server.Wait();

    httplib::Client late("127.0.0.1", *port);
    // Nothing listens on the port any more, so the result holds no response.
    EXPECT_FALSE(late.Get("/held"));
}

} // namespace
} // namespace ServerTest
