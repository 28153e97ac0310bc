/*
 * Expands placeholder patterns into text and rounds numbers in decimal. FormatArgs scans the
 * pattern and hands each candidate body to AppendPlaceholder, which parses index, width and
 * specifier, then lets AppendArg render the value by its type. Fixed output for floats and
 * integers meets in AppendScaled, which works on digit strings rather than on floating-point
 * arithmetic. Failure travels back as false, and FormatArgs then treats the opening brace as
 * ordinary text.
 */
#include "platform/math/Format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

namespace Platform {

namespace {

// These limits bound how much padding or how many zeros one placeholder can produce; larger
// requests are lowered to them, not rejected.
constexpr int kMaxDecimals = 100;
constexpr int kMaxDigits = 100;
constexpr int kMaxWidth = 1000;

struct Specifier {
    char kind = 0; // 0: none, 'F' or 'D'
    // Read only when kind is 'F' or 'D', and ParseSpec sets it in both cases, so -1 never reaches
    // a size calculation.
    int precision = -1;
};

template <class T> void AppendChars(std::string& out, T value) {
    // 64 characters are enough for a 64-bit integer or a shortest-form double. to_chars writes no
    // terminator, so the end comes from result.ptr.
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

// Adds one unit in the last place of a string of decimal digits.
void IncrementDigits(std::string& digits) {
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return;
        }
        *it = '0';
    }
    // Reached when every digit was 9, or when there were none: "99" becomes "100" and an empty
    // string becomes "1". AppendFixed relies on the empty case.
    digits.insert(digits.begin(), '1');
}

// Writes sign, integer part and `decimals` digits from the magnitude's digits, where `scaled`
// holds round(|value| * 10^decimals).
void AppendScaled(std::string& out, bool negative, std::string scaled, int decimals) {
    // A value that rounds to zero loses its sign, so -0.001 with two decimals prints "0.00".
    bool zero = std::all_of(scaled.begin(), scaled.end(), [](char c) { return c == '0'; });
    if (negative && !zero) {
        out += '-';
    }
    // Pads so that at least one integer digit remains: "5" with two decimals becomes "005" and
    // prints as "0.05".
    if (scaled.size() < static_cast<std::size_t>(decimals) + 1) {
        scaled.insert(0, static_cast<std::size_t>(decimals) + 1 - scaled.size(), '0');
    }
    std::size_t integerDigits = scaled.size() - static_cast<std::size_t>(decimals);
    out.append(scaled, 0, integerDigits);
    if (decimals > 0) {
        out += '.';
        out.append(scaled, integerDigits);
    }
}

// Must run before any digit parsing, since non-finite values have no digits or exponent to take
// apart.
bool AppendNonFinite(std::string& out, double value) {
    if (std::isnan(value)) {
        out += "NaN";
        return true;
    }
    if (std::isinf(value)) {
        out += value < 0 ? "-Infinity" : "Infinity";
        return true;
    }
    return false;
}

// Rounds the shortest round-trip digits of the value, half away from zero.
template <class T> void AppendFixed(std::string& out, T value, int decimals) {
    if (AppendNonFinite(out, static_cast<double>(value))) {
        return;
    }
    char buffer[64];
    // Scientific form gives one digit before the point and an explicit exponent, so 0.15 arrives
    // as "1.5e-01" and yields digits "15" with exponent -1.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
    bool negative = !text.empty() && text.front() == '-';
    if (negative) {
        text.remove_prefix(1);
    }
    std::size_t e = text.find('e');
    std::string digits;
    for (char c : text.substr(0, e)) {
        if (c != '.') {
            digits += c;
        }
    }
    int exponent = 0;
    std::string_view exponentText = text.substr(e + 1);
    // from_chars does not accept a leading plus sign, which to_chars writes for exponents of zero
    // and above.
    if (!exponentText.empty() && exponentText.front() == '+') {
        exponentText.remove_prefix(1);
    }
    std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);

