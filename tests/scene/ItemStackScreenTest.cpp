/*
 * Runs the power-up button row on a headless screen and checks how its entries are wired, where
 * touches land, where it sits and what it shows. A StackWorld loads the sprites, builds the stack
 * and runs one frame before the body of a test begins. Charges are then written straight into an
 * entry, while touches go in as screen pixels through the input service, so a press has to pass
 * input and event handling before it can change a counter. Entries are reached through pointers to
 * members, which lets one loop walk the row in screen order.
 */
#include "scene/ItemStackScreen.h"

#include "core/GameController.h"
#include "core/UiGraphicAssets.h"
#include "platform/input/InputService.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/storage/AssetFolder.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SafeArea.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiBuilder.h"
#include "player/ItemFunctioning.h"
#include "scene/InterfaceAssets.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

using namespace QuorvexAstronaut;
using NS_Core::StackItemButtonElements;
using NS_Core::NS_Singleton::GameController;
using NS_Player::ItemFunctioning;
using Platform::Color;
using Platform::Image;
using Platform::Vector2;

namespace {

using Entry = StackItemButtonElements ItemFunctioning::*;

/// Left to right on screen.
constexpr Entry kEntries[] = {&ItemFunctioning::burstButton,  &ItemFunctioning::shieldButton,
                              &ItemFunctioning::laserButton,  &ItemFunctioning::matrixButton,
                              &ItemFunctioning::rocketButton, &ItemFunctioning::magnetButton};

/// The safe rectangle is process-wide: every test leaves it as the whole screen.
struct WholeScreenAfterwards {
    // An empty rectangle stands for the whole screen. Doing this in a destructor restores it even
    // when a fatal assertion leaves the test early.
    ~WholeScreenAfterwards() { Platform::SafeArea::SetScreenSafeArea({}); }
};

/// A started run with the stack on its canvas, over the shipped sprites, on the headless
/// 1280x720 screen (two screen pixels for three reference pixels).
struct StackWorld : TestSupport::TestWorld {
    // These references are initialised in the order written, after the TestWorld base, so the
    // constructor body can already use the scene objects, the canvas and the sprite library.
    GameController& game = Create("game").AddComponent<GameController>();
    NS_Core::UiGraphicAssets& assets = Create("assets").AddComponent<NS_Core::UiGraphicAssets>();
    ItemFunctioning& items = Create("player").AddComponent<ItemFunctioning>();
    Platform::Canvas& canvas = Platform::UiBuilder::MakeCanvas(scene, "RunCanvas");
    Platform::SpriteLibrary& sprites = Platform::RenderWorld::Of(engine).sprites();

    StackWorld() {
        // The order matters: the sprites must be loaded before the assets and the stack are filled
        // from them, and the stack must be built before the first frame runs.
        sprites.Open(Platform::AssetFolder::File("sprites"));
        sprites.LoadAll();
        Scene::FillUiGraphicAssets(assets, sprites);
        Scene::BuildItemStack(canvas.rect(), items, sprites);
        game.hasStarted = true;
        Frames(1); // the stack empties its entries in its Start
    }

    Platform::InputService& input() { return engine.Service<Platform::InputService>(); }
    Platform::EventSystem& events() { return Platform::EventSystem::Of(engine); }

