/*
 * Drives an image downloader through engine frames against a loopback HTTP server, and checks what
 * the widgets show, which requests arrive and what stays in the memory and disk caches. A test
 * sets up routes, calls Load on a widget, then steps frames until the completion or the fetch
 * state tells it to go on. Gates hold answers back on the server's threads, so the state in
 * between can be examined. Replacing the session while keeping the data folder stands for a
 * restart of the game.
 */
#include "platform/ui/UiTestWorld.h"

#include "platform/net/ImageDownloader.h"
#include "platform/net/WebClient.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/Sprite.h"
#include "platform/storage/FileIO.h"
#include "platform/time/Time.h"
#include "platform/ui/Image.h"
#include "support/EndedProcess.h"
#include "support/LoopbackServer.h"
#include "support/SettingsFolder.h"
#include "support/TestPictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

using Platform::Image;
using Platform::ImageDownloadSettings;
using Platform::Sprite;
using TestSupport::LoopbackServer;
using TestSupport::ServedReply;
using TestSupport::ServedRequest;

namespace {

constexpr const char* kPlaceholderSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64"><rect width="64" height="64"/></svg>)";

/// How one Load ended, as its completion saw it.
struct Outcome {
    // A count instead of a flag, so that a completion run twice is noticed.
    int calls = 0;
    bool shown = false;
    // The completion keeps a pointer to this Outcome, which must therefore stay in place for as
    // long as the completion can still run.
    Platform::ImageDownloader::Completion Record() {
        return [this](bool picture) {
            ++calls;
            shown = picture;
        };
    }
};

/// Holds a route's answers back until the test opens it, so the test sees what the player sees
/// while a picture is on its way.
struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    // Guarded by the mutex. It is never set back to false, so a request that comes after the
    // opening passes straight through.
    bool open = false;
    void Open() {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            open = true;
        }
        // Notifying after the lock is released spares the woken threads from blocking on it at
        // once; all are woken because several requests may wait at one gate.
        changed.notify_all();
    }
    // The predicate covers both a gate opened before the wait began and a spurious wake-up. After
    // a timeout the caller simply carries on and answers.
    void Wait() {
        std::unique_lock<std::mutex> lock(mutex);
        // Bounded, so a failing test cannot leave a server thread behind for ever.
        changed.wait_for(lock, std::chrono::seconds(20), [this] { return open; });
    }
};

/// One run of the game: an engine drawing into the recorder, its downloader and a placeholder.
struct Session : TestSupport::UiTestWorld {
    // The base class is constructed before these members, so the engine they are looked up from
    // already exists.
    Platform::ImageDownloader& images = Platform::ImageDownloader::Of(engine);
    const Sprite& placeholder =
        Platform::RenderWorld::Of(engine).sprites().Add("placeholder", kPlaceholderSvg);

    explicit Session(const ImageDownloadSettings& settings) {
        Platform::WebSettings web;
        // Short limits let a request that gets no answer end soon enough for a test to watch what
        // follows.
        web.connectTimeoutSeconds = 2;
        web.totalTimeoutSeconds = 5;
        Platform::WebClient::Of(engine).SetSettings(web);
        images.SetSettings(settings);
    }

    Image& Widget(const char* name) { return Box(name, {300, 300}, {96, 64}); }

    /// Runs frames until `done`, for at most `seconds` of real time (the frames themselves step
    /// the engine's clock by 1/60 s each).
    bool FramesUntil(const std::function<bool()>& done, double seconds = 20) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        // The condition is tested before the first frame, so one that already holds costs no
        // frames.
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            Frames(1);
        }
        // Asks once more, so a condition met by the last frame before the deadline still counts. A
        // predicate with side effects must therefore cope with being called again after it has
        // returned true.
        return done();
    }
    /// Until nothing is being fetched: every picture asked for has arrived or been given up.
    bool FramesUntilIdle() {
        return FramesUntil([this] { return images.fetchCount() == 0; });
    }
    /// The names the next frame draws.
    std::vector<std::string> Drawn() {
        // Looking at the screen advances the game by a frame, so two IsDrawn checks in a row
        // examine two successive frames.
        Frames(1);
        return backend->lastFrameNames();
    }
    bool IsDrawn(const std::string& name) {
        const std::vector<std::string> names = Drawn();
        return std::find(names.begin(), names.end(), name) != names.end();
    }
};

