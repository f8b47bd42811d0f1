// Records whose release is checked. Each carries an 8-byte prefix before the
// address handed out: its size and a guard word that is live while the
// record is, and overwritten when it is released. Releasing a record whose
// guard is not live (released twice, or not a guarded record at all) is
// reported as a failed assertion and releases nothing, so the mistake shows
// instead of corrupting the allocator's free lists.
#pragma once
#include <cstdint>

namespace quil {

constexpr uint32_t kGuardLive = 0xDEADBEEF;
constexpr uint32_t kGuardReleased = 0xDEADDEAD;

// `size` usable bytes from the block allocator (out of memory ends the
// process, as for any block that may not fail).
void* allocateGuarded(uint32_t size);

// Null is ignored.
void releaseGuarded(void* record);

}  // namespace quil
