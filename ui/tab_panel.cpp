// The TabPanel control: a native "SysTabControl32" with one tab for each
// piece of TabDefinition. Controls inside the panel get the tab control as
// their native parent (see SubPane::create), so their notifications arrive
// at the tab control, whose own procedure drops them: the subclass every
// native control gets (native_control.h) hands them to the notification
// router first.
#include "tab_panel.h"

#include <windows.h>
#include <commctrl.h>

#include <cstddef>
#include <string>

#include "control_dictionary.h"
#include "control_font.h"
#include "control_panes.h"
#include "row_text.h"
#include "runtime/core/class_registry.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/object_model.h"
#include "runtime/core/string_record.h"
#include "standard_controls.h"
#include "window_events.h"

namespace quil {

namespace {

// The instance layout is read and written through raw offsets (T(member) in the property rows
// below), so the field order is part of the object format.
struct TabPanelObject {
  ControlObject control;
  StringRecord* tabDefinition;
  int32_t value;   // the current tab while there is no pane
  int32_t facing;  // 0 top, 1 bottom, 2 right, 3 left
  uint8_t smallTabs, bold, italic, underline;
  StringRecord* textFont;
  int16_t textSize, reserved;
  uint32_t reserved2[2];
};
// Any change to the fields that alters the size breaks this check before it can break the stored
// offsets.
static_assert(sizeof(TabPanelObject) == 124, "TabPanel instances are 124 bytes");

TabPanelObject* tabPanel(Object* o) { return reinterpret_cast<TabPanelObject*>(o); }

// Declared ahead because TabPanelPane::notification calls it.
void showPages(Object* panel);

class TabPanelPane : public ControlPane {
 public:
  // Only WM_NOTIFY is claimed. Once claimed, every notification code counts as handled, but only a
  // selection change shows pages and raises Change.
  LRESULT notification(UINT message, WPARAM, LPARAM lParam, bool* handled) override {
    *handled = false;
    if (message != WM_NOTIFY || closing) return 0;
    *handled = true;
    const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header->code != UINT(TCN_SELCHANGE)) return 0;
    Object* o = control();
    if (!o) return 0;
    PaneHold hold(this);
    showPages(o);
    // closing is read again after showPages, so Change is not raised on a pane that began closing
    // during it.
    if (!closing) raiseEvent(o, "TabPanel", "Change");
    return 0;
  }
  ControlFont font;
};

// Null while the control has no pane. Callers then fall back to the value stored in the object.
HWND tabsOf(Object* o) {
  SubPane* pane = asControl(o)->pane;
  return pane ? pane->hwnd : nullptr;
}

// Page-shown for every control with a tab page key inside the panel.
void showPages(Object* panel) {
  ControlObject* c = asControl(panel);
  if (!c->owner || !c->owner->controls) return;
  // tabPanelIndex 0 marks a control on no page, so pages count from 1: with tab 2 selected, page
  // is 3. Controls with index 3 are shown, and those with any other nonzero index are hidden.
  const int32_t page = tabPanelValue(panel) + 1;
  ControlDictionary* controls = c->owner->controls;
  for (int32_t i = 0; i < controls->count(); ++i) {
    Object* other = controls->at(i);
    if (other == panel || !isInstanceOf(other, findBuiltInClass("Control"))) continue;
    ControlObject* o = asControl(other);
    // Only controls whose bounds lie inside the panel's bounds follow the pages. A control
    // elsewhere in the window keeps its visibility whatever its page key.
    if (o->pane && o->tabPanelIndex != 0 && c->bounds.contains(o->bounds))
      o->pane->setPageShown(o->tabPanelIndex == page);
  }
  // Hiding a window leaves the focus on it: a focus on a page that went
  // away moves to the tab control.
  HWND tabs = tabsOf(panel);
  HWND focus = GetFocus();
  // IsChild covers any descendant, so focus on a control nested deeper on a hidden page also moves
  // to the tab control.
  if (tabs && focus && IsChild(tabs, focus) && !IsWindowVisible(focus)) SetFocus(tabs);
}

void applyFont(Object* o) {
  TabPanelObject* t = tabPanel(o);
  if (auto* pane = dynamic_cast<TabPanelPane*>(t->control.pane))
    pane->font.apply(pane->hwnd, t->textFont, t->textSize, t->bold, t->italic, t->underline);
}

// Facing 0 and any value outside 1 to 3 give the default tabs along the top.
DWORD styleFor(const TabPanelObject* t) {
  switch (t->facing) {
    case 1:
      return TCS_BOTTOM;
    case 2:
      return TCS_VERTICAL | TCS_RIGHT | TCS_MULTILINE;
    case 3:
      return TCS_VERTICAL | TCS_MULTILINE;
  }
  return 0;
}

void __cdecl createTabPanelPane(Object* o) {
  TabPanelPane* pane = new TabPanelPane();
  TabPanelObject* t = tabPanel(o);
  // A second CreatePane on an object that already has a pane, or a failed placement, discards the
  // new pane and leaves the object unchanged.
  if (asControl(o)->pane || !placeControlPane(pane, o, WC_TABCONTROLA, styleFor(t))) {
    delete pane;
    return;
  }
  applyFont(o);
  // The padding is sent only here at creation.
  if (t->smallTabs) SendMessageA(pane->hwnd, TCM_SETPADDING, 0, MAKELPARAM(3, 1));
  const std::string_view definition(reinterpret_cast<const char*>(stringBytes(t->tabDefinition)),
                                    size_t(stringLength(t->tabDefinition)));
  int32_t tab = 0;
  for (std::string_view piece : splitRows(definition, RowSeparators::kCarriageReturnOrNul)) {
    // TCITEMA wants a writable, null-terminated char pointer, which a string_view piece is not, so
    // each title is copied first.
    std::string title(piece);
    TCITEMA item = {};
    item.mask = TCIF_TEXT;
    item.pszText = title.data();
    SendMessageA(pane->hwnd, TCM_INSERTITEMA, WPARAM(tab++), LPARAM(&item));
  }
  // A Value the tabs do not reach falls back to the first tab.
  const int32_t count = int32_t(SendMessageA(pane->hwnd, TCM_GETITEMCOUNT, 0, 0));
  // Value 5 with three tabs becomes 0, and the reset is stored back into the object as well as
  // selected.
  if (t->value < 0 || t->value >= count) t->value = 0;
  SendMessageA(pane->hwnd, TCM_SETCURSEL, WPARAM(t->value), 0);
}

void __cdecl finalizeTabPanel(Object* o, ClassRecord*) {
  unlockString(tabPanel(o)->tabDefinition);
  unlockString(tabPanel(o)->textFont);
}

// The new record is locked before the old one is unlocked, so assigning the record already held
// does not release it in between.
void storeFontName(Object* o, int32_t, StringRecord* name) {
  lockString(name);
  unlockString(tabPanel(o)->textFont);
  tabPanel(o)->textFont = name;
}

}  // namespace

