#pragma once

#include "platform/math/AnimationCurve.h"

#include <string>
#include <vector>

namespace Platform {

struct Sprite;

/// What one state plays: sprite frames for the object's SpriteRenderer and/or curves for its
/// local transform, over the clip's time in seconds.
struct AnimationClip {
    std::string name;
    /// Shown in turn on the SpriteRenderer of the animator's object; none: the sprite is left alone.
    std::vector<const Sprite*> frames;
    /// Frames per second.
    float frameRate = 12;
    /// Starts over at the end; otherwise the last frame and the last key values hold.
    bool loop = true;
    /// Local position (world units), z rotation (degrees) and scale. A curve without keys leaves
    /// its channel alone.
    AnimationCurve positionX;
    AnimationCurve positionY;
    AnimationCurve rotation;
    AnimationCurve scaleX;
    AnimationCurve scaleY;

    /// Seconds: the longer of the frames and the last curve key; 0 for an empty clip.
    float length() const;
};

struct AnimatorState {
    std::string name;
    AnimationClip clip;
    /// Multiplies the animator's own speed while this state plays.
    float speed = 1;
};

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Bool;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;
};

/// If: a bool is true or a trigger is set. IfNot: a bool is false. The comparisons test a float
/// or an int against `threshold`; Equals and NotEqual are for ints.
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    std::string parameter;
    float threshold = 0;
};

/// Taken when every condition holds and, with `hasExitTime`, the source state has reached
/// `exitTime` (normalised: 1 is the end of its clip; below 1 on a looping clip, that point of any
/// cycle). The triggers its conditions test are consumed.
struct AnimatorTransition {
    /// The source state's name, or `AnimatorController::kAnyState`.
    std::string from;
    std::string to;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;
    /// Seconds the animator stays between the two states (0: at once). There is no blending: the
    /// destination is shown from the start, the source stays the current state until the end.
    float duration = 0;
    /// For transitions from any state: may restart the state it leads to while already in it.
    bool canTransitionToSelf = true;
};

/// A state machine description, shared by every animator that plays it.
struct AnimatorController {
    static constexpr const char* kAnyState = "Any State";

    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;
    /// Any-state transitions are tried first, then those of the current state, each in list order.
    std::vector<AnimatorTransition> transitions;
    /// Entered on enabling; empty: the first state.
    std::string defaultState;
};

} // namespace Platform
