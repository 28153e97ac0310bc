#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json/JsonFields.h"

namespace QuorvexAstronaut::NS_Core::NS_BackEnd {

/// The backend answers lists as bare JSON arrays; the game reads and writes them wrapped in an
/// object whose one member `Items` holds the array.
class JsonHelper {
public:
    static constexpr const char* JsonNull = "null";

    /// `jsonText` wrapped as the `Items` member of an object. The text is not checked.
    static std::string FixJson(std::string_view jsonText);

    /// The `Items` array of a wrapped text. Empty when the text is not JSON or has no `Items`
    /// array; an element that is not an object of T stays a default T, so positions are kept.
    template <class T> static std::vector<T> FromJson(std::string_view json) {
        std::vector<T> items;
        std::optional<Platform::JsonValue> root = Platform::ParseJson(json);
        if (!root) {
            LogListError();
            return items;
        }
        if (const Platform::JsonValue* found = root->Find(kItems)) {
            Platform::JsonDetail::Read(*found, items);
        }
        return items;
    }

    /// The wrapped form of `array`, on one line.
    template <class T> static std::string ToJson(const std::vector<T>& array) { return ToJson(array, false); }

    /// The wrapped form of `array`; with `prettyPrint` members go on their own lines, four spaces a level.
    template <class T> static std::string ToJson(const std::vector<T>& array, bool prettyPrint) {
        Platform::JsonValue wrapped = Platform::JsonValue::MakeObject();
        wrapped[kItems] = Platform::JsonDetail::Write(array);
        return Platform::DumpJson(wrapped, prettyPrint ? 4 : -1);
    }

    /// The decimal text of `value`, or "null" when it has none.
    static std::string NullableIntToJson(std::optional<int> value);

    /// No value for "null"; the 32-bit integer of a text that holds one (surrounding JSON white
    /// space allowed); otherwise logs
    /// "JSON parsing error: Expected nullable integer." and gives no value.
    static std::optional<int> JsonToNullableInt(std::string_view json);

private:
    static constexpr const char* kItems = "Items";

    static void LogListError();
};

} // namespace QuorvexAstronaut::NS_Core::NS_BackEnd
