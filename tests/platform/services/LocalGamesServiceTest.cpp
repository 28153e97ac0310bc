/*
 * Exercises sign-in to the local games service, where a player's id comes from a key kept in a
 * folder and needs a reachable network. Each test installs a scripted reachability answer, builds
 * services over temporary folders, signs in and compares ids and emails. The reachability service
 * is process-wide, so it is installed before the sign-in and taken out at the end.
 */
#include "platform/services/desktop/LocalGamesService.h"
#include "platform/services/headless/HeadlessServices.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

using namespace Platform;

namespace {

/// Signs in once and gives the outcome.
bool SignIn(LocalGamesService& service) {
    bool answer = false;
    int answers = 0;
    service.Authenticate([&](bool signedIn) {
        answer = signedIn;
        ++answers;
    });
    // The answer must have arrived, exactly once, by the time Authenticate returns, since the
    // callback writes to this function's locals by reference.
    EXPECT_EQ(answers, 1);
    return answer;
}

/// No keyring in these tests: the identity lives in the folder's key file.
struct KeyFileOnly : ::testing::Test {
    // Runs before each test body, so the variable is gone by the time a service looks for its key.
    void SetUp() override { ::unsetenv("DBUS_SESSION_BUS_ADDRESS"); }
};

} // namespace

TEST_F(KeyFileOnly, TheLocalPlayerIsTheSameOnEveryStartAndUnguessable) {
    PlatformTest::TempFolder root;
    const auto folder = root.File("alice");
    const auto otherFolder = root.File("bob");
    std::filesystem::create_directories(folder);
    std::filesystem::create_directories(otherFolder);
    auto reachability = std::make_unique<ScriptedReachability>(true);
    NetworkReachability::SetService(std::move(reachability));

    LocalGamesService first(folder, "ada@example.com");
    ASSERT_TRUE(SignIn(first));
    const std::string id = first.localUserId();
    // The prefix is 6 characters, so the whole id is 38 long. The hex check below starts at index
    // 6 because letters such as "l" in the prefix would fail it.
    ASSERT_EQ(id.size(), std::string("local-").size() + 32) << id;
    EXPECT_EQ(id.rfind("local-", 0), 0u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef", 6), std::string::npos) << id;
    EXPECT_EQ(first.email(), "ada@example.com");

    // The email differs from the first start, which shows that the id depends on the folder alone
    // and that the email is not remembered there.
    LocalGamesService again(folder, "");
    ASSERT_TRUE(SignIn(again));
    EXPECT_EQ(again.localUserId(), id) << "the same player on the next start";
    EXPECT_EQ(again.email(), "");

    LocalGamesService elsewhere(otherFolder, "");
    ASSERT_TRUE(SignIn(elsewhere));
    EXPECT_NE(elsewhere.localUserId(), id) << "another user's folder is another player";
    NetworkReachability::SetService(nullptr);
}

TEST_F(KeyFileOnly, WithoutANetworkOrAnIdentityTheSignInFails) {
    PlatformTest::TempFolder folder;
    NetworkReachability::SetService(std::make_unique<ScriptedReachability>(false));
    LocalGamesService offline(folder.Path(), "ada@example.com");
    EXPECT_FALSE(SignIn(offline));
    // The email was passed to the constructor, yet it must stay hidden after a failed sign-in.
    EXPECT_EQ(offline.localUserId(), "");
    EXPECT_EQ(offline.email(), "");

    // A folder where the key file cannot be made: a regular file stands in its place.
    NetworkReachability::SetService(std::make_unique<ScriptedReachability>(true));
    const auto blocked = folder.File("not-a-folder");
    { std::ofstream(blocked) << "x"; }
    // The network is up again here, so only the missing identity can make this sign-in fail.
    LocalGamesService broken(blocked, "");
    EXPECT_FALSE(SignIn(broken));
    EXPECT_EQ(broken.localUserId(), "");
    NetworkReachability::SetService(nullptr);
}
