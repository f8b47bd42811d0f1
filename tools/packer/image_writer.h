// The portable image-writer API in one include: overlay and PICKLE patch,
// link records and call chains, data relocation list, resource store, with
// the image format they write. It uses only the C++17 standard library and
// the base and does no file I/O, so the run-time's Windows-side tests and
// benchmarks can build well-formed or deliberately damaged images with it
// (library quil_image_writer).
#ifndef QUIL_PACKER_IMAGE_WRITER_H
#define QUIL_PACKER_IMAGE_WRITER_H

#include "link_records.h"
#include "overlay.h"
#include "relocation_list.h"
#include "resource_store.h"
#include "runtime/base/byte_order.h"
#include "tools/sdk/image_format.h"

#endif
