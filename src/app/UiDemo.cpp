/*
 * Builds a single screen that shows the UI widgets side by side: a top band and three equal panels
 * of buttons, controls and lists, over a layered sprite backdrop. BuildUiDemo makes the canvas and
 * the director first; the panel functions then create widgets through UiBuilder, stack them with a
 * Column, and hand the director pointers to the few it animates. From then on the director's
 * Update works from the frame count and the unscaled time, pressing one button through the input
 * service and refilling two images. The sprite library has to be loaded beforehand, as Run does,
 * because the backdrop and logo are looked up by name during building.
 */
#include "app/UiDemo.h"

#include "platform/input/InputService.h"
#include "platform/math/Format.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiBuilder.h"

#include <cmath>
#include <string>

namespace App {

using namespace Platform;
using Anchor = UiBuilder::Anchor;
using Role = Theme::TextRole;
using Style = Theme::ButtonStyle;

namespace {

// Each panel is 892 - 24 = 868 high. kInner depends on this width and on Column's left margin: 600
// - 2 * 32 = 536, so the three have to change together.
constexpr float kPanelWidth = 600;
constexpr float kPanelTop = 892; // reference pixels from the bottom of the screen
constexpr float kPanelBottom = 24;
constexpr float kInner = 536; // panel width less its padding on both sides
// The press and the release must name the same finger, or the held touch would not be the one let
// go.
constexpr int kScriptedFinger = 77;

/// Places widgets down a panel from its top, one under the other.
struct Column {
    // The column fills this panel but does not own it. y is the distance from the panel's top to
    // the next free spot and grows downwards, which is why placements negate it.
    RectTransform& panel;
    float y = 28;
    float left = 32;

    // Places at the current y, then moves y past the widget and its gap. A 64-high heading with a
    // gap of 20 takes y from 28 to 112. Nothing checks the panel's bottom, so callers have to keep
    // the sum of their rows within its height.
    RectTransform& Add(RectTransform& rect, Vector2 size, float gapAfter = 16) {
        UiBuilder::Place(rect, Anchor::TopLeft, {left, -y}, size);
        y += size.y + gapAfter;
        return rect;
    }
    /// Beside the widget added last (`rowHeight`: its height and gap), `x` from the left.
    RectTransform& Beside(RectTransform& rect, Vector2 size, float x, float rowHeight) {
        // y has already moved past the row, so rowHeight takes it back to the row's top. It must
        // equal the height plus the gap given to the preceding Add, or the two widgets do not line
        // up.
        UiBuilder::Place(rect, Anchor::TopLeft, {left + x, -(y - rowHeight)}, size);
        return rect;
    }
};

// The component's object must have a RectTransform, since the result is dereferenced unchecked.
RectTransform& RectOf(Component& component) {
    return *component.gameObject().GetComponent<RectTransform>();
}

/// Keeps the showcase moving: holds a finger on the "Pressed" button (so its pressed look is on
/// screen), runs the radial timer down and the progress bar up.
class UiDemoDirector : public Component {
public:
    // The panel functions fill these pointers while the scene is built. They own nothing, so the
    // widgets must live as long as the director. progressLabel has to be set whenever progress is,
    // because Update tests only progress.
    Canvas* canvas = nullptr;
    RectTransform* heldButton = nullptr;
    Image* radial = nullptr;
    Image* progress = nullptr;
    Text* progressLabel = nullptr;

    // Counting from the director's own first frame keeps the finger's cycle independent of how
    // many frames ran before the demo was loaded.
    void Start() override { firstFrame = Time::frameCount(); }

