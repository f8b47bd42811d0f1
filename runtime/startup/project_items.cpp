#include "project_items.h"

#include <cstdint>
#include <initializer_list>

#include "cursor_item.h"
#include "graphics/picture_object.h"
#include "runtime/core/class_table.h"
#include "runtime/core/failed_assertion.h"
#include "runtime/core/object_model.h"
#include "runtime/core/process_state.h"
#include "runtime/core/string_record.h"
#include "tools/sdk/image_format.h"

namespace quil {

namespace {

// Reads the words of one item entry. With an application image loaded every word
// must lie inside the data image: a damaged table is reported, not followed.
class ItemReader {
 public:
  explicit ItemReader(const uint32_t* p) : p_(p) {}
  bool word(uint32_t* v) {
    if (!inside(p_, 4)) return false;
    *v = *p_++;
    return true;
  }
  static bool inside(const void* p, uint32_t n) {
    if (!gProcess.dataBase) return p != nullptr;
    return isInDataImage(p) && (n == 0 || isInDataImage(static_cast<const uint8_t*>(p) + n - 1));
  }

 private:
  const uint32_t* p_;
};

// Item objects hold their data in the fields after the header; the layers
// that give them behaviour read them from there.
void setField(Object* o, int index, uint32_t value) {
  reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(o) + 24)[index] = value;
}

// Bytes of the data image from p to its end: what an item may read there.
size_t bytesAfter(const void* p) {
  if (!gProcess.dataBase) return SIZE_MAX;  // tests without an image
  const auto* b = static_cast<const uint8_t*>(p);
  const uint8_t* end = gProcess.dataBase + gProcess.dataLength;
  return b >= gProcess.dataBase && b < end ? size_t(end - b) : 0;
}

Object* itemObject(const char* cls, std::initializer_list<uint32_t> fields) {
  Object* o = newObjectNamed(cls);
  int i = 0;
  for (uint32_t f : fields) setField(o, i++, f);
  return o;
}

Object* createItem(const uint32_t* entry, ApplicationState* state) {
  ItemReader in(entry);
  uint32_t kind = 0, a = 0, b = 0, c = 0, d = 0;
  if (!in.word(&kind))
    return reportFailedAssertion(AssertionSite::ProjectItemKindUnreadable), nullptr;
  switch (kind) {
    case kItemPicture: {  // the transparent word, then the picture data
      if (!in.word(&a)) break;
      Object* picture = itemObject("Picture", {a, uint32_t(uintptr_t(entry + 2))});
      adoptStoredPictureData(picture, bytesAfter(entry + 2));
      return picture;
    }
    case kItemMenuBar:
      if (!in.word(&a) || !ItemReader::inside(entry + 2, a)) break;
      state->menuBarDescription = reinterpret_cast<const uint8_t*>(entry + 2);
      state->menuBarLength = a;
      return nullptr;
    case kItemMovie:
      if (!in.word(&a)) break;
      return itemObject("Movie", {a});
    case kItemSettings: {
      if (!in.word(&a) || !in.word(&b) || !ItemReader::inside(entry + 3, b)) break;
      if (!parseApplicationSettings(reinterpret_cast<const uint8_t*>(entry + 3), b,
                                    &state->settings))
        reportFailedAssertion(AssertionSite::ApplicationSettingsDamaged);
      return nullptr;
    }
    case kItemModuleObject: {  // stored into its data-image slot
      if (!in.word(&a) || !in.word(&b)) break;
      auto** slot = reinterpret_cast<Object**>(uintptr_t(b));
      ClassRecord* cls = classAt(int32_t(a));
      if (!cls || !ItemReader::inside(slot, 4)) break;
      *slot = newObject(cls);
      return nullptr;
    }
    case kItemSound: {  // one field starts at -1
      if (!in.word(&a) || !in.word(&b)) break;
      return itemObject("Sound", {a, b, 0, uint32_t(-1)});
    }
    case kItemUnused7:
    case kItemUnused8:
      // Nothing to create: no layer of this run-time has these classes.
      if (!in.word(&a)) break;
      return nullptr;
    case kItemCursor:  // from the resource store
      if (!in.word(&a)) break;
      return itemObject("MouseCursor", {uint32_t(uintptr_t(loadCursorItem(int32_t(a))))});
    case kItemDatabase: {  // its file name and two words
      if (!in.word(&a) || !in.word(&b) || !in.word(&c) || !in.word(&d)) break;
      const auto* text = reinterpret_cast<const char*>(uintptr_t(b));
      if (a && !ItemReader::inside(text, a)) break;
      return itemObject("Database", {uint32_t(uintptr_t(newString(text, int32_t(a)))), c, d});
    }
    default:
      reportFailedAssertion(AssertionSite::ProjectItemKindUnknown);
      return nullptr;
  }
  reportFailedAssertion(AssertionSite::ProjectItemDamaged);
  return nullptr;
}

}  // namespace

void createProjectItems(const uint32_t* items, ApplicationState* state) {
  uint32_t count = 0;
  ItemReader table(items);
  if (!table.word(&count)) return;
  state->items.assign(1, nullptr);
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t entry = 0;
    if (!table.word(&entry)) {
      reportFailedAssertion(AssertionSite::ProjectItemTableDamaged);
      return;
    }
    state->items.push_back(
        entry ? createItem(reinterpret_cast<const uint32_t*>(uintptr_t(entry)), state) : nullptr);
  }
}

}  // namespace quil
