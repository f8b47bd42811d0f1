// The object model over a small class table built from class descriptions
// as an application's data image holds them. The "compiled" routines are
// cdecl C++ functions; the run-time calls them exactly as it calls compiled
// code.
#include "runtime/core/object_model.h"

#include <windows.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/core/block_allocator.h"
#include "runtime/core/class_registry.h"
#include "runtime/core/class_table.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/failed_assertion.h"
#include "runtime/objects/language_classes.h"

namespace quil {
namespace {

std::vector<std::string> gLog;
std::vector<std::string> gAssertions;

std::string nameOf(ClassRecord* c) { return cText(c->name); }

// Initializers and finalizers log "init A" / "fini B"; finalizers of class A
// release the object held in A's first field (offset 24).
extern "C" void __cdecl logInit(Object*, ClassRecord* c) { gLog.push_back("init " + nameOf(c)); }
extern "C" void __cdecl logFini(Object* o, ClassRecord* c) {
  gLog.push_back("fini " + nameOf(c));
  if (nameOf(c) == "A") {
    Object** held = reinterpret_cast<Object**>(reinterpret_cast<uint8_t*>(o) + 24);
    Object* other = *held;
    *held = nullptr;
    unlockObject(other);
    gLog.push_back("fini A returns");
  }
}
extern "C" int32_t __cdecl aArea(Object*) { return 1; }
extern "C" int32_t __cdecl aName(Object*) { return 2; }
extern "C" int32_t __cdecl bArea(Object*) { return 3; }
extern "C" int32_t __cdecl aAction(Object*) { return 4; }
extern "C" int32_t __cdecl bAction(Object*) { return 5; }
extern "C" int32_t __cdecl aV0(Object*) { return 6; }
extern "C" int32_t __cdecl bV0(Object*) { return 7; }

uint32_t w(const void* p) { return uint32_t(uintptr_t(p)); }
uint32_t s(const char* text) { return w(newString(text)); }

enum : int32_t { kException, kShape, kA, kB, kC, kWindow, kUnrelated, kClassCount };

// The class descriptions, as words of a data image.
std::vector<std::vector<uint32_t>> descriptions() {
  const uint32_t none = uint32_t(-1);
  return {
      {1, s("RuntimeException")},
      // interface Shape: Area, Name
      {2, 24, s("Shape"), none, 0, 1, 0, 2, s("Area"), s("Name"), 0, 0, 0},
      // A: implements Shape, two methods, a hook, a constant, a virtual table
      {0,
       28,
       s("A"),
       none,
       1,
       w((void*)&logInit),
       w((void*)&logFini),
       0,
       1,
       kShape,
       2,
       s("Area"),
       w((void*)&aArea),
       s("Name"),
       w((void*)&aName),
       1,
       s("Action"),
       w((void*)&aAction),
       7,
       1,
       s("Limit"),
       99,
       2,
       w((void*)&aV0),
       w((void*)&aName)},
      // B extends A: overrides Area and the hook, first virtual slot
      {0,
       32,
       s("B"),
       kA,
       1,
       w((void*)&logInit),
       w((void*)&logFini),
       0,
       0,
       1,
       s("area"),
       w((void*)&bArea),
       1,
       s("Action"),
       w((void*)&bAction),
       7,
       0,
       2,
       w((void*)&bV0),
       w((void*)&aName)},
      // C extends B, anonymous, no code of its own; the compiler repeats the
      // inherited virtual slots in every class's table
      {0, 32, 0, kB, 0, 0, 0, 0, 0, 0, 2, w((void*)&bV0), w((void*)&aName)},
      {1, s("window")},
      {0, 24, s("Unrelated"), none, 0, 0, 0, 0, 0, 0, 0},
  };
}

class ObjectModel : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    initBlockAllocator();
    setFailedAssertionHandler([](const char* text) { gAssertions.push_back(text); });
    registerLanguageClasses();
    static std::vector<std::vector<uint32_t>> descs = descriptions();
    static std::vector<uint32_t> table;
    table.push_back(uint32_t(descs.size()));
    for (auto& d : descs) table.push_back(w(d.data()));
    ASSERT_TRUE(buildClassTable(table.data()));
  }
  void SetUp() override {
    gLog.clear();
    gAssertions.clear();
    liveBefore_ = RuntimeDebugObjectCount(nullptr);
    bytesBefore_ = blockAllocatorBytesInUse();
  }
  void TearDown() override {
    // Every test releases what it made: counts and memory balance.
    EXPECT_EQ(RuntimeDebugObjectCount(nullptr), liveBefore_);
    EXPECT_EQ(blockAllocatorBytesInUse(), bytesBefore_);
  }
  // For tests that build records of their own, which live on.
  void rebaseline() { bytesBefore_ = blockAllocatorBytesInUse(); }
  int32_t liveBefore_ = 0;
  uint32_t bytesBefore_ = 0;
};

