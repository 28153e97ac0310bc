/*
 * Checks what happens when the astronaut meets a pickup: charges land on the item stack, stars are
 * added, sounds and bursts play, tutorial overlays appear once, and pickups left far behind are
 * hidden. PickupWorld builds a scene whose audio and tutorial controllers are replaced by logging
 * subclasses, so requests can be read back. Tests take pickups from pools through Spawn or Star,
 * then either deliver the trigger callback directly with Touch or let frames run, and finally
 * compare the recorded state. Tables of member pointers let the same loop run over several item
 * kinds, each named in a trace message.
 */
#include "player/ItemObject.h"

#include "backend/SaveDataController.h"
#include "backend/TutorialChecksInfo.h"
#include "core/FXAudioController.h"
#include "core/FX_Assets.h"
#include "core/GameController.h"
#include "core/PoolManager.h"
#include "platform/physics/CapsuleCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Camera.h"
#include "platform/render/TextMesh.h"
#include "platform/scene/ObjectTemplate.h"
#include "player/FireBarrageItem.h"
#include "player/ItemFunctioning.h"
#include "player/LaserItem.h"
#include "player/MagnetItem.h"
#include "player/MatrixItem.h"
#include "player/RocketItem.h"
#include "player/ScoreItem.h"
#include "player/ShieldItem.h"
#include "player/StarPickUp.h"
#include "spawning/TutorialController.h"
#include "support/SaveCounter.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <deque>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

using namespace QuorvexAstronaut;
using NS_Core::FX_Assets;
using NS_Core::StackItemButtonElements;
using NS_Core::TutorialChecksInfo;
using NS_Core::NS_Singleton::FXAudioController;
using NS_Core::NS_Singleton::GameController;
using NS_Core::NS_Singleton::PoolManager;
using NS_Core::NS_Singleton::SaveDataController;
using NS_Core::NS_Singleton::TutorialController;
using NS_Items::ItemObject;
using NS_Items::ItemType;
using NS_Items::StarPickUp;
using NS_Player::ItemFunctioning;
using Platform::GameObject;
using Platform::ObjectTemplate;
using Platform::Vector2;

