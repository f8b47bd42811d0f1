// Entry points of the TabPanel control: Value, the current tab counted
// from 0. A nil or foreign object reads as 0 and ignores a new value.
#include "runtime/core/entry_points.h"
#include "tab_panel.h"

using namespace quil;

extern "C" {

int32_t __cdecl tabPanelValueGetter(Object* panel) {
  return isTabPanel(panel) ? tabPanelValue(panel) : 0;
}

void __cdecl tabPanelValueSetter(Object* panel, int32_t, int32_t tab) {
  if (isTabPanel(panel)) selectTabPanelPage(panel, tab);
}

}  // extern "C"
