#pragma once

#include "meta/BackLeaderboard.h"

namespace QuorvexAstronaut::NS_Core {

/// A friends board, not offered yet: it shows nothing and fetches nothing.
class MyFirendsBackLeaderboard : public BackLeaderboard {
public:
    void GetItems() override {}
    void GetItemsInternal() override {}
    void PopulateInfo() override {}
    void RefreshData() override {}
    /// Logs that friends boards are not implemented; `onComplete` is not run.
    void RefreshData(Action onComplete) override;
};

} // namespace QuorvexAstronaut::NS_Core
