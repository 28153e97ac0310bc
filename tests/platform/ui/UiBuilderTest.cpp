/*
 * Builds buttons, tabs, lists and placed elements with the UI builder, then checks them through
 * both the component tree and the draw records of the last frame. Each test makes its own world,
 * adds widgets under the canvas root and runs a frame so that layout and drawing happen before
 * anything is measured. Taps are aimed at the widgets' computed centres, which works because
 * canvas and screen pixels are the same size here. Checks on drawn sprites, texts and colours see
 * only the most recent frame, so a state change needs another frame before its look can be tested.
 */
#include "UiTestWorld.h"

#include "platform/render/Sprite.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiBuilder.h"

#include <gtest/gtest.h>

#include <string>

using namespace Platform;
using TestSupport::UiTestWorld;
using Record = NullRenderBackend::Record;
using Anchor = UiBuilder::Anchor;

namespace {

/// The recording world with the theme's sprites at their real sizes (slicing depends on them).
struct BuilderWorld : UiTestWorld {
    UiBuilder ui;
    RectTransform& root = canvas.rect();

    // Registers stand-alone sprites under the names that the tests later look for in the draw
    // records. Each is one rectangle filling its whole picture, since only the name and the size
    // matter here.
    BuilderWorld() {
        const struct {
            const char* name;
            int width;
            int height;
        } sprites[] = {{"ui_button", 480, 140},    {"ui_button_blue", 480, 140}, {"ui_icon_lock", 128, 128},
                       {"ui_icon_gift", 128, 128}, {"ui_slot", 200, 200},        {"ui_tab", 300, 110},
                       {"ui_tab_active", 300, 110}};
        for (const auto& sprite : sprites) {
            const std::string size = "width=\"" + std::to_string(sprite.width) + "\" height=\"" +
                                     std::to_string(sprite.height) + "\"";
            RenderWorld::Of(engine).sprites().Add(sprite.name, "<svg xmlns=\"http://www.w3.org/2000/svg\" " +
                                                                   size + "><rect " + size +
                                                                   " fill=\"#fff\"/></svg>");
        }
    }

    // Corners 0 and 2 are the bottom left and top right, so their mean is the middle. The result
    // can go straight to `Tap`.
    static Vector2 Centre(const RectTransform& rect) {
        Vector2 corners[4];
        rect.GetWorldCorners(corners);
        return (corners[0] + corners[2]) * 0.5f;
    }
    // Measured from world corners so that a scale on the object counts too; the press test relies
    // on this to see the shrinking.
    static float Width(const RectTransform& rect) {
        Vector2 corners[4];
        rect.GetWorldCorners(corners);
        return corners[2].x - corners[0].x;
    }
    /// The records of the last frame drawn from `name` (a sprite or a text).
    std::vector<Record> Drawn(const std::string& name) const {
        // Records are copied in drawing order, so `front()` is the piece drawn first and a result
        // stays valid after later frames.
        std::vector<Record> found;
        for (const Record& record : backend->lastFrame()) {
            if (record.name == name) {
                found.push_back(record);
            }
        }
        return found;
    }
};

// The object must have a `RectTransform`, as the result is dereferenced unchecked.
RectTransform& RectOf(Component& component) {
    return *component.gameObject().GetComponent<RectTransform>();
}

// Compares with a small tolerance because drawn colours can be products of several tints.
void ExpectColor(Color actual, Color expected) {
    EXPECT_NEAR(actual.r, expected.r, 1e-4f);
    EXPECT_NEAR(actual.g, expected.g, 1e-4f);
    EXPECT_NEAR(actual.b, expected.b, 1e-4f);
    EXPECT_NEAR(actual.a, expected.a, 1e-4f);
}

} // namespace

