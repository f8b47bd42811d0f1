/*
 * Reads a length-prefixed window description, creates the window object and applies its
 * properties. It then builds, in a fixed order, the native window, the controls, their panes, tab
 * panel pages, cursor, back colour, bindings and Open events. The first control of each name is
 * kept as a template, which cloneControl replays to add array members or copies of a single
 * control. The control dictionary holds one reference per control, and panes take their state from
 * the object only after every property is applied.
 */
#include "create_window.h"

#include <cstring>

#include "control_dictionary.h"
#include "control_panes.h"
#include "property_text.h"
#include "runtime/base/case_fold.h"
#include "runtime/core/call_compiled.h"
#include "runtime/core/class_registry.h"
#include "runtime/core/class_table.h"
#include "runtime/core/failed_assertion.h"
#include "runtime/core/object_model.h"
#include "tab_panel.h"
#include "view_window.h"
#include "window_description.h"
#include "window_events.h"
#include "window_layer_classes.h"
#include "window_operations.h"

namespace quil {

namespace {

bool sameName(std::string_view a, std::string_view b) {
  return equalFolded(a.data(), a.size(), b.data(), b.size());
}

// c itself counts, so a class inherits from itself.
bool inherits(const ClassRecord* c, const ClassRecord* base) {
  for (; c; c = c->superclass)
    if (c == base) return true;
  return false;
}

bool isControl(Object* o) { return isInstanceOf(o, findBuiltInClass("Control")); }

// Subclasses are searched before their superclasses, so an override wins; methods without code are
// passed over.
const MethodDef* methodNamed(const ClassRecord* c, const char* name) {
  const size_t n = std::strlen(name);
  for (; c; c = c->superclass)
    for (const MethodDef* m = c->methods; m; m = m->next)
      if (m->code && sameName(std::string_view(reinterpret_cast<const char*>(stringBytes(m->name)),
                                               size_t(stringLength(m->name))),
                              std::string_view(name, n)))
        return m;
  return nullptr;
}

// Objects and strings reach compiled code as 32-bit words.
uint32_t word(const void* p) { return uint32_t(uintptr_t(p)); }

// Reset of a control object that is about to be built on a window.
void adoptControl(Object* c, WindowObject* window) {
  ControlObject* control = asControl(c);
  control->owner = window;
  // Pane, hover and view state are reset before the description's properties are applied.
  control->pane = nullptr;
  control->mouseInside = 0;
  control->view = window->view;
}

// Everything step 3 of the view window asks of a new control: its pane, the
// pane's state from the object, and the sink back to the object.
void completePane(Object* c) {
  if (!isControl(c)) return;
  ControlObject* control = asControl(c);
  if (!createControlPane(c) || !control->pane) return;
  SubPane* pane = control->pane;
  // Properties were applied while the control had no pane, and the setters update a pane only when
  // one exists, so the pane is brought in line here; the sink comes last.
  pane->tabKey = control->tabPanelIndex;
  if (!control->visible) pane->stateChange(kStateHide);
  if (!control->enabled) pane->stateChange(kStateDisable);
  pane->autoDeactivate = control->autoDeactivate != 0;
  pane->cursor = cursorHandle(control->mouseCursor);
  pane->attachSink(new EventSink(c));
}

// The last canvas, in control order, whose bounds hold the control's.
void findContainingCanvas(WindowObject* window, Object* c) {
  ClassRecord* canvas = findBuiltInClass("Canvas");
  ControlObject* control = asControl(c);
  // Later matches overwrite earlier ones, and the control is not yet in the dictionary, so only
  // controls before it count. Take canvas A at (0,0)-(200,200), then canvas B at
  // (10,10)-(100,100), both holding the control: B wins.
  for (int32_t i = 0; i < window->controls->count(); ++i) {
    Object* other = window->controls->at(i);
    if (other != c && isInstanceOf(other, canvas) &&
        asControl(other)->bounds.contains(control->bounds))
      control->containingCanvas = other;
  }
}

ControlTemplate* findTemplate(WindowObject* window, std::string_view name) {
  if (!window->templates) return nullptr;
  for (ControlTemplate& t : *window->templates)
    if (sameName(t.name, name)) return &t;
  return nullptr;
}

// A binding's end: the control at that position of the control order, or
// the part its getBoundPart method names. A new reference, or null.
Object* bindingEnd(WindowObject* window, int32_t position, std::string_view part) {
  Object* c = window->controls->at(position);
  if (!c) return nullptr;
  if (part.empty()) {
    lockObject(c);
    return c;
  }
  // A part name needs the control's getBoundPart; without it the end is null and the binding is
  // skipped.
  const MethodDef* m = methodNamed(c->cls, "getBoundPart");
  if (!m) return nullptr;
  StringRecord* name = newString(part.data(), int32_t(part.size()));
  const uint32_t args[2] = {word(c), word(name)};
  // The part's name string is only lent for the call and released after it.
  Object* result = reinterpret_cast<Object*>(uintptr_t(quilCallCompiled(m->code, args, 2)));
  unlockString(name);
  return result;
}

// The target is looked up only when the source exists. The binder is a new object of the binding's
// class, and bind runs only when the binder implements bindingInterface. The ends and the binder
// are released after each binding.
void wireBindings(WindowObject* window, const std::vector<DescribedBinding>& bindings) {
  ClassRecord* bindingInterface = findBuiltInClass("bindingInterface");
  for (const DescribedBinding& b : bindings) {
    Object* source = bindingEnd(window, b.source, b.sourcePart);
    Object* target = source ? bindingEnd(window, b.target, b.targetPart) : nullptr;
    if (source && target) {
      Object* binder = newObject(classAt(b.binderClass));
      const MethodDef* bind = methodNamed(binder->cls, "bind");
      if (isInstanceOf(binder, bindingInterface) && bind) {
        const uint32_t args[3] = {word(binder), word(source), word(target)};
        quilCallCompiled(bind->code, args, 3);
      }
      unlockObject(binder);
    }
    unlockObject(target);
    unlockObject(source);
  }
}

void buildControls(WindowObject* window, const WindowDescription& desc) {
  // Keys come from Name and Index: Name "Button" with Index 2 goes in as "Button$2", and without
  // Index as "Button".
  for (const DescribedControl& record : desc.controls) {
    Object* c = newObject(classAt(record.classIndex));
    const bool control = isControl(c);
    if (control) adoptControl(c, window);
    std::string name;
    int32_t index = kNoArrayIndex;
    ControlTemplate t;
    t.cls = c->cls;
    for (const DescribedProperty& p : record.properties) {
      // Index stays kNoArrayIndex when the description gives none.
      if (sameName(p.name, "Index")) index = parseIntegerText(p.value);
      if (sameName(p.name, "Name")) name.assign(p.value);
      // Every pair is kept, Name included; clones skip Name when replaying.
      t.pairs.emplace_back(std::string(p.name), std::string(p.value));
      applyPropertyText(c, p.name, p.value);
    }
    // Only the first control of a name leaves a template; later array members do not replace it.
    if (!findTemplate(window, name)) {
      t.name = name;
      t.index = index;
      window->templates->push_back(std::move(t));
    }
    if (control) {
      findContainingCanvas(window, c);
      asControl(c)->index = index;
    }
    window->controls->insert(controlKey(name, index), c);
    unlockObject(c);  // the dictionary holds it
  }
}

// The window's Open events, the controls' first, with every object held.
void raiseOpenEvents(WindowObject* window) {
  // The controls are snapshotted and held because Open handlers may change the dictionary or close
  // the window. Once the view is gone, no further Open event is raised.
  std::vector<Object*> controls;
  for (int32_t i = 0; i < window->controls->count(); ++i) {
    controls.push_back(window->controls->at(i));
    lockObject(controls.back());
  }
  Object* w = &window->header;
  lockObject(w);
  for (Object* c : controls)
    if (window->view && isControl(c)) raiseEvent(c, "Control", "Open");
  if (window->view) raiseEvent(w, "Window", "Open");
  for (Object* c : controls) unlockObject(c);
  unlockObject(w);
}

bool buildViewWindow(WindowObject* window, const WindowDescription& desc, int32_t frameCode,
                     Object** variable) {
  ViewWindow* view = new ViewWindow(window);
  view->variable = variable;
  const std::string title(reinterpret_cast<const char*>(stringBytes(window->title)),
                          size_t(stringLength(window->title)));
  // If the native window cannot be made it is closed again and nothing is built.
  if (!view->createWindow(title, window->bounds, frameCode, window->closeBox, window->growIcon,
                          window->zoomIcon)) {
    closeViewWindow(view);
    return false;
  }
  buildControls(window, desc);
  // Panes are built only after every control is in the dictionary, in control order.
  for (int32_t i = 0; i < window->controls->count(); ++i) completePane(window->controls->at(i));
  showTabPanelPages(window);
  view->cursor = cursorHandle(window->mouseCursor);
  // The stored colour goes through swapRedBlue before it reaches the view.
  if (window->hasBackColor) view->setBackColor(swapRedBlue(uint32_t(window->backColor)), true);
  wireBindings(window, desc.bindings);
  raiseOpenEvents(window);
  // The window is shown only when it survived its Open events and is Visible.
  if (window->view && window->visible) {
    ShowWindow(view->hwnd, SW_SHOW);
    InvalidateRect(view->hwnd, nullptr, TRUE);
  }
  return true;
}

}  // namespace

std::string controlKey(const std::string& name, int32_t index) {
  return index == kNoArrayIndex ? name : name + "$" + std::to_string(index);
}

void deleteTemplates(WindowObject* window) {
  delete window->templates;
  window->templates = nullptr;
}

Object* createWindowFromDescription(const uint8_t* description, Object** variable) {
  if (!description) return nullptr;
  uint32_t length;
  // The length is copied out with memcpy in native byte order, so the description need not be
  // aligned.
  std::memcpy(&length, description, 4);
  // The body is read from a copy, so the image's bytes are only read once.
  const std::vector<uint8_t> body(description + 4, description + 4 + length);
  WindowDescription desc;
  // A bad class index and any other parse fault report different assertion sites; no object exists
  // yet.
  const DescriptionFault fault = parseWindowDescription(body.data(), length, classCount(), &desc);
  if (fault != DescriptionFault::kNone) {
    reportFailedAssertion(fault == DescriptionFault::kBadClassIndex
                              ? AssertionSite::WindowDescriptionClassUnknown
                              : AssertionSite::WindowDescriptionDamaged);
    return nullptr;
  }
  ClassRecord* windowClass = classAt(desc.classIndex);
  if (!inherits(windowClass, findBuiltInClass("Window"))) {
    reportFailedAssertion(AssertionSite::WindowDescriptionNotAWindow);
    return nullptr;
  }
  Object* o = newObject(windowClass);
  WindowObject* window = asWindow(o);
  // The variable gets its reference before the properties and Open events run, so handlers can
  // reach the window through it.
  if (variable) {
    lockObject(o);
    Object* old = *variable;
    *variable = o;
    unlockObject(old);
  }
  bool fullScreen = false;
  for (const DescribedProperty& p : desc.properties) {
    applyPropertyText(o, p.name, p.value);
    // FullScreen is only noted here; fullScreen is zeroed, and the mode is set after the build on
    // a window that is still open.
    if (sameName(p.name, "FullScreen")) fullScreen = parseBooleanText(p.value);
  }
  window->fullScreen = 0;
  static const int32_t kDefaultPlacement[8] = {4, 2, 2, 0, 2, 2, 4, 0};
  const int32_t frame = window->frame;
  // A zero Placement takes the default for the frame, which indexes the eight-entry table.
  placeWindow(window, window->placement ? window->placement : kDefaultPlacement[frame]);
  window->controls = new ControlDictionary();
  window->templates = new std::vector<ControlTemplate>();
  const bool built = buildViewWindow(window, desc, frameCodeForFrame(frame), variable);
  if (built && fullScreen && window->view) setFullScreen(window, true);
  if (!window->view) {
    // Closed during its Open events (or never opened): the close released
    // the variable's reference; the caller's goes here.
    if (variable && *variable == o) {
      *variable = nullptr;
      unlockObject(o);
    }
    unlockObject(o);
    return nullptr;
  }
  return o;
}

Object* cloneControl(WindowObject* window, const char* nameBytes, size_t length) {
  // Clones need a view and templates; the template name matches without regard to case.
  if (!window->view || !window->templates) return nullptr;
  ControlTemplate* t = findTemplate(window, std::string_view(nameBytes, length));
  if (!t) return nullptr;
  Object* first = window->controls->find(t->name.data(), t->name.size());
  Object* c = newObject(t->cls);
  const bool control = isControl(c);
  if (control) {
    adoptControl(c, window);
    // The clone shares the containing canvas of the control stored under the bare name, when there
    // is one.
    if (first && isControl(first))
      asControl(c)->containingCanvas = asControl(first)->containingCanvas;
  }
  int32_t index = kNoArrayIndex;
  std::string key;
  if (t->index == kNoArrayIndex) {
    // Clones of a single control are keyed by the name, "*" and the object's address.
    key = t->name + "*" + std::to_string(uintptr_t(c));
  } else {
    // An array clone takes the lowest free index: with Button$0 and Button$1 present and Button$2
    // absent it becomes Button$2, so gaps are refilled.
    for (index = 0; window->controls->contains(controlKey(t->name, index)); ++index) {
    }
    key = controlKey(t->name, index);
  }
  window->controls->insert(key, c);
  for (const auto& [name, value] : t->pairs)
    if (!sameName(name, "Name")) applyPropertyText(c, name, value);
  if (control) {
    asControl(c)->name = newString(t->name.data(), int32_t(t->name.size()));
    asControl(c)->index = index;
  }
  // The pane is built after every property is applied, as for described controls.
  completePane(c);
  if (control && window->view) raiseEvent(c, "Control", "Open");
  return c;  // the creation reference goes to the caller
}

}  // namespace quil
