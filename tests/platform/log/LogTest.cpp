#include "platform/log/Log.h"

#include <gtest/gtest.h>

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

} // namespace
} // namespace Platform