// Relies on a downloaded sprite carrying its address as its name, which also tells it apart from
// the placeholder.
bool Shows(const Image& image, const std::string& url) {
    return image.sprite != nullptr && image.sprite->name == url;
}

// Shares its name with the class under test, which is why the code here spells out
// Platform::ImageDownloader. Member order matters: destruction runs backwards, so the session goes
// first, then the server, the gates and finally the data folder.
class ImageDownloader : public testing::Test {
protected:
    // Let every held answer go before the server stops and joins its threads.
    ~ImageDownloader() override {
        // Runs before any member is destroyed. A handler still waiting at a gate would otherwise
        // hold up the joining of its thread until the wait times out.
        for (Gate& gate : gates) {
            gate.Open();
        }
    }

    // Declared first so that it is in place before the session's downloader settles on its cache
    // folder, and outlives every session.
    PlatformTest::SettingsFolder data;
    // Before the server: they outlive its threads.
    Gate gates[3];
    LoopbackServer server;
    std::unique_ptr<Session> session = std::make_unique<Session>(ImageDownloadSettings{});

    /// The game quits and starts again: memory is gone, the data folder stays.
    void NewSession(const ImageDownloadSettings& settings = {}) {
        // The old session has to be gone before the next is built; assigning directly would
        // construct the new one while the old still existed. References to widgets or sprites of
        // the old session are dead after this.
        session.reset();
        session = std::make_unique<Session>(settings);
    }
    std::string Url(const std::string& path) const { return server.url() + path; }
    std::size_t Asked(const std::string& path) const {
        // Counts over the server's whole life, so requests from earlier sessions are included.
        const std::vector<ServedRequest> requests = server.Requests();
        return static_cast<std::size_t>(std::count_if(
            requests.begin(), requests.end(), [&path](const ServedRequest& r) { return r.path == path; }));
    }
    std::filesystem::path CacheFile(const std::string& url) const {
        return data.folder.Path() / "image-cache" / Platform::ImageDownloader::DiskName(url);
    }
    /// Loads `path` into a new widget and waits until it is shown.
    Image& Loaded(const std::string& path, const char* widget = "flag") {
        Image& image = session->Widget(widget);
        session->images.Load(Url(path), image, &session->placeholder);
        // An ASSERT needs a void function, so a failed wait is only recorded here and the image is
        // returned regardless. A picture already in a cache meets the condition without a single
        // frame.
        EXPECT_TRUE(session->FramesUntil([&] { return Shows(image, Url(path)); })) << path;
        return image;
    }
};

} // namespace