bool isTabPanel(Object* o) {
  // The class record is looked up once, on the first call.
  static ClassRecord* const tabPanelClass = findBuiltInClass("TabPanel");
  return o && isInstanceOf(o, tabPanelClass);
}

int32_t tabPanelValue(Object* panel) {
  HWND tabs = tabsOf(panel);
  // With a pane, the live selection is read from the control; without one, the stored value is
  // returned.
  return tabs ? int32_t(SendMessageA(tabs, TCM_GETCURSEL, 0, 0)) : tabPanel(panel)->value;
}

void selectTabPanelPage(Object* panel, int32_t tab) {
  HWND tabs = tabsOf(panel);
  if (!tabs) {
    // Without a pane, any non-negative tab is stored unchecked; createTabPanelPane later resets an
    // out-of-range one to 0.
    if (tab >= 0) tabPanel(panel)->value = tab;
    return;
  }
  // With a pane, an out-of-range tab is ignored. A valid one is stored too and shows its pages,
  // but no Change event is raised here.
  if (tab < 0 || tab >= int32_t(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0))) return;
  tabPanel(panel)->value = tab;
  SendMessageA(tabs, TCM_SETCURSEL, WPARAM(tab), 0);
  // TCM_SETCURSEL sends no TCN_SELCHANGE: the pages follow here.
  showPages(panel);
}

void showTabPanelPages(WindowObject* window) {
  // Applies page visibility for every tab panel in the window that has a pane. Panels without one
  // are skipped.
  if (!window->controls) return;
  for (int32_t i = 0; i < window->controls->count(); ++i)
    if (Object* c = window->controls->at(i); isTabPanel(c) && asControl(c)->pane) showPages(c);
}

