/*
 * Signs a local player in with an identifier derived from a stored key, and keeps that player's
 * achievement percentages in a JSON file. Authentication has to succeed first, since reports are
 * refused while signed out. Both operations run synchronously and call their callback, when one is
 * given, before returning.
 */
#include "platform/services/desktop/LocalGamesService.h"

#include "platform/json/Json.h"
#include "platform/log/Log.h"
#include "platform/services/NetworkReachability.h"
#include "platform/storage/CredentialStore.h"
#include "platform/storage/FileIO.h"

#include <algorithm>
#include <cmath>
#include <system_error>

#include <utility>

namespace Platform {

namespace {
constexpr const char* kIdentityKey = "player-identity";
} // namespace

LocalGamesService::LocalGamesService(std::filesystem::path keyFolder, std::string email)
    : folder(std::move(keyFolder)), playerEmail(std::move(email)) {}

void LocalGamesService::Authenticate(std::function<void(bool signedIn)> done) {
    // The identifier is derived once and reused by later sign-ins. After a failure it stays empty,
    // so the next call tries the store again.
    if (playerId.empty()) {
        std::string error;
        if (const std::optional<CredentialStore::Key> key =
                CredentialStore::LoadOrCreateKey(kIdentityKey, folder, &error)) {
            playerId = "local-" + DeriveIdentifier(key->key, "astronaut player id");
            Log::RegisterSecret(playerId);
            Log::Info("games service: the local player is kept in {0}", key->where);
        } else {
            Log::Warning("games service: no local player identity ({0}); playing signed out", error);
        }
    }
    // "local-" is 6 characters, so a longer id proves that something was derived. The network is
    // checked on each call, so signing in again while offline signs the player out but keeps the
    // id.
    signedIn = playerId.size() > 6 && NetworkReachability::IsReachable();
    if (!signedIn && !playerId.empty()) {
        Log::Info("games service: no network; playing signed out");
    }
    if (done) {
        done(signedIn);
    }
}

void LocalGamesService::ReportProgress(const std::string& achievementId, double percent,
                                       std::function<void(bool kept)> done) {
    const auto answer = [&done](bool kept) {
        if (done) {
            done(kept);
        }
    };
    // NaN and infinity are refused here, before clamping and comparing; NaN would pass through
    // std::clamp unchanged.
    if (!signedIn || achievementId.empty() || !std::isfinite(percent)) {
        Log::Warning("games service: achievement report refused ({0})",
                     !signedIn ? "not signed in" : "no achievement or no percentage");
        answer(false);
        return;
    }
    const std::filesystem::path file = AchievementsFile();
    JsonValue kept = JsonValue::MakeObject();
    // The error_code overload keeps exists from throwing; a failed check reads as no file.
    std::error_code missing;
    if (std::filesystem::exists(file, missing)) {
        std::string error;
        std::optional<JsonValue> read = LoadJsonFile(file, &error);
        if (read && read->IsObject()) {
            kept = std::move(*read);
        } else {
            const std::optional<std::filesystem::path> aside = KeepAside(file, &error);
            Log::Warning("games service: {0} is not readable ({1}); {2}", file.filename().string(), error,
                         aside ? "kept as " + aside->filename().string() + ", started afresh"
                               : "left as it is");
            // When the damaged file can't be moved aside, the report is refused, because the write
            // below would overwrite it.
            if (!aside) {
                answer(false);
                return;
            }
        }
    }
    const double clamped = std::clamp(percent, 0.0, 100.0);
    JsonValue& entry = kept[achievementId];
    // The stored value never drops: with 60 kept, a report of 40 leaves 60, and one of 130 is
    // clamped to 100. A new achievement starts from 0.
    entry = JsonValue(std::max(entry.AsDouble(0), clamped));
    std::string error;
    if (!WriteFileAtomically(file, DumpJson(kept, 2) + "\n", &error)) {
        Log::Warning("games service: the achievement report cannot be written ({0})", error);
        answer(false);
        return;
    }
    Log::Info("games service: achievement {0} at {1} %", achievementId, entry.AsDouble());
    answer(true);
}

} // namespace Platform