namespace {

using SoundField = const ObjectTemplate* FXAudioController::FxPool::*;
using BurstField = ObjectTemplate FX_Assets::*;
using EntryField = StackItemButtonElements ItemFunctioning::*;
using TutorialFlag = bool TutorialChecksInfo::*;

/// Every sound asked for, with its pitch flag.
class SoundLog final : public FXAudioController {
public:
    // Stores the template's address and plays nothing. A clip is identified by that address, so
    // the count works by comparing it with the pointers wired into fxPool.
    void ReuseAudioClip(const ObjectTemplate* clip, bool editPitch) override {
        played.emplace_back(clip, editPitch);
    }
    // Ignores the pitch flag; a test that cares about pitch reads `played` itself.
    int Count(const ObjectTemplate* clip) const {
        return static_cast<int>(std::count_if(played.begin(), played.end(),
                                              [clip](const auto& play) { return play.first == clip; }));
    }
    // In call order, so back() is the latest request.
    std::vector<std::pair<const ObjectTemplate*, bool>> played;
};

/// Every overlay asked for.
class TutorialLog final : public TutorialController {
public:
    // Does not call the base version, so a test sees the request without any side effect the real
    // overlay may have. The text is copied and outlives the pickup's own string.
    void ShowTutorialOverlay(ItemType itemType, const std::string& text) override {
        shown.emplace_back(itemType, text);
    }
    std::vector<std::pair<ItemType, std::string>> shown;
};

using SaveLog = TestSupport::SaveCounter;

// Position i here pairs with soundClips[i] in PickupWorld, whose size comes from this table. Tests
// look sounds up by member pointer, so the order itself is free to change.
constexpr SoundField kSounds[] = {
    &FXAudioController::FxPool::fireBarragePickUp, &FXAudioController::FxPool::laserPickUp,
    &FXAudioController::FxPool::magnetPickUp,      &FXAudioController::FxPool::matrixPickUp,
    &FXAudioController::FxPool::rocketPickUp,      &FXAudioController::FxPool::shieldPickUp,
    &FXAudioController::FxPool::starItemPickUp,    &FXAudioController::FxPool::starPickUp,
};
// The constructor makes a pool for each burst listed here. BurstsOn looks that pool up with at(),
// which fails for a burst that was left out.
constexpr BurstField kBursts[] = {
    &FX_Assets::fireBarrageItemBurst, &FX_Assets::laserItemBurst,       &FX_Assets::magnetItemBurst,
    &FX_Assets::matrixItemBurst,      &FX_Assets::rocketItemBurst,      &FX_Assets::shieldItemBurst,
    &FX_Assets::starItemBurst,        &FX_Assets::defaultPickUpBurstFX,
};
// Entries that get the slot limit in the constructor and that ChargesHeld adds up. One missing
// here would escape the check that no other entry gained a charge.
constexpr EntryField kEntries[] = {
    &ItemFunctioning::burstButton,  &ItemFunctioning::shieldButton, &ItemFunctioning::laserButton,
    &ItemFunctioning::magnetButton, &ItemFunctioning::matrixButton, &ItemFunctioning::rocketButton,
};
// Includes the controls and gem flags, which no case below clears, so the overlay test also
// notices a pickup that switches off a flag unrelated to it.
constexpr TutorialFlag kFlags[] = {
    &TutorialChecksInfo::isControlsOverlayTutorialOn, &TutorialChecksInfo::isFireBarrageTutorialOn,
    &TutorialChecksInfo::isRocketTutorialOn,          &TutorialChecksInfo::isLaserTutorialOn,
    &TutorialChecksInfo::isMagnetTutorialOn,          &TutorialChecksInfo::isStarTutorialOn,
    &TutorialChecksInfo::isShieldTutorialOn,          &TutorialChecksInfo::isMatrixTutorialOn,
    &TutorialChecksInfo::isStarBasicPickUpTutorialOn, &TutorialChecksInfo::isGemTutorialOn,
};

/// A run under a camera at x 40 with a visible area 16 wide (x 32 to 48) and 2 x 5 high. The
/// astronaut stands at (38, 1) with the item stack; every pickup sound and burst is pooled, the
/// magnet's visual is wired, each power-up lasts a different number of seconds, and every entry
/// and the stack hold up to 3 charges.
struct PickupWorld : TestSupport::TestWorld {
    static constexpr float kCameraX = 40;
    static constexpr float kScreenWidth = 16;
    /// Clear of the astronaut, inside the view.
    static constexpr Vector2 kAt{44, 3};
    // Used both for the limit on the whole stack and for each entry's own limit, so neither is
    // tighter than the other until a test lowers one.
    static constexpr int kSlots = 3;

    // Members are created in declaration order, so the camera, the game and the other controllers
    // are already in the scene when the constructor body adds the item stack to the astronaut.
    Platform::Camera& camera = Create("camera").AddComponent<Platform::Camera>();
    GameController& game = Create("game").AddComponent<GameController>();
    SoundLog& sounds = Create("sounds").AddComponent<SoundLog>();
    TutorialLog& tutorial = Create("tutorial").AddComponent<TutorialLog>();
    SaveLog& save = Create("save").AddComponent<SaveLog>();
    PoolManager& pools = Create("pools").AddComponent<PoolManager>();
    FX_Assets& fx = Create("effects").AddComponent<FX_Assets>();
    GameObject& astronaut = Create("astronaut");
    GameObject& magnetVisual = Create("magnet visual");
    // Null until the constructor body adds the components, which happens while the astronaut is
    // switched off.
    Platform::Rigidbody2D* body = nullptr;
    Platform::CapsuleCollider2D* capsule = nullptr;
    ItemFunctioning* stack = nullptr;
    // A fixed array, so the addresses handed to fxPool stay valid for the life of the world.
    std::array<ObjectTemplate, std::size(kSounds)> soundClips;
    // A deque because appending leaves references to earlier elements valid. StarPool returns such
    // a reference, and a vector would break it when a later Spawn made it grow.
    std::deque<ObjectTemplate> templates;

