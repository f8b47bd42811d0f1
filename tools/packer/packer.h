// The packer proper: lays out the objects, applies their relocations, threads
// the call chains to names outside the image and writes the four blobs.
#ifndef QUIL_PACKER_PACKER_H
#define QUIL_PACKER_PACKER_H

#include <string>
#include <vector>

#include "image_layout.h"
#include "overlay.h"

namespace quil {

struct PackOptions {
  std::string entryName = "QuilMain";
  std::string descriptionName = "QuilAppDescription";
  // Let calls to plain names the run-time's table lacks through, so that
  // tests can check the run-time's own refusal of such images.
  bool allowUnknownNames = false;
};

struct PackResult {
  ImageBlobs image;
  std::string map;  // human-readable placement report
};

// Throws PackError with a one-line message on any refusal.
PackResult packObjects(const std::vector<ObjectFile>& objects, const PackOptions& options);

}  // namespace quil

#endif
