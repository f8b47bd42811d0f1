/*
 * Installs the window layer's share of the built-in classes. Window and Control get initializers
 * that set defaults and finalizers that release their references. Window, Control and RectControl
 * get property rows that bind each name to a getter, a setter and a row parameter. RectControl and
 * Canvas then gain CreatePane methods, which createControlPane later finds through a control's
 * class chain and calls as compiled code. Installation needs registerBuiltInClasses to run first
 * and happens only once.
 */
#include "window_layer_classes.h"

#include <cstddef>
#include <cstring>

#include "control_dictionary.h"
#include "control_panes.h"
#include "create_window.h"
#include "graphics/graphics_object.h"
#include "listbox_object.h"
#include "pane_graphics.h"
#include "runtime/core/call_compiled.h"
#include "runtime/core/class_registry.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/object_model.h"
#include "standard_controls.h"
#include "window_description.h"

namespace quil {

namespace {

// Treats offset as a byte offset into the object. The rows pass offsetof values, so each accessor
// below reaches one field of WindowObject or ControlObject.
template <class T>
T* field(Object* o, int32_t offset) {
  return reinterpret_cast<T*>(reinterpret_cast<uint8_t*>(o) + offset);
}

// Plain field accessors: read or write the field only.
int32_t __cdecl intFieldGetter(Object* o, int32_t offset) { return *field<int32_t>(o, offset); }
void __cdecl intFieldSetter(Object* o, int32_t offset, int32_t v) {
  *field<int32_t>(o, offset) = v;
}
int32_t __cdecl shortFieldGetter(Object* o, int32_t offset) { return *field<int16_t>(o, offset); }
// Geometry fields are 16 bits wide. The value goes through clampToGeometry, so an out-of-range
// size sticks at the limit instead of wrapping.
void __cdecl shortFieldSetter(Object* o, int32_t offset, int32_t v) {
  *field<int16_t>(o, offset) = clampToGeometry(v);
}

// New windows start shown, with a close box and a visible menu bar, a white back colour in
// 0x00RRGGBB, and a maximum size of 32000 in each direction.
void __cdecl initWindow(Object* o, ClassRecord*) {
  WindowObject* w = asWindow(o);
  w->visible = 1;
  w->closeBox = 1;
  w->menuBarVisible = 1;
  w->backColor = 0xFFFFFF;
  w->maxWidth = w->maxHeight = 32000;
}

// Releases each string and object the window holds, then its control list and templates.
void __cdecl finalizeWindow(Object* o, ClassRecord*) {
  WindowObject* w = asWindow(o);
  unlockString(w->title);
  unlockString(w->balloonHelp);
  unlockString(w->floaterProcess);
  unlockObject(w->backdrop);
  unlockObject(w->mouseCursor);
  if (w->graphics) {
    detachGraphics(w->graphics);  // kept by the application: it draws nothing now
    unlockObject(w->graphics);
    w->graphics = nullptr;
  }
  // The pointer is nulled after delete, so deleteTemplates, which takes the whole window, never
  // sees the freed list.
  delete w->controls;
  w->controls = nullptr;
  deleteTemplates(w);
}

void __cdecl initControl(Object* o, ClassRecord*) {
  ControlObject* c = asControl(o);
  c->index = kNoArrayIndex;
  c->visible = 1;
  c->enabled = 1;
}

void __cdecl finalizeControl(Object* o, ClassRecord*) {
  ControlObject* c = asControl(o);
  unlockString(c->name);
  unlockString(c->helpTag);
  unlockString(c->balloonHelp);
  unlockString(c->disabledBalloonHelp);
  unlockObject(c->mouseCursor);
}

// One built-in property. parameter reaches the getter and setter as their second argument: a
// selector 0 to 3 for the position rows, or a field offset for the field rows. flags are passed
// through unchanged to addBuiltInProperty.
struct Row {
  const char* name;
  const char* type;
  uint32_t flags;
  CodeAddress getter;
  CodeAddress setter;
  uint32_t parameter;
};

// F turns a function into a code address for the class records; W and C give field offsets for row
// parameters.
#define F(name) reinterpret_cast<CodeAddress>(&name)
#define W(member) uint32_t(offsetof(WindowObject, member))
#define C(member) uint32_t(offsetof(ControlObject, member))

// Left, Top, Width and Height share one getter and one setter and differ only by their parameter,
// 0 to 3. Rows with a null setter are installed without a setter.
const Row kWindowRows[] = {
    {"Visible", "Boolean", 0, F(WindowVisibleGetter), F(WindowVisibleSetter), 0},
    {"Left", "Integer", 0, F(windowPosGetter), F(windowPosSetter), 0},
    {"Top", "Integer", 0, F(windowPosGetter), F(windowPosSetter), 1},
    {"Width", "Integer", 0, F(windowPosGetter), F(windowPosSetter), 2},
    {"Height", "Integer", 0, F(windowPosGetter), F(windowPosSetter), 3},
    {"Placement", "Integer", 0, F(windowPlacementGetter), F(windowPlacementSetter), 0},
    {"Title", "String", 0, F(windowTitleGetter), F(windowTitleSetter), 0},
    {"FullScreen", "Boolean", 8, F(windowFullScreenGetter), F(windowFullScreenSetter), 0},
    {"MenuBarVisible", "Boolean", 8, F(windowMenusVisibleGetter), F(windowMenusVisibleSetter), 0},
    {"CloseBox", "Boolean", 8, F(windowCloseBoxGetter), F(windowCloseBoxSetter), 0},
    {"GrowIcon", "Boolean", 8, F(windowGrowIconGetter), F(windowGrowIconSetter), 0},
    {"ZoomIcon", "Boolean", 8, F(windowZoomIconGetter), F(windowZoomIconSetter), 0},
    {"Frame", "Integer", 8, F(windowFrameGetter), F(windowFrameSetter), 0},
    {"Backdrop", "Picture", 8, F(windowBackdropGetter), F(windowBackdropSetter), 0},
    {"HasBackColor", "Boolean", 8, F(windowHasBackColorGetter), F(windowHasBackColorSetter), 0},
    {"BackColor", "Color", 8, F(windowBackColorGetter), F(windowBackColorSetter), 0},
    {"BalloonHelp", "String", 8, F(stringGetter), F(windowBalloonHelpSetter), W(balloonHelp)},
    {"MinWidth", "Integer", 8, F(shortFieldGetter), F(shortFieldSetter), W(minWidth)},
    {"MinHeight", "Integer", 8, F(shortFieldGetter), F(shortFieldSetter), W(minHeight)},
    {"MaxWidth", "Integer", 8, F(shortFieldGetter), F(shortFieldSetter), W(maxWidth)},
    {"MaxHeight", "Integer", 8, F(shortFieldGetter), F(shortFieldSetter), W(maxHeight)},
    {"MacProcId", "Integer", 8, F(intFieldGetter), F(intFieldSetter), W(macProcId)},
    {"MouseCursor", "MouseCursor", 8, F(objGetter), F(formMouseCursorSetter), W(mouseCursor)},
    {"ControlCount", "Integer", 8, F(windowControlCountGetter), nullptr, 0},
    {"FloaterProcess", "String", 8, F(stringGetter), F(stringSetter), W(floaterProcess)},
    {"MouseX", "Integer", 0, F(windowMouseXGetter), nullptr, 0},
    {"MouseY", "Integer", 0, F(windowMouseYGetter), nullptr, 0},
    {"MacWindowPtr", "Integer", 8, F(windowWindowPtrGetter), nullptr, 0},
    {"WinHWND", "Integer", 8, F(getterWinHWND), nullptr, 0},
    {"Graphics", "Graphics", 8, F(windowGraphicsGetter), nullptr, 0},
};

// MacControlHandle and Handle share one getter, so both answer the same value.
const Row kControlRows[] = {
    {"Name", "String", 128, F(stringGetter), F(stringSetter), C(name)},
    {"Index", "Integer", 128, F(intFieldGetter), F(intFieldSetter), C(index)},
    {"HelpTag", "String", 0, F(stringGetter), F(controlHelpTagSetter), C(helpTag)},
    {"BalloonHelp", "String", 0, F(stringGetter), F(controlBalloonHelpSetter), C(balloonHelp)},
    {"DisabledBalloonHelp", "String", 0, F(stringGetter), F(controlDisabledBalloonHelpSetter),
     C(disabledBalloonHelp)},
    {"TabPanelIndex", "Integer", 65, F(intFieldGetter), F(intFieldSetter), C(tabPanelIndex)},
    {"MouseCursor", "MouseCursor", 1, F(objGetter), F(controlMouseCursorSetter), C(mouseCursor)},
    {"MouseX", "Integer", 1, F(controlMouseXGetter), nullptr, 0},
    {"MouseY", "Integer", 1, F(controlMouseYGetter), nullptr, 0},
    {"Window", "Window", 1, F(controlWindowGetter), nullptr, 0},
    {"MacControlHandle", "Integer", 1, F(controlMacControlHandleGetter), nullptr, 0},
    {"Handle", "Integer", 1, F(controlMacControlHandleGetter), nullptr, 0},
};

const Row kRectControlRows[] = {
    {"Visible", "Boolean", 0, F(controlVisibleGetter), F(ControlVisibleSetter), 0},
    {"Left", "Integer", 0, F(ctlPosGetter), F(ctlPosSetter), 0},
    {"Top", "Integer", 0, F(ctlPosGetter), F(ctlPosSetter), 1},
    {"Width", "Integer", 0, F(ctlPosGetter), F(ctlPosSetter), 2},
    {"Height", "Integer", 0, F(ctlPosGetter), F(ctlPosSetter), 3},
    {"Enabled", "Boolean", 0, F(controlEnabledGetter), F(controlEnabledSetter), 0},
    {"AutoDeactivate", "Boolean", 0, F(controlAutoDeactivateGetter), F(controlAutoDeactivateSetter),
     0},
    {"LockLeft", "Boolean", 0, F(controlLockLeftGetter), F(controlLockLeftSetter), 0},
    {"LockTop", "Boolean", 0, F(controlLockTopGetter), F(controlLockTopSetter), 0},
    {"LockRight", "Boolean", 0, F(controlLockRightGetter), F(controlLockRightSetter), 0},
    {"LockBottom", "Boolean", 0, F(controlLockBottomGetter), F(controlLockBottomSetter), 0},
};

// Adds the rows in table order. The class must already be registered, which
// installWindowLayerClasses ensures by calling registerBuiltInClasses first.
template <size_t N>
void addRows(const char* className, const Row (&rows)[N]) {
  ClassRecord* c = findBuiltInClass(className);
  for (const Row& r : rows)
    addBuiltInProperty(c, r.name, r.type, r.flags, r.getter, r.setter, r.parameter);
}

// Searches the class, then each superclass, so a subclass's method is found before its base's.
// Names must have the same length and match ignoring letter case: "createpane" finds "CreatePane",
// but "CreatePaneX" does not. Methods without a name are skipped.
const MethodDef* findMethod(const ClassRecord* c, const char* name) {
  for (; c; c = c->superclass)
    for (const MethodDef* m = c->methods; m; m = m->next)
      if (m->name && stringLength(m->name) == int32_t(std::strlen(name)) &&
          _strnicmp(reinterpret_cast<const char*>(stringBytes(m->name)), name, std::strlen(name)) ==
              0)
        return m;
  return nullptr;
}

}  // namespace

void installWindowLayerClasses() {
  static bool done = false;
  if (done) return;
  done = true;
  // Must come first, since every findBuiltInClass below expects the built-in classes to exist.
  registerBuiltInClasses();
  ClassRecord* window = findBuiltInClass("Window");
  window->initializer = F(initWindow);
  window->finalizer = F(finalizeWindow);
  ClassRecord* control = findBuiltInClass("Control");
  control->initializer = F(initControl);
  control->finalizer = F(finalizeControl);
  addRows("Window", kWindowRows);
  addRows("Control", kControlRows);
  addRows("RectControl", kRectControlRows);
  // Controls of the application's own classes get a plain custom pane;
  // the canvas is a container that raises its own mouse events.
  addBuiltInMethod(findBuiltInClass("RectControl"), "CreatePane", F(createCustomPane));
  addBuiltInMethod(findBuiltInClass("Canvas"), "CreatePane", F(createCanvasPane));
  installCanvasGraphics();
  installProgressBarClass();
  installTimerClass();
  installCheckBoxClass();
  installScrollBarClass();
  installPopupMenuClass();
  installTabPanelClass();
  installListboxClass();
  installPushButtonClass();
  installRadioButtonClass();
  installStaticTextClass();
  installGroupBoxClass();
  installShapeClasses();
}

// Finds CreatePane through the control's class chain and calls it as compiled code with the
// control as its one argument. It returns false when no class defines the method, or when the
// first method found has no code; in that case the search does not go on to a superclass.
bool createControlPane(Object* control) {
  const MethodDef* m = findMethod(control->cls, "CreatePane");
  if (!m || !m->code) return false;
  // The object pointer travels as a single 32-bit argument word.
  const uint32_t arg = uint32_t(uintptr_t(control));
  quilCallCompiled(m->code, &arg, 1);
  return true;
}

}  // namespace quil
