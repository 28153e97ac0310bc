#pragma once

#include "platform/json/JsonFields.h"
#include "platform/json/JsonValue.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

/// Checks a tuning document against the record it fills: every key must be a field of the
/// record, with a value of the field's kind (numbers for numbers, and so on, nested records
/// checked the same way). Each problem names the file and the key path ("player.jsonc:
/// moveSpeed must be a number").
std::vector<std::string> CheckTuningKeys(const JsonValue& document, const JsonValue& reference, std::string_view file);

/// Reads `path` (a .jsonc tuning file: comments allowed) into `record`. Values that are fine are
/// taken; an unknown key, a value of the wrong kind or an unreadable file is reported and leaves
/// the record's default for it, so the game still starts with sensible values. Returns the
/// problems, empty when the file is clean.
template <class T> std::vector<std::string> LoadTuning(const std::filesystem::path& path, T& record) {
    std::string error;
    std::optional<JsonValue> document = LoadJsonFile(path, &error);
    if (!document) {
        return {error};
    }
    const std::string file = path.filename().string();
    if (!document->IsObject()) {
        return {file + ": the root must be an object"};
    }
    std::vector<std::string> problems = CheckTuningKeys(*document, JsonDetail::Write(record), file);
    JsonDetail::Read(*document, record);
    return problems;
}

} // namespace Platform
