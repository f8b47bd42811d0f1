// A synthetic application image for timing the loader: an entry routine that
// returns at once, plus one routine that is never called and holds `sites`
// call instructions spread round-robin over `names`, so that every name gets
// a link record and a chain. Nothing runs the calls; linking patches them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/packer/image_writer.h"

namespace quil::bench {

// Fails (with the reason in `error`) for sites without names.
bool buildSyntheticImage(const std::vector<std::string>& names, std::uint32_t sites,
                         ImageBlobs& image, std::string& error);

// Code offset of the displacement field of call `index` (0-based) in the
// image above: the linking peer writes the same fields without the chains.
std::uint32_t syntheticSiteOffset(std::uint32_t index);

}  // namespace quil::bench
