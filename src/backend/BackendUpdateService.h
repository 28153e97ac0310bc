#pragma once

#include "platform/services/Update.h"

#include <memory>
#include <string>
#include <string_view>

namespace Platform {
class WebRequest;
}

namespace QuorvexAstronaut::NS_Core::NS_BackEnd {

/// This build's version of the game.
inline constexpr std::string_view kAppVersion = "1.0.0";

/// `offered` is a later version than `mine`: both dotted whole numbers, compared number by number
/// (1.10 is after 1.9; a missing number counts as 0). Anything else is not later.
bool IsNewerVersion(std::string_view offered, std::string_view mine);

/// The update service of a platform without a store (the desktop): the backend says which
/// version is the newest ("/api/v1/app/latest-version"), and there is an update only when that is
/// later than this build. The update itself cannot be installed from the game: it is logged for
/// the player to fetch.
class BackendUpdateService final : public Platform::UpdateService {
public:
    static constexpr const char* LatestVersionUrl = "/api/v1/app/latest-version";

    ~BackendUpdateService() override;
    void GetUpdateInfo(Info done) override;
    void StartUpdate(Done done) override;

    /// The newest version the backend named last ("" before an answer or when it names none).
    const std::string& offeredVersion() const { return offered; }

private:
    std::shared_ptr<Platform::WebRequest> request;
    std::string offered;
};

} // namespace QuorvexAstronaut::NS_Core::NS_BackEnd
