// The leaderboards, leagues, star hunt and countries through their handlers, and one trip of each
// endpoint over loopback HTTP.

#include "server/ServerTestSupport.h"

#include "server/api/Boards.h"
#include "server/api/Country.h"
#include "server/api/Leaderboard.h"
#include "server/api/Profile.h"
#include "server/api/StarHunt.h"
#include "server/app/ServerApp.h"
#include "server/catalogue/BoardsCatalogue.h"
#include "server/http/Dispatcher.h"

#include <httplib.h>

namespace ServerTest {
namespace {

// In seconds, the unit in which the tests add to backend.clock.now.
constexpr std::int64_t kDay = 24 * 3600;

class Boards : public ::testing::Test {
protected:
    void SetUp() override {
        // In the second league week, in the first star hunt.
        backend.clock.now = ParseUtcTime("2025-06-10T12:00:00Z");
        // Comes after the clock is set, so that the boards are prepared for that date and not for
        // the clock's initial value.
        ASSERT_TRUE(PrepareBoards(backend.services).ok());
    }

    std::int64_t Join(const std::string& provider) { return backend.Login(provider).playerId; }

    /// A run result as the store applies it: best distance and stars (league and hunt).
    void Run(std::int64_t playerId, double meters, std::int64_t stars) {
        BalanceChange change;
        change.playerId = playerId;
        change.cause = "test";
        change.starsDelta = stars;
        change.leagueStarsDelta = stars;
        // The run's distance itself, unlike the star fields, which are amounts to add: a player at
        // 300 who then runs 900 shows 900, not 1200.
        change.metersHighScore = meters;
        change.runResult = true;
        change.now = backend.clock.now;
        ASSERT_TRUE(backend.store->ApplyBalanceChange(change).ok());
    }

    // Builds the request by hand and calls the handler directly, so the query map can hold missing
    // or malformed values exactly as a test wants them.
    ApiResult Board(std::int64_t playerId, std::map<std::string, std::string> query) {
        ApiRequest request;
        request.method = "GET";
        request.path = "/api/v1/leaderboard";
        request.query = std::move(query);
        ApiResult result = Api::Leaderboard(backend.services, request, Caller{playerId});
        // A board kept serialized comes back as its JSON text; read it as the client would.
        if (result.ok() && result->contentType == "application/json") {
            result->body = nlohmann::ordered_json::parse(result->RawBody());
        }
        return result;
    }
    // The limit is passed as text because query values are strings; the handler does the parsing.
    ApiResult Board(std::int64_t playerId, const std::string& type, const std::string& by,
                    const std::string& limit = "200") {
        return Board(playerId, {{"leaderboardType", type}, {"rankingBy", by}, {"limit", limit}});
    }
    // Keeps the order of the rows, so comparing the result with a list of names checks the ranking
    // as well as who is on the board.
    std::vector<std::string> Names(const ApiResult& result) {
        std::vector<std::string> names;
        for (const auto& row : result->body) {
            names.push_back(row["username"]);
        }
        return names;
    }
    // Uses EXPECT because gtest's ASSERT macros work only in functions returning void. After a
    // failed call it returns a null JSON value instead of reading the body of an error.
    nlohmann::ordered_json Me(std::int64_t playerId) {
        ApiResult me = backend.Call(Api::Me, playerId);
        EXPECT_TRUE(me.ok());
        return me.ok() ? me->body : nlohmann::ordered_json{};
    }
    std::string NameOf(std::int64_t playerId) { return Me(playerId)["username"]; }

