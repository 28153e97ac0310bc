#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace Platform {

/// The whole file as bytes (no newline translation). nullopt and an error naming the file when it
/// cannot be read.
std::optional<std::string> ReadTextFile(const std::filesystem::path& path, std::string* error = nullptr);

/// Replaces `path` with `bytes` so that readers, and the file after a crash or power loss, see
/// either the old or the new content, never a mix: the bytes go to a temporary file in the same
/// folder, are synced to disk, and the temporary file is renamed over the target. The folder must
/// exist. On failure the target is untouched and no temporary file is left.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         std::string* error = nullptr);

/// Tests: every later WriteFileAtomically whose content is longer than `bytes` writes only its first
/// `bytes` bytes and then fails as a full disk does (ENOSPC), leaving the target untouched and no
/// temporary file; shorter content still fits and is written. nullopt turns it off.
void SimulateFullDiskAfter(std::optional<std::size_t> bytes);

} // namespace Platform
