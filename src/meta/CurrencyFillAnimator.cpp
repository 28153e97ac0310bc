/*
 * Plays a reward as coin pictures flying to a balance counter, after the prize itself has been
 * credited, saved and reported. A routine takes idle pictures from a queue at fixed intervals and
 * gives each a tween; on landing, the picture goes back to the queue and the counter rises by one.
 * Gems and stars run the same code on separate queues, tween slots and flight records, where a
 * picture's place in its list is its slot in both arrays. The queues must be prepared before a
 * flight, or the steps pass without any coin.
 */
#include "meta/CurrencyFillAnimator.h"

#include "backend/InternetController.h"
#include "backend/SaveDataControllerBackEnd.h"
#include "core/FXAudioController.h"
#include "core/GameController.h"
#include "core/TimeController.h"
#include "core/UI_AudioController.h"
#include "platform/math/Random.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <string>
#include <utility>

namespace QuorvexAstronaut::NS_Core {

using NS_Singleton::GameController;
using Platform::GameObject;
using Platform::RectTransform;
using Platform::TweenHandle;
using Platform::Vector2;

namespace {

// Averages two opposite corners, so the result does not depend on the rectangle's pivot: corners
// (100, 200) and (300, 260) give (200, 230).
Vector2 CanvasCentre(const RectTransform& rect) {
    Vector2 corners[4];
    rect.GetWorldCorners(corners);
    return (corners[0] + corners[2]) * 0.5f;
}

// Null for an object without a parent or whose parent has no rect transform; Launch then sends
// nothing.
RectTransform* ParentRect(const GameObject& object) {
    const Platform::Transform* parent = object.transform().parent();
    return parent != nullptr ? parent->gameObject().GetComponent<RectTransform>() : nullptr;
}

} // namespace

// A caller may have prepared the queues already, and preparing again would cancel flights it has
// started since.
void CurrencyFillAnimator::Start() {
    if (!prepared) {
        PrepareQueue();
    }
}

void CurrencyFillAnimator::OnDisable() {
    // The routine alone does not tell whether coins are in the air: by default it ends 0.1 s after
    // the last coin leaves, while that coin flies for 0.6 s. A landing empties its handle, so a
    // valid one means a coin still flying. This has to be read before the cancelling below, which
    // empties them all.
    const auto held = [](const std::vector<TweenHandle>& tweens) {
        return std::any_of(tweens.begin(), tweens.end(), [](TweenHandle t) { return t.IsValid(); });
    };
    // Only an interrupted flight has counters to correct; a scene being unloaded may already
    // have freed them, and has nothing in the air once its flights are over.
    const bool interrupted = IsFlying() || held(gemLeans) || held(starLeans);
    // Disabling the component alone would leave its routines sending coins.
    StopAllRoutines();
    CancelTweens(gemLeans);
    CancelTweens(starLeans);
    // A cancelled flight never lands, so its picture is taken back here.
    ReturnAll(gemsToAnimate, gemsToAnimateList);
    ReturnAll(starsToAnimate, starsToAnimateList);
    DisableGameObjectsInQueue(gemsToAnimate);
    DisableGameObjectsInQueue(starsToAnimate);
    if (interrupted) {
        ShowTrueBalances();
    }
}

void CurrencyFillAnimator::OnDestroy() {
    // The flights' callbacks hold this component.
    CancelTweens(gemLeans);
    CancelTweens(starLeans);
}

void CurrencyFillAnimator::AnimateCurrency(CurrencyType currencyType, int amount,
                                           const Platform::ObjectTemplate* sfx, bool playFinishSound,
                                           bool updateCurrencyText, Action onComplete) {
    NS_Singleton::InternetController* internet = NS_Singleton::InternetController::controller;
    if (internet == nullptr || !internet->HasInternetConnection()) {
        return;
    }
    GameController* game = GameController::controller;
    if (game == nullptr) {
        return;
    }
    // The credit comes from the prize fields; `amount` is only the number of coins to fly, so 10
    // coins can stand for a prize of 500.
    const bool gems = currencyType == CurrencyType::Gems;
    if (gems) {
        game->AddToGemsAll(gemPrizeAmount);
    } else {
        game->AddToStarsCollected(starPrizeAmount);
    }
    if (updateCurrencyText) {
        game->UpdateGemsText();
    }
    // Credit and save come before the first coin leaves, so a flight cut short loses only its
    // picture, not the prize.
    game->SaveProgress();
    if (NS_Singleton::SaveDataControllerBackEnd* sync = NS_Singleton::SaveDataControllerBackEnd::controller) {
        // The answer refreshes the balances; the flight shows them itself, so no gem text.
        sync->SendScore(gems ? 0 : starPrizeAmount, gems ? gemPrizeAmount : 0, false, {}, {});
    }
    if (gems) {
        AnimateGems(amount, sfx, playFinishSound, std::move(onComplete));
    } else {
        AnimateStars(amount, sfx, playFinishSound, std::move(onComplete));
    }
}

void CurrencyFillAnimator::AnimateGems(int amount, const Platform::ObjectTemplate* sfx, bool playFinishSound,
                                       Action onComplete) {
    // The slot count passed here is 0 until the queue is prepared; the routine then still keeps
    // its timing and completes, but launches nothing.
    gemRoutine = StartRoutine(AnimateCurrencyInternal(
        gemStartingPos, targetGemPos, amount, static_cast<int>(gemLeans.size()), gemsToAnimate, gemLeans,
        gemTextSum, sfx, playFinishSound, std::move(onComplete)));
}

void CurrencyFillAnimator::AnimateStars(int amount, const Platform::ObjectTemplate* sfx, bool playFinishSound,
                                        Action onComplete) {
    starRoutine = StartRoutine(AnimateCurrencyInternal(
        starStartingPos, targetStarPos, amount, static_cast<int>(starLeans.size()), starsToAnimate, starLeans,
        starTextSum, sfx, playFinishSound, std::move(onComplete)));
}

// The old tweens are cancelled first because the next step overwrites their handles and flight
// records; a tween left running would then write through an empty record.
void CurrencyFillAnimator::PrepareQueue() {
    prepared = true;
    CancelTweens(gemLeans);
    CancelTweens(starLeans);
    PopulateTweensAndCurrencyList(gemLeans, gemsToAnimate, gemsToAnimateList);
    PopulateTweensAndCurrencyList(starLeans, starsToAnimate, starsToAnimateList);
}

// The flight array is chosen by the address of `tweens`, so the star slots must be passed as
// `starLeans` itself; any other vector resizes the gem flights. Both arrays get the list's size,
// which keeps one index valid for picture, tween and flight.
void CurrencyFillAnimator::PopulateTweensAndCurrencyList(std::vector<TweenHandle>& tweens,
                                                         std::deque<GameObject*>& queue,
                                                         const std::vector<GameObject*>& list) {
    tweens.assign(list.size(), TweenHandle{});
    (&tweens == &starLeans ? starFlights : gemFlights).assign(list.size(), Flight{});
    ReturnAll(queue, list);
}

// Each slot is emptied as its tween is cancelled, so a repeated call finds only empty handles.
void CurrencyFillAnimator::CancelTweens(std::vector<TweenHandle>& tweens) {
    for (TweenHandle& tween : tweens) {
        Platform::Tween::Cancel(std::exchange(tween, TweenHandle{}));
    }
}

void CurrencyFillAnimator::DisableGameObjectsInQueue(std::deque<GameObject*>& queue) {
    for (GameObject* coin : queue) {
        if (coin != nullptr) {
            coin->SetActive(false);
        }
    }
}

bool CurrencyFillAnimator::IsFlying() const {
    return IsRoutineRunning(gemRoutine) || IsRoutineRunning(starRoutine);
}

Platform::Routine CurrencyFillAnimator::AnimateCurrencyInternal(
    RectTransform* startingPos, RectTransform* endingPos, int amount, int currencyCounterMax,
    std::deque<GameObject*>& queue, std::vector<TweenHandle>& tweens, Platform::Text* sumText,
    const Platform::ObjectTemplate* sfx, bool playFinishingSound, Action onComplete) {
    // Shared with the flights: a coin landing after the routine has ended still reads the last step.
    auto step = std::make_shared<int>(0);
    // With an amount of 3 and a delay of 0.1 s, coins leave at 0, 0.1 and 0.2 s and `onComplete`
    // runs at 0.3 s.
    for (int i = 0;; ++i) {
        *step = i;
        // Reached only with an amount of 0 or less, since the check after the wait ends every
        // other run.
        if (i >= amount) {
            co_return;
        }
        // When no picture is idle the step passes without a coin but still counts, so the length
        // of the routine depends on `amount` alone.
        if (!queue.empty() && currencyCounterMax > 0) {
            Launch(startingPos, endingPos, amount, queue, tweens, sumText, sfx, playFinishingSound, step);
        }
        co_await Platform::RealSeconds{delayBetween};
        if (i >= amount - 1) {
            if (onComplete) {
                onComplete();
            }
            co_return;
        }
    }
}

void CurrencyFillAnimator::Launch(RectTransform* startingPos, RectTransform* endingPos, int amount,
                                  std::deque<GameObject*>& queue, std::vector<TweenHandle>& tweens,
                                  Platform::Text* sumText, const Platform::ObjectTemplate* sfx,
                                  bool playFinishingSound, std::shared_ptr<const int> step) {
    // The queue's address tells the currency, so callers must pass the member queue and not a
    // copy.
    const bool gems = &queue == &gemsToAnimate;
    const std::vector<GameObject*>& list = gems ? gemsToAnimateList : starsToAnimateList;
    GameObject* coin = queue.front();
    const auto found = std::find(list.begin(), list.end(), coin);
    RectTransform* rect = coin != nullptr ? coin->GetComponent<RectTransform>() : nullptr;
    RectTransform* area = coin != nullptr ? ParentRect(*coin) : nullptr;
    // All checks come before the picture is taken off the queue, so a refused one stays at the
    // front, idle, for the next step to try.
    if (rect == nullptr || area == nullptr || startingPos == nullptr || endingPos == nullptr ||
        found == list.end() || static_cast<std::size_t>(found - list.begin()) >= tweens.size()) {
        return;
    }
    queue.pop_front();
    // Each picture keeps its own slot, so every flight in the air can be cancelled.
    const std::size_t slot = static_cast<std::size_t>(found - list.begin());
    // Anchored at the area's pivot, a picture's position is a point of the area's local space.
    rect->SetAnchors(area->pivot(), area->pivot());
    // Only the horizontal start is scattered: a spread of 40 starts the coin up to 40 units left
    // or right of the centre, and all coins still meet at the same target.
    const Vector2 from = area->CanvasToLocal(CanvasCentre(*startingPos)) +
                         Vector2{Platform::Random::Range(-spread, spread), 0};
    const Vector2 to = area->CanvasToLocal(CanvasCentre(*endingPos));
    // Placed before it is switched on, so the picture does not show at the spot of its previous
    // flight.
    rect->SetAnchoredPosition(from);
    coin->SetActive(true);
    if (onCoinLeaving) {
        onCoinLeaving();
    }
    // Slot 3 gives key 3 for gems and 0x80000003 for stars.
    const std::uint32_t key = static_cast<std::uint32_t>(slot) | (gems ? 0 : kStarKey);
    Flight& flight = FlightOf(key);
    flight = Flight{coin, rect, from, to, sumText, sfx, amount, playFinishingSound, std::move(step)};
    // Moves in a straight line at a share `t` of the way: from (0, 0) to (100, 200), a `t` of 0.25
    // gives (25, 50). Ignoring the time scale keeps the flight in step with the routine's real
    // seconds, even while the game is paused.
    tweens[slot] = Platform::Tween::Value(0, 1, duration,
                                          [this, key](float t) {
                                              const Flight& f = FlightOf(key);
                                              f.rect->SetAnchoredPosition(f.from + (f.to - f.from) * t);
                                          })
                       .SetIgnoreTimeScale(true)
                       .OnComplete([this, key] { Land(key); });
}

// The index is not checked: keys must come from Launch, and the arrays must not shrink while a
// tween holds one.
CurrencyFillAnimator::Flight& CurrencyFillAnimator::FlightOf(std::uint32_t key) {
    std::vector<Flight>& flights = (key & kStarKey) != 0 ? starFlights : gemFlights;
    return flights[key & ~kStarKey];
}

// Frees the picture and its slot first, then counts. The picture joins the back of the queue, so
// with few pictures the same ones take turns.
void CurrencyFillAnimator::Land(std::uint32_t key) {
    const bool gems = (key & kStarKey) == 0;
    Flight& flight = FlightOf(key);
    flight.coin->SetActive(false);
    flight.rect->SetAnchoredPosition(flight.from);
    (gems ? gemsToAnimate : starsToAnimate).push_back(flight.coin);
    (gems ? gemLeans : starLeans)[key & ~kStarKey] = TweenHandle{};
    Platform::Text* sumText = flight.sumText;
    if (sumText != nullptr) {
        // Counts on from the number on display, not from the balance: "120" becomes "121".
        sumText->SetText(std::to_string(GameController::ParseInt(sumText->text()) + 1));
    }
    if (flight.sfx != nullptr && NS_Singleton::FXAudioController::controller != nullptr) {
        NS_Singleton::FXAudioController::controller->ReuseAudioClip(flight.sfx, false);
    }
    // The step is read now, not when the coin left: with an amount of 5, a coin landing while the
    // routine is at step 3 is not last, one landing at step 4 is.
    const bool last = *flight.step >= flight.amount - 1;
    const bool playFinishingSound = flight.playFinishingSound;
    flight.step.reset();
    if (!last) {
        return;
    }
    NS_Singleton::TimeController::continueAdTimeScale = 1;
    if (playFinishingSound) {
        NS_Singleton::UI_AudioController::Play(
            &NS_Singleton::UI_AudioController::GuiAudioPool::claimAchievement);
    }
    GameController* game = GameController::controller;
    if (game == nullptr) {
        return;
    }
    game->UpdateGemsText();
    // Fewer coins land than were won when pictures run short: the counter catches up.
    if (sumText != nullptr) {
        sumText->SetText(std::to_string(gems ? static_cast<int>(game->gemsSum) : game->starsCollectedSum));
    }
}

// Clearing first keeps a picture from being queued twice. Null entries are skipped but keep their
// slot: a list of A, null, B queues A and B, and B's slot is still 2.
void CurrencyFillAnimator::ReturnAll(std::deque<GameObject*>& queue, const std::vector<GameObject*>& list) {
    queue.clear();
    for (GameObject* coin : list) {
        if (coin != nullptr) {
            coin->SetActive(false);
            queue.push_back(coin);
        }
    }
}

// A flight cut short leaves the counters partway, for example at 143 of 150; this writes the
// totals over them.
void CurrencyFillAnimator::ShowTrueBalances() {
    GameController* game = GameController::controller;
    if (game == nullptr) {
        return;
    }
    game->UpdateGemsText();
    if (gemTextSum != nullptr) {
        gemTextSum->SetText(std::to_string(static_cast<int>(game->gemsSum)));
    }
    if (starTextSum != nullptr) {
        starTextSum->SetText(std::to_string(game->starsCollectedSum));
    }
}

} // namespace QuorvexAstronaut::NS_Core
