#pragma once

#include "platform/math/Color.h"
#include "platform/math/Vector.h"
#include "platform/ui/Selectable.h"

namespace Platform {

/// The one look of every screen: text sizes and weights, colours, the interface sprites and how
/// buttons show their state. Sizes are reference pixels of a 1920x1080 canvas; sprite fields are
/// names in the sprite library. `UiBuilder` reads it; screens read the colours for their own
/// labels.
struct Theme {
    enum class TextRole { Title, Heading, Body, Caption };
    enum class ButtonStyle { Primary, Secondary, Positive, Negative };

    struct TextStyle {
        int size = 40;
        bool bold = false;
    };
    /// A sliced sprite: its name and the reference pixels of each corner that keep their shape.
    struct Slice {
        const char* sprite = "";
        float border = 0;
    };

    TextStyle title{72, true};
    TextStyle heading{54, true};
    TextStyle body{40, false};
    TextStyle caption{30, false};
    /// Labels on buttons and tabs.
    TextStyle buttonLabel{40, true};

    Color text = Color::FromHex(0xF4F6FBFF);
    Color textSecondary = Color::FromHex(0xAFC3FFFF);
    /// Labels on the bright amber and green faces: dark text reads there, white does not.
    Color textOnPrimary = Color::FromHex(0x3A1804FF);
    Color textOnPositive = Color::FromHex(0x08331AFF);
    Color accent = Color::FromHex(0xFFB23AFF);
    Color gem = Color::FromHex(0x3EE8FFFF);
    Color star = Color::FromHex(0xFFD83AFF);
    Color danger = Color::FromHex(0xFF5A4EFF);
    Color panelTint{1, 1, 1, 1};
    /// The unfilled part of a radial timer.
    Color radialBack = Color::FromHex(0x0A1236A0);

    Slice panel{"ui_panel", 60};
    Slice panelSmall{"ui_panel_small", 52};
    Slice buttonPrimary{"ui_button", 56};
    Slice buttonSecondary{"ui_button_blue", 56};
    Slice buttonPositive{"ui_button_green", 56};
    Slice buttonNegative{"ui_button_red", 56};
    Slice tab{"ui_tab", 40};
    Slice tabActive{"ui_tab_active", 40};
    Slice slot{"ui_slot", 44};
    Slice slotSelected{"ui_slot_selected", 44};
    Slice progressBack{"ui_progress_back", 24};
    const char* progressFill = "ui_progress_fill";
    float sliderRailHeight = 36;
    const char* sliderHandle = "ui_slot_selected";
    float sliderHandleSize = 72;
    float toggleBoxSize = 96;
    const char* checkIcon = "ui_icon_check";
    /// Text boxes: the dark rail art, sliced to the field's size.
    Slice field{"ui_progress_back", 24};
    Color placeholderText = Color::FromHex(0xAFC3FF99);
    /// Between a list's well and the rows it clips.
    float listInset = 6;
    const char* radialRing = "ui_radial_ring";
    const char* lockIcon = "ui_icon_lock";

    /// Multiplied into a button's face and contents by state. A multiply cannot brighten, so
    /// hover and selection show by scale and the focus bar instead of by colour.
    Selectable::Colors buttonColors{
        {1, 1, 1, 1},                 // normal
        {1, 1, 1, 1},                 // highlighted
        {0.76f, 0.76f, 0.78f, 1},     // pressed
        {1, 1, 1, 1},                 // selected
        {0.52f, 0.56f, 0.68f, 0.55f}, // disabled: darker, cooler, see-through
    };
    float pressedScale = 0.96f;
    float highlightedScale = 1.03f;
    /// The bar under the button that keys and the controller have selected.
    Color focusColor = Color::FromHex(0xFFB23AFF);
    float focusBarHeight = 8;
    float focusBarGap = 10;

    /// Nothing a finger presses is smaller than this.
    Vector2 minTouchTarget{120, 120};
    /// Space between neighbouring widgets and inside panels.
    float spacing = 24;
    float padding = 32;

    TextStyle Style(TextRole role) const;
    Slice ButtonFace(ButtonStyle style) const;
    /// The label colour that reads on a button of `style`.
    Color LabelOn(ButtonStyle style) const;

    static const Theme& Default();
};

} // namespace Platform