    // digits[i] weighs 10^(exponent - i); keep those weighing at least 10^-decimals.
    long keep = static_cast<long>(exponent) + 1 + decimals;
    std::string scaled;
    // For 0.15 with one decimal, keep is 1: "1" is kept, the following 5 raises it to "2", and the
    // output is "0.2". If keep exceeds the digits, zeros fill the gap. At keep 0 only the rounding
    // digit counts, so 0.05 with one decimal becomes "0.1". A negative keep means the value is too
    // small to round up, and it ends as "0".
    if (keep >= static_cast<long>(digits.size())) {
        scaled = digits + std::string(static_cast<std::size_t>(keep) - digits.size(), '0');
    } else if (keep >= 0) {
        scaled = digits.substr(0, static_cast<std::size_t>(keep));
        if (digits[static_cast<std::size_t>(keep)] >= '5') {
            IncrementDigits(scaled);
        }
    }
    if (scaled.empty()) {
        scaled = "0";
    }
    AppendScaled(out, negative, std::move(scaled), decimals);
}

template <class T> void AppendShortest(std::string& out, T value) {
    if (AppendNonFinite(out, static_cast<double>(value))) {
        return;
    }
    if (value == 0) {
        out += '0'; // no "-0"
        return;
    }
    AppendChars(out, value);
}

void AppendInteger(std::string& out, bool negative, std::uint64_t magnitude, const Specifier& specifier) {
    std::string digits;
    AppendChars(digits, magnitude);
    // Appending the decimals as zeros gives AppendScaled the form it expects: 5 with F2 becomes
    // "500" and prints "5.00".
    if (specifier.kind == 'F') {
        AppendScaled(out, negative, digits + std::string(static_cast<std::size_t>(specifier.precision), '0'),
                     specifier.precision);
        return;
    }
    if (negative) {
        out += '-';
    }
    // The sign is already written and does not count towards the digits, so -42 with D4 gives
    // "-0042".
    if (specifier.kind == 'D' && digits.size() < static_cast<std::size_t>(specifier.precision)) {
        out.append(static_cast<std::size_t>(specifier.precision) - digits.size(), '0');
    }
    out += digits;
}

// False when the argument cannot take the specifier; the caller then copies the placeholder.
bool AppendArg(std::string& out, const FormatArg& arg, const Specifier& specifier) {
    if (const auto* value = std::get_if<std::int64_t>(&arg)) {
        bool negative = *value < 0;
        // Magnitude in unsigned arithmetic so the smallest int64 does not overflow.
        std::uint64_t magnitude =
            negative ? 0 - static_cast<std::uint64_t>(*value) : static_cast<std::uint64_t>(*value);
        AppendInteger(out, negative, magnitude, specifier);
        return true;
    }
    if (const auto* value = std::get_if<std::uint64_t>(&arg)) {
        AppendInteger(out, false, *value, specifier);
        return true;
    }
    // Bools and text accept any valid specifier and ignore it.
    if (const auto* value = std::get_if<bool>(&arg)) {
        out += *value ? "True" : "False";
        return true;
    }
    if (const auto* value = std::get_if<std::string_view>(&arg)) {
        out += *value;
        return true;
    }
    // Only float and double are left here, and neither can take D.
    if (specifier.kind == 'D') {
        return false;
    }
    if (const auto* value = std::get_if<float>(&arg)) {
        specifier.kind == 'F' ? AppendFixed(out, *value, specifier.precision) : AppendShortest(out, *value);
    } else {
        double number = std::get<double>(arg);
        specifier.kind == 'F' ? AppendFixed(out, number, specifier.precision) : AppendShortest(out, number);
    }
    return true;
}

bool ParseNumber(std::string_view text, int limit, int& value) {
    // Six characters cannot overflow an int, so longer text is refused before it is parsed.
    if (text.empty() || text.size() > 6) {
        return false;
    }
    auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be consumed, so "3x" fails instead of being read as 3.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size() || value < 0) {
        return false;
    }
    value = std::min(value, limit);
    return true;
}

