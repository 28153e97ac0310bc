/*
 * Builds a showcase scene in code, with sprites, tweens, particles, a trail, an animator, text and
 * sound side by side. BuildSpriteDemo creates the objects through Place and Label, and then hands
 * pointers to the moving parts to a DemoDirector. From then on the director drives the scene: its
 * routine switches the thrust, and its Update rewrites the counter. The tweens are set to loop
 * without end and need no further care. The director's pointers have to be filled before its Start
 * and Update run.
 */
#include "app/Demo.h"

#include "platform/audio/AudioLibrary.h"
#include "platform/audio/AudioSource.h"
#include "platform/math/Format.h"
#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/render/TrailRenderer.h"
#include "platform/routine/Routine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/spline/SplinePath.h"
#include "platform/time/Time.h"
#include "platform/tween/Tween.h"

#include <cmath>
#include <memory>

namespace App {

using namespace Platform;

namespace {

SpriteLibrary& Sprites(Scene& scene) { return RenderWorld::Of(scene.engine()).sprites(); }

// The object takes the sprite's name as its own, so one name serves both the scene and the sprite
// lookup. Scale applies to x and y only.
GameObject& Place(Scene& scene, const char* sprite, Vector3 at, float scale = 1, int order = 0) {
    GameObject& object = scene.CreateObject(sprite);
    object.transform().SetPosition(at);
    object.transform().SetLocalScale({scale, scale, 1});
    object.AddComponent<SpriteRenderer>(&Sprites(scene).Get(sprite)).sortingOrder = order;
    return object;
}

GameObject& Label(Scene& scene, const std::string& text, Vector3 at, float height, Color color = {}) {
    GameObject& object = scene.CreateObject("label");
    object.transform().SetPosition(at);
    auto& label = object.AddComponent<TextMesh>();
    label.text = text;
    label.height = height;
    label.color = color;
    // Higher than any order BuildSpriteDemo gives to a sprite or an effect, the largest of which
    // is 15.
    label.sortingOrder = 50;
    return object;
}

/// The astronaut's two looks, switched by the "thrust" bool, while it bobs up and down.
std::shared_ptr<const AnimatorController> AstronautController(SpriteLibrary& sprites) {
    auto controller = std::make_shared<AnimatorController>();
    controller->parameters.push_back({"thrust", AnimatorParameterType::Bool});
    AnimatorState idle{"idle", {}, 1};
    // The clips keep the addresses of the library's sprites, so the library has to outlive the
    // controller.
    idle.clip.frames = {&sprites.Get("astronaut_idle"), &sprites.Get("astronaut_fall")};
    idle.clip.frameRate = 2;
    idle.clip.positionY = AnimationCurve::EaseInOut(0, 0, 1, -0.3f);
    // The key at 2 brings the curve back to its starting height: 0 at 0, -0.3 at 1, 0 again at 2.
    // A repeat then joins on without a jump.
    idle.clip.positionY.AddKey({2, 0});
    AnimatorState thrust{"thrust", {}, 1};
    thrust.clip.frames = {&sprites.Get("astronaut_thrust")};
    thrust.clip.positionY = AnimationCurve::EaseInOut(0, 0, 1, 0.4f);
    thrust.clip.positionY.AddKey({2, 0});
    controller->states = {idle, thrust};
    // States and parameters are tied together by name. "thrust" is both a state and the bool that
    // DemoDirector sets, so renaming either means changing these lines, and for the bool also the
    // SetBool call.
    controller->transitions.push_back({"idle", "thrust", {{AnimatorConditionMode::If, "thrust"}}});
    controller->transitions.push_back({"thrust", "idle", {{AnimatorConditionMode::IfNot, "thrust"}}});
    return controller;
}

/// Drives the showcase: the astronaut's thrust every other second, a burst every two seconds,
/// a counter label.
class DemoDirector : public Component {
public:
    // Borrowed pointers, filled by BuildSpriteDemo once this component has been added. The objects
    // they belong to must live as long as the director runs. Only `chime` may stay null.
    Animator* astronaut = nullptr;
    ParticleSystem* flame = nullptr;
    TextMesh* counter = nullptr;
    AudioSource* music = nullptr;
    AudioSource* effects = nullptr;
    std::shared_ptr<const AudioClip> chime;

    void Start() override {
        music->Play();
        StartRoutine(Run());
    }

    // An endless routine that flips `thrust` before using it, so the first pass switches the flame
    // on. With a one-second wait per pass, thrust starts at about 0, 2 and 4 seconds and stops at
    // 1, 3 and 5.
    Routine Run() {
        bool thrust = false;
        for (;;) {
            thrust = !thrust;
            astronaut->SetBool("thrust", thrust);
            if (thrust) {
                flame->Play();
                if (chime) {
                    effects->PlayOneShot(chime);
                }
            } else {
                flame->Stop();
            }
            // The wait is what hands control back to the engine; without it the loop would never
            // let a frame finish.
            co_await Seconds{1.0f};
        }
    }

