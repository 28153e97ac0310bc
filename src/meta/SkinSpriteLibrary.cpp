/*
 * Stores sprite pointers under a category and a label, in vectors searched from the front, so
 * listings come back in the order of adding.
 */
#include "meta/SkinSpriteLibrary.h"

namespace QuorvexAstronaut::NS_Core {

void SkinSpriteLibrary::AddEntry(std::string_view category, std::string_view label,
                                 const Platform::Sprite* sprite) {
    // The cast only removes the const added by the shared lookup; this method is non-const, so the
    // category may be changed.
    Category* found = const_cast<Category*>(FindCategory(category));
    if (found == nullptr) {
        // Adding a category can reallocate the vector, so pointers from earlier FindCategory calls
        // must not be kept across it.
        found = &categories.emplace_back(Category{std::string(category), {}});
    }
    for (Entry& entry : found->entries) {
        if (entry.label == label) {
            // Replaced in place, so the label keeps its position and is never listed twice.
            entry.sprite = sprite;
            return;
        }
    }
    found->entries.push_back({std::string(label), sprite});
}

std::vector<std::string> SkinSpriteLibrary::GetCategoryNames() const {
    std::vector<std::string> names;
    for (const Category& category : categories) {
        names.push_back(category.name);
    }
    return names;
}

std::vector<std::string> SkinSpriteLibrary::GetCategoryLabelNames(std::string_view category) const {
    std::vector<std::string> labels;
    if (const Category* found = FindCategory(category)) {
        for (const Entry& entry : found->entries) {
            labels.push_back(entry.label);
        }
    }
    return labels;
}

const Platform::Sprite* SkinSpriteLibrary::GetSprite(std::string_view category,
                                                     std::string_view label) const {
    if (const Category* found = FindCategory(category)) {
        for (const Entry& entry : found->entries) {
            if (entry.label == label) {
                return entry.sprite;
            }
        }
    }
    // An entry stored with a null sprite gives the same answer as an unknown label.
    return nullptr;
}

const SkinSpriteLibrary::Category* SkinSpriteLibrary::FindCategory(std::string_view name) const {
    for (const Category& category : categories) {
        if (category.name == name) {
            return &category;
        }
    }
    return nullptr;
}

} // namespace QuorvexAstronaut::NS_Core
