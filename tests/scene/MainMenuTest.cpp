// The main menu as the game scene builds it: its ways in and out, and the layout of the menu and
// the screens around it in every window shape a player may give the game.

#include "backend/StoreAuthentication.h"
#include "core/CanvasController.h"
#include "core/CanvasObjects.h"
#include "core/GameController.h"
#include "core/UIEvents.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/render/null/NullRenderBackend.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/storage/AssetFolder.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scene/GameScene.h"
#include "ui/MenuPanels.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace QuorvexAstronaut;
using NS_Core::NS_Singleton::CanvasController;

namespace {

/// The game scene in a headless engine whose screen size a test may change.
struct MenuWorld {
    // The engine is a member of the fixture, so each test that declares a MenuWorld starts from a
    // newly loaded scene and carries nothing over in its objects.
    Platform::Engine engine;
    // A borrowed pointer: the render world owns the backend. It is kept so that a test can change
    // the output size later.
    Platform::NullRenderBackend* backend = nullptr;
    Platform::Scene* scene = nullptr;

    MenuWorld() {
        auto owned = std::make_unique<Platform::NullRenderBackend>();
        backend = owned.get();
        // The raw pointer has to be taken before this move, since `owned` is null afterwards.
        Platform::RenderWorld::Of(engine).SetBackend(std::move(owned));
        Platform::SpriteLibrary& sprites = Platform::RenderWorld::Of(engine).sprites();
        sprites.Open(Platform::AssetFolder::File("sprites"));
        sprites.LoadAll();
        engine.RegisterScene(1, "Game", [] { return Scene::GameSceneSteps(); });
        // The steps registered under 1 must be in place before this load asks for them. The scene
        // belongs to the engine, and only a pointer to it is kept here.
        scene = engine.LoadScene(1);
        Frames(2);
    }
    // A destructor's body runs before its members are destroyed, so the quit event is raised while
    // the engine and its scene still exist to hear it.
    ~MenuWorld() { NS_Events::UIEvents::RaiseOnClickQuitGame(); }

    // Each frame advances a fixed sixtieth of a second whatever the speed of the machine, so 60
    // frames are one second of game time.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            engine.RunFrame(1.0 / 60.0);
        }
    }
    NS_Core::CanvasObjects& canvases() { return *CanvasController::Objects(); }
    Platform::GameObject& Object(const char* name) {
        // Tests also look up objects that are switched off, such as the settings overlay, and open
        // them afterwards.
        Platform::GameObject* found = scene->Find(name, true);
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }
    Platform::Button& ButtonNamed(const char* name) {
        Platform::Button* button = Object(name).GetComponent<Platform::Button>();
        EXPECT_NE(button, nullptr) << name;
        return *button;
    }
    /// The home screen alone, as the loading screen leaves it.
    void ShowHome() {
        // Every case and every window shape comes back here, so a menu left open by the one before
        // is put away first. The game-over canvas is not touched: whoever shows it must hide it
        // again.
        for (Platform::GameObject* canvas : {canvases().loadingCanvas, canvases().mainMenuCanvas}) {
            Platform::SetActive(canvas, false);
        }
        Platform::SetActive(canvases().homeCanvas, true);
        // The frame lets the scene react to the switched canvases before the caller presses or
        // measures anything.
        Frames(1);
    }
};

// Walks up from the object itself, so an object counts as being under itself as well as under its
// parent and everything above that.
bool Under(const Platform::GameObject& object, const Platform::GameObject& ancestor) {
    for (const Platform::Transform* t = &object.transform(); t != nullptr; t = t->parent()) {
        if (&t->gameObject() == &ancestor) {
            return true;
        }
    }
    return false;
}

/// Inside a scrolled list: its rows may sit out of view on purpose.
bool Masked(const Platform::GameObject& object) {
    // The walk starts at the parent: a mask hides what lies inside it, so an object that carries a
    // mask of its own does not count as masked by it.
    for (const Platform::Transform* t = object.transform().parent(); t != nullptr; t = t->parent()) {
        if (const auto* mask = t->gameObject().GetComponent<Platform::RectMask>(); mask != nullptr) {
            return true;
        }
    }
    return false;
}

