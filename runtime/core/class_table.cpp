/*
 * Turns the data image's table of class descriptions into class records, indexed as compiled code
 * expects. buildClassTable first checks each description against the data image's bounds. It then
 * either resolves a built-in class by name or builds a compiled record and pushes it onto the
 * global class list. A second pass replaces the superclass and interface indices saved during the
 * first pass with record pointers, because a description may name a later index.
 * buildInterfaceTables then numbers interface methods and fills per-interface dispatch tables,
 * using a generation counter to skip classes already done in the current round.
 */
#include "class_table.h"

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "class_registry.h"
#include "failed_assertion.h"
#include "guarded_record.h"
#include "process_state.h"
#include "runtime/base/case_fold.h"

namespace quil {

namespace {

// Slot i is class index i; it is null where a description was damaged or named an unknown built-in
// class.
std::vector<ClassRecord*> gClasses;
// Raised once per buildInterfaceTables run. New records start at generation 0, and the counter is
// raised before any build, so they are always rebuilt.
uint32_t gInterfaceGeneration = 0;

// Reads the words of one class description in order.
class DescriptionReader {
 public:
  // Does no bounds checks, so it is used only on a description that descriptionIsSound has
  // accepted.
  explicit DescriptionReader(const uint32_t* p) : p_(p) {}
  uint32_t word() { return *p_++; }
  StringRecord* string() { return reinterpret_cast<StringRecord*>(uintptr_t(word())); }
  CodeAddress code() { return reinterpret_cast<CodeAddress>(uintptr_t(word())); }
  const uint32_t* position() const { return p_; }

 private:
  const uint32_t* p_;
};

// With an application image loaded, a description and the string constants
// it names must lie inside the data image: a damaged one is reported and
// skipped instead of read past its end.
class DescriptionCheck {
 public:
  explicit DescriptionCheck(const uint32_t* p) : p_(p) {}
  // With no data image loaded, every check passes. Otherwise the next n words must start inside
  // the image and end no later than its end; the 4ull keeps the byte count from overflowing.
  bool words(uint32_t n) {
    if (!gProcess.dataBase) return true;
    const auto* end = reinterpret_cast<const uint8_t*>(p_) + 4ull * n;
    return isInDataImage(p_) && end <= gProcess.dataBase + gProcess.dataLength;
  }
  bool word(uint32_t* v) {
    if (!words(1)) return false;
    *v = *p_++;
    return true;
  }
  bool skip(uint32_t n) {
    if (!words(n)) return false;
    p_ += n;
    return true;
  }
  // A zero word passes only when optional. A nonzero word passes unchecked when no image is
  // loaded; otherwise the record and its buffer must lie in the image and the length must be
  // nonzero.
  bool string(bool optional) {
    uint32_t v = 0;
    if (!word(&v)) return false;
    if (v == 0) return optional;
    if (!gProcess.dataBase) return true;
    const auto* s = reinterpret_cast<const StringRecord*>(uintptr_t(v));
    return isInDataImage(s) && isInDataImage(reinterpret_cast<const uint8_t*>(s + 1) - 1) &&
           s->length > 0 && isInDataImage(s->buffer) && isInDataImage(s->buffer + s->length + 1);
  }
  // Checks a count followed by that many entries of `width` words, the
  // first of which is a string when `named`.
  bool list(uint32_t width, bool named) {
    // For example, list(2, true) with a count of 3 consumes 1 + 3 × (1 name + 1 other) = 7 words.
    uint32_t n = 0;
    if (!word(&n)) return false;
    for (uint32_t i = 0; i < n; ++i) {
      if (named && !string(false)) return false;
      if (!skip(width - (named ? 1 : 0))) return false;
    }
    return true;
  }

