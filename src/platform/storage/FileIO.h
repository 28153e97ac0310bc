#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace Platform {

/// The most ReadTextFile takes unless told otherwise: far more than any save, settings or asset
/// file, far less than what would exhaust the memory.
inline constexpr std::size_t kMaxReadBytes = std::size_t{16} << 20;

/// The whole file as bytes (no newline translation). Only a regular file of at most `maxBytes`
/// is read (a symbolic link to one is followed): a FIFO, a device, a socket or a folder is refused
/// without blocking and a longer file without reading it. nullopt and an error naming the file
/// when it cannot be read.
std::optional<std::string> ReadTextFile(const std::filesystem::path& path, std::string* error = nullptr,
                                        std::size_t maxBytes = kMaxReadBytes);

/// Replaces `path` with `bytes` so that readers, and the file after a crash or power loss, see
/// either the old or the new content, never a mix: the bytes go to a temporary file in the same
/// folder, are synced to disk, and the temporary file is renamed over the target. The folder must
/// exist. On failure the target is untouched and no temporary file is left; `errorNumber` gets
/// the system's reason (errno: EROFS, EACCES, ENOSPC ...), 0 on success. The temporary file is
/// named `<path>.tmp-<process id>-<n>`.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         std::string* error = nullptr, int* errorNumber = nullptr);

/// Removes the temporary files that writes to `path` left behind when their process ended before
/// the rename (a crash, a kill, a power loss): regular files named as WriteFileAtomically names
/// them whose process is gone. Those of running processes, this one included, stay. Returns how
/// many were removed.
int RemoveInterruptedWrites(const std::filesystem::path& path);

/// Moves a file that cannot be read out of the way without losing it: renamed, in its folder, to
/// `<path>.unreadable-<local time>` (with a number added when that name is taken). Any kind of
/// file moves, a FIFO or a folder too. The new path, or nullopt with `error` when it cannot be
/// moved (then it is where it was).
std::optional<std::filesystem::path> KeepAside(const std::filesystem::path& path,
                                               std::string* error = nullptr);

/// What CheckIntegrity found.
enum class Integrity {
    /// The header is there and its digest matches the body.
    Intact,
    /// No header: content written without one (a CBOR map, JSON text).
    NoHeader,
    /// A header whose digest does not match, or one cut short.
    Damaged,
};

/// `body` behind a header that tells a whole file from a damaged one: the eight bytes
/// "QXSUM1\r\n" and the 32-byte BLAKE2b digest of `body`. No CBOR map and no JSON text starts
/// with the header's first byte, so content written without a header is never mistaken for it.
std::string AddIntegrityHeader(std::string_view body);
/// Checks content made by AddIntegrityHeader; `body` views the part after the header (Intact) or
/// the whole of `bytes` (NoHeader). It views `bytes`, which must outlive it.
Integrity CheckIntegrity(std::string_view bytes, std::string_view* body);

/// Tests: every later WriteFileAtomically whose content is longer than `bytes` writes only its first
/// `bytes` bytes and then fails as a full disk does (ENOSPC), leaving the target untouched and no
/// temporary file; shorter content still fits and is written. nullopt turns it off.
void SimulateFullDiskAfter(std::optional<std::size_t> bytes);

} // namespace Platform