    PickupWorld() {
        camera.transform().SetPosition({kCameraX, 0, -10});
        game.screenWidth = kScreenWidth;
        game.screenHeight = 5;
        game.itemStackMaxSlots = kSlots;
        // Each slot gets a template of its own although the templates do nothing; sharing one
        // would make two sounds indistinguishable by address.
        for (std::size_t i = 0; i < std::size(kSounds); ++i) {
            soundClips[i] = ObjectTemplate("sound", [](GameObject&) {});
            sounds.fxPool.*kSounds[i] = &soundClips[i];
        }
        // The template is assigned before its pool is made, because BurstsOn finds the pool by the
        // template's id. No test collects more than three pickups in one world, so four copies
        // suffice without a burst being recycled, and the switched-on copies can be counted.
        for (BurstField burst : kBursts) {
            fx.*burst = ObjectTemplate("burst", [](GameObject&) {});
            pools.CreatePool(fx.*burst, 4);
        }
        // Off from the start, so finding it on after a touch proves that the magnet began to run.
        magnetVisual.SetActive(false);

        // Kept inactive while it is put together, so that activation further down meets a stack
        // that already has its visual and its times.
        astronaut.SetActive(false);
        astronaut.SetTag("player");
        astronaut.transform().SetPosition({38, 1, 0});
        body = &astronaut.AddComponent<Platform::Rigidbody2D>();
        body->SetBodyType(Platform::RigidbodyType2D::Dynamic);
        // Without gravity the dynamic body does not drop away from (38, 1) in tests that run
        // frames.
        body->SetGravityScale(0);
        capsule = &astronaut.AddComponent<Platform::CapsuleCollider2D>();
        capsule->SetSize({0.8f, 1.6f});
        stack = &astronaut.AddComponent<ItemFunctioning>();
        stack->activeItemAssets.magnet = &magnetVisual;
        stack->itemsDefaultTimeConfig = {
            .fireBarrageTime = 2, .shieldTime = 3, .laserTime = 4, .matrixTime = 5, .magnetTime = 7};
        stack->itemsTimeToAdd = {.fireBarrageTimeToAdd = 10,
                                 .shieldTimeToAdd = 20,
                                 .laserTimeToAdd = 30,
                                 .matrixTimeToAdd = 40,
                                 .magnetTimeToAdd = 50};
        astronaut.SetActive(true);
        // One frame passes before the slot limits are written, so nothing the stack does on
        // starting up can replace them.
        Frames(1);
        for (EntryField entry : kEntries) {
            (stack->*entry).maxSlots = kSlots;
        }
    }

    /// A pooled copy of a pickup of kind `Item` handed out at `at`.
    template <class Item> Item& Spawn(Vector2 at = kAt) {
        // The builder adds the item component last, so the kinematic body and the trigger collider
        // are already on the object by then.
        templates.emplace_back("pickup", [](GameObject& root) {
            root.AddComponent<Platform::Rigidbody2D>().SetBodyType(Platform::RigidbodyType2D::Kinematic);
            auto& circle = root.AddComponent<Platform::CircleCollider2D>();
            circle.SetRadius(0.4f);
            circle.SetIsTrigger(true);
            root.AddComponent<Item>();
        });
        // A new template and a pool of one for every call. Two pickups of the same kind therefore
        // never share a copy, and a later Spawn cannot switch an already collected one back on
        // while a test still checks it.
        pools.CreatePool(templates.back(), 1);
        // The builder above put an Item on the copy, so the lookup has a component to return and
        // the dereference holds.
        return *pools.ReuseObject(templates.back(), {at.x, at.y, 0})->gob->template GetComponent<Item>();
    }

    /// A pool of one star worth `starValue`, with its worth label.
    const ObjectTemplate& StarPool(int starValue) {
        // The worth is captured by value, so the builder does not depend on this call's parameter
        // still being alive when it runs.
        templates.emplace_back("star", [starValue](GameObject& root) {
            root.SetTag("coin");
            root.AddComponent<Platform::Rigidbody2D>().SetBodyType(Platform::RigidbodyType2D::Kinematic);
            auto& circle = root.AddComponent<Platform::CircleCollider2D>();
            circle.SetRadius(0.3f);
            circle.SetIsTrigger(true);
            // The label is a child of the star and is wired in by hand below, so tests can read
            // its text through multiplierText.
            GameObject& label = root.scene().CreateObject("label", &root.transform());
            auto& star = root.AddComponent<StarPickUp>();
            star.starValue = starValue;
            star.multiplierText = &label.AddComponent<Platform::TextMesh>();
        });
        // With a single copy, calling Star again on the same pool after the star was collected
        // hands back the same object. The multiplier test depends on this reuse.
        pools.CreatePool(templates.back(), 1);
        return templates.back();
    }
    // Makes no pool itself, unlike Spawn: the caller chooses between a fresh star (a new StarPool)
    // and a reused one (the same pool again). The pool must come from this world's StarPool.
    StarPickUp& Star(const ObjectTemplate& pool, Vector2 at = kAt) {
        return *pools.ReuseObject(pool, {at.x, at.y, 0})->gob->GetComponent<StarPickUp>();
    }

