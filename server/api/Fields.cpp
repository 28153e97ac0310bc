/*
 * Checks request bodies and headers field by field, and turns players, times and store failures
 * into what handlers answer. A reader returns either the value or an ApiError, so a handler tests
 * the result and returns the error before going on. RequireObject has to come first: on a body
 * that is not an object, find gives end(), and the readers would report a missing field instead of
 * a malformed body. The functions share no state and work only from their arguments.
 */
#include "server/api/Fields.h"

#include "server/auth/ServerKeys.h"

#include <algorithm>
#include <cmath>
#include <ctime>

namespace AstronautServer {

Expected<Done, ApiError> RequireObject(const nlohmann::json& body) {
    if (!body.is_object()) {
        return BadBody("the body must be a JSON object");
    }
    return Done{};
}

Expected<std::string, ApiError> StringField(const nlohmann::json& body, const char* name,
                                            std::size_t maxLength) {
    const auto found = body.find(name);
    if (found == body.end()) {
        return InvalidField(name, "missing");
    }
    if (!found->is_string()) {
        return InvalidField(name, "must be a string");
    }
    const std::string& text = found->get_ref<const std::string&>();
    // The limit counts bytes of UTF-8, not characters: with maxLength 4, two letters of three
    // bytes each are refused.
    if (text.size() > maxLength) {
        return InvalidField(name, "longer than " + std::to_string(maxLength) + " bytes");
    }
    return text;
}

// max must not be negative: it is cast to unsigned below, where a negative one would become huge
// and let every large value through.
Expected<std::int64_t, ApiError> IntField(const nlohmann::json& body, const char* name, std::int64_t min,
                                          std::int64_t max) {
    const auto found = body.find(name);
    if (found == body.end()) {
        return InvalidField(name, "missing");
    }
    // True for signed and unsigned integers alike, but not for 5.0, which the parser stores as a
    // floating-point number.
    if (!found->is_number_integer()) {
        return InvalidField(name, "must be a whole number");
    }
    // An integer beyond int64 arrives as an unsigned number; it is out of range either way.
    if (found->is_number_unsigned() && found->get<std::uint64_t>() > static_cast<std::uint64_t>(max)) {
        return InvalidField(name, "out of range");
    }
    // Unsigned values above max have already left, so the conversion cannot wrap;
    // 18446744073709551615 would otherwise become -1 and fit a range that allows negatives.
    const std::int64_t value = found->get<std::int64_t>();
    if (value < min || value > max) {
        return InvalidField(name, "must be from " + std::to_string(min) + " to " + std::to_string(max));
    }
    return value;
}

Expected<double, ApiError> NumberField(const nlohmann::json& body, const char* name, double min, double max) {
    const auto found = body.find(name);
    if (found == body.end()) {
        return InvalidField(name, "missing");
    }
    if (!found->is_number()) {
        return InvalidField(name, "must be a number");
    }
    const double value = found->get<double>();
    // NaN compares false with both bounds, so only isfinite stops it.
    if (!std::isfinite(value) || value < min || value > max) {
        return InvalidField(name, "out of range");
    }
    return value;
}

Expected<std::string, ApiError> RequestKey(const ApiRequest& request) {
    constexpr std::size_t kMaxKey = 64;
    if (!request.idempotencyKey) {
        // No header is not an error. StoreRunResult takes the empty key to mean that a retry
        // cannot be recognized.
        return std::string();
    }
    const std::string& key = *request.idempotencyKey;
    // Explicit ranges keep the check independent of the locale, and bytes outside ASCII fail it.
    const bool plain = std::all_of(key.begin(), key.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
               c == '_';
    });
    // all_of is true for an empty string, so a header sent without a value needs its own test;
    // otherwise it would pass for no header at all.
    if (key.empty() || key.size() > kMaxKey || !plain) {
        ApiError error = InvalidField("Idempotency-Key", "must be 1 to 64 letters, digits, '-' or '_'");
        error.status = 400;
        return error;
    }
    return key;
}

std::string FormatTime(UnixSeconds time) {
    if (time == 0) {
        return "";
    }
    const std::time_t seconds = static_cast<std::time_t>(time);
    std::tm utc{};
    // gmtime_r fills the local tm, where gmtime would share one buffer between threads.
    gmtime_r(&seconds, &utc);
    char text[32];
    // A four-digit year takes 20 characters plus the terminator. strftime returns the length
    // without the terminator, or 0 if the text does not fit.
    const std::size_t size = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return std::string(text, size);
}

nlohmann::ordered_json UserJson(const Player& player, bool ownProfile, const ServerKeys& keys) {
    std::string providerId;
    if (ownProfile) {
        // The id is unsealed only for the owner, and a failure to unseal gives "" rather than
        // failing the whole profile.
        providerId = keys.Unseal(player.providerSealed).value_or("");
    }
    // Key order as the game's record declares it. Ranks, league, division and country names
    // belong to the leaderboard, league and country groups, which fill them in.
    nlohmann::ordered_json user;
    user["id"] = player.id;
    user["providerId"] = providerId;
    user["globalRank"] = 0;
    user["countryRank"] = 0;
    user["leagueRank"] = 0;
    user["starHuntRank"] = 0;
    user["skinId"] = player.skinId;
    user["username"] = player.username;
    user["leagueId"] = player.leagueId;
    user["leagueName"] = "";
    user["divisionId"] = player.divisionId;
    user["divisionName"] = "";
    user["countryId"] = player.countryId;
    user["countryName"] = "";
    user["countryIsoCode"] = "";
    user["countryFlagArrayId"] = 0;
    user["metersHighScore"] = player.metersHighScore;
    user["starsHighScore"] = player.starsHighScore;
    user["honorPoints"] = player.honorPoints;
    user["currentLeagueStarsScore"] = player.leagueStars;
    user["currentStarHuntScore"] = player.stars;
    user["lastLogin"] = FormatTime(player.lastLoginAt);
    user["previousLogin"] = FormatTime(player.previousLoginAt);
    user["timeSpentInSeconds"] = player.timeSpentSeconds;
    user["countryChangedAt"] = FormatTime(player.countryChangedAt);
    user["gemPrize"] = player.gemPrize;
    return user;
}

ApiError FromStoreError(StoreError error) {
    switch (error) {
    case StoreError::NotFound:
        // The token named a player that is gone: the same as no valid token.
        return Unauthenticated();
    case StoreError::InsufficientBalance:
        return {409, "insufficient_balance", "The balance is too low for this change."};
    case StoreError::UsernameTaken:
        return {409, "username_taken", "The username is taken."};
    // The three token failures get one answer, so the client cannot tell which of them happened.
    case StoreError::TokenUnknown:
    case StoreError::TokenReused:
    case StoreError::TokenExpired:
        return Unauthenticated();
    // StoreRunResult retries a conflict itself and passes it here only when its retries run out;
    // UpgradeItem passes it on at once.
    case StoreError::Conflict:
        return {409, "conflict", "Another change came first; try again."};
    // Leaves the switch for the final return, which also answers a value that matches no case.
    case StoreError::Unavailable:
        break;
    }
    return StoreUnavailable();
}

} // namespace AstronautServer
