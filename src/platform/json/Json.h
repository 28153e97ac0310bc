#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/json/JsonValue.h"

namespace Platform {

/// Never throws. On failure gives nullopt and, when `error` is given, a message with the line and
/// column. Comments (// and /* */) are accepted only with `allowComments`. Nesting deeper than
/// kMaxJsonDepth is refused.
std::optional<JsonValue> ParseJson(std::string_view text, std::string* error = nullptr,
                                   bool allowComments = false);

inline constexpr int kMaxJsonDepth = 256;

/// indent < 0 writes one line; otherwise members go on their own lines, indented that many spaces
/// per level. Invalid UTF-8 in strings is replaced with U+FFFD; NaN and infinities are written as
/// null.
std::string DumpJson(const JsonValue& value, int indent = -1);

/// Reads and parses a file; comments are allowed when its name ends in ".jsonc". The error names
/// the file.
std::optional<JsonValue> LoadJsonFile(const std::filesystem::path& path, std::string* error = nullptr);

} // namespace Platform
