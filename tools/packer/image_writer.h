// The portable image-writer API in one include: overlay and PICKLE patch,
// link records and call chains, data relocation list, resource store. It uses
// only the C++17 standard library and does no file I/O, so the run-time's
// Windows-side tests can build well-formed or deliberately damaged images with
// it (list its sources with image_writer_sources.cmake).
#ifndef QUIL_PACKER_IMAGE_WRITER_H
#define QUIL_PACKER_IMAGE_WRITER_H

#include "runtime/base/byte_order.h"
#include "link_records.h"
#include "overlay.h"
#include "relocation_list.h"
#include "resource_store.h"

#endif
