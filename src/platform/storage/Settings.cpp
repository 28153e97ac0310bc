/*
 * Keeps the whole settings file as one JSON object in memory, loaded on first use. A change goes
 * into that object first and the whole file is then rewritten from it, so a failed write still
 * leaves the change visible until Reload. No lock guards the shared state, so calls must not
 * overlap between threads.
 */
#include "platform/storage/Settings.h"

#include "platform/json/Json.h"
#include "platform/log/Log.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/FileIO.h"

#include <optional>
#include <string>

#include <sys/stat.h>

namespace Platform {

namespace {

struct SettingsState {
    std::optional<JsonValue> root;
    /// The file there could not be read: it is moved aside before the first write replaces it.
    bool keepAside = false;
};

SettingsState& State() {
    static SettingsState state;
    return state;
}

JsonValue& Root() {
    SettingsState& state = State();
    if (!state.root) {
        // Set before reading, so that every failure below leaves a usable empty object.
        state.root = JsonValue::MakeObject();
        state.keepAside = false;
        const std::filesystem::path path = Settings::Path();
        RemoveInterruptedWrites(path);
        struct stat info {};
        // lstat: a dangling link is still something there that a write would replace.
        if (::lstat(path.c_str(), &info) == 0) {
            std::string error;
            std::optional<std::string> text = ReadTextFile(path, &error);
            std::optional<JsonValue> read = text ? ParseJson(*text, &error) : std::nullopt;
            if (read && read->IsObject()) {
                state.root = std::move(*read);
            } else {
                // ReadTextFile already names the file in its error; the parser's message gets the
                // path added here.
                if (text) {
                    error = path.string() + ": " + (read ? "not a JSON object" : error);
                }
                Log::Warning("settings: {0}; using defaults", error);
                state.keepAside = true;
            }
        }
    }
    return *state.root;
}

} // namespace

std::filesystem::path Settings::Path() {
    return DataFolder::File("settings.json");
}

JsonValue Settings::Section(std::string_view name) {
    const JsonValue* section = Root().Find(name);
    // Returned by value, so editing the result changes nothing until it is given to SetSection.
    return section != nullptr && section->IsObject() ? *section : JsonValue::MakeObject();
}

void Settings::SetSection(std::string_view name, JsonValue value) {
    // Root() loads the file first if needed, which keeps the other sections and decides
    // `keepAside` before it is tested below.
    Root()[name] = std::move(value);
    std::string error;
    if (SettingsState& state = State(); state.keepAside) {
        struct stat info {};
        // If the move fails but nothing is at the path any more, there is nothing to lose and the
        // write goes ahead. Otherwise the flag stays set and the next change tries the move again.
        if (std::optional<std::filesystem::path> aside = KeepAside(Path(), &error)) {
            Log::Warning("settings: the unreadable settings file is kept as {0}", aside->string());
        } else if (::lstat(Path().c_str(), &info) == 0) {
            Log::Warning("settings: not saved, so as not to replace the unreadable file: {0}", error);
            return;
        }
        state.keepAside = false;
    }
    if (!WriteFileAtomically(Path(), DumpJson(Root(), 2), &error)) {
        Log::Warning("settings: cannot save {0}: {1}", Path().string(), error);
    }
}

void Settings::Reload() {
    State().root.reset();
}

} // namespace Platform
