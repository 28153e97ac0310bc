#pragma once

#include "platform/services/Advertisements.h"
#include "platform/services/headless/ScriptedAdvertisements.h"

namespace QuorvexAstronaut::NS_Core {

using ShowCompletionState = Platform::ShowCompletionState;
/// The advertisement service the rewarded unit plays on.
using RewardedAdService = Platform::AdvertisementService;
/// Headless form: an advertisement "plays" until `Finish` says how it ended, so a test watches
/// one to the end or closes it early.
using ScriptedRewardedAdService = Platform::ScriptedAdvertisements;

} // namespace QuorvexAstronaut::NS_Core