    // Must stand before backend, which opens its database in it. Tests that simulate a restart
    // open a second Backend on this same folder.
    TempDir dir;
    Backend backend{OpenSqlite(dir)};
};

/// "p<n>", built by appending: g++ 12 at -O3 warns falsely on a literal put before a string
/// (GCC bug 105329).
std::string ProviderNumber(int n) {
    std::string name = "p";
    name += std::to_string(n);
    return name;
}

TEST_F(Boards, DistanceBoardsRankBestDistancesAndShowNoProviderId) {
    const std::int64_t a = Join("a"), b = Join("b"), c = Join("c");
    Run(a, 300, 0);
    Run(b, 900, 0);
    Run(c, 500, 0);
    ApiResult board = Board(a, "global", "meters");
    ASSERT_TRUE(board.ok());
    ASSERT_EQ(board->body.size(), 3u);
    // Distances of 900, 500 and 300 give the order b, c, a, which differs from the order of
    // joining, so an unsorted board would fail.
    EXPECT_EQ(Names(board), (std::vector<std::string>{NameOf(b), NameOf(c), NameOf(a)}));
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(board->body[i]["globalRank"], i + 1);
        EXPECT_EQ(board->body[i]["providerId"], "") << "the caller's own row too";
        EXPECT_EQ(board->body[i]["honorPoints"], 0);
    }
    EXPECT_EQ(board->body[0]["metersHighScore"], 900.0);
    // A later best moves the player at once, with no reload.
    Run(a, 1000, 0);
    // With 1000 m, a passes b at 900, and c at 500 drops from second to third. The ranks in the
    // profile must agree with the board.
    board = Board(c, "global", "meters");
    EXPECT_EQ(board->body[0]["username"], NameOf(a));
    EXPECT_EQ(Me(c)["globalRank"], 3);
    EXPECT_EQ(Me(a)["globalRank"], 1);
}

TEST_F(Boards, TheLimitIsBoundedAndBadQueriesAreRefused) {
    for (int i = 0; i < 5; ++i) {
        Join(ProviderNumber(i));
    }
    // The sixth account. None of the six has run, and the rows expected below show that players
    // without a result are listed too.
    const std::int64_t me = Join("me");
    struct Case {
        std::map<std::string, std::string> query;
        int status;
        std::size_t rows;
    };
    // 999999999999 fits in 64 bits, so it is accepted and all six rows come back, as they do when
    // no limit is given. The longer row of nines does not fit and is refused like 0, -3 and text.
    // The last three cases refuse a league ranked by meters, an unknown board type and a missing
    // one.
    const Case cases[] = {
        {{{"leaderboardType", "global"}, {"rankingBy", "meters"}, {"limit", "2"}}, 200, 2},
        {{{"leaderboardType", "global"}, {"rankingBy", "meters"}, {"limit", "999999999999"}}, 200, 6},
        {{{"leaderboardType", "global"}, {"rankingBy", "meters"}}, 200, 6},
        {{{"leaderboardType", "global"}, {"rankingBy", "meters"}, {"limit", "0"}}, 422, 0},
        {{{"leaderboardType", "global"}, {"rankingBy", "meters"}, {"limit", "-3"}}, 422, 0},
        {{{"leaderboardType", "global"}, {"rankingBy", "meters"}, {"limit", "ten"}}, 422, 0},
        {{{"leaderboardType", "global"}, {"rankingBy", "meters"}, {"limit", "99999999999999999999999"}},
         422,
         0},
        {{{"leaderboardType", "league"}, {"rankingBy", "meters"}}, 422, 0},
        {{{"leaderboardType", "friends"}, {"rankingBy", "stars"}}, 422, 0},
        {{{"rankingBy", "stars"}}, 422, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(nlohmann::json(c.query).dump());
        ApiResult board = Board(me, c.query);
        if (c.status == 200) {
            ASSERT_TRUE(board.ok());
            EXPECT_EQ(board->body.size(), c.rows);
        } else {
            ASSERT_FALSE(board.ok());
            EXPECT_EQ(board.error().status, c.status);
        }
    }
}

// The global board's body is kept between changes; every change a row shows must reach the next
// answer, whoever asks, and the kept body must not reach a player the boards do not know.
TEST_F(Boards, TheKeptGlobalBoardFollowsEveryChange) {
    const std::int64_t a = Join("a"), b = Join("b");
    Run(a, 500, 0);
    Run(b, 300, 0);
    // Takes the viewer apart from the player looked up, so a change made to one player can be read
    // through the other's request. The row is returned as a copy, since the board it comes from
    // ends with the call. If no row matches, the result is null and its fields equal none of the
    // expected values.
    const auto rowOf = [&](std::int64_t viewer, std::int64_t playerId) {
        ApiResult board = Board(viewer, "global", "meters");
        EXPECT_TRUE(board.ok());
        for (const auto& row : board->body) {
            if (row["id"] == playerId) {
                return row;
            }
        }
        return nlohmann::ordered_json{};
    };
    struct Case {
        const char* change;
        std::function<void()> apply;
        std::function<void()> check;
    };
    // The cases share one store and build on each other: b overtakes a with 900 against 500, a is
    // then renamed and moved to another country, and the late login makes the third row.
    const Case cases[] = {
        {"a better distance", [&] { Run(b, 900, 0); },
         [&] {
             EXPECT_EQ(rowOf(a, b)["globalRank"], 1);
             EXPECT_EQ(rowOf(a, b)["metersHighScore"], 900.0);
         }},
        {"a new name", [&] { ASSERT_TRUE(backend.store->ChangeUsername(a, "Renamed").ok()); },
         [&] { EXPECT_EQ(rowOf(b, a)["username"], "Renamed"); }},
        {"a new country",
         [&] {
             ASSERT_TRUE(backend.Call(Api::ChangeCountry, a, {{"countryId", 11}}).ok());
         },
         [&] { EXPECT_EQ(rowOf(b, a)["countryIsoCode"], "DE"); }},
        {"a registration", [&] { Join("late"); },
         [&] { EXPECT_EQ(Board(a, "global", "meters")->body.size(), 3u); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        // Read twice first, so the second answer is the kept one.
        ASSERT_TRUE(Board(a, "global", "meters").ok());
        ASSERT_TRUE(Board(b, "global", "meters").ok());
        c.apply();
        c.check();
    }
    // Each limit is its own body.
    EXPECT_EQ(Board(a, "global", "meters", "1")->body.size(), 1u);
    // Asking for 1, then 200, then 1 again shows that a body kept for one limit is not handed out
    // for the other, in either direction.
    EXPECT_EQ(Board(a, "global", "meters", "200")->body.size(), 3u);
    EXPECT_EQ(Board(a, "global", "meters", "1")->body.size(), 1u);
    // An id that no login returned here. The answer is a success with an empty list, not an error
    // and not the body kept for the known players.
    constexpr std::int64_t kNobody = 999999;
    ApiResult stranger = Board(kNobody, "global", "meters");
    ASSERT_TRUE(stranger.ok());
    EXPECT_TRUE(stranger->body.empty());
}

TEST_F(Boards, ACountryBoardHoldsOnlyThatCountry) {
    const std::int64_t a = Join("a"), b = Join("b"), c = Join("c");
    Run(a, 100, 0);
    Run(b, 200, 0);
    Run(c, 300, 0);
    // Country 11 now holds a and c, while b stays in the default country that new players get.
    ASSERT_TRUE(backend.Call(Api::ChangeCountry, a, {{"countryId", 11}}).ok());
    ASSERT_TRUE(backend.Call(Api::ChangeCountry, c, {{"countryId", 11}}).ok());
    EXPECT_EQ(Names(Board(a, "country", "meters")), (std::vector<std::string>{NameOf(c), NameOf(a)}));
    EXPECT_EQ(Names(Board(b, "country", "meters")), (std::vector<std::string>{NameOf(b)}));
    // Globally a is third, behind 300 and 200; within the country only c's 300 is ahead, so the
    // rank there is 2. The flag's array id is the country's zero-based position in the country
    // list, which is why id 11 goes with 10 here.
    const auto me = Me(a);
    EXPECT_EQ(me["countryRank"], 2);
    EXPECT_EQ(me["globalRank"], 3);
    EXPECT_EQ(me["countryId"], 11);
    EXPECT_EQ(me["countryIsoCode"], "DE");
    EXPECT_EQ(me["countryFlagArrayId"], 10);
}

TEST_F(Boards, CountryChangesFollowTheIntervalAndRefuseUnknownIds) {
    const std::int64_t a = Join("a");
    struct Case {
        nlohmann::json body;
        std::int64_t daysLater;
        int status;
    };
    // The order matters, because the cases run on one player. The refusals at day 0 must not start
    // the waiting time, or the change to 11 on the same day would fail. That change starts it: 179
    // days later the next one is still refused, and at exactly 180 days it is accepted.
    const Case cases[] =
        {
            {{{"countryId", 999}}, 0, 422},  {{{"countryId", "11"}}, 0, 422},
            {{{"countryId", 1e30}}, 0, 422}, {nlohmann::json::array(), 0, 400},
            {{{"countryId", 1}}, 0, 409}, // the default: where a new player already is
            {{{"countryId", 11}}, 0, 200},   {{{"countryId", 9}}, 179, 409},
            {{{"countryId", 9}}, 180, 200},
        };
    const UnixSeconds start = backend.clock.now;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body.dump() + " after " + std::to_string(c.daysLater) + " days");
        // Counted from the fixed start and not from the previous case, so 179 and 180 are days
        // since the accepted change at day 0.
        backend.clock.now = start + c.daysLater * kDay;
        // Read anew for each case, since an accepted change alters the country that a later
        // refusal must leave in place.
        const auto before = Me(a);
        ApiResult changed = backend.Call(Api::ChangeCountry, a, c.body);
        if (c.status == 200) {
            ASSERT_TRUE(changed.ok());
            EXPECT_EQ(changed->body["user"]["countryId"], c.body["countryId"]);
            EXPECT_NE(changed->body["user"]["countryChangedAt"], "");
        } else {
            ASSERT_FALSE(changed.ok());
            EXPECT_EQ(changed.error().status, c.status);
            EXPECT_EQ(Me(a)["countryId"], before["countryId"]) << "nothing changed";
        }
    }
}

TEST_F(Boards, CountriesListEveryFlagTheServerServes) {
    // The empty Caller stands for a request without a player: the country list and the flags need
    // no login.
    ApiResult all = Api::GetAllCountries(backend.services, ApiRequest{}, Caller{});
    ASSERT_TRUE(all.ok());
    ASSERT_GE(all->body.size(), 20u);
    for (std::size_t i = 0; i < all->body.size(); ++i) {
        const auto& country = all->body[i];
        // Clients can use this id as an index into the list, so it has to equal the row's
        // position, without gaps.
        EXPECT_EQ(country["countryFlagArrayId"], i);
        ApiRequest flag;
        const std::string path = country["imgPath"];
        // rfind with position 0 can match only at the start, which makes this a prefix test.
        ASSERT_EQ(path.rfind("/api/v1/country/flags/", 0), 0u) << path;
        // The file name left after the prefix goes in as the path parameter, so the path from the
        // list is the one that is looked up.
        flag.pathParameter = path.substr(std::string("/api/v1/country/flags/").size());
        ApiResult svg = Api::CountryFlag(backend.services, flag, Caller{});
        ASSERT_TRUE(svg.ok()) << path;
        EXPECT_EQ(svg->contentType, "image/svg+xml");
        EXPECT_EQ(svg->rawBody.rfind("<svg xmlns=\"http://www.w3.org/2000/svg\"", 0), 0u);
    }
    ApiRequest unknown;
    unknown.pathParameter = "zz.svg";
    ApiResult missing = Api::CountryFlag(backend.services, unknown, Caller{});
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().status, 404);
}

TEST_F(Boards, TheLeagueRanksStarsWithinADivisionAndSettlesTheWeek) {
    std::vector<std::int64_t> players;
    for (int i = 0; i < 8; ++i) {
        players.push_back(Join(ProviderNumber(i)));
        Run(players.back(), 10, 10 * (i + 1)); // the last joined has the most stars
    }
    ApiResult league = Board(players[0], "league", "stars", "100");
    ASSERT_TRUE(league.ok());
    ASSERT_EQ(league->body.size(), 8u);
    // Stars run from 10 for players[0] to 80 for players[7], so player i holds rank 8 - i: the
    // last joined leads and the first is eighth.
    EXPECT_EQ(league->body[0]["id"], players[7]);
    EXPECT_EQ(league->body[0]["currentLeagueStarsScore"], 80);
    EXPECT_EQ(league->body[0]["leagueName"], "Moon");
    EXPECT_EQ(league->body[0]["gemPrize"], 0) << "no prizes while the week runs";
    EXPECT_EQ(Me(players[0])["leagueRank"], 8);

    // The week's last day: the final standings, with their prizes.
    backend.clock.now = ParseUtcTime("2025-06-15T12:00:00Z");
    league = Board(players[0], "league", "stars", "100");
    // Rows are zero-based: first place gets 50, third place 20, and fourth place is the first
    // without a prize.
    EXPECT_EQ(league->body[0]["gemPrize"], 50);
    EXPECT_EQ(league->body[2]["gemPrize"], 20);
    EXPECT_EQ(league->body[3]["gemPrize"], 0);
    // Both flags say so: the game shows the standings only of a league that is running.
    const ApiResult active = backend.Call(Api::AreLeaguesActive, players[0]);
    const ApiResult ended = backend.Call(Api::AreLeaguesEnded, players[0]);
    ASSERT_TRUE(active.ok() && ended.ok());
    EXPECT_EQ(active->body["active"], true) << "the final hours still belong to the running week";
    EXPECT_EQ(ended->body["ended"], true);

    // Taken before the week is settled, so that the prize can be checked as a difference.
    const std::int64_t gemsBefore = Me(players[7])["honorPoints"];
    backend.clock.now = ParseUtcTime("2025-06-16T00:00:01Z");
    // The clock is now one second into the new week, and the boards are prepared again before
    // leagues, scores and gems are read.
    ASSERT_TRUE(PrepareBoards(backend.services).ok());
    // 8 players: ranks 6 to 8 are the bottom quarter (8 - 8/4), but the lowest league keeps
    // them; ranks 1 to 5 move up.
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE("player " + std::to_string(i));
        const auto me = Me(players[static_cast<std::size_t>(i)]);
        // Player 3 has rank 5 and is the last to move up to league 2; players 2, 1 and 0 have
        // ranks 6 to 8 and stay in league 1. The stars start again at 0 for both groups.
        EXPECT_EQ(me["leagueId"], i >= 3 ? 2 : 1);
        EXPECT_EQ(me["currentLeagueStarsScore"], 0);
    }
    // The league prize arrives without a claim, unlike the star hunt's, which has to be asked for.
    EXPECT_EQ(Me(players[7])["honorPoints"], gemsBefore + 50);
    // A restart reads the same leagues back, and the week is not settled twice.
    Backend restarted{OpenSqlite(dir)};
    // The second backend has a clock of its own, which must show the same time before its boards
    // are prepared.
    restarted.clock.now = backend.clock.now.load();
    ASSERT_TRUE(PrepareBoards(restarted.services).ok());
    EXPECT_EQ(restarted.store->rankings().Standing(AstronautServer::Board::League, players[7])->leagueId, 2);
    // Still one prize of 50 in total; settling the same week again would make it 100.
    EXPECT_EQ(restarted.store->FindPlayer(players[7])->honorPoints, gemsBefore + 50);
}

