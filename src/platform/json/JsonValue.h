#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace Platform {

struct JsonMember;

enum class JsonKind { Null, Bool, Integer, Number, String, Array, Object };

/// A JSON document of our own, so no JSON library header reaches game code. Objects keep their
/// members in insertion order (and in file order when parsed). Copies are deep.
class JsonValue {
public:
    using Array = std::vector<JsonValue>;
    using Object = std::vector<JsonMember>;

    JsonValue() = default;
    JsonValue(std::nullptr_t) {}
    JsonValue(bool value) : data(value) {}
    template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) JsonValue(T value) {
        // Unsigned values beyond int64 become a double: the magnitude survives, the last digits may not.
        if constexpr (std::is_unsigned_v<T> && sizeof(T) >= sizeof(std::int64_t)) {
            if (value > static_cast<T>(INT64_MAX)) {
                data = static_cast<double>(value);
                return;
            }
        }
        data = static_cast<std::int64_t>(value);
    }
    /// Stored as the double with the float's shortest decimal form, so 0.1f is written as 0.1.
    JsonValue(float value);
    JsonValue(double value) : data(value) {}
    JsonValue(std::string value) : data(std::move(value)) {}
    JsonValue(std::string_view value) : data(std::string(value)) {}
    JsonValue(const char* value) : data(std::string(value != nullptr ? value : "")) {}
    JsonValue(Array items) : data(std::move(items)) {}
    JsonValue(Object members) : data(std::move(members)) {}

    static JsonValue MakeArray() { return JsonValue(Array{}); }
    static JsonValue MakeObject() { return JsonValue(Object{}); }

    JsonKind Kind() const { return static_cast<JsonKind>(data.index()); }
    bool IsNull() const { return Kind() == JsonKind::Null; }
    bool IsBool() const { return Kind() == JsonKind::Bool; }
    bool IsInteger() const { return Kind() == JsonKind::Integer; }
    /// True for integers as well as other numbers.
    bool IsNumber() const { return Kind() == JsonKind::Integer || Kind() == JsonKind::Number; }
    bool IsString() const { return Kind() == JsonKind::String; }
    bool IsArray() const { return Kind() == JsonKind::Array; }
    bool IsObject() const { return Kind() == JsonKind::Object; }

    // Each accessor gives `fallback` when the value has another kind.
    bool AsBool(bool fallback = false) const;
    /// A non-integer number is truncated toward zero; out of range gives `fallback`.
    std::int64_t AsInt(std::int64_t fallback = 0) const;
    double AsDouble(double fallback = 0) const;
    float AsFloat(float fallback = 0) const;
    std::string AsString(std::string_view fallback = {}) const;
    /// Null when this is not a string; valid while this value is unchanged.
    const std::string* StringPtr() const { return std::get_if<std::string>(&data); }

    /// Items of an array or members of an object; 0 for everything else.
    std::size_t Size() const;

    /// The member's value, or null when this is not an object or has no such key.
    const JsonValue* Find(std::string_view key) const;
    JsonValue* Find(std::string_view key);
    /// For building: a null value becomes an object, any other non-object is replaced by an empty
    /// object, and a missing key is added as null.
    JsonValue& operator[](std::string_view key);
    /// The item, or a shared null when out of range or not an array.
    const JsonValue& operator[](std::size_t index) const;
    /// For building: a null value becomes an array, any other non-array is replaced by one.
    void PushBack(JsonValue item);

    /// Empty when this is not an array or object.
    const Array& Items() const;
    const Object& Members() const;
    Array::const_iterator begin() const { return Items().begin(); }
    Array::const_iterator end() const { return Items().end(); }

    bool operator==(const JsonValue& other) const;

private:
    std::variant<std::nullptr_t, bool, std::int64_t, double, std::string, Array, Object> data;
};

struct JsonMember {
    std::string key;
    JsonValue value;

    bool operator==(const JsonMember&) const = default;
};

} // namespace Platform
