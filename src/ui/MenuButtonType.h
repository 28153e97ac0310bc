#pragma once

namespace QuorvexAstronaut::NS_Core {

/// The menus a main-menu button can open.
enum class MenuButtonType : int { Achievements = 0, Settings = 1, Leaderboards = 2, SkinsSelect = 3 };

} // namespace QuorvexAstronaut::NS_Core
