// How screen readers see the panel's stateful buttons. Qt reads every checkable push button
// as a check box; ours are a current-page mark (rail: a page tab, selected), a pressed
// language button, and collapsible questions (expandable, expanded).
#pragma once

class QObject;

namespace trundle::panel {

// Installs the accessibility factory for those buttons (once per process).
void installAccessibleButtons();

// After a button got its object name: drops the interface Qt may have made for it before, so
// the next query goes through the factory.
void refreshAccessible(QObject* button);

}  // namespace trundle::panel
