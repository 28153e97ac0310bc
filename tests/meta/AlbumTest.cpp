// The album against the real astronaut-server: the collection and its thumbnails, unlocking with
// gems, the full picture, saving it to a gallery folder, and where the desktop's gallery is.
#include "BoardsWorld.h"

#include "backend/BackStorePointsInfo.h"
#include "core/UI_AudioController.h"
#include "meta/AlbumController.h"
#include "meta/AlbumPanel.h"
#include "meta/AssetBundleApi.h"
#include "meta/ItemScrollWallpaper.h"
#include "platform/log/Log.h"
#include "platform/net/WebRequest.h"
#include "platform/scene/GameObject.h"
#include "platform/services/GallerySaver.h"
#include "platform/services/desktop/DesktopGallery.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiBuilder.h"
#include "scene/AlbumScreen.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

using namespace QuorvexAstronaut;
using NS_Core::AlbumPanel;
using NS_Core::ItemScrollWallpaper;
using NS_Core::NS_Singleton::AlbumController;
using NS_Core::NS_Singleton::BackController;
using NS_Core::NS_Singleton::SaveDataControllerBackEnd;
using NS_Core::NS_Singleton::UI_AudioController;

namespace {

/// Every interface sound asked for, by the pool's field.
class SoundLog final : public UI_AudioController {
public:
    // Nothing is played here. Only the template's address is kept, so asking twice for the same
    // clip leaves two entries.
    void ReuseAudioClip(const Platform::ObjectTemplate* clip, bool /*editPitch*/) override {
        clips.push_back(clip);
    }
    // `clip` is a pointer to a field of the pool, looked up at the moment of counting. Requests
    // are matched by template address, so two fields that share a template could not be told
    // apart.
    int Count(Clip clip) const {
        return static_cast<int>(std::count(clips.begin(), clips.end(), guiAudioPool.*clip));
    }
    // In the order asked for. It is never emptied, so a count covers the whole life of the world,
    // not just the last press.
    std::vector<const Platform::ObjectTemplate*> clips;
};

/// A signed-in game with the album controller and the album page on a menu canvas, and a gallery
/// that is a folder of the test's own.
struct AlbumGame : BoardsTest::BoardsGame {
    // The base has already started the server and built the backend client by the time these
    // members are created.
    AlbumController& album = Create("AlbumController").AddComponent<AlbumController>();
    SoundLog& sounds = Create("UI_AudioController").AddComponent<SoundLog>();
    // One template for each sound the tests tell apart. The pool keeps pointers into this vector,
    // so it must not grow or be reassigned after the constructor.
    std::vector<Platform::ObjectTemplate> soundTemplates = std::vector<Platform::ObjectTemplate>(3);
    // Only a path: nothing creates the folder here, and until a first save it may not exist.
    std::filesystem::path gallery = data.folder.File("gallery");
    // `page` and `panel` point at objects of the scene, set by the constructor and not owned here.
    Platform::GameObject* page = nullptr;
    AlbumPanel* panel = nullptr;
    // How often the panel sent the player to buy gems, which is what a press without enough gems
    // leads to.
    int buyGemsOpened = 0;

    AlbumGame() : BoardsGame(BoardsTest::ServerSetup{}) {
        sounds.guiAudioPool.click = &soundTemplates[0];
        sounds.guiAudioPool.buy = &soundTemplates[1];
        sounds.guiAudioPool.cantBuy = &soundTemplates[2];
        // The gallery service is shared by the whole process, so it has to be replaced before a
        // test presses save, and taken away again in the destructor.
        Platform::GallerySaver::SetService(std::make_unique<Platform::FolderGallery>(gallery));
        Platform::Canvas& canvas = Platform::UiBuilder::MakeCanvas(scene, "MainMenuCanvas", 15);
        Platform::RectTransform& area = Platform::UiBuilder::Element(canvas.rect(), "AlbumPage");
        Platform::UiBuilder::Place(area, Platform::UiBuilder::Anchor::Stretch, {0, -90},
                                   Platform::Vector2{-720, -380});
        page = &area.gameObject();
        // Switched off before the panel is built on it, so that the page opens only when a test
        // has the collection ready.
        page->SetActive(false);
        panel = &Scene::BuildAlbumPanel(scene, Platform::UiBuilder{}, area);
        // The hook only counts, since there is no gem shop in this world. It captures `this`, so
        // the panel must not call it once the world is gone.
        panel->openBuyGemsPanel = [this] { ++buyGemsOpened; };
    }
    // Without this the next test in the same process would find a gallery that points into this
    // test's folder.
    ~AlbumGame() { Platform::GallerySaver::SetService(nullptr); }

