/*
 * Checks that enabling the profile panel writes the run controller's star, gem and best distance
 * totals into three texts, and that the texts are left alone when there is no controller.
 * ProfileWorld builds the panel inactive, so a test sets the totals first and then activates the
 * object, which is what fills the texts.
 */
#include "support/TestWorld.h"

#include "core/GameController.h"
#include "platform/ui/Text.h"
#include "ui/ProfilePanel.h"

#include <gtest/gtest.h>

#include <string>

using QuorvexAstronaut::NS_Core::ProfilePanel;
using QuorvexAstronaut::NS_Core::NS_Singleton::GameController;

namespace {

/// The profile panel with its three texts, built inactive, and a run controller that does not
/// run (registered, disabled).
struct ProfileWorld : TestSupport::TestWorld {
    Platform::GameObject& object = Create("profile");
    Platform::Text& stars = Create("stars", &object).AddComponent<Platform::Text>();
    Platform::Text& gems = Create("gems", &object).AddComponent<Platform::Text>();
    Platform::Text& meters = Create("meters", &object).AddComponent<Platform::Text>();
    ProfilePanel* profile = nullptr;

    ProfileWorld() {
        object.SetActive(false);
        profile = &object.AddComponent<ProfilePanel>();
        profile->starsCollected = &stars;
        profile->honorPointsCollected = &gems;
        profile->metersPassed = &meters;
    }
    // Optional, because one test needs a world without a controller. Disabling the component
    // before its object is activated keeps the controller from running and changing the totals a
    // test sets.
    GameController& Game() {
        Platform::GameObject& gameObject = Create("game");
        gameObject.SetActive(false);
        GameController& game = gameObject.AddComponent<GameController>();
        game.SetEnabled(false);
        gameObject.SetActive(true);
        return game;
    }
};

TEST(ProfilePanel, ShowsTheTotalsAndTheBestDistanceWithOneDecimal) {
    struct Case {
        int stars;
        int gems;
        float best;
        const char* starsText;
        const char* gemsText;
        const char* metersText;
    };
    // Distances are rounded, not cut. The value 2.25 is exact in binary and gives 2.3, so a tie
    // goes up and not to the even digit. The row with 99.95 carries over to 100.0, although the
    // nearest float lies just below 99.95, and 0.04 keeps its decimal as 0.0.
    const Case cases[] = {
        {0, 0, 0, "0", "0", "0.0"},         {1234, 56, 1234.56f, "1234", "56", "1234.6"},
        {7, 150, 2.25f, "7", "150", "2.3"}, {99, 3, 99.95f, "99", "3", "100.0"},
        {12, 0, 0.04f, "12", "0", "0.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.metersText);
        ProfileWorld world;
        GameController& game = world.Game();
        game.starsCollectedSum = c.stars;
        game.gemsSum = c.gems;
        game.metersPassedHighscore = c.best;
        world.object.SetActive(true);
        EXPECT_EQ(world.stars.text(), c.starsText);
        EXPECT_EQ(world.gems.text(), c.gemsText);
        EXPECT_EQ(world.meters.text(), c.metersText);
    }
}

TEST(ProfilePanel, EachEnableShowsTheTotalsAsTheyAreThen) {
    ProfileWorld world;
    GameController& game = world.Game();
    game.starsCollectedSum = 10;
    world.object.SetActive(true);
    ASSERT_EQ(world.stars.text(), "10");

    game.starsCollectedSum = 25;
    game.gemsSum = 4;
    game.metersPassedHighscore = 310.5f;
    // Turning the object off and on again gives the panel a second enable, which must read the new
    // totals and not repeat the 10 shown before.
    world.object.SetActive(false);
    world.object.SetActive(true);
    EXPECT_EQ(world.stars.text(), "25");
    EXPECT_EQ(world.gems.text(), "4");
    EXPECT_EQ(world.meters.text(), "310.5");
}

TEST(ProfilePanel, WithoutARunControllerTheTextsStayAsBuilt) {
    ProfileWorld world;
    // The dash is a mark the panel would not write itself, so finding it afterwards shows that the
    // text was not touched, not even with 0.0.
    world.meters.SetText("-");
    world.object.SetActive(true);
    EXPECT_EQ(world.meters.text(), "-");
}

} // namespace
