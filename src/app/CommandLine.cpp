#include "app/CommandLine.h"

#include <charconv>
#include <limits>

namespace App {

namespace {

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

} // namespace

const char* Usage() {
    return "usage: astronaut [options]\n"
           "  --headless              no window, no sound device\n"
           "  --autopilot             a bot plays (headless or in the window)\n"
           "  --seed N                seed of the random numbers, for repeatable sessions\n"
           "  --runs N                runs the autopilot plays before the session ends (default 1)\n"
           "  --frames N              stop after N frames\n"
           "  --data-dir DIR          where the save file, settings and log live\n"
           "  --backend-url URL       the game's backend, instead of the one in the settings\n"
           "  --offline               play without the backend\n"
           "  --screenshot FILE.png   save the last frame as a picture\n"
           "  --tour DIR              the autopilot visits every screen and saves a picture of each in DIR\n"
           "  --demo [ui]             the engine's demo scenes (sprites, effects, sound; every widget)\n"
           "  --help                  this text\n";
}

std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& arguments, std::string& error) {
    CommandLine line;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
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
                error = text == nullptr
                            ? error
                            : "--seed needs a whole number from 0 to 4294967295, not \"" + *text + "\"";
                return std::nullopt;
            }
            line.seed = seed;
        } else if (argument == "--runs") {
            const std::string* text = value("a number");
            if (text == nullptr || !ParseNumber<int>(*text, 1, line.runs)) {
                error = text == nullptr ? error
                                        : "--runs needs a whole number of at least 1, not \"" + *text + "\"";
                return std::nullopt;
            }
        } else if (argument == "--frames") {
            const std::string* text = value("a number");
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
            line.dataDir = *text;
        } else if (argument == "--backend-url") {
            const std::string* text = value("an address");
            if (text == nullptr) {
                return std::nullopt;
            }
            if (!text->starts_with("http://") && !text->starts_with("https://")) {
                error = "--backend-url needs an http:// or https:// address, not \"" + *text + "\"";
                return std::nullopt;
            }
            line.backendUrl = *text;
        } else if (argument == "--screenshot") {
            const std::string* text = value("a file name");
            if (text == nullptr) {
                return std::nullopt;
            }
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
            line.tour = *text;
            line.autopilot = true;
        } else if (argument == "--demo") {
            line.demo = "sprites";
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
    return line;
}

} // namespace App