    /// Signs in, gives the player `gems` on the server and in the game, fetches the collection
    /// and opens the page, all thumbnails loaded.
    void OpenWith(int gems) {
        SignIn();
        // With 0 nothing is posted, and the player keeps what a new account has.
        if (gems > 0) {
            QuorvexAstronaut::NS_Core::NS_BackEnd::BackStorePointsInfo points;
            points.storePointsPost.honorPoints = gems;
            TestSupport::CallOutcome outcome;
            // `points` is both the source of the posted body and the place the answer is written
            // to, so it must live until the request is done. That is why the wait stands inside
            // this block.
            back.StartRoutine(back.MakeRequest(BackController::Url(SaveDataControllerBackEnd::StorePointsUrl),
                                               &points.storePointsPost, "POST", points, true, outcome.Error(),
                                               outcome.Success()));
            ASSERT_TRUE(FramesUntil([&] { return outcome.done(); }));
            ASSERT_EQ(outcome.successes, 1) << points.responseJson;
        }
        // The post above goes to the server, so the game's own count is set by hand. Both then
        // start from the same figure, and an unlock can be checked on each side.
        game.gemsSum = gems;
        album.GetUserWallpapers();
        // The list must be there before the page is switched on, because the tests expect one item
        // for each entry of it.
        ASSERT_TRUE(FramesUntil([&] { return !album.userImagesInfo.empty(); })) << ServerLog();
        page->SetActive(true);
        // A condition that is always true still runs one frame and then waits until no request or
        // picture is on its way. Here that means every thumbnail has loaded or failed.
        ASSERT_TRUE(FramesUntil([] { return true; }));
    }
    // at() throws for an index outside the list, and a negative one turns into a huge number and
    // throws as well.
    ItemScrollWallpaper& Item(int index) { return *panel->albumItems.at(static_cast<std::size_t>(index)); }
    /// The server's gems for this player, from a fresh profile.
    int ServerGems() {
        TestSupport::CallOutcome outcome;
        // The answer lands in back.loginInfo, so the number returned is the server's and not the
        // game's gemsSum. The call also replaces the profile the game holds.
        back.StartRoutine(back.GetUserInfo(false, outcome.Error(), outcome.Success()));
        EXPECT_TRUE(FramesUntil([&] { return outcome.done(); }));
        return back.loginInfo.loginResponse.user.honorPoints;
    }
    /// Presses the item's button and waits for what it started.
    void Press(int index) {
        // What a press does depends on the item's state: a locked item is bought, an unlocked one
        // downloads its full picture, and one that holds its picture saves it to the gallery.
        Item(index).unlockButtonBtn->Press();
        ASSERT_TRUE(FramesUntil([] { return true; }));
    }
    std::vector<std::filesystem::path> GalleryFiles() {
        std::vector<std::filesystem::path> files;
        // Iterating over a folder that does not exist would throw, and before the first save there
        // may be none. The result is then an empty list.
        if (std::filesystem::exists(gallery / AlbumPanel::kGalleryAlbum)) {
            for (const auto& entry :
                 std::filesystem::directory_iterator(gallery / AlbumPanel::kGalleryAlbum)) {
                files.push_back(entry.path());
            }
        }
        // A directory is listed in no particular order, so sorting keeps the result the same from
        // run to run.
        std::sort(files.begin(), files.end());
        return files;
    }
    // Fetches the address with a request of its own, apart from the album's code, to give the
    // tests bytes to compare with. The request is a local, so the wait must end before the
    // function returns.
    std::string Download(const std::string& url) {
        Platform::WebRequest request(url);
        request.Send();
        EXPECT_TRUE(FramesUntil([&] { return request.isDone(); }));
        return request.data();
    }
};

} // namespace

