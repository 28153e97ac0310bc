/*
 * Checks when a backend counts as reachable and which URLs count as this machine.
 * DesktopReachability gets its URL from a callback and may be forced offline; a loopback URL is
 * reachable without asking the system, while others get the answer of SystemHasNetwork.
 * Expectations for those are compared with that function, as the result depends on the machine
 * that runs the test.
 */
#include "platform/services/desktop/DesktopReachability.h"
#include "platform/net/WebClient.h"
#include "platform/services/desktop/DesktopServices.h"

#include <gtest/gtest.h>

#include <string>

using namespace Platform;

TEST(DesktopReachability, ABackendOnThisMachineIsReachableAndPlayingOfflineReachesNothing) {
    struct Case {
        const char* url;
        bool offline;
        bool reachable;
    };
    const Case cases[] = {
        {"http://127.0.0.1:8080", false, true},  {"http://127.9.8.7", false, true},
        {"http://[::1]:9000/game", false, true}, {"http://localhost:5000", false, true},
        {"https://LOCALHOST.", false, true},     {"http://127.0.0.1:8080", true, false},
        {"http://localhost:5000", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.url) + (c.offline ? " offline" : ""));
        DesktopReachability reachability;
        // The callback captures its own copy of the text, so it does not depend on the table.
        const std::string url = c.url;
        reachability.SetBackendUrl([url] { return url; });
        // Offline wins over the address: the same loopback URLs that are reachable above turn to
        // NotReachable with it.
        reachability.SetOffline(c.offline);
        EXPECT_EQ(reachability.IsReachable(), c.reachable);
        EXPECT_EQ(reachability.Kind(),
                  c.reachable ? ReachabilityKind::LocalNetwork : ReachabilityKind::NotReachable);
    }
}

TEST(DesktopReachability, ARemoteBackendNeedsTheSystemsNetwork) {
    // Hosts that only look like this machine, and no backend at all: the interfaces decide.
    for (const char* url : {"https://127.0.0.1.example.com", "https://localhost.example.com",
                            "https://example.com", "https://[::2]", ""}) {
        SCOPED_TRACE(url);
        DesktopReachability reachability;
        const std::string text = url;
        reachability.SetBackendUrl([text] { return text; });
        EXPECT_EQ(reachability.IsReachable(), SystemHasNetwork());
    }
}

TEST(DesktopReachability, TheBackendAddressIsAskedAtEveryCheck) {
    // The settings' address is decided after the services are installed, and may change. (On a
    // machine with a network the remote steps say true as well.)
    DesktopReachability reachability;
    std::string url = "https://example.com";
    // Captured by reference, so the assignments below change what the callback returns without
    // setting it again. A remembered first answer would fail the loopback steps on a machine
    // without a network.
    reachability.SetBackendUrl([&url] { return url; });
    EXPECT_EQ(reachability.IsReachable(), SystemHasNetwork());
    url = "http://localhost:2";
    EXPECT_TRUE(reachability.IsReachable());
    url = "https://example.com";
    EXPECT_EQ(reachability.IsReachable(), SystemHasNetwork());
    url = "http://127.0.0.1:1";
    EXPECT_TRUE(reachability.IsReachable());
}

TEST(WebClient, LoopbackAddressesAreThoseOfThisMachine) {
    struct Case {
        const char* url;
        bool loopback;
    };
    const Case cases[] = {
        {"http://127.0.0.1:8080/api", true},
        {"https://127.255.255.254", true},
        {"http://[::1]", true},
        {"http://localhost", true},
        {"http://api.localhost:3", true},
        {"http://128.0.0.1", false},
        {"https://example.com", false},
        {"localhost", false},
        {"", false},
        {"http://[::ffff:8.8.8.8]", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(IsLoopbackUrl(c.url), c.loopback);
    }
}
