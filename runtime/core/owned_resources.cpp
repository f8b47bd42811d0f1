/*
 * Keeps owned resources in one process-wide vector and deletes them newest first.
 */
#include "owned_resources.h"

#include <vector>

namespace quil {

namespace {
std::vector<OwnedResource*>& resources() {
  static std::vector<OwnedResource*> list;
  return list;
}
}  // namespace

void addOwnedResource(OwnedResource* resource) { resources().push_back(resource); }

void destroyOwnedResources() {
  auto& list = resources();
  while (!list.empty()) {
    OwnedResource* r = list.back();
    // Popped before delete, since a destructor may change the list.
    list.pop_back();
    delete r;
  }
}

}  // namespace quil