// Edges in the canvas's coordinates, with y growing upwards: top is the larger number, and a
// height is top minus bottom.
struct Box {
    float left, bottom, right, top;
};

// Corners 0 and 2 lie opposite each other, at the bottom left and the top right. Two corners
// describe the whole box only while the rectangle is not rotated.
Box BoxOf(const Platform::RectTransform& rect) {
    Platform::Vector2 corners[4];
    rect.GetWorldCorners(corners);
    return {corners[0].x, corners[0].y, corners[2].x, corners[2].y};
}

/// Where a text's letters are: its preferred size (at most its box) placed in its box by its
/// alignment.
Box InkOf(Platform::Text& text) {
    const Box box = BoxOf(*text.gameObject().GetComponent<Platform::RectTransform>());
    // Preferred sizes are in the text's own units while the box is in the canvas's, so this is the
    // factor between them. A text 300 wide that covers 150 on the canvas gives 0.5, and letters
    // 100 wide then take 50. The floor of 1 keeps a text of zero width from dividing by zero.
    const float scale = (box.right - box.left) /
                        std::max(1.0f, text.gameObject().GetComponent<Platform::RectTransform>()->size().x);
    const Platform::Vector2 local = text.gameObject().GetComponent<Platform::RectTransform>()->size();
    // A wrapping text is measured at the width of its box, so its extra length turns into height.
    // One that does not wrap is measured without a limit.
    const Platform::Vector2 needed = text.wrap ? text.PreferredSize(local.x) : text.PreferredSize();
    // Capped at the box: letters that need more than their box are reported separately as cut off,
    // not as leaving the button.
    const float w = std::min(needed.x, local.x) * scale;
    const float h = std::min(needed.y, local.y) * scale;
    // Reads the alignment as a number from 0 to 8 that runs left to right and then top to bottom.
    // The value 5 gives column 2 and row 1: right-aligned, halfway down. Reordering the enum would
    // break this without a compile error.
    const int column = static_cast<int>(text.alignment) % 3;
    const int row = static_cast<int>(text.alignment) / 3;
    // For a box from 0 to 100 and letters 40 wide, the left edge is 0, 30 or 60 for left, centre
    // and right.
    const float left = column == 0 ? box.left : column == 1 ? (box.left + box.right - w) / 2 : box.right - w;
    // This finds the top edge of the letters. In a box from 0 to 50 with letters 20 high, the
    // middle row gives (50 + 0 + 20) / 2 = 35, so the letters span 15 to 35.
    const float top = row == 0 ? box.top : row == 1 ? (box.top + box.bottom + h) / 2 : box.bottom + h;
    return {left, top - h, left + w, top};
}

