#include "app/CommandLine.h"

#include <gtest/gtest.h>

using App::ParseCommandLine;

TEST(CommandLine, ReadsEveryOption) {
    std::string error;
    const auto line =
        ParseCommandLine({"--headless", "--autopilot", "--seed", "42", "--runs", "3", "--frames", "600",
                          "--data-dir", "/tmp/a b", "--backend-url", "https://x.test", "--offline",
                          "--screenshot", "shot.png", "--demo", "ui", "--window", "720x1280"},
                         error);
    ASSERT_TRUE(line) << error;
    EXPECT_TRUE(line->headless);
    EXPECT_TRUE(line->autopilot);
    EXPECT_TRUE(line->offline);
    EXPECT_EQ(line->seed, 42u);
    EXPECT_EQ(line->runs, 3);
    EXPECT_EQ(line->frames, 600);
    EXPECT_EQ(line->dataDir, "/tmp/a b");
    EXPECT_EQ(line->backendUrl, "https://x.test");
    EXPECT_EQ(line->screenshot, "shot.png");
    EXPECT_EQ(line->demo, "ui");
    EXPECT_EQ(line->windowWidth, 720);
    EXPECT_EQ(line->windowHeight, 1280);
}

TEST(CommandLine, DefaultsAndABareDemo) {
    std::string error;
    const auto line = ParseCommandLine({"--demo", "--headless"}, error);
    ASSERT_TRUE(line) << error;
    EXPECT_EQ(line->demo, "sprites");
    EXPECT_TRUE(line->headless);
    EXPECT_FALSE(line->autopilot);
    EXPECT_TRUE(line->tour.empty());
    EXPECT_FALSE(line->seed);
    EXPECT_FALSE(line->runs) << "no run count: the autopilot plays one and a headless session is capped";
    EXPECT_EQ(line->frames, 0);
}

TEST(CommandLine, ATourIsFlownByTheAutopilot) {
    std::string error;
    const auto line = ParseCommandLine({"--tour", "shots"}, error);
    ASSERT_TRUE(line) << error;
    EXPECT_EQ(line->tour, "shots");
    EXPECT_TRUE(line->autopilot);
}

TEST(CommandLine, RejectsBadArgumentsWithAMessageNamingThem) {
    struct Case {
        std::vector<std::string> arguments;
        const char* mentioned;
    };
    const Case cases[] = {
        {{"--frames"}, "--frames"},
        {{"--frames", "0"}, "--frames"},
        {{"--frames", "12x"}, "12x"},
        {{"--seed", "-1"}, "--seed"},
        {{"--runs", "--headless"}, "--runs"},
        {{"--backend-url", "ftp://x"}, "ftp://x"},
        {{"--screenshot", "shot.jpg"}, "shot.jpg"},
        {{"--demo", "music"}, "music"},
        {{"--tour"}, "--tour"},
        {{"--tour", ""}, "--tour"},
        {{"--fullscreen"}, "--fullscreen"},
        {{"--window"}, "--window"},
        {{"--window", "1280"}, "1280"},
        {{"--window", "1280x"}, "1280x"},
        {{"--window", "100x100"}, "100x100"},
        {{"--window", "9000x720"}, "9000x720"},
        {{"--window", "1280x720x2"}, "1280x720x2"},
        {{"--data-dir", ""}, "--data-dir"},
        {{"--runs", "3"}, "--autopilot"},
        {{"--runs", "3", "--headless"}, "--autopilot"},
        {{"--backend-url", "http://"}, "no host"},
        {{"--backend-url", "https://"}, "no host"},
        {{"--backend-url", "https://a b/"}, "space"},
        {{"--backend-url", "https://a\tb/"}, "\\x09"},
        {{"--backend-url", "https://host/\x01"}, "control"},
        {{"--backend-url", " https://host/"}, "space"},
        {{"--backend-url", "http://:8080/"}, "no host"},
        {{"--backend-url", "http://host:/"}, "port"},
        {{"--backend-url", "http://host:0"}, "port"},
        {{"--backend-url", "http://host:65536"}, "port"},
        {{"--backend-url", "http://host:80x"}, "port"},
        {{"--backend-url", "http://host:-1"}, "port"},
        {{"--backend-url", "https://ho%st/"}, "host"},
        {{"--backend-url", "https://user:secret@host/"}, "user"},
        {{"--backend-url", "http://[::1/"}, "IPv6"},
        {{"--backend-url", "http://[::1]x/"}, "port"},
        {{"--backend-url", "http://[zz]/"}, "IPv6"},
        {{"--backend-url", "localhost:8080"}, "http://"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.front() + " " + (c.arguments.size() > 1 ? c.arguments[1] : ""));
        std::string error;
        EXPECT_FALSE(ParseCommandLine(c.arguments, error));
        EXPECT_NE(error.find(c.mentioned), std::string::npos) << error;
    }
}

TEST(CommandLine, TakesBackendAddressesOfEveryValidForm) {
    for (const char* url : {"http://127.0.0.1:8080", "https://api.example.test/v1/", "http://localhost",
                            "https://host:1/", "https://host:65535/path?query=1#part", "http://[::1]:9000/x",
                            "https://[2001:db8::1]", "https://my_host.test"}) {
        SCOPED_TRACE(url);
        std::string error;
        const auto line = ParseCommandLine({"--backend-url", url}, error);
        ASSERT_TRUE(line) << error;
        EXPECT_EQ(line->backendUrl, url);
    }
}

TEST(CommandLine, ARunCountGoesWithTheAutopilotInAnyOrder) {
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--runs", "300", "--autopilot"},
          {"--autopilot", "--runs", "300"},
          {"--runs", "300", "--tour", "shots"}}) {
        SCOPED_TRACE(arguments.back());
        std::string error;
        const auto line = ParseCommandLine(arguments, error);
        ASSERT_TRUE(line) << error;
        EXPECT_EQ(line->runs, 300);
    }
}