TEST(UiBuilder, TextButtonIsASlicedFaceWithItsLabelAndTakesTaps) {
    BuilderWorld world;
    int clicks = 0;
    // The height of 80 is deliberately below the theme's minimum touch height, so the size check
    // further down can see it grow while the width stays 300.
    Button& button = world.ui.TextButton(world.root, "Play", {300, 80});
    button.AddListener([&clicks] { ++clicks; });
    UiBuilder::Place(RectOf(button), Anchor::BottomLeft, {100, 100});
    world.Frames(1);

    auto* face = button.gameObject().GetComponent<Image>();
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(button.targetGraphic, face);
    EXPECT_EQ(face->type, Image::Type::Sliced);
    ASSERT_NE(face->sprite, nullptr);
    EXPECT_EQ(face->sprite->name, "ui_button");
    auto* label = button.gameObject().GetComponentInChildren<Text>();
    ASSERT_NE(label, nullptr);
    // The label has to sit on a child object, apart from the face.
    EXPECT_NE(&label->gameObject(), &button.gameObject());
    EXPECT_EQ(label->text(), "Play");
    EXPECT_FALSE(label->raycastTarget) << "the label must not swallow the button's taps";

    const Vector2 size = RectOf(button).size();
    EXPECT_FLOAT_EQ(size.x, 300);
    EXPECT_FLOAT_EQ(size.y, world.ui.theme().minTouchTarget.y) << "grown to the touch target";
    // Nine pieces of the face, then the label over it.
    EXPECT_EQ(world.Drawn("ui_button").size(), 9u);
    ASSERT_EQ(world.Drawn("Play").size(), 1u);

    // The centre lies under the label, so this tap would miss the button if the label caught
    // touches.
    world.Tap(BuilderWorld::Centre(RectOf(button)));
    EXPECT_EQ(clicks, 1);
}

TEST(UiBuilder, LockedButtonIsInertAndDrawsDimmedWithALock) {
    BuilderWorld world;
    int clicks = 0;
    Button& button = world.ui.TextButton(world.root, "Locked", {360, 120});
    button.AddListener([&clicks] { ++clicks; });
    // The listener stays attached while the button is locked; the same one must fire again after
    // unlocking.
    button.SetInteractable(false);
    world.Frames(1);

    EXPECT_FALSE(button.IsInteractable());
    const Color disabled = world.ui.theme().buttonColors.disabled;
    const std::vector<Record> face = world.Drawn("ui_button");
    ASSERT_FALSE(face.empty());
    // The face has no tint of its own, so its drawn colour is exactly the disabled colour.
    ExpectColor(face.front().color, disabled);
    const std::vector<Record> label = world.Drawn("Locked");
    ASSERT_EQ(label.size(), 1u);
    const Color text = world.ui.theme().textOnPrimary;
    // The label keeps its own colour and is multiplied by the disabled tint channel by channel: a
    // text channel of 0.8 under a tint of 0.5 would draw as 0.4. The alpha is expected to be the
    // tint's alone, which holds while the text colour is opaque.
    ExpectColor(label.front().color,
                {text.r * disabled.r, text.g * disabled.g, text.b * disabled.b, disabled.a});
    EXPECT_EQ(world.Drawn("ui_icon_lock").size(), 1u) << "the state shows by more than colour";

    world.Tap(BuilderWorld::Centre(RectOf(button)));
    EXPECT_EQ(clicks, 0);

    // Unlocking must undo all of it: the plain tint returns, the lock is no longer drawn and taps
    // count again.
    button.SetInteractable(true);
    world.Frames(1);
    ExpectColor(world.Drawn("ui_button").front().color, {1, 1, 1, 1});
    EXPECT_TRUE(world.Drawn("ui_icon_lock").empty());
    world.Tap(BuilderWorld::Centre(RectOf(button)));
    EXPECT_EQ(clicks, 1);
}

TEST(UiBuilder, PressedButtonDarkensAndShrinksUntilReleased) {
    BuilderWorld world;
    Button& button = world.ui.IconButton(world.root, "ui_icon_gift", {200, 200});
    world.Frames(1);
    // The width at rest is measured rather than taken as 200, so the comparison holds even if the
    // builder enlarges the button.
    const float width = BuilderWorld::Width(RectOf(button));

    // `Tap` would not do here, since it also releases; the touch has to stay down while the
    // pressed look is checked.
    world.input().PressTouch(0, BuilderWorld::Centre(RectOf(button)));
    world.Frames(1);
    EXPECT_EQ(button.state(), Selectable::State::Pressed);
    ExpectColor(world.Drawn("ui_button_blue").front().color, world.ui.theme().buttonColors.pressed);
    // The icon is a separate image from the face, and the press tint must reach both.
    ExpectColor(world.Drawn("ui_icon_gift").front().color, world.ui.theme().buttonColors.pressed);
    EXPECT_NEAR(BuilderWorld::Width(RectOf(button)), width * world.ui.theme().pressedScale, 1e-3f);

    // A single frame after the release is enough to bring back both size and colour.
    world.input().ReleaseTouch(0);
    world.Frames(1);
    EXPECT_NEAR(BuilderWorld::Width(RectOf(button)), width, 1e-3f);
    ExpectColor(world.Drawn("ui_button_blue").front().color, {1, 1, 1, 1});
}

