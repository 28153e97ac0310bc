#include "app/CommandLine.h"

#include <gtest/gtest.h>

using App::ParseCommandLine;

TEST(CommandLine, ReadsEveryOption) {
    std::string error;
    const auto line =
        ParseCommandLine({"--headless", "--autopilot", "--seed", "42", "--runs", "3", "--frames", "600",
                          "--data-dir", "/tmp/a b", "--backend-url", "https://x.test", "--offline",
                          "--screenshot", "shot.png", "--demo", "ui"},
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
    EXPECT_EQ(line->runs, 1);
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
        {{"--fullscreen"}, "--fullscreen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.front());
        std::string error;
        EXPECT_FALSE(ParseCommandLine(c.arguments, error));
        EXPECT_NE(error.find(c.mentioned), std::string::npos) << error;
    }
}
