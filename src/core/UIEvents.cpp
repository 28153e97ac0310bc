#include "core/UIEvents.h"

namespace QuorvexAstronaut::NS_Events {

void UIEvents::RaiseOnClickStartButton() { OnClickStartButton.Raise(); }
void UIEvents::RaiseOnClickContinueButton() { OnClickContinueButton.Raise(); }
void UIEvents::RaiseOnClickPause() { OnClickPause.Raise(); }
void UIEvents::RaiseOnClickResume() { OnClickResume.Raise(); }
void UIEvents::RaiseOnClickQuitGame() { OnClickQuitGame.Raise(); }

} // namespace QuorvexAstronaut::NS_Events
