#include "menu_description.h"

#include "description_reader.h"

namespace quil {

namespace {

// The fewest bytes a menu record can take: seven one-byte integers or empty
// strings, two bytes and the class index.
constexpr uint32_t kMinimumRecordBytes = 10;

bool readRecord(BodyReader& in, int32_t classCount, MenuRecord* r) {
  uint8_t submenu = 0;
  if (!in.integer(&r->kind)) return false;
  if (r->kind < kMenuOrdinary || r->kind > kMenuPlaceholder)
    return in.fail(DescriptionFault::kBadMenuKind);
  if (!in.text(&r->text) || !in.text(&r->name) || !in.integer(&r->index) ||
      !in.text(&r->commandKey) || !in.text(&r->secondText) || !in.text(&r->thirdText) ||
      !in.byte(&r->flagByte) || !in.byte(&submenu) || !in.classIndex(&r->classIndex, classCount))
    return false;
  // Older images spell "no array" in two more ways.
  if (r->index == int32_t(0x80000010u) || r->index == int32_t(0x80100000u)) r->index = kNoMenuIndex;
  r->hasSubmenu = submenu != 0;
  return true;
}

bool readItemList(BodyReader& in, int32_t classCount, int depth, std::vector<MenuRecord>* out) {
  if (depth > kMaxMenuDepth) return in.fail(DescriptionFault::kNestedTooDeep);
  int32_t n = 0;
  if (!in.count(&n, kMinimumRecordBytes)) return false;
  out->resize(size_t(n));
  for (MenuRecord& r : *out) {
    if (!readRecord(in, classCount, &r)) return false;
    if (r.hasSubmenu && !readItemList(in, classCount, depth + 1, &r.items)) return false;
  }
  return true;
}

bool readBar(BodyReader& in, int32_t classCount, MenuBarDescription* out) {
  int32_t n = 0;
  if (!in.count(&n, kMinimumRecordBytes + 1)) return false;
  out->menus.resize(size_t(n));
  for (MenuRecord& menu : out->menus) {
    // A top-level record's list follows it whether or not its byte says so.
    if (!readRecord(in, classCount, &menu) || !readItemList(in, classCount, 1, &menu.items))
      return false;
  }
  return true;
}

}  // namespace

DescriptionFault parseMenuDescription(const uint8_t* body, uint32_t length, int32_t classCount,
                                      MenuBarDescription* out) {
  *out = MenuBarDescription();
  BodyReader in(body, length);
  if (readBar(in, classCount, out)) return DescriptionFault::kNone;
  *out = MenuBarDescription();
  return in.fault() == DescriptionFault::kNone ? DescriptionFault::kCountTooLarge : in.fault();
}

}  // namespace quil
