/*
 * Gates the selection reset on a flag raised only after the items are built.
 */
#include "ui/InfoPanel.h"

namespace QuorvexAstronaut::NS_Core {

void InfoPanelBase::OnEnable() {
    if (itemsPopulated) {
        ResetSelection();
    }
}

void InfoPanelBase::Start() {
    PopulateItems();
    itemsPopulated = true;
}

} // namespace QuorvexAstronaut::NS_Core
