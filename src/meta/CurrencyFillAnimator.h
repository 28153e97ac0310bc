#pragma once

#include "platform/math/Vector.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"
#include "platform/tween/Tween.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace Platform {
class GameObject;
class ObjectTemplate;
class RectTransform;
class Text;
} // namespace Platform

namespace QuorvexAstronaut::NS_Core {

enum CurrencyType { Gems = 0, Stars = 1 };

/// The reward flight: coin pictures leave the start one after another, `delayBetween` real
/// seconds apart, and fly to the balance counter in `duration` real seconds each; the counter
/// counts up by one with each arrival. The prize itself (`gemPrizeAmount`, `starPrizeAmount`) is
/// credited and reported to the backend when the flight starts; the counter only catches up, and
/// is set to the true balance once the last coin has left and arrived, or when the animator is
/// disabled. Pictures fly in their parent's rectangle and positions are taken in canvas space,
/// so start and target may sit on other canvases of the same reference size. Main thread only.
class CurrencyFillAnimator : public Platform::Component {
public:
    using Action = std::function<void()>;

    /// Queues the coin pictures, unless a caller did so already.
    void Start() override;
    /// Cancels every flight, hides every picture (all idle again), stops the flights' routines and,
    /// when a flight was under way, sets the counters to the true balances. The counters must
    /// outlive the flights that count on them.
    void OnDisable() override;
    void OnDestroy() override;

    /// Offline: nothing, not even `onComplete`. Otherwise credits the prize of `currencyType`,
    /// saves, reports it with a points request and flies `amount` coins; `sfx` (an effects sound,
    /// may be null) plays at each arrival, `playFinishSound` plays the claim sound at the end.
    /// `onComplete` runs `amount` x `delayBetween` real seconds after the start, whatever the
    /// flights do; an `amount` of 0 flies nothing and never completes.
    void AnimateCurrency(CurrencyType currencyType, int amount, const Platform::ObjectTemplate* sfx,
                         bool playFinishSound, bool updateCurrencyText, Action onComplete);
    void AnimateGems(int amount, const Platform::ObjectTemplate* sfx, bool playFinishSound,
                     Action onComplete);
    void AnimateStars(int amount, const Platform::ObjectTemplate* sfx, bool playFinishSound,
                      Action onComplete);
    /// Puts every picture of both lists, hidden, into its queue with a tween slot of its own.
    /// Call again after replacing a list; flights under way are cancelled.
    void PrepareQueue();
    void PopulateTweensAndCurrencyList(std::vector<Platform::TweenHandle>& tweens,
                                       std::deque<Platform::GameObject*>& queue,
                                       const std::vector<Platform::GameObject*>& list);
    void CancelTweens(std::vector<Platform::TweenHandle>& tweens);
    void DisableGameObjectsInQueue(std::deque<Platform::GameObject*>& queue);

    /// A flight's routine is still sending coins.
    bool IsFlying() const;

    Platform::RectTransform* targetGemPos = nullptr;
    Platform::RectTransform* targetStarPos = nullptr;
    std::deque<Platform::GameObject*> gemsToAnimate;
    std::deque<Platform::GameObject*> starsToAnimate;
    /// The coin pictures, each with a rect transform; switched on only while flying.
    std::vector<Platform::GameObject*> gemsToAnimateList;
    std::vector<Platform::GameObject*> starsToAnimateList;
    /// One slot per picture of the list, in the list's order: the picture's flight.
    std::vector<Platform::TweenHandle> gemLeans;
    std::vector<Platform::TweenHandle> starLeans;
    Platform::RectTransform* gemStartingPos = nullptr;
    Platform::RectTransform* starStartingPos = nullptr;
    /// Horizontal scatter of the start, reference pixels either way.
    float spread = 0;
    Platform::Text* gemTextSum = nullptr;
    Platform::Text* starTextSum = nullptr;
    /// One coin's flight, real seconds.
    float duration = 0.6f;
    /// Between two coins leaving, real seconds.
    float delayBetween = 0.1f;
    int gemPrizeAmount = 0;
    int starPrizeAmount = 0;
    /// Runs as each coin leaves (may be empty).
    Action onCoinLeaving;

private:
    /// The flight of `amount` coins from `startingPos` to `endingPos`, counting on `sumText`.
    Platform::Routine
    AnimateCurrencyInternal(Platform::RectTransform* startingPos, Platform::RectTransform* endingPos,
                            int amount, int currencyCounterMax, std::deque<Platform::GameObject*>& queue,
                            std::vector<Platform::TweenHandle>& tweens, Platform::Text* sumText,
                            const Platform::ObjectTemplate* sfx, bool playFinishingSound, Action onComplete);
    /// Sends the next idle picture of `queue`; `step` is the routine's step index, read when the
    /// coin arrives.
    void Launch(Platform::RectTransform* startingPos, Platform::RectTransform* endingPos, int amount,
                std::deque<Platform::GameObject*>& queue, std::vector<Platform::TweenHandle>& tweens,
                Platform::Text* sumText, const Platform::ObjectTemplate* sfx, bool playFinishingSound,
                std::shared_ptr<const int> step);
    /// Every picture of `list` hidden and back in `queue`.
    void ReturnAll(std::deque<Platform::GameObject*>& queue, const std::vector<Platform::GameObject*>& list);
    void ShowTrueBalances();

    /// One picture's flight in the air, kept in its slot so the tween's callbacks carry only the
    /// slot's key and a flight allocates nothing.
    struct Flight {
        Platform::GameObject* coin = nullptr;
        Platform::RectTransform* rect = nullptr;
        Platform::Vector2 from;
        Platform::Vector2 to;
        Platform::Text* sumText = nullptr;
        const Platform::ObjectTemplate* sfx = nullptr;
        int amount = 0;
        bool playFinishingSound = false;
        std::shared_ptr<const int> step;
    };
    /// A slot's key: its index, the top bit set for stars.
    static constexpr std::uint32_t kStarKey = 1u << 31;
    Flight& FlightOf(std::uint32_t key);
    void Land(std::uint32_t key);

    std::vector<Flight> gemFlights;
    std::vector<Flight> starFlights;

    Platform::RoutineHandle gemRoutine;
    Platform::RoutineHandle starRoutine;
    bool prepared = false;
};

} // namespace QuorvexAstronaut::NS_Core