    void Update() override {
        // The finger goes down once the first layout has placed the button, and stays there for
        // four seconds of every five.
        const std::int64_t frame = Time::frameCount() - firstFrame;
        // Frames 2 to 239 hold, 240 to 299 release, and frame 300 presses again. The cycle counts
        // frames, so its length in seconds follows the frame rate; 300 frames are five seconds at
        // 60 a second.
        const bool wantHeld = frame >= 2 && (frame % 300) < 240;
        // Only a change of state sends input, so a hold is one press and one later release rather
        // than a press in each frame.
        if (wantHeld != holding && heldButton != nullptr && canvas != nullptr) {
            InputService& input = gameObject().scene().engine().Service<InputService>();
            if (wantHeld) {
                Vector2 corners[4];
                heldButton->GetWorldCorners(corners);
                // Corners 0 and 2 are diagonally opposite, so their average is the centre. The
                // canvas scale then turns canvas units into the screen position the touch needs.
                // It is worked out afresh at each press, so a resized window is followed from the
                // next cycle on.
                const Vector2 centre = (corners[0] + corners[2]) * 0.5f;
                input.PressTouch(kScriptedFinger, centre * canvas->scaleFactor());
            } else {
                input.ReleaseTouch(kScriptedFinger);
            }
            holding = wantHeld;
        }
        // Unscaled time keeps both fills moving even when the game's time scale is zero.
        const float t = Time::unscaledTime();
        if (radial != nullptr) {
            // Falls from 0.72 to 0 over 12 seconds and then jumps back: at t = 6 it is 0.36.
            radial->fillAmount = 0.72f - std::fmod(t, 12.0f) / 12.0f * 0.72f;
        }
        if (progress != nullptr) {
            // Climbs from 0.64 towards 1 over 10 seconds and starts again: at t = 5 it is 0.82 and
            // the label reads 82 %.
            progress->fillAmount = 0.64f + 0.36f * std::fmod(t, 10.0f) / 10.0f;
            progressLabel->SetText(Format("Loading {0:F0} %", progress->fillAmount * 100));
        }
    }

private:
    std::int64_t firstFrame = 0;
    bool holding = false;
};

void Backdrop(Scene& scene) {
    SpriteLibrary& sprites = RenderWorld::Of(scene.engine()).sprites();
    GameObject& cameraObject = scene.CreateObject("camera");
    cameraObject.transform().SetPosition({0, 0, -10});
    // Half the 10.8-unit height of the backdrop art, so one tile fills a 16:9 screen.
    cameraObject.AddComponent<Camera>().orthographicSize = 5.4f;
    // The layers get orders -30, -20 and -10 as listed, leaving 0 and above free for sprites in
    // front of the backdrop.
    int order = -30;
    for (const char* layer : {"backdrop_far", "backdrop_nebula", "backdrop_planets"}) {
        GameObject& object = scene.CreateObject(layer);
        object.AddComponent<SpriteRenderer>(&sprites.Get(layer)).sortingOrder = order;
        order += 10;
    }
}

// The caption is only created here; the caller has to place it, and the width it gives decides
// where the text wraps.
Text& Caption(const UiBuilder& ui, RectTransform& parent, std::string text) {
    Text& caption =
        ui.Label(parent, std::move(text), Role::Caption, ui.theme().textSecondary, Text::Anchor::UpperLeft);
    caption.wrap = true;
    return caption;
}

Text& Heading(const UiBuilder& ui, Column& column, std::string text) {
    Text& heading =
        ui.Label(column.panel, std::move(text), Role::Heading, ui.theme().text, Text::Anchor::MiddleLeft);
    // With a fresh column this leaves y at 28 + 64 + 20 = 112 for the first row.
    column.Add(RectOf(heading), {kInner, 64}, 20);
    return heading;
}

/// The top band: logo, icon buttons, a radial power-up timer and the currency counters.
void Header(const UiBuilder& ui, RectTransform& root, UiDemoDirector& director) {
    auto& logo = UiBuilder::Element(root, "Logo");
    logo.gameObject()
        .AddComponent<Image>(&RenderWorld::Of(root.gameObject().scene().engine()).sprites().Get("ui_logo"))
        .preserveAspect = true;
    UiBuilder::Place(logo, Anchor::TopLeft, {28, -14}, Vector2{440, 132});

    // The icon buttons and the timer share a small panel, as a game's top bar would.
    RectTransform& bar = ui.Panel(root, {790, 168}, true);
    UiBuilder::Place(bar, Anchor::TopLeft, {510, -8});
    const char* icons[] = {"ui_icon_settings", "ui_icon_sound_on", "ui_icon_pause", "ui_icon_trophy"};
    // The four buttons start at 30, 170, 310 and 450, and the last ends at 570. That is the
    // 540-wide span their shared caption is centred over.
    float x = 30;
    Button* last = nullptr;
    for (const char* icon : icons) {
        last = &ui.IconButton(bar, icon, {120, 120});
        UiBuilder::Place(RectOf(*last), Anchor::TopLeft, {x, -12});
        x += 140;
    }
    // Locked, it keeps its icon and shows the lock over its corner.
    last->SetInteractable(false);
    Text& iconsCaption = Caption(ui, bar, "Icon buttons, the last one locked");
    iconsCaption.alignment = Text::Anchor::UpperCenter;
    UiBuilder::Place(RectOf(iconsCaption), Anchor::TopLeft, {30, -134}, Vector2{540, 30});

    Image& radial = ui.RadialTimer(bar, {120, 120}, "badge_shield");
    // RadialTimer returns the image whose fill changes, so the parent holding the whole timer is
    // what gets placed. Its centre, 600 + 60 = 660, is also that of the caption below, 560 + 100.
    UiBuilder::Place(UiBuilder::ParentOf(radial), Anchor::TopLeft, {600, -12});
    director.radial = &radial;
    Text& radialCaption = Caption(ui, bar, "Radial timer");
    radialCaption.alignment = Text::Anchor::UpperCenter;
    UiBuilder::Place(RectOf(radialCaption), Anchor::TopLeft, {560, -134}, Vector2{200, 30});

    RectTransform& gems = ui.Counter(root, "ui_icon_gem", "1 250");
    UiBuilder::Place(gems, Anchor::TopRight, {-320, -30});
    RectTransform& stars = ui.Counter(root, "ui_icon_star", "87");
    UiBuilder::Place(stars, Anchor::TopRight, {-30, -30});
    Text& countersCaption = Caption(ui, root, "Counters");
    countersCaption.alignment = Text::Anchor::UpperRight;
    UiBuilder::Place(RectOf(countersCaption), Anchor::TopRight, {-30, -142}, Vector2{300, 30});
}

RectTransform& PanelAt(const UiBuilder& ui, RectTransform& root, int index) {
    // Panels 0, 1 and 2 start at x = 30, 660 and 1290, each 630 after the one before, so the third
    // ends at 1890.
    RectTransform& panel = ui.Panel(root, {kPanelWidth, kPanelTop - kPanelBottom});
    UiBuilder::Place(panel, Anchor::BottomLeft,
                     {30 + static_cast<float>(index) * (kPanelWidth + 30), kPanelBottom});
    return panel;
}

void ButtonsPanel(const UiBuilder& ui, RectTransform& root, UiDemoDirector& director) {
    Column column{PanelAt(ui, root, 0)};
    Heading(ui, column, "Buttons");
    // Tightens the gap under the heading from 20 to 12. The rows below then end at 848 of the
    // panel's 868, so there is little room for more.
    column.y -= 8;

    const struct {
        const char* label;
        Style style;
    } buttons[] = {{"Play", Style::Primary},    {"Shop", Style::Secondary}, {"Confirm", Style::Positive},
                   {"Cancel", Style::Negative}, {"Locked", Style::Primary}, {"Pressed", Style::Secondary}};
    constexpr Vector2 kButton{256, 120};
    // Each pass takes two entries, left and right, so the table needs an even count that matches
    // the limit of 6. The right button starts at 536 - 256 = 280 and ends flush with the inner
    // width.
    for (int i = 0; i < 6; i += 2) {
        Button& left = ui.TextButton(column.panel, buttons[i].label, kButton, buttons[i].style);
        column.Add(RectOf(left), kButton, 20);
        Button& right = ui.TextButton(column.panel, buttons[i + 1].label, kButton, buttons[i + 1].style);
        column.Beside(RectOf(right), kButton, kInner - kButton.x, kButton.y + 20);
        if (i == 0) {
            left.Select();
        }
        // The last pair is Locked and Pressed; reordering the table would disable or hold a
        // different button.
        if (i == 4) {
            left.SetInteractable(false);
            director.heldButton = &RectOf(right);
        }
    }
    column.Add(
        RectOf(Caption(ui, column.panel,
                       "Amber bar: the key focus. Pressed: darker, 96 % size. Locked: lock icon, dim label, "
                       "55 % alpha.")),
        {kInner, 108}, 12);

    Button& gift = ui.IconTextButton(column.panel, "ui_icon_gift", "Gift", kButton, Style::Positive);
    column.Add(RectOf(gift), kButton, 12);
    // The group is a parent element of its own, so its alpha reaches the Video button through the
    // hierarchy while Gift beside it stays opaque.
    RectTransform& faded = UiBuilder::Element(column.panel, "HalfAlphaGroup", kButton);
    faded.gameObject().AddComponent<CanvasGroup>().alpha = 0.5f;
    column.Beside(faded, kButton, kInner - kButton.x, kButton.y + 12);
    Button& video = ui.IconTextButton(faded, "ui_icon_ad", "Video", kButton, Style::Primary);
    UiBuilder::Place(RectOf(video), Anchor::Stretch);
    column.Add(RectOf(Caption(ui, column.panel,
                              "Icon + label buttons; the right one is in a CanvasGroup at 50 % alpha.")),
               {kInner, 72});
}

void ControlsPanel(const UiBuilder& ui, RectTransform& root, UiDemoDirector& director) {
    Column column{PanelAt(ui, root, 1)};
    Heading(ui, column, "Controls");

    constexpr Vector2 kRowLabel{180, 120};
    // The control takes what the label leaves: 536 - 180 - 16 = 340, starting at 196 and ending at
    // 536.
    constexpr Vector2 kControl{kInner - kRowLabel.x - 16, 120};

    Toggle& music = ui.CheckToggle(column.panel, "Music", {kInner, 120}, true);
    column.Add(RectOf(music), {kInner, 120}, 16);

    Text& volume = ui.Label(column.panel, "Volume", Role::Body, ui.theme().text, Text::Anchor::MiddleLeft);
    column.Add(RectOf(volume), kRowLabel, 16);
    Slider& slider = ui.ValueSlider(column.panel, kControl, 0.7f);
    column.Beside(RectOf(slider), kControl, kRowLabel.x + 16, kControl.y + 16);

    InputField& named = ui.TextField(column.panel, {kInner, 120}, "Enter your name", "Astro Kid");
    column.Add(RectOf(named), {kInner, 120}, 16);
    InputField& empty = ui.TextField(column.panel, {kInner, 120}, "Type a friend code");
    column.Add(RectOf(empty), {kInner, 120}, 16);

    Text& progressLabel =
        ui.Label(column.panel, "Loading 64 %", Role::Body, ui.theme().text, Text::Anchor::MiddleLeft);
    column.Add(RectOf(progressLabel), {kInner, 48}, 8);
    Image& fill = ui.ProgressBar(column.panel, {kInner, 48});
    // The fill and the label's text match the director's value at t = 0, so the bar does not jump
    // when its animation takes over.
    fill.fillAmount = 0.64f;
    column.Add(UiBuilder::ParentOf(fill), {kInner, 48}, 16);
    director.progress = &fill;
    director.progressLabel = &progressLabel;
    column.Add(RectOf(Caption(ui, column.panel, "Horizontal fill: the bar crops its art from the left.")),
               {kInner, 40});
}

void ListsPanel(const UiBuilder& ui, RectTransform& root) {
    Column column{PanelAt(ui, root, 2)};
    // The list is made before the tabs because their callback captures its ScrollRect, two parents
    // above the content. The Column calls further down, not the creation order, put the tabs on
    // top.
    RectTransform& content = ui.List(column.panel, {kInner, 300});
    auto* scroll = UiBuilder::ParentOf(content, 2).gameObject().GetComponent<ScrollRect>();
    // Three tabs and their two 8-px gaps fill the panel's width; a new tab shows its list's top.
    const std::vector<Button*> tabs =
        ui.Tabs(column.panel, {"World", "Local", "Team"}, {(kInner - 16) / 3, 120}, 0,
                [scroll](int) { scroll->SetVerticalNormalizedPosition(1); });
    column.Add(UiBuilder::ParentOf(*tabs.front()), {kInner, 120}, 12);
    column.Add(UiBuilder::ParentOf(content, 2), {kInner, 300}, 12);
    const char* names[] = {"Nova",   "Orion",  "Vega",   "Lyra",   "Sirius", "Rigel",   "Altair",
                           "Deneb",  "Mira",   "Castor", "Pollux", "Spica",  "Antares", "Atlas",
                           "Carina", "Cygnus", "Draco",  "Hydra",  "Lupus",  "Pavo"};
    int place = 1;
    for (const char* name : names) {
        RectTransform& row = ui.ListRow(content, 80);
        // Appended rather than a literal + a temporary string: g++ 12 at -O3 warns falsely
        // (-Wrestrict) about the copy inside the latter.
        std::string label = "#";
        label += std::to_string(place);
        Text& rank = ui.Label(row, label, Role::Body, ui.theme().accent, Text::Anchor::MiddleLeft);
        rank.bold = true;
        UiBuilder::Place(RectOf(rank), Anchor::Left, {24, 0}, Vector2{84, 80});
        Text& who = ui.Label(row, name, Role::Body, ui.theme().text, Text::Anchor::MiddleLeft);
        UiBuilder::Place(RectOf(who), Anchor::Left, {116, 0}, Vector2{200, 80});
        // Made-up scores that fall with the place: 23870 m for the first and 2400 m for the
        // twentieth. They would turn negative from a 23rd name on.
        Text& score = ui.Label(row, Format("{0} m", 25000 - place * 1130), Role::Body,
                               ui.theme().textSecondary, Text::Anchor::MiddleRight);
        UiBuilder::Place(RectOf(score), Anchor::Right, {-36, 0}, Vector2{190, 80});
        ++place;
    }
    // Start part-way down, so the mask cuts a row at the top edge as well as at the bottom.
    content.SetAnchoredPosition({0, 130});
    column.Add(
        RectOf(Caption(ui, column.panel, "Tabs; 20 rows clipped by the mask (drag them); a grid of slots.")),
        {kInner, 72}, 12);

    RectTransform& grid = UiBuilder::Element(column.panel, "Slots", {kInner, 256});
    column.Add(grid, {kInner, 256});
    auto& layout = grid.gameObject().AddComponent<GridLayoutGroup>();
    layout.cellSize = {120, 120};
    // Four 120-wide cells leave 536 - 480 = 56, shared by three gaps of about 18.7. Eight items
    // make two rows, 2 * 120 + 16 = 256, exactly the grid's height; a ninth would start a row
    // below it.
    layout.spacing = {(kInner - 4 * 120) / 3, 16};
    layout.constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    layout.constraintCount = 4;
    const char* items[] = {"ui_icon_skins", "ui_icon_heart", "ui_icon_gift", "ui_icon_album",
                           "badge_magnet",  "badge_rocket",  "badge_laser",  ""};
    int index = 0;
    for (const char* item : items) {
        ui.Slot(grid, {120, 120}, item, index == 1);
        ++index;
    }
}

} // namespace

void BuildUiDemo(Scene& scene) {
    Backdrop(scene);
    const UiBuilder ui;
    Canvas& canvas = UiBuilder::MakeCanvas(scene, "UiDemo");
    RectTransform& root = *canvas.gameObject().GetComponent<RectTransform>();

    // The director has to exist before the panels are built, since they store their animated
    // widgets in it. ListsPanel takes no director because nothing in it is animated.
    auto& director = scene.CreateObject("UiDemoDirector").AddComponent<UiDemoDirector>();
    director.canvas = &canvas;
    Header(ui, root, director);
    ButtonsPanel(ui, root, director);
    ControlsPanel(ui, root, director);
    ListsPanel(ui, root);
}

} // namespace App
