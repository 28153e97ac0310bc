#include "platform/crypto/SecretBox.h"

#include <gtest/gtest.h>

#include <optional>

#include <string>

namespace {

using Platform::OpenText;
using Platform::SealText;

/// A new key; the crypto library always starts here.
Platform::SecretKey Key() {
    const std::optional<Platform::SecretKey> key = Platform::NewSecretKey();
    EXPECT_TRUE(key);
    return key.value_or(Platform::SecretKey{});
}

std::string Bytes256() {
    std::string text;
    for (int i = 0; i < 256; ++i) {
        text.push_back(static_cast<char>(i));
    }
    return text;
}

TEST(SecretBox, SealedTextOpensToTheSameText) {
    struct Case {
        const char* name;
        std::string plaintext;
    };
    const Case cases[] = {
        {"one char", "x"},
        {"token", "eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiI0MiJ9.c2lnbmF0dXJl"},
        {"every byte value", Bytes256()},
        {"embedded nul", std::string("a\0b\0", 4)},
        {"unicode", "Zelnar \xE2\x98\x84 \xF0\x9F\x9A\x80 \xC3\xA9t\xC3\xA9"},
        {"long", std::string(100000, 'q')},
    };
    const auto key = Key();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string sealed = SealText(c.plaintext, key);
        EXPECT_TRUE(sealed.starts_with("sb1:"));
        // Short texts can turn up in base64 by chance.
        if (c.plaintext.size() >= 16) {
            EXPECT_EQ(sealed.find(c.plaintext), std::string::npos);
        }
        EXPECT_EQ(OpenText(sealed, key), c.plaintext);
    }
}

TEST(SecretBox, SealedTextIsPrintableAscii) {
    const std::string sealed = SealText(Bytes256(), Key());
    for (char c : sealed) {
        ASSERT_TRUE(c > 0x20 && c < 0x7f) << static_cast<int>(c);
    }
}

TEST(SecretBox, TwoSealsOfTheSameTextDiffer) {
    const auto key = Key();
    EXPECT_NE(SealText("refresh", key), SealText("refresh", key));
}

TEST(SecretBox, NewKeysDiffer) {
    EXPECT_NE(Key(), Key());
}

TEST(SecretBox, EmptyTextSealsToEmptyAndOpensToEmpty) {
    const auto key = Key();
    EXPECT_EQ(SealText("", key), "");
    EXPECT_EQ(OpenText("", key), "");
}

TEST(SecretBox, AnotherKeyDoesNotOpen) {
    const std::string sealed = SealText("access", Key());
    EXPECT_EQ(OpenText(sealed, Key()), std::nullopt);
}

TEST(SecretBox, ChangingAnyCharacterIsDetected) {
    const auto key = Key();
    const std::string sealed = SealText("a refresh token", key);
    for (std::size_t i = 0; i < sealed.size(); ++i) {
        SCOPED_TRACE(i);
        std::string changed = sealed;
        changed[i] = changed[i] == 'A' ? 'B' : 'A';
        EXPECT_EQ(OpenText(changed, key), std::nullopt);
    }
}

TEST(SecretBox, TextThatIsNotSealedDoesNotOpen) {
    const auto key = Key();
    const std::string sealed = SealText("a refresh token", key);
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        {"plain token", "eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiI0MiJ9"},
        {"prefix only", "sb1:"},
        {"not base64", "sb1:!!!!not-base64!!!!"},
        {"short box", "sb1:AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"},
        {"unknown scheme", "sb2:" + sealed.substr(4)},
        {"missing prefix", sealed.substr(4)},
        {"truncated by one", sealed.substr(0, sealed.size() - 1)},
        {"truncated by four", sealed.substr(0, sealed.size() - 4)},
        {"trailing text", sealed + "AAAA"},
        {"cut in half", sealed.substr(0, sealed.size() / 2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(OpenText(c.text, key), std::nullopt);
    }
}

} // namespace