TEST_F(ObjectModel, ClassTableResolvesReferencesAndLinksSuperclasses) {
  EXPECT_EQ(classCount(), kClassCount);
  EXPECT_EQ(classAt(kException), findBuiltInClass("RuntimeException"));
  EXPECT_EQ(classAt(kWindow), findBuiltInClass("Window"));
  EXPECT_EQ(classAt(kB)->superclass, classAt(kA));
  EXPECT_EQ(classAt(kC)->superclass, classAt(kB));
  EXPECT_EQ(classAt(kA)->superclass, nullptr);
  EXPECT_EQ(classAt(kA)->constants->value, 99);
  EXPECT_EQ(classAt(kA)->vtableLength, 2u);
  EXPECT_EQ(classAt(kClassCount), nullptr);
  EXPECT_EQ(classAt(-1), nullptr);
}

TEST_F(ObjectModel, CreationRunsInitializersRootFirstAndDestructionFinalizersMostDerivedFirst) {
  Object* o = RuntimeNewObject(kC);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->refCount, 1);
  EXPECT_EQ(liveObjectsHead(), o);
  EXPECT_EQ((std::vector<std::string>{"init A", "init B"}), gLog);
  gLog.clear();
  RuntimeLockObject(o);
  RuntimeUnlockObject(o);
  EXPECT_TRUE(gLog.empty());
  RuntimeUnlockObject(o);
  EXPECT_EQ((std::vector<std::string>{"fini B", "fini A", "fini A returns"}), gLog);
}

TEST_F(ObjectModel, ObjectsReleasedByAFinalizerAreDestroyedAfterItReturns) {
  Object* outer = RuntimeNewObject(kA);
  Object* inner = RuntimeNewObject(kB);
  objSetter(outer, 24, inner);  // outer holds inner
  RuntimeUnlockObject(inner);
  gLog.clear();
  RuntimeUnlockObject(outer);
  EXPECT_EQ(
      (std::vector<std::string>{"fini A", "fini A returns", "fini B", "fini A", "fini A returns"}),
      gLog);
}

TEST_F(ObjectModel, UnlockKeepsTheCallersResultRegister) {
  Object* o = RuntimeNewObject(kUnrelated);
  RuntimeLockObject(o);
  uint32_t eax = 0, edx = 0;
  for (int pass = 0; pass < 2; ++pass) {  // count 2 -> 1, then 1 -> destroyed
    __asm__ volatile(
        "movl $0x12345678, %%eax\n\t"
        "movl $0x9ABCDEF0, %%edx\n\t"
        "pushl %2\n\t"
        "call _RuntimeUnlockObject\n\t"
        "addl $4, %%esp\n\t"
        : "=a"(eax), "=d"(edx)
        : "S"(o)
        : "ecx", "memory", "cc");
    EXPECT_EQ(eax, 0x12345678u) << pass;
    EXPECT_EQ(edx, 0x9ABCDEF0u) << pass;
  }
}

