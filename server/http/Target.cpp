/*
 * Splits a request target at its first "?" into a path and a map of decoded query parameters, and
 * compares a path with a route pattern one segment at a time. ParseTarget runs each name and value
 * through Decode and gives up on a bad escape. PathMatches decodes nothing and hands a captured
 * segment back as a string.
 */
#include "server/http/Target.h"

#include <optional>

namespace AstronautServer {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

std::optional<std::string> Decode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%') {
            // Both hex digits must lie inside the text: "%41" (size 3) passes at i = 0 and becomes
            // 4 * 16 + 1 = 65, "A", while "%4" (size 2) is refused.
            if (i + 2 >= text.size()) {
                return std::nullopt;
            }
            const int high = HexDigit(text[i + 1]);
            const int low = HexDigit(text[i + 2]);
            if (high < 0 || low < 0) {
                return std::nullopt;
            }
            out += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

Expected<Target, std::string> ParseTarget(std::string_view target) {
    if (target.empty() || target.front() != '/') {
        return std::string("the request target must be a path");
    }
    Target parsed;
    const std::size_t question = target.find('?');
    // The path is copied undecoded, so a "%2F" in it stays three characters and adds no segment
    // for PathMatches.
    parsed.path = std::string(target.substr(0, question));
    if (question == std::string_view::npos) {
        return parsed;
    }
    std::string_view query = target.substr(question + 1);
    while (!query.empty()) {
        const std::size_t amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        if (pair.empty()) {
            continue;
        }
        const std::size_t equals = pair.find('=');
        // Decoding comes after the split, so an escaped "&" or "=" stays part of its name or
        // value.
        std::optional<std::string> name = Decode(pair.substr(0, equals));
        std::optional<std::string> value =
            Decode(equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1));
        if (!name || !value) {
            return std::string("the query has a bad % escape");
        }
        // A repeated name keeps its last value; a name without "=" maps to an empty string.
        parsed.query[*name] = *value;
    }
    return parsed;
}

bool PathMatches(std::string_view pattern, std::string_view path, std::string& parameter) {
    while (true) {
        // Both views keep their leading "/", so the search for the next one starts at 1.
        const std::size_t patternEnd = pattern.find('/', 1);
        const std::size_t pathEnd = path.find('/', 1);
        const std::string_view patternSegment = pattern.substr(0, patternEnd);
        const std::string_view pathSegment = path.substr(0, pathEnd);
        if (patternSegment == "/{id}" || patternSegment == "/{name}") {
            // The min keeps substr from throwing on an empty path, and the empty check then
            // returns before front() is called.
            const std::string_view value = pathSegment.substr(std::min<std::size_t>(1, pathSegment.size()));
            if (value.empty() || pathSegment.front() != '/') {
                return false;
            }
            if (patternSegment == "/{id}") {
                // Digits only, and few enough to be a number.
                if (value.size() > 18 || value.find_first_not_of("0123456789") != std::string_view::npos) {
                    return false;
                }
            }
            // Written before the later segments are compared, so it can change even when the
            // answer is false.
            parameter = std::string(value);
        } else if (patternSegment != pathSegment) {
            return false;
        }
        if (patternEnd == std::string_view::npos || pathEnd == std::string_view::npos) {
            // True only when both ran out together: "/a" does not match "/a/".
            return patternEnd == pathEnd;
        }
        pattern = pattern.substr(patternEnd);
        path = path.substr(pathEnd);
    }
}

} // namespace AstronautServer
