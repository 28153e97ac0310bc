#include "platform/log/Log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/storage/FileIO.h"
#include "support/TempFolder.h"

namespace Platform {
namespace {

TEST(Log, MaskCredentialsHidesTokenValues) {
    struct Case {
        std::string line;
        std::string masked;
    };
    const Case cases[] = {
        {"Authorization: Bearer eyJhbGciOi.J9x-y_z+/=", "Authorization: Bearer ***"},
        {"authorization: bearer abc123, next", "authorization: bearer ***, next"},
        {R"({"Authorization":"BEARER abc"})", R"({"Authorization":"BEARER ***"})"},
        {R"({"access_token":"abc","token_type":"bearer"})",
         R"({"access_token":"***","token_type":"bearer"})"},
        {R"({"access_token" : "abc"})", R"({"access_token" : "***"})"},
        {R"({"refresh_token":"r1","refreshToken":"r2"})", R"({"refresh_token":"***","refreshToken":"***"})"},
        {R"({"access_token":"a\/b\"c","x":1})", R"({"access_token":"***","x":1})"},
        {R"({\"access_token\":\"abc\"})", R"({\"access_token\":\"***\"})"},
        {R"({"access_token": 12345})", R"({"access_token": ***})"},
        {"GET /me?access_token=abc&x=1", "GET /me?access_token=***&x=1"},
        {"grant=refresh&refresh_token=xyz", "grant=refresh&refresh_token=***"},
        {"access_token: abc def", "access_token: *** def"},
        {"REFRESHTOKEN=abc", "REFRESHTOKEN=***"},
        {R"({"providerId":"g0123456789","email":""})", R"({"providerId":"***","email":""})"},
        {"access_token=a access_token=b Bearer c", "access_token=*** access_token=*** Bearer ***"},
        // truncated and empty values
        {R"({"access_token":")", R"({"access_token":")"},
        {R"({"access_token":"abc)", R"({"access_token":"***)"},
        {R"({"access_token":"abc\)", R"({"access_token":"***)"},
        {R"({"access_token")", R"({"access_token")"},
        {"access_token", "access_token"},
        {"access_token=&x=1", "access_token=&x=1"},
        {"Bearer", "Bearer"},
        {"Bearer ", "Bearer "},
        // nothing secret
        {R"({"token_type":"bearer","expires_in":3600})", R"({"token_type":"bearer","expires_in":3600})"},
        {"the access_token expired", "the access_token expired"},
        {"bearers are welcome", "bearers are welcome"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(MaskCredentials(c.line), c.masked);
    }
}

TEST(Log, ARegisteredSecretIsMaskedWhereverItStands) {
    PlatformTest::TempFolder folder;
    const auto path = folder.File("game.log");
    Log::SetEcho(false);
    ASSERT_TRUE(Log::OpenFile(path));
    Log::RegisterSecret("g-77a1c9e0f2b34d58");
    Log::RegisterSecret("short");
    Log::Info("provider id sent: g-77a1c9e0f2b34d58, twice: xg-77a1c9e0f2b34d58x");
    Log::Info("a short word stays");
    Log::CloseFile();
    Log::SetEcho(true);

    std::string error;
    std::optional<std::string> text = ReadTextFile(path, &error);
    ASSERT_TRUE(text) << error;
    EXPECT_EQ(text->find("77a1c9e0"), std::string::npos) << *text;
    EXPECT_NE(text->find("provider id sent: ***, twice: x***x"), std::string::npos) << *text;
    EXPECT_NE(text->find("a short word stays"), std::string::npos) << "values under eight characters are not secrets";
}

TEST(Log, FileGetsMaskedLinesWithLevelsAndNothingWhileDisabled) {
    PlatformTest::TempFolder folder;
    const auto path = folder.File("game.log");
    Log::SetEcho(false);
    ASSERT_TRUE(Log::OpenFile(path));
    Log::Info("signed in with {0}", R"({"access_token":"s3cr3t-value"})");
    Log::Warning("retry {0} of {1}", 2, 3);
    Log::SetEnabled(false);
    Log::Error("hidden while disabled");
    Log::SetEnabled(true);
    Log::Error("Authorization: Bearer other-s3cr3t");
    Log::CloseFile();
    Log::SetEcho(true);

    std::string error;
    std::optional<std::string> text = ReadTextFile(path, &error);
    ASSERT_TRUE(text) << error;
    EXPECT_EQ(text->find("s3cr3t"), std::string::npos) << *text;
    EXPECT_EQ(text->find("hidden"), std::string::npos) << *text;
    EXPECT_NE(text->find(R"(] INFO signed in with {"access_token":"***"})"
                         "\n"),
              std::string::npos)
        << *text;
    EXPECT_NE(text->find("] WARNING retry 2 of 3\n"), std::string::npos) << *text;
    EXPECT_NE(text->find("] ERROR Authorization: Bearer ***\n"), std::string::npos) << *text;
    EXPECT_EQ(text->front(), '[');
}

TEST(Log, OpenFileAppendsAndKeepsThePreviousFileWhenAnOpenFails) {
    PlatformTest::TempFolder folder;
    const auto path = folder.File("game.log");
    ASSERT_TRUE(WriteFileAtomically(path, "earlier session\n"));
    Log::SetEcho(false);
    ASSERT_TRUE(Log::OpenFile(path));
    Log::Info("next session");
    EXPECT_FALSE(Log::OpenFile(folder.File("no-such-folder/game.log")));
    Log::Info("after a failed open");
    Log::CloseFile();
    Log::SetEcho(true);

    std::optional<std::string> text = ReadTextFile(path);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->rfind("earlier session\n[", 0), 0u) << *text;
    EXPECT_NE(text->find("INFO next session"), std::string::npos) << *text;
    EXPECT_NE(text->find("INFO after a failed open"), std::string::npos) << *text;
}

TEST(Log, TheFileIsRotatedWithTwoOldCopiesKept) {
    PlatformTest::TempFolder folder;
    const auto path = folder.File("game.log");
    const auto copy = [&](int n) { return folder.File("game.log." + std::to_string(n)); };
    // Set back even when an assertion ends the test early.
    struct Restore {
        ~Restore() {
            Log::CloseFile();
            Log::SetFileLimit(kDefaultLogFileLimit);
            Log::SetEcho(true);
        }
    } restore;
    Log::SetEcho(false);
    Log::SetFileLimit(400);
    ASSERT_TRUE(Log::OpenFile(path));
    constexpr int kLines = 60;
    for (int i = 0; i < kLines; ++i) {
        Log::Info("line {0}", i);
    }
    Log::CloseFile();

    std::string all;
    for (const auto& file : {copy(2), copy(1), path}) {
        SCOPED_TRACE(file.string());
        const std::optional<std::string> text = ReadTextFile(file);
        ASSERT_TRUE(text);
        EXPECT_LE(text->size(), 400u);
        EXPECT_FALSE(text->empty());
        all += *text;
    }
    EXPECT_FALSE(std::filesystem::exists(copy(3))) << "two old copies, no more";
    // The three files hold the latest lines whole and in order.
    EXPECT_NE(all.find("INFO line 59\n"), std::string::npos) << all;
    EXPECT_EQ(all.find("INFO line 0\n"), std::string::npos) << "the oldest lines are gone";
    std::size_t at = all.find("INFO line ");
    ASSERT_NE(at, std::string::npos);
    int expected = std::stoi(all.substr(at + 10));
    for (; at != std::string::npos; at = all.find("INFO line ", at + 1), ++expected) {
        EXPECT_EQ(std::stoi(all.substr(at + 10)), expected);
    }
    EXPECT_EQ(expected, kLines);

    // A file already past the limit from an earlier session is rotated as it is opened.
    ASSERT_TRUE(WriteFileAtomically(path, std::string(500, 'x') + "\n"));
    ASSERT_TRUE(Log::OpenFile(path));
    Log::Info("a new session");
    Log::CloseFile();
    EXPECT_EQ(ReadTextFile(copy(1)), std::string(500, 'x') + "\n");
    const std::optional<std::string> fresh = ReadTextFile(path);
    ASSERT_TRUE(fresh);
    EXPECT_NE(fresh->find("INFO a new session"), std::string::npos);
    EXPECT_LT(fresh->size(), 100u);
}

} // namespace
} // namespace Platform
