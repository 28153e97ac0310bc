#pragma once

#include "core/Singleton.h"
#include "platform/math/Color.h"
#include "platform/routine/Routine.h"

#include <functional>
#include <string>
#include <vector>

namespace Platform {
class CanvasGroup;
class Image;
class Text;
} // namespace Platform

namespace QuorvexAstronaut::NS_Core::NS_Singleton {

/// Small interface effects shared by the screens: button groups that lock and dim, opacity
/// setters, timed fades of an image or a canvas group, an immediate text relayout, and pictures
/// downloaded into images.
class GraphicController : public Singleton<GraphicController> {
public:
    /// Enabled: interactable at full alpha; disabled: inert at 0.7, still visible. Nothing for null.
    static void EnableButtonCanvasGroup(Platform::CanvasGroup* canvasGroup, bool isEnabled);
    /// The widget's colour becomes `c` with alpha `opacity`. Nothing for null.
    static void SetImageOpacity(Platform::Image* i, Platform::Color c, float opacity);
    static void SetTextOpacity(Platform::Text* t, Platform::Color c, float opacity);

    /// A fade from `fromAlpha` to `toAlpha` over `duration` seconds of game time, one step a frame,
    /// calling `duringLerp` after each step and `onComplete` once the end alpha is set. The first
    /// step runs when the routine is started (so a fade of 0 s completes at once). It ends early,
    /// without `onComplete`, at the first step that finds `breakWhile` set. An image keeps its
    /// colour channels; only its alpha moves. The widget and this controller must outlive the
    /// routine, which may run on any component.
    Platform::Routine FadeImageUpdate(Platform::Image* image, float fromAlpha, float toAlpha, float duration,
                                      std::function<void()> duringLerp, std::function<void()> onComplete);
    Platform::Routine FadeCanvasGroupUpdate(Platform::CanvasGroup* canvasGroup, float fromAlpha,
                                            float toAlpha, float duration, std::function<void()> duringLerp,
                                            std::function<void()> onComplete);

    /// Lays out the text's canvas now, so the text's rectangle and any fitter around it follow
    /// its new content before the next frame. Nothing for null or outside a canvas.
    static void ForceUpdateTextMesh(Platform::Text* t);

    /// Sets `alpha` (0 or 1) and `interactable` on each group; null entries are skipped.
    static void ConfigCanvasGroups(const std::vector<Platform::CanvasGroup*>& canvasGroups, int alpha,
                                   bool interactable);
    static void ConfigCanvasGroup(Platform::CanvasGroup* canvasGroup, int alpha, bool interactable);

    /// Shows the picture at `url` in `img` through the engine's image downloader: no fade, the
    /// interface assets' placeholder until it is there, and `onComplete` once it is in place
    /// (before this returns when the picture is cached in memory or on disk). A failed download
    /// is tried again three times, 1, 2 and 4 s of real time apart; after that the placeholder
    /// stays and `onComplete` is never called. Nothing is touched, nor called, for an image
    /// destroyed or given another picture before its picture arrives. Nothing for null.
    static void LoadImage(const std::string& url, Platform::Image* img, std::function<void()> onComplete);

    /// When set, every running fade stops at its next step; the next fade that completes clears it.
    bool breakWhile = false;
    /// The typewriter routine filling a text, while one runs.
    Platform::RoutineHandle textFillRoutine;

private:
    Platform::Routine Fade(std::function<void(float)> setAlpha, float fromAlpha, float toAlpha,
                           float duration, std::function<void()> duringLerp,
                           std::function<void()> onComplete);
};

} // namespace QuorvexAstronaut::NS_Core::NS_Singleton