/// What a player would see wrong on the canvas as it is now, among what `within` holds (the
/// window on top, when one covers the rest): a button or text that leaves the screen, a button's
/// text that leaves the button, two buttons on top of each other, a text that does not fit its box.
std::vector<std::string> LayoutFaults(Platform::Canvas& canvas, const Platform::GameObject& within) {
    // Sizes and positions are read straight from the rectangles below, so the layout has to be
    // brought up to date first.
    canvas.ForceLayout();
    std::vector<std::string> faults;
    const Platform::Vector2 size = canvas.size();
    // One canvas unit of tolerance, so that rounding in the layout is not reported as a fault.
    constexpr float kSlack = 1;
    std::vector<const Platform::Button*> buttons;
    within.GetComponentsInChildren(buttons, false);
    std::vector<const Platform::Text*> texts;
    within.GetComponentsInChildren(texts, false);

    // The canvas runs from 0 to its size on both axes. On a canvas 1280 wide, a right edge at 1281
    // still passes and one at 1282 does not.
    auto offScreen = [&](const Platform::RectTransform& rect) {
        const Box b = BoxOf(rect);
        return b.left < -kSlack || b.bottom < -kSlack || b.right > size.x + kSlack || b.top > size.y + kSlack;
    };
    for (const Platform::Button* button : buttons) {
        if (!Masked(button->gameObject()) &&
            offScreen(*button->gameObject().GetComponent<Platform::RectTransform>())) {
            faults.push_back("off the screen: button " + button->gameObject().name());
        }
    }
    // Starting j after i compares each pair once and never a button with itself.
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        for (std::size_t j = i + 1; j < buttons.size(); ++j) {
            const Platform::GameObject& a = buttons[i]->gameObject();
            const Platform::GameObject& b = buttons[j]->gameObject();
            // A button nested in another one covers it by design, so only unrelated buttons are
            // compared. Rows of a masked list may lie beneath other buttons while they are
            // scrolled out of view.
            if (Masked(a) || Masked(b) || Under(a, b) || Under(b, a)) {
                continue;
            }
            const Box x = BoxOf(*a.GetComponent<Platform::RectTransform>());
            const Box y = BoxOf(*b.GetComponent<Platform::RectTransform>());
            // The shared width is the nearer right edge minus the farther left edge. Spans 0 to
            // 100 and 90 to 200 share 10; spans 0 to 100 and 120 to 200 give -20, a gap.
            const float w = std::min(x.right, y.right) - std::max(x.left, y.left);
            const float h = std::min(x.top, y.top) - std::max(x.bottom, y.bottom);
            // Both directions must overlap: buttons side by side share height but no width, and
            // neighbours that merely touch stay within the slack.
            if (w > kSlack && h > kSlack) {
                faults.push_back("overlapping buttons: " + a.name() + " and " + b.name());
            }
        }
    }
    for (const Platform::Text* constText : texts) {
        // The list holds const pointers, but InkOf takes a text it may modify, so the const is
        // dropped here.
        auto* text = const_cast<Platform::Text*>(constText);
        // A text without letters shows nothing, wherever its box lies.
        if (text->text().empty()) {
            continue;
        }
        const Platform::RectTransform& rect = *text->gameObject().GetComponent<Platform::RectTransform>();
        // The whole box is held to the screen here, not just the letters. Only this check spares
        // masked texts; the button and size checks below also apply inside a scrolled list.
        if (!Masked(text->gameObject()) && offScreen(rect)) {
            faults.push_back("off the screen: text \"" + text->text() + "\"");
        }
        // A button's text stays on the button: the letters, placed in their box as aligned.
        for (const Platform::Transform* up = text->transform().parent(); up != nullptr; up = up->parent()) {
            if (const auto* button = up->gameObject().GetComponent<Platform::Button>(); button != nullptr) {
                const Box t = InkOf(*text);
                const Box b = BoxOf(*button->gameObject().GetComponent<Platform::RectTransform>());
                // The letters are compared, not the text's box: a box wider than its button does
                // no harm while the letters stay inside.
                if (t.left < b.left - kSlack || t.right > b.right + kSlack || t.bottom < b.bottom - kSlack ||
                    t.top > b.top + kSlack) {
                    faults.push_back("off its button " + button->gameObject().name() + ": text \"" +
                                     text->text() + "\"");
                }
                // Only the nearest button above the text counts; a larger button around that one
                // is not checked.
                break;
            }
        }
        // Both sizes here are in the text's own units, so no scale is needed as it was in InkOf.
        const Platform::Vector2 box = rect.size();
        const Platform::Vector2 needed = text->wrap ? text->PreferredSize(box.x) : text->PreferredSize();
        if (needed.x > box.x + kSlack || needed.y > box.y + kSlack) {
            faults.push_back("cut off: \"" + text->text() + "\" needs " + std::to_string(needed.x) + "x" +
                             std::to_string(needed.y) + " in " + std::to_string(box.x) + "x" +
                             std::to_string(box.y));
        }
    }
    return faults;
}

} // namespace

