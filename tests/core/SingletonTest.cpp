/*
 * Checks that the shared pointer follows the newest awake instance and is cleared when that
 * instance is destroyed.
 */
#include "core/Singleton.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

using QuorvexAstronaut::NS_Core::NS_Singleton::Singleton;

namespace {
class Radio : public Singleton<Radio> {
public:
    // Counting updates shows that a replaced instance still runs.
    void Update() override { ++updates; }
    int updates = 0;
};
} // namespace

TEST(Singleton, TheLastInstanceCreatedWinsAndTheFirstKeepsRunning) {
    TestSupport::TestWorld world;
    EXPECT_EQ(Radio::controller, nullptr);
    Radio& first = world.Create("first").AddComponent<Radio>();
    // Registration happens while the component is added to an active object, with no frame needed.
    EXPECT_EQ(Radio::controller, &first);
    Radio& second = world.Create("second").AddComponent<Radio>();
    EXPECT_EQ(Radio::controller, &second);
    world.Frames(2);
    EXPECT_GT(first.updates, 0) << "replaced, not stopped";

    Platform::Destroy(first.gameObject());
    world.Frames(1);
    // An instance may clear the pointer on its way out just when it is the registered one;
    // clearing it regardless would lose the second.
    EXPECT_EQ(Radio::controller, &second) << "the earlier one going changes nothing";
    Platform::Destroy(second.gameObject());
    world.Frames(1);
    EXPECT_EQ(Radio::controller, nullptr) << "never left pointing at a destroyed controller";
}

TEST(Singleton, AnInactiveObjectRegistersWhenItFirstWakes) {
    TestSupport::TestWorld world;
    Platform::GameObject& object = world.Create("sleeping");
    object.SetActive(false);
    Radio& radio = object.AddComponent<Radio>();
    // Adding the component to an inactive object does not wake it, so nothing is registered yet.
    EXPECT_EQ(Radio::controller, nullptr);
    object.SetActive(true);
    EXPECT_EQ(Radio::controller, &radio);
}
