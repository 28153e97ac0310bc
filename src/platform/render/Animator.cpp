/*
 * Runs a state machine over animation clips and writes the current clip's sprite and curve values
 * to the object. Resolve turns the controller's names into indices once, and ResetState then fills
 * the parameter values and enters the default state, so the two must run in that order. Each
 * Update advances the clocks, then either continues a running transition or takes the first one
 * whose conditions hold, and ends in ApplyPose. A currentState of -1 means there is nothing to
 * play; any other value implies a controller is present.
 */
#include "platform/render/Animator.h"

#include "platform/log/Log.h"
#include "platform/math/Mathf.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/time/Time.h"

#include <algorithm>
#include <cmath>

namespace Platform {

namespace {

// Frame times land on exact multiples of 1/frameRate only up to rounding; without this nudge (in
// seconds) a frame could show one step late.
constexpr float kFrameNudge = 1e-4f;

// Takes the last key as the end of the curve, which needs the keys in time order. A curve without
// keys lasts 0 seconds.
float LastKeyTime(const AnimationCurve& curve) {
    return curve.length() > 0 ? curve.keys().back().time : 0.0f;
}

} // namespace

// The longest part decides: 6 frames at 12 per second last 0.5 s, but a curve ending at 0.8 s
// makes the clip 0.8 s long. With a frame rate of zero or less the frames add no time.
float AnimationClip::length() const {
    float seconds = frames.empty() || frameRate <= 0 ? 0.0f : static_cast<float>(frames.size()) / frameRate;
    for (const AnimationCurve* curve : {&positionX, &positionY, &rotation, &scaleX, &scaleY}) {
        seconds = std::max(seconds, LastKeyTime(*curve));
    }
    return seconds;
}

Animator::Animator(std::shared_ptr<const AnimatorController> controller)
    : description(std::move(controller)) {
    Resolve();
    ResetState();
}

void Animator::OnEnable() {
    // Without the keep flag, enabling starts over from the default state and resets the parameters
    // too.
    if (!keepAnimatorStateOnDisable || currentState < 0) {
        Rebind();
    }
}

void Animator::Update() {
    if (currentState < 0) {
        return;
    }
    const float dt =
        (updateMode == AnimatorUpdateMode::UnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime()) *
        speed;
    const AnimatorController& machine = *description;
    // Taken before the clock moves, so that Holds can tell whether this frame passed an exit
    // point.
    const float before = NormalizedTime(currentState, stateTime);
    stateTime += dt * machine.states[static_cast<std::size_t>(currentState)].speed;
    // While a transition runs both states keep their clocks going and no other transition is
    // considered. Its duration is measured in dt, which includes the animator's speed but not the
    // states' own speeds.
    if (nextState >= 0) {
        nextTime += dt * machine.states[static_cast<std::size_t>(nextState)].speed;
        transitionElapsed += dt;
        if (transitionElapsed >= transitionDuration) {
            currentState = nextState;
            // The destination keeps the time it has already played, so its clip does not jump
            // back. With a duration of 0.25 and a dt of 0.1 the change comes on the third frame,
            // about 0.3 s in at state speed 1. The new state's own transitions are first tested in
            // the next Update.
            stateTime = nextTime;
            nextState = -1;
        }
    } else {
        const float now = NormalizedTime(currentState, stateTime);
        // Any-state transitions come first in `transitions` (see Resolve).
        for (const Transition& transition : transitions) {
            if ((transition.from == -1 || transition.from == currentState) &&
                Holds(transition, before, now)) {
                Take(transition);
                // Take may have changed currentState, and the times in before and now belong to
                // the old state, so no further transition may be tested this frame.
                break;
            }
        }
    }
    ApplyPose();
}

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    description = std::move(controller);
    // The resolved transitions, values and state indices all refer to the previous controller, so
    // both calls are needed before anything else uses them.
    Resolve();
    Rebind();
}

void Animator::SetTrigger(std::string_view name) {
    if (const int at = FindParameter(name, AnimatorParameterType::Trigger); at >= 0) {
        // The flag stays set until a transition consumes it in Take, ResetTrigger clears it or the
        // animator is reset, so it may be set before the state that waits for it is reached.
        values[static_cast<std::size_t>(at)].flag = true;
    }
}

void Animator::ResetTrigger(std::string_view name) {
    if (const int at = FindParameter(name, AnimatorParameterType::Trigger); at >= 0) {
        values[static_cast<std::size_t>(at)].flag = false;
    }
}

void Animator::SetBool(std::string_view name, bool value) {
    if (const int at = FindParameter(name, AnimatorParameterType::Bool); at >= 0) {
        values[static_cast<std::size_t>(at)].flag = value;
    }
}

