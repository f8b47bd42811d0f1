// DatabaseRecord's accessors as compiled code calls them: entries of
// column name, value text and type hint, the newest at the front, found by
// name ignoring case.
#include <string>
#include <vector>

#include "column_text.h"
#include "database_objects.h"
#include "runtime/base/case_fold.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/object_model.h"
#include "runtime/core/string_record.h"
#include "runtime/objects/values/date_object.h"
#include "runtime/objects/values/number_text.h"

using namespace quil;

namespace {

// Type hints stored with each entry; the date setter stores its text under kTextHint.
constexpr int32_t kTextHint = 5, kIntegerHint = 3, kDoubleHint = 7;

std::string textOf(String* s) { return std::string(cText(s), size_t(stringLength(s))); }
// An empty value comes back as nullptr, so a column set to empty text, or a picture column, reads
// as nil.
String* stringOf(const std::string& s) {
  return s.empty() ? nullptr : newString(s.data(), int32_t(s.size()));
}

// Searches linearly from the front, comparing names ignoring case; gives nullptr for a nil record,
// a record that never had an entry, or a name with no match.
RecordEntry* find(Object* record, String* name) {
  if (!record) return nullptr;
  std::vector<RecordEntry>* entries = reinterpret_cast<DatabaseRecordObject*>(record)->entries;
  if (!entries) return nullptr;
  const std::string wanted = textOf(name);
  for (RecordEntry& e : *entries)
    if (equalFolded(e.column.data(), e.column.size(), wanted.data(), wanted.size())) return &e;
  return nullptr;
}

// An existing entry keeps its place and the first spelling of its name, and takes the new value
// and hint; a new name goes in at the front, and the vector is allocated on first use.
void put(Object* record, String* name, std::string value, int32_t hint) {
  if (!record) {
    raiseNewException("NilObjectException");
    return;
  }
  if (RecordEntry* e = find(record, name)) {
    e->value = std::move(value);
    e->typeHint = hint;
    return;
  }
  DatabaseRecordObject* r = reinterpret_cast<DatabaseRecordObject*>(record);
  if (!r->entries) r->entries = new std::vector<RecordEntry>;
  r->entries->insert(r->entries->begin(), {textOf(name), std::move(value), hint});
}

}  // namespace

extern "C" {

String* __cdecl getDatabaseRecordColumn(Object* record, String* name) {
  const RecordEntry* e = find(record, name);
  return e ? stringOf(e->value) : nullptr;
}

void __cdecl setDatabaseRecordColumn(Object* record, String* name, String* value) {
  put(record, name, textOf(value), kTextHint);
}

// Parses the stored text with textToNumber; a missing column reads as 0.
double __cdecl getDatabaseRecordDoubleColumn(Object* record, String* name) {
  const RecordEntry* e = find(record, name);
  return e ? textToNumber(e->value.data(), e->value.size()) : 0;
}

void __cdecl setDatabaseRecordDoubleColumn(Object* record, String* name, double value) {
  put(record, name, db::exactDoubleText(value), kDoubleHint);
}

int32_t __cdecl getDatabaseRecordIntegerColumn(Object* record, String* name) {
  const double d = getDatabaseRecordDoubleColumn(record, name);
  return d >= -2147483648.0 && d < 2147483648.0 ? int32_t(d) : 0;
}

void __cdecl setDatabaseRecordIntegerColumn(Object* record, String* name, int32_t value) {
  put(record, name, std::to_string(value), kIntegerHint);
}

// Nil when the column is missing or its text doesn't parse; otherwise a new date whose fields 0 to
// 5 are set from year through second.
Object* __cdecl getDatabaseRecordDateColumn(Object* record, String* name) {
  const RecordEntry* e = find(record, name);
  db::DateFields f;
  if (!e || !db::parseDateFields(e->value, &f)) return nullptr;
  Object* date = newDateAt(0);
  const int32_t values[] = {f.year, f.month, f.day, f.hour, f.minute, f.second};
  for (int32_t i = 0; i < 6; ++i) setDateField(reinterpret_cast<DateObject*>(date), i, values[i]);
  return date;
}

void __cdecl setDatabaseRecordDateColumn(Object* record, String* name, Object* date) {
  // A nil date stores nothing and leaves any old value in place.
  if (!date) return;
  DateObject* d = reinterpret_cast<DateObject*>(date);
  db::DateFields f;
  f.year = dateField(d, 0), f.month = dateField(d, 1), f.day = dateField(d, 2);
  f.hour = dateField(d, 3), f.minute = dateField(d, 4), f.second = dateField(d, 5);
  put(record, name, db::dateFieldsText(f), kTextHint);
}

// Pictures wait for the graphics subsystem's JPEG support: they read nil
// and store an empty text.
Object* __cdecl getDatabaseRecordMacPictColumn(Object*, String*) { return nullptr; }
// Replaces any value under the name with empty text, which getDatabaseRecordColumn then reads as
// nil.
void __cdecl setDatabaseRecordMacPictColumn(Object* record, String* name, Object*) {
  put(record, name, std::string(), kTextHint);
}
Object* __cdecl getDatabaseRecordJPEGColumn(Object*, String*) { return nullptr; }
void __cdecl setDatabaseRecordJPEGColumn(Object* record, String* name, Object*) {
  put(record, name, std::string(), kTextHint);
}

}  // extern "C"

// Members without entry points: the record as a list of texts.
namespace quil {

// 0 for a nil record or for one that has no entries.
int32_t __cdecl databaseRecordFieldCount(Object* record) {
  if (!record) return 0;
  const std::vector<RecordEntry>* entries =
      reinterpret_cast<DatabaseRecordObject*>(record)->entries;
  return entries ? int32_t(entries->size()) : 0;
}

// The index is 1-based over the entries from newest to oldest, so 1 is the column added most
// recently; an index out of range gives nullptr.
String* __cdecl databaseRecordGetIndString(Object* record, int32_t index) {
  if (!record) return nullptr;
  const std::vector<RecordEntry>* entries =
      reinterpret_cast<DatabaseRecordObject*>(record)->entries;
  if (!entries || index < 1 || size_t(index) > entries->size()) return nullptr;
  return stringOf((*entries)[size_t(index - 1)].value);
}

}  // namespace quil
