/*
 * Keeps the skin catalogue in step with the backend and dresses the rig in the selected skin. Both
 * login events lead to FetchCatalogue, whose answer TakeCatalogue merges into skinsInfo; the
 * selection is then checked, worn and saved. One index, selectedSkinID, picks both the catalogue
 * entry and the label in each category, so the order of entries must not change. The error counter
 * lives in the controller because each retry is a new routine.
 */
#include "meta/SkinController.h"

#include "backend/BackController.h"
#include "backend/JsonHelper.h"
#include "core/GameController.h"
#include "core/NetworkEvents.h"
#include "meta/SkinSpriteLibrary.h"
#include "meta/SkinSpriteResolver.h"
#include "platform/log/Log.h"
#include "platform/net/WebRequest.h"
#include "platform/render/SpriteRenderer.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <memory>
#include <string>

namespace QuorvexAstronaut::NS_Core::NS_Singleton {

using NS_BackEnd::JsonHelper;
using NS_BackEnd::SkinResponse;
using NS_Events::NetworkEvents;

void SkinController::OnEnable() {
    NetworkEvents::OnUserLoggedInBack.Add<&SkinController::OnUserLoggedInBack>(this);
    NetworkEvents::OnUserLoggedInAgain.Add<&SkinController::OnLoggedInAgain>(this);
}

void SkinController::Start() {
    PopulateLabels();
}

void SkinController::OnDisable() {
    NetworkEvents::OnUserLoggedInBack.Remove<&SkinController::OnUserLoggedInBack>(this);
    NetworkEvents::OnUserLoggedInAgain.Remove<&SkinController::OnLoggedInAgain>(this);
}

void SkinController::CheckSkinSelection() {
    const SkinInfo* skin = SkinAt(selectedSkinID);
    // Covers an index outside the catalogue as well as a skin that the latest catalogue has locked
    // or hidden.
    if (skin == nullptr || !skin->isUnlocked || skin->isHidden) {
        selectedSkinID = 0;
    }
    SelectSkin();
}

void SkinController::SelectSkin() {
    // The save file may be read before this controller's first frame, so the labels are made
    // here too when they are not yet.
    if (categories.empty()) {
        PopulateLabels();
    }
    // Resolvers and categories are paired by position, up to the shorter list. A category with too
    // few labels is skipped, so with skin 5 and four labels that part keeps its present picture.
    for (std::size_t i = 0; i < spriteResolvers.size() && i < categories.size(); ++i) {
        const SkinCategories& category = categories[i];
        if (spriteResolvers[i] == nullptr || selectedSkinID < 0 ||
            static_cast<std::size_t>(selectedSkinID) >= category.categories.size()) {
            continue;
        }
        spriteResolvers[i]->SetCategoryAndLabel(
            category.title, category.categories[static_cast<std::size_t>(selectedSkinID)]);
    }
    ConfigSkinSortingLayers();
}

void SkinController::ConfigSkinSortingLayers() {
    if (rightLegSkinSpriteRenderer == nullptr) {
        return;
    }
    // With no skin at the index the name stays empty and the leg gets the ordinary order, 35. A
    // name such as "Santa Suit" is lower-cased, matches and gives 22.
    std::string name;
    if (const SkinInfo* skin = SkinAt(selectedSkinID)) {
        name = skin->name;
    }
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    rightLegSkinSpriteRenderer->sortingOrder =
        name.find("santa") != std::string::npos ? kRightLegOrderSanta : kRightLegOrder;
}

void SkinController::PopulateLabels() {
    // Cleared first so that a second call rebuilds the list instead of doubling it. A title gets
    // its entry even without a library, which keeps categories[i] in line with categorieTitles[i].
    categories.clear();
    for (const std::string& title : categorieTitles) {
        SkinCategories category{title, {}};
        if (spriteLibrary != nullptr) {
            category.categories = spriteLibrary->GetCategoryLabelNames(title);
        }
        categories.push_back(std::move(category));
    }
}

void SkinController::GetAllSkinsFromBackInternal() {
    if (BackController::controller == nullptr) {
        Platform::Log::Warning("skins: no backend client; the catalogue stays as it is");
        return;
    }
    StartRoutine(FetchCatalogue());
}

Platform::Routine SkinController::FetchCatalogue() {
    auto request = std::make_shared<Platform::WebRequest>(BackController::Url(GetSkinsUrl), "GET");
    bool succeeded = false;
    co_await BackController::controller->GetRequest(request, true, [&succeeded] { succeeded = true; }, {});
    if (succeeded) {
        // An answer that arrives but holds no skins is neither retried nor saved.
        if (TakeCatalogue(request->text())) {
            // Runs before the save, so that a selection reset to skin 0 by the new catalogue is
            // what gets written.
            ConfigSkinAtStart();
            if (GameController* game = GameController::controller) {
                game->SaveProgress();
            }
        }
        co_return;
    }
    // The first three failures find the counter at 0, 1 and 2 and each leads to another request;
    // the fourth finds 3, logs and gives up. The reset gives the next login its full set of
    // retries.
    if (skinBackErrorCounter > 2) {
        skinBackErrorCounter = 0;
        Platform::Log::Info("get all user items error: " + request->text());
        co_return;
    }
    ++skinBackErrorCounter;
    // Looked up again when the recovery ends: this component may be gone by then.
    const BackController::Action again = [] {
        if (SkinController* self = controller) {
            self->GetAllSkinsFromBackInternal();
        }
    };
    if (BackController* back = BackController::controller) {
        // Asks again whether or not the token could be recovered; a request that fails for lack of
        // one counts towards the same limit, so the chain still ends.
        StartRoutine(back->RefreshJwt(false, again, again));
    }
}

bool SkinController::TakeCatalogue(std::string_view text) {
    std::vector<SkinResponse> received = JsonHelper::FromJson<SkinResponse>(JsonHelper::FixJson(text));
    if (received.empty()) {
        return false;
    }
    allSkinsFromBack = std::move(received);
    // Copied from the member because `received` has just been moved from.
    skinBackInfo.skinResponse = allSkinsFromBack;
    Platform::Log::Info("skins back response: " + std::string(text));
    skinBackErrorCounter = 0;
    const int labels = LabelCount();
    Platform::Log::Info("categorie skins count: " + std::to_string(labels));

    // Skins past the rig's labels have no pictures to wear, so they are left out.
    std::size_t a = 0;
    // With 10 skins received, 8 labels and 6 entries kept, entries 0 to 5 are updated, 6 and 7 are
    // appended, and the last two are left out. A label count of 0 writes no entry at all.
    for (; a < allSkinsFromBack.size() && a < static_cast<std::size_t>(std::max(labels, 0)); ++a) {
        const SkinResponse& back = allSkinsFromBack[a];
        if (a < skinsInfo.size()) {
            SkinInfo& skin = skinsInfo[a];
            skin.skinIdBack = back.skinId;
            skin.gemPrice = back.price;
            skin.name = back.name;
            skin.description = back.description;
            skin.isPromo = back.isPromo;
            skin.isUnlocked = back.hasBeenUnlocked;
            skin.isHidden = back.isHidden;
        } else {
            skinsInfo.emplace_back(0, back.skinId, back.hasBeenUnlocked, back.price, back.name,
                                   back.description, back.isHidden);
        }
    }
    // Drops kept entries that the backend no longer lists: 6 kept and 4 received leave 4.
    while (skinsInfo.size() > allSkinsFromBack.size()) {
        skinsInfo.pop_back();
    }
    return true;
}

void SkinController::OnUserLoggedInBack() {
    GetAllSkinsFromBackInternal();
}

void SkinController::OnLoggedInAgain() {
    GetAllSkinsFromBackInternal();
}

// The pointer leads into the vector, so it must not be held across a new catalogue, which may grow
// or shrink it.
SkinInfo* SkinController::SkinAt(int index) {
    return index >= 0 && static_cast<std::size_t>(index) < skinsInfo.size()
               ? &skinsInfo[static_cast<std::size_t>(index)]
               : nullptr;
}

// Counts the first category only, so the other categories are expected to have as many labels.
int SkinController::LabelCount() const {
    if (categorieTitles.empty() || spriteLibrary == nullptr) {
        return 0;
    }
    return static_cast<int>(spriteLibrary->GetCategoryLabelNames(categorieTitles.front()).size());
}

} // namespace QuorvexAstronaut::NS_Core::NS_Singleton