TEST_F(ImageDownloader, ShowsThePlaceholderAtOnceAndThePictureWhenItArrives) {
    struct Case {
        const char* path;
        std::string bytes;
        float width;
        float height;
    };
    // Each case uses the gate with its own index, so there can be no more cases than the fixture
    // has gates.
    const Case cases[] = {
        {"/flags/quad.png", TestSupport::kQuadPng, 2, 2},
        {"/flags/ua.svg", TestSupport::kFlagSvg, 48, 32},
        {"/flags/dot.gif", TestSupport::kDotGif, 1, 1},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        server.Route("GET", cases[i].path, [this, i, &cases](const ServedRequest&, ServedReply& reply) {
            gates[i].Wait();
            reply.body = cases[i].bytes;
        });
    }
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        Gate& gate = gates[i];
        SCOPED_TRACE(c.path);
        Image& image = session->Widget(c.path);
        Outcome outcome;
        session->images.Load(Url(c.path), image, &session->placeholder, outcome.Record());
        // Checked before any frame has run: Load itself puts the placeholder in.
        EXPECT_EQ(image.sprite, &session->placeholder);
        session->Frames(3);
        EXPECT_TRUE(session->IsDrawn("placeholder"));
        EXPECT_EQ(outcome.calls, 0);

        gate.Open();
        ASSERT_TRUE(session->FramesUntil([&] { return outcome.calls > 0; }));
        EXPECT_EQ(outcome.calls, 1);
        EXPECT_TRUE(outcome.shown);
        ASSERT_TRUE(Shows(image, Url(c.path)));
        EXPECT_EQ(image.sprite->pixelSize.x, c.width);
        EXPECT_EQ(image.sprite->pixelSize.y, c.height);
        EXPECT_TRUE(session->IsDrawn(Url(c.path)));
        EXPECT_FALSE(session->IsDrawn("placeholder"));
        // Kept in both caches, the disk's copy byte for byte what was served.
        EXPECT_TRUE(session->images.IsInMemory(Url(c.path)));
        // A missing file becomes an empty string and fails the comparison, instead of throwing on
        // an empty optional.
        EXPECT_EQ(Platform::ReadTextFile(CacheFile(Url(c.path))).value_or(""), c.bytes);
        // Extra frames give a second completion or a repeated request the chance to show up.
        session->Frames(30);
        EXPECT_EQ(outcome.calls, 1);
        EXPECT_EQ(Asked(c.path), 1u);
        // Destruction takes effect at the end of a frame, so one more frame clears this widget
        // before the next case looks at what is drawn.
        Platform::Destroy(image.gameObject());
        session->Frames(1);
    }
}

TEST_F(ImageDownloader, PictureInMemoryIsInPlaceBeforeLoadReturnsAndAsksTheServerNothing) {
    server.Answer("GET", "/flags/se.png", 200, TestSupport::kQuadPng);
    const Image& first = Loaded("/flags/se.png");

    Image& second = session->Widget("second");
    Outcome outcome;
    session->images.Load(Url("/flags/se.png"), second, &session->placeholder, outcome.Record());
    // Comparing pointers shows that both images share one sprite, not two decoded copies.
    EXPECT_EQ(second.sprite, first.sprite);
    // No frame has run since Load, so the completion was called inside it.
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_TRUE(outcome.shown);
    session->Frames(30);
    EXPECT_EQ(Asked("/flags/se.png"), 1u);
    EXPECT_EQ(outcome.calls, 1);
}

TEST_F(ImageDownloader, PictureOnDiskServesANewSessionWithoutAskingTheServer) {
    server.Answer("GET", "/flags/se.png", 200, TestSupport::kQuadPng);
    Loaded("/flags/se.png");
    EXPECT_EQ(session->images.diskFolder(), data.folder.Path() / "image-cache");
    ASSERT_TRUE(std::filesystem::is_regular_file(CacheFile(Url("/flags/se.png"))));

    NewSession();
    // Rules out the memory cache, leaving the disk as the source of the picture below.
    EXPECT_FALSE(session->images.IsInMemory(Url("/flags/se.png")));
    Image& image = session->Widget("flag");
    Outcome outcome;
    session->images.Load(Url("/flags/se.png"), image, &session->placeholder, outcome.Record());
    // The file is read and decoded within Load, so a picture on disk needs no placeholder frame
    // either.
    EXPECT_TRUE(Shows(image, Url("/flags/se.png")));
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_TRUE(session->IsDrawn(Url("/flags/se.png")));
    session->Frames(30);
    // The one request is from the first session; the server outlives both.
    EXPECT_EQ(Asked("/flags/se.png"), 1u);
}

