#pragma once

#include "platform/input/ControllerButton.h"
#include "platform/math/Vector.h"

#include <cstdint>
#include <vector>

union SDL_Event;
struct SDL_Window;
struct SDL_Renderer;

namespace Platform {

class Engine;
class InputService;
class SdlWindow;

/// Turns SDL events into the current engine's input: fingers and the left mouse button become
/// touches in drawable pixels (origin bottom-left), keys and controller buttons go through the
/// bindings, typed text reaches input fields. Game controllers are opened as they are plugged in;
/// unplugging one releases what it held (a Thrust or Fire touch it held ends as Canceled). Losing
/// the window focus, or going to the background, cancels every touch and releases everything.
class SdlInput {
public:
    /// Without a window (tests) mouse points are taken as pixels and the screen size is left as is.
    SdlInput(SDL_Window* window, SDL_Renderer* renderer);
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;
    ~SdlInput();

    void HandleEvent(const SDL_Event& event);
    /// Reads the renderer's output size into the screen size, and the scale from window points
    /// to drawable pixels.
    void UpdateScreenSize();

    /// Past this the trigger counts as pressed; below the release point it counts as let go again,
    /// so a trigger resting near one value does not chatter.
    static constexpr float kTriggerPress = 0.5f;
    static constexpr float kTriggerRelease = 0.3f;

private:
    struct FingerSlot {
        std::int64_t touchId;
        std::int64_t fingerId;
        int id;
    };
    struct Pad {
        std::int32_t instanceId;
        std::uint32_t held = 0;
        bool opened = false;
    };

    Vector2 FromPoints(int x, int y, InputService& input) const;
    Vector2 FromNormalised(float x, float y, InputService& input) const;
    int AllocateFinger(std::int64_t touchId, std::int64_t fingerId);
    int FindFinger(std::int64_t touchId, std::int64_t fingerId) const;
    void ForgetFinger(int id);
    Pad& FindPad(std::int32_t instanceId);
    void OpenController(int deviceIndex);
    void RemoveController(std::int32_t instanceId, InputService& input);
    void SetButton(Pad& pad, ControllerButton button, bool down, InputService& input, bool canceled = false);
    void ReleaseEverything(InputService& input);

    SDL_Window* window;
    SDL_Renderer* renderer;
    Vector2 pointScale{1, 1};
    std::vector<FingerSlot> fingers;
    std::vector<Pad> pads;
    bool mouseDown = false;
    bool ownsControllerSubsystem = false;
};

/// Feeds `window`'s events into `engine`'s input service from now on, sets the screen size from
/// the renderer, and lets text input show the platform's text entry. The window keeps the
/// adapter alive for as long as it exists.
void AttachSdlInput(Engine& engine, SdlWindow& window);

} // namespace Platform
