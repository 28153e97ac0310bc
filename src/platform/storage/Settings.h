#pragma once

#include "platform/json/JsonValue.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace Platform {

/// The app's own settings (window, volumes, key bindings), kept in `settings.json` in the data
/// folder, one section per system. The game's progress is not here; it lives in the save file.
/// A missing or broken file gives empty sections (and one log line), never an error for the
/// player; a broken one (or one that cannot be read: a FIFO, a file too long) is moved aside as
/// `settings.json.unreadable-<time>` before the first change replaces it, and nothing is written
/// while it cannot be moved. Every change is written at once, atomically; temporary files of a
/// write cut short are removed as the file is first read.
class Settings {
public:
    /// The section's stored value; an empty object when there is none.
    static JsonValue Section(std::string_view name);
    static void SetSection(std::string_view name, JsonValue value);
    /// Reads the file again (tests, or after the data folder changed).
    static void Reload();
    static std::filesystem::path Path();
};

} // namespace Platform