TEST_F(ImageDownloader, DamagedDiskCopyIsDroppedAndFetchedAgain) {
    const std::string png = TestSupport::kQuadPng;
    std::string flipped = png;
    // The chunk's type name takes four bytes, so an offset of 6 reaches the third byte of its
    // data. Flipping one bit there keeps the file's length and header intact, so only a check of
    // the content can notice.
    flipped[png.find("IDAT") + 6] ^= 0x10;
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"garbage", "this is no picture at all"},
        {"cut short", png.substr(0, png.size() - 9)},
        {"a byte changed", flipped},
        {"empty", ""},
    };
    server.Answer("GET", "/flags/se.png", 200, png);
    const std::string url = Url("/flags/se.png");
    Loaded("/flags/se.png");
    std::size_t asked = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The session ends before its file is overwritten, so the damage is met by a downloader
        // that starts with it, as after a restart.
        session.reset();
        ASSERT_TRUE(Platform::WriteFileAtomically(CacheFile(url), c.bytes));
        NewSession();
        Image& image = session->Widget("flag");
        Outcome outcome;
        session->images.Load(url, image, &session->placeholder, outcome.Record());
        // Unlike an intact copy, a damaged one leaves the placeholder in and the completion
        // pending until the new download ends.
        EXPECT_EQ(image.sprite, &session->placeholder);
        EXPECT_EQ(outcome.calls, 0);
        EXPECT_FALSE(std::filesystem::exists(CacheFile(url))) << "the damaged copy is deleted at once";

        ASSERT_TRUE(session->FramesUntil([&] { return outcome.calls > 0; }));
        EXPECT_TRUE(outcome.shown);
        EXPECT_TRUE(Shows(image, url));
        // One more request per case: 2 after the first, 5 after the fourth. Each download also
        // puts back a good copy, which the next case damages again.
        EXPECT_EQ(Asked("/flags/se.png"), ++asked);
        EXPECT_EQ(Platform::ReadTextFile(CacheFile(url)).value_or(""), png);
    }
}

TEST_F(ImageDownloader, FailedDownloadKeepsThePlaceholderAndIsTriedAgainThreeTimesWithGrowingPauses) {
    struct Case {
        const char* path;
        int status;
        std::string body;
    };
    // Three of these arrive with status 200 and still count as failures, because the body does not
    // decode as a picture.
    const Case cases[] = {
        {"/missing.png", 404, "{\"error\":\"e404\"}"},
        {"/broken.png", 500, ""},
        {"/page.png", 200, "<html><body>Log in to continue</body></html>"},
        {"/cut.png", 200, TestSupport::CutShort(TestSupport::kQuadPng, 30)},
        {"/bad.svg", 200, "<svg this is not finished"},
    };
    for (const Case& c : cases) {
        server.Answer("GET", c.path, c.status, c.body);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Image& image = session->Widget(c.path);
        Outcome outcome;
        const std::string url = Url(c.path);
        session->images.Load(url, image, &session->placeholder, outcome.Record());
        // Each pause as set when a failure is handled: from then until the next try.
        std::vector<double> pauses;
        // Remembers the state at the previous poll, so that a pause is recorded once, on the
        // change from in flight to waiting, and not again on each frame of the pause.
        bool wasInFlight = true;
        ASSERT_TRUE(session->FramesUntil([&] {
            const auto state = session->images.Fetching(url);
            if (state && !state->inFlight && wasInFlight) {
                pauses.push_back(state->retryAt - Platform::Time::realtimeSinceStartup());
            }
            wasInFlight = state && state->inFlight;
            // Inside the predicate, so it is checked at each poll: the placeholder must not
            // flicker between tries.
            EXPECT_EQ(image.sprite, &session->placeholder);
            // The fetch's record disappears when the downloader gives up, which ends the wait.
            return !state.has_value();
        }));
        ASSERT_EQ(pauses.size(), 3u);
        // The pauses double from 1 s to 2 s to 4 s. The tolerance is a little more than one frame
        // of 1/60 s.
        EXPECT_NEAR(pauses[0], 1.0, 0.02);
        EXPECT_NEAR(pauses[1], 2.0, 0.02);
        EXPECT_NEAR(pauses[2], 4.0, 0.02);
        EXPECT_EQ(Asked(c.path), 4u) << "the first try and three more";
        EXPECT_EQ(outcome.calls, 1);
        EXPECT_FALSE(outcome.shown);
        EXPECT_EQ(image.sprite, &session->placeholder);
        EXPECT_TRUE(session->IsDrawn("placeholder"));
        EXPECT_FALSE(session->images.IsInMemory(url));
        EXPECT_FALSE(std::filesystem::exists(CacheFile(url)));
        // Given up for good: later frames send nothing.
        session->Frames(600);
        // The 600 frames step the clock by 10 s, longer than the 8 s that another doubled pause
        // would take.
        EXPECT_EQ(Asked(c.path), 4u);
    }
}

