#pragma once

#include "core/Singleton.h"

#include <string_view>

namespace QuorvexAstronaut::NS_Core::NS_Singleton {

/// The save file and what the game does with it at start-up. Until the save file is written,
/// saving writes nothing.
class SaveDataController : public Singleton<SaveDataController> {
public:
    /// The save file's name in the data folder.
    static constexpr std::string_view kSaveFileName = "zel.astronaut";

    virtual void SaveGame() {}
    /// A player without a save file sees the back story.
    void PlayBackStory();
    /// Applies the loaded record to the game and shows the home screen.
    void LoadAtStart();
    bool HasSaveFile() const;
};

} // namespace QuorvexAstronaut::NS_Core::NS_Singleton