TEST(Album, EveryPictureGetsItsThumbnailAndTheSecretOneStaysHidden) {
    AlbumGame world;
    world.OpenWith(0);
    const auto& images = world.album.userImagesInfo;
    ASSERT_GE(images.size(), 12u);
    // The loop below uses one index for both lists, so a difference in length has to stop the test
    // here.
    ASSERT_EQ(world.panel->albumItems.size(), images.size());
    // The count covers hidden pictures too: with 12 pictures and none bought it reads "0/12".
    EXPECT_EQ(world.panel->unlockedPicturesText->text(), "0/" + std::to_string(images.size()));
    for (std::size_t i = 0; i < images.size(); ++i) {
        SCOPED_TRACE(images[i].imageThumbnailPath);
        ItemScrollWallpaper& item = world.Item(static_cast<int>(i));
        // `id` is the server's number for the picture, while `arrayId` is its position in the
        // list.
        EXPECT_EQ(item.id, images[i].wallpaperId);
        EXPECT_EQ(item.arrayId, static_cast<int>(i));
        EXPECT_EQ(item.priceText->text(), "BUY   " + std::to_string(images[i].price));
        // Price and button text take turns: a locked item shows the price, and after the purchase
        // the button text replaces it.
        EXPECT_TRUE(item.priceText->gameObject().activeSelf());
        EXPECT_FALSE(item.buttonText->gameObject().activeSelf());
        // A hidden picture still has an item with its thumbnail, only switched off. Leaving it out
        // would shift every later item away from its entry in userImagesInfo.
        EXPECT_EQ(item.gameObject().activeSelf(), !images[i].is_hidden);
        // The thumbnail itself, not the placeholder: a 270 x 480 picture.
        ASSERT_NE(item.iconImage->sprite, nullptr);
        EXPECT_EQ(item.iconImage->sprite->pixelSize.x, 270);
        EXPECT_EQ(item.iconImage->sprite->pixelSize.y, 480);
        EXPECT_FALSE(item.tryAgainButton->gameObject().activeSelf());
    }
    EXPECT_FALSE(world.panel->internetCheckText->gameObject().activeSelf());
}

TEST(Album, AnUnlockCostsThePriceOnlyWhenTheGemsAreThere) {
    struct Case {
        const char* name;
        int gems;
        bool unlocked;
    };
    // At a price of 100, 120 gems buy the picture and leave 20. With 60 nothing is taken, the
    // count stays 60 and the gem shop is asked for once.
    for (const Case& c : {Case{"enough gems", 120, true}, Case{"too few gems", 60, false}}) {
        SCOPED_TRACE(c.name);
        // A new world for each case, with its own server and database, so neither the gems nor the
        // unlock of the first case reach the second.
        AlbumGame world;
        world.OpenWith(c.gems);
        // The second picture costs 100.
        const int price = world.album.userImagesInfo[1].price;
        // The two cases only work for a price from 61 to 120: 120 gems must cover it and 60 must
        // not.
        ASSERT_EQ(price, 100);
        const std::string total = std::to_string(world.album.userImagesInfo.size());
        world.Press(1);
        // The unlock is kept twice, in the item on the page and in the album's list, and both have
        // to change together.
        EXPECT_EQ(world.Item(1).isUnlocked, c.unlocked);
        EXPECT_EQ(world.album.userImagesInfo[1].hasBeenUnlocked, c.unlocked);
        EXPECT_EQ(world.buyGemsOpened, c.unlocked ? 0 : 1);
        EXPECT_EQ(world.panel->unlockedPicturesText->text(), (c.unlocked ? "1/" : "0/") + total);
        // The game's own count, checked before ServerGems() fetches the profile again. The same
        // sum is then expected from the server.
        EXPECT_EQ(static_cast<int>(world.game.gemsSum), c.unlocked ? c.gems - price : c.gems);
        EXPECT_EQ(world.sounds.Count(&UI_AudioController::GuiAudioPool::buy), c.unlocked ? 1 : 0);
        const auto& events = world.services.analytics->events;
        // The purchase is reported to analytics once, and an attempt that fails for lack of gems
        // is not reported as one.
        EXPECT_EQ(std::count(events.begin(), events.end(), "Wallpaper_Purchased_For_Gems"),
                  c.unlocked ? 1 : 0);
        EXPECT_EQ(world.ServerGems(), c.unlocked ? c.gems - price : c.gems);
        if (c.unlocked) {
            EXPECT_EQ(world.Item(1).buttonText->text(), AlbumPanel::kDownloadLabel);
            EXPECT_TRUE(world.Item(1).buttonText->gameObject().activeSelf());
            EXPECT_FALSE(world.Item(1).priceText->gameObject().activeSelf());
            // The bought item also swaps the picture of its button, from buying to saving.
            EXPECT_EQ(world.Item(1).buttonImage->sprite, world.panel->SaveToPhoneButtonSprite());
        }
        // The server's own list agrees after a fresh fetch.
        world.album.GetUserWallpapers();
        // The list is already filled from the first fetch, so waiting for it to be non-empty would
        // prove nothing. The wait rests on the request no longer being in flight.
        ASSERT_TRUE(world.FramesUntil([] { return true; }));
        EXPECT_EQ(world.album.userImagesInfo[1].hasBeenUnlocked, c.unlocked);
    }
}

