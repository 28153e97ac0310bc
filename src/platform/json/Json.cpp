#include "platform/json/Json.h"

#include <nlohmann/json.hpp>

#include <exception>
#include <utility>
#include <vector>

#include "platform/storage/FileIO.h"

namespace Platform {

namespace {

using OrderedJson = nlohmann::ordered_json;

// Builds our JsonValue straight from the parser's events: no intermediate library document, and the
// explicit stack keeps deep input off the call stack.
class Builder final : public nlohmann::json_sax<OrderedJson> {
public:
    std::optional<JsonValue> root;
    std::string error;

    bool null() override { return Add(JsonValue()); }
    bool boolean(bool value) override { return Add(JsonValue(value)); }
    bool number_integer(number_integer_t value) override { return Add(JsonValue(value)); }
    bool number_unsigned(number_unsigned_t value) override { return Add(JsonValue(value)); }
    bool number_float(number_float_t value, const string_t&) override { return Add(JsonValue(value)); }
    bool string(string_t& value) override { return Add(JsonValue(std::move(value))); }
    bool binary(binary_t&) override {
        error = "binary values are not JSON";
        return false;
    }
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

private:
    struct Frame {
        bool isArray = false;
        JsonValue::Array items;
        JsonValue::Object members;
        std::string pendingKey;
    };
    std::vector<Frame> open;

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

    bool Open(bool isArray) {
        if (open.size() >= static_cast<std::size_t>(kMaxJsonDepth)) {
            error = "JSON nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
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
};

OrderedJson ToLibrary(const JsonValue& value) {
    switch (value.Kind()) {
    case JsonKind::Null:
        return nullptr;
    case JsonKind::Bool:
        return value.AsBool();
    case JsonKind::Integer:
        return value.AsInt();
    case JsonKind::Number:
        return value.AsDouble();
    case JsonKind::String:
        return *value.StringPtr();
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
            members[member.key] = ToLibrary(member.value);
        }
        return members;
    }
    }
    return nullptr;
}

void SetError(std::string* error, std::string text) {
    if (error != nullptr) {
        *error = std::move(text);
    }
}

} // namespace

std::optional<JsonValue> ParseJson(std::string_view text, std::string* error, bool allowComments) {
    Builder builder;
    bool parsed = false;
    try {
        parsed = OrderedJson::sax_parse(text.begin(), text.end(), &builder,
                                        nlohmann::json::input_format_t::json, true, allowComments);
    } catch (const std::exception& failure) {
        builder.error = failure.what();
        parsed = false;
    }
    if (!parsed || !builder.root) {
        SetError(error, builder.error.empty() ? "invalid JSON" : builder.error);
        return std::nullopt;
    }
    return std::move(builder.root);
}

std::string DumpJson(const JsonValue& value, int indent) {
    try {
        return ToLibrary(value).dump(indent, ' ', false, OrderedJson::error_handler_t::replace);
    } catch (const std::exception&) {
        // Only allocation can fail here; an empty document is the safe answer.
        return "null";
    }
}

std::optional<JsonValue> LoadJsonFile(const std::filesystem::path& path, std::string* error) {
    std::string readError;
    std::optional<std::string> text = ReadTextFile(path, &readError);
    if (!text) {
        SetError(error, readError);
        return std::nullopt;
    }
    std::string parseError;
    std::optional<JsonValue> value = ParseJson(*text, &parseError, path.extension() == ".jsonc");
    if (!value) {
        SetError(error, path.string() + ": " + parseError);
    }
    return value;
}

} // namespace Platform