TEST_F(Boards, TheStarHuntCountsItsOwnStarsAndPaysItsPrizeOnce) {
    const std::int64_t a = Join("a"), b = Join("b"), idle = Join("idle");
    // Stars before the hunt began do not count.
    backend.clock.now = ParseUtcTime("2025-06-05T12:00:00Z");
    // These 500 stars would put b far ahead if they counted: 530 against 40. The hunt's board must
    // show only the 30 earned after it began.
    Run(b, 10, 500);
    backend.clock.now = ParseUtcTime("2025-06-10T12:00:00Z");
    Run(a, 10, 40);
    Run(b, 10, 30);
    ApiResult hunt = Board(a, "star_hunt", "stars", "100");
    ASSERT_TRUE(hunt.ok());
    EXPECT_EQ(hunt->body[0]["id"], a);
    EXPECT_EQ(hunt->body[0]["currentStarHuntScore"], 40);
    EXPECT_EQ(hunt->body[1]["currentStarHuntScore"], 30);
    EXPECT_EQ(Me(b)["starHuntRank"], 2);
    // While the hunt runs even its leader cannot claim.
    ApiResult early = backend.Call(Api::ClaimStarHuntReward, a, nlohmann::json::object());
    ASSERT_FALSE(early.ok());
    EXPECT_EQ(early.error().status, 409);

    auto ended = Api::AreStarHuntsEnded(backend.services, ApiRequest{}, Caller{a});
    // The status is the text "false" or "true", not a JSON boolean, so it is compared with a
    // string.
    EXPECT_EQ(ended->body["status"], "false");
    // From noon on June 10 to the end at noon on June 20 is exactly ten days.
    EXPECT_EQ(ended->body["daysLeft"], 10);
    EXPECT_EQ(ended->body["endDate"], "2025-06-20T12:00:00Z");

    backend.clock.now = ParseUtcTime("2025-06-21T12:00:00Z");
    ended = Api::AreStarHuntsEnded(backend.services, ApiRequest{}, Caller{a});
    EXPECT_EQ(ended->body["status"], "true");
    // Looks for the word anywhere in the serialized body, so the check holds whether the flag is
    // sent as text or as a boolean.
    EXPECT_EQ(Api::AreStarHuntsActive(backend.services, ApiRequest{}, Caller{a})->body.dump().find("true"),
              std::string::npos);
    // Counted in, these stars would lift b to 1030 and over a's 40.
    Run(b, 10, 1000); // after the end: the final board stays
    hunt = Board(a, "star_hunt", "stars", "100");
    EXPECT_EQ(hunt->body[0]["id"], a);
    EXPECT_EQ(hunt->body[0]["gemPrize"], 1000);
    // In the profile, a positive gemPrize is a prize waiting to be claimed, -1 means the ended
    // hunt brought the player none, and 0 is what remains after the claim below.
    EXPECT_EQ(Me(a)["gemPrize"], 1000);
    EXPECT_EQ(Me(idle)["gemPrize"], -1);

    const std::int64_t gemsBefore = Me(a)["honorPoints"];
    ApiResult claim = backend.Call(Api::ClaimStarHuntReward, a, nlohmann::json::object());
    ASSERT_TRUE(claim.ok());
    EXPECT_EQ(claim->body["reward"], 1000);
    EXPECT_EQ(Me(a)["honorPoints"], gemsBefore + 1000);
    EXPECT_EQ(Me(a)["gemPrize"], 0);
    ApiResult again = backend.Call(Api::ClaimStarHuntReward, a, nlohmann::json::object());
    // The second claim fails with its own code, and the balance read after it shows that the 1000
    // gems were added once.
    ASSERT_FALSE(again.ok());
    EXPECT_EQ(again.error().code, "already_claimed");
    EXPECT_EQ(Me(a)["honorPoints"], gemsBefore + 1000);
    // Having earned no stars, this player gets "no_prize", which is kept apart from
    // "already_claimed".
    ApiResult none = backend.Call(Api::ClaimStarHuntReward, idle, nlohmann::json::object());
    ASSERT_FALSE(none.ok());
    EXPECT_EQ(none.error().code, "no_prize");

    // The next hunt starts from nothing.
    backend.clock.now = ParseUtcTime("2025-06-28T12:00:00Z");
    EXPECT_EQ(Me(a)["currentStarHuntScore"], 0);
    EXPECT_EQ(Me(a)["gemPrize"], 0);
}

