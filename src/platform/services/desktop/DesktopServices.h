#pragma once

#include <filesystem>

namespace Platform {

/// Installs the desktop services: analytics events appended as lines to `analyticsFile`,
/// vibration as a rumble of every connected game controller (and a log line), network
/// reachability from the system's network interfaces, and the games service as a local player
/// identity in the credential store (the e-mail from the settings' "gamesService.email"), and
/// advertisements as the game's own cards, drawn by the screen the game scene attaches.
void InstallDesktopServices(const std::filesystem::path& analyticsFile);

/// True when some network interface other than loopback is up with an address.
bool SystemHasNetwork();

} // namespace Platform
