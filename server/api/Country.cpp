/*
 * Serves the country list, draws each flag as a small SVG from catalogue data, and lets a player
 * change country at a limited rate. The list hands out paths built by FlagPath, and CountryFlag
 * answers them by matching the same lower-case name, so the two must stay in agreement. A change
 * is checked against the catalogue and the player's record first and then left to the store, whose
 * own interval check has the last word.
 */
#include "server/api/Country.h"

#include "server/api/Boards.h"
#include "server/api/Fields.h"
#include "server/api/Services.h"
#include "server/catalogue/Catalogue.h"

#include <limits>

namespace AstronautServer::Api {

namespace {

// Flags are drawn 3:2, the common proportion; the game scales them into its flag box.
constexpr int kFlagWidth = 60;
// Stripe and disc sizes are whole-number shares of these two values, so changing them rescales the
// entire drawing.
constexpr int kFlagHeight = 40;

// Changes only A to Z and leaves other bytes alone, so the result does not depend on the server's
// locale.
std::string LowerAscii(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

} // namespace

std::string FlagPath(const CountryDefinition& country) {
    return "/api/v1/country/flags/" + LowerAscii(country.isoCode) + ".svg";
}

std::string FlagSvg(const CountryDefinition& country) {
    const int count = static_cast<int>(country.colors.size());
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(kFlagWidth) +
                      "\" height=\"" + std::to_string(kFlagHeight) + "\" viewBox=\"0 0 " +
                      std::to_string(kFlagWidth) + " " + std::to_string(kFlagHeight) + "\">";
    for (int i = 0; i < count; ++i) {
        const int along = country.verticalStripes ? kFlagWidth : kFlagHeight;
        // Each stripe ends where the next begins, so rounding leaves no gap. Three stripes across
        // a height of 40 start at 0, 13 and 26 with sizes 13, 13 and 14. Without colours the loop
        // does not run, so count is not used as a divisor when it is 0.
        const int from = along * i / count;
        const int size = along * (i + 1) / count - from;
        const std::string& colour = country.colors[static_cast<std::size_t>(i)];
        if (country.verticalStripes) {
            svg += "<rect x=\"" + std::to_string(from) + "\" y=\"0\" width=\"" + std::to_string(size) +
                   "\" height=\"" + std::to_string(kFlagHeight) + "\" fill=\"" + colour + "\"/>";
        } else {
            svg += "<rect x=\"0\" y=\"" + std::to_string(from) + "\" width=\"" + std::to_string(kFlagWidth) +
                   "\" height=\"" + std::to_string(size) + "\" fill=\"" + colour + "\"/>";
        }
    }
    if (!country.disc.empty()) {
        // Added after the stripes because SVG paints in document order and the disc belongs on
        // top. Its centre is 30, 20 and its radius 40 * 3 / 10 = 12.
        svg += "<circle cx=\"" + std::to_string(kFlagWidth / 2) + "\" cy=\"" +
               std::to_string(kFlagHeight / 2) + "\" r=\"" + std::to_string(kFlagHeight * 3 / 10) +
               "\" fill=\"" + country.disc + "\"/>";
    }
    svg += "</svg>";
    return svg;
}

ApiResult GetAllCountries(Services& services, const ApiRequest&, const Caller&) {
    ApiResponse response;
    response.body = nlohmann::ordered_json::array();
    std::int64_t position = 0;
    for (const CountryDefinition& country : services.catalogue.boards.countries.countries) {
        nlohmann::ordered_json entry;
        entry["id"] = country.id;
        // Counts from 0 in list order, the same index CountryPosition puts into a user record.
        entry["countryFlagArrayId"] = position++;
        entry["name"] = country.name;
        entry["isoCode"] = country.isoCode;
        entry["imgPath"] = FlagPath(country);
        response.body.push_back(std::move(entry));
    }
    return response;
}

ApiResult CountryFlag(Services& services, const ApiRequest& request, const Caller&) {
    for (const CountryDefinition& country : services.catalogue.boards.countries.countries) {
        // The match is exact: a name in upper case or without ".svg" gets the 404. The parameter
        // is only compared with known codes and does not become a file path.
        if (request.pathParameter == LowerAscii(country.isoCode) + ".svg") {
            ApiResponse response;
            response.contentType = "image/svg+xml";
            response.rawBody = FlagSvg(country);
            return response;
        }
    }
    return ApiError{404, "not_found", "No such flag."};
}

ApiResult ChangeCountry(Services& services, const ApiRequest& request, const Caller& caller) {
    if (auto object = RequireObject(request.body); !object) {
        return object.error();
    }
    Expected<std::int64_t, ApiError> countryId =
        IntField(request.body, "countryId", 0, std::numeric_limits<std::int32_t>::max());
    if (!countryId) {
        return countryId.error();
    }
    // The range check above only bounds the number; whether the id exists is decided here, before
    // the player is read.
    if (!FindCountry(services, *countryId)) {
        return InvalidField("countryId", "no such country");
    }
    StoreResult<Player> player = services.store.FindPlayer(caller.playerId);
    if (!player) {
        return FromStoreError(player.error());
    }
    // Goes through CountryOf, so a player who never chose counts as being in the default country
    // and is refused when asking for it.
    if (CountryOf(services, player->countryId).id == *countryId) {
        return ApiError{409, "same_country", "The player is in that country already."};
    }
    const UnixSeconds now = services.clock();
    const std::int64_t interval = services.catalogue.boards.countries.changeIntervalSeconds;
    const auto tooSoon = [&](UnixSeconds changedAt) {
        return ApiError{409, "country_change_too_soon",
                        "The country can change again from " + FormatTime(changedAt + interval) + "."};
    };
    // A change time of 0 means no change so far, so the first one needs no wait. With an interval
    // of 100 and a change at 1000, a request at 1060 is refused and told 1100.
    if (player->countryChangedAt != 0 && now - player->countryChangedAt < interval) {
        return tooSoon(player->countryChangedAt);
    }
    // The store checks the interval again, so two changes at once cannot both pass.
    StoreResult<Player> changed =
        services.store.ChangeCountry(caller.playerId, *countryId, now, now - interval);
    if (!changed && changed.error() == StoreError::Conflict) {
        // The player was read before the other change landed, so it is read again to report the
        // right time. If that read fails, the current time stands in and the answer names the
        // latest possible wait.
        StoreResult<Player> current = services.store.FindPlayer(caller.playerId);
        return tooSoon(current ? current->countryChangedAt : now);
    }
    if (!changed) {
        return FromStoreError(changed.error());
    }
    ApiResponse response;
    // Built from the record the store returned, so the country fields show the new country.
    response.body["user"] = OwnUserJson(services, *changed);
    return response;
}

} // namespace AstronautServer::Api
