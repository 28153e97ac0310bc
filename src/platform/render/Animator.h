#pragma once

#include "platform/render/AnimatorController.h"
#include "platform/scene/Component.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

enum class AnimatorUpdateMode {
    /// Game time: follows the time scale, frozen at 0.
    Normal,
    UnscaledTime,
};

/// Plays an AnimatorController on its object: sprite frames on the object's SpriteRenderer and
/// keys on its local transform, switching states by parameters the game sets.
///
/// Runs in Update: time advances, a running transition finishes or one new transition is taken,
/// and the current clip is applied. Parameters set by a component whose Update runs after this
/// one's (or by a routine) take effect in the next frame's Update. Enabling re-enters the default
/// state with every parameter at its default, unless `keepAnimatorStateOnDisable`.
///
/// Unknown state and parameter names (and parameters of another type) are logged once per
/// animator and ignored.
class Animator : public Component {
public:
    Animator() = default;
    explicit Animator(std::shared_ptr<const AnimatorController> controller);

    void OnEnable() override;
    void Update() override;

    /// Starts over in the default state (and applies its first pose).
    void SetController(std::shared_ptr<const AnimatorController> controller);
    const AnimatorController* controller() const { return description.get(); }

    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;

    /// Jumps to the state now, without a transition, `normalizedTime` into its clip; the pose is
    /// applied at once.
    void Play(std::string_view stateName, float normalizedTime = 0);
    /// Default state, time 0, every parameter at its default.
    void Rebind();

    /// During a transition, still the source state. Empty without a controller.
    const std::string& currentStateName() const;
    /// Time in the current state over its clip's length (1 s for an empty clip); keeps growing
    /// past 1 (looping clips count their cycles).
    float currentStateNormalizedTime() const;
    bool IsInState(std::string_view name) const;
    bool IsInTransition() const { return nextState >= 0; }

    float speed = 1;
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
    bool keepAnimatorStateOnDisable = false;

private:
    struct Condition {
        AnimatorConditionMode mode;
        int parameter; // -1: unknown, never holds
        float threshold;
    };
    struct Transition {
        int from; // -1: any state
        int to;
        std::vector<Condition> conditions;
        bool hasExitTime;
        float exitTime;
        float duration;
        bool canTransitionToSelf;
    };
    struct Value {
        float number = 0;
        int integer = 0;
        bool flag = false;
    };

    void Resolve();
    void ResetState();
    int FindState(std::string_view name) const;
    /// Index of the parameter named `name` of `type`; -1 (logged once) when there is none.
    int FindParameter(std::string_view name, AnimatorParameterType type) const;
    void ReportOnce(std::string_view what, std::string_view name) const;
    float ClipLength(int state) const;
    float NormalizedTime(int state, float seconds) const;
    bool Holds(const Transition& transition, float normalizedBefore, float normalizedNow) const;
    void Take(const Transition& transition);
    void ApplyPose();

    std::shared_ptr<const AnimatorController> description;
    std::vector<Transition> transitions;
    std::vector<Value> values;
    int defaultState = -1;
    int currentState = -1;
    float stateTime = 0;
    int nextState = -1;
    float nextTime = 0;
    float transitionElapsed = 0;
    float transitionDuration = 0;
    mutable std::vector<std::string> reported;
};

} // namespace Platform
