#include "platform/storage/Settings.h"

#include "platform/json/Json.h"
#include "platform/log/Log.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/FileIO.h"

#include <optional>

namespace Platform {

namespace {

std::optional<JsonValue>& Loaded() {
    static std::optional<JsonValue> root;
    return root;
}

JsonValue& Root() {
    std::optional<JsonValue>& root = Loaded();
    if (!root) {
        root = JsonValue::MakeObject();
        const std::filesystem::path path = Settings::Path();
        std::error_code exists;
        if (std::filesystem::exists(path, exists)) {
            std::string error;
            std::optional<JsonValue> read = LoadJsonFile(path, &error);
            if (read && read->IsObject()) {
                root = std::move(*read);
            } else {
                Log::Warning("settings: {0}; using defaults", read ? "the file is not a JSON object" : error);
            }
        }
    }
    return *root;
}

} // namespace

std::filesystem::path Settings::Path() { return DataFolder::File("settings.json"); }

JsonValue Settings::Section(std::string_view name) {
    const JsonValue* section = Root().Find(name);
    return section != nullptr && section->IsObject() ? *section : JsonValue::MakeObject();
}

void Settings::SetSection(std::string_view name, JsonValue value) {
    Root()[name] = std::move(value);
    std::string error;
    if (!WriteFileAtomically(Path(), DumpJson(Root(), 2), &error)) {
        Log::Warning("settings: cannot save {0}: {1}", Path().string(), error);
    }
}

void Settings::Reload() { Loaded().reset(); }

} // namespace Platform