    // The distance is worked out from the clock and not added up frame by frame, so the frame rate
    // does not affect it: 8 seconds show as "100.0 m".
    void Update() override { counter->text = Format("{0:F1} m", Time::time() * 12.5f); }
};

} // namespace

void BuildSpriteDemo(Scene& scene) {
    SpriteLibrary& sprites = Sprites(scene);
    GameObject& cameraObject = scene.CreateObject("camera");
    cameraObject.transform().SetPosition({0, 0, -10});
    cameraObject.AddComponent<Camera>().orthographicSize = 5;

    // Backdrop layers: far stars, nebula, planets, tiled twice across the view.
    for (float x : {-9.6f, 9.6f}) {
        // The two copies have their centres 19.2 units apart, so tiles of that width meet at x =
        // 0.
        Place(scene, "backdrop_far", {x, 0, 0}, 1, -30);
        Place(scene, "backdrop_nebula", {x, 0, 0}, 1, -20);
        Place(scene, "backdrop_planets", {x, 0, 0}, 1, -10);
    }
    Place(scene, "border_top", {0, 4.8f, 0}, 1, 5);
    Place(scene, "border_bottom", {0, -4.8f, 0}, 1, 5);

    Label(scene, "ASTRONAUT ENGINE DEMO", {0, 3.9f, 0}, 0.45f, Color::FromHex(0xFFE6A0FF));

    // Hazards in a row, each named below.
    const struct {
        const char* sprite;
        const char* name;
        float scale;
    } hazards[] = {{"rock_large", "rock", 0.6f},     {"meteor", "meteor", 1},
                   {"meteor_explosive", "explosive", 1}, {"meteor_spiral", "spiral", 1},
                   {"black_hole", "black hole", 0.6f},  {"ufo", "saucer", 1},
                   {"cannon_base", "cannon", 1}};
    // Seven hazards at steps of 2.4 run from -7.2 to 7.2, which centres the row. Another entry
    // would need a new start or a smaller step to stay centred.
    float x = -7.2f;
    for (const auto& hazard : hazards) {
        GameObject& object = Place(scene, hazard.sprite, {x, 1.9f, 0}, hazard.scale);
        // Wrapped in a string_view to compare the text; two plain char pointers would compare
        // addresses.
        if (std::string_view(hazard.sprite) == "cannon_base") {
            GameObject& barrel = scene.CreateObject("cannon_barrel", &object.transform());
            barrel.AddComponent<SpriteRenderer>(&sprites.Get("cannon_barrel")).sortingOrder = 1;
            // A full turn ends where it began, so restarting the tween shows no jump.
            Tween::Rotate(barrel.transform(), 360, 4).SetLoops(-1, LoopType::Restart);
        }
        Label(scene, hazard.name, {x, 0.9f, 0}, 0.28f, Color::FromHex(0xC8D2FFFF));
        x += 2.4f;
    }

    // Pickups: stars, a gem and the power-up badges, gently bobbing.
    const char* pickups[] = {"star", "star_big", "gem", "badge_fire_barrage", "badge_laser", "badge_rocket",
                             "badge_shield", "badge_matrix", "badge_magnet"};
    // Nine pickups at steps of 1.6 run from -6.4 to 6.4. The delay below grows with x, from 0 for
    // the first through 0.16 for the second to 1.28 seconds for the last, so that the bobbing
    // passes along the row as a wave.
    x = -6.4f;
    for (const char* pickup : pickups) {
        GameObject& object = Place(scene, pickup, {x, -3.6f, 0}, 1, 2);
        Tween::Move(object.transform(), {x, -3.3f, 0}, 0.9f)
            .SetEase(Ease::InOutSine)
            .SetLoops(-1, LoopType::PingPong)
            .SetDelay(0.1f * (x + 6.4f));
        x += 1.6f;
    }

    // The astronaut with its animator and a world-space jetpack exhaust.
    GameObject& astronaut = Place(scene, "astronaut_idle", {-5.5f, -1.0f, 0}, 1.2f, 10);
    auto& animator = astronaut.AddComponent<Animator>(AstronautController(sprites));
    GameObject& nozzle = scene.CreateObject("nozzle", &astronaut.transform());
    // The offset is local to the astronaut and grows with its scale of 1.2, so the nozzle sits
    // about 0.34 to the left of its centre and 0.42 below it.
    nozzle.transform().SetLocalPosition({-0.28f, -0.35f, 0});
    auto& flame = nozzle.AddComponent<ParticleSystem>(&sprites.Get("particle_soft"));
    // Particles already emitted stay where they are while the nozzle moves on with the astronaut;
    // in local space the whole flame would shift with it.
    flame.simulationSpace = ParticleSystem::SimulationSpace::World;
    flame.startLifetime = {0.25f, 0.45f};
    flame.startSpeed = {2.5f, 3.5f};
    flame.startSize = {0.25f, 0.45f};
    // At 140 a second and at most 0.45 seconds of life, no more than about 63 particles are alive
    // at once.
    flame.rateOverTime = 140;
    flame.shape.direction = {-0.4f, -1};
    flame.shape.angle = 12;
    flame.colorOverLifetime.keys = {{0, Color::FromHex(0xFFE08AFF)}, {0.5f, Color::FromHex(0xFF7A2AC0)},
                                    {1, Color::FromHex(0x80303000)}};
    flame.sortingOrder = 9;

    // A shot flying a loop around the astronaut, leaving a trail.
    GameObject& shot = Place(scene, "player_bullet", {-3, -1.2f, 0}, 1, 12);
    auto& trail = shot.AddComponent<TrailRenderer>();
    trail.time = 0.6f;
    trail.startWidth = 0.18f;
    trail.startColor = Color::FromHex(0x7FF6FFFF);
    trail.endColor = Color::FromHex(0x3060FF00);
    trail.sortingOrder = 11;
    // The first point is the place where the shot was created, so it does not jump when the tween
    // starts. The four points lie around (-0.5, -1.2), and changing one alone makes the loop
    // lopsided.
    SplinePath loop({{-3, -1.2f, 0}, {-0.5f, 0.1f, 0}, {2, -1.2f, 0}, {-0.5f, -2.5f, 0}}, true);
    Tween::MoveAlongPath(shot.transform(), loop, 2.5f, true).SetLoops(-1, LoopType::Restart);

    // A spark burst at the far right, and the distance counter.
    GameObject& sparks = scene.CreateObject("sparks");
    sparks.transform().SetPosition({6.5f, -1.2f, 0});
    auto& burst = sparks.AddComponent<ParticleSystem>(&sprites.Get("particle_spark"));
    burst.duration = 1.5f;
    burst.looping = true;
    // No steady stream: all 40 sparks come at the start of each 1.5-second cycle. The
    // longest-lived last 1.1 seconds, so the spot is empty for about 0.4 seconds before the next
    // burst.
    burst.rateOverTime = 0;
    burst.bursts = {{0, 40}};
    burst.startLifetime = {0.6f, 1.1f};
    burst.startSpeed = {1.5f, 4.5f};
    burst.startSize = {0.15f, 0.35f};
    burst.gravityModifier = 0.3f;
    burst.shape.type = ParticleSystem::ShapeType::Circle;
    burst.shape.radius = 0.2f;
    burst.colorOverLifetime.keys = {{0, Color::FromHex(0xFFFFF0FF)}, {0.6f, Color::FromHex(0xFFE7A0E0)},
                                    {1, Color::FromHex(0xFFC06000)}};
    burst.sortingOrder = 15;
    Place(scene, "explosion_ring", {6.5f, -1.2f, 0}, 0.8f, 14);

    Place(scene, "beacon", {3.8f, -1.0f, 0}, 1, 3);
    // Starts out empty because DemoDirector's Update writes the text every frame.
    GameObject& counter = Label(scene, "", {3.8f, -0.86f, 0}, 0.3f); // on the beacon's plate

    auto& director = scene.CreateObject("director").AddComponent<DemoDirector>();
    director.astronaut = &animator;
    director.flame = &flame;
    director.counter = counter.GetComponent<TextMesh>();

    // The menu theme on a loop, and a pickup chime with every burst of thrust.
    AudioLibrary& sounds = scene.engine().Service<AudioLibrary>();
    // Music and effects get a source each. This one holds a looping clip, which has to be set
    // before the director's Start plays it; the other needs no clip, as PlayOneShot is handed the
    // chime.
    auto& music = director.gameObject().AddComponent<AudioSource>();
    music.SetClip(sounds.Get("menuMusic"));
    music.SetLoop(true);
    music.SetOutputGroup(AudioGroup::Music);
    auto& effects = director.gameObject().AddComponent<AudioSource>();
    effects.SetOutputGroup(AudioGroup::Effects);
    director.music = &music;
    director.effects = &effects;
    // If this comes back null, Run leaves the chime out and the rest of the demo goes on.
    director.chime = sounds.Get("starPickUp");
}

} // namespace App
