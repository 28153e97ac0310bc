#pragma once

#include "platform/services/GallerySaver.h"

#include <filesystem>
#include <memory>

namespace Platform {

/// The desktop's pictures folder, as the XDG user directories name it: `XDG_PICTURES_DIR` from
/// the environment, else from `$XDG_CONFIG_HOME/user-dirs.dirs` (`~/.config` by default), else
/// `~/Pictures`. A value naming the home folder itself means "no pictures folder" there, so
/// `~/Pictures` is used rather than strewing albums over the home folder.
std::filesystem::path XdgPicturesFolder();

/// The gallery of a desktop player: albums are folders in the pictures folder.
std::unique_ptr<GallerySaverService> MakeDesktopGallery();

} // namespace Platform
