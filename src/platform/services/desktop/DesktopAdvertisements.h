#pragma once

#include "platform/services/Advertisements.h"

#include <memory>

namespace Platform {

/// The desktop's advertisement network: no network at all, but the game's own cards drawn by
/// the attached presenter. It starts at once; a unit loads (and shows) only while a presenter is
/// attached, so an advertisement is never offered where none could be seen.
std::unique_ptr<AdvertisementService> MakeDesktopAdvertisements();

} // namespace Platform
