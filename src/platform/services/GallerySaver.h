#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace Platform {

/// Where a picture went: `success` with the file's path, or not with `path` empty.
using GallerySaveDone = std::function<void(bool success, const std::string& path)>;

/// The phone's photo gallery: pictures saved into named albums. Implementations call `done` once,
/// before or after Save returns.
class GallerySaverService {
public:
    virtual ~GallerySaverService() = default;
    /// Saves the encoded picture `bytes` into `album` under `fileName`.
    virtual void Save(std::string_view bytes, std::string_view album, std::string_view fileName,
                      GallerySaveDone done) = 0;
    /// With false (the default is true), a picture whose bytes the album holds already under its
    /// name is not written again: the save reports the file that is there.
    virtual void SetSaveDuplicates(bool save) = 0;
};

/// A gallery that is a folder: album `A` is `<root>/A/`. The name's extension is replaced by the
/// one of the picture's real format (a file named .jpg holding an SVG document opens nowhere), and
/// a different picture whose name is taken gets "-2", "-3" ... before its extension, so a saved
/// picture is never overwritten. The album name and file name must be plain names (no folders).
class FolderGallery final : public GallerySaverService {
public:
    explicit FolderGallery(std::filesystem::path root) : folder(std::move(root)) {}
    void Save(std::string_view bytes, std::string_view album, std::string_view fileName,
              GallerySaveDone done) override;
    void SetSaveDuplicates(bool save) override { saveDuplicates = save; }
    const std::filesystem::path& root() const { return folder; }

private:
    std::filesystem::path folder;
    bool saveDuplicates = true;
};

/// The installed gallery; without one every save fails.
class GallerySaver {
public:
    static void Save(std::string_view bytes, std::string_view album, std::string_view fileName,
                     GallerySaveDone done);
    static void SetSaveDuplicates(bool save);
    static void SetService(std::unique_ptr<GallerySaverService> service);
    static GallerySaverService* service();
};

} // namespace Platform
