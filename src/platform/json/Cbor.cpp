#include "platform/json/Cbor.h"

#include "platform/json/JsonLibrary.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <exception>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/json/Json.h"

namespace Platform {

namespace JsonDetail {

using OrderedJson = nlohmann::ordered_json;

// Length of the well-formed UTF-8 sequence that starts `text`, or 0 when there is none there
// (overlong forms, surrogates and code points past U+10FFFF are not well-formed).
std::size_t Utf8SequenceLength(std::string_view text) {
    const auto lead = static_cast<unsigned char>(text[0]);
    if (lead < 0x80) {
        return 1;
    }
    std::size_t length = 0;
    unsigned char secondLow = 0x80;
    unsigned char secondHigh = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        secondLow = lead == 0xE0 ? 0xA0 : 0x80;
        secondHigh = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        secondLow = lead == 0xF0 ? 0x90 : 0x80;
        secondHigh = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (text.size() < length) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        const unsigned char low = i == 1 ? secondLow : 0x80;
        const unsigned char high = i == 1 ? secondHigh : 0xBF;
        if (next < low || next > high) {
            return 0;
        }
    }
    return length;
}

bool IsValidUtf8(std::string_view text) {
    while (!text.empty()) {
        std::size_t length = Utf8SequenceLength(text);
        if (length == 0) {
            return false;
        }
        text.remove_prefix(length);
    }
    return true;
}

std::string ReplaceInvalidUtf8(std::string_view text) {
    std::string clean;
    clean.reserve(text.size());
    while (!text.empty()) {
        std::size_t length = Utf8SequenceLength(text);
        if (length == 0) {
            clean += "\xEF\xBF\xBD";
            length = 1;
        } else {
            clean.append(text.substr(0, length));
        }
        text.remove_prefix(length);
    }
    return clean;
}

std::string CleanText(const std::string& text) {
    return IsValidUtf8(text) ? text : ReplaceInvalidUtf8(text);
}

OrderedJson ToLibrary(const JsonValue& value) {
    switch (value.Kind()) {
    case JsonKind::Null:
        return nullptr;
    case JsonKind::Bool:
        return value.AsBool();
    case JsonKind::Integer:
        return value.AsInt();
    case JsonKind::Number: {
        // DecodeCbor refuses NaN and infinities, so they are written as DumpJson writes them.
        double number = value.AsDouble();
        return std::isfinite(number) ? OrderedJson(number) : OrderedJson(nullptr);
    }
    case JsonKind::String:
        return CleanText(*value.StringPtr());
    case JsonKind::Array: {
        OrderedJson items = OrderedJson::array();
        for (const JsonValue& item : value.Items()) {
            items.push_back(ToLibrary(item));
        }
        return items;
    }
    case JsonKind::Object: {
        OrderedJson members = OrderedJson::object();
        for (const JsonMember& member : value.Members()) {
            // emplace keeps an existing key, so the first of duplicated keys wins, as in Find.
            members.emplace(CleanText(member.key), ToLibrary(member.value));
        }
        return members;
    }
    }
    return nullptr;
}

} // namespace JsonDetail

namespace {

using OrderedJson = nlohmann::ordered_json;
using JsonDetail::IsValidUtf8;
using JsonDetail::ToLibrary;

// The library reads the chunks of an indefinite-length string by recursing once per nested
// indefinite chunk, before any SAX event, so a long run of 0x7F bytes would exhaust the stack.
// RFC 8949 allows only definite-length chunks of the string's own type; this walk over the item
// heads (no stack: a container's items simply follow its head) refuses anything else before the
// library sees it. Every other fault, truncation included, is left for the library to report.
std::optional<std::string> FindBadStringChunk(std::string_view bytes) {
    std::size_t at = 0;
    int chunkMajor = -1;
    while (at < bytes.size()) {
        const auto initial = static_cast<unsigned char>(bytes[at]);
        const int major = initial >> 5;
        const unsigned info = initial & 0x1Fu;
        if (chunkMajor >= 0) {
            if (initial == 0xFF) {
                chunkMajor = -1;
                ++at;
                continue;
            }
            if (major != chunkMajor || info == 31) {
                return "chunk of an indefinite-length string at byte " + std::to_string(at + 1) +
                       " is not a definite-length string of the same type";
            }
        }
        ++at;
        std::uint64_t argument = info;
        if (info >= 24 && info <= 27) {
            const std::size_t size = std::size_t{1} << (info - 24);
            if (bytes.size() - at < size) {
                return std::nullopt;
            }
            argument = 0;
            for (std::size_t i = 0; i < size; ++i) {
                argument = argument << 8 | static_cast<unsigned char>(bytes[at + i]);
            }
            at += size;
        } else if (info >= 28 && info <= 30) {
            return std::nullopt;
        }
        if (major == 2 || major == 3) {
            if (info == 31) {
                chunkMajor = major;
            } else if (argument > bytes.size() - at) {
                return std::nullopt;
            } else {
                at += static_cast<std::size_t>(argument);
            }
        }
    }
    return std::nullopt;
}

// The shared builder, stricter about what CBOR can hold that JSON cannot. The reader itself
// recurses once per open container, which the builder's depth limit bounds.
class CborBuilder final : public JsonDetail::JsonSaxBuilder {
public:
    CborBuilder() : JsonSaxBuilder("CBOR") {}