TEST_F(ImageDownloader, TriesAreBoundedWhenNothingAnswersAtAll) {
    // The address bypasses the test server, so the failure is one of connecting and brings no HTTP
    // status.
    const std::string url = "http://127.0.0.1:" + std::to_string(TestSupport::ClosedPort()) + "/flag.png";
    Image& image = session->Widget("flag");
    Outcome outcome;
    session->images.Load(url, image, &session->placeholder, outcome.Record());
    int attempts = 0;
    ASSERT_TRUE(session->FramesUntil([&] {
        const auto state = session->images.Fetching(url);
        // Keeps the highest number seen, since the state is gone by the time the wait ends.
        attempts = state ? std::max(attempts, state->attempts) : attempts;
        return !state.has_value();
    }));
    // The same limit as for bad answers: one try and three retries.
    EXPECT_EQ(attempts, 4);
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_FALSE(outcome.shown);
    EXPECT_EQ(image.sprite, &session->placeholder);
}

TEST_F(ImageDownloader, ImagesAskingForOneAddressShareOneDownloadWhetherInFlightOrWaitingToRetry) {
    Gate& gate = gates[0];
    server.Route("GET", "/flags/se.png", [&gate](const ServedRequest&, ServedReply& reply) {
        gate.Wait();
        reply.body = TestSupport::kQuadPng;
    });
    int tries = 0;
    // The handler runs on the server's threads, so its counter needs a lock.
    std::mutex triesMutex;
    server.Route("GET", "/flags/no.png", [&](const ServedRequest&, ServedReply& reply) {
        const std::lock_guard<std::mutex> lock(triesMutex);
        // The first try fails; the retry brings the picture.
        reply.status = ++tries == 1 ? 503 : 200;
        // Reads the counter the line above has just raised: 1 goes with 503 and "busy", 2 with 200
        // and the picture.
        reply.body = tries == 1 ? "busy" : TestSupport::kRedPng;
    });

    Image& first = session->Widget("first");
    Image& second = session->Widget("second");
    Outcome one;
    Outcome two;
    session->images.Load(Url("/flags/se.png"), first, &session->placeholder, one.Record());
    // Lets the first request get under way, so the second image joins a download already in
    // flight.
    session->Frames(5);
    session->images.Load(Url("/flags/se.png"), second, &session->placeholder, two.Record());
    EXPECT_EQ(second.sprite, &session->placeholder);
    gate.Open();
    ASSERT_TRUE(session->FramesUntil([&] { return one.calls > 0 && two.calls > 0; }));
    EXPECT_TRUE(Shows(first, Url("/flags/se.png")));
    // One download yields one sprite, shared by both images.
    EXPECT_EQ(first.sprite, second.sprite);
    EXPECT_EQ(Asked("/flags/se.png"), 1u);

    Image& third = session->Widget("third");
    Image& fourth = session->Widget("fourth");
    Outcome three;
    Outcome four;
    const std::string url = Url("/flags/no.png");
    session->images.Load(url, third, &session->placeholder, three.Record());
    // Stops in the pause after the 503, when the fetch still exists but no request is out.
    ASSERT_TRUE(session->FramesUntil([&] {
        const auto state = session->images.Fetching(url);
        return state && !state->inFlight;
    }));
    session->images.Load(url, fourth, &session->placeholder, four.Record());
    EXPECT_EQ(session->images.Fetching(url)->attempts, 1) << "joined the pause, sent nothing";
    ASSERT_TRUE(session->FramesUntil([&] { return three.calls > 0 && four.calls > 0; }));
    EXPECT_TRUE(three.shown && four.shown);
    EXPECT_TRUE(Shows(fourth, url));
    // The failed try and its retry serve both images; separate downloads would have asked more
    // often.
    EXPECT_EQ(Asked("/flags/no.png"), 2u);
}

