#pragma once

namespace QuorvexAstronaut::NS_Traps {

/// The spawner's groups; `none` stands for the items where a group is asked for.
enum class TrapGroups : int { onScreenTraps = 0, offScreenTraps = 1, staticTraps = 2, none = 3 };

} // namespace QuorvexAstronaut::NS_Traps
