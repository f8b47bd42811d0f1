// DatabaseCursor's and DatabaseCursorField's members as compiled code calls
// them. Values are read through the cursor table and converted to text as
// the column's type says; setters record pending edits while the cursor is
// editing, and Update hands them to the engine.
#include <string>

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

// A cursor object whose engine cursor handle is null counts as no cursor, so the entries below do
// nothing with it.
DatabaseCursorObject* cursorOf(Object* o) {
  DatabaseCursorObject* c = reinterpret_cast<DatabaseCursorObject*>(o);
  return c && c->cursor ? c : nullptr;
}

// A field reaches its engine cursor through the cursor object it was made from.
DatabaseCursorObject* fieldCursor(Object* field) {
  return field ? cursorOf(reinterpret_cast<DatabaseCursorFieldObject*>(field)->cursor) : nullptr;
}

int32_t fieldIndex(Object* field) {
  return reinterpret_cast<DatabaseCursorFieldObject*>(field)->index;
}

std::string textOf(String* s) { return std::string(cText(s), size_t(stringLength(s))); }
// An empty text is given to the language as a null String.
String* stringOf(const std::string& s) {
  return s.empty() ? nullptr : newString(s.data(), int32_t(s.size()));
}

int32_t columnCount(DatabaseCursorObject* c) {
  return c->ops->columnCount ? c->ops->columnCount(c->cursor) : 0;
}

std::string columnName(DatabaseCursorObject* c, int32_t index) {
  db::DbText name{};
  if (c->ops->columnName) c->ops->columnName(c->cursor, index, &name);
  // Without a columnName slot, names come from 1-based positions, so index 0 becomes "field1".
  if (!c->ops->columnName) return "field" + std::to_string(index + 1);
  return name.bytes ? std::string(name.bytes, name.length) : std::string();
}

// The cursor is locked before the field keeps a pointer to it.
Object* newField(Object* cursor, int32_t index) {
  Object* o = newObjectNamed("DatabaseCursorField");
  DatabaseCursorFieldObject* f = reinterpret_cast<DatabaseCursorFieldObject*>(o);
  lockObject(cursor);
  f->cursor = cursor;
  f->index = index;
  return o;
}

// The field's value as text; false at BOF or EOF. A pending edit wins.
bool fieldText(Object* field, std::string* out, bool raw = false) {
  DatabaseCursorObject* c = fieldCursor(field);
  if (!c || c->bof || c->eof) return false;
  const int32_t index = fieldIndex(field);
  // Raw reads skip pending edits and conversion, and hand out the engine's bytes as they are.
  if (c->edits && !raw)
    for (const auto& e : *c->edits)
      if (e.first == index) {
        *out = e.second;
        return true;
      }
  db::ColumnBytes value;
  // Without a columnValue slot, the value stays type 0 and converts to an empty text.
  if (c->ops->columnValue)
    c->ops->columnValue(c->cursor, index, &value.bytes, &value.type, &value.length);
  *out = raw ? (value.bytes ? std::string(reinterpret_cast<const char*>(value.bytes), value.length)
                            : std::string())
             : db::columnText(value);
  // The bytes are copied into `out` before release, since they may belong to the engine cursor
  // only until then.
  if (c->ops->releaseValue) c->ops->releaseValue(c->cursor);
  return true;
}

// Records a pending edit while the cursor is editing, replacing an
// earlier one of the column.
void setFieldText(Object* field, const std::string& text) {
  DatabaseCursorObject* c = fieldCursor(field);
  if (!c || !c->editing) return;
  // The newest edit goes to the front; edits stay pending until dropEdits discards them.
  if (!c->edits) c->edits = new PendingEdits;
  const int32_t index = fieldIndex(field);
  for (auto it = c->edits->begin(); it != c->edits->end(); ++it)
    if (it->first == index) {
      c->edits->erase(it);
      break;
    }
  c->edits->insert(c->edits->begin(), {index, text});
}

// Ends editing as well as discarding the edits.
void dropEdits(DatabaseCursorObject* c) {
  delete c->edits;
  c->edits = nullptr;
  c->editing = 0;
}

}  // namespace