TEST(Album, TheFullPictureIsDownloadedShownAndSavedOnce) {
    AlbumGame world;
    // 60 gems are enough for the first picture, though not for the second, which costs 100.
    world.OpenWith(60);
    world.Press(0);
    ASSERT_TRUE(world.Item(0).isUnlocked);
    // Pressed directly and not through Press(), which would run frames until the download is over.
    // The label and the disabled button can only be seen before that.
    world.Item(0).unlockButtonBtn->Press();
    EXPECT_EQ(world.Item(0).buttonText->text(), AlbumPanel::kDownloadingLabel);
    // While the picture is on its way the button takes no press, so one item cannot start a second
    // download.
    EXPECT_FALSE(world.Item(0).unlockButtonBtn->interactable());
    ASSERT_TRUE(world.FramesUntil([] { return true; }));
    // The downloaded bytes stay with the item, and a later save writes these without another
    // request.
    ASSERT_TRUE(world.Item(0).HasSavedImage());
    EXPECT_EQ(world.Item(0).buttonText->text(), AlbumPanel::kSaveLabel);
    EXPECT_TRUE(world.Item(0).unlockButtonBtn->interactable());
    // Fetched a second time from the same address, to show that the item keeps the bytes exactly
    // as served and not a converted picture.
    const std::string served = world.Download(world.album.userImagesInfo[0].imagePath);
    EXPECT_EQ(world.Item(0).SavedImageBytes(), served);
    // Shown large: the full 1080 x 1920 picture.
    ASSERT_TRUE(world.panel->fullPictureImage->gameObject().activeSelf());
    EXPECT_EQ(world.panel->fullPictureImage->sprite->pixelSize.x, 1080);
    EXPECT_EQ(world.panel->fullPictureImage->sprite->pixelSize.y, 1920);
    // Downloading and showing the picture leaves the gallery alone. Writing a file takes a further
    // press.
    EXPECT_TRUE(world.GalleryFiles().empty());

    // Saved twice: one file. The album asks the gallery to refuse duplicates, and a second copy
    // of the same picture would only clutter the player's gallery.
    world.Press(0);
    world.Press(0);
    const std::vector<std::filesystem::path> files = world.GalleryFiles();
    ASSERT_EQ(files.size(), 1u);
    // Named after the item's position, with the extension of what the server sends (an SVG).
    EXPECT_EQ(files[0].filename(), "Nyxira0.svg");
    // A file that cannot be read counts as empty text here and so fails the comparison.
    EXPECT_EQ(Platform::ReadTextFile(files[0]).value_or(""), served);
    // The button was pressed four times: once to buy, once to download and twice to save. The
    // purchase is not among the clicks, which leaves three.
    EXPECT_EQ(world.sounds.Count(&UI_AudioController::GuiAudioPool::click), 3);
}

