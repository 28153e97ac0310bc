/*
 * Turns JSON text into a JsonValue, a JsonValue back into text, and files into values, with
 * nlohmann's library doing the grammar. Parsing feeds the library's SAX events straight to a
 * JsonSaxBuilder, so no library document is built; dumping does build one, through ToLibrary.
 * LoadJsonFile reads the text and passes it to ParseJson.
 */
#include "platform/json/Json.h"

#include "platform/json/JsonLibrary.h"

#include <nlohmann/json.hpp>

#include <exception>
#include <utility>
#include <vector>

#include "platform/storage/FileIO.h"

namespace Platform {

namespace {

using OrderedJson = nlohmann::ordered_json;

void SetError(std::string* error, std::string text) {
    if (error != nullptr) {
        *error = std::move(text);
    }
}

} // namespace

std::optional<JsonValue> ParseJson(std::string_view text, std::string* error, bool allowComments) {
    JsonDetail::JsonSaxBuilder builder("JSON");
    bool parsed = false;
    try {
        // The `true` is strict mode: anything but whitespace after the root value fails the parse.
        parsed = OrderedJson::sax_parse(text.begin(), text.end(), &builder,
                                        nlohmann::json::input_format_t::json, true, allowComments);
    } catch (const std::exception& failure) {
        builder.error = failure.what();
        parsed = false;
    }
    // A builder callback that returned false ends here too, with its reason in builder.error.
    if (!parsed || !builder.root) {
        SetError(error, builder.error.empty() ? "invalid JSON" : builder.error);
        return std::nullopt;
    }
    return std::move(builder.root);
}

std::string DumpJson(const JsonValue& value, int indent) {
    try {
        return JsonDetail::ToLibrary(value).dump(indent, ' ', false, OrderedJson::error_handler_t::replace);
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
    // The comparison is exact, so `a.JSONC` is parsed without comments.
    std::optional<JsonValue> value = ParseJson(*text, &parseError, path.extension() == ".jsonc");
    if (!value) {
        SetError(error, path.string() + ": " + parseError);
    }
    return value;
}

} // namespace Platform
