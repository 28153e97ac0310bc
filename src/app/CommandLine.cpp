/*
 * Turns the program's arguments into a CommandLine, or into one error message that says what was
 * wrong. ParseCommandLine walks the list once, from left to right, and stops at the first bad
 * argument. Number options go through ParseNumber and the backend address through IsBackendUrl,
 * which says why it refuses, while Quoted makes some of the refused texts printable. Rules that
 * join two options are checked after the walk, so the order in which options are given does not
 * matter to them. Nothing here opens a file, a window or a connection.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <cstdio>
#include <limits>

namespace App {

namespace {

// Takes the text only if the whole of it is one number: from_chars has to stop exactly at the end,
// so "12x", " 12" and "+12" fail, as does an empty text. A number too large for the type comes
// back as an error in `ec`, not as a wrapped value. `out` is written only on success, so a
// caller's default survives a failure. There is no upper limit besides the type's own.
template <class Number> bool ParseNumber(const std::string& text, Number min, Number& out) {
    Number value{};
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || value < min) {
        return false;
    }
    out = value;
    return true;
}

/// `text` for a message: quoted, with control and non-ASCII bytes written as \xNN so that a bad
/// argument cannot garble the terminal it is printed on.
std::string Quoted(std::string_view text) {
    std::string quoted = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte >= 0x7f) {
            // Room for a backslash, an x, two hex digits and the closing zero: a newline becomes
            // \x0a.
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            quoted += escaped;
        } else {
            quoted += c;
        }
    }
    return quoted + "\"";
}

// Tests ASCII ranges by hand rather than with isalnum, whose answer depends on the locale and
// which must not be given a negative char.
bool IsHostNameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_';
}

// The dot is let in for addresses that end in IPv4 form, such as ::ffff:1.2.3.4. Only single
// characters are judged, not whether the groups make up a valid address.
bool IsIpv6Character(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == ':' || c == '.';
}

} // namespace

bool IsBackendUrl(std::string_view url, std::string& why) {
    for (const char c : url) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed, and would
        // count as control characters.
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7f) {
            why = "it holds a space or a control character";
            return false;
        }
    }
    std::string_view rest;
    if (url.starts_with("https://")) {
        rest = url.substr(8);
    } else if (url.starts_with("http://")) {
        rest = url.substr(7);
    } else {
        why = "it is not an http:// or https:// address";
        return false;
    }
    const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    if (authority.find('@') != std::string_view::npos) {
        // A user name or password in the address would end up in logs and settings.
        why = "it names a user; the backend takes no credentials in its address";
        return false;
    }
    std::string_view host = authority;
    std::string_view port;
    if (authority.starts_with('[')) {
        // An IPv6 host holds colons itself, so the port has to be looked for after the bracket.
        // For "[::1]:8080" `close` is 4, the host is "::1", `after` is ":8080" and the port is
        // "8080".
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos || close == 1) {
            why = "its IPv6 host is not closed by ]";
            return false;
        }
        host = authority.substr(1, close - 1);
        const std::string_view after = authority.substr(close + 1);
        if (!after.empty() && !after.starts_with(':')) {
            why = "something other than a port follows its IPv6 host";
            return false;
        }
        port = after.empty() ? after : after.substr(1);
        for (const char c : host) {
            if (!IsIpv6Character(c)) {
                why = "its IPv6 host holds a character an address cannot have";
                return false;
            }
        }
        if (!after.empty() && port.empty()) {
            why = "its port is empty";
            return false;
        }
    } else {
        // Splits at the first colon, so an IPv6 address without brackets does not get through:
        // "::1" leaves an empty host, and "fe80::1" leaves ":1" as a port that is no number.
        const std::size_t colon = authority.find(':');
        if (colon != std::string_view::npos) {
            host = authority.substr(0, colon);
            port = authority.substr(colon + 1);
            if (port.empty()) {
                why = "its port is empty";
                return false;
            }
        }
        if (host.empty()) {
            why = "it has no host";
            return false;
        }
        for (const char c : host) {
            if (!IsHostNameCharacter(c)) {
                why = "its host holds a character a host name cannot have";
                return false;
            }
        }
    }
    // An empty port can only mean that no colon was given, since both branches above have refused
    // a colon with nothing after it.
    if (!port.empty()) {
        int number = 0;
        const char* end = port.data() + port.size();
        auto [ptr, ec] = std::from_chars(port.data(), end, number);
        if (ec != std::errc() || ptr != end || number < 1 || number > 65535) {
            why = "its port is not a number from 1 to 65535";
            return false;
        }
    }
    return true;
}

// This is plain text, tied to the parser by nothing but care: a new option or a changed limit has
// to be entered here as well. The window limits stand in three places: here, in the --window check
// and in its error message.
const char* Usage() {
    return "usage: astronaut [options]\n"
           "  --headless              no window, no sound device\n"
           "  --autopilot             a bot plays (headless or in the window)\n"
           "  --seed N                seed of the random numbers, for repeatable sessions\n"
           "  --runs N                runs the autopilot plays before the session ends (default 1)\n"
           "  --frames N              stop after N frames (a headless session without --runs or --frames\n"
           "                          stops after ten minutes of game time)\n"
           "  --data-dir DIR          where the save file, settings and log live\n"
           "  --backend-url URL       the game's backend, instead of the one in the settings\n"
           "  --offline               play without the backend\n"
           "  --screenshot FILE.png   save the last frame as a picture\n"
           "  --tour DIR              the autopilot visits every screen and saves a picture of each in DIR\n"
           "  --window WxH            open the window at W by H pixels (from 320x240 to 7680x4320)\n"
           "  --demo [ui]             the engine's demo scenes (sprites, effects, sound; every widget)\n"
           "  --help                  this text\n";
}

// When an option is repeated, the last one wins, as each simply overwrites its field. --help only
// sets a flag and the walk goes on, so a bad argument after it still makes the parse fail.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& arguments, std::string& error) {
    CommandLine line;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Fetches the value of the current option and moves the loop's own index past it, so that
        // the value is not read as an option next. In "--runs --headless" the second word is left
        // alone and the error says that --runs needs a number. A single dash does not count as an
        // option here: "-5" is handed over, and ParseNumber then refuses it.
        auto value = [&](const char* what) -> const std::string* {
            if (i + 1 >= arguments.size() || arguments[i + 1].starts_with("--")) {
                error = argument + " needs " + what;
                return nullptr;
            }
            return &arguments[++i];
        };
        if (argument == "--headless") {
            line.headless = true;
        } else if (argument == "--autopilot") {
            line.autopilot = true;
        } else if (argument == "--offline") {
            line.offline = true;
        } else if (argument == "--help" || argument == "-h") {
            line.help = true;
        } else if (argument == "--seed") {
            const std::string* text = value("a number");
            std::uint32_t seed = 0;
            if (text == nullptr || !ParseNumber<std::uint32_t>(*text, 0, seed)) {
                // With no text at all, value() has already filled `error`, and that message is
                // kept.
                error = text == nullptr
                            ? error
                            : "--seed needs a whole number from 0 to 4294967295, not \"" + *text + "\"";
                return std::nullopt;
            }
            line.seed = seed;
        } else if (argument == "--runs") {
            const std::string* text = value("a number");
            int runs = 0;
            if (text == nullptr || !ParseNumber<int>(*text, 1, runs)) {
                error = text == nullptr ? error
                                        : "--runs needs a whole number of at least 1, not " + Quoted(*text);
                return std::nullopt;
            }
            line.runs = runs;
        } else if (argument == "--frames") {
            const std::string* text = value("a number");
            // Parses straight into the field, which is fine because ParseNumber leaves it alone on
            // failure.
            if (text == nullptr || !ParseNumber<std::int64_t>(*text, 1, line.frames)) {
                error = text == nullptr
                            ? error
                            : "--frames needs a whole number of at least 1, not \"" + *text + "\"";
                return std::nullopt;
            }
        } else if (argument == "--data-dir") {
            const std::string* text = value("a folder");
            if (text == nullptr) {
                return std::nullopt;
            }
            // An empty name would silently mean the default folder: the player's own save.
            if (text->empty()) {
                error = "--data-dir needs a folder, not an empty name";
                return std::nullopt;
            }
            line.dataDir = *text;
        } else if (argument == "--backend-url") {
            const std::string* text = value("an address");
            if (text == nullptr) {
                return std::nullopt;
            }
            if (std::string why; !IsBackendUrl(*text, why)) {
                error = "--backend-url needs an address like https://host[:port]/path, not " + Quoted(*text) +
                        ": " + why;
                return std::nullopt;
            }
            line.backendUrl = *text;
        } else if (argument == "--screenshot") {
            const std::string* text = value("a file name");
            if (text == nullptr) {
                return std::nullopt;
            }
            // The ending is compared by exact case, so "last.PNG" is refused.
            if (!text->ends_with(".png")) {
                error = "--screenshot needs a .png file name, not \"" + *text + "\"";
                return std::nullopt;
            }
            line.screenshot = *text;
        } else if (argument == "--tour") {
            const std::string* text = value("a folder");
            if (text == nullptr) {
                return std::nullopt;
            }
            if (text->empty()) {
                error = "--tour needs a folder, not an empty name";
                return std::nullopt;
            }
            line.tour = *text;
            // A tour is walked by the autopilot, so asking for one switches the bot on; this is
            // also what lets --runs go with --tour.
            line.autopilot = true;
        } else if (argument == "--window") {
            const std::string* text = value("a size like 1280x720");
            if (text == nullptr) {
                return std::nullopt;
            }
            // "1280x720" has its x at 4, which gives "1280" and "720"; in "1280x720x2" the second
            // part is "720x2", which is no number. The test for npos has to come first, as the
            // substr calls below rely on a real position. ParseNumber checks the lower limits, and
            // the upper ones are compared once both numbers are read.
            const std::size_t x = text->find('x');
            int width = 0;
            int height = 0;
            if (x == std::string::npos || !ParseNumber<int>(text->substr(0, x), 320, width) ||
                !ParseNumber<int>(text->substr(x + 1), 240, height) || width > 7680 || height > 4320) {
                error =
                    "--window needs a size like 1280x720, from 320x240 to 7680x4320, not " + Quoted(*text);
                return std::nullopt;
            }
            line.windowWidth = width;
            line.windowHeight = height;
        } else if (argument == "--demo") {
            line.demo = "sprites";
            // The name is optional, so the next argument is only looked at, and taken when it does
            // not start with two dashes: "--demo --headless" keeps "sprites" and leaves --headless
            // for the next turn.
            if (i + 1 < arguments.size() && !arguments[i + 1].starts_with("--")) {
                line.demo = arguments[++i];
                if (line.demo != "ui" && line.demo != "sprites") {
                    error = "--demo takes no name or \"ui\", not \"" + line.demo + "\"";
                    return std::nullopt;
                }
            }
        } else {
            error = "unknown option \"" + argument + "\"";
            return std::nullopt;
        }
    }
    // Nothing but the autopilot ends a run by itself, so a run count alone would never be reached.
    if (line.runs && !line.autopilot) {
        // Checked only after the loop, since --autopilot or --tour may well come after --runs.
        error = "--runs needs --autopilot (or --tour): only the autopilot plays runs by itself";
        return std::nullopt;
    }
    return line;
}

} // namespace App
