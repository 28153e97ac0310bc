/*
 * Converts C++ values to and from JsonValue by their static type, and generates the converters for
 * records from a list of field names. Read and Write pick one branch at compile time and call
 * themselves for what optionals, vectors and enums contain. For a record they call the FromJson or
 * ToJson that PLATFORM_JSON_FIELDS defines, whose statements lead back into ReadField and Write
 * field by field. FromJsonText and ToJsonText add parsing and dumping around this. Reading is
 * lenient inside a record, where a field that does not match is passed over, but strict at the
 * root, where a mismatch gives nullopt.
 */
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/json/Json.h"
#include "platform/json/JsonValue.h"

namespace Platform::JsonDetail {

template <class T> struct IsVector : std::false_type {};
// The allocator is matched as well, so a vector with a custom allocator still takes the array
// branch.
template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T> struct IsOptional : std::false_type {};
template <class T> struct IsOptional<std::optional<T>> : std::true_type {};

// False for every type, yet dependent on the template argument, so the static_assert that uses it
// fires only when its branch is really instantiated. A plain `false` there could stop the build
// for types that do have a mapping.
template <class> inline constexpr bool kUnmapped = false;

template <class T> JsonValue Write(const T& value);

/// Reads `json` into `out`; false (and `out` untouched) when the kinds do not match.
template <class T> bool Read(const JsonValue& json, T& out) {
    // The first branch that matches wins, so their order matters. bool has to be tested before the
    // integral types, because std::is_integral_v is true for it as well and std::in_range does not
    // accept it.
    if constexpr (std::is_same_v<T, JsonValue>) {
        out = json;
        return true;
    } else if constexpr (std::is_same_v<T, bool>) {
        if (!json.IsBool()) {
            return false;
        }
        out = json.AsBool();
        return true;
    } else if constexpr (std::is_enum_v<T>) {
        // An enum travels as its underlying number. Only the range of that underlying type is
        // checked, so a number that names no enumerator is still stored; code that switches on the
        // field has to cope with that.
        std::underlying_type_t<T> raw{};
        if (!Read(json, raw)) {
            return false;
        }
        out = static_cast<T>(raw);
        return true;
    } else if constexpr (std::is_integral_v<T>) {
        // Integers are compared as int64 and do not pass through double, which would round values
        // beyond 2^53. A value that does not fit is refused, not wrapped: 300 or -1 for a
        // std::uint8_t returns false.
        if (json.IsInteger()) {
            std::int64_t value = json.AsInt();
            if (!std::in_range<T>(value)) {
                return false;
            }
            out = static_cast<T>(value);
            return true;
        }
        if (!json.IsNumber()) {
            return false;
        }
        // Truncated toward zero; the bounds are powers of two, exact as doubles.
        double value = std::trunc(json.AsDouble());
        // `digits` counts value bits without the sign, so `upper` is one past the largest value.
        // For std::int32_t it is 2^31, giving the range -2147483648 to 2147483647; for
        // std::uint8_t it is 256 with a lower bound of 0, so 255.9 truncates to 255 and is
        // accepted while 256.0 is refused.
        double upper = std::ldexp(1.0, std::numeric_limits<T>::digits);
        double lower = std::is_signed_v<T> ? -upper : 0.0;
        // Written as a negated "in range" test so that NaN, which fails both comparisons, is
        // refused too. The check must come before the cast, since converting an out-of-range
        // double to an integer is undefined behaviour.
        if (!(value >= lower && value < upper)) {
            return false;
        }
        out = static_cast<T>(value);
        return true;
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!json.IsNumber()) {
            return false;
        }
        out = static_cast<T>(json.AsDouble());
        return true;
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!json.IsString()) {
            return false;
        }
        out = *json.StringPtr();
        return true;
    } else if constexpr (IsOptional<T>::value) {
        // null is a valid value here and empties the optional, unlike a missing key, for which
        // ReadField never gets this far and the old content stays.
        if (json.IsNull()) {
            out.reset();
            return true;
        }
        // Read into a separate item first, so a value of the wrong kind leaves the optional as it
        // was, whether empty or filled.
        typename T::value_type item{};
        if (!Read(json, item)) {
            return false;
        }
        out = std::move(item);
        return true;
    } else if constexpr (IsVector<T>::value) {
        if (!json.IsArray()) {
            return false;
        }
        // The new list is built aside and then replaces `out` as a whole; elements already in the
        // field are neither kept nor merged.
        T items;
        items.reserve(json.Size());
        for (const JsonValue& element : json) {
            // An element of the wrong kind stays value-initialised so positions are kept.
            typename T::value_type item{};
            // The result is ignored, so one bad element does not fail the array: [1, "x", 3] read
            // into a std::vector<int> gives 1, 0, 3 and Read returns true.
            Read(element, item);
            items.push_back(std::move(item));
        }
        out = std::move(items);
        return true;
    } else if constexpr (requires { FromJson(json, out); }) {
        // FromJson returns nothing and so cannot report a mismatch; the kind has to be checked
        // before calling it.
        if (!json.IsObject()) {
            return false;
        }
        // Found by argument-dependent lookup when the template is instantiated, which is why the
        // macro belongs in the record's own namespace. The record is filled in place, so a nested
        // record keeps its present values for absent keys, whereas records inside a vector or
        // optional start from a fresh item.
        FromJson(json, out);
        return true;
    } else {
        static_assert(kUnmapped<T>, "no JSON mapping: add PLATFORM_JSON_FIELDS for this type");
        return false;
    }
}