TEST(MainMenu, HomeShortCutsOpenTheirTabAndBackClosesTheSettingsBeforeTheMenu) {
    MenuWorld world;
    world.ShowHome();
    auto& tabs = *world.Object("MenuPanels").GetComponent<NS_Core::MenuPanels>();
    // The loop below indexes panels 0 to 4, so a different count has to stop the test here.
    ASSERT_EQ(tabs.panels.size(), 5u);

    struct Case {
        const char* shortCut;
        int tab;
    };
    // The menu button comes last and must land on tab 0 although the case before it left tab 1
    // open, so a tab remembered from the last visit would fail.
    for (const Case c :
         {Case{"HomeLeaderboardsButton", 3}, Case{"HomeAchievementsButton", 1}, Case{"MenuButton", 0}}) {
        SCOPED_TRACE(c.shortCut);
        world.ShowHome();
        world.ButtonNamed(c.shortCut).Press();
        world.Frames(1);
        EXPECT_TRUE(world.canvases().mainMenuCanvas->activeSelf());
        EXPECT_FALSE(world.canvases().homeCanvas->activeSelf());
        EXPECT_EQ(tabs.currentPanel, c.tab);
        for (int i = 0; i < 5; ++i) {
            // Offline, the notice stands in for the panel: either way exactly one shows.
            const bool shown = tabs.panels[static_cast<std::size_t>(i)]->activeSelf() ||
                               (i == c.tab && tabs.offlineInfoPreview->activeSelf());
            // For tab 3, panels 0, 1, 2 and 4 must be off, and panel 3 passes if either it or the
            // notice is up.
            EXPECT_EQ(shown, i == c.tab) << "panel " << i;
        }
    }

    // The buy-gems prompt leads to the store.
    tabs.OpenBuyGemsPanelMainMenu();
    // Pressing the store button only proves something if the prompt was really open.
    ASSERT_TRUE(tabs.buyGemsPanelMainMenu->activeSelf());
    world.ButtonNamed("BuyGemsStoreButton").Press();
    world.Frames(1);
    EXPECT_FALSE(tabs.buyGemsPanelMainMenu->activeSelf());
    EXPECT_EQ(tabs.currentPanel, 4);

    Platform::GameObject& settings = world.Object("SettingsOverlay");
    world.ButtonNamed("SettingsButton").Press();
    world.Frames(1);
    ASSERT_TRUE(settings.activeSelf());
    auto& events = Platform::EventSystem::Of(world.engine);
    // Each Back has to report that something handled it. The first may take only the settings, so
    // the menu is checked to be still open before the second.
    ASSERT_TRUE(events.Back());
    world.Frames(1);
    EXPECT_FALSE(settings.activeSelf()) << "back closes the settings first";
    EXPECT_TRUE(world.canvases().mainMenuCanvas->activeSelf());
    ASSERT_TRUE(events.Back());
    world.Frames(1);
    EXPECT_FALSE(world.canvases().mainMenuCanvas->activeSelf()) << "then the menu";
    EXPECT_TRUE(world.canvases().homeCanvas->activeSelf());
}

TEST(MainMenu, GameOverLeaderboardClosesAndMarksTheBoardsForAFreshFetch) {
    MenuWorld world;
    Platform::SetActive(world.canvases().loadingCanvas, false);
    Platform::SetActive(world.canvases().gameOverCanvas, true);
    world.Frames(1);
    // Looked up before the button is pressed, while the boards are still closed; the same object
    // is then watched through opening and closing.
    Platform::GameObject& boards = world.Object("GameOverLeaderboardCanvas");
    world.ButtonNamed("GameOverLeaderboardButton").Press();
    world.Frames(1);
    ASSERT_TRUE(boards.activeSelf());
    // A reference to the controller's own settings, so the check at the end reads what the close
    // button wrote.
    auto& refresh = NS_Core::NS_Singleton::GameController::controller->leaderboardRefreshConfig;
    // Cleared after the boards have opened, so flags set at start-up or on opening cannot stand in
    // for those the close must set.
    refresh = {};
    world.ButtonNamed("CloseLeaderboardButton").Press();
    world.Frames(1);
    EXPECT_FALSE(boards.activeSelf());
    EXPECT_TRUE(world.canvases().gameOverCanvas->activeSelf());
    EXPECT_TRUE(refresh.refreshLeagueData && refresh.refreshGlobalData && refresh.refreshCountryData);
}

