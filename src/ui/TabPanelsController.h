#pragma once

#include "platform/scene/Component.h"

#include <vector>

namespace Platform {
class GameObject;
}

namespace QuorvexAstronaut::NS_Core {

/// A row of tab buttons over a list of panels, one panel per tab, exactly one of them shown.
/// Every time it is enabled it goes back to tab 0. The tab buttons call `OnClickTabButton`
/// with their index; an index outside `panels` is ignored.
class TabPanelsController : public Platform::Component {
public:
    static constexpr long kTabVibrationMilliseconds = 100;

    /// Back to tab 0.
    void OnEnable() override;

    /// Hides every panel and shows panel 0; both pointers to 0.
    virtual void ConfigTabDefaultState();
    /// Shows panel `menuNum` instead of the one shown (with a short vibration); nothing when it
    /// is already the current tab.
    virtual void OnClickTabButton(int menuNum);

    /// Non-owning, one per tab; entries may be null.
    std::vector<Platform::GameObject*> panels;
    int currentPanel = 0;
    int previousPanel = 0;

protected:
    bool IsTab(int index) const { return index >= 0 && index < static_cast<int>(panels.size()); }
    /// Switches panel `index` on or off; nothing for an index outside the list.
    void ShowPanel(int index, bool show);
};

} // namespace QuorvexAstronaut::NS_Core
