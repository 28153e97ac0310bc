#pragma once

#include "ui/TabPanelsController.h"

namespace QuorvexAstronaut::NS_Core {

/// The star hunt screen's tabs; plain tabs, nothing of its own.
class StarHuntPanel : public TabPanelsController {};

} // namespace QuorvexAstronaut::NS_Core
