/*
 * Builds the built-in class records from a compiled-in table and keeps each one both in a registry
 * keyed by name and in the global class list. registerBuiltInClasses constructs the records in
 * table order, splitting each row's event text into declarations. Only once every class is
 * registered does it attach the built-in interface links, since both names of a link are looked
 * up. Methods and properties added later are appended to per-class singly linked lists, and
 * lookups ignore letter case.
 */
#include "class_registry.h"

#include <cstring>
#include <string>

#include "guarded_record.h"
#include "runtime/base/name_map.h"

namespace quil {

namespace {

struct BuiltInClass {
  const char* name;
  const char* superclass;
  int32_t size;
  const char* alternateName;
  uint8_t secondFlag;
  uint8_t isInterface;
  // Event declarations separated by ';', each in the form parsed by parseEvent.
  const char* events;
};

const BuiltInClass kBuiltInClasses[] = {
#define BUILTIN(name, super, size, alt, flag, iface, events) \
  {name, super, size, alt, flag, iface, events},
#include "tools/sdk/builtin_classes.def"
#undef BUILTIN
};

// Interfaces that built-in controls implement.
const struct {
  const char* cls;
  const char* interfaceName;
} kBuiltInInterfaces[] = {
    {"PushButton", "actionSource"},
    {"CheckBox", "BooleanProvider"},
    {"CheckBox", "dataNotifier"},
    {"CheckBox", "bindingPartInterface"},
    {"RadioButton", "bindingPartInterface"},
};

NameMap<ClassRecord*>& registry() {
  static NameMap<ClassRecord*> map;
  return map;
}

ClassRecord* gClassList = nullptr;

// Zero-filled, so next links and optional fields start out null.
template <class Node>
Node* newNode() {
  auto* n = static_cast<Node*>(allocateGuarded(sizeof(Node)));
  std::memset(n, 0, sizeof(Node));
  return n;
}

// Walks to the tail so each list keeps insertion order; the cost grows with the list length.
template <class Node>
void appendNode(Node** head, Node* n) {
  while (*head) head = &(*head)->next;
  *head = n;
}

// Trims spaces only. An all-space or empty string gives "", and " Click() " gives "Click()".
std::string trimmed(const std::string& s) {
  const size_t a = s.find_first_not_of(' ');
  const size_t b = s.find_last_not_of(' ');
  return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// Declarations live for the whole process; their texts are kept as C strings.
const char* keep(const std::string& s) {
  char* p = static_cast<char*>(allocateGuarded(uint32_t(s.size() + 1)));
  std::memcpy(p, s.c_str(), s.size() + 1);
  return p;
}

// "Name(parameters) As Result" -> one event declaration.
EventDecl* parseEvent(const std::string& text) {
  std::string rest = trimmed(text), name, params, result;
  const size_t as = rest.rfind(" As ");
  const size_t close = rest.rfind(')');
  // Only a " As " after the last ')' marks a result. In "Move(X As Integer) As Boolean" the result
  // is "Boolean"; in "Move(X As Integer)" the only " As " lies inside the parentheses, so there is
  // no result.
  if (as != std::string::npos && (close == std::string::npos || as > close)) {
    result = trimmed(rest.substr(as + 4));
    rest = rest.substr(0, as);
  }
  const size_t open = rest.find('(');
  if (open != std::string::npos) {
    name = trimmed(rest.substr(0, open));
    // With '(' but no ')', rfind gives npos, the length becomes huge, and substr takes everything
    // after '('.
    params = rest.substr(open + 1, rest.rfind(')') - open - 1);
  } else {
    name = trimmed(rest);
  }
  EventDecl* e = newNode<EventDecl>();
  e->name = keep(name);
  e->parameters = keep(params);
  e->resultType = keep(result);
  return e;
}

ClassRecord* construct(const BuiltInClass& b) {
  auto* c = new ClassRecord();
  c->mark = 3;
  c->name = newString(b.name);
  c->alternateName = newString(b.alternateName);
  c->builtIn = 1;
  c->secondFlag = b.secondFlag;
  c->instanceSize = b.size;
  c->isInterface = b.isInterface;
  c->unused1 = -1;
  // The superclass is found only if its row came earlier in the table, because a record is added
  // to the registry only after it is constructed; otherwise the link stays null.
  if (*b.superclass) c->superclass = findBuiltInClass(b.superclass);
  std::string events = b.events;
  // An empty event text yields no declarations, and a trailing ';' ends the loop because start
  // passes the end.
  for (size_t start = 0; start < events.size();) {
    size_t end = events.find(';', start);
    if (end == std::string::npos) end = events.size();
    appendNode(&c->events, parseEvent(events.substr(start, end - start)));
    start = end + 1;
  }
  return c;
}

}  // namespace

ClassRecord* classListHead() { return gClassList; }

void pushClassRecord(ClassRecord* c) {
  c->nextClass = gClassList;
  gClassList = c;
}

// Records are pushed in table order, so the last row ends up at the head of the class list.
void registerBuiltInClasses() {
  static bool done = false;
  if (done) return;
  done = true;
  for (const BuiltInClass& b : kBuiltInClasses) {
    ClassRecord* c = construct(b);
    pushClassRecord(c);
    registry().add(b.name, c);
  }
  for (const auto& i : kBuiltInInterfaces) {
    // Only the interface class is set here; the table stays null until buildInterfaceTables sizes
    // and fills it.
    InterfaceImpl* impl = newNode<InterfaceImpl>();
    impl->interfaceClass = findBuiltInClass(i.interfaceName);
    appendNode(&findBuiltInClass(i.cls)->interfaces, impl);
  }
}

ClassRecord* findBuiltInClass(const char* name, size_t length) {
  return registry().find(name, length, nullptr);
}

ClassRecord* findBuiltInClass(const char* name) {
  return findBuiltInClass(name, std::strlen(name));
}

void addBuiltInMethod(ClassRecord* c, const char* name, CodeAddress code) {
  addBuiltInMethod(c, name, code, nullptr);
}

void addBuiltInMethod(ClassRecord* c, const char* name, CodeAddress code, CodeAddress assigning) {
  MethodDef* m = newNode<MethodDef>();
  m->name = newString(name);
  m->code = code;
  m->assigning = assigning;
  appendNode(&c->methods, m);
}

void addBuiltInProperty(ClassRecord* c, const char* name, const char* typeName, uint32_t flags,
                        CodeAddress getter, CodeAddress setter, uint32_t parameter) {
  PropertyDef* p = newNode<PropertyDef>();
  p->name = name;
  p->typeName = typeName;
  p->flags = flags;
  p->getter = getter;
  p->setter = setter;
  p->parameter = parameter;
  appendNode(&c->properties, p);
}

// The first match going upward wins, so a subclass property hides a superclass property of the
// same name.
const PropertyDef* findProperty(const ClassRecord* c, const char* name, size_t length) {
  for (; c; c = c->superclass)
    for (const PropertyDef* p = c->properties; p; p = p->next)
      if (equalFolded(p->name, std::strlen(p->name), name, length)) return p;
  return nullptr;
}

// Unlike findProperty, superclasses are not searched.
EventDecl* findOwnEvent(ClassRecord* c, const char* name) {
  const size_t n = std::strlen(name);
  for (EventDecl* e = c->events; e; e = e->next)
    if (equalFolded(e->name, std::strlen(e->name), name, n)) return e;
  return nullptr;
}

}  // namespace quil
