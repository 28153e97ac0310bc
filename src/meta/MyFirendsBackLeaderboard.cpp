/*
 * Logs an error for a refresh with a callback and does nothing more.
 */
#include "meta/MyFirendsBackLeaderboard.h"

#include "platform/log/Log.h"

namespace QuorvexAstronaut::NS_Core {

void MyFirendsBackLeaderboard::RefreshData(Action) {
    Platform::Log::Error("friends leaderboard: not implemented");
}

} // namespace QuorvexAstronaut::NS_Core
