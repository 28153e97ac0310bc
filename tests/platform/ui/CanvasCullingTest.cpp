/*
 * Checks that a marked row wholly outside its mask costs no draw calls, while a partly visible or
 * unmarked one is still drawn. The fixture builds rows inside a masked viewport, a frame is run,
 * and the tests then read the render backend's record of that frame, matching labels by their
 * text. Positions take effect in that record only after another frame, so each move is followed by
 * one. The last test repeats the check on a scroll list made by the UI builder.
 */
#include "UiTestWorld.h"

#include "platform/ui/RectMask.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace Platform;
using TestSupport::UiTestWorld;

namespace {

/// A masked 400 x 400 viewport centred on the screen (760..1160 x 340..740), with rows of a
/// background and a label (the row's name) placed in it by their centres.
struct MaskedList : UiTestWorld {
    RectTransform& viewport;

    MaskedList()
        : viewport(Element("viewport", nullptr, {0, 0}, {0, 0}, {0.5f, 0.5f}, {960, 540}, {400, 400})) {
        viewport.gameObject().AddComponent<RectMask>();
    }

    // Without a parent, `centre` is in screen units, and subtracting the viewport's bottom-left
    // corner (760, 340) makes it local: (960, 540) becomes (200, 200). With a parent, that
    // position is overwritten and `centre` counts from the parent's bottom-left corner instead.
    // Names must be unique within a world, since `Drawn` counts by label text.
    RectTransform& Row(const std::string& name, Vector2 centre, bool cull, GameObject* parent = nullptr) {
        RectTransform& row = Element(name.c_str(), parent != nullptr ? parent : &viewport.gameObject(),
                                     {0, 0}, {0, 0}, {0.5f, 0.5f}, centre - Vector2{760, 340}, {380, 80});
        if (parent != nullptr) {
            row.SetAnchoredPosition(centre);
        }
        row.cullWhenOutsideClip = cull;
        row.gameObject().AddComponent<Image>();
        GameObject& label = Create(name + " label", &row.gameObject());
        label.AddComponent<RectTransform>().Stretch();
        label.AddComponent<Text>(name);
        return row;
    }

    /// How many draw calls of the last frame drew `label`'s text.
    long Drawn(const std::string& label) const {
        const auto frame = backend->lastFrame();
        return std::count_if(frame.begin(), frame.end(), [&](const NullRenderBackend::Record& record) {
            return record.kind == NullRenderBackend::Kind::Text && record.name == label;
        });
    }
    // Counts every record of the frame, backgrounds included, so it is useful for comparing two
    // frames rather than as a count of rows.
    std::size_t DrawCalls() const { return backend->lastFrame().size(); }
};

} // namespace

TEST(CanvasCulling, AMarkedRowWhollyOutsideTheMaskDrawsNothingAndOnePartlyInsideStillDraws) {
    struct Case {
        const char* name;
        Vector2 centre;
        bool cull;
        bool drawn;
    };
    // Rows are 380 x 80, so a centre at y 779 spans 739..819 and keeps one unit below the mask's
    // top at 740, while 790 spans 750..830 and misses it. Sideways, a centre at x 500 ends at 690,
    // short of the left edge at 760.
    const Case cases[] = {
        {"inside", {960, 540}, true, true},
        {"half below", {960, 340}, true, true},
        {"one pixel inside at the top", {960, 779}, true, true},
        {"wholly below", {960, 290}, true, false},
        {"wholly above", {960, 790}, true, false},
        {"wholly left", {500, 540}, true, false},
        {"wholly right", {1400, 540}, true, false},
        {"outside but not marked", {960, 200}, false, true},
    };
    MaskedList world;
    for (const Case& c : cases) {
        world.Row(c.name, c.centre, c.cull);
    }
    world.Frames(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(world.Drawn(c.name), c.drawn ? 1 : 0);
    }
}

TEST(CanvasCulling, ARowScrolledOutOfViewIssuesNoDrawCallsAndDrawsAgainWhenBack) {
    MaskedList world;
    RectTransform& content = world.Element("content", &world.viewport.gameObject(), {0, 0}, {0, 0},
                                           {0.5f, 0.5f}, {200, 200}, {380, 400});
    // The content's bottom-left corner lies at (10, 0) in the viewport, so the row's centre starts
    // at (200, 200) there, in the middle of the view.
    RectTransform& row = world.Row("row", {190, 200}, true, &content.gameObject());
    world.Frames(1);
    const std::size_t inView = world.DrawCalls();
    ASSERT_EQ(world.Drawn("row"), 1);

    content.SetAnchoredPosition({200, 800});
    world.Frames(1);
    EXPECT_EQ(world.Drawn("row"), 0);
    EXPECT_EQ(world.DrawCalls(), inView - 2) << "neither its background nor its label";

    // The row now spans 380..460 against a viewport height of 400, so its lowest 20 units are
    // inside and both of its draw calls must return.
    content.SetAnchoredPosition({200, 420});
    world.Frames(1);
    EXPECT_EQ(world.Drawn("row"), 1) << "half in view again";
    EXPECT_EQ(world.DrawCalls(), inView);

    // Without a mask above there is nothing to be outside of.
    world.viewport.gameObject().GetComponent<RectMask>()->SetEnabled(false);
    content.SetAnchoredPosition({200, 2000});
    world.Frames(1);
    EXPECT_TRUE(row.cullWhenOutsideClip);
    EXPECT_EQ(world.Drawn("row"), 1);
}

TEST(CanvasCulling, AListOfManyRowsDrawsOnlyTheRowsInItsView) {
    UiTestWorld world;
    for (const char* sprite : {"ui_progress_back", "ui_slot"}) {
        RenderWorld::Of(world.engine)
            .sprites()
            .Add(sprite, R"(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="200"></svg>)");
    }
    const UiBuilder ui;
    RectTransform& content = ui.List(world.canvas.rect(), {600, 400});
    constexpr int kRows = 200;
    for (int i = 0; i < kRows; ++i) {
        RectTransform& row = ui.ListRow(content, 90);
        ui.Label(row, "row " + std::to_string(i));
    }
    world.Frames(1);
    auto drawnRows = [&world] {
        int drawn = 0;
        for (const NullRenderBackend::Record& record : world.backend->lastFrame()) {
            drawn += record.kind == NullRenderBackend::Kind::Text && record.name.starts_with("row ") ? 1 : 0;
        }
        return drawn;
    };
    // 400 pixels of view hold four or five rows of 100 (90 and the gap).
    EXPECT_GE(drawnRows(), 4);
    EXPECT_LE(drawnRows(), 5);

    // The scroll component sits two levels above the content; position 0 is the bottom end of the
    // list.
    auto& scroll = *UiBuilder::ParentOf(content, 2).gameObject().GetComponent<ScrollRect>();
    scroll.SetVerticalNormalizedPosition(0);
    world.Frames(1);
    EXPECT_LE(drawnRows(), 5);
    const auto frame = world.backend->lastFrame();
    // The upper bound alone would also pass on an empty frame, so the last of the 200 rows, number
    // 199, has to be found by name.
    EXPECT_TRUE(std::any_of(frame.begin(), frame.end(), [](const NullRenderBackend::Record& record) {
        return record.name == "row 199";
    })) << "the last row, scrolled into view";
}