 private:
  const uint32_t* p_;
};

// Must follow the same word order as buildCompiledClass. A kind of 1 is just a name. Other kinds
// have a size, an optional name, a superclass index, a code flag plus two code words, and the
// interface flag. Then come five counted lists: interface indices, methods (name plus code, or
// name only for interfaces), hooks (3 words), constants (2) and the vtable.
bool descriptionIsSound(const uint32_t* description) {
  DescriptionCheck in(description);
  uint32_t kind = 0, hasCode = 0, isInterface = 0;
  if (!in.word(&kind)) return false;
  if (kind == 1) return in.string(false);
  if (!in.skip(1) || !in.string(true) || !in.skip(1) || !in.word(&hasCode)) return false;
  if (hasCode && !in.skip(2)) return false;
  if (!in.word(&isInterface)) return false;
  return in.list(1, false) && in.list((isInterface & 0xFF) ? 1 : 2, true) && in.list(3, true) &&
         in.list(2, true) && in.list(1, false);
}

template <class Node>
Node* newNode() {
  auto* n = static_cast<Node*>(allocateGuarded(sizeof(Node)));
  std::memset(n, 0, sizeof(Node));
  return n;
}

bool sameName(const StringRecord* a, const StringRecord* b) {
  return equalFolded(cText(a), size_t(stringLength(a)), cText(b), size_t(stringLength(b)));
}

// The record of a compiled class; interface, hook and constant lists newest
// first, methods in declaration order.
ClassRecord* buildCompiledClass(uint32_t kind, DescriptionReader& in, int32_t* superIndex) {
  auto* c = new ClassRecord();
  c->mark = 3;
  c->unused1 = -1;
  c->instanceSize = int32_t(in.word());
  c->name = in.string();
  *superIndex = int32_t(in.word());
  if (kind != 0) *superIndex = -1;
  if (in.word() != 0) {
    c->initializer = in.code();
    c->finalizer = in.code();
  }
  c->isInterface = uint8_t(in.word() & 0xFF);

  std::vector<int32_t> interfaces(in.word());
  for (int32_t& i : interfaces) i = int32_t(in.word());
  // Interface classes are linked once every record exists; keep the indices
  // in the nodes until then.
  for (int32_t i : interfaces) {
    InterfaceImpl* impl = newNode<InterfaceImpl>();
    impl->entryCount = uint32_t(i);  // index for now, see linkInterfaces
    impl->next = c->interfaces;
    c->interfaces = impl;
  }

  // The tail pointer keeps declaration order, which interface slot numbers and table positions
  // depend on.
  MethodDef** tail = &c->methods;
  for (uint32_t n = in.word(); n > 0; --n) {
    MethodDef* m = newNode<MethodDef>();
    m->name = in.string();
    // Interface methods carry no code word, which matches width 1 in descriptionIsSound.
    if (!c->isInterface) m->code = in.code();
    *tail = m;
    tail = &m->next;
  }
  for (uint32_t n = in.word(); n > 0; --n) {
    Hook* h = newNode<Hook>();
    h->name = in.string();
    h->code = in.code();
    h->key = int32_t(in.word());
    h->next = c->hooks;
    c->hooks = h;
  }
  for (uint32_t n = in.word(); n > 0; --n) {
    ConstantDef* k = newNode<ConstantDef>();
    k->name = in.string();
    k->value = int32_t(in.word());
    k->next = c->constants;
    c->constants = k;
  }
  c->vtableLength = in.word();
  // Points into the description itself, just past the length word; the vtable is not copied.
  c->vtable = reinterpret_cast<const CodeAddress*>(in.position());
  return c;
}

// The size mismatch is only reported, and the superclass link is still made.
void reportBadSize(const ClassRecord* c, const ClassRecord* super) {
  // A diagnostic for the compiler's authors; silent in a release run-time
  // unless a debugger listens.
  std::string text = "!!! RuntimeInit -- Bad class object size\n";
  text += std::string("\tClass Name: ") + cText(c->name) + "\n";
  text += "\tClass Size: " + std::to_string(c->instanceSize) + "\n";
  text += std::string("\tSuper Name: ") + cText(super->name) + "\n";
  text += "\tSuper Size: " + std::to_string(super->instanceSize) + "\n";
  OutputDebugStringA(text.c_str());
}

uint32_t interfaceMethodCount(const ClassRecord* iface) {
  uint32_t n = 0;
  for (const MethodDef* m = iface->methods; m; m = m->next) ++n;
  return n;
}

// The code of the first method named like `name`, from the class upward.
CodeAddress findImplementation(const ClassRecord* c, const StringRecord* name) {
  for (; c; c = c->superclass)
    for (const MethodDef* m = c->methods; m; m = m->next)
      if (sameName(m->name, name)) return m->code;
  return nullptr;
}

// If an implementation is missing, the function returns before the generation is stamped, so a
// later run retries the class.
bool buildTablesOf(ClassRecord* c) {
  if (c->interfaceGeneration == gInterfaceGeneration) return true;
  for (InterfaceImpl* impl = c->interfaces; impl; impl = impl->next) {
    const ClassRecord* iface = impl->interfaceClass;
    if (!iface) continue;
    // Slot 0 is unused, so an interface with 3 methods gets 4 entries, filled at slots 1 to 3.
    const uint32_t n = interfaceMethodCount(iface) + 1;
    if (impl->table) releaseGuarded(impl->table);
    impl->table = static_cast<CodeAddress*>(allocateGuarded(n * sizeof(CodeAddress)));
    impl->entryCount = n;
    impl->table[0] = nullptr;
    for (const MethodDef* m = iface->methods; m; m = m->next) {
      CodeAddress code = findImplementation(c, m->name);
      if (!code) {
        reportFailedAssertion(AssertionSite::InterfaceMethodMissing);
        return false;
      }
      impl->table[m->interfaceSlot] = code;
    }
  }
  c->interfaceGeneration = gInterfaceGeneration;
  // The class is stamped before the superclass is visited, so it is not rebuilt again in the same
  // round. Built-in superclasses are left to the outer loop.
  if (!c->builtIn && !c->isInterface && c->superclass) return buildTablesOf(c->superclass);
  return true;
}

}  // namespace

int32_t classCount() { return int32_t(gClasses.size()); }

// A superclass index of -1 therefore gives null.
ClassRecord* classAt(int32_t index) {
  return index >= 0 && index < classCount() ? gClasses[size_t(index)] : nullptr;
}

bool buildInterfaceTables() {
  for (ClassRecord* c = classListHead(); c; c = c->nextClass) {
    uint32_t slot = 0;
    // Numbering must come before any table is built, because tables are indexed by interfaceSlot.
    // Non-interface methods get slot 0.
    for (MethodDef* m = c->methods; m; m = m->next) {
      m->isInterfaceMethod = c->isInterface;
      m->interfaceSlot = c->isInterface ? ++slot : 0;
    }
  }
  // This invalidates the tables of every class, including ones built in an earlier run.
  ++gInterfaceGeneration;
  for (ClassRecord* c = classListHead(); c; c = c->nextClass) {
    if (!buildTablesOf(c)) {
      reportFailedAssertion(AssertionSite::InterfaceTablesIncomplete);
      return false;
    }
  }
  return true;
}

bool buildClassTable(const uint32_t* descriptions) {
  // Built-in classes must already be registered so that kind-1 descriptions can resolve.
  registerBuiltInClasses();
  uint32_t count = 0;
  DescriptionCheck table(descriptions);
  // The second check covers the N pointer words that follow the count. A damaged table is treated
  // as empty.
  if (!table.word(&count) || !table.words(count)) {
    reportFailedAssertion(AssertionSite::ClassTableDamaged);
    count = 0;
  }
  gClasses.assign(count, nullptr);
  std::vector<int32_t> superIndex(count, -1);
  std::vector<bool> compiled(count, false);

  for (uint32_t i = 0; i < count; ++i) {
    // Entry 0 is the count, so description i lives at 1 + i.
    const auto* description = reinterpret_cast<const uint32_t*>(uintptr_t(descriptions[1 + i]));
    if (!descriptionIsSound(description)) {
      reportFailedAssertion(AssertionSite::ClassDescriptionDamaged);
      continue;  // the class stays empty; creating an instance reports it
    }
    DescriptionReader in(description);
    const uint32_t kind = in.word();
    // A built-in record is already on the class list and is not pushed again.
    if (kind == 1) {
      const StringRecord* name = in.string();
      ClassRecord* c = findBuiltInClass(cText(name), size_t(stringLength(name)));
      // Classes registered by plug-ins are searched here once plug-ins exist.
      if (!c) reportFailedAssertion(AssertionSite::BuiltInClassUnknown);
      gClasses[i] = c;
      continue;
    }
    gClasses[i] = buildCompiledClass(kind, in, &superIndex[i]);
    compiled[i] = true;
    pushClassRecord(gClasses[i]);
  }

  // Runs only after every index has a record, so forward references resolve. entryCount goes back
  // to 0 until buildTablesOf sizes the table.
  for (uint32_t i = 0; i < count; ++i) {
    if (!compiled[i]) continue;
    ClassRecord* c = gClasses[i];
    for (InterfaceImpl* impl = c->interfaces; impl; impl = impl->next) {
      impl->interfaceClass = classAt(int32_t(impl->entryCount));
      impl->entryCount = 0;
    }
    ClassRecord* super = classAt(superIndex[i]);
    if (!super) continue;
    c->superclass = super;
    if (c->instanceSize < super->instanceSize) reportBadSize(c, super);
  }
  // Damaged descriptions do not make this fail; only interface table building can.
  return buildInterfaceTables();
}

}  // namespace quil
