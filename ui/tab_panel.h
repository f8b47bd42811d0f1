// The TabPanel control: a native tab control whose pages are the controls
// lying inside it with a non-zero TabPanelIndex; a control is page-shown
// exactly while its TabPanelIndex is the current tab counted from 1.
#pragma once
#include <cstdint>

#include "language_objects.h"

namespace quil {

bool isTabPanel(Object* o);
// The current tab counted from 0.
int32_t tabPanelValue(Object* panel);
// Shows the tab and its page; a tab the panel does not have is ignored.
// Raises no Change: as the native selection message, which sends no
// notification.
void selectTabPanelPage(Object* panel, int32_t tab);

// Gives every control inside each tab panel of the window its page-shown
// flag from the panel's current tab (after the window's panes are built).
void showTabPanelPages(WindowObject* window);

}  // namespace quil
