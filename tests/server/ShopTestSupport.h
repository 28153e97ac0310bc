#pragma once

#include "server/ServerTestSupport.h"

namespace ServerTest {

/// Gives a player gems through the one balance function, as a purchase would.
inline void GiveGems(Backend& backend, std::int64_t playerId, std::int64_t gems) {
    BalanceChange change;
    change.playerId = playerId;
    change.cause = "test";
    change.gemsDelta = gems;
    change.now = backend.clock.now;
    ASSERT_TRUE(backend.store->ApplyBalanceChange(change).ok());
}

} // namespace ServerTest