    /// The astronaut's body touches `pickup`.
    void Touch(Platform::Component& pickup) { pickup.OnTriggerEnter2D(*capsule); }

    // Returns a reference into the live stack, so tests can lower maxSlots through it as well as
    // read the counters.
    StackItemButtonElements& Entry(EntryField entry) { return stack->*entry; }
    const ObjectTemplate* Sound(SoundField sound) const { return sounds.fxPool.*sound; }
    /// World positions of the switched-on copies of one burst.
    std::vector<Vector2> BurstsOn(BurstField burst) const {
        std::vector<Vector2> on;
        // Positions come out in the order of the pool's copies, not in the order the bursts were
        // played. The present tests expect equal positions, so this makes no difference to them.
        for (const auto& copy : pools.poolDictionary.at((fx.*burst).id()).copies) {
            if (copy.gob->activeSelf()) {
                on.push_back(Platform::ToVector2(copy.transform->position()));
            }
        }
        return on;
    }
    int ChargesHeld() {
        // Summed as a float and cut to an int once at the end; with two charges on one entry and
        // none elsewhere the result is 2.
        float sum = 0;
        for (EntryField entry : kEntries) {
            sum += Entry(entry).counter;
        }
        return static_cast<int>(sum);
    }
};

// Wraps Spawn so that every kind has the same function signature, returning the base type, and its
// address fits ChargeKind::spawn. The pickup appears at the default kAt.
template <class Item> ItemObject& SpawnItem(PickupWorld& world) {
    return world.Spawn<Item>();
}

/// The power-ups collected as charges on the stack.
struct ChargeKind {
    const char* name;
    // Called with the world of the current case; each call produces a further pickup rather than
    // reusing the last one.
    ItemObject& (*spawn)(PickupWorld&);
    EntryField entry;
    /// Seconds of one charge; nullptr for none.
    float (ItemFunctioning::*maxTime)() const;
    // A member pointer instead of a template address, because this table is built before any world
    // exists. Sound and BurstsOn resolve it against the world in hand.
    SoundField sound;
    BurstField burst;
};

// Magnets and star bundles are left out because they do not wait on the stack as charges; they
// have tests of their own below. The rocket has no duration getter, so its entry is expected to
// gather 0 seconds.
const ChargeKind kChargeKinds[] = {
    {"fire barrage", &SpawnItem<NS_Items::FireBarrageItem>, &ItemFunctioning::burstButton,
     &ItemFunctioning::GetFireBarrageMaxTime, &FXAudioController::FxPool::fireBarragePickUp,
     &FX_Assets::fireBarrageItemBurst},
    {"laser", &SpawnItem<NS_Items::LaserItem>, &ItemFunctioning::laserButton,
     &ItemFunctioning::GetLaserMaxTime, &FXAudioController::FxPool::laserPickUp, &FX_Assets::laserItemBurst},
    {"matrix", &SpawnItem<NS_Items::MatrixItem>, &ItemFunctioning::matrixButton,
     &ItemFunctioning::GetMatrixMaxTime, &FXAudioController::FxPool::matrixPickUp,
     &FX_Assets::matrixItemBurst},
    {"rocket", &SpawnItem<NS_Items::RocketItem>, &ItemFunctioning::rocketButton, nullptr,
     &FXAudioController::FxPool::rocketPickUp, &FX_Assets::rocketItemBurst},
    {"shield", &SpawnItem<NS_Items::ShieldItem>, &ItemFunctioning::shieldButton,
     &ItemFunctioning::GetShieldMaxTime, &FXAudioController::FxPool::shieldPickUp,
     &FX_Assets::shieldItemBurst},
};

// Asks the stack's own getter for the expected duration, so the tests keep working if the times
// set in PickupWorld change.
float ChargeSeconds(PickupWorld& world, const ChargeKind& kind) {
    return kind.maxTime != nullptr ? (world.stack->*kind.maxTime)() : 0;
}

/// A pickup of kind `Item` whose overlay text is `text`.
template <class Item> Platform::Component& SpawnTold(PickupWorld& world, const std::string& text) {
    Item* item = nullptr;
    // Stars need a label and a worth, so they come from StarPool instead of Spawn. This has to be
    // `if constexpr`: with a plain `if`, assigning a StarPickUp pointer to another Item type would
    // not compile.
    if constexpr (std::is_same_v<Item, StarPickUp>) {
        item = &world.Star(world.StarPool(1));
    } else {
        item = &world.Spawn<Item>();
    }
    // Set after the pickup leaves its pool and before it is touched, which is when the overlay
    // asks for the text.
    item->tutorialText = text;
    return *item;
}

} // namespace