extern "C" {

int32_t __cdecl cursorMoveNext(Object* cursor) {
  DatabaseCursorObject* c = cursorOf(cursor);
  if (!c) return 0;
  // Moving discards any pending edits; the cursor then leaves BOF and counts the move.
  dropEdits(c);
  // A missing moveNext slot puts the cursor at EOF.
  c->eof = !(c->ops->moveNext && c->ops->moveNext(c->cursor));
  c->bof = 0;
  ++c->moves;
  return !c->eof;
}

Object* __cdecl cursorGetFieldByName(Object* cursor, String* name) {
  DatabaseCursorObject* c = cursorOf(cursor);
  if (!c) return nullptr;
  const std::string wanted = textOf(name);
  // Names are compared case-folded; the first match wins, and each call makes a new field object.
  for (int32_t i = 0, n = columnCount(c); i < n; ++i) {
    const std::string have = columnName(c, i);
    if (equalFolded(have.data(), have.size(), wanted.data(), wanted.size()))
      return newField(cursor, i);
  }
  return nullptr;
}

Object* __cdecl cursorGetFieldByIndex(Object* cursor, int32_t index) {
  DatabaseCursorObject* c = cursorOf(cursor);
  // Field indexes are 1-based here and 0-based toward the engine.
  if (!c || index < 1 || index > columnCount(c)) return nullptr;
  return newField(cursor, index - 1);
}

void __cdecl cursorDeleteRecord(Object* cursor) {
  DatabaseCursorObject* c = cursorOf(cursor);
  // Deletes only when not at EOF and only if the slot exists.
  if (c && !c->eof && c->ops->deleteRow) c->ops->deleteRow(c->cursor);
}

void __cdecl cursorEdit(Object* cursor) {
  DatabaseCursorObject* c = cursorOf(cursor);
  // Editing starts only off EOF, and setters record nothing until it has.
  if (!c || c->eof) return;
  c->editing = 1;
  if (c->ops->beginEdit) c->ops->beginEdit(c->cursor);
}

void __cdecl cursorUpdate(Object* cursor) {
  DatabaseCursorObject* c = cursorOf(cursor);
  if (c) updateCursor(c);
}

void __cdecl cursorClose(Object* cursor) {
  if (cursor) closeCursor(reinterpret_cast<DatabaseCursorObject*>(cursor));
}

int32_t __cdecl cursorBOFGetter(Object* cursor) {
  return cursor ? reinterpret_cast<DatabaseCursorObject*>(cursor)->bof : 0;
}

int32_t __cdecl cursorEOFGetter(Object* cursor) {
  // A null cursor reads as being at EOF.
  return cursor ? reinterpret_cast<DatabaseCursorObject*>(cursor)->eof : 1;
}

int32_t __cdecl cursorFieldCount(Object* cursor) {
  DatabaseCursorObject* c = cursorOf(cursor);
  return c ? columnCount(c) : 0;
}

String* __cdecl cursorFieldNameGetter(Object* field) {
  DatabaseCursorObject* c = fieldCursor(field);
  return c ? stringOf(columnName(c, fieldIndex(field))) : nullptr;
}

String* __cdecl cursorFieldStringValueGetter(Object* field) {
  std::string text;
  return fieldText(field, &text) ? stringOf(text) : nullptr;
}

void __cdecl cursorFieldStringValueSetter(Object* field, int32_t, String* value) {
  setFieldText(field, textOf(value));
}

double __cdecl cursorFieldDoubleValueGetter(Object* field) {
  std::string text;
  // A field at BOF or EOF reads as 0.
  return fieldText(field, &text) ? textToNumber(text.data(), text.size()) : 0;
}

void __cdecl cursorFieldDoubleValueSetter(Object* field, int32_t, double value) {
  setFieldText(field, db::exactDoubleText(value));
}

int32_t __cdecl cursorFieldIntegerValueGetter(Object* field) {
  const double d = cursorFieldDoubleValueGetter(field);
  // Values outside the 32-bit range give 0; values in range are truncated, so -2.7 gives -2.
  return d >= -2147483648.0 && d < 2147483648.0 ? int32_t(d) : 0;
}

void __cdecl cursorFieldIntegerValueSetter(Object* field, int32_t, int32_t value) {
  setFieldText(field, std::to_string(value));
}

Object* __cdecl cursorFieldDateValueGetter(Object* field) {
  std::string text;
  db::DateFields f;
  // Null when there is no value or the text is not a date, time or date-time.
  if (!fieldText(field, &text) || !db::parseDateFields(text, &f)) return nullptr;
  // A date made at 0 gets its six fields set in order, from year to second.
  Object* date = newDateAt(0);
  DateObject* d = reinterpret_cast<DateObject*>(date);
  const int32_t values[] = {f.year, f.month, f.day, f.hour, f.minute, f.second};
  for (int32_t i = 0; i < 6; ++i) setDateField(d, i, values[i]);
  return date;
}

void __cdecl cursorFieldDateValueSetter(Object* field, int32_t, Object* date) {
  // A null date records no edit.
  if (!date) return;
  DateObject* d = reinterpret_cast<DateObject*>(date);
  db::DateFields f;
  f.year = dateField(d, 0), f.month = dateField(d, 1), f.day = dateField(d, 2);
  f.hour = dateField(d, 3), f.minute = dateField(d, 4), f.second = dateField(d, 5);
  // A year from 0 to 10 stores a time-only text.
  setFieldText(field, db::dateFieldsText(f));
}

String* __cdecl cursorFieldNativeValueGetter(Object* field) {
  std::string bytes;
  // The raw bytes, as a String, with no type conversion.
  return fieldText(field, &bytes, true) ? stringOf(bytes) : nullptr;
}

// Pictures belong to the graphics subsystem; until it offers JPEG and
// picture files these read nil and, set, store no value.
Object* __cdecl cursorFieldMactPictGetter(Object*) { return nullptr; }
void __cdecl cursorFieldMactPictSetter(Object* field, int32_t, Object*) {
  // Records an empty text as the pending edit.
  setFieldText(field, std::string());
}
Object* __cdecl cursorFieldJPEGGetter(Object*) { return nullptr; }
void __cdecl cursorFieldJPEGSetter(Object* field, int32_t, Object*) {
  setFieldText(field, std::string());
}

// The same as the StringValue getter and setter.
String* __cdecl databaseCursorFieldGetString(Object* field) {
  return cursorFieldStringValueGetter(field);
}

void __cdecl databaseCursorFieldSetString(Object* field, String* value) {
  setFieldText(field, textOf(value));
}

}  // extern "C"
