#pragma once

#include <functional>
#include <memory>
#include <string>

namespace Platform {

/// The platform's games service: signs the local player in and names them. The answer of a
/// sign-in arrives later (or never) on the main thread; until it does the game waits, at most as
/// long as it chooses to.
class GamesServiceClient {
public:
    virtual ~GamesServiceClient() = default;
    /// Asks the service to sign the local player in; `done` gets the outcome, at most once.
    virtual void Authenticate(std::function<void(bool signedIn)> done) = 0;
    /// The signed-in player's id with the service; "" before a sign-in succeeded.
    virtual std::string localUserId() const = 0;
    /// The account's e-mail address, "" when the player gave none.
    virtual std::string email() const = 0;
    /// Reports how far the signed-in player is with the service's achievement `achievementId`,
    /// in percent (0..100; 100 unlocks it). `done`, when given, gets whether the service kept it.
    /// A service without achievements keeps nothing.
    virtual void ReportProgress(const std::string& achievementId, double percent,
                                std::function<void(bool kept)> done) {
        (void)achievementId;
        (void)percent;
        if (done) {
            done(false);
        }
    }
};

class GamesService {
public:
    /// Nothing without a service: a sign-in then fails at once.
    static void Authenticate(std::function<void(bool signedIn)> done);
    static std::string LocalUserId();
    static std::string Email();
    /// Nothing without a service: the report is not kept.
    static void ReportProgress(const std::string& achievementId, double percent,
                               std::function<void(bool kept)> done = {});
    static void SetService(std::unique_ptr<GamesServiceClient> service);
    static GamesServiceClient* service();
};

} // namespace Platform