namespace {

// Font setters: the value is stored, then the control's font follows.
void __cdecl tabPanelTextFontSetter(Object* o, int32_t, StringRecord* name) {
  // The class is checked before anything is written through the TabPanelObject layout.
  if (!isTabPanel(o)) return;
  storeFontName(o, 0, name);
  applyFont(o);
}
void __cdecl tabPanelTextSizeSetter(Object* o, int32_t, int32_t size) {
  if (!isTabPanel(o)) return;
  // The size is cut to 16 bits: 70000 is stored as 4464.
  tabPanel(o)->textSize = int16_t(size);
  applyFont(o);
}
void __cdecl tabPanelBoldSetter(Object* o, int32_t, int32_t on) {
  if (!isTabPanel(o)) return;
  tabPanel(o)->bold = on ? 1 : 0;
  applyFont(o);
}
void __cdecl tabPanelItalicSetter(Object* o, int32_t, int32_t on) {
  if (!isTabPanel(o)) return;
  tabPanel(o)->italic = on ? 1 : 0;
  applyFont(o);
}
void __cdecl tabPanelUnderlineSetter(Object* o, int32_t, int32_t on) {
  if (!isTabPanel(o)) return;
  tabPanel(o)->underline = on ? 1 : 0;
  applyFont(o);
}

template <class T>
T* field(Object* o, int32_t offset) {
  // The offset is in bytes from the start of the object.
  return reinterpret_cast<T*>(reinterpret_cast<uint8_t*>(o) + offset);
}
// These accessors read or write at the offset given as their second argument, which the rows below
// supply as T(member).
int32_t __cdecl intField(Object* o, int32_t offset) { return o ? *field<int32_t>(o, offset) : 0; }
void __cdecl setIntField(Object* o, int32_t offset, int32_t v) {
  if (o) *field<int32_t>(o, offset) = v;
}
// The 16-bit field is sign-extended to 32 bits.
int32_t __cdecl shortField(Object* o, int32_t offset) { return o ? *field<int16_t>(o, offset) : 0; }
int32_t __cdecl byteField(Object* o, int32_t offset) { return o ? *field<uint8_t>(o, offset) : 0; }
void __cdecl setByteField(Object* o, int32_t offset, int32_t v) {
  // Any nonzero value is stored as 1.
  if (o) *field<uint8_t>(o, offset) = v ? 1 : 0;
}

#define F(name) reinterpret_cast<CodeAddress>(&name)
#define T(member) uint32_t(offsetof(TabPanelObject, member))

}  // namespace

// Each row goes to addBuiltInProperty as name, type, flags, getter, setter and offset parameter.
// TabDefinition has no getter, only a setter.
void installTabPanelClass() {
  ClassRecord* c = findBuiltInClass("TabPanel");
  c->finalizer = F(finalizeTabPanel);
  struct Row {
    const char* name;
    const char* type;
    uint32_t flags;
    CodeAddress getter, setter;
    uint32_t parameter;
  };
  const Row rows[] = {
      {"Enabled", "Boolean", 0, F(controlEnabledGetter), F(controlEnabledSetter), 0},
      {"TabDefinition", "String", 64, nullptr, F(stringSetter), T(tabDefinition)},
      {"Value", "Integer", 0, F(tabPanelValueGetter), F(tabPanelValueSetter), 0},
      {"Facing", "Integer", 128, F(intField), F(setIntField), T(facing)},
      {"SmallTabs", "Boolean", 128, F(byteField), F(setByteField), T(smallTabs)},
      {"TextFont", "String", 0, F(stringGetter), F(tabPanelTextFontSetter), T(textFont)},
      {"TextSize", "Integer", 0, F(shortField), F(tabPanelTextSizeSetter), T(textSize)},
      {"Bold", "Boolean", 0, F(byteField), F(tabPanelBoldSetter), T(bold)},
      {"Italic", "Boolean", 0, F(byteField), F(tabPanelItalicSetter), T(italic)},
      {"Underline", "Boolean", 0, F(byteField), F(tabPanelUnderlineSetter), T(underline)},
  };
  for (const Row& r : rows)
    addBuiltInProperty(c, r.name, r.type, r.flags, r.getter, r.setter, r.parameter);
  // CreatePane is registered after the properties; it builds the native control from TabDefinition
  // and Value.
  addBuiltInMethod(c, "CreatePane", F(createTabPanelPane));
}

}  // namespace quil
