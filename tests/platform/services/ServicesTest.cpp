/*
 * Checks the static front ends for analytics, vibration and reachability with no service, with
 * headless recorders and with the desktop set. A test installs a set, calls the front ends as a
 * game would, then looks at what the recorders or the log file hold. The installed services are
 * shared by the whole process, so each test first declares a guard that clears them on exit.
 */
#include "platform/services/Analytics.h"
#include "platform/services/NetworkReachability.h"
#include "platform/services/Vibration.h"
#include "platform/services/desktop/DesktopServices.h"
#include "platform/services/headless/HeadlessServices.h"
#include "platform/storage/FileIO.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Platform;

namespace {
/// Removes every installed service at the end of a test: they are process-wide.
struct CleanServices {
    // As a destructor this also runs when a failed ASSERT leaves the test early, so the next test
    // still starts without services.
    ~CleanServices() {
        Analytics::SetService(nullptr);
        Vibration::SetService(nullptr);
        NetworkReachability::SetService(nullptr);
    }
};
} // namespace

TEST(Services, WithoutServicesNothingHappensAndTheNetworkCountsAsGone) {
    CleanServices clean;
    Analytics::CustomEvent("Knocked_Out");
    Vibration::Vibrate(40);
    EXPECT_FALSE(NetworkReachability::IsReachable());
}

TEST(Services, HeadlessServicesRecordWhatTheGameAsked) {
    CleanServices clean;
    const HeadlessServices services = InstallHeadlessServices(false);
    Analytics::CustomEvent("Knocked_Out");
    Analytics::CustomEvent("Skin_Bought");
    Vibration::Vibrate(40);
    Vibration::Vibrate(0);
    Vibration::Vibrate(-5);
    // Five calls were made in total; zero and negative lengths must be dropped, which leaves 40
    // alone in the list.
    EXPECT_EQ(services.analytics->events, (std::vector<std::string>{"Knocked_Out", "Skin_Bought"}));
    EXPECT_EQ(services.vibration->vibrations, (std::vector<int>{40})) << "no vibration of no length";
    EXPECT_FALSE(NetworkReachability::IsReachable());
    // The returned struct points at the installed object itself, so a change made here shows in
    // the very next query.
    services.reachability->reachable = true;
    EXPECT_TRUE(NetworkReachability::IsReachable());
}

TEST(Services, DesktopAnalyticsWritesOneLinePerEvent) {
    CleanServices clean;
    PlatformTest::TempFolder folder;
    InstallDesktopServices(folder.File("analytics.log"));
    Analytics::CustomEvent("Knocked_Out");
    Analytics::CustomEvent("Album_Opened");
    // The service is still installed while the log is read, so each event must reach the file
    // without waiting for a shutdown.
    const auto text = ReadTextFile(folder.File("analytics.log"));
    ASSERT_TRUE(text);
    // The leading space and the newline pin the name to the end of its line, with something
    // written before it.
    const std::size_t first = text->find(" Knocked_Out\n");
    const std::size_t second = text->find(" Album_Opened\n");
    ASSERT_NE(first, std::string::npos) << *text;
    ASSERT_NE(second, std::string::npos) << *text;
    EXPECT_LT(first, second);
    EXPECT_EQ(std::count(text->begin(), text->end(), '\n'), 2);
}