bool Animator::GetBool(std::string_view name) const {
    const int at = FindParameter(name, AnimatorParameterType::Bool);
    return at >= 0 && values[static_cast<std::size_t>(at)].flag;
}

void Animator::SetFloat(std::string_view name, float value) {
    if (const int at = FindParameter(name, AnimatorParameterType::Float); at >= 0) {
        values[static_cast<std::size_t>(at)].number = value;
    }
}

float Animator::GetFloat(std::string_view name) const {
    const int at = FindParameter(name, AnimatorParameterType::Float);
    return at >= 0 ? values[static_cast<std::size_t>(at)].number : 0.0f;
}

void Animator::SetInteger(std::string_view name, int value) {
    if (const int at = FindParameter(name, AnimatorParameterType::Int); at >= 0) {
        values[static_cast<std::size_t>(at)].integer = value;
    }
}

int Animator::GetInteger(std::string_view name) const {
    const int at = FindParameter(name, AnimatorParameterType::Int);
    return at >= 0 ? values[static_cast<std::size_t>(at)].integer : 0;
}

void Animator::Play(std::string_view stateName, float normalizedTime) {
    const int state = FindState(stateName);
    if (state < 0) {
        ReportOnce("state", stateName);
        return;
    }
    const float length = ClipLength(state);
    currentState = state;
    // The inverse of NormalizedTime: 0.5 in a 2 s clip starts at 1 s, and a clip without length
    // takes the value as seconds.
    stateTime = normalizedTime * (length > 0 ? length : 1.0f);
    // Drops a running transition, as ApplyPose would otherwise go on showing its destination.
    // Parameters and pending triggers are left alone.
    nextState = -1;
    ApplyPose();
}

void Animator::Rebind() {
    ResetState();
    ApplyPose();
}

const std::string& Animator::currentStateName() const {
    // Static, because the function returns a reference that must outlive the call.
    static const std::string kNone;
    return currentState >= 0 ? description->states[static_cast<std::size_t>(currentState)].name : kNone;
}

float Animator::currentStateNormalizedTime() const {
    // Not wrapped, so 2.25 means a quarter into the third loop. During a transition this is still
    // the state being left, although ApplyPose already shows the destination.
    return currentState >= 0 ? NormalizedTime(currentState, stateTime) : 0.0f;
}

bool Animator::IsInState(std::string_view name) const {
    return currentState >= 0 && currentStateName() == name;
}

void Animator::Resolve() {
    transitions.clear();
    defaultState = -1;
    if (!description) {
        return;
    }
    const AnimatorController& machine = *description;
    // Two passes put the any-state transitions first and keep the controller's order within each
    // group: A to B, any to C becomes any to C, A to B. Update relies on this for priority.
    for (int pass = 0; pass < 2; ++pass) {
        const bool anyStatePass = pass == 0;
        for (const AnimatorTransition& source : machine.transitions) {
            const bool fromAny = source.from == AnimatorController::kAnyState;
            if (fromAny != anyStatePass) {
                continue;
            }
            const int from = fromAny ? -1 : FindState(source.from);
            const int to = FindState(source.to);
            // An unknown source has to be dropped here, since its -1 would otherwise read as "from
            // any state".
            if ((!fromAny && from < 0) || to < 0) {
                ReportOnce("state", from < 0 && !fromAny ? source.from : source.to);
                continue;
            }
            Transition resolved{.from = from,
                                .to = to,
                                .conditions = {},
                                .hasExitTime = source.hasExitTime,
                                .exitTime = source.exitTime,
                                .duration = source.duration,
                                .canTransitionToSelf = source.canTransitionToSelf};
            for (const AnimatorCondition& condition : source.conditions) {
                int parameter = -1;
                for (std::size_t i = 0; i < machine.parameters.size(); ++i) {
                    if (machine.parameters[i].name == condition.parameter) {
                        parameter = static_cast<int>(i);
                    }
                }
                // The condition is kept with index -1, which makes Holds fail. Leaving it out
                // would let the transition fire with one requirement fewer.
                if (parameter < 0) {
                    ReportOnce("parameter", condition.parameter);
                }
                resolved.conditions.push_back(Condition{condition.mode, parameter, condition.threshold});
            }
            transitions.push_back(std::move(resolved));
        }
    }
    if (!machine.states.empty()) {
        // An empty name means the first state; an unknown one is reported and falls back to the
        // first as well.
        defaultState = machine.defaultState.empty() ? 0 : FindState(machine.defaultState);
        if (defaultState < 0) {
            ReportOnce("state", machine.defaultState);
            defaultState = 0;
        }
    }
}

