#pragma once

#include "platform/services/GamesService.h"

#include <filesystem>
#include <string>

namespace Platform {

/// The desktop's games service: a local player identity made on the first sign-in and kept in the
/// credential store (the keyring, or a key file only this user can read), never in the save file.
/// The player's id is derived from it: 128 unguessable bits. A sign-in succeeds when the identity
/// can be read and the network is reachable; the e-mail is whatever the settings give.
class LocalGamesService final : public GamesServiceClient {
public:
    /// `keyFolder` holds the identity's key file when no keyring answers.
    LocalGamesService(std::filesystem::path keyFolder, std::string email);

    void Authenticate(std::function<void(bool signedIn)> done) override;
    std::string localUserId() const override { return signedIn ? playerId : ""; }
    std::string email() const override { return signedIn ? playerEmail : ""; }

private:
    std::filesystem::path folder;
    std::string playerEmail;
    std::string playerId;
    bool signedIn = false;
};

} // namespace Platform