    /// One charge of five seconds.
    static void GiveCharges(StackItemButtonElements& entry, int charges) {
        // Two charges give a counter of 2 and a stackedTime of 10 seconds. Both fields are set
        // before the two update calls, which work on the entry as it then stands.
        entry.counter = static_cast<float>(charges);
        entry.stackedTime = 5.0f * static_cast<float>(charges);
        entry.UpdateStackedTimeForOneUse();
        entry.UpdateButton();
    }
    std::vector<float> Counters() const {
        std::vector<float> counters;
        // Values come out in kEntries order, so index i here and index i of an expected vector
        // mean the same entry.
        for (Entry entry : kEntries) {
            counters.push_back((items.*entry).counter);
        }
        return counters;
    }
    /// Screen pixels (y up) of a point given in fractions of the element's rectangle.
    Vector2 ScreenPoint(const Platform::Component& element, Vector2 fraction = {0.5f, 0.5f}) const {
        // Corner 0 is the lower left and corner 2 the upper right. A fraction outside 0 to 1 gives
        // a point beside the element: y = 1.3 lies 30% of its height above the top edge. The
        // corners are in canvas units, so the result is multiplied by the scale factor, which
        // turns 1920 units into 1280 pixels.
        Vector2 corners[4];
        element.gameObject().GetComponent<Platform::RectTransform>()->GetWorldCorners(corners);
        const Vector2 canvasPoint{corners[0].x + (corners[2].x - corners[0].x) * fraction.x,
                                  corners[0].y + (corners[2].y - corners[0].y) * fraction.y};
        return canvasPoint * canvas.scaleFactor();
    }
    void Tap(Vector2 screen) {
        // Press and release each get a frame of their own, so the event system sees the finger
        // down before it sees it lifted.
        input().PressTouch(0, screen);
        Frames(1);
        input().ReleaseTouch(0);
        Frames(1);
    }
    std::vector<Image*> Images() const {
        std::vector<Image*> images;
        canvas.gameObject().GetComponentsInChildren<Image>(images, true);
        return images;
    }
};

Color Shown(const Image& image) {
    // Multiplies the two colour layers as they combine on screen. A grey of 0.5 under a tint of
    // 0.5 would come out as 0.25, so dimming applied twice cannot pass for the entry's grey.
    return {image.color.r * image.tint.r, image.color.g * image.tint.g, image.color.b * image.tint.b,
            image.color.a * image.tint.a};
}

} // namespace

TEST(ItemStackScreen, EveryPowerUpHasItsButtonTimerCountAndSlots) {
    struct Case {
        Entry entry;
        NS_Items::ItemType type;
        const char* badge;
    };
    const Case cases[] = {
        {&ItemFunctioning::burstButton, NS_Items::FireBarrage, "badge_fire_barrage"},
        {&ItemFunctioning::shieldButton, NS_Items::Shield, "badge_shield"},
        {&ItemFunctioning::laserButton, NS_Items::Laser, "badge_laser"},
        {&ItemFunctioning::matrixButton, NS_Items::Matrix, "badge_matrix"},
        {&ItemFunctioning::rocketButton, NS_Items::Rocket, "badge_rocket"},
        {&ItemFunctioning::magnetButton, NS_Items::Magnet, "badge_magnet"},
    };
    StackWorld world;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.badge);
        StackItemButtonElements& entry = world.items.*c.entry;
        EXPECT_EQ(entry.itemType, c.type);
        // The pointers dereferenced further down are asserted, which ends the test on null instead
        // of crashing it; the others are only expected.
        ASSERT_NE(entry.button, nullptr);
        ASSERT_NE(entry.iconImage, nullptr);
        ASSERT_NE(entry.fillImage, nullptr);
        EXPECT_NE(entry.bgImage, nullptr);
        EXPECT_NE(entry.frameImage, nullptr);
        EXPECT_NE(entry.counterText, nullptr);
        EXPECT_EQ(entry.iconImage->sprite->name, c.badge);
        EXPECT_EQ(entry.fillImage->type, Image::Type::Filled);
        EXPECT_EQ(entry.fillImage->fillMethod, Image::FillMethod::Radial360);
        EXPECT_FLOAT_EQ(entry.fillImage->fillAmount, 1) << "a full ring until it runs";
        ASSERT_GE(entry.buttonSlots.size(), 4u) << "room for the most slots an upgrade gives";
        for (std::size_t i = 0; i < entry.buttonSlots.size(); ++i) {
            const NS_Core::SlotConfig& slot = entry.buttonSlots[i];
            ASSERT_NE(slot.slotGob, nullptr);
            EXPECT_NE(slot.slotImage, nullptr);
            EXPECT_NE(slot.slotFrameImage, nullptr);
            // With maxSlots at 2, slots 0 and 1 must be active and slots 2 and 3 present but
            // switched off.
            EXPECT_EQ(slot.slotGob->activeSelf(), static_cast<int>(i) < entry.maxSlots) << "slot " << i;
        }
    }
}