// Touches two pickups of one kind and checks the stack after each. If one charge lasts 4 seconds,
// stackedTime must read 4 and then 8, while the time for one use stays at 4.
TEST(ItemObject, EachBadgeChargesItsOwnEntryWithItsDuration) {
    for (const ChargeKind& kind : kChargeKinds) {
        SCOPED_TRACE(kind.name);
        PickupWorld world;
        const float seconds = ChargeSeconds(world, kind);
        for (int picked = 1; picked <= 2; ++picked) {
            // Taken from a pool of its own, so the pickup of the first round stays switched off.
            ItemObject& item = kind.spawn(world);
            world.Touch(item);
            const StackItemButtonElements& entry = world.Entry(kind.entry);
            EXPECT_EQ(entry.counter, picked);
            EXPECT_FLOAT_EQ(entry.stackedTime, seconds * static_cast<float>(picked));
            EXPECT_FLOAT_EQ(entry.stackedTimeForOneUse, seconds) << "one use lasts one charge's seconds";
            EXPECT_EQ(world.ChargesHeld(), picked) << "no other entry gains a charge";
            EXPECT_FALSE(item.gameObject().activeSelf());
            EXPECT_EQ(world.sounds.Count(world.Sound(kind.sound)), picked);
            // An ASSERT, not an EXPECT, because the next line calls back(), which is undefined on
            // an empty vector.
            ASSERT_EQ(world.sounds.played.size(), static_cast<std::size_t>(picked)) << "no other sound";
            EXPECT_FALSE(world.sounds.played.back().second) << "pickup sounds keep their pitch";
            EXPECT_EQ(world.BurstsOn(kind.burst).size(), static_cast<std::size_t>(picked));
        }
        EXPECT_EQ(world.BurstsOn(kind.burst), (std::vector<Vector2>{PickupWorld::kAt, PickupWorld::kAt}))
            << "each burst plays where its pickup was";
    }
}

// The number of charges kept is the smallest of the entry's limit, the stack's limit and the
// pickups touched: 2, 3 and 3 give 2; 3, 1 and 2 give 1; 3, 3 and 3 give 3.
TEST(ItemObject, FullEntryOrStackConsumesThePickupWithoutACharge) {
    struct Case {
        const char* name;
        int entrySlots;
        int stackSlots;
        int pickups;
        int charges;
    };
    const Case cases[] = {
        {"two slots, the third pickup is wasted", 2, 3, 3, 2},
        {"a stack of one caps every entry", 3, 1, 2, 1},
        {"room for all", 3, 3, 3, 3},
    };
    for (const Case& c : cases) {
        for (const ChargeKind& kind : kChargeKinds) {
            SCOPED_TRACE(std::string(c.name) + ", " + kind.name);
            PickupWorld world;
            // Both limits are set before the first touch; only the entry under test is changed,
            // the others keep kSlots.
            world.Entry(kind.entry).maxSlots = c.entrySlots;
            world.game.itemStackMaxSlots = c.stackSlots;
            // Keeps every pickup so all can be checked at the end. The pointers stay meaningful
            // because each pickup has its own pool.
            std::vector<ItemObject*> items;
            for (int i = 0; i < c.pickups; ++i) {
                items.push_back(&kind.spawn(world));
                world.Touch(*items.back());
            }
            const StackItemButtonElements& entry = world.Entry(kind.entry);
            EXPECT_EQ(entry.counter, c.charges);
            // Time follows the charges kept, not the pickups touched: with two slots and three
            // pickups it is twice one charge's seconds, not three times.
            EXPECT_FLOAT_EQ(entry.stackedTime, ChargeSeconds(world, kind) * static_cast<float>(c.charges));
            EXPECT_TRUE(std::none_of(items.begin(), items.end(), [](const ItemObject* item) {
                return item->gameObject().activeSelf();
            })) << "every pickup touched is gone";
            // Sounds and bursts follow the pickups, so a wasted one still counts: three sounds for
            // two charges in the first case.
            EXPECT_EQ(world.sounds.Count(world.Sound(kind.sound)), c.pickups);
            EXPECT_EQ(world.BurstsOn(kind.burst).size(), static_cast<std::size_t>(c.pickups));
        }
    }
}

