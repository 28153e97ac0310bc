#pragma once

// Internal to src/platform/json/: the bridge between our JsonValue and the JSON library, which it
// carries, so only the .cpp files that read or write documents through the library include it.

#include "platform/json/Json.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Platform::JsonDetail {

/// The library's document of `value`: members in order, the first of duplicated keys kept (as
/// Find answers), invalid UTF-8 replaced with U+FFFD, NaN and infinities as null.
nlohmann::ordered_json ToLibrary(const JsonValue& value);
bool IsValidUtf8(std::string_view text);
/// `text` with every invalid UTF-8 sequence replaced by U+FFFD.
std::string ReplaceInvalidUtf8(std::string_view text);

/// Builds our JsonValue straight from a reader's events (JSON text or CBOR): no intermediate
/// library document, and containers on an explicit stack whose depth is bounded, so deep input
/// stays off the call stack. `format` names the input in its errors ("JSON", "CBOR"). A reader
/// with stricter rules overrides the events it checks and calls `Add` itself.
class JsonSaxBuilder : public nlohmann::json_sax<nlohmann::ordered_json> {
public:
    explicit JsonSaxBuilder(const char* formatName) : format(formatName) {}

    std::optional<JsonValue> root;
    std::string error;

    bool null() override { return Add(JsonValue()); }
    bool boolean(bool value) override { return Add(JsonValue(value)); }
    bool number_integer(number_integer_t value) override { return Add(JsonValue(value)); }
    bool number_unsigned(number_unsigned_t value) override { return Add(JsonValue(value)); }
    bool number_float(number_float_t value, const string_t&) override { return Add(JsonValue(value)); }
    bool string(string_t& value) override { return Add(JsonValue(std::move(value))); }
    bool binary(binary_t&) override {
        error = std::string("binary values have no JSON form");
        return false;
    }
    // A declared length is not trusted (it may claim far more items than the input holds), so
    // nothing is reserved from it.
    bool start_object(std::size_t) override { return Open(false); }
    bool key(string_t& value) override {
        open.back().pendingKey = std::move(value);
        return true;
    }
    bool end_object() override { return Close(); }
    bool start_array(std::size_t) override { return Open(true); }
    bool end_array() override { return Close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& failure) override {
        error = failure.what();
        // Drop the library's "[json.exception.parse_error.101] " tag; the rest says where and why.
        if (std::size_t tagEnd = error.find("] ");
            !error.empty() && error.front() == '[' && tagEnd != std::string::npos) {
            error.erase(0, tagEnd + 2);
        }
        return false;
    }

protected:
    bool Add(JsonValue value) {
        if (open.empty()) {
            root = std::move(value);
            return true;
        }
        Frame& parent = open.back();
        if (parent.isArray) {
            parent.items.push_back(std::move(value));
        } else {
            // Appended without a duplicate check, which would make big objects quadratic;
            // Find answers with the first of duplicated keys.
            parent.members.push_back(JsonMember{std::move(parent.pendingKey), std::move(value)});
        }
        return true;
    }

private:
    struct Frame {
        bool isArray = false;
        JsonValue::Array items;
        JsonValue::Object members;
        std::string pendingKey;
    };

    bool Open(bool isArray) {
        if (open.size() >= static_cast<std::size_t>(kMaxJsonDepth)) {
            error = std::string(format) + " nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
            return false;
        }
        open.push_back(Frame{isArray, {}, {}, {}});
        return true;
    }

    bool Close() {
        Frame done = std::move(open.back());
        open.pop_back();
        return Add(done.isArray ? JsonValue(std::move(done.items)) : JsonValue(std::move(done.members)));
    }

    const char* format;
    std::vector<Frame> open;
};

} // namespace Platform::JsonDetail
