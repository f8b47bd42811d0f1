/*
 * Hands the built-in Variant and Collection class records to their finalizer installers.
 */
#include "value_classes.h"

#include "collection.h"
#include "runtime/core/class_registry.h"
#include "variant.h"

namespace quil {

void installValueClasses() {
  installVariantClass(findBuiltInClass("Variant"));
  installCollectionClass(findBuiltInClass("Collection"));
}

}  // namespace quil