void Animator::ResetState() {
    values.clear();
    if (description) {
        for (const AnimatorParameter& parameter : description->parameters) {
            // Values line up with the controller's parameters by index, so one is added for every
            // parameter, whatever its type. Triggers start unset even if defaultBool is true.
            values.push_back(Value{parameter.defaultFloat, parameter.defaultInt,
                                   parameter.type == AnimatorParameterType::Bool && parameter.defaultBool});
        }
    }
    currentState = defaultState;
    stateTime = 0;
    nextState = -1;
    nextTime = 0;
    transitionElapsed = 0;
    transitionDuration = 0;
}

int Animator::FindState(std::string_view name) const {
    if (!description) {
        return -1;
    }
    for (std::size_t i = 0; i < description->states.size(); ++i) {
        if (description->states[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// The type has to match as well as the name, so setting a bool through SetFloat is reported as a
// missing float parameter and changes nothing.
int Animator::FindParameter(std::string_view name, AnimatorParameterType type) const {
    if (description) {
        for (std::size_t i = 0; i < description->parameters.size(); ++i) {
            const AnimatorParameter& parameter = description->parameters[i];
            if (parameter.name == name && parameter.type == type) {
                return static_cast<int>(i);
            }
        }
    }
    // Indexed by the enum value, so the order must follow AnimatorParameterType.
    constexpr const char* kTypeNames[] = {"float parameter", "int parameter", "bool parameter", "trigger"};
    ReportOnce(kTypeNames[static_cast<int>(type)], name);
    return -1;
}

void Animator::ReportOnce(std::string_view what, std::string_view name) const {
    // The kind is part of the key, so a state and a trigger that share a missing name are each
    // reported. Without this list a call made every frame would fill the log.
    std::string key = std::string(what) + ' ' + std::string(name);
    if (std::find(reported.begin(), reported.end(), key) != reported.end()) {
        return;
    }
    reported.push_back(key);
    Log::Warning("animator: no {0} named \"{1}\"; ignored", std::string(what), std::string(name));
}

float Animator::ClipLength(int state) const {
    return description->states[static_cast<std::size_t>(state)].clip.length();
}

float Animator::NormalizedTime(int state, float seconds) const {
    const float length = ClipLength(state);
    // A 2 s clip at 5 s gives 2.5. A clip without length has no cycle to divide by, so its seconds
    // are used directly.
    return length > 0 ? seconds / length : seconds;
}

bool Animator::Holds(const Transition& transition, float normalizedBefore, float normalizedNow) const {
    // Without this, an any-state transition on a bool that stays true would restart its own target
    // again and again. A transition that names its source state may still lead back to it.
    if (transition.from == -1 && transition.to == currentState && !transition.canTransitionToSelf) {
        return false;
    }
    if (transition.hasExitTime) {
        const bool loops = description->states[static_cast<std::size_t>(currentState)].clip.loop;
        // Below 1 the exit point recurs in each loop. From 1 on it counts cycles since the state
        // began, so 2.5 waits for two and a half loops.
        if (loops && transition.exitTime < 1) {
            // Each cycle passes the exit point once: either this frame crossed it, or the cycle is
            // past it and the conditions have only now come true.
            const bool crossed = std::floor(normalizedNow - transition.exitTime) >
                                 std::floor(normalizedBefore - transition.exitTime);
            // With exit time 0.75, going from 1.7 to 1.8 crosses the point, and at 1.9 the cycle
            // is still past it. A long frame from 1.7 to 2.1 ends at 0.1 of the next cycle, where
            // only the crossing test notices it.
            const bool past = normalizedNow - std::floor(normalizedNow) >= transition.exitTime;
            if (!crossed && !past) {
                return false;
            }
        } else if (normalizedNow < transition.exitTime) {
            return false;
        }
    }
    // All conditions must hold. An empty list passes, so a transition with neither conditions nor
    // an exit time is taken at the first chance.
    for (const Condition& condition : transition.conditions) {
        if (condition.parameter < 0) {
            return false;
        }
        const AnimatorParameterType type =
            description->parameters[static_cast<std::size_t>(condition.parameter)].type;
        const Value& value = values[static_cast<std::size_t>(condition.parameter)];
        bool holds = false;
        switch (condition.mode) {
        case AnimatorConditionMode::If:
            holds =
                (type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger) && value.flag;
            break;
        case AnimatorConditionMode::IfNot:
            // The type is checked here too, because the flag of a number parameter is false and
            // would satisfy IfNot.
            holds = (type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger) &&
                    !value.flag;
            break;
        case AnimatorConditionMode::Greater:
            holds = type == AnimatorParameterType::Float ? value.number > condition.threshold
                    : type == AnimatorParameterType::Int
                        ? static_cast<float>(value.integer) > condition.threshold
                        : false;
            break;
        case AnimatorConditionMode::Less:
            holds = type == AnimatorParameterType::Float ? value.number < condition.threshold
                    : type == AnimatorParameterType::Int
                        ? static_cast<float>(value.integer) < condition.threshold
                        : false;
            break;
        case AnimatorConditionMode::Equals:
            // The threshold is a float, so it is rounded to the nearest integer: 2.9999 compares
            // as 3. Float parameters never match.
            holds = type == AnimatorParameterType::Int &&
                    value.integer == static_cast<int>(std::lround(condition.threshold));
            break;
        case AnimatorConditionMode::NotEqual:
            holds = type == AnimatorParameterType::Int &&
                    value.integer != static_cast<int>(std::lround(condition.threshold));
            break;
        }
        if (!holds) {
            return false;
        }
    }
    return true;
}

void Animator::Take(const Transition& transition) {
    // Only triggers this transition asked for with If are used up; others stay pending. The index
    // needs no check, as Holds has already refused conditions without a parameter.
    for (const Condition& condition : transition.conditions) {
        if (condition.mode == AnimatorConditionMode::If &&
            description->parameters[static_cast<std::size_t>(condition.parameter)].type ==
                AnimatorParameterType::Trigger) {
            values[static_cast<std::size_t>(condition.parameter)].flag = false;
        }
    }
    if (transition.duration <= 0) {
        // An instant change enters the state directly, and the ApplyPose at the end of the same
        // Update shows its first moment.
        currentState = transition.to;
        stateTime = 0;
        return;
    }
    // currentState stays as it is until the duration has passed; from here on a nonnegative
    // nextState marks the running transition.
    nextState = transition.to;
    nextTime = 0;
    transitionElapsed = 0;
    transitionDuration = transition.duration;
}

void Animator::ApplyPose() {
    // During a transition the destination shows from its start; there is no blending.
    const int shown = nextState >= 0 ? nextState : currentState;
    if (shown < 0) {
        return;
    }
    const AnimationClip& clip = description->states[static_cast<std::size_t>(shown)].clip;
    const float seconds = nextState >= 0 ? nextTime : stateTime;
    const float length = clip.length();
    // For a 0.8 s clip at 2 s, a looping clip samples 0.4 s and any other holds its end at 0.8 s.
    const float t = length <= 0 ? 0.0f
                    : clip.loop ? Mathf::Repeat(seconds, length)
                                : Mathf::Clamp(seconds, 0.0f, length);

    if (!clip.frames.empty()) {
        // Without a sprite renderer the frames are skipped and the curves below still apply.
        if (auto* renderer = gameObject().GetComponent<SpriteRenderer>()) {
            const int last = static_cast<int>(clip.frames.size()) - 1;
            int index = 0;
            if (clip.frameRate > 0) {
                // The nudge goes in before wrapping, so a time just short of the loop's end shows
                // the first frame. The length cannot be 0 here, as there are frames and a positive
                // rate.
                const float nudged =
                    clip.loop ? Mathf::Repeat(seconds + kFrameNudge, length) : seconds + kFrameNudge;
                index = static_cast<int>(std::floor(nudged * clip.frameRate));
            }
            // The clamp holds the last sprite when the clip has ended or its curves outlast the
            // frames. A rate of zero or less leaves the index at 0.
            renderer->sprite = clip.frames[static_cast<std::size_t>(std::clamp(index, 0, last))];
        }
    }

    Transform& frame = transform();
    if (clip.positionX.length() > 0 || clip.positionY.length() > 0) {
        // Starts from the present position, so axes without keys, and z, keep what other code has
        // set.
        Vector3 position = frame.localPosition();
        if (clip.positionX.length() > 0) {
            position.x = clip.positionX.Evaluate(t);
        }
        if (clip.positionY.length() > 0) {
            position.y = clip.positionY.Evaluate(t);
        }
        frame.SetLocalPosition(position);
    }
    if (clip.rotation.length() > 0) {
        frame.SetLocalRotation(clip.rotation.Evaluate(t));
    }
    if (clip.scaleX.length() > 0 || clip.scaleY.length() > 0) {
        // As with position, only the axes that have keys are overwritten.
        Vector3 scale = frame.localScale();
        if (clip.scaleX.length() > 0) {
            scale.x = clip.scaleX.Evaluate(t);
        }
        if (clip.scaleY.length() > 0) {
            scale.y = clip.scaleY.Evaluate(t);
        }
        frame.SetLocalScale(scale);
    }
}

} // namespace Platform
