/*
 * Checks the wallpaper list, the pictures it points to, the packages that bundle them and the
 * purchase of a wallpaper. Addresses from the list or a package are cut back to a bare file name
 * and requested again, so what is advertised is compared with what is served. Purchases go through
 * the unlock handler and are judged by the gem balance and by a fresh list.
 */
#include "server/ShopTestSupport.h"

#include "server/api/Album.h"
#include "server/auth/ServerKeys.h"

namespace ServerTest {
namespace {

class Album : public ::testing::Test {
protected:
    void SetUp() override { player = backend.Login("google-album").playerId; }
    // baseUrl is put in front of the picture addresses. The result is dereferenced unchecked, so
    // the call must succeed.
    nlohmann::json List(const std::string& baseUrl = "") {
        ApiRequest request;
        request.baseUrl = baseUrl;
        return nlohmann::json::parse(Api::Wallpapers(backend.services, request, Caller{player})->body.dump());
    }
    ApiResult Unlock(nlohmann::json body) {
        return backend.Call(Api::UnlockWallpaper, player, std::move(body));
    }
    // Called with an empty Caller: pictures are served without a login.
    ApiResult Picture(const std::string& name) {
        ApiRequest request;
        request.pathParameter = name;
        return Api::AlbumPicture(backend.services, request, Caller{});
    }
    std::int64_t Gems() { return backend.store->FindPlayer(player)->honorPoints; }

    TempDir dir;
    Backend backend{OpenSqlite(dir)};
    std::int64_t player = 0;
};

TEST_F(Album, EveryWallpaperNamesAPictureAndAThumbnailThatAreServed) {
    const std::string base = "http://127.0.0.1:9999";
    const nlohmann::json list = List(base);
    ASSERT_GE(list.size(), 6u);
    const std::string folder = base + "/api/v1/AssetBundles/AlbumImages/";
    for (const auto& wallpaper : list) {
        SCOPED_TRACE(wallpaper.dump());
        EXPECT_FALSE(wallpaper["hasBeenUnlocked"]);
        for (const char* key : {"imagePath", "imageThumbnailPath"}) {
            const std::string path = wallpaper[key];
            ASSERT_EQ(path.rfind(folder, 0), 0u);
            ApiResult picture = Picture(path.substr(folder.size()));
            ASSERT_TRUE(picture.ok());
            EXPECT_EQ(picture->contentType, "image/svg+xml");
            EXPECT_NE(picture->rawBody.find("<svg"), std::string::npos);
        }
        // The thumbnail must be a picture of its own and not the full one again.
        EXPECT_NE(wallpaper["imagePath"], wallpaper["imageThumbnailPath"]);
    }
    EXPECT_TRUE(list.back()["is_hidden"]);
}

TEST_F(Album, OnlyTheCataloguesPicturesAreServed) {
    // Names must match a catalogue entry exactly: paths out of the folder, a trailing slash, other
    // files and a different letter case are all unknown.
    for (const char* name : {"", "../album.jsonc", "..", "wallpaper-1.svg/", "generate.py",
                             "wallpaper-99.svg", "WALLPAPER-1.SVG"}) {
        SCOPED_TRACE(name);
        ApiResult picture = Picture(name);
        ASSERT_FALSE(picture.ok());
        EXPECT_EQ(picture.error().status, 404);
    }
}

TEST_F(Album, TheContentPackagesListTheAlbumsPictures) {
    ApiRequest request;
    request.baseUrl = "https://example.test";
    // Package names share the handler with picture names; a package answers with a JSON body
    // instead of raw bytes.
    request.pathParameter = "thumbnails-Android";
    ApiResult bundle = Api::AlbumPicture(backend.services, request, Caller{});
    ASSERT_TRUE(bundle.ok());
    const nlohmann::json list = List("https://example.test");
    ASSERT_EQ(bundle->body["assets"].size(), list.size());
    // The package keeps the list's order and builds the same full addresses from baseUrl.
    EXPECT_EQ(bundle->body["assets"][0], list[0]["imageThumbnailPath"]);
    EXPECT_EQ(Picture("pictures-Android").error().status, 404);
}

TEST_F(Album, EachPackagedAssetIsListedWithTheHashOfTheBytesServed) {
    for (const char* bundleName : {"wallpapers-Android", "thumbnails-Android"}) {
        SCOPED_TRACE(bundleName);
        ApiRequest request;
        request.baseUrl = "https://example.test";
        request.pathParameter = bundleName;
        ApiResult bundle = Api::AlbumPicture(backend.services, request, Caller{});
        ASSERT_TRUE(bundle.ok());
        const auto& assets = bundle->body["assets"];
        // Runs parallel to assets: the hash at index i belongs to the address at index i.
        const auto& hashes = bundle->body["sha256"];
        ASSERT_EQ(hashes.size(), assets.size());
        const std::string folder = "https://example.test/api/v1/AssetBundles/AlbumImages/";
        for (std::size_t i = 0; i < assets.size(); ++i) {
            const std::string address = assets[i];
            ApiResult picture = Picture(address.substr(folder.size()));
            ASSERT_TRUE(picture.ok());
            EXPECT_EQ(hashes[i], Sha256Hex(picture->rawBody));
        }
    }
}

TEST_F(Album, AnUnlockChargesTheCataloguesPriceOnce) {
    // 120 gems less the price of 100 leaves 20, which is too little for wallpaper 1 in the cases
    // below.
    GiveGems(backend, player, 120);
    ASSERT_TRUE(Unlock({{"wallpaperId", 2}}).ok());
    EXPECT_EQ(Gems(), 20);
    // Wallpaper 2 is at index 1, as the list counts from 0.
    EXPECT_TRUE(List()[1]["hasBeenUnlocked"]);
    struct Case {
        const char* name;
        nlohmann::json body;
        int status;
        const char* code;
    };
    // These run in the state left by the purchase: wallpaper 2 is owned and 20 gems remain. The
    // code is checked too, because three different refusals share status 409.
    const std::vector<Case> cases = {
        {"owned already", {{"wallpaperId", 2}}, 409, "already_unlocked"},
        {"beyond the balance", {{"wallpaperId", 1}}, 409, "insufficient_balance"},
        {"hidden", {{"wallpaperId", 7}}, 409, "wallpaper_unavailable"},
        {"no such wallpaper", {{"wallpaperId", 70}}, 404, "unknown_wallpaper"},
        {"id as text", {{"wallpaperId", "1"}}, 422, "invalid_field"},
        {"no id", nlohmann::json::object(), 422, "invalid_field"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ApiResult result = Unlock(c.body);
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error().status, c.status);
        EXPECT_EQ(result.error().code, c.code);
    }
    // None of the refusals took gems or unlocked the wallpaper that was too dear.
    EXPECT_EQ(Gems(), 20);
    EXPECT_FALSE(List()[0]["hasBeenUnlocked"]);
}

} // namespace
} // namespace ServerTest