// Mirrors Read branch by branch, so a type added to one needs its counterpart in the other, or
// values written will not read back. The branches recurse until they reach a plain value or a
// record's ToJson.
template <class T> JsonValue Write(const T& value) {
    if constexpr (std::is_same_v<T, JsonValue>) {
        return value;
    } else if constexpr (std::is_enum_v<T>) {
        return JsonValue(static_cast<std::underlying_type_t<T>>(value));
    } else if constexpr (std::is_arithmetic_v<T> || std::is_same_v<T, std::string>) {
        // bool is arithmetic too, so it needs no branch of its own here as it does in Read.
        return JsonValue(value);
    } else if constexpr (IsOptional<T>::value) {
        return value ? Write(*value) : JsonValue();
    } else if constexpr (IsVector<T>::value) {
        JsonValue::Array items;
        items.reserve(value.size());
        for (const auto& item : value) {
            items.push_back(Write(item));
        }
        return JsonValue(std::move(items));
    } else if constexpr (requires { ToJson(value); }) {
        return ToJson(value);
    } else {
        static_assert(kUnmapped<T>, "no JSON mapping: add PLATFORM_JSON_FIELDS for this type");
        return JsonValue();
    }
}

// Find gives null for a missing key, and the result of Read is dropped, so neither case reaches
// the caller. With {"a": "x", "b": 2} and two int fields, `a` keeps its value and `b` becomes 2.
template <class T> void ReadField(const JsonValue& json, std::string_view key, T& field) {
    if (const JsonValue* value = json.Find(key)) {
        Read(*value, field);
    }
}

} // namespace Platform::JsonDetail

namespace Platform {

/// Parses text into a T: nullopt when the text is not JSON or its root has the wrong kind.
/// Missing fields keep T's defaults.
template <class T> std::optional<T> FromJsonText(std::string_view text, std::string* error = nullptr) {
    // allowComments is left at its default, so text with comments is refused here even though
    // LoadJsonFile may accept it.
    std::optional<JsonValue> json = ParseJson(text, error);
    if (!json) {
        return std::nullopt;
    }
    // Value-initialised, so member initialisers in T supply the defaults that missing fields keep.
    // T must be default-constructible.
    T value{};
    // For a record this fails only when the root is not an object; fields that do not match have
    // already been passed over. For a bare number it also covers a value out of range.
    if (!JsonDetail::Read(*json, value)) {
        if (error != nullptr) {
            *error = "JSON root has the wrong kind";
        }
        return std::nullopt;
    }
    return value;
}

template <class T> std::string ToJsonText(const T& value, int indent = -1) {
    return DumpJson(JsonDetail::Write(value), indent);
}

} // namespace Platform

