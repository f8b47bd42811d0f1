#include "guarded_record.h"

#include "block_allocator.h"
#include "failed_assertion.h"

namespace quil {

namespace {

// The guard comes second: a released block's first word becomes the free
// list's link, and the guard must survive that to catch a second release.
struct GuardPrefix {
  uint32_t size;
  uint32_t guard;
};
static_assert(sizeof(GuardPrefix) == 8, "the prefix is two words");

constexpr uint32_t kLargestGuarded = 0xFFFFFFFFu - sizeof(GuardPrefix);

}  // namespace

void* allocateGuarded(uint32_t size) {
  // A size the prefix would wrap around is asked for as the largest request,
  // which the allocator refuses as it refuses any it cannot meet.
  const uint32_t bytes = size <= kLargestGuarded ? size + sizeof(GuardPrefix) : 0xFFFFFFFFu;
  auto* prefix = static_cast<GuardPrefix*>(allocateBlock(bytes));
  prefix->size = size;
  prefix->guard = kGuardLive;
  return prefix + 1;
}

void releaseGuarded(void* record) {
  if (!record) return;
  GuardPrefix* prefix = static_cast<GuardPrefix*>(record) - 1;
  if (prefix->guard != kGuardLive) {
    reportFailedAssertion(AssertionSite::GuardedRecordNotLive);
    return;
  }
  prefix->guard = kGuardReleased;
  releaseBlock(prefix, prefix->size + sizeof(GuardPrefix));
}

}  // namespace quil