TEST_F(ImageDownloader, ImageDestroyedBeforeItsPictureArrivesIsNeverTouched) {
    Gate& gate = gates[0];
    server.Route("GET", "/flags/se.png", [&gate](const ServedRequest&, ServedReply& reply) {
        gate.Wait();
        reply.body = TestSupport::kQuadPng;
    });
    const std::string url = Url("/flags/se.png");
    Image& gone = session->Widget("gone");
    // Covers the second way for an image to vanish: its component is destroyed while the object it
    // sat on lives on.
    Image& goneAlone = session->Widget("image destroyed alone");
    Image& stays = session->Widget("stays");
    Outcome goneOutcome;
    Outcome aloneOutcome;
    Outcome staysOutcome;
    session->images.Load(url, gone, &session->placeholder, goneOutcome.Record());
    session->images.Load(url, goneAlone, &session->placeholder, aloneOutcome.Record());
    session->images.Load(url, stays, &session->placeholder, staysOutcome.Record());
    // Taken while the image is still alive, since the reference to it cannot be used once it has
    // been freed.
    Platform::GameObject& aloneObject = goneAlone.gameObject();
    Platform::Destroy(gone.gameObject());
    Platform::Destroy(goneAlone);
    session->Frames(2); // both are freed at the end of the first frame
    gate.Open();
    // The surviving image keeps the shared download going; with nobody left waiting it would be
    // dropped.
    ASSERT_TRUE(session->FramesUntil([&] { return staysOutcome.calls > 0; }));
    EXPECT_TRUE(Shows(stays, url));
    // A load whose image is gone ends silently: its completion is not even told of a failure.
    EXPECT_EQ(goneOutcome.calls, 0);
    EXPECT_EQ(aloneOutcome.calls, 0);
    // The object itself is still usable and has merely lost its image.
    EXPECT_EQ(aloneObject.GetComponent<Image>(), nullptr);
    session->Frames(5);
}

TEST_F(ImageDownloader, DownloadNobodyWaitsForAnyMoreIsDropped) {
    Gate& gate = gates[0];
    server.Route("GET", "/flags/se.png", [&gate](const ServedRequest&, ServedReply& reply) {
        gate.Wait();
        reply.body = TestSupport::kQuadPng;
    });
    const std::string url = Url("/flags/se.png");
    Image& image = session->Widget("flag");
    Outcome outcome;
    session->images.Load(url, image, &session->placeholder, outcome.Record());
    session->Frames(2);
    Platform::Destroy(image.gameObject());
    session->Frames(2);
    // The gate is still closed, so the fetch ended because its last image went, not because an
    // answer came.
    EXPECT_EQ(session->images.fetchCount(), 0u);
    gate.Open();
    session->Frames(30);
    EXPECT_EQ(outcome.calls, 0);
    // The late answer must not slip into the cache after the fetch was dropped.
    EXPECT_FALSE(session->images.IsInMemory(url));
}

