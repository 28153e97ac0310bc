/*
 * Checks a component that, on waking, enlarges and moves listed panels if the screen's diagonal is
 * over 6.5 inches. The diagonal comes from the screen size in pixels and a density that tests set
 * through a static call before the component wakes. Screen builds one panel and an adjuster that
 * stays asleep until Wake, so a test can still change the switches and the list.
 */
#include "platform/ui/UiTestWorld.h"

#include "ui/GraphicTabletUiScaler.h"

#include <gtest/gtest.h>

using namespace Platform;
using QuorvexAstronaut::NS_Core::GraphicTabletUiScaler;
using TestSupport::UiTestWorld;

namespace {

/// The screen density is process-wide: every test leaves it unknown.
struct UnknownDpiAfterwards {
    ~UnknownDpiAfterwards() { GraphicTabletUiScaler::SetScreenDpi(0); }
};

/// A screen with one panel the adjuster is set up to change; the adjuster wakes when `Wake` runs.
struct Screen : UiTestWorld {
    RectTransform& target;
    GameObject& holder;
    GraphicTabletUiScaler& scaler;

    // The members are initialised in the order they are declared: the holder must exist before the
    // adjuster can be added to it.
    explicit Screen(TextSize size)
        : UiTestWorld(size),
          target(Element("panel", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, -40}, {300, 200})),
          holder(Create("tablet adjuster")), scaler(AddInactive(holder)) {
        // The scale of 1.5 is applied to all three axes, and 450 x 260 replaces the panel's size
        // instead of multiplying it. The last vector multiplies the position: (100 * 2, -40 * 0.5)
        // = (200, -20).
        scaler.rectTransformsToConfig.push_back({&target, 1.5f, {450, 260, 0}, {2, 0.5f, 1}});
        scaler.affectScale = true;
        scaler.affectDeltaSizeMultiplier = true;
        scaler.affectPosMultiplier = true;
    }
    static GraphicTabletUiScaler& AddInactive(GameObject& object) {
        // Scene data is filled in before the object wakes.
        object.SetActive(false);
        return object.AddComponent<GraphicTabletUiScaler>();
    }
    void Wake() {
        holder.SetActive(true);
        Frames(1);
    }
};

} // namespace

TEST(GraphicTabletUiScaler, AdjustsTabletsAndLeavesPhones) {
    const UnknownDpiAfterwards reset;
    struct Case {
        const char* name;
        TextSize screen;
        float dpi;
        float expectedInches;
        bool tablet;
    };
    // The first diagonal is sqrt(2048 * 2048 + 1536 * 1536) = 2560 pixels, and 2560 / 264 = 9.697
    // inches. The fourth is 2600 / 400 = 6.5 exactly, which fixes the limit as a strict one. A
    // density of 0 must give 0 inches, not a division by zero.
    const Case cases[] = {
        {"a 4:3 tablet of 9.7 inches", {2048, 1536}, 264, 9.697f, true},
        {"a 16:9 phone of 5 inches", {1920, 1080}, 440.6f, 5.0f, false},
        {"a 16:9 screen of 7 inches", {1920, 1080}, 314.7f, 7.0f, true},
        {"exactly 6.5 inches is still a phone", {1000, 2400}, 400, 6.5f, false},
        {"an unknown density counts as a phone", {2048, 1536}, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GraphicTabletUiScaler::SetScreenDpi(c.dpi);
        EXPECT_NEAR(GraphicTabletUiScaler::DeviceDiagonalSizeInInches(c.screen), c.expectedInches, 0.01f);
        Screen world(c.screen);
        world.Wake();
        if (c.tablet) {
            EXPECT_EQ(world.target.transform().localScale(), (Vector3{1.5f, 1.5f, 1.5f}));
            EXPECT_EQ(world.target.sizeDelta(), (Vector2{450, 260}));
            EXPECT_EQ(world.target.anchoredPosition(), (Vector2{200, -20}));
        } else {
            EXPECT_EQ(world.target.transform().localScale(), (Vector3{1, 1, 1}));
            EXPECT_EQ(world.target.sizeDelta(), (Vector2{300, 200}));
            EXPECT_EQ(world.target.anchoredPosition(), (Vector2{100, -40}));
        }
    }
}

TEST(GraphicTabletUiScaler, ChangesOnlyWhatItsSwitchesAllowAndSkipsEmptyEntries) {
    const UnknownDpiAfterwards reset;
    GraphicTabletUiScaler::SetScreenDpi(264);
    Screen world({2048, 1536});
    world.scaler.affectScale = false;
    world.scaler.affectDeltaSizeMultiplier = false;
    // The empty entry goes in front, so the panel's new position also shows that skipping it does
    // not end the pass over the list.
    world.scaler.rectTransformsToConfig.insert(world.scaler.rectTransformsToConfig.begin(), {});
    world.Wake();
    EXPECT_EQ(world.target.transform().localScale(), (Vector3{1, 1, 1}));
    EXPECT_EQ(world.target.sizeDelta(), (Vector2{300, 200}));
    EXPECT_EQ(world.target.anchoredPosition(), (Vector2{200, -20}));
    // Were the change applied again in a later frame, the position would go on to (400, -10).
    world.Frames(2);
    EXPECT_EQ(world.target.anchoredPosition(), (Vector2{200, -20})) << "the positions are multiplied once";
}