TEST_F(Boards, TheBoardsComeBackTheSameAfterARestart) {
    const std::int64_t a = Join("a"), b = Join("b");
    Run(a, 700, 25);
    Run(b, 800, 5);
    // Opened on the same database while the first backend is still alive, so both can be asked and
    // their ranks compared directly.
    Backend restarted{OpenSqlite(dir)};
    restarted.clock.now = backend.clock.now.load();
    ASSERT_TRUE(PrepareBoards(restarted.services).ok());
    // The type needs its namespace here: inside the fixture, plain Board as a type name would find
    // the member function Board.
    for (AstronautServer::Board board : {AstronautServer::Board::Global, AstronautServer::Board::Country,
                                         AstronautServer::Board::League, AstronautServer::Board::StarHunt}) {
        SCOPED_TRACE(static_cast<int>(board));
        EXPECT_EQ(restarted.store->rankings().Standing(board, a)->rank,
                  backend.store->rankings().Standing(board, a)->rank);
    }
    // Equal ranks alone could hide lost scores, so the hunt's star count is compared as well.
    EXPECT_EQ(restarted.store->rankings().Standing(AstronautServer::Board::StarHunt, a)->player.huntStars,
              25);
}

TEST(Rankings, TiesRankTheOlderAccountFirstAndTopStopsAtTheLimit) {
    Rankings rankings;
    LeagueLayout layout;
    layout.leagueIds = {1, 2};
    layout.divisionSize = 2;
    layout.defaultCountryId = 1;
    std::vector<BoardPlayer> players;
    // The ids come in mixed order, so neither the ranking nor the divisions can come out right
    // just by keeping the order of input. Id 4 leads with 50; the other four tie at 10 and rank by
    // id, which gives 4, 1, 2, 3, 5.
    for (std::int64_t id : {5, 3, 4, 1, 2}) {
        BoardPlayer p;
        p.id = id;
        p.metersHighScore = id == 4 ? 50 : 10;
        players.push_back(p);
    }
    rankings.Load(layout, players, HuntWindow{"0", 0, 0});
    // The second argument is the player who asks, the third the limit. The limit cuts through the
    // tie: ids 1 and 2 make the list, 3 and 5 do not.
    const std::vector<BoardRow> top = rankings.Top(Board::Global, 1, 3);
    ASSERT_EQ(top.size(), 3u);
    EXPECT_EQ(top[0].player.id, 4);
    EXPECT_EQ(top[1].player.id, 1);
    EXPECT_EQ(top[2].player.id, 2);
    EXPECT_EQ(rankings.Standing(Board::Global, 5)->rank, 5);
    // Divisions of two, filled in id order.
    EXPECT_EQ(rankings.Standing(Board::League, 2)->division, 1);
    EXPECT_EQ(rankings.Standing(Board::League, 3)->division, 2);
    EXPECT_EQ(rankings.Standing(Board::League, 5)->division, 3);
    // The league board covers only the asking player's division, so player 5 gets one row although
    // the limit is 100.
    EXPECT_EQ(rankings.Top(Board::League, 5, 100).size(), 1u);
    // An id that was not loaded has no standing, and the empty result tests as false.
    EXPECT_FALSE(rankings.Standing(Board::Global, 99));
}