// Each case has a single reason for refusal. The test first checks that nothing at all changed,
// then removes the reason and touches the same pickup again.
TEST(ItemObject, RefusedTouchLeavesThePickupToCollectLater) {
    struct Case {
        const char* name;
        bool paused;
        bool knockedOut;
        bool byAnotherBody;
    };
    const Case cases[] = {
        {"paused", true, false, false},
        {"knocked out", false, true, false},
        {"a body without the item stack", false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PickupWorld world;
        GameObject& other = world.Create("rock");
        auto& otherCollider = other.AddComponent<Platform::CircleCollider2D>();
        // Tagged like the astronaut, so that the missing item stack is what sets this body apart,
        // not its tag.
        other.SetTag("player");
        auto& item = world.Spawn<NS_Items::ShieldItem>();
        world.game.isGamePaused = c.paused;
        world.game.isGameOver = c.knockedOut;
        if (c.byAnotherBody) {
            item.OnTriggerEnter2D(otherCollider);
        } else {
            world.Touch(item);
        }
        EXPECT_TRUE(item.gameObject().activeSelf());
        EXPECT_EQ(world.ChargesHeld(), 0);
        EXPECT_TRUE(world.sounds.played.empty());
        EXPECT_TRUE(world.BurstsOn(&FX_Assets::shieldItemBurst).empty());
        EXPECT_TRUE(world.tutorial.shown.empty());
        // The flag must survive a refused touch, otherwise the player would miss the overlay on
        // the first real pickup.
        EXPECT_TRUE(world.tutorial.tutorialChecksInfo.isShieldTutorialOn);

        // Both are cleared whichever case is running, and the second touch always comes from the
        // astronaut. It succeeds only if the refused touch left no mark on the pickup.
        world.game.isGamePaused = false;
        world.game.isGameOver = false;
        world.Touch(item);
        EXPECT_EQ(world.Entry(&ItemFunctioning::shieldButton).counter, 1) << "still collectable";
        EXPECT_FALSE(item.gameObject().activeSelf());
    }
}

// Relies on the physics step to raise the trigger callback, where the other tests call it by hand.
// The pickup sits 0.3 right of and 0.2 above the astronaut's centre, about 0.36 away, which is
// inside its own radius of 0.4, so the two overlap from the start.
TEST(ItemObject, FlownIntoByTheAstronautIsCollected) {
    PickupWorld world;
    auto& item = world.Spawn<NS_Items::ShieldItem>({38.3f, 1.2f});
    world.Frames(2);
    EXPECT_FALSE(item.gameObject().activeSelf());
    EXPECT_EQ(world.Entry(&ItemFunctioning::shieldButton).counter, 1);
}

// Touches two pickups of one kind in a fresh world. The first must show its own text, clear its
// own flag and save once; the second must do none of this again.
TEST(ItemObject, FirstPickupOfAKindShowsItsOverlayOnce) {
    struct Case {
        const char* name;
        Platform::Component& (*spawn)(PickupWorld&, const std::string& text);
        TutorialFlag flag;
        ItemType overlay;
    };
    const Case cases[] = {
        {"fire barrage", &SpawnTold<NS_Items::FireBarrageItem>, &TutorialChecksInfo::isFireBarrageTutorialOn,
         NS_Items::FireBarrage},
        {"laser", &SpawnTold<NS_Items::LaserItem>, &TutorialChecksInfo::isLaserTutorialOn, NS_Items::Laser},
        {"magnet", &SpawnTold<NS_Items::MagnetItem>, &TutorialChecksInfo::isMagnetTutorialOn,
         NS_Items::Magnet},
        {"matrix", &SpawnTold<NS_Items::MatrixItem>, &TutorialChecksInfo::isMatrixTutorialOn,
         NS_Items::Matrix},
        {"rocket", &SpawnTold<NS_Items::RocketItem>, &TutorialChecksInfo::isRocketTutorialOn,
         NS_Items::Rocket},
        {"shield", &SpawnTold<NS_Items::ShieldItem>, &TutorialChecksInfo::isShieldTutorialOn,
         NS_Items::Shield},
        {"star bundle", &SpawnTold<NS_Items::ScoreItem>, &TutorialChecksInfo::isStarTutorialOn,
         NS_Items::Score},
        {"star", &SpawnTold<StarPickUp>, &TutorialChecksInfo::isStarBasicPickUpTutorialOn, NS_Items::Star},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PickupWorld world;
        const std::string text = std::string("about the ") + c.name;
        Platform::Component& first = c.spawn(world, text);
        world.Touch(first);
        // A separate object with the same text, so the overlay is held back by the shared flag and
        // not by anything remembered in the first pickup.
        world.Touch(c.spawn(world, text));

        // Stops the test here if nothing was shown, since the lines below read shown[0].
        ASSERT_EQ(world.tutorial.shown.size(), 1u);
        EXPECT_EQ(world.tutorial.shown[0].first, c.overlay);
        EXPECT_EQ(world.tutorial.shown[0].second, text);
        EXPECT_EQ(world.save.saves, 1) << "the cleared flag is saved";
        // Expects each flag to be still on except the one belonging to this case, which catches
        // both a wrong flag cleared and the right one left on.
        for (TutorialFlag flag : kFlags) {
            EXPECT_EQ(world.tutorial.tutorialChecksInfo.*flag, flag != c.flag);
        }
        EXPECT_FALSE(first.gameObject().activeSelf()) << "the overlay does not stop the pickup";
    }
}

TEST(ItemObject, MagnetRunsAtOnceAndIsNeverCapped) {
    PickupWorld world;
    StackItemButtonElements& magnet = world.Entry(&ItemFunctioning::magnetButton);
    // Both limits are lowered to 1, so that holding two charges further down can only mean that
    // neither was applied.
    magnet.maxSlots = 1;
    world.game.itemStackMaxSlots = 1;

    auto& first = world.Spawn<NS_Items::MagnetItem>();
    world.Touch(first);
    EXPECT_TRUE(world.magnetVisual.activeSelf()) << "no button press needed";
    EXPECT_TRUE(magnet.isActive);
    EXPECT_EQ(magnet.counter, 0) << "its charge is spent at once";

    // No frame runs between the touches, so the running magnet uses up no time. The first charge
    // was spent, leaving these two on the counter, yet its seconds still count: three times the
    // duration in all.
    for (int i = 0; i < 2; ++i) {
        world.Touch(world.Spawn<NS_Items::MagnetItem>());
    }
    EXPECT_EQ(magnet.counter, 2) << "beyond both caps";
    EXPECT_FLOAT_EQ(magnet.stackedTime, 3 * world.stack->GetMagnetMaxTime());
    EXPECT_EQ(world.sounds.Count(world.Sound(&FXAudioController::FxPool::magnetPickUp)), 3);
    EXPECT_EQ(world.BurstsOn(&FX_Assets::magnetItemBurst).size(), 3u);
}

TEST(ScoreItem, AddsItsStarsWithItsOwnSoundAndBurst) {
    PickupWorld world;
    auto& bundle = world.Spawn<NS_Items::ScoreItem>();
    // Set on the copy before the touch. A value other than 1 tells the bundle's worth apart from a
    // count of pickups.
    bundle.starValue = 7;
    world.Touch(bundle);
    EXPECT_EQ(world.game.starsCollected, 7);
    EXPECT_EQ(world.ChargesHeld(), 0);
    EXPECT_FALSE(bundle.gameObject().activeSelf());
    EXPECT_EQ(world.sounds.Count(world.Sound(&FXAudioController::FxPool::starItemPickUp)), 1);
    EXPECT_EQ(world.BurstsOn(&FX_Assets::starItemBurst), std::vector<Vector2>{PickupWorld::kAt});
}

// The limit lies at camera x minus 8 minus 3: 29 for a camera at 40, 35 at 46 and 34.9 at 45.9.
// The line itself already hides the pickup, as the second and fourth cases show.
TEST(ItemObject, HidesOnceThreeUnitsBehindTheLeftEdge) {
    struct Case {
        const char* name;
        float x;
        float cameraX;
        bool hidden;
    };
    // The view is 16 wide: its left edge is 8 left of the camera.
    const Case cases[] = {
        {"just short of the line", 29.05f, 40, false},
        {"on the line", 29, 40, true},
        {"far behind", 10, 40, true},
        {"the line follows the camera", 35, 46, true},
        {"just ahead of the moved line", 35, 45.9f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PickupWorld world;
        // At height 3 the pickup's lower edge is at 2.6, above the astronaut's top at 1.8, so it
        // cannot vanish by being collected instead.
        auto& item = world.Spawn<NS_Items::LaserItem>({c.x, 3});
        world.camera.transform().SetPosition({c.cameraX, 0, -10});
        // The result is read after 15 frames, so the test does not fix the exact frame in which
        // the pickup hides.
        world.Frames(15);
        EXPECT_EQ(item.gameObject().activeSelf(), !c.hidden);
    }
}

// A star of value 2 is worth 2 times the multiplier in force when it leaves the pool: 6, 2 and 4.
// In the last case the multiplier rises to 5 before the touch; reading it that late would give 10.
TEST(StarPickUp, WorthIsFixedByTheMultiplierItComesOnWith) {
    struct Case {
        int multiplierOnReuse;
        int multiplierAtTouch;
        const char* label;
        int stars;
    };
    // One copy, reused case after case: a label left from an earlier use must go.
    const Case cases[] = {
        {3, 3, "6", 6},
        {1, 1, "", 2},
        {2, 5, "4", 4},
    };
    // The world and the pool sit outside the loop on purpose, as the cases must share one star.
    // Each case has to end with the star collected, so that the next can take it out again.
    PickupWorld world;
    const ObjectTemplate& pool = world.StarPool(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.multiplierOnReuse);
        // Must come before Star, because taking the star from the pool is what settles its worth
        // and its label.
        world.game.starMultiplier = c.multiplierOnReuse;
        StarPickUp& star = world.Star(pool);
        EXPECT_EQ(star.multiplierText->text, c.label);
        world.game.starMultiplier = c.multiplierAtTouch;
        // The total carries over from case to case (6, 8, 12), so the gain is measured against the
        // value just before the touch.
        const int before = world.game.starsCollected;
        world.Touch(star);
        EXPECT_EQ(world.game.starsCollected - before, c.stars);
        EXPECT_FALSE(star.gameObject().activeSelf());
    }
}

// The tag decides here, compared without regard to case but as a whole: "Player" collects,
// "players" does not. Even the right tag collects nothing once the run is over.
TEST(StarPickUp, OnlyThePlayerCollectsWhileTheRunLasts) {
    struct Case {
        const char* tag;
        bool knockedOut;
        bool collected;
    };
    const Case cases[] = {
        {"player", false, true},   {"Player", false, true}, {"Untagged", false, false},
        {"players", false, false}, {"player", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + (c.knockedOut ? ", knocked out" : ""));
        PickupWorld world;
        world.astronaut.SetTag(c.tag);
        world.game.isGameOver = c.knockedOut;
        // Switched off so that the first-star overlay plays no part in what is checked here.
        world.tutorial.tutorialChecksInfo.isStarBasicPickUpTutorialOn = false;
        StarPickUp& star = world.Star(world.StarPool(1));
        world.Touch(star);
        EXPECT_EQ(world.game.starsCollected, c.collected ? 1 : 0);
        EXPECT_EQ(star.gameObject().activeSelf(), !c.collected);
        const ObjectTemplate* chime = world.Sound(&FXAudioController::FxPool::starPickUp);
        using Played = std::vector<std::pair<const ObjectTemplate*, bool>>;
        // Comparing the whole log also rules out any further sound. The flag is true for stars,
        // while the badges above expect false.
        const Played expected = c.collected ? Played{{chime, true}} : Played{};
        EXPECT_EQ(world.sounds.played, expected) << "a varied pitch";
        EXPECT_EQ(world.BurstsOn(&FX_Assets::defaultPickUpBurstFX),
                  c.collected ? std::vector<Vector2>{PickupWorld::kAt} : std::vector<Vector2>{});
    }
}

// The limit is 40 minus two widths of 16, which is 8. Unlike the badges' limit, the line itself
// still keeps the star: 8 stays and 7.95 is hidden.
TEST(StarPickUp, HidesTwoScreenWidthsBehindTheCamera) {
    struct Case {
        float x;
        bool hidden;
    };
    // Camera at 40, view 16 wide.
    const Case cases[] = {{8, false}, {7.95f, true}, {-20, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        PickupWorld world;
        StarPickUp& star = world.Star(world.StarPool(1), {c.x, 3});
        world.Frames(15);
        EXPECT_EQ(star.gameObject().activeSelf(), !c.hidden);
    }
}
