#pragma once

#include "platform/storage/DataFolder.h"
#include "platform/storage/Settings.h"
#include "support/TempFolder.h"

#include <filesystem>
#include <vector>

namespace PlatformTest {

/// A data folder of the test's own, with the settings read afresh; the default folder again after.
struct SettingsFolder {
    TempFolder folder;
    SettingsFolder() {
        Platform::DataFolder::Set(folder.Path());
        Platform::Settings::Reload();
    }
    ~SettingsFolder() {
        Platform::Settings::Reload();
        Platform::DataFolder::Reset();
    }
    SettingsFolder(const SettingsFolder&) = delete;
    SettingsFolder& operator=(const SettingsFolder&) = delete;

    /// The broken settings files kept aside in the folder.
    std::vector<std::filesystem::path> KeptAside() const {
        std::vector<std::filesystem::path> aside;
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
            if (entry.path().filename().string().starts_with("settings.json.unreadable-")) {
                aside.push_back(entry.path());
            }
        }
        return aside;
    }
};

} // namespace PlatformTest
