// Writer for the resource store (data3): pictures, cursors and movies that the
// application refers to by item number, read on demand by the run-time (its
// layout is in tools/sdk/image_format.h). Part of the portable image-writer
// API shared with the run-time tests.
#ifndef QUIL_PACKER_RESOURCE_STORE_H
#define QUIL_PACKER_RESOURCE_STORE_H

#include <string>
#include <vector>

#include "runtime/base/byte_order.h"

namespace quil {

// The k-th element of `items` becomes item k (from 1). Fails only when the
// store would not fit 32-bit offsets.
bool buildResourceStore(const std::vector<Bytes>& items, Bytes& store, std::string& error);

}  // namespace quil

#endif
