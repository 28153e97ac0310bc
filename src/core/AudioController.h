#pragma once

#include "core/PlayOneShotCustom.h"
#include "core/PoolManager.h"
#include "core/Singleton.h"
#include "platform/audio/AudioSource.h"
#include "platform/math/Random.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/ObjectTemplate.h"

#include <cstdint>
#include <deque>
#include <unordered_map>

namespace QuorvexAstronaut::NS_Core::NS_Singleton {

/// Base of the two sound controllers: pools of one-shot sound players, played by template. A
/// template without a pool plays nothing; nothing plays while `isAudioOn` is clear.
template <class T> class AudioController : public Singleton<T> {
public:
    /// Pitch range of a varied sound.
    static constexpr float kLowestPitch = 0.8f;
    static constexpr float kHighestPitch = 1.2f;

    bool IsAudioOn() const { return isAudioOn; }

    /// Remembers the template's sound player and makes `poolSize` copies of it.
    void PoolAudioAndSaveAudioSourceReferences(const Platform::ObjectTemplate* clip, int poolSize) {
        auto* pools = PoolManager::controller;
        if (clip == nullptr || !clip->valid() || pools == nullptr) {
            return;
        }
        pools->CreatePool(*clip, poolSize);
        if (auto found = pools->poolDictionary.find(clip->id());
            found != pools->poolDictionary.end() && !found->second.copies.empty()) {
            audioSources[clip->id()] =
                found->second.copies.front().gob->template GetComponent<PlayOneShotCustom>();
        }
    }

    /// Plays `clip` from its pool (a pitch between 0.8 and 1.2 with `editPitch`).
    virtual void ReuseAudioClip(const Platform::ObjectTemplate* clip, bool editPitch) {
        if (!isAudioOn || clip == nullptr) {
            return;
        }
        if (editPitch) {
            EditPitchPooled(*clip);
            return;
        }
        // A copy that played varied before plays plainly now.
        SetNextPitch(*clip, 1);
        Take(*clip);
    }

    void EditPitchPooled(const Platform::ObjectTemplate& clip) {
        // The pitch is set before the copy starts, so the whole sound has it.
        SetNextPitch(clip, Platform::Random::Range(kLowestPitch, kHighestPitch));
        Take(clip);
    }

    /// Sounds play only while set (the player's sound switch).
    bool isAudioOn = true;
    /// Non-owning; a component of the controller's own object, or nullptr.
    Platform::AudioSource* audioSource = nullptr;
    /// The sound player of each pooled template, by template id.
    std::unordered_map<std::uint32_t, PlayOneShotCustom*> audioSources;
    /// The sound-player templates the controller's pool record points at; a deque keeps each
    /// where it is as more are added.
    std::deque<Platform::ObjectTemplate> soundPlayers;

protected:
    void Take(const Platform::ObjectTemplate& clip) {
        if (auto* pools = PoolManager::controller) {
            pools->ReuseObject(clip, this->transform().position(), 0);
        }
    }

    static void SetNextPitch(const Platform::ObjectTemplate& clip, float pitch) {
        Platform::GameObject* next = Peek(clip);
        auto* player = next != nullptr ? next->template GetComponent<PlayOneShotCustom>() : nullptr;
        if (player != nullptr && player->audioSource != nullptr) {
            player->audioSource->SetPitch(pitch);
        }
    }

    /// The copy the pool hands out next, or nullptr.
    static Platform::GameObject* Peek(const Platform::ObjectTemplate& clip) {
        auto* pools = PoolManager::controller;
        if (pools == nullptr) {
            return nullptr;
        }
        const auto found = pools->poolDictionary.find(clip.id());
        if (found == pools->poolDictionary.end() || found->second.copies.empty()) {
            return nullptr;
        }
        return found->second.copies[found->second.next].gob;
    }
};

} // namespace QuorvexAstronaut::NS_Core::NS_Singleton
