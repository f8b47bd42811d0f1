// The database classes as start-up sees them.
#pragma once

namespace quil {

// Installs the members and finalizers of Database, DatabaseCursor,
// DatabaseCursorField and DatabaseRecord (once; later calls do nothing).
// The built-in classes must be registered.
void installDatabaseClasses();

}  // namespace quil