TEST(ItemStackScreen, AClickSpendsAChargeOfItsOwnPowerUpOnly) {
    StackWorld world;
    for (Entry entry : kEntries) {
        StackWorld::GiveCharges(world.items.*entry, 1);
    }
    std::vector<float> expected(std::size(kEntries), 1.0f);
    // The bound stops one short of the end because the magnet is last in kEntries and takes no
    // press. The expected counts build up over the loop: 0,1,1,1,1,1 after the first tap and
    // 0,0,0,0,0,1 after the fifth, so a tap that spends a neighbour's charge shows at once.
    for (std::size_t i = 0; i + 1 < std::size(kEntries); ++i) {
        SCOPED_TRACE(i);
        world.Tap(world.ScreenPoint(*(world.items.*kEntries[i]).button));
        expected[i] = 0;
        EXPECT_EQ(world.Counters(), expected);
        EXPECT_TRUE((world.items.*kEntries[i]).isActive);
    }
}

TEST(ItemStackScreen, TheMagnetIsAnIndicatorThatLetsTouchesThrough) {
    StackWorld world;
    StackItemButtonElements& magnet = world.items.magnetButton;
    // The charge is there so that the ignored touch cannot be put down to an empty entry.
    StackWorld::GiveCharges(magnet, 1);
    EXPECT_FALSE(magnet.button->IsInteractable());

    const Vector2 centre = world.ScreenPoint(*magnet.button);
    EXPECT_FALSE(world.events().Raycast(centre));
    world.Tap(centre);
    EXPECT_FLOAT_EQ(magnet.counter, 1);
    EXPECT_FALSE(magnet.isActive);
}

TEST(ItemStackScreen, OnlyTheButtonsTakePointers) {
    StackWorld world;
    StackItemButtonElements& burst = world.items.burstButton;
    StackItemButtonElements& shield = world.items.shieldButton;
    const Vector2 burstCentre = world.ScreenPoint(*burst.button);
    const Vector2 shieldCentre = world.ScreenPoint(*shield.button);
    struct Case {
        const char* where;
        Vector2 screen;
    };
    // The fractions are relative to the button's rectangle: -0.45 is 45% of its height below the
    // bottom edge, and -0.2 is 20% of its width left of it.
    const Case beside[] = {
        {"between two buttons", (burstCentre + shieldCentre) * 0.5f},
        {"on a slot", world.ScreenPoint(*burst.buttonSlots[0].slotFrameImage)},
        {"on a key hint", world.ScreenPoint(*burst.button, {0.5f, -0.45f})},
        {"left of the row", world.ScreenPoint(*burst.button, {-0.2f, 0.5f})},
        {"above a button", world.ScreenPoint(*shield.button, {0.5f, 1.3f})},
    };
    for (const Case& c : beside) {
        SCOPED_TRACE(c.where);
        EXPECT_FALSE(world.events().Raycast(c.screen));
    }
    for (std::size_t i = 0; i + 1 < std::size(kEntries); ++i) {
        SCOPED_TRACE(i);
        const StackItemButtonElements& entry = world.items.*kEntries[i];
        // No charges were given here, so an empty button must still be the thing a pointer hits,
        // through its background image.
        EXPECT_EQ(world.events().Raycast(world.ScreenPoint(*entry.button)).graphic, entry.bgImage);
    }
}

