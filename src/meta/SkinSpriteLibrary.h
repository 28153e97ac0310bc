#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Platform {
struct Sprite;
}

namespace QuorvexAstronaut::NS_Core {

/// The astronaut's skin pictures: categories (one per look of the rig: idle, thrust, fall, dead)
/// of labelled pictures (one per skin, in catalogue order). The pictures belong to the scene's
/// sprite library; this only points at them.
class SkinSpriteLibrary {
public:
    struct Entry {
        std::string label;
        const Platform::Sprite* sprite = nullptr;
    };
    struct Category {
        std::string name;
        std::vector<Entry> entries;
    };

    /// Adds `label` at the end of `category` (made when new). A label already in the category
    /// gets the new picture in its old place.
    void AddEntry(std::string_view category, std::string_view label, const Platform::Sprite* sprite);

    std::vector<std::string> GetCategoryNames() const;
    /// The labels of `category` in the order they were added; empty for an unknown category.
    std::vector<std::string> GetCategoryLabelNames(std::string_view category) const;
    /// nullptr when the category or the label is unknown.
    const Platform::Sprite* GetSprite(std::string_view category, std::string_view label) const;

    const std::vector<Category>& Categories() const { return categories; }

private:
    const Category* FindCategory(std::string_view name) const;

    std::vector<Category> categories;
};

} // namespace QuorvexAstronaut::NS_Core

#include "platform/scene/Component.h"

namespace QuorvexAstronaut::NS_Core {

/// Keeps a rig's skin library in the scene, on the rig's own object, for as long as the rig.
class SkinSpriteLibraryAsset : public Platform::Component {
public:
    SkinSpriteLibrary library;
};

} // namespace QuorvexAstronaut::NS_Core