TEST(UiBuilder, KeyFocusShowsABarUnderTheSelectedButtonOnly) {
    BuilderWorld world;
    Button& upper = world.ui.TextButton(world.root, "Up", {300, 120});
    UiBuilder::Place(RectOf(upper), Anchor::Center, {0, 200});
    Button& lower = world.ui.TextButton(world.root, "Down", {300, 120});
    UiBuilder::Place(RectOf(lower), Anchor::Center, {0, -200});
    // Picks out the focus bars by kind and exact colour. It reads the last frame at the time of
    // each call, so run a frame before calling it.
    auto bars = [&world] {
        std::vector<Record> found;
        for (const Record& record : world.backend->lastFrame()) {
            if (record.kind == NullRenderBackend::Kind::Rect && record.color == world.ui.theme().focusColor) {
                found.push_back(record);
            }
        }
        return found;
    };
    world.Frames(1);
    EXPECT_TRUE(bars().empty()) << "nothing is selected yet";

    for (int step = 0; step < 2; ++step) { // the first press selects the top one, the second moves down
        // Each step needs its own release and frame, so that the second press counts as a new one
        // and not as the first still held.
        world.input().PressAction(Action::MenuDown);
        world.Frames(1);
        world.input().ReleaseAction(Action::MenuDown);
        world.Frames(1);
    }
    EXPECT_TRUE(lower.isSelected());
    const std::vector<Record> shown = bars();
    // Exactly one bar also proves that the upper button, selected by the first press, has lost its
    // own.
    ASSERT_EQ(shown.size(), 1u);
    // The lower button spans canvas y 280..400; screen y grows downwards, so the bar's top edge
    // below the button's bottom is past screen y 800.
    EXPECT_GT(shown.front().rect.y, 1080 - 280.0f);
}

TEST(UiBuilder, LongLabelShrinksToFitItsButton) {
    struct Case {
        const char* label;
        bool locked;
        bool shrinks;
    };
    // The short label fits even beside the lock, so locking alone does not shrink the text; it
    // shrinks only when the room left is too small.
    const Case cases[] = {
        {"Go", false, false},
        {"Go", true, false},
        {"Collect all", false, true},
        {"Locked", true, true}, // the lock takes room from the label
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.label) + (c.locked ? " locked" : ""));
        BuilderWorld world;
        Button& button = world.ui.TextButton(world.root, c.label, {256, 120});
        // Set before the first frame, so the label is fitted with the lock already in place.
        button.SetInteractable(!c.locked);
        world.Frames(1);
        Text& label = *button.gameObject().GetComponentInChildren<Text>();
        EXPECT_EQ(label.fontSize < world.ui.theme().buttonLabel.size, c.shrinks);
        // The extra pixel allows for rounding in the measured text width.
        EXPECT_LE(label.PreferredSize().x, RectOf(label).size().x + 1)
            << "the text stays inside its rectangle";
    }
}

TEST(UiBuilder, TabsSwapTheirArtAndReportTheChoice) {
    BuilderWorld world;
    // Starts at -1, which is no tab's index, so a report can be told from no report.
    int chosen = -1;
    const std::vector<Button*> tabs = world.ui.Tabs(world.root, {"World", "Local", "Team"}, {200, 120}, 0,
                                                    [&chosen](int index) { chosen = index; });
    ASSERT_EQ(tabs.size(), 3u);
    world.Frames(1);
    // The sprite on a tab's face is what marks it as chosen; the index must be below the three
    // tabs checked above.
    auto face = [&tabs](int i) {
        return tabs[static_cast<std::size_t>(i)]->gameObject().GetComponent<Image>()->sprite->name;
    };
    EXPECT_EQ(face(0), "ui_tab_active");
    EXPECT_EQ(face(1), "ui_tab");
    // Tabs run from left to right in the order of their labels.
    EXPECT_LT(BuilderWorld::Centre(RectOf(*tabs[0])).x, BuilderWorld::Centre(RectOf(*tabs[1])).x);

    // One tap must both report the index and swap the art of the old and the new tab, leaving the
    // third alone.
    world.Tap(BuilderWorld::Centre(RectOf(*tabs[1])));
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(face(0), "ui_tab");
    EXPECT_EQ(face(1), "ui_tab_active");
    EXPECT_EQ(face(2), "ui_tab");
}

