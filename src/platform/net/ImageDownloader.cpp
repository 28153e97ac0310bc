/*
 * Puts pictures into interface images from memory, then disk, then the network. Load serves a
 * cached picture at once, or adds a Waiter to the one Fetch of that address. Step, run each frame,
 * prunes waiters, sends fetches that are due and collects answered ones; Finish decodes and caches
 * the answer or schedules another try, and Deliver hands the result to the waiters still current.
 * Each cache is a list in order of use, an index of iterators into it and a running total, and
 * these three must change together.
 */
#include "platform/net/ImageDownloader.h"

#include "platform/log/Log.h"
#include "platform/net/ImageDownloadGuard.h"
#include "platform/net/WebClient.h"
#include "platform/net/WebRequest.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/Sprite.h"
#include "platform/scene/GameObject.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/FileIO.h"
#include "platform/time/Time.h"
#include "platform/ui/Image.h"

#include <sodium.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <system_error>

namespace Platform {

namespace {

constexpr const char* kFolderName = "image-cache";
// 128 bits of BLAKE2b: no two addresses a game asks for share a file.
constexpr std::size_t kNameDigestBytes = 16;

// Accepts the form DiskName produces: 32 characters, digits and lowercase a to f. OpenDisk lists
// only names that pass, so other files in the folder are neither counted nor removed by TrimDisk.
bool IsDiskName(const std::string& name) {
    return name.size() == kNameDigestBytes * 2 && std::all_of(name.begin(), name.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

} // namespace

// Runs when the last shared_ptr goes. An image's sprite pointer is not a holder, so an image must
// be pointed elsewhere before its old picture is released.
DownloadedPicture::~DownloadedPicture() {
    render->sprites().RemovePicture(*sprite, render->backend());
}

ImageDownloader::ImageDownloader(Engine& engine) : owner(engine), render(RenderWorld::Of(engine)) {
    // Made first, so they outlive this service: the engine destroys services newest first.
    WebClient::Of(engine);
    // After the web client's poll (order -100), so an answer is handled in the frame it arrives.
    stepCallback = owner.AddFrameCallback(
        FramePhase::Input, [this] { Step(); }, 0);
}

ImageDownloader::~ImageDownloader() {
    // The callback captures this, so it must not outlive the service.
    owner.RemoveFrameCallback(stepCallback);
}

void ImageDownloader::SetSettings(ImageDownloadSettings settings) {
    config = settings;
    // A negative count becomes 0, which still allows one download: after it attempts is 1, and 1
    // <= 0 fails in Finish, so no second try follows.
    config.retries = std::max(0, config.retries);
    TrimMemory();
    // A disk cache not opened yet needs no trim here, because OpenDisk trims with the settings in
    // force when it runs.
    if (diskOpen) {
        TrimDisk();
    }
}

std::string ImageDownloader::DiskName(std::string_view url) {
    std::array<unsigned char, kNameDigestBytes> digest{};
    crypto_generichash(digest.data(), digest.size(), reinterpret_cast<const unsigned char*>(url.data()),
                       url.size(), nullptr, 0);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string name;
    name.reserve(digest.size() * 2);
    for (const unsigned char byte : digest) {
        // High half first: a byte 0x3f gives 3 and then 15, written as "3f".
        name.push_back(kHex[byte >> 4]);
        name.push_back(kHex[byte & 0x0F]);
    }
    return name;
}

std::filesystem::path ImageDownloader::diskFolder() {
    OpenDisk();
    return folder;
}

bool ImageDownloader::IsInMemory(std::string_view url) const {
    // Looks without moving the entry, so asking does not change which picture is dropped next.
    return memoryIndex.contains(std::string(url));
}

std::size_t ImageDownloader::diskFiles() {
    OpenDisk();
    return disk.size();
}

std::uintmax_t ImageDownloader::diskBytes() {
    OpenDisk();
    return diskTotal;
}

std::optional<ImageDownloader::FetchState> ImageDownloader::Fetching(std::string_view url) const {
    for (const auto* list : {&fetches, &finishing}) {
        for (const auto& fetch : *list) {
            if (fetch->url == url) {
                return FetchState{fetch->attempts, fetch->request != nullptr, fetch->retryAt};
            }
        }
    }
    return std::nullopt;
}

void ImageDownloader::Load(const std::string& url, Image& image, const Sprite* placeholder,
                           Completion onDone) {
    GameObject& object = image.gameObject();
    if (image.isDestroyPending() || object.isDestroyPending()) {
        return;
    }
    auto* guard = object.GetComponent<ImageDownloadGuard>();
    if (guard == nullptr) {
        guard = &object.AddComponent<ImageDownloadGuard>(*this);
    }
    // Numbers start at 1, so the 0 in a new slot matches no waiter. Writing the new number into
    // the slot is what cancels an earlier Load: its waiter still carries the old number and
    // IsCurrent turns it down.
    const std::uint64_t ticket = ++nextTicket;
    guard->SlotOf(image).ticket = ticket;

    std::shared_ptr<const DownloadedPicture> picture = FromMemory(url);
    if (picture != nullptr) {
        // Its file was used too: a picture asked for often stays on disk for the next session.
        Touch(DiskName(url));
    } else if (FindFetch(url) == nullptr) {
        // A fetch under way means the disk has nothing yet (its first asker looked).
        picture = FromDisk(url);
    }
    if (picture != nullptr) {
        // The sprite is switched before shown is replaced: the slot may be the last holder of the
        // old picture, whose destructor removes the very sprite the image was pointing at.
        image.sprite = picture->sprite;
        guard->SlotOf(image).shown = picture;
        if (onDone) {
            onDone(true);
        }
        return;
    }
    image.sprite = placeholder;
    guard->SlotOf(image).shown.reset();
    Fetch* fetch = FindFetch(url);
    if (fetch == nullptr) {
        fetches.push_back(std::make_unique<Fetch>());
        fetch = fetches.back().get();
        fetch->url = url;
        // Sending before the waiter is added loses nothing, as the answer is looked at only in
        // Step.
        Send(*fetch);
    }
    fetch->waiters.push_back(Waiter{guard, &image, ticket, std::move(onDone)});
}

ImageDownloader::Fetch* ImageDownloader::FindFetch(std::string_view url) {
    // The fetch whose callbacks are running is in neither list, so a Load made from them does not
    // join it; after a final failure it starts a new fetch with its own count of tries.
    for (const auto* list : {&fetches, &finishing}) {
        for (const auto& fetch : *list) {
            if (fetch->url == url) {
                return fetch.get();
            }
        }
    }
    return nullptr;
}

void ImageDownloader::Forget(const ImageDownloadGuard& guard) {
    for (auto* list : {&fetches, &finishing}) {
        for (auto& fetch : *list) {
            // Matching by guard removes the waiters of all the object's images together. A listed
            // fetch left with none is dropped when Step next reaches it.
            std::erase_if(fetch->waiters, [&guard](const Waiter& w) { return w.guard == &guard; });
        }
    }
    // Being walked by Deliver: marked, not erased.
    for (Waiter& waiter : delivering) {
        if (waiter.guard == &guard) {
            waiter.guard = nullptr;
        }
    }
}

// A waiter passes while its guard exists, its image is still a live component and no later Load
// has changed the slot's ticket. Call this before following waiter.image, which may be freed. If
// an image loads one address as ticket 7 and then another as 8, the first waiter fails on 8 != 7
// and the second passes.
bool ImageDownloader::IsCurrent(const Waiter& waiter) {
    if (waiter.guard == nullptr) {
        return false;
    }
    const ImageDownloadGuard::Slot* slot = waiter.guard->LiveSlot(waiter.image);
    return slot != nullptr && slot->ticket == waiter.ticket;
}

void ImageDownloader::Send(Fetch& fetch) {
    fetch.request = std::make_unique<WebRequest>(fetch.url);
    fetch.request->SetDownloadKind(DownloadKind::Picture);
    // Counted here and nowhere else, for first tries and repeats alike, so Finish can compare the
    // number with the allowed retries.
    ++fetch.attempts;
    fetch.request->Send();
}

void ImageDownloader::Step() {
    if (fetches.empty()) {
        return;
    }
    const double now = Time::realtimeSinceStartup();
    for (auto it = fetches.begin(); it != fetches.end();) {
        Fetch& fetch = **it;
        std::erase_if(fetch.waiters, [](const Waiter& w) { return !IsCurrent(w); });
        if (fetch.waiters.empty()) {
            // Nobody shows it any more: the download in flight is dropped with its request.
            it = fetches.erase(it);
            continue;
        }
        if (fetch.request != nullptr && fetch.request->isDone()) {
            // Only set aside in this pass: Finish can add to fetches, by a retry or through a
            // callback's Load, and that would invalidate the iterator.
            finishing.push_back(std::move(*it));
            it = fetches.erase(it);
            continue;
        }
        // No request means the fetch is pausing between tries; one that was sent keeps its request
        // until Finish resets it.
        if (fetch.request == nullptr && now >= fetch.retryAt) {
            Send(fetch);
        }
        ++it;
    }
    // One at a time from the front, each taken off the list first: the callbacks of one may start
    // loads (which join the fetches still listed) or end guards (which leave them).
    while (!finishing.empty()) {
        std::unique_ptr<Fetch> fetch = std::move(finishing.front());
        finishing.erase(finishing.begin());
        Finish(std::move(fetch), now);
    }
}

void ImageDownloader::Finish(std::unique_ptr<Fetch> owned, double now) {
    Fetch& fetch = *owned;
    // Copied out now because the request is destroyed before the warning below uses the text.
    std::string error = fetch.request->error();
    std::shared_ptr<const DownloadedPicture> picture;
    if (fetch.request->result() == WebResult::Success) {
        std::string bytes = fetch.request->data();
        // Decode gets its own copy of the bytes, since Store still needs them. Storing only after
        // a successful decode keeps a broken answer out of the disk cache.
        picture = Decode(fetch.url, bytes, error);
        if (picture != nullptr) {
            Store(fetch.url, bytes);
            Remember(fetch.url, picture);
        }
    }
    fetch.request.reset();
    // With the defaults (3 retries, 1 second) the pauses are 1, 2 and 4 seconds. After the fourth
    // failure 4 <= 3 is false and the waiters are told. Until then they stay on the fetch and hear
    // nothing of a failed try.
    if (picture == nullptr && fetch.attempts <= config.retries) {
        fetch.retryAt = now + config.firstRetrySeconds * std::ldexp(1.0, fetch.attempts - 1);
        fetches.push_back(std::move(owned));
        return;
    }
    if (picture == nullptr) {
        Log::Warning("images: {0} not shown after {1} tries: {2}", MaskCredentials(fetch.url), fetch.attempts,
                     error);
    }
    Deliver(std::move(fetch.waiters), picture);
}

void ImageDownloader::Deliver(std::vector<Waiter> waiters,
                              const std::shared_ptr<const DownloadedPicture>& picture) {
    // Held in a member, not a local, so that Forget can reach these waiters while their callbacks
    // run.
    delivering = std::move(waiters);
    for (std::size_t i = 0; i < delivering.size(); ++i) {
        // Tested as each turn comes, not once up front: the callback of an earlier waiter may have
        // destroyed this image or given it another Load.
        if (!IsCurrent(delivering[i])) {
            continue;
        }
        Waiter& waiter = delivering[i];
        if (picture != nullptr) {
            waiter.image->sprite = picture->sprite;
            waiter.guard->LiveSlot(waiter.image)->shown = picture;
        }
        // Moved out first: the callback may end this guard, which marks the entry.
        const Completion done = std::move(waiter.done);
        if (done) {
            done(picture != nullptr);
        }
    }
    delivering.clear();
}

std::shared_ptr<const DownloadedPicture> ImageDownloader::Decode(const std::string& url, std::string bytes,
                                                                 std::string& error) {
    const std::size_t fileBytes = bytes.size();
    const Sprite* sprite = render.sprites().AddPicture(url, std::move(bytes), render.backend(), error);
    if (sprite == nullptr) {
        return nullptr;
    }
    // Part pixels are rounded up. A file of 20,000 bytes holding 256 x 256 pixels costs 20,000 +
    // 262,144 = 282,144.
    const auto pixels = static_cast<std::size_t>(std::ceil(sprite->pixelSize.x)) *
                        static_cast<std::size_t>(std::ceil(sprite->pixelSize.y)) * 4;
    return std::make_shared<const DownloadedPicture>(render, *sprite, fileBytes + pixels);
}

std::shared_ptr<const DownloadedPicture> ImageDownloader::FromMemory(const std::string& url) {
    auto found = memoryIndex.find(url);
    if (found == memoryIndex.end()) {
        return nullptr;
    }
    // splice relinks the node without invalidating iterators, so the one in the index stays right.
    memory.splice(memory.begin(), memory, found->second);
    return found->second->picture;
}

void ImageDownloader::Remember(const std::string& url, std::shared_ptr<const DownloadedPicture> picture) {
    // An earlier entry for the address goes first, so its cost is never counted twice. It goes
    // even when the new picture then turns out too large to keep.
    if (auto found = memoryIndex.find(url); found != memoryIndex.end()) {
        memoryTotal -= found->second->picture->cost;
        memory.erase(found->second);
        memoryIndex.erase(found);
    }
    // One picture larger than the whole bound is shown, never kept.
    if (picture->cost > config.memoryBytes || config.memoryPictures == 0) {
        return;
    }
    memoryTotal += picture->cost;
    memory.push_front(MemoryEntry{url, std::move(picture)});
    memoryIndex.emplace(url, memory.begin());
    // The new entry is at the front and fits the bounds by itself, so a trim from the back cannot
    // reach it.
    TrimMemory();
}

void ImageDownloader::TrimMemory() {
    // Either bound can be the one that bites: with the defaults, 65 pictures of 282,144 bytes make
    // 18,339,360, under the 33,554,432 allowed, so the count of 64 drops the last one.
    while (!memory.empty() && (memory.size() > config.memoryPictures || memoryTotal > config.memoryBytes)) {
        // An image showing the picture still holds it; only the cache lets go.
        memoryTotal -= memory.back().picture->cost;
        // The key is read from the entry itself, so this must come before pop_back destroys it.
        memoryIndex.erase(memory.back().url);
        memory.pop_back();
    }
}

void ImageDownloader::OpenDisk() {
    if (diskOpen) {
        return;
    }
    diskOpen = true;
    folder = DataFolder::Path() / kFolderName;
    struct Found {
        std::string name;
        std::uintmax_t size;
        std::filesystem::file_time_type time;
    };
    std::vector<Found> found;
    std::error_code error;
    // With the error code, a folder that does not exist yet gives an empty loop instead of an
    // exception; Store creates it before writing.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        std::error_code entryError;
        if (const std::size_t temporary = name.find(".tmp-"); temporary != std::string::npos) {
            // A write cut short by a crash or a kill.
            RemoveInterruptedWrites(folder / name.substr(0, temporary));
            continue;
        }
        // is_regular_file follows links, so a link to a file would pass it; the separate test
        // keeps links out.
        if (!IsDiskName(name) || !entry.is_regular_file(entryError) || entry.is_symlink(entryError)) {
            continue;
        }
        const std::uintmax_t size = entry.file_size(entryError);
        const auto time = entry.last_write_time(entryError);
        if (!entryError) {
            found.push_back({name, size, time});
        }
    }
    // Used longest ago first; the name breaks ties, so the order is the same on every start.
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        return a.time != b.time ? a.time < b.time : a.name < b.name;
    });
    for (Found& file : found) {
        // The list takes a copy of the name, because the next line moves the original into the
        // index.
        disk.push_back(DiskEntry{file.name, file.size});
        diskIndex.emplace(std::move(file.name), std::prev(disk.end()));
        diskTotal += file.size;
    }
    TrimDisk();
}

