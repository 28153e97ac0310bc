#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace Platform {

/// One argument of Format. Text is viewed, not copied: it lives as long as the Format call.
using FormatArg = std::variant<std::int64_t, std::uint64_t, float, double, bool, std::string_view>;

namespace FormatDetail {

template <class> inline constexpr bool kUnsupported = false;

template <class T> FormatArg MakeArg(const T& value) {
    using Plain = std::decay_t<T>;
    if constexpr (std::is_same_v<Plain, bool>) {
        return value;
    } else if constexpr (std::is_same_v<Plain, char>) {
        return std::string_view(&value, 1);
    } else if constexpr (std::is_enum_v<Plain>) {
        return MakeArg(static_cast<std::underlying_type_t<Plain>>(value));
    } else if constexpr (std::is_integral_v<Plain> && std::is_signed_v<Plain>) {
        return static_cast<std::int64_t>(value);
    } else if constexpr (std::is_integral_v<Plain>) {
        return static_cast<std::uint64_t>(value);
    } else if constexpr (std::is_same_v<Plain, float>) {
        return value;
    } else if constexpr (std::is_floating_point_v<Plain>) {
        return static_cast<double>(value);
    } else if constexpr (std::is_array_v<T>) {
        return std::string_view(value); // a literal: never null
    } else if constexpr (std::is_same_v<Plain, const char*> || std::is_same_v<Plain, char*>) {
        return value != nullptr ? std::string_view(value) : std::string_view();
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        return std::string_view(value);
    } else {
        static_assert(kUnsupported<T>, "Format takes numbers, bools and text");
    }
}

} // namespace FormatDetail

/// The formatter behind Format, for callers that already hold their arguments as FormatArg.
std::string FormatArgs(std::string_view pattern, const FormatArg* args, std::size_t count);

/// Composite formatting: "{index[,width][:specifier]}" with specifier F<n> (fixed, n decimals, default 2) or
/// D<n> (integer zero-padded to n digits); a negative width pads on the right. "{{" and "}}" are
/// literal braces. Plain floats print in their shortest round-trip form, bools as True/False.
/// Numbers never depend on the locale: the decimal separator is always ".".
/// F rounds half away from zero on the shortest decimal form of the value (0.15 -> "0.2",
/// 2.5 -> "3"), which is what a player expects from the digits the value would show unformatted.
/// A placeholder that is malformed, names a missing argument or asks for a specifier the argument
/// cannot take is copied to the output unchanged.
template <class... Args> std::string Format(std::string_view pattern, const Args&... args) {
    if constexpr (sizeof...(Args) == 0) {
        return FormatArgs(pattern, nullptr, 0);
    } else {
        const FormatArg list[] = {FormatDetail::MakeArg(args)...};
        return FormatArgs(pattern, list, sizeof...(Args));
    }
}

/// `value` with `decimals` digits after the point (0..100), rounded as Format's "F" placeholders round.
std::string FormatFixed(double value, int decimals);
/// Rounds the float's own shortest form, so 1.15f gives "1.2" with one decimal.
std::string FormatFixed(float value, int decimals);

/// `text` with its ASCII letters in lower case (locale-free; other bytes kept).
std::string ToLowerAscii(std::string_view text);
/// Equal when ASCII letter case is ignored.
bool EqualsIgnoringCase(std::string_view a, std::string_view b);

} // namespace Platform