TEST(ItemStackScreen, SitsInTheBottomRightCornerOfTheFireHalfInsideTheSafeArea) {
    struct Case {
        const char* screen;
        Platform::ScreenRect safePixels; // top-left origin; empty: the whole screen
    };
    const Case cases[] = {
        {"whole screen", {}},
        {"notch on the right, home bar below", {0, 0, 1180, 680}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        // Declared before the world, so it is destroyed after it and the rectangle stays in force
        // for the world's whole life.
        const WholeScreenAfterwards reset;
        Platform::SafeArea::SetScreenSafeArea(c.safePixels);
        StackWorld world;
        world.Frames(1);
        const float scale = world.canvas.scaleFactor();
        const Vector2 canvasSize = world.canvas.size();
        const float safeRight = c.safePixels.w > 0 ? (c.safePixels.x + c.safePixels.w) / scale : canvasSize.x;
        // The safe rectangle counts y downwards and the canvas upwards, hence the subtraction. For
        // the notch case the scale of 2/3 gives a right limit of 1180 / (2/3) = 1770 and a bottom
        // limit of 1080 - 680 / (2/3) = 60.
        const float safeBottom =
            c.safePixels.h > 0 ? canvasSize.y - (c.safePixels.y + c.safePixels.h) / scale : 0;

        // The box starts inside out, so the first image replaces both corners.
        Vector2 min{1e9f, 1e9f};
        Vector2 max{-1e9f, -1e9f};
        for (const Image* image : world.Images()) {
            Vector2 corners[4];
            image->gameObject().GetComponent<Platform::RectTransform>()->GetWorldCorners(corners);
            min = {std::min(min.x, corners[0].x), std::min(min.y, corners[0].y)};
            max = {std::max(max.x, corners[2].x), std::max(max.y, corners[2].y)};
        }
        EXPECT_GE(min.x, canvasSize.x * 0.5f) << "clear of the thrust half";
        EXPECT_LE(max.x, safeRight);
        EXPECT_GE(min.y, safeBottom);
        // The limits above would also hold for a row floating in the middle; these two pin it to
        // within 60 canvas units of the corner.
        EXPECT_GT(max.x, safeRight - 60) << "in the corner";
        EXPECT_LT(min.y, safeBottom + 60) << "in the corner";
    }
}

TEST(ItemStackScreen, EmptyButtonsShowTheEntrysGreyAndRunningOnesTheirFullColour) {
    StackWorld world;
    StackItemButtonElements& laser = world.items.laserButton;
    const Color grey = world.assets.ItemButtonDisabledColor();
    const Color white = world.assets.DefaultWhiteColor();
    for (const Image* image : {laser.bgImage, laser.iconImage, laser.fillImage, laser.frameImage}) {
        EXPECT_EQ(Shown(*image), grey) << "dimmed once, by the entry, not again by the button";
    }

    // Two charges, so one is left after the tap and the button's refusal comes from the running
    // power-up, not from an empty counter.
    StackWorld::GiveCharges(laser, 2);
    world.Tap(world.ScreenPoint(*laser.button));
    ASSERT_TRUE(laser.isActive);
    EXPECT_FALSE(laser.button->IsInteractable()) << "a running power-up takes no press";
    for (const Image* image : {laser.bgImage, laser.iconImage, laser.fillImage, laser.frameImage}) {
        EXPECT_EQ(Shown(*image), white);
    }
}

TEST(ItemStackScreen, TheCountShowsOnItsDiscOnlyWhileThereAreCharges) {
    StackWorld world;
    StackItemButtonElements& rocket = world.items.rocketButton;
    // The disc is the Image on the same object as the count's text.
    const auto* disc = rocket.counterText->gameObject().GetComponent<Image>();
    ASSERT_NE(disc, nullptr);
    EXPECT_FALSE(disc->enabled());

    StackWorld::GiveCharges(rocket, 2);
    world.Frames(1);
    EXPECT_EQ(rocket.counterText->text(), "2");
    EXPECT_TRUE(disc->enabled());

    rocket.ResetConfig();
    // The disc is checked only after a frame has run on the changed entry.
    world.Frames(1);
    EXPECT_FALSE(disc->enabled());
}

TEST(ItemStackScreen, EveryPictureIsAShippedSprite) {
    StackWorld world;
    const std::vector<Image*> images = world.Images();
    ASSERT_FALSE(images.empty());
    for (const Image* image : images) {
        SCOPED_TRACE(image->gameObject().name());
        ASSERT_NE(image->sprite, nullptr);
        EXPECT_NE(image->sprite->name, "missing");
        // A sprite with a name but no width would still draw nothing, so the size is checked as
        // well.
        EXPECT_GT(image->sprite->pixelSize.x, 0);
    }
}