bool ParseSpec(std::string_view text, Specifier& specifier) {
    if (text.empty()) {
        return true;
    }
    char kind = text.front();
    if (kind == 'f' || kind == 'F') {
        specifier.kind = 'F';
        specifier.precision = 2;
        return text.size() == 1 || ParseNumber(text.substr(1), kMaxDecimals, specifier.precision);
    }
    if (kind == 'd' || kind == 'D') {
        specifier.kind = 'D';
        specifier.precision = 0;
        return text.size() == 1 || ParseNumber(text.substr(1), kMaxDigits, specifier.precision);
    }
    return false;
}

// Formats the body of one placeholder (between the braces); false when it is not a valid one.
bool AppendPlaceholder(std::string& out, std::string_view body, const FormatArg* args, std::size_t count) {
    std::size_t colon = body.find(':');
    std::string_view head = body.substr(0, colon);
    std::string_view specText = colon == std::string_view::npos ? std::string_view() : body.substr(colon + 1);

    std::size_t comma = head.find(',');
    int index = 0;
    // Six characters reach at most 999999, below the limit, so the cap never changes an index. The
    // count check must come before args is read.
    if (!ParseNumber(head.substr(0, comma), 1'000'000, index) || static_cast<std::size_t>(index) >= count) {
        return false;
    }
    int width = 0;
    bool leftAlign = false;
    if (comma != std::string_view::npos) {
        std::string_view widthText = head.substr(comma + 1);
        if (!widthText.empty() && widthText.front() == '-') {
            leftAlign = true;
            widthText.remove_prefix(1);
        }
        if (!ParseNumber(widthText, kMaxWidth, width)) {
            return false;
        }
    }
    Specifier specifier;
    if (!ParseSpec(specText, specifier)) {
        return false;
    }
    // The value is rendered apart from the output because its length decides the padding, which
    // may have to go first. Width counts bytes, so multi-byte UTF-8 text gets less padding than
    // its visible length suggests.
    std::string field;
    if (!AppendArg(field, args[index], specifier)) {
        return false;
    }
    std::size_t padding =
        field.size() < static_cast<std::size_t>(width) ? static_cast<std::size_t>(width) - field.size() : 0;
    if (!leftAlign) {
        out.append(padding, ' ');
    }
    out += field;
    if (leftAlign) {
        out.append(padding, ' ');
    }
    return true;
}

} // namespace

std::string FormatArgs(std::string_view pattern, const FormatArg* args, std::size_t count) {
    // No reserve: short results (a counter's "123.4") then stay in the string's own buffer and
    // formatting them every frame allocates nothing.
    std::string out;
    std::size_t i = 0;
    while (i < pattern.size()) {
        char c = pattern[i];
        // Doubled braces are tested before placeholders, so "{{0}}" prints "{0}" and reads no
        // argument.
        if ((c == '{' || c == '}') && i + 1 < pattern.size() && pattern[i + 1] == c) {
            out += c;
            i += 2;
            continue;
        }
        if (c == '{') {
            // Stopping at either brace keeps a stray one from swallowing a later placeholder:
            // "{a{0}" prints "{a" and then the argument.
            std::size_t close = pattern.find_first_of("{}", i + 1);
            if (close != std::string_view::npos && pattern[close] == '}' &&
                AppendPlaceholder(out, pattern.substr(i + 1, close - i - 1), args, count)) {
                i = close + 1;
                continue;
            }
        }
        // A lone or malformed brace is text.
        out += c;
        ++i;
    }
    return out;
}

std::string FormatFixed(double value, int decimals) {
    std::string out;
    // AppendFixed converts decimals to an unsigned size, so a negative count must be raised to 0
    // first.
    AppendFixed(out, value, std::clamp(decimals, 0, kMaxDecimals));
    return out;
}

std::string FormatFixed(float value, int decimals) {
    std::string out;
    // Passing the float on unwidened matters: as a double, 1.15f is about 1.14999998 and would
    // round to "1.1".
    AppendFixed(out, value, std::clamp(decimals, 0, kMaxDecimals));
    return out;
}


std::string ToLowerAscii(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lower;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    // Comparing sizes first avoids building two lowered copies when the lengths already differ.
    return a.size() == b.size() && ToLowerAscii(a) == ToLowerAscii(b);
}

} // namespace Platform
