/*
 * Saves encoded pictures as files in album folders and forwards the static gallery calls to the
 * one installed service. A folder save checks the names, then the picture bytes, and only then
 * touches the disk, so rejected input leaves no folder behind. It then looks for a free file name
 * and writes there. Each path through the folder save ends in one call of `done`, made before Save
 * returns.
 */
#include "platform/services/GallerySaver.h"

#include "platform/log/Log.h"
#include "platform/render/PictureFormat.h"
#include "platform/storage/FileIO.h"

#include <system_error>

namespace Platform {

namespace {

std::unique_ptr<GallerySaverService>& GallerySlot() {
    static std::unique_ptr<GallerySaverService> slot;
    return slot;
}

// SVG leaves the switch and shares the final return, so a value outside the enum also gets ".svg".
const char* Extension(PictureFormat format) {
    switch (format) {
    case PictureFormat::Png:
        return ".png";
    case PictureFormat::Jpeg:
        return ".jpg";
    case PictureFormat::Gif:
        return ".gif";
    case PictureFormat::WebP:
        return ".webp";
    case PictureFormat::Svg:
        break;
    }
    return ".svg";
}

/// A single file or folder name: nothing a caller passes may climb out of the gallery.
bool IsPlainName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\\') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

void Fail(const GallerySaveDone& done, const std::string& why) {
    Log::Warning("gallery: picture not saved: " + why);
    if (done) {
        done(false, {});
    }
}

} // namespace

void FolderGallery::Save(std::string_view bytes, std::string_view album, std::string_view fileName,
                         GallerySaveDone done) {
    if (!IsPlainName(album) || !IsPlainName(fileName)) {
        Fail(done, "bad album or file name");
        return;
    }
    std::string error;
    const std::optional<PictureInfo> info = ReadPictureInfo(bytes, &error);
    if (!info) {
        Fail(done, "not a whole picture: " + error);
        return;
    }
    const std::filesystem::path albumFolder = folder / std::string(album);
    std::error_code failure;
    std::filesystem::create_directories(albumFolder, failure);
    if (failure) {
        Fail(done, albumFolder.string() + ": " + failure.message());
        return;
    }
    // Only the stem of the requested name survives: "cat.jpg" holding PNG bytes becomes "cat" plus
    // ".png".
    const std::string stem = std::filesystem::path(std::string(fileName)).stem().string();
    const std::string extension = Extension(info->format);
    // Copy 1 has no suffix and later ones run from "-2" to "-999"; with all 999 names taken the
    // save fails.
    for (int copy = 1; copy < 1000; ++copy) {
        const std::filesystem::path target =
            albumFolder / (stem + (copy == 1 ? "" : "-" + std::to_string(copy)) + extension);
        if (std::filesystem::exists(target, failure)) {
            // The comparison is made at each taken name, so a picture stored earlier as
            // "cat-2.png" is found too. The search ends at the first free name, and a file that
            // can't be read compares as empty text.
            if (!saveDuplicates && ReadTextFile(target).value_or("") == bytes) {
                Log::Info("gallery: " + target.string() + " holds this picture already");
                if (done) {
                    done(true, target.string());
                }
                return;
            }
            continue;
        }
        if (!WriteFileAtomically(target, bytes, &error)) {
            Fail(done, error);
            return;
        }
        Log::Info("gallery: saved " + target.string());
        if (done) {
            done(true, target.string());
        }
        return;
    }
    Fail(done, "every name for " + stem + " is taken");
}

void GallerySaver::Save(std::string_view bytes, std::string_view album, std::string_view fileName,
                        GallerySaveDone done) {
    // `done` is moved only on the branch that returns, so it is still intact for Fail below.
    if (GallerySaverService* installed = service()) {
        installed->Save(bytes, album, fileName, std::move(done));
        return;
    }
    Fail(done, "no gallery installed");
}
void GallerySaver::SetSaveDuplicates(bool save) {
    // Without a gallery the choice is not remembered, so install the service before setting this.
    if (GallerySaverService* installed = service()) {
        installed->SetSaveDuplicates(save);
    }
}
void GallerySaver::SetService(std::unique_ptr<GallerySaverService> installed) {
    // The previous gallery is destroyed here, which leaves pointers obtained earlier from
    // service() dangling.
    GallerySlot() = std::move(installed);
}
GallerySaverService* GallerySaver::service() {
    return GallerySlot().get();
}

} // namespace Platform
