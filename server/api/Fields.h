#pragma once

#include "server/http/Api.h"
#include "server/store/Store.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace AstronautServer {

class ServerKeys;

/// Reading request records: each reader gives the field's value, or a 422 that names the field
/// when it is missing, of another JSON type, or out of range. A body that is not an object is a
/// 400 (RequireObject).
Expected<Done, ApiError> RequireObject(const nlohmann::json& body);
Expected<std::string, ApiError> StringField(const nlohmann::json& body, const char* name,
                                            std::size_t maxLength);
/// A JSON integer in [min, max] (a fraction or a string is refused).
Expected<std::int64_t, ApiError> IntField(const nlohmann::json& body, const char* name, std::int64_t min,
                                          std::int64_t max);
/// Any finite JSON number in [min, max].
Expected<double, ApiError> NumberField(const nlohmann::json& body, const char* name, double min, double max);

/// The request's Idempotency-Key: "" when it has none, the key when it is 1 to 64 of
/// [A-Za-z0-9_-], and otherwise a 400 that names the header (a request that cannot be told apart
/// from its retries is refused before it changes anything).
Expected<std::string, ApiError> RequestKey(const ApiRequest& request);

/// "2024-03-05T07:08:09Z" (UTC, whole seconds); "" for 0 (never).
std::string FormatTime(UnixSeconds time);

/// The `User` record of a player. Only the player's own profile carries its provider id
/// (`ownProfile`); every other answer about a player carries "".
nlohmann::ordered_json UserJson(const Player& player, bool ownProfile, const ServerKeys& keys);

/// The error answer of a store failure that the handler does not turn into something else.
ApiError FromStoreError(StoreError error);

} // namespace AstronautServer