TEST(UiBuilder, ListRowsLiveInAMaskedViewportAndScrollIntoView) {
    BuilderWorld world;
    RectTransform& content = world.ui.List(world.root, {500, 300});
    // The builder returns the innermost part, the content. Its parent is the viewport and the one
    // above that holds the scroll rect, so the whole list is placed through the object two levels
    // up.
    UiBuilder::Place(UiBuilder::ParentOf(content, 2), Anchor::Center);
    int lastClicks = 0;
    RectTransform* last = nullptr;
    for (int i = 0; i < 20; ++i) {
        last = &world.ui.ListRow(content, 80);
    }
    // Rows are not clickable by themselves here, so the last one gets a button to show whether a
    // tap reaches it.
    last->gameObject().AddComponent<Button>().AddListener([&lastClicks] { ++lastClicks; });
    world.Frames(1);

    RectTransform& viewport = UiBuilder::ParentOf(content);
    EXPECT_NE(viewport.gameObject().GetComponent<RectMask>(), nullptr);
    EXPECT_EQ(&UiBuilder::ParentOf(*last), &content);
    // Twenty rows of 80 make 1600, and the content must be taller still, so there is more in it
    // than the bare rows.
    EXPECT_GT(content.size().y, 20 * 80) << "the content grows with its rows";
    auto* scroll = UiBuilder::ParentOf(content, 2).gameObject().GetComponent<ScrollRect>();
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->content, &content);
    EXPECT_EQ(scroll->viewport, &viewport);

    // The last row hangs far below the viewport: a tap there is masked away.
    EXPECT_LT(BuilderWorld::Centre(*last).y, BuilderWorld::Centre(viewport).y - 150);
    // The viewport is 300 high, so a centre more than 150 below its middle is outside it.
    world.Tap(BuilderWorld::Centre(*last));
    EXPECT_EQ(lastClicks, 0);

    // Position 0 is the bottom end of the scroll range. The frame after it lets the rows move, and
    // the row's centre is then worked out afresh for the tap.
    scroll->SetVerticalNormalizedPosition(0);
    world.Frames(1);
    world.Tap(BuilderWorld::Centre(*last));
    EXPECT_EQ(lastClicks, 1) << "scrolled to the bottom it is in view";
}

TEST(UiBuilder, PlacePresetsHangFromTheirSide) {
    // Offsets count right and up from the anchor side, so moving inwards from the top needs a
    // negative y and from the right a negative x. `expectedMin` is the bottom left corner.
    struct Case {
        Anchor anchor;
        Vector2 offset;
        Vector2 expectedMin;
    };
    // A 200 x 100 rectangle in the 1920 x 1080 canvas.
    const Case cases[] = {
        {Anchor::TopLeft, {20, -10}, {20, 970}},
        {Anchor::Top, {0, -10}, {860, 970}},
        {Anchor::BottomRight, {-20, 10}, {1700, 10}},
        {Anchor::Center, {5, 5}, {865, 495}},
        {Anchor::Left, {0, 0}, {0, 490}},
    };
    // The corners follow from the canvas size. For the top left, y is 1080 - 100 - 10 = 970; for
    // the bottom right, x is 1920 - 200 - 20 = 1700; for the centre, x is (1920 - 200) / 2 + 5 =
    // 865.
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.anchor));
        BuilderWorld world;
        RectTransform& rect =
            UiBuilder::Place(UiBuilder::Element(world.root, "box"), c.anchor, c.offset, Vector2{200, 100});
        world.Frames(1);
        Vector2 corners[4];
        rect.GetWorldCorners(corners);
        EXPECT_NEAR(corners[0].x, c.expectedMin.x, 1e-3f);
        EXPECT_NEAR(corners[0].y, c.expectedMin.y, 1e-3f);
        EXPECT_NEAR(corners[2].x - corners[0].x, 200, 1e-3f);
    }
    // When stretched, the size is added to that of the parent instead of standing for itself: 1920
    // - 40 = 1880 and 1080 - 40 = 1040.
    BuilderWorld world;
    RectTransform& inset =
        UiBuilder::Place(UiBuilder::Element(world.root, "inset"), Anchor::Stretch, {}, Vector2{-40, -40});
    world.Frames(1);
    EXPECT_NEAR(inset.size().x, 1880, 1e-3f);
    EXPECT_NEAR(inset.size().y, 1040, 1e-3f);
}
