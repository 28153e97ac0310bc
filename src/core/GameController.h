#pragma once

#include "core/Singleton.h"

namespace QuorvexAstronaut::NS_Core::NS_Singleton {

/// The spine of a run. Holds the run-state flags every part of the game reads; the distance
/// counting, counters, knock-out decision and beacon are built on it.
class GameController : public Singleton<GameController> {
public:
    /// The singleton, read and written like `controller`.
    static GameController* Controller() { return controller; }
    static void SetController(GameController* value) { controller = value; }

    /// The astronaut has been launched; touch input and movement run only while set.
    bool hasStarted = false;
    bool isGamePaused = false;
    /// Latch of the current knock-out: set by the guarded raises of the end of a life, cleared on
    /// quit and when the countdown after a continue ends.
    bool isGameOver = false;
    /// Hits kill only while set.
    bool canDie = true;
    bool isInvulnerable = false;
    /// Set on quit: every run routine ends at its next step when it finds it set.
    bool restartGameBreakCoroutine = false;
};

} // namespace QuorvexAstronaut::NS_Core::NS_Singleton