TEST_F(ObjectModel, TypeTestsAndCasts) {
  Object* b = RuntimeNewObject(kB);
  struct Case {
    Object* object;
    int32_t cls;
    bool isa;
  } cases[] = {
      {b, kB, true},           {b, kA, true},        {b, kC, false},
      {b, kShape, true},  // interface of A
      {b, kUnrelated, false},  {nullptr, kA, false}, {nullptr, kShape, false},
      {b, kClassCount, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RuntimeObjectIsa(c.object, c.cls), c.isa ? 1 : 0) << c.cls;
    gAssertions.clear();
    RuntimeCheckCast(c.object, c.cls);
    // A failed cast raises; until unwinding exists a raise is reported.
    EXPECT_EQ(gAssertions.size(), (c.object && !c.isa) ? 1u : 0u) << c.cls;
  }
  RuntimeUnlockObject(b);
}

TEST_F(ObjectModel, VirtualInterfaceAndHookDispatch) {
  Object* a = RuntimeNewObject(kA);
  Object* c = RuntimeNewObject(kC);
  Object* u = RuntimeNewObject(kUnrelated);
  EXPECT_EQ(FindVTableCode(a, 0), (Code)&aV0);
  EXPECT_EQ(FindVTableCode(c, 0), (Code)&bV0);  // B's own table
  EXPECT_EQ(FindVTableCode(c, 1), (Code)&aName);
  // Interface method slots count from 1 in declaration order; C has no table
  // of its own, so A's (through B's override of Area) answers.
  EXPECT_EQ(FindInterfaceVTableCode(a, 1, kShape), (Code)&aArea);
  EXPECT_EQ(FindInterfaceVTableCode(a, 2, kShape), (Code)&aName);
  EXPECT_EQ(FindInterfaceVTableCode(c, 1, kShape), (Code)&aArea);
  EXPECT_EQ(FindInterfaceVTableCode(c, 3, kShape), nullptr);
  EXPECT_EQ(FindInterfaceVTableCode(u, 1, kShape), nullptr);
  EXPECT_EQ(RuntimeFindHookCode(a, 7), (Code)&aAction);
  EXPECT_EQ(RuntimeFindHookCode(c, 7), (Code)&bAction);  // the subclass's hook hides A's
  EXPECT_EQ(RuntimeFindHookCode(c, 8), nullptr);
  EXPECT_EQ(RuntimeFindHookCode(nullptr, 7), nullptr);
  for (Object* o : {a, c, u}) RuntimeUnlockObject(o);
}

TEST_F(ObjectModel, FieldAccessorsCountReferences) {
  Object* holder = RuntimeNewObject(kUnrelated);
  Object* value = RuntimeNewObject(kUnrelated);
  // The holder's first field lies past its 24-byte header only in A; use a
  // class with a field.
  Object* a = RuntimeNewObject(kA);
  objSetter(a, 24, value);
  EXPECT_EQ(value->refCount, 2);
  objSetter(a, 24, value);  // storing the same value again keeps it alive
  EXPECT_EQ(value->refCount, 2);
  Object* got = objGetter(a, 24);
  EXPECT_EQ(got, value);
  EXPECT_EQ(value->refCount, 3);
  RuntimeUnlockObject(got);
  objSetter(a, 24, nullptr);
  EXPECT_EQ(value->refCount, 1);
  for (Object* o : {holder, value, a}) RuntimeUnlockObject(o);
}

TEST_F(ObjectModel, BadIndexesAndDeadObjectsAreReported) {
  EXPECT_EQ(RuntimeNewObject(kClassCount), nullptr);
  ASSERT_EQ(gAssertions.size(), 1u);
  EXPECT_NE(gAssertions[0].find("RuntimeMain : 1135"), std::string::npos) << gAssertions[0];
  Object* o = RuntimeNewObject(kUnrelated);
  o->refCount = 0;  // as if released once too often
  unlockObject(o);
  ASSERT_EQ(gAssertions.size(), 2u);
  EXPECT_NE(gAssertions[1].find("objects : 450"), std::string::npos);
  EXPECT_EQ(o->refCount, 0);  // unchanged
  o->refCount = 1;
  unlockObject(o);
}

