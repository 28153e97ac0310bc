#include "platform/json/Cbor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/json/Json.h"

namespace Platform {
namespace {

std::string FromHex(std::string_view hex) {
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    }
    return bytes;
}

std::string ToHex(std::string_view bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        hex += digits[value >> 4];
        hex += digits[value & 0xF];
    }
    return hex;
}

JsonValue SampleDocument() {
    JsonValue document;
    document["name"] = "Astronaut \xE2\x98\x83";
    document["score"] = std::int64_t{-1234567890123};
    document["speed"] = 0.1;
    document["alive"] = true;
    document["nothing"] = nullptr;
    JsonValue& items = document["items"];
    items.PushBack(1);
    items.PushBack(JsonValue::MakeArray());
    items.PushBack(JsonValue::MakeObject());
    JsonValue inner;
    inner["z"] = 1e300;
    inner["a"] = JsonValue(JsonValue::Array{2, "two", false});
    items.PushBack(inner);
    return document;
}

TEST(Cbor, RoundTripsEveryKindOfValue) {
    struct Case {
        const char* name;
        JsonValue value;
    };
    const Case cases[] = {
        {"null", JsonValue()},
        {"true", true},
        {"false", false},
        {"zero", 0},
        {"largest one-byte head", 23},
        {"smallest uint8", 24},
        {"uint16", 256},
        {"uint32", 65536},
        {"uint64", std::int64_t{1} << 40},
        {"int64 max", std::numeric_limits<std::int64_t>::max()},
        {"minus one", -1},
        {"minus 25", -25},
        {"int64 min", std::numeric_limits<std::int64_t>::min()},
        {"beyond int64", std::numeric_limits<std::uint64_t>::max()},
        {"0.1", 0.1},
        {"1e300", 1e300},
        {"-2.5", -2.5},
        {"float-exact integral double", 3.0},
        {"subnormal", 5e-324},
        {"empty string", ""},
        {"unicode", "\xC3\xA9t\xC3\xA9 \xE2\x98\x83 \xF0\x9D\x84\x9E"},
        {"string with NUL", std::string("a\0b", 3)},
        {"string needing a 2-byte length", std::string(300, 'x')},
        {"empty array", JsonValue::MakeArray()},
        {"empty object", JsonValue::MakeObject()},
        {"nested", SampleDocument()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        std::optional<JsonValue> decoded = DecodeCbor(EncodeCbor(c.value), &error);
        ASSERT_TRUE(decoded) << error;
        // Equality also compares kinds: the integer 3 does not equal the double 3.0.
        EXPECT_EQ(*decoded, c.value) << DumpJson(*decoded);
    }
}

TEST(Cbor, EncodesAsTheStandardExamplesAndKeepsMemberOrder) {
    struct Case {
        JsonValue value;
        const char* hex;
    };
    JsonValue ordered;
    ordered["b"] = JsonValue(JsonValue::Array{2, 3});
    ordered["a"] = 1;
    const Case cases[] = {
        {0, "00"},
        {24, "1818"},
        {1000000, "1a000f4240"},
        {-1000, "3903e7"},
        {1.1, "fb3ff199999999999a"},
        {100000.0, "fa47c35000"},
        {"IETF", "6449455446"},
        {JsonValue(JsonValue::Array{1, JsonValue(JsonValue::Array{2, 3})}), "8201820203"},
        {ordered, "a26162820203616101"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hex);
        EXPECT_EQ(ToHex(EncodeCbor(c.value)), c.hex);
    }
}

TEST(Cbor, DecodesFormsOurEncoderDoesNotWrite) {
    struct Case {
        const char* hex;
        JsonValue expected;
    };
    const Case cases[] = {
        {"f93e00", 1.5},
        {"f97bff", 65504.0},
        {"f90001", 5.960464477539063e-8},
        {"fa3dcccccd", static_cast<double>(0.1f)},
        {"1b7fffffffffffffff", std::numeric_limits<std::int64_t>::max()},
        {"1bffffffffffffffff", 18446744073709551615.0},
        {"3b7fffffffffffffff", std::numeric_limits<std::int64_t>::min()},
        {"3bffffffffffffffff", -18446744073709551616.0},
        {"7f657374726561646d696e67ff", "streaming"},
        {"9f018202039f0405ffff", JsonValue(JsonValue::Array{1, JsonValue(JsonValue::Array{2, 3}),
                                                            JsonValue(JsonValue::Array{4, 5})})},
        {"bf6161016162f5ff", JsonValue(JsonValue::Object{{"a", 1}, {"b", true}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hex);
        std::string error;
        std::optional<JsonValue> decoded = DecodeCbor(FromHex(c.hex), &error);
        ASSERT_TRUE(decoded) << error;
        EXPECT_EQ(*decoded, c.expected) << DumpJson(*decoded);
    }
}

TEST(Cbor, RefusesMalformedAndUnrepresentableInputWithAMessage) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty input", ""},
        {"trailing byte", FromHex("0000")},
        {"trailing break", FromHex("80ff")},
        {"lone break", FromHex("ff")},
        {"reserved additional info", FromHex("1c")},
        {"map with an integer key", FromHex("a10102")},
        {"map with an array key", FromHex("a18001")},
        {"byte string", FromHex("4401020304")},
        {"indefinite byte string", FromHex("5f4101ff")},
        {"byte string inside an array", FromHex("824101f6")},
        {"tag", FromHex("c11a514b67b0")},
        {"undefined", FromHex("f7")},
        {"simple value", FromHex("f820")},
        {"half NaN", FromHex("f97e00")},
        {"half infinity", FromHex("f97c00")},
        {"double minus infinity", FromHex("fbfff0000000000000")},
        {"invalid UTF-8 text", FromHex("62c328")},
        {"surrogate in text", FromHex("63eda080")},
        {"invalid UTF-8 key", FromHex("a161ff01")},
        {"text chunk of the wrong type", FromHex("7f4161ff")},
        {"nested indefinite text", FromHex("7f7f6161ffff")},
        {"array declaring 2^60 items", FromHex("9b1000000000000000")},
        {"map declaring 2^60 pairs", FromHex("bb1000000000000000")},
        {"text declaring 2^60 bytes", FromHex("7b100000000000000061")},
        {"byte string declaring 2^60 bytes", FromHex("5b1000000000000000")},
        {"unclosed indefinite array", FromHex("9f01")},
        // Each nested chunk would cost the reader a stack frame before any event.
        {"a million nested indefinite strings", std::string(1 << 20, '\x7f')},
        {"a million nested arrays", std::string(1 << 20, '\x81')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(DecodeCbor(c.bytes, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(error.find("json.exception"), std::string::npos) << error;
    }
    EXPECT_FALSE(DecodeCbor(FromHex("0000")));
}

TEST(Cbor, RefusesEveryTruncationOfAValidDocument) {
    const std::string bytes = EncodeCbor(SampleDocument());
    ASSERT_TRUE(DecodeCbor(bytes));
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        SCOPED_TRACE(cut);
        std::string error;
        EXPECT_FALSE(DecodeCbor(std::string_view(bytes).substr(0, cut), &error));
        EXPECT_FALSE(error.empty());
    }
}

TEST(Cbor, RefusesNestingBeyondTheLimit) {
    struct Case {
        const char* name;
        std::string open; // one level of nesting, the inner value follows
    };
    const Case cases[] = {
        {"arrays", FromHex("81")},
        {"indefinite arrays", FromHex("9f")},
        {"maps", FromHex("a1616b")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto nested = [&](int depth) {
            std::string bytes;
            for (int i = 0; i < depth; ++i) {
                bytes += c.open;
            }
            bytes += FromHex("f6");
            if (c.open == FromHex("9f")) {
                bytes += std::string(static_cast<std::size_t>(depth), '\xff');
            }
            return bytes;
        };
        std::string error;
        EXPECT_TRUE(DecodeCbor(nested(kMaxJsonDepth), &error)) << error;
        EXPECT_FALSE(DecodeCbor(nested(kMaxJsonDepth + 1), &error));
        EXPECT_NE(error.find("deeper"), std::string::npos) << error;
    }
}

TEST(Cbor, EncodesWhatDecodeWouldRefuseAsDumpJsonWritesIt) {
    JsonValue value;
    value["nan"] = std::numeric_limits<double>::quiet_NaN();
    value["infinity"] = -std::numeric_limits<double>::infinity();
    value["text"] = "a\xFF"
                    "b";
    value["\xC3"] = 1;
    JsonValue::Object duplicated{{"k", 1}, {"k", 2}};
    value["duplicated"] = JsonValue(duplicated);

    std::string error;
    std::optional<JsonValue> decoded = DecodeCbor(EncodeCbor(value), &error);
    ASSERT_TRUE(decoded) << error;
    EXPECT_TRUE(decoded->Find("nan")->IsNull());
    EXPECT_TRUE(decoded->Find("infinity")->IsNull());
    EXPECT_EQ(decoded->Find("text")->AsString(), "a\xEF\xBF\xBD"
                                                 "b");
    EXPECT_EQ(decoded->Members()[3].key, "\xEF\xBF\xBD");
    EXPECT_EQ(*decoded->Find("duplicated"), JsonValue(JsonValue::Object{{"k", 1}}));
}

TEST(Cbor, MutatedInputNeverCrashesAndRefusalsCarryAMessage) {
    const std::string valid = EncodeCbor(SampleDocument());
    std::mt19937 engine(20240611u);
    auto below = [&](std::size_t bound) {
        return bound == 0 ? std::size_t{0} : std::uniform_int_distribution<std::size_t>(0, bound - 1)(engine);
    };
    for (int round = 0; round < 4000; ++round) {
        std::string bytes = valid;
        const std::size_t mutations = 1 + below(3);
        for (std::size_t m = 0; m < mutations && !bytes.empty(); ++m) {
            const std::size_t at = below(bytes.size());
            switch (below(4)) {
            case 0:
                bytes[at] = static_cast<char>(bytes[at] ^ (1 << below(8)));
                break;
            case 1:
                bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), static_cast<char>(below(256)));
                break;
            case 2:
                bytes.erase(at, 1);
                break;
            default:
                bytes.resize(at);
                break;
            }
        }
        std::string error;
        std::optional<JsonValue> decoded = DecodeCbor(bytes, &error);
        if (!decoded) {
            ASSERT_FALSE(error.empty()) << ToHex(bytes);
        }
    }
}

} // namespace
} // namespace Platform
