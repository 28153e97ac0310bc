#pragma once

#include <memory>
#include <string_view>

namespace Platform {

/// Where named analytics events go: a file in the data folder on the desktop, memory headless.
class AnalyticsService {
public:
    virtual ~AnalyticsService() = default;
    /// A named event without parameters.
    virtual void CustomEvent(std::string_view name) = 0;
};

/// The game's analytics: named custom events without parameters. Without an installed service
/// events go nowhere (and the log says so once).
class Analytics {
public:
    static void CustomEvent(std::string_view name);
    static void SetService(std::unique_ptr<AnalyticsService> service);
    static AnalyticsService* service();
};

} // namespace Platform
