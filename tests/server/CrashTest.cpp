// The real astronaut-server killed with SIGKILL in the middle of a stream of result and points
// calls, then started again on the same database: every call it answered is there, nothing that
// was never sent is, and each player's ledger adds up to their balances.

#include "server/ServerTestSupport.h"
#include "server/store/OpenStore.h"
#include "support/ServerProcess.h"

#include <httplib.h>

#include <algorithm>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <optional>
#include <thread>

namespace ServerTest {
namespace {

constexpr int kPlayers = 4;
// Enough answered calls that the kill lands well inside the stream, on every player's connection.
constexpr int kAnsweredBeforeKill = 400;

/// One call of a stream: a run's result or a points change.
struct Call {
    bool result = false;
    std::int64_t stars = 0;
    std::int64_t gems = 0;
    double meters = 0;
};

/// The i-th call of a player's stream: results and points in turn, every one crediting stars
/// (so each applied call leaves a stars line in the ledger), gems on most, the best distance rising
/// by a metre a result, always within what the server accepts from a run.
Call NthCall(int i) {
    if (i % 2 == 0) {
        return {true, 1 + i % 7, i % 3, 1.0 + i / 2};
    }
    return {false, 2 + i % 5, 1 + i % 4, 0};
}

/// A player's stream on one kept-alive connection, and what came of it.
struct Stream {
    std::string providerId;
    std::string accessToken;
    std::int64_t playerId = 0;
    int answered = 0;
    /// The call that was sent when the connection broke: it may or may not have been applied.
    std::optional<Call> unanswered;
    /// Answers other than 200, which none of these calls should get.
    std::vector<std::string> refusals;
};

/// Counts the answered calls of every stream and wakes the test when there are enough.
struct Progress {
    std::mutex mutex;
    std::condition_variable changed;
    int answered = 0;
    int streamsEnded = 0;
};

void RunStream(int port, Stream& stream, Progress& progress) {
    httplib::Client client("127.0.0.1", port);
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);
    const httplib::Headers headers{{"Authorization", "Bearer " + stream.accessToken}};
    for (int i = 0;; ++i) {
        const Call call = NthCall(i);
        const nlohmann::json body = call.result
                                        ? nlohmann::json{{"numOfStarsReached", call.stars},
                                                         {"numOfMetersReached", call.meters},
                                                         {"numOfSeconds", 0},
                                                         {"honorPoints", call.gems}}
                                        : nlohmann::json{{"stars", call.stars}, {"honorPoints", call.gems}};
        const httplib::Result answer =
            client.Post(call.result ? "/api/v1/play/store-result" : "/api/v1/points/store", headers,
                        body.dump(), "application/json");
        if (!answer) {
            stream.unanswered = call;
            break;
        }
        if (answer->status != 200) {
            stream.refusals.push_back(std::to_string(answer->status) + " " + answer->body);
            break;
        }
        ++stream.answered;
        std::lock_guard lock(progress.mutex);
        ++progress.answered;
        progress.changed.notify_all();
    }
    std::lock_guard lock(progress.mutex);
    ++progress.streamsEnded;
    progress.changed.notify_all();
}

std::vector<std::string> ServerArguments(const std::string& database) {
    // The per-player limit would refuse a stream this fast; it is not what is tested here.
    return {"--listen",  "127.0.0.1:0", "--database",         database,
            "--threads", "2",           "--calls-per-minute", "1000000"};
}

/// The sums of the first `count` calls of a stream.
Call SumOfCalls(int count) {
    Call sum;
    for (int i = 0; i < count; ++i) {
        const Call call = NthCall(i);
        sum.stars += call.stars;
        sum.gems += call.gems;
        if (call.result) {
            sum.meters = std::max(sum.meters, call.meters);
        }
    }
    return sum;
}

TEST(ServerCrash, EveryAnsweredCallSurvivesASigkillAndTheLedgerMatchesTheBalances) {
    TempDir dir;
    const std::string database = dir.File("crash.sqlite");
    const std::string log = dir.File("server.log");
    std::vector<Stream> streams(kPlayers);
    int port = 0;
    {
        TestSupport::ServerProcess server(ASTRONAUT_SERVER_EXECUTABLE, ServerArguments(database), log);
        ASSERT_NE(server.Port(), 0) << server.FirstLine() << ReadAll(log);
        port = server.Port();
        httplib::Client client("127.0.0.1", port);
        for (int p = 0; p < kPlayers; ++p) {
            Stream& stream = streams[p];
            stream.providerId = "google-crash-" + std::to_string(p);
            const nlohmann::json body{{"providerId", stream.providerId},
                                      {"email", ""},
                                      {"providerType", "GOOGLE"},
                                      {"fcm_token", ""}};
            const httplib::Result login = client.Post("/api/v1/auth/login", body.dump(), "application/json");
            ASSERT_TRUE(login);
            ASSERT_EQ(login->status, 200) << login->body;
            const nlohmann::json answer = nlohmann::json::parse(login->body);
            stream.accessToken = answer["access_token"];
            stream.playerId = answer["user"]["id"];
        }

        Progress progress;
        std::vector<std::thread> threads;
        for (Stream& stream : streams) {
            threads.emplace_back(RunStream, port, std::ref(stream), std::ref(progress));
        }
        {
            std::unique_lock lock(progress.mutex);
            progress.changed.wait(lock, [&progress] {
                return progress.answered >= kAnsweredBeforeKill || progress.streamsEnded > 0;
            });
        }
        server.Signal(SIGKILL);
        // Ended by the kill, not by a fault of its own (whose report ends the log).
        const int status = server.Wait();
        const std::string logged = ReadAll(log);
        EXPECT_EQ(status, 128 + SIGKILL) << logged.substr(logged.size() - std::min<std::size_t>(logged.size(), 6000));
        for (std::thread& thread : threads) {
            thread.join();
        }
    }
    for (const Stream& stream : streams) {
        SCOPED_TRACE(stream.providerId);
        EXPECT_TRUE(stream.refusals.empty()) << stream.refusals.front();
        EXPECT_TRUE(stream.unanswered) << "the stream ended before the kill";
        EXPECT_GT(stream.answered, 0);
    }

    // Started again on the same file and secret, the server takes the tokens it issued before and
    // shows what was applied.
    {
        TestSupport::ServerProcess server(ASTRONAUT_SERVER_EXECUTABLE, ServerArguments(database), log);
        ASSERT_NE(server.Port(), 0) << server.FirstLine() << ReadAll(log);
        httplib::Client client("127.0.0.1", server.Port());
        for (const Stream& stream : streams) {
            SCOPED_TRACE(stream.providerId);
            const httplib::Result me =
                client.Get("/api/v1/profile/me", {{"Authorization", "Bearer " + stream.accessToken}});
            ASSERT_TRUE(me);
            ASSERT_EQ(me->status, 200) << me->body;
            const nlohmann::json profile = nlohmann::json::parse(me->body);
            const Call answered = SumOfCalls(stream.answered);
            const Call sent = SumOfCalls(stream.answered + 1);
            const std::int64_t stars = profile["currentStarHuntScore"];
            const std::int64_t gems = profile["honorPoints"];
            const bool inFlightApplied = stars != answered.stars;
            EXPECT_EQ(stars, inFlightApplied ? sent.stars : answered.stars);
            EXPECT_EQ(gems, inFlightApplied ? sent.gems : answered.gems);
            EXPECT_EQ(profile["metersHighScore"].get<double>(),
                      inFlightApplied ? sent.meters : answered.meters);
        }
        server.Signal(SIGTERM);
        EXPECT_EQ(server.Wait(), 0) << ReadAll(log);
    }

    Expected<std::unique_ptr<Store>, std::string> opened = OpenStore(database, 1);
    ASSERT_TRUE(opened) << opened.error();
    Store& store = **opened;
    for (const Stream& stream : streams) {
        SCOPED_TRACE(stream.providerId);
        StoreResult<Player> player = store.FindPlayer(stream.playerId);
        ASSERT_TRUE(player);
        StoreResult<std::vector<LedgerLine>> ledger = store.Ledger(stream.playerId);
        ASSERT_TRUE(ledger);
        // Each applied call wrote one stars line, in the order of the stream; no line is left of a
        // call that was never answered unless its whole change is there too.
        std::vector<std::int64_t> starDeltas;
        std::int64_t stars = 0;
        std::int64_t gems = 0;
        for (const LedgerLine& line : *ledger) {
            std::int64_t& balance = line.currency == Currency::Stars ? stars : gems;
            balance += line.delta;
            EXPECT_EQ(line.balanceAfter, balance) << "each line holds the balance it left";
            if (line.currency == Currency::Stars) {
                starDeltas.push_back(line.delta);
            }
        }
        EXPECT_EQ(stars, player->stars);
        EXPECT_EQ(gems, player->honorPoints);
        const int applied = static_cast<int>(starDeltas.size());
        ASSERT_TRUE(applied == stream.answered || applied == stream.answered + 1) << applied;
        for (int i = 0; i < applied; ++i) {
            EXPECT_EQ(starDeltas[i], NthCall(i).stars) << "line " << i;
        }
        const Call sum = SumOfCalls(applied);
        EXPECT_EQ(player->stars, sum.stars);
        EXPECT_EQ(player->honorPoints, sum.gems);
    }
}

} // namespace
} // namespace ServerTest