TEST_F(ImageDownloader, LaterLoadOfTheSameImageReplacesTheEarlierOne) {
    Gate& gate = gates[0];
    server.Route("GET", "/slow.png", [&gate](const ServedRequest&, ServedReply& reply) {
        gate.Wait();
        reply.body = TestSupport::kRedPng;
    });
    server.Answer("GET", "/fast.png", 200, TestSupport::kQuadPng);
    Image& image = session->Widget("flag");
    Outcome slow;
    Outcome fast;
    session->images.Load(Url("/slow.png"), image, &session->placeholder, slow.Record());
    session->Frames(2);
    session->images.Load(Url("/fast.png"), image, &session->placeholder, fast.Record());
    ASSERT_TRUE(session->FramesUntil([&] { return fast.calls > 0; }));
    // The slow answer is released only after the fast picture is up, the order in which a stale
    // result could overwrite the newer one.
    gate.Open();
    ASSERT_TRUE(session->FramesUntilIdle());
    session->Frames(30);
    EXPECT_TRUE(Shows(image, Url("/fast.png")));
    // A replaced load never calls its completion, so callers cannot count on hearing from each
    // one.
    EXPECT_EQ(slow.calls, 0);
    EXPECT_EQ(fast.calls, 1);
}

TEST_F(ImageDownloader, MemoryCacheKeepsItsBoundsAndAShownPictureOutlivesItsEviction) {
    const std::vector<std::string> paths{"/a.png", "/b.png", "/c.png", "/d.png"};
    for (const std::string& path : paths) {
        server.Answer("GET", path, 200, TestSupport::kQuadPng);
    }
    ImageDownloadSettings settings;
    settings.memoryPictures = 2;
    NewSession(settings);
    Platform::SpriteLibrary& library = Platform::RenderWorld::Of(session->engine).sprites();
    std::vector<Image*> images;
    for (const std::string& path : paths) {
        images.push_back(&Loaded(path, path.c_str()));
        EXPECT_LE(session->images.memoryPictures(), 2u);
    }
    // With room for two, c pushes out a and d pushes out b, the pictures used longest ago.
    EXPECT_FALSE(session->images.IsInMemory(Url("/a.png")));
    EXPECT_FALSE(session->images.IsInMemory(Url("/b.png")));
    EXPECT_TRUE(session->images.IsInMemory(Url("/d.png")));
    // Out of the cache, still on screen.
    EXPECT_TRUE(Shows(*images[0], Url("/a.png")));
    EXPECT_TRUE(session->IsDrawn(Url("/a.png")));
    // Four pictures are alive although the cache holds at most two; the images on screen keep the
    // others.
    EXPECT_EQ(library.pictureCount(), 4u);
    // The last image showing it goes: so does the picture.
    Platform::Destroy(images[0]->gameObject());
    session->Frames(2);
    EXPECT_EQ(library.pictureCount(), 3u);
    // Another image showing a picture of the cache lets go of it; the cache keeps it.
    session->images.Load(Url("/a.png"), *images[3], &session->placeholder);
    // No image shows d now, so the cache alone keeps it alive.
    EXPECT_TRUE(session->images.IsInMemory(Url("/d.png")));

    // A bound in bytes: each picture counts its file and its 2x2 pixels; only one fits.
    settings.memoryBytes = TestSupport::kQuadPng.size() + 16 + 10;
    // Four pixels of four bytes make the 16, and the spare 10 bytes cannot hold a second picture.
    // The new bound evicts at once, without waiting for a frame or another load.
    session->images.SetSettings(settings);
    EXPECT_EQ(session->images.memoryPictures(), 1u);
    EXPECT_LE(session->images.memoryBytes(), settings.memoryBytes);
}

