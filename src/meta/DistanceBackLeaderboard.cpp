/*
 * Decides whether a distance board is fetched anew or shown from the rows it has kept. RefreshData
 * checks the sign-in and hands over to GetItems, where the refresh flag picks the way: set or
 * absent means a fetch, cleared means ShowKeptRows one frame later. An answer fills the rows, goes
 * to KeepAnswer and clears the flag, while a failure goes to RetryOrGiveUp.
 */
#include "meta/DistanceBackLeaderboard.h"

#include "backend/StoreAuthentication.h"
#include "platform/log/Log.h"
#include "platform/time/Time.h"

namespace QuorvexAstronaut::NS_Core {

void DistanceBackLeaderboard::GetItems() {
    const bool* refresh = RefreshFlag();
    if (refresh == nullptr || *refresh) {
        GetItemsInternal();
        return;
    }
    StartRoutine(ShowKeptRowsNextFrame());
}

void DistanceBackLeaderboard::GetItemsInternal() {
    Platform::Log::Info("Getting data");
    BeforeFetch();
    StartRoutine(FetchBoard(
        Kind(),
        [this](std::string_view answer) {
            Platform::Log::Info("{0}{1}", Kind().successLog, std::string(answer));
            std::string wrapped;
            const std::size_t received = FillRows(
                Kind(), answer, wrapped, [this](const NS_BackEnd::User& user) { return FlagOf(user); });
            KeepAnswer(std::move(wrapped));
            // When FillRows reports 0 received users the flag stays set, so the next GetItems asks
            // the backend again.
            if (bool* refresh = RefreshFlag(); refresh != nullptr && received != 0) {
                *refresh = false;
            }
        },
        [this](std::string_view failure) { RetryOrGiveUp(failure); }));
}

void DistanceBackLeaderboard::PopulateInfo() {}

void DistanceBackLeaderboard::RefreshData() {
    if (!NS_Singleton::StoreAuthentication::IsSignedIn()) {
        ShowList(false);
        // Nothing will load, so the tabs are given back now rather than never.
        MakeTabsInteractable(true);
        return;
    }
    ShowList(true);
    GetItems();
}

void DistanceBackLeaderboard::RefreshData(Action onComplete) {
    RefreshData();
    if (onComplete) {
        onComplete();
    }
}

bool DistanceBackLeaderboard::CheckTimeForUpdate(float difference) {
    const float now = Platform::Time::time();
    // With a difference of 5 and the last true answer at 10, a call at 14 is refused and leaves
    // lastCallTime at 10; refused calls therefore never lengthen the wait, and a call at 15
    // passes.
    if (now - lastCallTime < difference) {
        return false;
    }
    lastCallTime = now;
    return true;
}

Platform::Routine DistanceBackLeaderboard::ShowKeptRowsNextFrame() {
    co_await Platform::NextFrame{};
    ShowKeptRows();
}

} // namespace QuorvexAstronaut::NS_Core