TEST(Album, AThumbnailThatCannotLoadShowsTheNoticeAndTryAgain) {
    AlbumGame world;
    // The steps of OpenWith() are written out because the address below has to change after the
    // collection arrives and before the page opens.
    world.SignIn();
    world.album.GetUserWallpapers();
    ASSERT_TRUE(world.FramesUntil([&] { return !world.album.userImagesInfo.empty(); }));
    // A picture the server does not have. The items take their addresses from this list when the
    // page opens, so a later change would miss the first load.
    world.album.userImagesInfo[0].imageThumbnailPath =
        world.server.Url() + "/api/v1/AssetBundles/AlbumImages/none.svg";
    // The settings are copied, changed in one field and put back whole, so the other values stay
    // as they were. Without retries the first failure is final and shows at once.
    Platform::ImageDownloadSettings settings = Platform::ImageDownloader::Of(world.engine).settings();
    settings.retries = 0;
    Platform::ImageDownloader::Of(world.engine).SetSettings(settings);
    world.page->SetActive(true);
    ASSERT_TRUE(world.FramesUntil([] { return true; }));
    // The notice belongs to the whole panel and one failed thumbnail is enough for it, while the
    // try-again button appears only on the item that failed.
    EXPECT_TRUE(world.panel->internetCheckText->gameObject().activeSelf());
    EXPECT_TRUE(world.Item(0).tryAgainButton->gameObject().activeSelf());
    EXPECT_FALSE(world.Item(1).tryAgainButton->gameObject().activeSelf());
    // By now the item has its own copy of the address, so the working one is given to the item.
    // Changing the album's list would not reach it.
    world.Item(0).imageThumbnailUrl = world.album.userImagesInfo[1].imageThumbnailPath;
    world.Item(0).tryAgainButton->Press();
    ASSERT_TRUE(world.FramesUntil([] { return true; }));
    // One successful retry clears both the item's button and the panel's notice, since no other
    // thumbnail had failed.
    EXPECT_FALSE(world.panel->internetCheckText->gameObject().activeSelf());
    EXPECT_FALSE(world.Item(0).tryAgainButton->gameObject().activeSelf());
}

TEST(FolderGallery, ADifferentPictureUnderATakenNameGetsASecondName) {
    PlatformTest::TempFolder folder;
    Platform::FolderGallery gallery(folder.Path());
    // With duplicates off, the same bytes under the same name are not written again. Other bytes
    // under that name are still a new picture and must not replace the old one.
    gallery.SetSaveDuplicates(false);
    // Two valid pictures that differ only in size, so it is the content that tells them apart and
    // not the name or the format.
    const std::string first = R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4"></svg>)";
    const std::string second = R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8"></svg>)";
    std::vector<std::string> paths;
    // `ok` is read as soon as Save() returns, so the helper relies on the callback having run by
    // then. Without a callback it reports failure.
    const auto save = [&](const std::string& bytes, const char* name) {
        bool ok = false;
        gallery.Save(bytes, "Nyxora", name, [&](bool success, const std::string& path) {
            ok = success;
            paths.push_back(path);
        });
        return ok;
    };
    // The same name three times: the first call writes a file, the second finds equal bytes and
    // returns the same path, and the third meets different bytes and moves on to "Nyxira3-2".
    ASSERT_TRUE(save(first, "Nyxira3.jpg"));
    ASSERT_TRUE(save(first, "Nyxira3.jpg"));
    ASSERT_TRUE(save(second, "Nyxira3.jpg"));
    ASSERT_EQ(paths.size(), 3u);
    EXPECT_EQ(paths[0], paths[1]);
    // The extension follows the bytes, so a name ending in .jpg becomes .svg for an SVG.
    EXPECT_EQ(std::filesystem::path(paths[2]).filename(), "Nyxira3-2.svg");
    EXPECT_EQ(Platform::ReadTextFile(paths[2]).value_or(""), second);
    // Names that would leave the gallery, and bytes that are no picture, are refused.
    EXPECT_FALSE(save(first, "../escape.svg"));
    EXPECT_FALSE(save("not a picture", "Nyxira4.jpg"));
    // Pictures go into the album's folder inside `folder`, so "../escape.svg" would have landed
    // exactly here.
    EXPECT_FALSE(std::filesystem::exists(folder.File("escape.svg")));
}

