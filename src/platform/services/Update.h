#pragma once

#include <functional>
#include <memory>

namespace Platform {

/// The platform's in-app updates: whether the store offers a newer version of the game, and the
/// update itself. Both answer later, on the game loop, each exactly once; `ok` false is an error.
class UpdateService {
public:
    using Info = std::function<void(bool ok, bool updateAvailable)>;
    using Done = std::function<void(bool ok)>;
    virtual ~UpdateService() = default;
    virtual void GetUpdateInfo(Info done) = 0;
    /// Starts the update the last information offered, as an immediate one.
    virtual void StartUpdate(Done done) = 0;
};

class Update {
public:
    /// The installed service, or nullptr where the platform has none (the game then asks its
    /// backend).
    static UpdateService* service();
    static void SetService(std::unique_ptr<UpdateService> service);
};

} // namespace Platform
