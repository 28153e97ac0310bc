#pragma once

#include <functional>
#include <memory>
#include <string>

namespace Platform {

/// The platform's push notifications: it hands out a registration token (again whenever it
/// issues a new one) and reports each message received, by its sender. Both arrive on the game
/// loop. A platform without push notifications installs none.
class PushService {
public:
    using TokenHandler = std::function<void(const std::string& token)>;
    using MessageHandler = std::function<void(const std::string& sender)>;
    virtual ~PushService() = default;
    /// Starts reporting to the handlers, replacing any given before.
    virtual void Listen(TokenHandler onToken, MessageHandler onMessage) = 0;
    /// Stops reporting; the handlers are dropped.
    virtual void Stop() = 0;
};

class Push {
public:
    /// The installed service, or nullptr where the platform has none.
    static PushService* service();
    static void SetService(std::unique_ptr<PushService> service);
};

} // namespace Platform