TEST(DesktopGallery, ThePicturesFolderIsTheOneTheUserDirectoriesName) {
    PlatformTest::TempFolder home;
    // Made beforehand, because writing user-dirs.dirs with an ofstream does not create missing
    // folders.
    std::filesystem::create_directories(home.File("config"));
    // A null `environment` means the variable is unset, and a null `userDirs` means there is no
    // user-dirs.dirs at all.
    struct Case {
        const char* name;
        const char* environment;
        const char* userDirs;
        std::filesystem::path expected;
    };
    // The cases follow the order of the lookup: first the environment, then user-dirs.dirs, and
    // last the folder Pictures under the home folder.
    const Case cases[] = {
        {"the environment wins", "/srv/shots", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "/srv/shots"},
        {"user-dirs.dirs under $HOME", nullptr,
         "# written by xdg-user-dirs-update\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n", home.File("Bilder")},
        {"user-dirs.dirs absolute", nullptr, "XDG_PICTURES_DIR=\"/media/photos\"\n", "/media/photos"},
        {"the home folder itself is no pictures folder", nullptr, "XDG_PICTURES_DIR=\"$HOME/\"\n",
         home.File("Pictures")},
        {"nothing said", nullptr, nullptr, home.File("Pictures")},
    };
    // Copied into a string, because the pointer from getenv may no longer be valid once setenv
    // changes the variable. The copy is put back at the end.
    const std::optional<std::string> oldHome =
        std::getenv("HOME") ? std::optional<std::string>(std::getenv("HOME")) : std::nullopt;
    // Home and configuration folder both move to the temporary folder, so the settings of the
    // machine running the test have no say in the result.
    setenv("HOME", home.Path().c_str(), 1);
    setenv("XDG_CONFIG_HOME", home.File("config").c_str(), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set or removed in every round; otherwise the value of the first case would win in all
        // the later ones.
        if (c.environment != nullptr) {
            setenv("XDG_PICTURES_DIR", c.environment, 1);
        } else {
            unsetenv("XDG_PICTURES_DIR");
        }
        // Clears the file of the round before. Removing a file that does not exist is no error, so
        // the first round passes too.
        std::filesystem::remove(home.File("config") / "user-dirs.dirs");
        if (c.userDirs != nullptr) {
            // The temporary stream closes at the end of the statement, so the text is on disk
            // before the lookup reads it.
            std::ofstream(home.File("config") / "user-dirs.dirs") << c.userDirs;
        }
        EXPECT_EQ(Platform::XdgPicturesFolder(), c.expected);
    }
    unsetenv("XDG_PICTURES_DIR");
    unsetenv("XDG_CONFIG_HOME");
    if (oldHome) {
        setenv("HOME", oldHome->c_str(), 1);
    }
}

namespace {

/// A content package fetched from the real server, whose catalogue copy may publish a wrong
/// hash for the first wallpaper; the game's log goes to a file the test reads.
struct PackageWorld : TestSupport::TestWorld {
    // The order of these members matters: the catalogue is copied into this folder, and the server
    // then starts with both. Destruction runs the other way, so the server stops before its folder
    // goes.
    PlatformTest::SettingsFolder data;
    std::filesystem::path catalogue;
    TestSupport::ServerProcess server;
    Platform::HeadlessServices services = Platform::InstallHeadlessServices(true);
    BackController& back = Create("BackController").AddComponent<BackController>();
    Platform::GameObject* content = nullptr;