    bool number_integer(number_integer_t value) override {
        // The reader only reports negative integers here, computing -1 - n in int64. For n >= 2^63
        // that wraps to a value >= 0 which is 2^64 above the true one; like the unsigned integers
        // beyond int64, it becomes a double.
        if (value >= 0) {
            return Add(JsonValue(static_cast<double>(value) - 18446744073709551616.0));
        }
        return Add(JsonValue(value));
    }
    bool number_float(number_float_t value, const string_t&) override {
        if (!std::isfinite(value)) {
            error = "NaN and infinities have no JSON form";
            return false;
        }
        return Add(JsonValue(value));
    }
    bool string(string_t& value) override {
        if (!IsValidUtf8(value)) {
            error = "text string is not valid UTF-8";
            return false;
        }
        return Add(JsonValue(std::move(value)));
    }
    bool binary(binary_t&) override {
        error = "byte strings have no JSON form";
        return false;
    }
    bool key(string_t& value) override {
        if (!IsValidUtf8(value)) {
            error = "map key is not valid UTF-8";
            return false;
        }
        return JsonSaxBuilder::key(value);
    }
};

void SetError(std::string* error, std::string text) {
    if (error != nullptr) {
        *error = std::move(text);
    }
}

} // namespace

namespace {

/// Writes CBOR straight from our values: one pass, no library document in between.
class CborWriter {
public:
    explicit CborWriter(std::string& output) : out(output) {}

    void Write(const JsonValue& value) {
        switch (value.Kind()) {
        case JsonKind::Null:
            out.push_back(static_cast<char>(0xF6));
            return;
        case JsonKind::Bool:
            out.push_back(static_cast<char>(value.AsBool() ? 0xF5 : 0xF4));
            return;
        case JsonKind::Integer: {
            const std::int64_t number = value.AsInt();
            // A negative n is written as -1 - n, which always fits in 64 bits unsigned.
            number >= 0 ? Head(0, static_cast<std::uint64_t>(number))
                        : Head(1, static_cast<std::uint64_t>(-(number + 1)));
            return;
        }
        case JsonKind::Number:
            Number(value.AsDouble());
            return;
        case JsonKind::String:
            Text(*value.StringPtr());
            return;
        case JsonKind::Array:
            Head(4, value.Size());
            for (const JsonValue& item : value.Items()) {
                Write(item);
            }
            return;
        case JsonKind::Object:
            WriteObject(value.Members());
            return;
        }
    }

private:
    void Head(unsigned major, std::uint64_t argument) {
        const auto type = static_cast<char>(major << 5);
        if (argument < 24) {
            out.push_back(static_cast<char>(type | static_cast<char>(argument)));
        } else if (argument <= 0xFF) {
            out.push_back(static_cast<char>(type | 24));
            Bytes(argument, 1);
        } else if (argument <= 0xFFFF) {
            out.push_back(static_cast<char>(type | 25));
            Bytes(argument, 2);
        } else if (argument <= 0xFFFFFFFFu) {
            out.push_back(static_cast<char>(type | 26));
            Bytes(argument, 4);
        } else {
            out.push_back(static_cast<char>(type | 27));
            Bytes(argument, 8);
        }
    }
    void Bytes(std::uint64_t value, int count) {
        for (int i = count - 1; i >= 0; --i) {
            out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
        }
    }
    void Number(double number) {
        if (!std::isfinite(number)) {
            out.push_back(static_cast<char>(0xF6)); // as DumpJson writes them: null
            return;
        }
        const auto single = static_cast<float>(number);
        if (static_cast<double>(single) == number) {
            out.push_back(static_cast<char>(0xFA));
            Bytes(std::bit_cast<std::uint32_t>(single), 4);
        } else {
            out.push_back(static_cast<char>(0xFB));
            Bytes(std::bit_cast<std::uint64_t>(number), 8);
        }
    }
    void Text(std::string_view text) {
        if (JsonDetail::IsValidUtf8(text)) {
            Head(3, text.size());
            out.append(text);
        } else {
            const std::string clean = JsonDetail::ReplaceInvalidUtf8(text);
            Head(3, clean.size());
            out.append(clean);
        }
    }
    void WriteObject(const JsonValue::Object& members) {
        // Only the first of duplicated keys is written, the one Find answers with. Small objects
        // (records) compare keys directly; large ones keep a set, so no object costs n squared.
        constexpr std::size_t kSmall = 32;
        std::vector<const JsonMember*> kept;
        kept.reserve(members.size());
        std::unordered_set<std::string_view> seenKeys;
        for (const JsonMember& member : members) {
            bool seen = false;
            if (members.size() <= kSmall) {
                seen = std::any_of(kept.begin(), kept.end(),
                                   [&](const JsonMember* k) { return k->key == member.key; });
            } else {
                seen = !seenKeys.insert(member.key).second;
            }
            if (!seen) {
                kept.push_back(&member);
            }
        }
        Head(5, kept.size());
        for (const JsonMember* member : kept) {
            Text(member->key);
            Write(member->value);
        }
    }

    std::string& out;
};

} // namespace

std::string EncodeCbor(const JsonValue& value) {
    try {
        std::string bytes;
        CborWriter(bytes).Write(value);
        return bytes;
    } catch (const std::exception&) {
        // Only allocation can fail here.
        return {};
    }
}

std::optional<JsonValue> DecodeCbor(std::string_view bytes, std::string* error) {
    if (std::optional<std::string> badChunk = FindBadStringChunk(bytes)) {
        SetError(error, std::move(*badChunk));
        return std::nullopt;
    }
    CborBuilder builder;
    bool parsed = false;
    try {
        // strict: bytes left over after the top-level item are an error.
        parsed = OrderedJson::sax_parse(bytes.begin(), bytes.end(), &builder,
                                        nlohmann::json::input_format_t::cbor, true);
    } catch (const std::exception& failure) {
        builder.error = failure.what();
        parsed = false;
    }
    if (!parsed || !builder.root) {
        SetError(error, builder.error.empty() ? "invalid CBOR" : builder.error);
        return std::nullopt;
    }
    return std::move(builder.root);
}

} // namespace Platform
