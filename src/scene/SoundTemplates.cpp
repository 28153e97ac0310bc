/*
 * Turns named clips of the audio library into small player templates and stores pointers to them
 * in the two sound controllers' pool records. Two tables pair a clip name with a pool field; for
 * each name the library holds, Player builds a template inside the controller's own deque and its
 * address goes into the field. The controllers therefore own the templates and the pools only
 * point at them, so a pool pointer is valid while its controller and that deque entry exist. The
 * jetpack is the exception: it is handed over as a plain clip.
 */
#include "scene/SoundTemplates.h"

#include "core/FXAudioController.h"
#include "core/PlayOneShotCustom.h"
#include "core/UI_AudioController.h"
#include "platform/audio/AudioLibrary.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/scene/GameObject.h"

#include <initializer_list>
#include <memory>
#include <utility>

namespace QuorvexAstronaut::Scene {

namespace {

using Fx = NS_Core::NS_Singleton::FXAudioController::FxPool;
using Ui = NS_Core::NS_Singleton::UI_AudioController::GuiAudioPool;

/// A one-shot player of `clip` on `group`, made for `owner`'s deque, which keeps it in place.
template <class Controller>
const Platform::ObjectTemplate* Player(Controller& owner, const char* name,
                                       std::shared_ptr<const Platform::AudioClip> clip,
                                       Platform::AudioGroup group) {
    // The lambda captures its own copy of the shared pointer, so the clip stays loaded as long as
    // the template exists, whatever the library does with its own reference. Each object built
    // from the template gets its own audio source, and the one-shot component is pointed at that
    // source.
    owner.soundPlayers.emplace_back(name, [clip, group](Platform::GameObject& root) {
        auto& source = root.AddComponent<Platform::AudioSource>();
        source.SetClip(clip);
        source.SetOutputGroup(group);
        root.AddComponent<NS_Core::PlayOneShotCustom>().audioSource = &source;
    });
    // Appending to a deque leaves references to earlier elements valid, so the addresses already
    // stored in the pool survive later calls. A container that moves its elements as it grows
    // would leave them dangling.
    return &owner.soundPlayers.back();
}

} // namespace

// A repeated call appends new players and repoints the fields to them, while the earlier players
// stay in the deques.
void BuildSoundTemplates(NS_Core::NS_Singleton::FXAudioController& effects,
                         NS_Core::NS_Singleton::UI_AudioController& interface,
                         const Platform::AudioLibrary& library) {
    // The string is both the library key and the template's name, and the member pointer selects
    // the field, so "logo" fills effects.fxPool.logo. The key must match the library's spelling
    // exactly, "meudsaFire" included.
    for (const auto& [name, field] :
         std::initializer_list<std::pair<const char*, const Platform::ObjectTemplate * Fx::*>>{
             {"logo", &Fx::logo},
             {"fire", &Fx::fire},
             {"fireBarragePickUp", &Fx::fireBarragePickUp},
             {"fireBarrageDuration", &Fx::fireBarrageDuration},
             {"meudsaFire", &Fx::meudsaFire},
             {"magnetPickUp", &Fx::magnetPickUp},
             {"magnetDuration", &Fx::magnetDuration},
             {"magnetActivation", &Fx::magnetActivation},
             {"shieldPickUp", &Fx::shieldPickUp},
             {"shieldActivation", &Fx::shieldActivation},
             {"shieldDuration", &Fx::shieldDuration},
             {"laserPickUp", &Fx::laserPickUp},
             {"laserDuration", &Fx::laserDuration},
             {"laserActivation", &Fx::laserActivation},
             {"rocketPickUp", &Fx::rocketPickUp},
             {"rocketActivation", &Fx::rocketActivation},
             {"rocketDuration", &Fx::rocketDuration},
             {"rocketExplosion", &Fx::rocketExplosion},
             {"matrixPickUp", &Fx::matrixPickUp},
             {"matrixDuration", &Fx::matrixDuration},
             {"matrixActivation", &Fx::matrixActivation},
             {"matrixEnd", &Fx::matrixEnd},
             {"playerBulletBurstMetal", &Fx::playerBulletBurstMetal},
             {"playerBulletBurstMeteor", &Fx::playerBulletBurstMeteor},
             {"explosionMeteorBurst", &Fx::explosionMeteorBurst},
             {"spiralMeteorBurst", &Fx::spiralMeteorBurst},
             {"fragmentMeteorBurst", &Fx::fragmentMeteorBurst},
             {"otherMeteorBurst", &Fx::otherMeteorBurst},
             {"medusaCanonBurst", &Fx::medusaCanonBurst},
             {"ufoBurst", &Fx::ufoBurst},
             {"enemyBulletBurst", &Fx::enemyBulletBurst},
             {"starPickUp", &Fx::starPickUp},
             {"starItemPickUp", &Fx::starItemPickUp},
             {"deathByMeteor", &Fx::deathByMeteor},
             {"deathByMetal", &Fx::deathByMetal},
             {"deathByBullet", &Fx::deathByBullet},
             {"gravityTrapActivation", &Fx::gravityTrapActivation},
             {"gemPickUp", &Fx::gemPickUp},
             {"continueFlicking", &Fx::continueFlicking},
         }) {
        // The check comes before Get, and a missing clip leaves the field untouched.
        if (library.Contains(name)) {
            effects.fxPool.*field = Player(effects, name, library.Get(name), Platform::AudioGroup::Effects);
        }
    }
    // The same scheme for the interface sounds, whose players live in the other controller's deque
    // and play on the Interface group instead of Effects.
    for (const auto& [name, field] :
         std::initializer_list<std::pair<const char*, const Platform::ObjectTemplate * Ui::*>>{
             {"openMenuSound", &Ui::openMenuSound},
             {"backButton", &Ui::backButton},
             {"click", &Ui::click},
             {"dialogPopUp", &Ui::dialogPopUp},
             {"selectItem", &Ui::selectItem},
             {"buy", &Ui::buy},
             {"cantBuy", &Ui::cantBuy},
             {"claimAchievement", &Ui::claimAchievement},
             {"giftFx", &Ui::giftFx},
             {"achievementVisualFx", &Ui::achievementVisualFx},
             {"close", &Ui::close},
             {"openMenu", &Ui::openMenu},
         }) {
        if (library.Contains(name)) {
            interface.guiAudioPool.*field =
                Player(interface, name, library.Get(name), Platform::AudioGroup::Interface);
        }
    }
    // No player is made here: the controller receives the clip itself, and keeps its present value
    // when the library has none.
    if (library.Contains("jetpack")) {
        effects.FX_AUDIO.jetpack = library.Get("jetpack");
    }
}

} // namespace QuorvexAstronaut::Scene
