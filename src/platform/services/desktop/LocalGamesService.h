#pragma once

#include "platform/services/GamesService.h"

#include <filesystem>
#include <string>

namespace Platform {

/// The desktop's games service: a local player identity made on the first sign-in and kept in the
/// credential store (the keyring, or a key file only this user can read), never in the save file.
/// The player's id is derived from it: 128 unguessable bits. A sign-in succeeds when the identity
/// can be read and the network is reachable; the e-mail is whatever the settings give.
///
/// Achievement reports of the signed-in player are kept in `games-service-achievements.json` in
/// the same folder, readable by anyone who wants to check them: one member per achievement id
/// with the highest percentage reported (a service does not take an unlock back). The file is
/// replaced whole on each report, atomically; a damaged one is kept aside and started afresh.
class LocalGamesService final : public GamesServiceClient {
public:
    /// `keyFolder` holds the identity's key file when no keyring answers.
    LocalGamesService(std::filesystem::path keyFolder, std::string email);

    void Authenticate(std::function<void(bool signedIn)> done) override;
    std::string localUserId() const override { return signedIn ? playerId : ""; }
    std::string email() const override { return signedIn ? playerEmail : ""; }
    void ReportProgress(const std::string& achievementId, double percent,
                        std::function<void(bool kept)> done) override;

    static constexpr const char* kAchievementsFileName = "games-service-achievements.json";
    std::filesystem::path AchievementsFile() const { return folder / kAchievementsFileName; }

private:
    std::filesystem::path folder;
    std::string playerEmail;
    std::string playerId;
    bool signedIn = false;
};

} // namespace Platform