TEST(BoardsOverHttp, EveryEndpointAnswersOverLoopback) {
    TempDir dir;
    ManualClock clock;
    clock.now = ParseUtcTime("2025-06-10T12:00:00Z");
    ServerOptions options;
    options.database = dir.File("server.sqlite");
    options.host = "127.0.0.1";
    // Port 0 lets the system choose a free port; Start returns the one chosen, and the client must
    // use that.
    options.port = 0;
    options.threads = 2;
    options.catalogueFolder = DefaultCatalogueFolder();
    auto created = ServerApp::Create(options, clock.Function(), SteadySeconds);
    ASSERT_TRUE(created.ok()) << created.error();
    std::unique_ptr<ServerApp> app = std::move(created).value();
    auto port = app->Start();
    ASSERT_TRUE(port.ok()) << port.error();
    httplib::Client client("127.0.0.1", *port);
    // Turns off Nagle's algorithm, so small requests go out without waiting to be merged.
    client.set_tcp_nodelay(true);
    auto login = client.Post("/api/v1/auth/login",
                             R"({"providerId":"g-1","email":"","providerType":"GOOGLE","fcm_token":""})",
                             "application/json");
    ASSERT_TRUE(login);
    const std::string token = nlohmann::json::parse(login->body)["access_token"];
    const httplib::Headers auth = {{"Authorization", "Bearer " + token}};

    auto board = client.Get("/api/v1/leaderboard?rankingBy=meters&leaderboardType=global&limit=200", auth);
    ASSERT_TRUE(board);
    EXPECT_EQ(board->status, 200);
    const nlohmann::json rows = nlohmann::json::parse(board->body);
    ASSERT_TRUE(rows.is_array());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["providerId"], "");
    EXPECT_EQ(rows[0]["globalRank"], 1);

    auto countries = client.Get("/api/v1/country/get-all-countries");
    ASSERT_TRUE(countries);
    const nlohmann::json list = nlohmann::json::parse(countries->body);
    ASSERT_TRUE(list.is_array());
    // The path from the list is requested unchanged and without a token, as a client would fetch
    // the picture.
    auto flag = client.Get(list[1]["imgPath"].get<std::string>());
    ASSERT_TRUE(flag);
    EXPECT_EQ(flag->status, 200);
    EXPECT_EQ(flag->get_header_value("Content-Type"), "image/svg+xml");

    auto change =
        client.Post("/api/v1/profile/change-country", auth, R"({"countryId":11})", "application/json");
    ASSERT_TRUE(change);
    EXPECT_EQ(change->status, 200);
    // The clock has not moved since the accepted change to 11, so the waiting time refuses this
    // one.
    auto again =
        client.Post("/api/v1/profile/change-country", auth, R"({"countryId":9})", "application/json");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->status, 409);
    EXPECT_EQ(nlohmann::json::parse(again->body)["code"], "country_change_too_soon");

    struct Flag {
        const char* path;
        bool needsToken;
        bool isTrue;
    };
    // On June 10 the league week and the star hunt are both running, so the "active" endpoints
    // answer true and the "ended" ones false. The league pair is asked without a token, the star
    // hunt pair with one.
    for (const Flag& f : {Flag{"/api/v1/league/are-leagues-active", false, true},
                          Flag{"/api/v1/league/are-leagues-ended", false, false},
                          Flag{"/api/v1/star-hunt/are-leagues-active", true, true},
                          Flag{"/api/v1/star-hunt/are-leagues-ended", true, false}}) {
        SCOPED_TRACE(f.path);
        auto answer = f.needsToken ? client.Get(f.path, auth) : client.Get(f.path);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 200);
        EXPECT_EQ(answer->body.find("true") != std::string::npos, f.isTrue) << answer->body;
    }
    // The hunt has not ended, so a conflict is the right answer here; it shows that the route
    // reaches its handler.
    auto claim = client.Post("/api/v1/star-hunt/claim-reward", auth, "{}", "application/json");
    ASSERT_TRUE(claim);
    EXPECT_EQ(claim->status, 409);
    app->Stop();
    app->Wait();
}

} // namespace
} // namespace ServerTest
