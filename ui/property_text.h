// Applying a property given as text, the way descriptions give them: the
// property is found by name (letter case ignored) from the object's class
// up, the text converted by the property's type and the setter called.
#pragma once
#include <string_view>

#include "runtime/core/class_record.h"

namespace quil {

// False when the class has no such property or it has no setter (the pair
// is then skipped). Object-valued text is an index into the project items;
// an index outside the table, or an item of another class, gives nil.
bool applyPropertyText(Object* o, std::string_view name, std::string_view value);

}  // namespace quil