TEST_F(ObjectModel, DebugIntrospectionExcludesExactlyTheGivenObject) {
  Object* a = RuntimeNewObject(kA);
  Object* c = RuntimeNewObject(kC);
  const int32_t all = RuntimeDebugObjectCount(nullptr);
  EXPECT_EQ(RuntimeDebugObjectCount(a), all - 1);
  EXPECT_EQ(RuntimeDebugObjectCount(c), all - 1);
  // Newest first: c is 0, a is 1; excluding c makes a number 0.
  EXPECT_EQ(uint32_t(RuntimeDebugObjectID(nullptr, 0)) ^ 0x86A1F5C3u, uint32_t(uintptr_t(c)));
  EXPECT_EQ(uint32_t(RuntimeDebugObjectID(c, 0)) ^ 0x86A1F5C3u, uint32_t(uintptr_t(a)));
  EXPECT_EQ(RuntimeDebugObjectID(nullptr, all), 0);
  EXPECT_EQ(RuntimeDebugObjectRefs(nullptr, 0), 1);
  EXPECT_EQ(RuntimeDebugObjectRefs(nullptr, all), 0);
  String* name = RuntimeDebugObjectClass(nullptr, 0);  // anonymous C shows B
  EXPECT_STREQ(cText(name), "B");
  unlockString(name);
  for (Object* o : {a, c}) RuntimeUnlockObject(o);
}

TEST_F(ObjectModel, DumpWritesTheExactLines) {
  Object* a = RuntimeNewObject(kA);
  Object* c = RuntimeNewObject(kC);
  char dir[MAX_PATH];
  GetTempPathA(MAX_PATH, dir);
  const std::string path = std::string(dir) + "quil-dump.txt";
  const int32_t count = RuntimeDebugObjectCount(nullptr);
  String* p = newString(path.c_str());
  const uint32_t used = blockAllocatorBytesInUse();
  debugDumpObjects(p);
  unlockString(p);
  HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  char buf[4096];
  DWORD got = 0;
  ReadFile(h, buf, sizeof buf, &got, nullptr);
  CloseHandle(h);
  DeleteFileA(path.c_str());
  const std::string text(buf, got);
  const std::string head =
      std::to_string(used) + " used in heap1\r" + std::to_string(count) + " objects\rB\rA\r";
  EXPECT_EQ(text.substr(0, head.size()), head);
  for (Object* o : {a, c}) RuntimeUnlockObject(o);
}

TEST_F(ObjectModel, RuntimeDebuggerObjectIsOneAtATime) {
  Object* r1 = RuntimeDebugInstance();
  Object* r2 = RuntimeDebugInstance();
  EXPECT_EQ(r1, r2);
  EXPECT_EQ(r1->refCount, 2);
  RuntimeUnlockObject(r2);
  RuntimeUnlockObject(r1);  // destroyed: its finalizer forgets it
  Object* r3 = RuntimeDebugInstance();
  EXPECT_EQ(r3->refCount, 1);
  RuntimeUnlockObject(r3);
}

