#pragma once

#include "backend/SkinBackInfo.h"
#include "core/Singleton.h"
#include "meta/SkinInfo.h"
#include "platform/routine/Routine.h"

#include <string>
#include <string_view>
#include <vector>

namespace Platform {
class GameObject;
class SpriteRenderer;
struct Sprite;
} // namespace Platform

namespace QuorvexAstronaut::NS_Core {

class SkinSpriteLibrary;
class SkinSpriteResolver;

/// One rig category with its labels (the skins' names in the library), in the library's order.
struct SkinCategories {
    std::string title;
    std::vector<std::string> categories;
};

/// Scene data of a skin's panel; nothing reads it.
struct SkinPanelInfo {
    int skindID = 0;
    Platform::GameObject* panelGOB = nullptr;
    Platform::GameObject* selectButton = nullptr;
};

/// Scene data: the pictures of a skin's parts; nothing reads it.
struct SkinParts {
    std::vector<const Platform::Sprite*> sprites;
};

} // namespace QuorvexAstronaut::NS_Core

namespace QuorvexAstronaut::NS_Core::NS_Singleton {

/// The skins: the catalogue (saved, and replaced by the backend's at each sign-in), the equipped
/// one, and the astronaut's rig that wears it. Skin i of the catalogue is label i of every rig
/// category, so the catalogue and the rig's labels are kept in the same order.
class SkinController : public Singleton<SkinController> {
public:
    // Endpoint paths, after the backend base URL.
    static constexpr const char* GetSkinsUrl = "/api/v1/skins";
    static constexpr const char* UnlockSkinUrl = "/api/v1/skins/unlock";
    /// The right leg's drawing order, and the one under a skin whose coat covers it.
    static constexpr int kRightLegOrder = 35;
    static constexpr int kRightLegOrderSanta = 22;

    static SkinController* Controller() { return controller; }

    void OnEnable() override;
    /// Builds `categories` from the titles and the library (the labels).
    void Start() override;
    void OnDisable() override;

    /// Dresses the astronaut in the equipped skin; called by the save-data loader and after
    /// each catalogue from the backend.
    void ConfigSkinAtStart() { CheckSkinSelection(); }
    /// Keeps `selectedSkinID` only when it names an unlocked, shown skin (else skin 0), then
    /// `SelectSkin`.
    void CheckSkinSelection();
    /// Puts skin `selectedSkinID`'s picture into every resolver, then the sorting of the legs.
    void SelectSkin();
    /// Right leg behind the body for a skin named like "santa" (any case), in front otherwise.
    void ConfigSkinSortingLayers();
    /// `categories` from `categorieTitles` and the library's labels.
    void PopulateLabels();
    /// Asks the backend for the catalogue; a failure recovers the token and asks again, three
    /// times in a row at most.
    void GetAllSkinsFromBackInternal();
    void OnUserLoggedInBack();
    void OnLoggedInAgain();
    /// The library is scene data; nothing to refresh.
    void UpdateSpriteLibrary() {}
    /// Takes the backend's catalogue text (a bare array): merged by position into `skinsInfo`.
    /// False when it holds no skins; then nothing changes.
    bool TakeCatalogue(std::string_view text);

    const std::vector<const Platform::Sprite*>& SkinSpritesCrewTab() const { return skinSpritesCrewTab; }
    Platform::GameObject* PlayerGameObject() const { return playerGameObject; }
    int SelectedSkinId() const { return selectedSkinID; }
    void SelectedSkinId(int id) { selectedSkinID = id; }
    int SelectedSkinId1() const { return selectedSkinID; }
    void SelectedSkinId1(int id) { selectedSkinID = id; }
    const SkinSpriteLibrary* SpriteLibrary() const { return spriteLibrary; }
    const SkinSpriteLibrary* spriteLibraryAsset() const { return spriteLibrary; }
    const std::vector<SkinSpriteResolver*>& SpriteResolvers() const { return spriteResolvers; }
    const std::vector<std::string>& CategorieTitles() const { return categorieTitles; }
    const std::vector<SkinCategories>& Categories() const { return categories; }
    std::vector<SkinInfo>& SkinsInfo() { return skinsInfo; }
    /// The skin at `index`, or nullptr outside the catalogue.
    SkinInfo* SkinAt(int index);

    // Scene data (non-owning; the scene keeps them as long as this controller).
    Platform::GameObject* playerGameObject = nullptr;
    Platform::SpriteRenderer* rightLegSkinSpriteRenderer = nullptr;
    const SkinSpriteLibrary* spriteLibrary = nullptr;
    /// Resolver i draws category `categorieTitles[i]`.
    std::vector<SkinSpriteResolver*> spriteResolvers;
    /// The whole-figure picture of each skin, by index, for the skins screen.
    std::vector<const Platform::Sprite*> skinSpritesCrewTab;
    std::vector<std::string> categorieTitles;

    /// Index of the equipped skin; saved.
    int selectedSkinID = 0;
    /// The catalogue; saved.
    std::vector<SkinInfo> skinsInfo;
    std::vector<SkinCategories> categories;
    std::vector<NS_BackEnd::SkinResponse> allSkinsFromBack;
    int skinBackErrorCounter = 0;
    NS_BackEnd::SkinBackInfo skinBackInfo;

private:
    Platform::Routine FetchCatalogue();
    /// The number of labels of the first rig category: the skins the rig can wear.
    int LabelCount() const;
};

} // namespace QuorvexAstronaut::NS_Core::NS_Singleton
