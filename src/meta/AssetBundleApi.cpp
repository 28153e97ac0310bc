#include "meta/AssetBundleApi.h"

#include "backend/BackController.h"
#include "platform/crypto/Sha256.h"
#include "platform/json/JsonFields.h"
#include "platform/log/Log.h"
#include "platform/net/ImageDownloader.h"
#include "platform/net/WebRequest.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

#include <memory>
#include <optional>
#include <vector>

namespace QuorvexAstronaut::NS_AssetBundle {

namespace {

/// What a package answer holds: the addresses of its assets and the SHA-256 of each.
struct BundleManifest {
    std::vector<std::string> assets;
    std::vector<std::string> sha256;
};

PLATFORM_JSON_FIELDS(BundleManifest, assets, sha256)

constexpr const char* kPlatformName = "Android";

/// Keeps a package's picture drawable for as long as the object that shows it.
class PackagedPicture final : public Platform::Component {
public:
    std::shared_ptr<const Platform::DownloadedPicture> picture;
};

std::string AssetName(const std::string& address) {
    const std::size_t slash = address.find_last_of('/');
    return slash == std::string::npos ? address : address.substr(slash + 1);
}

} // namespace

std::string AssetBundleApi::BundleFolder() {
    return NS_Core::NS_Singleton::BackController::Url("/api/v1/AssetBundles/AlbumImages/");
}

void AssetBundleApi::GetBundleObject(std::string assetName, Loaded callback, Platform::Transform* parent) {
    StartRoutine(GetDisplayBundleRoutine(std::move(assetName), std::move(callback), parent));
}

Platform::Routine AssetBundleApi::GetDisplayBundleRoutine(std::string assetName, Loaded callback,
                                                          Platform::Transform* parent) {
    const std::string address = BundleFolder() + assetName + "-" + kPlatformName;
    Platform::Log::Info("Requesting bundle at " + address);
    Platform::WebRequest request(address);
    co_await request;
    if (request.result() == Platform::WebResult::ConnectionError) {
        Platform::Log::Info("Network error");
        co_return;
    }
    std::string error;
    const std::optional<BundleManifest> manifest =
        request.result() == Platform::WebResult::Success
            ? Platform::FromJsonText<BundleManifest>(request.text(), &error)
            : std::nullopt;
    if (!manifest || manifest->assets.empty() || manifest->sha256.size() != manifest->assets.size()) {
        Platform::Log::Info("Not a valid asset bundle");
        co_return;
    }
    Platform::WebRequest asset(manifest->assets.front());
    asset.SetDownloadKind(Platform::DownloadKind::Picture);
    co_await asset;
    if (asset.result() == Platform::WebResult::ConnectionError) {
        Platform::Log::Info("Network error");
        co_return;
    }
    // Checked before anything reads the bytes: a picture changed on the way, or a package that
    // does not match its own list, is never decoded.
    if (asset.result() != Platform::WebResult::Success ||
        Platform::Sha256Hex(asset.data()) != manifest->sha256.front()) {
        Platform::Log::Info("Not a valid asset bundle");
        co_return;
    }
    // The owner of this routine may be another component (the content controller): after the
    // waits only the parent's object, which that owner guarantees, is reached.
    Platform::GameObject& home = parent != nullptr ? parent->gameObject() : gameObject();
    Platform::RenderWorld& render = Platform::RenderWorld::Of(home.scene().engine());
    const std::string name = AssetName(manifest->assets.front());
    const Platform::Sprite* sprite =
        render.sprites().AddPicture(address + "#" + name, asset.data(), render.backend(), error);
    if (sprite == nullptr) {
        Platform::Log::Info("Not a valid asset bundle");
        co_return;
    }
    Platform::GameObject& copy = home.scene().CreateObject(name, parent);
    auto& rect = copy.AddComponent<Platform::RectTransform>();
    rect.Stretch();
    auto& image = copy.AddComponent<Platform::Image>(sprite);
    image.preserveAspect = true;
    image.raycastTarget = false;
    copy.AddComponent<PackagedPicture>().picture =
        std::make_shared<const Platform::DownloadedPicture>(render, *sprite, asset.data().size());
    if (callback) {
        callback(copy);
    }
}

void AssetBundleContentController::LoadContent(const std::string& name) {
    DestroyAllChildren();
    if (assetBundleApi == nullptr) {
        Platform::Log::Warning("content: no package fetcher for " + name);
        return;
    }
    // Run by this component, whose object is the parent: the routine ends with it, so it never
    // places a copy under an object that has gone or calls back a controller that has.
    StartRoutine(assetBundleApi->GetDisplayBundleRoutine(
        name, [this](Platform::GameObject& object) { OnContentLoaded(object); }, &gameObject().transform()));
}

void AssetBundleContentController::OnContentLoaded(Platform::GameObject& object) {
    Platform::Log::Info("Loaded: " + object.name());
}

void AssetBundleContentController::DestroyAllChildren() {
    const Platform::Transform& self = gameObject().transform();
    for (int i = 0; i < self.childCount(); ++i) {
        Platform::Destroy(self.GetChild(i)->gameObject());
    }
}

} // namespace QuorvexAstronaut::NS_AssetBundle