TEST_F(ObjectModel, EventHandlerLookupFollowsTheNearestHandler) {
  // Hand-built chain: Base declares Open; Mid handles it; Leaf handles it
  // too (hidden by Mid). Renew declares a new Open and passes Leaf2's on.
  auto make = [](const char* name, ClassRecord* super) {
    auto* c = new ClassRecord();
    c->mark = 3;
    c->name = newString(name);
    c->superclass = super;
    c->instanceSize = 24;
    return c;
  };
  auto hook = [](ClassRecord* c, const char* name, Code code) {
    auto* h = new Hook{c->hooks, newString(name), 0, code};
    c->hooks = h;
    return h;
  };
  ClassRecord* base = make("Base", nullptr);
  EventDecl open{nullptr, "Open", "", ""};
  base->events = &open;
  ClassRecord* mid = make("Mid", base);
  Hook* midOpen = hook(mid, "open", (Code)&aAction);
  ClassRecord* leaf = make("Leaf", mid);
  hook(leaf, "Open", (Code)&bAction);
  ClassRecord* renew = make("Renew", mid);
  EventDecl newOpen{nullptr, "Open", "", ""};
  renew->events = &newOpen;
  ClassRecord* leaf2 = make("Leaf2", renew);
  Hook* leaf2Open = hook(leaf2, "Open", (Code)&bAction);
  rebaseline();

  Object probe{};
  bool own = true;
  probe.cls = leaf;
  EXPECT_EQ(findEventHandler(&probe, &open, &own), midOpen);
  EXPECT_FALSE(own);
  probe.cls = mid;
  EXPECT_EQ(findEventHandler(&probe, &open, &own), midOpen);
  EXPECT_TRUE(own);
  probe.cls = leaf2;
  EXPECT_EQ(findEventHandler(&probe, &newOpen, &own), leaf2Open);
  // For the old event Leaf2's handler belongs to Renew's new Open; Mid's
  // handler above Renew still answers.
  EXPECT_EQ(findEventHandler(&probe, &open, &own), midOpen);
  EXPECT_FALSE(own);
  probe.cls = base;
  EXPECT_EQ(findEventHandler(&probe, &newOpen, &own), nullptr);  // not declared in the chain
}

TEST_F(ObjectModel, BuiltInRegistryHasTheTableWithAlternateNames) {
  struct Case {
    const char* name;
    const char* super;
    int32_t size;
    const char* alternate;
  } cases[] = {
      {"object", "", 24, ""},
      {"PUSHBUTTON", "RectControl", 120, ""},
      {"Application", "", 28, "KQApplication"},
      {"NilObjectException", "RuntimeException", 24, "java/lang/NullPointerException"},
      {"OutOfBoundsException", "RuntimeException", 24, "java/lang/IndexOutOfBoundsException"},
      {"Date", "", 52, "java/util/Date"},
      {"Listbox", "RectControl", 544, ""},
      // MenuItem and its subclasses carry Tag and the help texts after the
      // fixed fields.
      {"QuitMenuItem", "MenuItem", 84, ""},
      {"TextInputStream", "", 1060, ""},
  };
  for (const Case& c : cases) {
    ClassRecord* r = findBuiltInClass(c.name);
    ASSERT_NE(r, nullptr) << c.name;
    EXPECT_EQ(r->instanceSize, c.size) << c.name;
    EXPECT_STREQ(r->superclass ? cText(r->superclass->name) : "", c.super) << c.name;
    EXPECT_STREQ(cText(r->alternateName), c.alternate) << c.name;
    EXPECT_EQ(r->builtIn, 1) << c.name;
  }
  EXPECT_EQ(findBuiltInClass("NoSuchClass"), nullptr);
  ClassRecord* window = findBuiltInClass("Window");
  EventDecl* keyDown = findOwnEvent(window, "KeyDown");
  ASSERT_NE(keyDown, nullptr);
  EXPECT_STREQ(keyDown->parameters, "Key As String");
  EXPECT_STREQ(keyDown->resultType, "Boolean");
  EventDecl* cancel = findOwnEvent(window, "CancelClose");
  ASSERT_NE(cancel, nullptr);
  EXPECT_STREQ(cancel->parameters, "");
  EXPECT_STREQ(cancel->resultType, "Boolean");
  Object* pb = newObjectNamed("PushButton");
  EXPECT_TRUE(isInstanceOf(pb, findBuiltInClass("actionSource")));
  EXPECT_TRUE(isInstanceOf(pb, findBuiltInClass("Control")));
  unlockObject(pb);
}

}  // namespace
}  // namespace quil
