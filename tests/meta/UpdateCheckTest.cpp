// The update check against the real server: the desktop has no store, so the backend's word on
// the newest version decides whether an update is offered.

#include "BoardsWorld.h"

#include "backend/BackendUpdateService.h"
#include "platform/services/Update.h"
#include "services/InAppUpdateController.h"

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <string>
#include <vector>

namespace {

using QuorvexAstronaut::NS_Core::NS_BackEnd::IsNewerVersion;
using QuorvexAstronaut::NS_Core::NS_BackEnd::kAppVersion;
using QuorvexAstronaut::NS_Core::NS_Singleton::InAppUpdateController;

} // namespace

// Each case starts a server of its own with the listed arguments, lets the controller make its
// check, and reads how many updates the controller started.
TEST(InAppUpdateController, AnUpdateStartsOnlyWhenTheBackendNamesALaterVersion) {
    struct Case {
        const char* why;
        std::vector<std::string> serverArguments;
        int started;
    };
    // Only the last row may start an update; a missing version, an equal one and an older one all
    // have to leave the count at 0.
    const Case cases[] = {
        {"no version advertised", {}, 0},
        {"this very version", {"--latest-app-version", std::string(kAppVersion)}, 0},
        {"an older one", {"--latest-app-version", "0.9.12"}, 0},
        {"a later one", {"--latest-app-version", "1.0.1"}, 1},
    };
    ASSERT_EQ(Platform::Update::service(), nullptr) << "the desktop has no update service of its own";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        BoardsTest::BoardsGame world(BoardsTest::ServerSetup{}, c.serverArguments);
        auto& updates = world.Create("InAppUpdateController").AddComponent<InAppUpdateController>();
        // The check runs before the first frame, without a sign-in.
        ASSERT_TRUE(world.FramesUntil([] { return true; })) << world.ServerLog();
        EXPECT_EQ(updates.updatesStarted, c.started) << world.ServerLog();
        // BaseUrl is static and outlives the world, so it is emptied here; otherwise the next case
        // or test would begin with the address of a server that is gone.
        BoardsTest::BoardsGame::BackController::BaseUrl.clear();
    }
}

TEST(InAppUpdateController, WithTheBackendGoneNoUpdateStarts) {
    BoardsTest::BoardsGame world(BoardsTest::ServerSetup{}, {"--latest-app-version", "9.0"});
    // The server is stopped and waited for before the controller exists, so the check finds nobody
    // to answer it. Version 9.0 is what it would have advertised, so the 0 below comes from the
    // failed request and not from an old version.
    world.server.Signal(SIGTERM);
    world.server.Wait();
    auto& updates = world.Create("InAppUpdateController").AddComponent<InAppUpdateController>();
    ASSERT_TRUE(world.FramesUntil([] { return true; }));
    EXPECT_EQ(updates.updatesStarted, 0);
    BoardsTest::BoardsGame::BackController::BaseUrl.clear();
}

TEST(BackendUpdateService, VersionsCompareNumberByNumber) {
    struct Case {
        const char* offered;
        const char* mine;
        bool newer;
    };
    const Case cases[] = {
        {"1.10.0", "1.9.0", true}, {"1.9.0", "1.10.0", false}, {"2", "1.99.99", true},
        {"1.0", "1.0.0", false},   {"1.0.0.1", "1.0", true},   {"", "1.0.0", false},
        {"1..0", "1.0", false},    {"1.0-beta", "0.9", false}, {"v2.0", "1.0", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.offered) + " against " + c.mine);
        EXPECT_EQ(IsNewerVersion(c.offered, c.mine), c.newer);
    }
}