std::shared_ptr<const DownloadedPicture> ImageDownloader::FromDisk(const std::string& url) {
    OpenDisk();
    const std::string name = DiskName(url);
    auto found = diskIndex.find(name);
    if (found == diskIndex.end()) {
        return nullptr;
    }
    const std::filesystem::path file = folder / name;
    std::string error;
    std::optional<std::string> bytes = ReadTextFile(file, &error);
    if (!bytes) {
        Log::Warning("images: the cached copy of {0} cannot be read ({1}); fetching it again",
                     MaskCredentials(url), error);
        // The file goes along with its entry, and the null result sends Load on to the network.
        DropDiskEntry(name, true);
        return nullptr;
    }
    std::shared_ptr<const DownloadedPicture> picture = Decode(url, std::move(*bytes), error);
    if (picture == nullptr) {
        Log::Warning("images: the cached copy of {0} is damaged ({1}); fetching it again",
                     MaskCredentials(url), error);
        DropDiskEntry(name, true);
        return nullptr;
    }
    Touch(name);
    Remember(url, picture);
    return picture;
}

void ImageDownloader::Touch(const std::string& name) {
    OpenDisk();
    auto found = diskIndex.find(name);
    if (found == diskIndex.end()) {
        return;
    }
    // Used now: last to go, in this session and (by the file's time) the next.
    disk.splice(disk.end(), disk, found->second);
    // A failure to set the time is ignored: the order for this session is already right, and only
    // a later start would sort the file by its old time.
    std::error_code touched;
    std::filesystem::last_write_time(folder / name, std::filesystem::file_time_type::clock::now(), touched);
}