// Forces one more scan of its argument, so that a __VA_ARGS__ some preprocessors pass on as a
// single argument is split at its commas again.
#define PLATFORM_JSON_EXPAND(x) x
// Yields its 41st argument, whatever the others are.
#define PLATFORM_JSON_PICK(_1, _2, _3, _4, _5, _6, _7, _8, _9, _10, _11, _12, _13, _14, _15, _16, _17, _18,  \
                           _19, _20, _21, _22, _23, _24, _25, _26, _27, _28, _29, _30, _31, _32, _33, _34,   \
                           _35, _36, _37, _38, _39, _40, NAME, ...)                                          \
    NAME
// Chooses the FE macro whose number equals the count of fields. The fields push the list of names
// to the right: with three fields, FE40 lands in position 4 and FE3 in position 41, the one PICK
// returns. That name is then applied to (action, fields). With a single field nothing is left for
// PICK's `...`, which C++20 allows.
#define PLATFORM_JSON_FOR_EACH(action, ...)                                                                  \
    PLATFORM_JSON_EXPAND(PLATFORM_JSON_PICK(                                                                 \
        __VA_ARGS__, PLATFORM_JSON_FE40, PLATFORM_JSON_FE39, PLATFORM_JSON_FE38, PLATFORM_JSON_FE37,         \
        PLATFORM_JSON_FE36, PLATFORM_JSON_FE35, PLATFORM_JSON_FE34, PLATFORM_JSON_FE33, PLATFORM_JSON_FE32,  \
        PLATFORM_JSON_FE31, PLATFORM_JSON_FE30, PLATFORM_JSON_FE29, PLATFORM_JSON_FE28, PLATFORM_JSON_FE27,  \
        PLATFORM_JSON_FE26, PLATFORM_JSON_FE25, PLATFORM_JSON_FE24, PLATFORM_JSON_FE23, PLATFORM_JSON_FE22,  \
        PLATFORM_JSON_FE21, PLATFORM_JSON_FE20, PLATFORM_JSON_FE19, PLATFORM_JSON_FE18, PLATFORM_JSON_FE17,  \
        PLATFORM_JSON_FE16, PLATFORM_JSON_FE15, PLATFORM_JSON_FE14, PLATFORM_JSON_FE13, PLATFORM_JSON_FE12,  \
        PLATFORM_JSON_FE11, PLATFORM_JSON_FE10, PLATFORM_JSON_FE9, PLATFORM_JSON_FE8, PLATFORM_JSON_FE7,     \
        PLATFORM_JSON_FE6, PLATFORM_JSON_FE5, PLATFORM_JSON_FE4, PLATFORM_JSON_FE3, PLATFORM_JSON_FE2,       \
        PLATFORM_JSON_FE1)(action, __VA_ARGS__))
// End of the chain: the last field, with nothing to pass on.
#define PLATFORM_JSON_FE1(action, field) action(field)
// A macro cannot expand itself again, so each count has its own macro that handles one field and
// hands the rest to the next lower one. FE3(action, a, b, c) becomes action(a) action(b)
// action(c), with no separator in between, so the action must bring its own semicolon.
#define PLATFORM_JSON_FE2(action, field, ...)                                                                \
    action(field) PLATFORM_JSON_EXPAND(PLATFORM_JSON_FE1(action, __VA_ARGS__))
#define PLATFORM_JSON_FE3(action, field, ...)                                                                \
    action(field) PLATFORM_JSON_EXPAND(PLATFORM_JSON_FE2(action, __VA_ARGS__))
#define PLATFORM_JSON_FE4(action, field, ...)                                                                \
    action(field) PLATFORM_JSON_EXPAND(PLATFORM_JSON_FE3(action, __VA_ARGS__))
#define PLATFORM_JSON_FE5(action, field, ...)                                                                \
    action(field) PLATFORM_JSON_EXPAND(PLATFORM_JSON_FE4(action, __VA_ARGS__))
#define PLATFORM_JSON_FE6(action, field, ...)                                                                \
    action(field) PLATFORM_JSON_EXPAND(PLATFORM_JSON_FE5(action, __VA_ARGS__))
#define PLATFORM_JSON_FE7(action, field, ...)                                                                \
    action(field) PLATFORM_JSON_EXPAND(PLATFORM_JSON_FE6(action, __VA_ARGS__))
