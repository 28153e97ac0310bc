#pragma once

#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"

#include <functional>
#include <string>

namespace Platform {
class GameObject;
class Transform;
} // namespace Platform

namespace QuorvexAstronaut::NS_AssetBundle {

/// Fetches a content package of the backend by name and places its first picture in the scene.
/// A package lists its assets with the SHA-256 of each; an asset whose bytes hash to anything
/// else is never used, and the package is refused. Main thread only.
class AssetBundleApi : public Platform::Component {
public:
    using Loaded = std::function<void(Platform::GameObject&)>;

    /// The backend base URL followed by the packages' folder.
    static std::string BundleFolder();

    /// Runs GetDisplayBundleRoutine on this component.
    void GetBundleObject(std::string assetName, Loaded callback, Platform::Transform* parent);
    /// Fetches the package `assetName` for this platform; when it is valid, places a copy of its
    /// first asset (an interface picture stretched over `parent`) under `parent` and passes it
    /// to `callback`. Without a parent the copy goes under this component's object. The routine's
    /// owner must end with `parent` (or with this component when there is none).
    Platform::Routine GetDisplayBundleRoutine(std::string assetName, Loaded callback,
                                              Platform::Transform* parent);
};

/// Shows one content package in its own object: a new one replaces whatever was there.
class AssetBundleContentController : public Platform::Component {
public:
    void LoadContent(const std::string& name);
    void OnContentLoaded(Platform::GameObject& object);
    void DestroyAllChildren();

    /// Non-owning: the package fetcher, on this object or another of the scene.
    AssetBundleApi* assetBundleApi = nullptr;
};

} // namespace QuorvexAstronaut::NS_AssetBundle