    explicit PackageWorld(bool wrongHash)
        : catalogue(Copy(data.folder.File(""), wrongHash)),
          server(ASTRONAUT_SERVER_EXECUTABLE,
                 {"--listen", "127.0.0.1:0", "--database", data.folder.File("server.sqlite").string(),
                  "--catalogue", catalogue.string(), "--threads", "2"},
                 data.folder.File("server.log").string()) {
        // The base address is static and outlives a world, so it is cleared before use and again
        // in the destructor.
        BackController::BaseUrl.clear();
        EXPECT_TRUE(BackController::SetBaseUrl(server.Url())) << server.FirstLine();
        Platform::RenderWorld::Of(engine).SetBackend(
            std::make_unique<Platform::NullRenderBackend>(Platform::TextSize{1920, 1080}));
        // An earlier test's run controller may have switched the log off, as a release build does.
        Platform::Log::SetEnabled(true);
        Platform::Log::OpenFile(data.folder.File("game.log"));
        Platform::Canvas& canvas = Platform::UiBuilder::MakeCanvas(scene, "Canvas", 1);
        content = &Platform::UiBuilder::Element(canvas.rect(), "Content", {540, 960}).gameObject();
    }
    ~PackageWorld() {
        // Closed here because the folder that holds the log goes only after this body, with the
        // members.
        Platform::Log::CloseFile();
        BackController::BaseUrl.clear();
    }
    // Static, as it runs while the members are still being set up. The source is found from this
    // file's own path: three levels up from tests/meta/AlbumTest.cpp is the project folder, which
    // holds server/catalogue.
    static std::filesystem::path Copy(const std::filesystem::path& folder, bool wrongHash) {
        const std::filesystem::path source =
            std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "server" /
            "catalogue";
        std::filesystem::path copy = folder / "catalogue";
        std::filesystem::copy(source, copy, std::filesystem::copy_options::recursive);
        if (wrongHash) {
            std::string album = Platform::ReadTextFile(copy / "album.jsonc").value_or("");
            // The entry has to stand in album.jsonc exactly as spelled here, spaces and comma
            // included, since the new field is placed right after the text that is found.
            const std::string first = R"("image": "wallpaper-1.svg",)";
            album.insert(album.find(first) + first.size(),
                         R"( "imageSha256": ")" + std::string(64, '0') + R"(",)");
            // Written and closed before the server starts, as `catalogue` is initialised ahead of
            // `server`.
            std::ofstream(copy / "album.jsonc", std::ios::trunc) << album;
        }
        return copy;
    }
    std::string GameLog() { return Platform::ReadTextFile(data.folder.File("game.log")).value_or(""); }
};

} // namespace

TEST(AssetBundleContentController, APackageWhoseAssetMatchesItsHashIsShownAndABadOneRefused) {
    struct Case {
        const char* name;
        bool wrongHash;
        const char* logLine;
    };
    for (const Case& c : {Case{"listed hash", false, "Loaded: wallpaper-1.svg"},
                          Case{"wrong hash", true, "Not a valid asset bundle"}}) {
        SCOPED_TRACE(c.name);
        PackageWorld world(c.wrongHash);
        auto& api = world.content->AddComponent<NS_AssetBundle::AssetBundleApi>();
        auto& shown = world.content->AddComponent<NS_AssetBundle::AssetBundleContentController>();
        // The controller is given its loader by hand and needs it before LoadContent() is called.
        shown.assetBundleApi = &api;
        // Whatever was shown before goes, whether the new package is good or not.
        world.Create("Old", world.content);
        shown.LoadContent("wallpapers");
        const Platform::WebClient& web = Platform::WebClient::Of(world.engine);
        // One frame before the loop, because a request that starts only with the next frame would
        // leave the count at 0 and end the wait too early.
        world.Frames(1);
        // Bounded by frames, so an answer that never comes fails the checks below and does not
        // hang the test.
        for (int i = 0; i < 6000 && web.inFlight() > 0; ++i) {
            world.Frames(1);
        }
        world.Frames(1);
        const std::string log = world.GameLog();
        // The package name gets the platform added to it: "wallpapers" is requested as
        // "wallpapers-Android".
        EXPECT_NE(log.find("Requesting bundle at " + world.server.Url() +
                           "/api/v1/AssetBundles/AlbumImages/wallpapers-Android"),
                  std::string::npos)
            << log;
        EXPECT_NE(log.find(c.logLine), std::string::npos) << log;
        const Platform::Transform& parent = world.content->transform();
        if (c.wrongHash) {
            // The old child is gone and nothing took its place: a refused package leaves the
            // content empty.
            EXPECT_EQ(parent.childCount(), 0);
            continue;
        }
        // Exactly one child means that the old one was removed and the new one was added once.
        ASSERT_EQ(parent.childCount(), 1);
        const Platform::GameObject& copy = parent.GetChild(0)->gameObject();
        EXPECT_EQ(copy.name(), "wallpaper-1.svg");
        const auto* image = copy.GetComponent<Platform::Image>();
        ASSERT_NE(image, nullptr);
        ASSERT_NE(image->sprite, nullptr);
        EXPECT_EQ(image->sprite->pixelSize.x, 1080);
    }
}
