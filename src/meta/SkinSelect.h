#pragma once

#include "platform/scene/Component.h"

namespace QuorvexAstronaut::NS_Core {

class SkinPanel;

/// A simpler skin chooser: two arrows step through the skins and a button wears the one shown.
/// It wears whatever is shown, locked or not; the skins screen is the chooser that checks.
class SkinSelect : public Platform::Component {
public:
    /// Starts on the equipped skin.
    void OnEnable() override;

    /// One step on: forward for a non-zero `arrow`, back for 0, wrapping at both ends.
    void OnClickArrow(int arrow);
    /// The same step without wrapping.
    void ConfigPointer(int arrow);
    /// Wraps `pointer` into the catalogue: past the last skin to the first, below the first to
    /// the last.
    void CheckPointer();
    /// Wears the skin shown when it is not the worn one, then saves.
    void OnClickSelect();

    int pointer = 0;
    /// Non-owning; scene data, not read here.
    SkinPanel* skinPanel = nullptr;
};

/// The skins screen's unlock button of an earlier layout; a press does nothing.
class UnlockSkinButton : public Platform::Component {
public:
    void OnClick() {}

    SkinPanel* sp = nullptr;
};

} // namespace QuorvexAstronaut::NS_Core