TEST_F(ImageDownloader, DiskCacheKeepsItsBoundDroppingTheFileUsedLongestAgo) {
    for (const char* path : {"/a.png", "/b.png", "/c.png", "/d.png"}) {
        server.Answer("GET", path, 200, TestSupport::kQuadPng);
    }
    auto cached = [this](const char* path) { return std::filesystem::exists(CacheFile(Url(path))); };
    ImageDownloadSettings settings;
    // Room for two files.
    settings.diskBytes = TestSupport::kQuadPng.size() * 5 / 2;
    // The bound is two and a half files, so a third file always forces one out.
    NewSession(settings);
    Loaded("/a.png", "a");
    Loaded("/b.png", "b");
    // Shown again from memory: its file counts as used too.
    Loaded("/a.png", "a again");
    // The order of use is now b, a, c. Going by download time alone would have dropped a instead
    // of b.
    Loaded("/c.png", "c");
    EXPECT_EQ(session->images.diskFiles(), 2u);
    EXPECT_LE(session->images.diskBytes(), settings.diskBytes);
    EXPECT_TRUE(cached("/a.png"));
    EXPECT_FALSE(cached("/b.png"));
    EXPECT_TRUE(cached("/c.png"));

    // Files from earlier days, a older than c; a session that shows a makes it the newer one.
    const auto now = std::filesystem::file_time_type::clock::now();
    // A file's write time is what carries its last use from one session to the next, so backdating
    // it imitates older use.
    std::filesystem::last_write_time(CacheFile(Url("/a.png")), now - std::chrono::hours(2));
    std::filesystem::last_write_time(CacheFile(Url("/c.png")), now - std::chrono::hours(1));
    NewSession(settings);
    Loaded("/a.png");
    // Another restart makes sure that the recent use of a is read back from the disk and not
    // remembered in memory.
    NewSession(settings);
    Loaded("/d.png");
    EXPECT_TRUE(cached("/a.png"));
    // Adding d exceeds the bound, and c, an hour old, is now the one used longest ago.
    EXPECT_FALSE(cached("/c.png"));
    EXPECT_TRUE(cached("/d.png"));
    // One request across all these sessions: a was never dropped from the disk and fetched again.
    EXPECT_EQ(Asked("/a.png"), 1u);

    // A smaller bound applies to what an earlier session left.
    settings.diskBytes = TestSupport::kQuadPng.size();
    NewSession(settings);
    // No Load has been called yet, so applying the settings is enough to trim the folder.
    EXPECT_EQ(session->images.diskFiles(), 1u);
    EXPECT_LE(session->images.diskBytes(), settings.diskBytes);
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator(session->images.diskFolder())) {
        ++files;
    }
    // Counts the real folder, so a file the downloader had lost track of, or a temporary one,
    // would show up.
    EXPECT_EQ(files, 1u);
}

TEST_F(ImageDownloader, WritesCutShortByAnEndedProcessAreClearedAndOtherFilesLeftAlone) {
    const std::filesystem::path folder = data.folder.Path() / "image-cache";
    std::filesystem::create_directories(folder);
    // The address is never fetched; it only supplies a name of the form the cache uses.
    const std::string name = Platform::ImageDownloader::DiskName("https://cdn.example.org/a.png");
    const std::filesystem::path leftover =
        folder / (name + ".tmp-" + std::to_string(PlatformTest::EndedProcessId()) + "-1");
    // The name carries the id of a process that has ended, so no writer can still be about to
    // finish this file.
    ASSERT_TRUE(Platform::WriteFileAtomically(leftover, "half a picture"));
    ASSERT_TRUE(Platform::WriteFileAtomically(folder / "notes.txt", "not ours"));
    // The fixture's first session started before these files existed; a new one meets them at its
    // start.
    NewSession();
    // Neither the leftover nor the foreign file counts as a cached picture.
    EXPECT_EQ(session->images.diskFiles(), 0u);
    EXPECT_FALSE(std::filesystem::exists(leftover));
    EXPECT_TRUE(std::filesystem::exists(folder / "notes.txt"));
}