void ImageDownloader::Store(const std::string& url, const std::string& bytes) {
    OpenDisk();
    // A file larger than the whole bound would only push everything else out; one larger than a
    // read takes could never be read back.
    if (bytes.size() > config.diskBytes || bytes.size() > kMaxReadBytes) {
        return;
    }
    std::error_code made;
    std::filesystem::create_directories(folder, made);
    const std::string name = DiskName(url);
    std::string error;
    // Written before the old entry is dropped, so a failed write leaves the list and the total as
    // they were.
    if (!WriteFileAtomically(folder / name, bytes, &error)) {
        Log::Warning("images: cannot keep {0} on disk: {1}", MaskCredentials(url), error);
        return;
    }
    // false, because the file under this name is now the new one; only the old size leaves the
    // total. Replacing 300 bytes by 500 thus raises it by 200.
    DropDiskEntry(name, false);
    disk.push_back(DiskEntry{name, bytes.size()});
    diskIndex.emplace(name, std::prev(disk.end()));
    diskTotal += bytes.size();
    TrimDisk();
}

void ImageDownloader::DropDiskEntry(std::string name, bool removeFile) {
    auto found = diskIndex.find(name);
    if (found == diskIndex.end()) {
        return;
    }
    // The size is read and the list node erased while found is still valid; erasing the index
    // entry first would lose the iterator to both.
    diskTotal -= found->second->size;
    disk.erase(found->second);
    diskIndex.erase(found);
    if (removeFile) {
        std::error_code removed;
        std::filesystem::remove(folder / name, removed);
    }
}

void ImageDownloader::TrimDisk() {
    // With a bound of 100 and files of 40, 50 and 30 in order of use, the total of 120 loses the
    // 40 and stops at 80. A total equal to the bound is kept.
    while (!disk.empty() && diskTotal > config.diskBytes) {
        DropDiskEntry(disk.front().name, true);
    }
}

} // namespace Platform
