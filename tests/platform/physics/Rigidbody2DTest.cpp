/*
 * Checks how a body answers to forces and to being switched off. Bodies are made without gravity,
 * so velocity and position depend just on what each test sets, and the expected values come from
 * the 1/60 s step.
 */
#include "PhysicsTestWorld.h"

#include <gtest/gtest.h>

namespace {

using namespace Platform;
using PhysicsTest::PhysicsTestWorld;

TEST(Rigidbody2D, AddForceActsOnTheConfiguredMassWhateverTheColliderSize) {
    struct Case {
        ForceMode2D mode;
        float mass;
        // Varied to show that mass is not worked out from the area: a 3 by 3 box has nine times
        // the area of the unit box, which would turn the expected 2 into 2 / 9.
        float colliderSize;
        RigidbodyType2D type;
        Vector2 force;
    };
    const float dt = static_cast<float>(PhysicsTestWorld::kFrame);
    const Case cases[] = {
        {ForceMode2D::Impulse, 1, 1, RigidbodyType2D::Dynamic, {2, 0}},
        {ForceMode2D::Impulse, 4, 1, RigidbodyType2D::Dynamic, {2, 0}},
        {ForceMode2D::Impulse, 1, 3, RigidbodyType2D::Dynamic, {0, 2}},
        {ForceMode2D::Force, 2, 1, RigidbodyType2D::Dynamic, {60, 0}},
        {ForceMode2D::Impulse, 1, 1, RigidbodyType2D::Kinematic, {2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "mode " << static_cast<int>(c.mode) << " mass " << c.mass << " size "
                     << c.colliderSize << " type " << static_cast<int>(c.type));
        PhysicsTestWorld world;
        GameObject& object = world.Create("Pushed");
        Rigidbody2D& body = world.Floating(object);
        world.Box(object, {c.colliderSize, c.colliderSize});
        body.SetMass(c.mass);
        body.SetBodyType(c.type);
        EXPECT_EQ(body.isKinematic(), c.type == RigidbodyType2D::Kinematic);

        body.AddForce(c.force, c.mode);
        world.Frames(1);

        // An impulse is divided by the mass alone, 2 / 4 = 0.5 for mass 4. A force acts over one
        // step, 60 / 60 / 2 = 0.5 for mass 2. The kinematic body is not moved by its impulse.
        const Vector2 expected = c.type != RigidbodyType2D::Dynamic ? Vector2{}
                                 : c.mode == ForceMode2D::Impulse   ? c.force / c.mass
                                                                    : c.force * (dt / c.mass);
        EXPECT_NEAR(body.velocity().x, expected.x, 1e-4f);
        EXPECT_NEAR(body.velocity().y, expected.y, 1e-4f);
        EXPECT_EQ(body.mass(), c.mass);
    }
}

TEST(Rigidbody2D, ValuesSetWhileSwitchedOffApplyWhenTheBodyComesBack) {
    PhysicsTestWorld world;
    GameObject& object = world.Create("Parked");
    Rigidbody2D& body = world.Floating(object, {1, 0});
    world.Circle(object, 0.5f);
    world.Frames(1);

    object.SetActive(false);
    EXPECT_EQ(body.velocity(), (Vector2{1, 0})) << "the velocity outlives the body";
    body.SetVelocity({0, 2});
    world.Frames(1);
    EXPECT_EQ(object.transform().position().y, 0.0f) << "nothing moves while switched off";
    object.SetActive(true);
    world.Frames(3);

    // Three steps at 2 a second give 0.1. The frame spent switched off adds nothing; counting it
    // would give 0.133.
    EXPECT_NEAR(object.transform().position().y, 2 * 3 * static_cast<float>(PhysicsTestWorld::kFrame), 1e-4f);
}

} // namespace
