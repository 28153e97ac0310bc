#include "backend/JsonHelper.h"

#include <charconv>
#include <cstddef>
#include <system_error>

#include "platform/log/Log.h"

namespace QuorvexAstronaut::NS_Core::NS_BackEnd {

std::string JsonHelper::FixJson(std::string_view jsonText) {
    std::string wrapped = "{\"";
    wrapped += kItems;
    wrapped += "\":";
    wrapped += jsonText;
    wrapped += "}";
    return wrapped;
}

std::string JsonHelper::NullableIntToJson(std::optional<int> value) {
    return value ? std::to_string(*value) : std::string(JsonNull);
}

std::optional<int> JsonHelper::JsonToNullableInt(std::string_view json) {
    constexpr std::string_view kWhiteSpace = " \t\r\n";
    if (std::size_t first = json.find_first_not_of(kWhiteSpace); first != std::string_view::npos) {
        json = json.substr(first, json.find_last_not_of(kWhiteSpace) - first + 1);
    }
    if (json == JsonNull) {
        return std::nullopt;
    }
    // from_chars takes the whole text or nothing here: "12a" and "1.5" stop short of the end, and
    // a number beyond 32 bits reports out of range instead of wrapping.
    int value = 0;
    const char* end = json.data() + json.size();
    auto [stop, error] = std::from_chars(json.data(), end, value);
    if (error != std::errc() || stop != end) {
        Platform::Log::Error("JSON parsing error: Expected nullable integer.");
        return std::nullopt;
    }
    return value;
}

void JsonHelper::LogListError() {
    // The parser's message quotes the text it stopped at, which may be part of a token: the line
    // says only what failed, and the callers log the whole (masked) response themselves.
    Platform::Log::Error("JSON parsing error: Expected a list.");
}

} // namespace QuorvexAstronaut::NS_Core::NS_BackEnd