TEST(MainMenu, EveryWindowShapeLaysOutWithoutOverlapOrCutText) {
    MenuWorld world;
    struct Shape {
        const char* name;
        Platform::TextSize pixels;
    };
    const Shape shapes[] = {
        {"16:9", {1280, 720}},
        {"21:9", {2560, 1080}},
        {"4:3", {1024, 768}},
        {"tall phone", {720, 1280}},
    };
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        // The one world is resized for every shape, so each pass must leave its screens closed for
        // the next.
        world.backend->SetOutputSize(shape.pixels);
        world.ShowHome();
        // Measures one screen after a frame. `within` narrows the search to a window lying over
        // others; without it the whole canvas is searched. A failed assertion in here leaves only
        // the lambda, and the test carries on.
        auto check = [&](Platform::GameObject* canvasObject, const std::string& what,
                         Platform::GameObject* within = nullptr) {
            SCOPED_TRACE(what);
            ASSERT_NE(canvasObject, nullptr);
            world.Frames(1);
            for (const std::string& fault : LayoutFaults(*canvasObject->GetComponent<Platform::Canvas>(),
                                                         within != nullptr ? *within : *canvasObject)) {
                // Reports without stopping, so one run lists the faults of every shape and screen
                // it reaches.
                ADD_FAILURE() << fault;
            }
        };
        // With the star hunt's button, shown while a hunt runs.
        world.Object("StarHuntButton").SetActive(true);
        check(world.canvases().homeCanvas, "home");
        world.ButtonNamed("MenuButton").Press();
        auto& tabs = *world.Object("MenuPanels").GetComponent<NS_Core::MenuPanels>();
        // Signed in, every panel shows; signed out, the notice stands in for it.
        auto& authentication = *NS_Core::NS_Singleton::StoreAuthentication::controller;
        for (const bool signedIn : {true, false}) {
            // Both flags change together, since the panels are expected to show only when the
            // player is signed in both ways.
            authentication.isSocialLoggedIn = authentication.isLoggedInBackend = signedIn;
            tabs.ConfigTabDefaultState();
            for (int tab = 0; tab < 5; ++tab) {
                tabs.OnClickTabButton(tab);
                // Makes sure the intended state is on screen before it is measured: the panel
                // itself when signed in, not the panel when signed out.
                ASSERT_EQ(tabs.panels[static_cast<std::size_t>(tab)]->activeSelf(), signedIn);
                check(world.canvases().mainMenuCanvas,
                      (signedIn ? "menu tab " : "offline notice on tab ") + std::to_string(tab));
            }
        }
        Platform::GameObject& rating = world.Object("RatingCanvas");
        // Switched on directly, without going through the review flow, because only its layout
        // matters here. It is hidden again before the next screen is measured.
        rating.SetActive(true);
        check(&rating, "rating dialog");
        rating.SetActive(false);
        world.ButtonNamed("SettingsButton").Press();
        // Only the overlay is searched: the menu stays active behind it, and its buttons would
        // count as overlapping those of the settings.
        check(world.canvases().mainMenuCanvas, "settings", &world.Object("SettingsOverlay"));
        tabs.OpenBuyGemsPanelMainMenu();
        // The prompt opens over the settings, which are still up, so again only the window on top
        // is measured.
        check(world.canvases().mainMenuCanvas, "buy-gems prompt", tabs.buyGemsPanelMainMenu);
        tabs.buyGemsPanelMainMenu->SetActive(false);
        world.ButtonNamed("CloseSettingsButton").Press();
        // The windows are closed from the top down: the prompt, the settings, then the menu,
        // before the game-over screen takes over.
        tabs.OnClickCloseMainMenu();
        Platform::SetActive(world.canvases().homeCanvas, false);
        Platform::SetActive(world.canvases().gameOverCanvas, true);
        // With the gift a long run may bring.
        world.Object("Gift").SetActive(true);
        check(world.canvases().gameOverCanvas, "game over");
        Platform::GameObject& boards = world.Object("GameOverLeaderboardCanvas");
        boards.SetActive(true);
        check(&boards, "game-over leaderboard");
        boards.SetActive(false);
        // ShowHome leaves this canvas alone, so without this line it would still be up when the
        // next shape is measured.
        Platform::SetActive(world.canvases().gameOverCanvas, false);
    }
}
