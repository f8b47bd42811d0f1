// Writer for the resource store (data3): pictures, cursors and movies that the
// application refers to by item number, read on demand by the run-time. Part
// of the portable image-writer API shared with the run-time tests.
//
// Layout, all numbers big-endian: item count N; N offsets, item k's counted
// from the end of this table; the items' bytes back to back. Items are
// numbered from 1 (the k-th element of `items` is item k).
#ifndef QUIL_PACKER_RESOURCE_STORE_H
#define QUIL_PACKER_RESOURCE_STORE_H

#include <string>
#include <vector>

#include "runtime/base/byte_order.h"

namespace quil {

// Fails only when the store would not fit 32-bit offsets.
bool buildResourceStore(const std::vector<Bytes>& items, Bytes& store, std::string& error);

}  // namespace quil

#endif