#define PLATFORM_JSON_FE8(action, field, ...)                                                                \
    action(field) PLATFORM_JSON_EXPAND(PLATFORM_JSON_FE7(action, __VA_ARGS__))
#define PLATFORM_JSON_FE9(action, field, ...)                                                                \
    action(field) PLATFORM_JSON_EXPAND(PLATFORM_JSON_FE8(action, __VA_ARGS__))
#define PLATFORM_JSON_FE10(action, field, ...)                                                               \
    action(field) PLATFORM_JSON_EXPAND(PLATFORM_JSON_FE9(action, __VA_ARGS__))
#define PLATFORM_JSON_FE11(action, field, ...)                                                               \
    action(field) PLATFORM_JSON_EXPAND(PLATFORM_JSON_FE10(action, __VA_ARGS__))
#define PLATFORM_JSON_FE12(action, field, ...)                                                               \
    action(field) PLATFORM_JSON_EXPAND(PLATFORM_JSON_FE11(action, __VA_ARGS__))
#define PLATFORM_JSON_FE13(action, field, ...)                                                               \
    action(field) PLATFORM_JSON_EXPAND(PLATFORM_JSON_FE12(action, __VA_ARGS__))
#define PLATFORM_JSON_FE14(action, field, ...)                                                               \
    action(field) PLATFORM_JSON_EXPAND(PLATFORM_JSON_FE13(action, __VA_ARGS__))
#define PLATFORM_JSON_FE15(action, field, ...)                                                               \
    action(field) PLATFORM_JSON_EXPAND(PLATFORM_JSON_FE14(action, __VA_ARGS__))
#define PLATFORM_JSON_FE16(action, field, ...)                                                               \
    action(field) PLATFORM_JSON_EXPAND(PLATFORM_JSON_FE15(action, __VA_ARGS__))
#define PLATFORM_JSON_FE17(action, field, ...)                                                               \
    action(field) PLATFORM_JSON_EXPAND(PLATFORM_JSON_FE16(action, __VA_ARGS__))
#define PLATFORM_JSON_FE18(action, field, ...)                                                               \
    action(field) PLATFORM_JSON_EXPAND(PLATFORM_JSON_FE17(action, __VA_ARGS__))
#define PLATFORM_JSON_FE19(action, field, ...)                                                               \
    action(field) PLATFORM_JSON_EXPAND(PLATFORM_JSON_FE18(action, __VA_ARGS__))
#define PLATFORM_JSON_FE20(action, field, ...)                                                               \
    action(field) PLATFORM_JSON_EXPAND(PLATFORM_JSON_FE19(action, __VA_ARGS__))
#define PLATFORM_JSON_FE21(action, field, ...)                                                               \
    action(field) PLATFORM_JSON_EXPAND(PLATFORM_JSON_FE20(action, __VA_ARGS__))
#define PLATFORM_JSON_FE22(action, field, ...)                                                               \
    action(field) PLATFORM_JSON_EXPAND(PLATFORM_JSON_FE21(action, __VA_ARGS__))
#define PLATFORM_JSON_FE23(action, field, ...)                                                               \
    action(field) PLATFORM_JSON_EXPAND(PLATFORM_JSON_FE22(action, __VA_ARGS__))
#define PLATFORM_JSON_FE24(action, field, ...)                                                               \
    action(field) PLATFORM_JSON_EXPAND(PLATFORM_JSON_FE23(action, __VA_ARGS__))
#define PLATFORM_JSON_FE25(action, field, ...)                                                               \
    action(field) PLATFORM_JSON_EXPAND(PLATFORM_JSON_FE24(action, __VA_ARGS__))
#define PLATFORM_JSON_FE26(action, field, ...)                                                               \
    action(field) PLATFORM_JSON_EXPAND(PLATFORM_JSON_FE25(action, __VA_ARGS__))
#define PLATFORM_JSON_FE27(action, field, ...)                                                               \
    action(field) PLATFORM_JSON_EXPAND(PLATFORM_JSON_FE26(action, __VA_ARGS__))
#define PLATFORM_JSON_FE28(action, field, ...)                                                               \
    action(field) PLATFORM_JSON_EXPAND(PLATFORM_JSON_FE27(action, __VA_ARGS__))
