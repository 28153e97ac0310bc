#pragma once

#include "platform/math/Color.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"

#include <vector>

namespace Platform {
class GameObject;
class Image;
} // namespace Platform

namespace QuorvexAstronaut::NS_Core {

/// The back story shown once to a new player: a stack of full-screen images, the first on top,
/// each held and then faded out to uncover the next, with a "NEXT" and a "SKIP" button. Sits on a
/// child of the back story's canvas object; hiding the back story switches that parent off.
/// Hold and fade run on game time.
class BackStory : public Platform::Component {
public:
    /// Starts the slideshow at `pointer` (so a back story shown again goes on where it was).
    void OnEnable() override;
    void OnDisable() override;

    /// Ends the hold of the current image, or, during its fade, clears it at once.
    void OnClickNextButton();
    /// Stops the slideshow and every GraphicController fade, and hides the back story.
    void OnClickSkipButton();

    /// Top first; not owned.
    std::vector<Platform::Image*> images;
    /// Seconds of game time an image takes to fade out.
    float transitionTime = 1;
    /// Seconds of game time an image stays fully shown before its fade.
    float holdImageTime = 3;
    Platform::GameObject* skipButton = nullptr;
    Platform::GameObject* nextButton = nullptr;

    /// Index in `images` of the image showing now.
    int pointer = 0;
    bool nextClicked = false;
    bool isSkipped = false;
    Platform::Color transparent{0, 0, 0, 0};
    /// `holdImageTime` as it was when the back story was last enabled.
    float holdImageBkp = 0;

private:
    void DisableCanvas();
    Platform::Routine Slideshow();
};

} // namespace QuorvexAstronaut::NS_Core
