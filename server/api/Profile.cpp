/*
 * Answers a player's own profile and handles the choice of a username. The check and the change
 * share one set of rules, so a name the check refuses for its form is refused by the change too.
 * Both test the form first and turn to the store only for a name that passes. The account acted on
 * is the caller's, not one named in the body.
 */
#include "server/api/Profile.h"

#include "server/api/Boards.h"
#include "server/api/Fields.h"
#include "server/api/Services.h"

namespace AstronautServer::Api {

namespace {

constexpr std::size_t kMinUsernameLength = 3;
constexpr std::size_t kMaxUsernameLength = 16;
// Longer texts are refused as a field before the rules are even looked at.
constexpr std::size_t kMaxUsernameFieldLength = 256;

} // namespace

// The length is tested first, in bytes, which equal characters for the ASCII names that can pass.
// "ab" fails on length, "Nova_7" passes, and "a-b" fails on the dash.
std::optional<std::string> UsernameProblem(std::string_view name) {
    if (name.size() < kMinUsernameLength || name.size() > kMaxUsernameLength) {
        return "a username has " + std::to_string(kMinUsernameLength) + " to " +
               std::to_string(kMaxUsernameLength) + " characters";
    }
    for (const char c : name) {
        const bool allowed =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!allowed) {
            return std::string("a username has only letters A to Z, digits and _");
        }
    }
    return std::nullopt;
}

ApiResult Me(Services& services, const ApiRequest&, const Caller& caller) {
    StoreResult<Player> player = services.store.FindPlayer(caller.playerId);
    if (!player) {
        return FromStoreError(player.error());
    }
    return ApiResponse{200, OwnUserJson(services, *player)};
}

ApiResult CheckUsernameAvailability(Services& services, const ApiRequest& request, const Caller& caller) {
    if (auto object = RequireObject(request.body); !object) {
        return object.error();
    }
    Expected<std::string, ApiError> name = StringField(request.body, "username", kMaxUsernameFieldLength);
    if (!name) {
        return name.error();
    }
    bool available = false;
    // A name that breaks the rules leaves `available` false and costs no store read; the reason is
    // not reported here.
    if (!UsernameProblem(*name)) {
        StoreResult<Player> player = services.store.FindPlayer(caller.playerId);
        if (!player) {
            return FromStoreError(player.error());
        }
        // The caller's own name is settled before the store is asked, so a mere change of letter
        // case, "Nova" to "NOVA", counts as available.
        if (UsernameKey(player->username) == UsernameKey(*name)) {
            available = true;
        } else {
            StoreResult<bool> free = services.store.IsUsernameFree(*name);
            if (!free) {
                return FromStoreError(free.error());
            }
            available = *free;
        }
    }
    ApiResponse response;
    response.body["available"] = available;
    return response;
}

ApiResult ChangeUsername(Services& services, const ApiRequest& request, const Caller& caller) {
    if (auto object = RequireObject(request.body); !object) {
        return object.error();
    }
    Expected<std::string, ApiError> name = StringField(request.body, "username", kMaxUsernameFieldLength);
    if (!name) {
        return name.error();
    }
    if (std::optional<std::string> problem = UsernameProblem(*name)) {
        return ApiError{422, "invalid_username", *problem};
    }
    // An earlier availability check reserves nothing, so the name can be gone by now; the store's
    // answer decides, and its error goes back to the caller.
    StoreResult<Player> player = services.store.ChangeUsername(caller.playerId, *name);
    if (!player) {
        return FromStoreError(player.error());
    }
    return ApiResponse{200, OwnUserJson(services, *player)};
}

} // namespace AstronautServer::Api