#define PLATFORM_JSON_FE29(action, field, ...)                                                               \
    action(field) PLATFORM_JSON_EXPAND(PLATFORM_JSON_FE28(action, __VA_ARGS__))
#define PLATFORM_JSON_FE30(action, field, ...)                                                               \
    action(field) PLATFORM_JSON_EXPAND(PLATFORM_JSON_FE29(action, __VA_ARGS__))
#define PLATFORM_JSON_FE31(action, field, ...)                                                               \
    action(field) PLATFORM_JSON_EXPAND(PLATFORM_JSON_FE30(action, __VA_ARGS__))
#define PLATFORM_JSON_FE32(action, field, ...)                                                               \
    action(field) PLATFORM_JSON_EXPAND(PLATFORM_JSON_FE31(action, __VA_ARGS__))
#define PLATFORM_JSON_FE33(action, field, ...)                                                               \
    action(field) PLATFORM_JSON_EXPAND(PLATFORM_JSON_FE32(action, __VA_ARGS__))
#define PLATFORM_JSON_FE34(action, field, ...)                                                               \
    action(field) PLATFORM_JSON_EXPAND(PLATFORM_JSON_FE33(action, __VA_ARGS__))
#define PLATFORM_JSON_FE35(action, field, ...)                                                               \
    action(field) PLATFORM_JSON_EXPAND(PLATFORM_JSON_FE34(action, __VA_ARGS__))
#define PLATFORM_JSON_FE36(action, field, ...)                                                               \
    action(field) PLATFORM_JSON_EXPAND(PLATFORM_JSON_FE35(action, __VA_ARGS__))
#define PLATFORM_JSON_FE37(action, field, ...)                                                               \
    action(field) PLATFORM_JSON_EXPAND(PLATFORM_JSON_FE36(action, __VA_ARGS__))
#define PLATFORM_JSON_FE38(action, field, ...)                                                               \
    action(field) PLATFORM_JSON_EXPAND(PLATFORM_JSON_FE37(action, __VA_ARGS__))
#define PLATFORM_JSON_FE39(action, field, ...)                                                               \
    action(field) PLATFORM_JSON_EXPAND(PLATFORM_JSON_FE38(action, __VA_ARGS__))
// Top of the chain. Allowing more fields means extending three places in step: PICK's numbered
// parameters, the list of names in FOR_EACH, and these macros. If they disagree, the wrong macro
// is chosen.
#define PLATFORM_JSON_FE40(action, field, ...)                                                               \
    action(field) PLATFORM_JSON_EXPAND(PLATFORM_JSON_FE39(action, __VA_ARGS__))

// `json` and `record` are the parameter names in the functions PLATFORM_JSON_FIELDS generates and
// must stay the same there. #field makes the member's spelling the key, so renaming a member
// changes the JSON and older text no longer fills it.
#define PLATFORM_JSON_READ_FIELD(field) ::Platform::JsonDetail::ReadField(json, #field, record.field);
// Here `json` is the local object being built. Every listed field is written, an empty optional
// included, in the order of the macro's list.
#define PLATFORM_JSON_WRITE_FIELD(field) json[#field] = ::Platform::JsonDetail::Write(record.field);

/// Maps a record to a JSON object by field name (1 to 40 fields). Use it at namespace scope, in the
/// record's own namespace, after the record. Reading keeps a field's current value when its key is
/// missing or holds the wrong kind, and ignores unknown keys.
#define PLATFORM_JSON_FIELDS(Type, ...)                                                                      \
    inline void FromJson(const ::Platform::JsonValue& json, Type& record) {                                  \
        PLATFORM_JSON_FOR_EACH(PLATFORM_JSON_READ_FIELD, __VA_ARGS__)                                        \
    }                                                                                                        \
    inline ::Platform::JsonValue ToJson(const Type& record) {                                                \
        ::Platform::JsonValue json = ::Platform::JsonValue::MakeObject();                                    \
        PLATFORM_JSON_FOR_EACH(PLATFORM_JSON_WRITE_FIELD, __VA_ARGS__)                                       \
        return json;                                                                                         \
    }
