/*
 * Checks the JSON form of the backend's request and response records: which keys are written, in
 * what order, with what kind of value, and that reading the text back loses nothing. A table of
 * filled records goes through the Write helper, which turns a record into text, parses it, reads
 * it back and reports what it saw; the loop of the table test compares that report with the
 * expected fields. Further tests pin exact texts, the handling of missing or mistyped input, the
 * class names of the holders and the provider numbers. The tests share no mutable state and can
 * run in any order.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "backend/BackAchievementsInfo.h"
#include "backend/BackAlbumImagesInfo.h"
#include "backend/BackChangeCountryInfo.h"
#include "backend/BackChangeUsernameInfo.h"
#include "backend/BackCheckUsernameInfo.h"
#include "backend/BackCountriesInfoJson.h"
#include "backend/BackDailyRewardDayInfo.h"
#include "backend/BackDailyRewardInfo.h"
#include "backend/BackDailyRewardsClaimDetails.h"
#include "backend/BackItemsInfo.h"
#include "backend/BackLoginInfo.h"
#include "backend/BackProviderInfo.h"
#include "backend/BackStarHuntInfo.h"
#include "backend/BackStorePointsInfo.h"
#include "backend/BackStoreResultInfo.h"
#include "backend/BackTokenInfo.h"
#include "backend/GetServerTimeResponse.h"
#include "backend/ProviderTypes.h"
#include "backend/SkinBackInfo.h"
#include "backend/User.h"
#include "platform/json/Json.h"
#include "platform/json/JsonFields.h"

namespace QuorvexAstronaut::NS_Core::NS_BackEnd {
namespace {

using Platform::JsonKind;

// Every field of a filled record differs from a new record's, so a field that is not read back or not
// written at all shows up in the round trip.

User FilledUser() {
    // A member added to User needs a line here and an entry at the matching place in kUserFields.
    // Otherwise the table test fails twice: the new key is missing from the expected list, and its
    // value equals that of a new record.
    User user;
    user.id = 7;
    user.providerId = "g-1234";
    user.globalRank = 11;
    user.countryRank = 12;
    user.leagueRank = 13;
    user.starHuntRank = 14;
    user.skinId = 3;
    user.username = "Nova";
    user.leagueId = 2;
    user.leagueName = "Silver";
    user.divisionId = "d-9";
    user.divisionName = "Division 9";
    user.countryId = 44;
    user.countryName = "Croatia";
    user.countryIsoCode = "HR";
    user.countryFlagArrayId = 17;
    user.metersHighScore = 1234.6f;
    user.starsHighScore = 310;
    user.honorPoints = 95;
    user.currentLeagueStarsScore = 120;
    user.currentStarHuntScore = 60;
    user.lastLogin = "2024-03-05T17:04:09.120Z";
    user.previousLogin = "2024-03-04T08:00:00.000Z";
    user.timeSpentInSeconds = 3600;
    user.countryChangedAt = "2024-01-01T00:00:00.000Z";
    user.gemPrize = 25;
    return user;
}

// currentLevel is 2 because a new record already holds 1; filling it with 1 would put it in
// unchangedByFilling. The three flags are true for the same reason, and images has entries so that
// the list differs from the one a new record writes.
AchievementInfo FilledAchievement() {
    AchievementInfo info;
    info.id = 5;
    info.achievementCode = 105;
    info.title = "Space Miner";
    info.description = "Destroy meteors";
    info.reward = 30;
    info.currentLevelId = 51;
    info.previousLevelId = 50;
    info.currentLevel = 2;
    info.isClaimed = true;
    info.maxLevels = 5;
    info.maxCount = 20;
    info.currentCount = 13;
    info.currentMaxCount = 40;
    info.isHidden = true;
    info.isDone = true;
    info.googlePlayString = "CgkI-miner";
    info.gameCenterString = "gc.miner";
    info.images = {{1, "/img/miner-1.png"}, {2, "/img/miner-2.png"}};
    return info;
}

// Used both alone and as an element of AlbumResponse, so the same values pass through the record's
// own round trip and through a list.
AlbumImageInfo FilledWallpaper() {
    AlbumImageInfo image;
    image.wallpaperId = 8;
    image.imagePath = "/wallpapers/8.png";
    image.imageThumbnailPath = "/wallpapers/8-thumb.png";
    image.price = 150;
    image.hasBeenUnlocked = true;
    image.is_hidden = true;
    return image;
}

/// What a record writes, and what it writes again after being read back from that.
struct Written {
    // keys and kinds run in parallel: entry i of both describes the i-th member of the written
    // object, in the order of the text.
    std::vector<std::string> keys;
    std::vector<JsonKind> kinds;
    // text and again are compared as a whole, which covers nested records and lists without
    // walking into them.
    std::string text;
    // Stays empty when the text cannot be read back, so it cannot match the text of a record,
    // which is at least {}.
    std::string again;
    /// Keys whose value a filled record writes the same as a new record does.
    std::vector<std::string> unchangedByFilling;
};

// T must be default constructible, since T{} is the yardstick for unchangedByFilling. For
// User.globalRank a new record writes 0 and the filled one 11, so the key is not reported; a
// forgotten member would write the same value in both and be listed.
template <class T> Written Write(const T& filled) {
    Written written;
    written.text = Platform::ToJsonText(filled);
    // Parsing into a generic value shows what really stands in the text, apart from the code that
    // reads the record. A key misspelt the same way in writing and reading would survive a plain
    // round trip, but not the comparison of key names.
    const std::optional<Platform::JsonValue> json = Platform::ParseJson(written.text);
    const std::optional<Platform::JsonValue> fresh = Platform::ParseJson(Platform::ToJsonText(T{}));
    // When a text does not parse, the lists and again stay empty. The caller's comparisons then
    // fail and print the text, and no empty optional is dereferenced here.
    if (!json || !fresh) {
        return written;
    }
    for (const Platform::JsonMember& member : json->Members()) {
        written.keys.push_back(member.key);
        written.kinds.push_back(member.value.Kind());
        // Looked up by key, not by position. A key that a new record does not write gives a null
        // pointer and counts as changed.
        const Platform::JsonValue* before = fresh->Find(member.key);
        if (before != nullptr && *before == member.value) {
            written.unchangedByFilling.push_back(member.key);
        }
    }
    // Starts from the written text, not from the value parsed above, so the record goes through
    // the same FromJsonText call as in the tests that read hand-written bodies.
    if (std::optional<T> back = Platform::FromJsonText<T>(written.text)) {
        written.again = Platform::ToJsonText(*back);
    }
    return written;
}

// One expected member of a JSON object. Its position in a list of these is part of the
// expectation.
struct Field {
    std::string key;
    JsonKind kind;
};

// Integer and Number are separate kinds in the comparison, so a member expected as one does not
// pass as the other.
constexpr JsonKind kInt = JsonKind::Integer;
// Floating-point fields are filled with fractions, so they are written as non-integer numbers.
constexpr JsonKind kReal = JsonKind::Number;
constexpr JsonKind kText = JsonKind::String;
constexpr JsonKind kFlag = JsonKind::Bool;
constexpr JsonKind kList = JsonKind::Array;
// For lists and nested records the table states just the kind. Their content is covered by the
// comparison of the two texts and by separate cases for the element records.
constexpr JsonKind kRecord = JsonKind::Object;

// The order is the one in which User must write its keys, and it matches the assignments in
// FilledUser, so the two can be compared entry by entry. divisionId is a text although leagueId
// and countryId are integers.
const std::vector<Field> kUserFields = {
    {"id", kInt},
    {"providerId", kText},
    {"globalRank", kInt},
    {"countryRank", kInt},
    {"leagueRank", kInt},
    {"starHuntRank", kInt},
    {"skinId", kInt},
    {"username", kText},
    {"leagueId", kInt},
    {"leagueName", kText},
    {"divisionId", kText},
    {"divisionName", kText},
    {"countryId", kInt},
    {"countryName", kText},
    {"countryIsoCode", kText},
    {"countryFlagArrayId", kInt},
    {"metersHighScore", kReal},
    {"starsHighScore", kInt},
    {"honorPoints", kInt},
    {"currentLeagueStarsScore", kInt},
    {"currentStarHuntScore", kInt},
    {"lastLogin", kText},
    {"previousLogin", kText},
    {"timeSpentInSeconds", kInt},
    {"countryChangedAt", kText},
    {"gemPrize", kInt},
};

// To add a record, list its keys in written order and build an instance in which each member
// differs from a new record's. A member left at its default fails the last check of the loop, even
// when it is written and read correctly.
TEST(BackRecords, EveryRecordWritesTheBackendsKeysInOrderAndReadsThemBack) {
    struct Case {
        const char* record;
        std::vector<Field> fields;
        // A function and not a finished result, so the record is built inside the loop, while the
        // name of its case is on the trace.
        std::function<Written()> write;
    };
    const Case cases[] = {
        // Request bodies.
        {"LoginPost",
         {{"providerId", kText}, {"email", kText}, {"providerType", kText}, {"fcm_token", kText}},
         [] {
             // providerType carries the text from ProviderTypeName, here GOOGLE, and not the
             // number of the enum value.
             LoginPost post;
             post.providerId = "g-1234";
             post.email = "nova@example.com";
             post.providerType = ProviderTypeName(ProviderTypes::GOOGLE);
             post.fcm_token = "fcm-abc";
             return Write(post);
         }},
        {"TokenPost",
         {{"refreshToken", kText}},
         [] {
             // The leading {} takes the first place of the braced list and adds no key to the
             // JSON, so the token lands in refreshToken. The other request bodies built from a
             // braced list that opens with {} follow the same pattern.
             return Write(TokenPost{{}, "r-1"});
         }},
        {"ProviderPost",
         {{"providerId", kText}},
         [] {
             return Write(ProviderPost{{}, "g-1234"});
         }},
        {"CheckUsernamePost",
         {{"username", kText}},
         [] {
             return Write(CheckUsernamePost{{}, "Nova"});
         }},
        {"ChangeUsernamePost",
         {{"username", kText}},
         [] {
             return Write(ChangeUsernamePost{{}, "Vega"});
         }},
        {"ChangeCountryPost",
         {{"countryId", kInt}},
         [] {
             return Write(ChangeCountryPost{{}, 44});
         }},
        {"StoreResultPost",
         {{"numOfStarsReached", kInt},
          {"numOfMetersReached", kReal},
          {"numOfSeconds", kReal},
          {"honorPoints", kReal}},
         [] {
             // The values follow the key order: 42 stars, 1234.6 meters, 0.5 seconds and 3.5
             // honorPoints. All four differ, so a value read into the wrong member would change
             // the second text.
             return Write(StoreResultPost{{}, 42, 1234.6f, 0.5f, 3.5f});
         }},
        {"StorePointsPost",
         {{"stars", kInt}, {"honorPoints", kReal}},
         [] {
             // The negative star count takes a sign through the round trip, and 12.25 has an exact
             // binary form, so no rounding enters the comparison.
             return Write(StorePointsPost{{}, -5, 12.25});
         }},
        {"StoreAchievementPost",
         {{"achievements", kList}},
         [] {
             // The two elements hold different values, so one that is dropped, repeated or swapped
             // while reading changes the second text. The keys inside an element are checked by
             // the next case.
             return Write(StoreAchievementPost{{}, {{5, 51, 50, 13}, {6, 61, 60, 2}}});
         }},
        {"AchievementPostInfo",
         {{"achievementId", kInt},
          {"currentLevelId", kInt},
          {"previousLevelId", kInt},
          {"currentCount", kInt}},
         [] {
             return Write(AchievementPostInfo{5, 51, 50, 13});
         }},
        {"ClaimAchievementPost",
         {{"achievementId", kInt}, {"currentLevelId", kInt}},
         [] {
             return Write(ClaimAchievementPost{{}, 5, 51});
         }},
        {"DailyRewardDayPost",
         {{"dayStreak", kInt}},
         [] {
             return Write(DailyRewardDayPost{{}, 4});
         }},
        {"DailyRewardPost",
         {{"previousLogin", kText}},
         [] {
             // Times are plain text in these records, so the milliseconds and the Z must come back
             // character for character.
             return Write(DailyRewardPost{{}, "2024-03-05T17:04:09.120Z"});
         }},
        {"DailyRewardsClaimRewardPost",
         {{"index", kInt}},
         [] {
             return Write(DailyRewardsClaimRewardPost{{}, 3});
         }},
        {"DailyRewardsResetRewardsPost", {}, [] { return Write(DailyRewardsResetRewardsPost{}); }},
        {"SkinPost",
         {{"skinId", kInt}},
         [] {
             return Write(SkinPost{{}, 12});
         }},
        {"ItemPost",
         {{"itemUserId", kInt}, {"price", kInt}},
         [] {
             // The key is itemUserId, not itemId. ItemResponse carries both, and there they get
             // the distinct values 301 and 4.
             return Write(ItemPost{{}, 301, 80});
         }},
        {"AlbumPost",
         {{"wallpaperId", kInt}},
         [] {
             return Write(AlbumPost{{}, 8});
         }},
        {"StarHuntClaimPrizePost", {}, [] { return Write(StarHuntClaimPrizePost{}); }},
        // Responses.
        {"LoginResponseInfo",
         {{"access_token", kText}, {"refresh_token", kText}, {"user", kRecord}, {"firstTimeLogin", kFlag}},
         [] {
             // The nested user is compared with a new record's user as one value, so a single
             // changed member would be enough here. Whether each of its members is filled is
             // checked by the User case at the end of the table.
             return Write(LoginResponseInfo{"a-1", "r-1", FilledUser(), true});
         }},
        {"RefreshTokenResponse",
         {{"access_token", kText}, {"refresh_token", kText}},
         [] {
             // The answer spells its key refresh_token, while TokenPost writes refreshToken. Both
             // spellings are part of the expected lists and cannot be unified on one side alone.
             return Write(RefreshTokenResponse{"a-2", "r-2"});
         }},
        {"ProviderResponse", {{"status", kText}}, [] { return Write(ProviderResponse{"success"}); }},
        {"CheckUsernameResponse", {{"available", kFlag}}, [] { return Write(CheckUsernameResponse{true}); }},
        {"ChangeUsernameResponseInfo",
         {{"user", kRecord}},
         [] { return Write(ChangeUsernameResponseInfo{FilledUser()}); }},
        {"ChangeCountryResponse",
         {{"user", kRecord}},
         [] { return Write(ChangeCountryResponse{FilledUser()}); }},
        {"GetServerTimeResponse",
         {{"currentDateTime", kText}},
         [] { return Write(GetServerTimeResponse{"2024-03-05T17:04:09.120Z"}); }},
        {"BackStoreResultResponseInfo",
         {{"current_league_stars_score", kInt},
          {"current_star_hunt_stars_score", kInt},
          {"meters_high_score", kReal},
          {"honor_points", kReal}},
         [] {
             // The keys are snake case, although the record that is sent, StoreResultPost, uses
             // camel case. Whether honor_points keeps its digits is left to the number test below,
             // since a value rounded once while being filled would still round-trip unchanged.
             return Write(BackStoreResultResponseInfo{120, 60, 1234.6f, 1234567.891});
         }},
        {"ClaimAchievementResponse",
         {{"status", kText}, {"reward", kInt}},
         [] {
             return Write(ClaimAchievementResponse{"success", 30});
         }},
        {"DailyRewardDayResponse", {{"dayStreak", kInt}}, [] { return Write(DailyRewardDayResponse{5}); }},
        {"PreviousLoginResponse",
         {{"previousLogin", kText}},
         [] { return Write(PreviousLoginResponse{"2024-03-04T08:00:00.000Z"}); }},
        {"DailyRewardsClaimDetails",
         {{"dayId", kInt},
          {"rewardId", kInt},
          {"userId", kInt},
          {"starReward", kInt},
          {"gemReward", kInt},
          {"index", kInt},
          {"isClaimed", kFlag},
          {"claimedAt", kText}},
         [] {
             return Write(DailyRewardsClaimDetails{3, 30, 7, 50, 5, 2, true, "2024-03-05T17:04:09.120Z"});
         }},
        {"SkinResponse",
         {{"skinId", kInt},
          {"name", kText},
          {"description", kText},
          {"price", kInt},
          {"isPromo", kFlag},
          {"hasBeenUnlocked", kFlag},
          {"isHidden", kFlag}},
         [] {
             // The hidden flag is isHidden here and in AchievementInfo but is_hidden in
             // AlbumImageInfo. The expected keys are compared exactly, so the difference has to
             // stay.
             return Write(SkinResponse{12, "Comet", "A tail of fire", 200, true, true, true});
         }},
        {"ItemResponse",
         {{"itemId", kInt},
          {"itemName", kText},
          {"itemUserId", kInt},
          {"hasSlotUpgrade", kFlag},
          {"hasDurationUpgrade", kFlag},
          {"maxSlots", kInt},
          {"duration", kInt},
          {"price", kInt},
          {"numOfTakenSlots", kInt},
          {"numOfAvailableSlots", kInt}},
         [] {
             // The slot counts agree with each other, 2 taken and 3 available out of 5, but no
             // check depends on that.
             return Write(ItemResponse{4, "Shield", 301, true, true, 5, 12, 80, 2, 3});
         }},
        {"AlbumResponse",
         {{"wallpapers", kList}},
         [] {
             // Two equal wallpapers also show that duplicates are kept: the second text must hold
             // both again.
             return Write(AlbumResponse{{FilledWallpaper(), FilledWallpaper()}});
         }},
        {"AlbumImageInfo",
         {{"wallpaperId", kInt},
          {"imagePath", kText},
          {"imageThumbnailPath", kText},
          {"price", kInt},
          {"hasBeenUnlocked", kFlag},
          {"is_hidden", kFlag}},
         [] { return Write(FilledWallpaper()); }},
        {"AchievementInfo",
         {{"id", kInt},
          {"achievementCode", kInt},
          {"title", kText},
          {"description", kText},
          {"reward", kInt},
          {"currentLevelId", kInt},
          {"previousLevelId", kInt},
          {"currentLevel", kInt},
          {"isClaimed", kFlag},
          {"maxLevels", kInt},
          {"maxCount", kInt},
          {"currentCount", kInt},
          {"currentMaxCount", kInt},
          {"isHidden", kFlag},
          {"isDone", kFlag},
          {"googlePlayString", kText},
          {"gameCenterString", kText},
          {"images", kList}},
         [] { return Write(FilledAchievement()); }},
        {"AchievementImageInfo",
         {{"level", kInt}, {"imgPath", kText}},
         [] {
             return Write(AchievementImageInfo{3, "/img/miner-3.png"});
         }},
        {"BackCountriesInfo",
         {{"id", kInt},
          {"countryFlagArrayId", kInt},
          {"name", kText},
          {"isoCode", kText},
          {"imgPath", kText}},
         [] {
             // Country 44 with flag 17 is the pair FilledUser uses as well. Both records write
             // countryFlagArrayId, but the name and code are name and isoCode here and countryName
             // and countryIsoCode in User.
             BackCountriesInfo country;
             country.id = 44;
             country.countryFlagArrayId = 17;
             country.name = "Croatia";
             country.isoCode = "HR";
             country.imgPath = "/flags/hr.png";
             return Write(country);
         }},
        {"StarHuntEndedResponse",
         {{"status", kText}, {"daysLeft", kInt}, {"endDate", kText}, {"currentDate", kText}},
         [] {
             // daysLeft comes back as the 2 that was given. It is not recomputed from the dates,
             // which lie a day and a half apart.
             return Write(
                 StarHuntEndedResponse{"ended", 2, "2024-03-10T00:00:00.000Z", "2024-03-08T12:00:00.000Z"});
         }},
        {"User", kUserFields, [] { return Write(FilledUser()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        // Runs after the trace is set, and its single result serves all four checks.
        const Written written = c.write();
        std::vector<std::string> keys;
        std::vector<JsonKind> kinds;
        // Splits the expected pairs into two lists shaped like those of Written, so a wrong name
        // and a wrong kind are reported separately.
        for (const Field& field : c.fields) {
            keys.push_back(field.key);
            kinds.push_back(field.kind);
        }
        // Comparing whole lists catches a missing, extra, renamed or moved key. For the two
        // records without fields the expected list is empty, so a single written key fails the
        // case.
        EXPECT_EQ(written.keys, keys) << written.text;
        EXPECT_EQ(written.kinds, kinds) << written.text;
        // This also catches a text that could not be parsed or read, because again is empty then.
        // It is the check that fails in that situation for a record without fields, where the
        // empty key lists would match.
        EXPECT_EQ(written.again, written.text) << "a field is lost when the record is read back";
        EXPECT_EQ(written.unchangedByFilling, std::vector<std::string>{}) << "the case must fill every field";
    }
}

// A body without members must still be a JSON object, since an empty text would not be valid JSON.
TEST(BackRecords, TheEmptyBodiesAreSentAsAnEmptyObject) {
    EXPECT_EQ(Platform::ToJsonText(DailyRewardsResetRewardsPost{}), "{}");
    EXPECT_EQ(Platform::ToJsonText(StarHuntClaimPrizePost{}), "{}");
}

// email and fcm_token are not assigned, yet both keys must appear with an empty text, neither left
// out nor null.
TEST(BackRecords, StringsNeverSetAreSentEmptyNeverNull) {
    LoginPost post;
    post.providerId = "g-1234";
    post.providerType = ProviderTypeName(ProviderTypes::GOOGLE);
    EXPECT_EQ(Platform::ToJsonText(post),
              R"({"providerId":"g-1234","email":"","providerType":"GOOGLE","fcm_token":""})");
    EXPECT_EQ(Platform::ToJsonText(TokenPost{}), R"({"refreshToken":""})");
}

TEST(BackRecords, NumbersAreWrittenInTheirShortestFormAndDoublesKeepTheirDigits) {
    // 1234.6f is really about 1234.5999756 and 0.1f about 0.1000000015; what is written is the
    // shortest text that still identifies the float. The 0 for numOfSeconds comes out as 0.0, so a
    // floating-point member keeps its decimal point.
    EXPECT_EQ(Platform::ToJsonText(StoreResultPost{{}, 42, 1234.6f, 0, 0.1f}),
              R"({"numOfStarsReached":42,"numOfMetersReached":1234.6,"numOfSeconds":0.0,"honorPoints":0.1})");

    // Beyond a float's seven digits: a double field keeps them both ways.
    const std::string points = Platform::ToJsonText(StorePointsPost{{}, 3, 1234567.891});
    // The float nearest to this value is 1234567.875, so a detour through a float on the way out
    // would already show in this text.
    EXPECT_EQ(points, R"({"stars":3,"honorPoints":1234567.891})");
    std::optional<StorePointsPost> back = Platform::FromJsonText<StorePointsPost>(points);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->honorPoints, 1234567.891);

    // current_star_hunt_stars_score is left out of the text, and the read still succeeds with the
    // members that are there.
    std::optional<BackStoreResultResponseInfo> result = Platform::FromJsonText<BackStoreResultResponseInfo>(
        R"({"current_league_stars_score":120,"meters_high_score":987.4,"honor_points":16777217.5})");
    ASSERT_TRUE(result);
    // The value lies just above 2 to the power of 24, where neighbouring floats are 2 apart;
    // passing through a float would give 16777218.
    EXPECT_EQ(result->honor_points, 16777217.5);
    // Compared with a float literal because the member is a float: the double 987.4 is a slightly
    // different number, and an exact comparison with it would fail.
    EXPECT_EQ(result->meters_high_score, 987.4f);
    EXPECT_EQ(result->current_league_stars_score, 120);
}

TEST(BackRecords, ReadingIgnoresUnknownKeysAndKeepsDefaultsForMissingOrMistypedOnes) {
    // One text mixes the cases: unknown keys at both levels, one of them nested and one null, a
    // missing refresh_token, and members of the wrong kind between good ones. The read as a whole
    // must still succeed.
    std::optional<LoginResponseInfo> login = Platform::FromJsonText<LoginResponseInfo>(R"({
        "token_type": "bearer",
        "access_token": "a-1",
        "user": {"id": 7, "username": "Nova", "extra": {"deep": [1, 2]}, "league": null,
                 "globalRank": "12", "countryName": 5, "metersHighScore": "far", "honorPoints": 95,
                 "divisionId": 3},
        "firstTimeLogin": "yes",
        "expires_in": 3600
    })");
    ASSERT_TRUE(login);
    EXPECT_EQ(login->access_token, "a-1");
    EXPECT_EQ(login->refresh_token, "") << "missing";
    EXPECT_FALSE(login->firstTimeLogin) << "a text is not a bool";
    EXPECT_EQ(login->user.id, 7);
    EXPECT_EQ(login->user.username, "Nova");
    // In the text honorPoints follows three mistyped members, so a bad value does not stop the
    // reading of what comes after it.
    EXPECT_EQ(login->user.honorPoints, 95);
    // The text "12" is not converted, although it spells a number.
    EXPECT_EQ(login->user.globalRank, 0) << "a text is not a number";
    EXPECT_EQ(login->user.countryName, "") << "a number is not a text";
    EXPECT_EQ(login->user.metersHighScore, 0.0f);
    EXPECT_EQ(login->user.divisionId, "") << "the division id is a text";
    EXPECT_EQ(login->user.lastLogin, "");

    // A nested record of the wrong kind leaves the whole record as new.
    std::optional<ChangeCountryResponse> country =
        Platform::FromJsonText<ChangeCountryResponse>(R"({"user": [{"id": 7}]})");
    ASSERT_TRUE(country);
    // The array is not unwrapped, even though it holds a valid user: id stays at its default and
    // does not become 7. The outer read succeeds all the same.
    EXPECT_EQ(country->user, User{});

    // A backend achievement without a level keeps the first level a new record has.
    std::optional<AchievementInfo> achievement =
        Platform::FromJsonText<AchievementInfo>(R"({"id": 5, "maxCount": 20, "images": [{"level": 1}, 3]})");
    ASSERT_TRUE(achievement);
    EXPECT_EQ(achievement->id, 5);
    EXPECT_EQ(achievement->maxCount, 20);
    EXPECT_EQ(achievement->currentLevel, 1);
    // The bare 3 counts as an element, so the size is 2. This has to be an ASSERT because the
    // checks below index into the list.
    ASSERT_EQ(achievement->images.size(), 2u);
    // The extra parentheses are needed: the preprocessor does not treat braces as grouping, so the
    // comma inside them would split the macro's argument. The next check has no such comma and
    // does without.
    EXPECT_EQ(achievement->images[0], (AchievementImageInfo{1, ""}));
    EXPECT_EQ(achievement->images[1], AchievementImageInfo{})
        << "an element of the wrong kind keeps its place";

    // The empty bodies read any object.
    EXPECT_TRUE(Platform::FromJsonText<StarHuntClaimPrizePost>(R"({"unexpected": true})"));
    // These records have no members to look for, so the success of the read is all there is to
    // check.
    EXPECT_TRUE(Platform::FromJsonText<DailyRewardsResetRewardsPost>("{}"));
}

// A missing key and an explicit null must give the same empty text, which leaves callers a single
// form of "no change" to handle.
TEST(BackRecords, AUserWithoutACountryChangeReadsAnEmptyTime) {
    struct Case {
        const char* what;
        const char* text;
        std::string countryChangedAt;
    };
    const Case cases[] = {
        {"missing", R"({"id": 7, "countryId": 44, "gemPrize": 25})", ""},
        {"null", R"({"id": 7, "countryId": 44, "countryChangedAt": null, "gemPrize": 25})", ""},
        {"given", R"({"id": 7, "countryId": 44, "countryChangedAt": "2024-01-01T00:00:00Z", "gemPrize": 25})",
         "2024-01-01T00:00:00Z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<User> user = Platform::FromJsonText<User>(c.text);
        ASSERT_TRUE(user);
        // The given time has no milliseconds and must come back just so; the text is kept as
        // received and not brought into a common format.
        EXPECT_EQ(user->countryChangedAt, c.countryChangedAt);
        EXPECT_EQ(user->countryId, 44) << "the fields around it are read";
        // In the text gemPrize comes after countryChangedAt, so a null in the middle does not end
        // the read.
        EXPECT_EQ(user->gemPrize, 25);
    }
}

TEST(BackRecords, EachHolderNamesItsOwnClass) {
    struct Case {
        const char* name;
        std::function<std::string()> typeName;
    };
    // TypeName is called through a BackInfo reference, so the name has to come from the object
    // behind it and not from the static type. The result is copied into a string while the
    // temporary holder is still alive.
    const auto nameOf = [](const BackInfo& holder) { return std::string(holder.TypeName()); };
    // The lambdas capture nameOf by reference, which is valid because they are called in the loop
    // below, within its scope. Each holder is built just when its case runs.
    const Case cases[] = {
        {"BackLoginInfo", [&] { return nameOf(BackLoginInfo{}); }},
        {"BackTokenInfo", [&] { return nameOf(BackTokenInfo{}); }},
        {"BackProviderInfo", [&] { return nameOf(BackProviderInfo{}); }},
        {"BackCheckUsernameInfo", [&] { return nameOf(BackCheckUsernameInfo{}); }},
        {"BackChangeUsernameInfo", [&] { return nameOf(BackChangeUsernameInfo{}); }},
        {"BackChangeCountryInfo", [&] { return nameOf(BackChangeCountryInfo{}); }},
        {"BackStoreResultInfo", [&] { return nameOf(BackStoreResultInfo{}); }},
        {"BackStorePointsInfo", [&] { return nameOf(BackStorePointsInfo{}); }},
        {"BackAchievementsInfo", [&] { return nameOf(BackAchievementsInfo{}); }},
        {"BackDailyRewardDayInfo", [&] { return nameOf(BackDailyRewardDayInfo{}); }},
        {"BackDailyRewardInfo", [&] { return nameOf(BackDailyRewardInfo{}); }},
        {"BackDailyRewardsClaimDetails", [&] { return nameOf(BackDailyRewardsClaimDetails{}); }},
        {"SkinBackInfo", [&] { return nameOf(SkinBackInfo{}); }},
        {"BackItemsInfo", [&] { return nameOf(BackItemsInfo{}); }},
        {"BackAlbumImagesInfo", [&] { return nameOf(BackAlbumImagesInfo{}); }},
        {"BackStarHuntInfo", [&] { return nameOf(BackStarHuntInfo{}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.typeName(), c.name);
    }
}

// Numbers and names are pinned together, so reordering the enum or inserting a value in the middle
// fails here.
TEST(BackRecords, ProviderTypesKeepTheBackendsNumbersAndNames) {
    struct Case {
        ProviderTypes type;
        int number;
        const char* name;
    };
    const Case cases[] = {{ProviderTypes::DEFAULT, 0, "DEFAULT"},
                          {ProviderTypes::GOOGLE, 1, "GOOGLE"},
                          {ProviderTypes::APPLE, 2, "APPLE"},
                          {ProviderTypes::FACEBOOK, 3, "FACEBOOK"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(static_cast<int>(c.type), c.number);
        EXPECT_STREQ(ProviderTypeName(c.type), c.name);
    }
    // A value outside the enum gives an empty text. EXPECT_STREQ tells a null pointer from "", so
    // returning null would fail.
    EXPECT_STREQ(ProviderTypeName(static_cast<ProviderTypes>(9)), "");
}

} // namespace
} // namespace QuorvexAstronaut::NS_Core::NS_BackEnd
