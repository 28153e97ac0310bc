#pragma once

#include "platform/scene/Engine.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Platform {

class Image;
class ImageDownloadGuard;
class RenderWorld;
class WebRequest;
struct Sprite;

/// How much the image downloader keeps, and how hard it tries.
struct ImageDownloadSettings {
    /// Pictures kept in memory, the least recently asked for out first: at most this many, and at
    /// most this many bytes, counting each picture's file and its pixels (width x height x 4).
    std::size_t memoryPictures = 64;
    std::size_t memoryBytes = std::size_t{32} << 20;
    /// The files of the disk cache together; the one used longest ago goes first.
    std::uintmax_t diskBytes = std::uintmax_t{64} << 20;
    /// A download that fails (no answer, an error status, an answer that is not a whole picture)
    /// is tried again this many times, `firstRetrySeconds` of real time after the failure and
    /// twice as long after each further one; then the placeholder stays.
    int retries = 3;
    double firstRetrySeconds = 1;
};

/// A picture of the downloader in the sprite library, shared by the memory cache and the images
/// that show it: the sprite is removed from the library when the last holder lets go, so an
/// image keeps its picture after the cache has dropped it.
struct DownloadedPicture {
    DownloadedPicture(RenderWorld& world, const Sprite& picture, std::size_t bytes)
        : render(&world), sprite(&picture), cost(bytes) {}
    DownloadedPicture(const DownloadedPicture&) = delete;
    DownloadedPicture& operator=(const DownloadedPicture&) = delete;
    ~DownloadedPicture();

    RenderWorld* render;
    const Sprite* sprite;
    /// The file's bytes and its pixels', as counted against the memory bound.
    std::size_t cost;
};

/// Downloads pictures by address into interface images: the placeholder is shown at once and the
/// picture swapped in when it is there. Pictures are kept in memory (bounded, least recently used
/// out) and their files in `<data folder>/image-cache/` (bounded in total size, the file used
/// longest ago out), so a picture asked for again, in this session or a later one, costs no
/// download. Each address is fetched at most once at a time, however many images ask for it, and a
/// failed fetch is tried again a bounded number of times with a growing pause. Images are watched
/// through an `ImageDownloadGuard` on their object: an image destroyed, or given another picture
/// to load, before its picture arrives is never touched. Main thread only.
class ImageDownloader : public EngineService {
public:
    /// Called once when a Load ends: true when the picture is in place, false when every try
    /// failed and the placeholder stays. Not called for an image destroyed, or given another Load,
    /// before then.
    using Completion = std::function<void(bool shown)>;

    explicit ImageDownloader(Engine& engine);
    ImageDownloader(const ImageDownloader&) = delete;
    ImageDownloader& operator=(const ImageDownloader&) = delete;
    ~ImageDownloader() override;

    static ImageDownloader& Of(Engine& engine) { return engine.Service<ImageDownloader>(); }

    /// New bounds apply at once: caches over them are trimmed now.
    void SetSettings(ImageDownloadSettings settings);
    const ImageDownloadSettings& settings() const { return config; }

    /// Shows the picture at `url` in `image`, which must belong to an object. A picture in memory
    /// or on disk is put in place, and `onDone(true)` called, before this returns; otherwise the
    /// image shows `placeholder` (null: none) until the download ends, in the input phase of a
    /// later frame. A later Load of the same image replaces this one.
    void Load(const std::string& url, Image& image, const Sprite* placeholder, Completion onDone = {});

    /// The disk cache's file for `url`: a hash of the address, so no address can name a path.
    static std::string DiskName(std::string_view url);
    /// `<data folder>/image-cache`, fixed at the first use of the disk cache.
    std::filesystem::path diskFolder();

    // What is held and under way: for the log and for tests.
    std::size_t memoryPictures() const { return memory.size(); }
    std::size_t memoryBytes() const { return memoryTotal; }
    bool IsInMemory(std::string_view url) const;
    std::size_t diskFiles();
    std::uintmax_t diskBytes();
    struct FetchState {
        /// Downloads sent so far, the one in flight included.
        int attempts = 0;
        bool inFlight = false;
        /// When the next try goes out (real seconds since start-up), while none is in flight.
        double retryAt = 0;
    };
    /// The fetch of `url` under way, in flight or waiting to try again.
    std::optional<FetchState> Fetching(std::string_view url) const;
    std::size_t fetchCount() const { return fetches.size() + finishing.size(); }

    /// Engine side (ImageDownloadGuard): the guard's object is going; its images get nothing more.
    void Forget(const ImageDownloadGuard& guard);

private:
    struct Waiter {
        ImageDownloadGuard* guard;
        Image* image;
        /// The Load that made this waiter; a later Load of the image makes it stale.
        std::uint64_t ticket;
        Completion done;
    };
    struct Fetch {
        std::string url;
        std::unique_ptr<WebRequest> request;
        int attempts = 0;
        double retryAt = 0;
        std::vector<Waiter> waiters;
    };
    struct MemoryEntry {
        std::string url;
        std::shared_ptr<const DownloadedPicture> picture;
    };
    struct DiskEntry {
        std::string name;
        std::uintmax_t size;
    };

    /// Each frame, after the web client: drops fetches nobody waits for, ends those answered,
    /// sends those whose pause is over.
    void Step();
    void Send(Fetch& fetch);
    void Finish(std::unique_ptr<Fetch> fetch, double now);
    void Deliver(std::vector<Waiter> waiters, const std::shared_ptr<const DownloadedPicture>& picture);
    static bool IsCurrent(const Waiter& waiter);
    Fetch* FindFetch(std::string_view url);

    std::shared_ptr<const DownloadedPicture> Decode(const std::string& url, std::string bytes,
                                                    std::string& error);
    std::shared_ptr<const DownloadedPicture> FromMemory(const std::string& url);
    void Remember(const std::string& url, std::shared_ptr<const DownloadedPicture> picture);
    void TrimMemory();

    void OpenDisk();
    std::shared_ptr<const DownloadedPicture> FromDisk(const std::string& url);
    void Store(const std::string& url, const std::string& bytes);
    /// The file named `name` was used now.
    void Touch(const std::string& name);
    /// Takes the name by value: it may be the entry's own, which goes first.
    void DropDiskEntry(std::string name, bool removeFile);
    void TrimDisk();

    Engine& owner;
    RenderWorld& render;
    ImageDownloadSettings config;
    std::uint32_t stepCallback = 0;
    std::uint64_t nextTicket = 0;

    std::vector<std::unique_ptr<Fetch>> fetches;
    /// Fetches whose answer is being handled, and the waiters being given it: their callbacks may
    /// run game code, which may start loads (fetches grows) or end guards (Forget scrubs both).
    std::vector<std::unique_ptr<Fetch>> finishing;
    std::vector<Waiter> delivering;

    /// Most recently used first.
    std::list<MemoryEntry> memory;
    std::unordered_map<std::string, std::list<MemoryEntry>::iterator> memoryIndex;
    std::size_t memoryTotal = 0;

    bool diskOpen = false;
    std::filesystem::path folder;
    /// Used longest ago first.
    std::list<DiskEntry> disk;
    std::unordered_map<std::string, std::list<DiskEntry>::iterator> diskIndex;
    std::uintmax_t diskTotal = 0;
};

} // namespace Platform
