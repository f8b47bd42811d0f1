/*
 * Attaches the members of the four database classes to their built-in class records at start-up.
 * Each property row pairs a member name and type name with entry addresses, and each method row
 * pairs a name with one entry address. install walks one class's property and method tables and
 * hands each row to the class registry. installDatabaseClasses runs once: it registers the
 * built-in classes and installs the finalizers. It then fills Database, DatabaseCursor and
 * DatabaseCursorField from both tables, and DatabaseRecord from methods alone.
 */
#include "database_classes.h"

#include "database_objects.h"
#include "runtime/core/class_registry.h"
#include "runtime/core/entry_points.h"

namespace quil {

namespace {

// getter and setter go to addBuiltInProperty unchanged; setter is null where a property has no
// setter entry.
struct PropertyRow {
  const char* name;
  const char* type;
  CodeAddress getter;
  CodeAddress setter;
};

struct MethodRow {
  const char* name;
  CodeAddress code;
};

// Turns an entry function's address, whatever its signature, into the untyped CodeAddress the
// registry tables store.
#define F(name) reinterpret_cast<CodeAddress>(&name)

const PropertyRow kDatabaseProperties[] = {
    {"Error", "Boolean", F(databaseErrorGetter), nullptr},
    {"ErrorCode", "Integer", F(databaseErrorCodeGetter), nullptr},
    {"ErrorMessage", "String", F(databaseErrorStringGetter), nullptr},
};

const MethodRow kDatabaseMethods[] = {
    {"SQLExecute", F(databaseSQLExecute)},
    {"SQLSelect", F(databaseSQLSelect)},
    {"InsertRecord", F(databaseInsertRecord)},
    {"TableSchema", F(databaseTableSchema)},
    {"FieldSchema", F(databaseFieldSchema)},
    {"Commit", F(databaseCommit)},
    {"Rollback", F(databaseRollback)},
    {"Property", F(getDatabaseProperty)},
    {"Close", F(databaseClose)},
};

const PropertyRow kCursorProperties[] = {
    {"BOF", "Boolean", F(cursorBOFGetter), nullptr},
    {"EOF", "Boolean", F(cursorEOFGetter), nullptr},
    {"FieldCount", "Integer", F(cursorFieldCount), nullptr},
};

const MethodRow kCursorMethods[] = {
    {"MoveNext", F(cursorMoveNext)},
    {"Field", F(cursorGetFieldByName)},
    {"IdxField", F(cursorGetFieldByIndex)},
    {"DeleteRecord", F(cursorDeleteRecord)},
    {"Edit", F(cursorEdit)},
    {"Update", F(cursorUpdate)},
    {"Close", F(cursorClose)},
};

// Name and NativeValue are the only read-only field properties; the other six pair a getter with a
// setter.
const PropertyRow kFieldProperties[] = {
    {"Name", "String", F(cursorFieldNameGetter), nullptr},
    {"StringValue", "String", F(cursorFieldStringValueGetter), F(cursorFieldStringValueSetter)},
    {"DoubleValue", "Double", F(cursorFieldDoubleValueGetter), F(cursorFieldDoubleValueSetter)},
    {"IntegerValue", "Integer", F(cursorFieldIntegerValueGetter), F(cursorFieldIntegerValueSetter)},
    {"DateValue", "Date", F(cursorFieldDateValueGetter), F(cursorFieldDateValueSetter)},
    {"NativeValue", "String", F(cursorFieldNativeValueGetter), nullptr},
    {"MacPictValue", "Picture", F(cursorFieldMactPictGetter), F(cursorFieldMactPictSetter)},
    {"JPEGValue", "Picture", F(cursorFieldJPEGGetter), F(cursorFieldJPEGSetter)},
};

const MethodRow kFieldMethods[] = {
    {"getString", F(databaseCursorFieldGetString)},
    {"setString", F(databaseCursorFieldSetString)},
};

// DatabaseRecord has methods but no property table, so installDatabaseClasses adds these rows
// itself instead of going through install.
const MethodRow kRecordMethods[] = {
    {"Column", F(getDatabaseRecordColumn)},
    {"DoubleColumn", F(getDatabaseRecordDoubleColumn)},
    {"IntegerColumn", F(getDatabaseRecordIntegerColumn)},
    {"DateColumn", F(getDatabaseRecordDateColumn)},
    {"MacPictColumn", F(getDatabaseRecordMacPictColumn)},
    {"JPEGColumn", F(getDatabaseRecordJPEGColumn)},
    {"FieldCount", F(databaseRecordFieldCount)},
    {"getIndString", F(databaseRecordGetIndString)},
};

// P and M are deduced from the arrays passed in, so a row added to a table is installed with no
// count to keep in step.
template <size_t P, size_t M>
void install(const char* className, const PropertyRow (&properties)[P],
             const MethodRow (&methods)[M]) {
  // The class must already be registered under className; installDatabaseClasses registers the
  // built-in classes before calling this.
  ClassRecord* c = findBuiltInClass(className);
  for (const PropertyRow& r : properties)
    addBuiltInProperty(c, r.name, r.type, 0, r.getter, r.setter, 0);
  for (const MethodRow& m : methods) addBuiltInMethod(c, m.name, m.code);
}

}  // namespace

void installDatabaseClasses() {
  // The flag is set before any work, so every call after the first returns at once.
  static bool done = false;
  if (done) return;
  done = true;
  registerBuiltInClasses();
  // installDatabaseFinalizers also looks up the four classes, so it too needs the registration
  // just above.
  installDatabaseFinalizers();
  install("Database", kDatabaseProperties, kDatabaseMethods);
  install("DatabaseCursor", kCursorProperties, kCursorMethods);
  install("DatabaseCursorField", kFieldProperties, kFieldMethods);
  ClassRecord* record = findBuiltInClass("DatabaseRecord");
  for (const MethodRow& m : kRecordMethods) addBuiltInMethod(record, m.name, m.code);
}

}  // namespace quil
