#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace Platform {

/// How a shown advertisement ended.
enum class ShowCompletionState { SKIPPED, COMPLETED, UNKNOWN };

/// What an advertisement's start-up, load or show reports. Each callback is optional; the
/// service calls them on the game loop, possibly frames after the request.
struct AdInitializationListener {
    std::function<void()> onComplete;
    std::function<void(std::string_view error, std::string_view message)> onFailed;
};
struct AdLoadListener {
    std::function<void(std::string_view adUnitId)> onLoaded;
    std::function<void(std::string_view adUnitId, std::string_view error, std::string_view message)>
        onFailedToLoad;
};
struct AdShowListener {
    std::function<void(std::string_view adUnitId)> onStart;
    std::function<void(std::string_view adUnitId)> onClick;
    std::function<void(std::string_view adUnitId, ShowCompletionState state)> onComplete;
    std::function<void(std::string_view adUnitId, std::string_view error, std::string_view message)>
        onFailure;
};

/// Draws an advertisement where the platform has no advertisement network of its own (the
/// desktop): the game gives it its own cards. `done` gets how it ended, once.
class AdPresenter {
public:
    virtual ~AdPresenter() = default;
    /// Puts the card of `adUnitId` on screen; `rewarded` cards cannot be skipped before their end.
    virtual void Present(std::string_view adUnitId, bool rewarded,
                         std::function<void(ShowCompletionState state)> done) = 0;
};

/// An advertisement network: start-up, then load and show of ad units by id. After every show
/// the unit must be loaded again before it is ready.
class AdvertisementService {
public:
    virtual ~AdvertisementService() = default;
    virtual void Initialize(std::string_view gameId, bool testMode, AdInitializationListener listener) = 0;
    virtual void Load(std::string_view adUnitId, AdLoadListener listener) = 0;
    virtual void Show(std::string_view adUnitId, AdShowListener listener) = 0;
    /// The screen that draws this service's advertisements (non-owning; nullptr detaches). Only a
    /// service without a network of its own uses one.
    virtual void AttachPresenter(AdPresenter* presenter) { (void)presenter; }
};

/// The installed advertisement network; nullptr when none is (nothing is ever offered then).
class Advertisements {
public:
    static void SetService(std::unique_ptr<AdvertisementService> service);
    static AdvertisementService* service();
};

} // namespace Platform
