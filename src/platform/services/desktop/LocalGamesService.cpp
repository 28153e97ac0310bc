#include "platform/services/desktop/LocalGamesService.h"

#include "platform/log/Log.h"
#include "platform/services/NetworkReachability.h"
#include "platform/storage/CredentialStore.h"

#include <utility>

namespace Platform {

namespace {
constexpr const char* kIdentityKey = "player-identity";
} // namespace

LocalGamesService::LocalGamesService(std::filesystem::path keyFolder, std::string email)
    : folder(std::move(keyFolder)), playerEmail(std::move(email)) {}

void LocalGamesService::Authenticate(std::function<void(bool signedIn)> done) {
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
    signedIn = playerId.size() > 6 && NetworkReachability::IsReachable();
    if (!signedIn && !playerId.empty()) {
        Log::Info("games service: no network; playing signed out");
    }
    if (done) {
        done(signedIn);
    }
}

} // namespace Platform
