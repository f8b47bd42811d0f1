#include "synthetic_image.h"

#include <iterator>

#include "tools/sdk/image_format.h"

namespace quil::bench {

namespace {

// Every routine opens a frame (push ebp; mov ebp, esp), closes it
// (leave; ret) and is followed by its frame map (2F 00: no slots).
const Bytes kPrologue(std::begin(kRoutinePrologue), std::end(kRoutinePrologue));
const Bytes kEpilogue = {kLeave, kRet, kFrameMapStart, kFrameMapEnd};

constexpr std::uint32_t kCallLength = 5;  // E8 and the displacement
// The entry routine is prologue + epilogue; the calling routine's prologue
// follows it, then its first call.
constexpr std::uint32_t kFirstCall = std::size(kRoutinePrologue) + 4 + std::size(kRoutinePrologue);

}  // namespace

std::uint32_t syntheticSiteOffset(std::uint32_t index) {
  return kFirstCall + kCallLength * index + 1;
}

bool buildSyntheticImage(const std::vector<std::string>& names, std::uint32_t sites,
                         ImageBlobs& image, std::string& error) {
  if (sites > 0 && names.empty()) {
    error = "call sites need at least one name to call";
    return false;
  }
  image = ImageBlobs{};
  Bytes& code = image.code1;
  appendBytes(code, kPrologue);  // entry routine at offset 0
  appendBytes(code, kEpilogue);

  std::vector<std::vector<std::uint32_t>> chains(names.size());
  if (sites > 0) {
    appendBytes(code, kPrologue);
    for (std::uint32_t i = 0; i < sites; ++i) {
      code.push_back(kCallRel32);
      chains[i % names.size()].push_back(static_cast<std::uint32_t>(code.size()));
      appendLE32(code, 0);  // threaded below
    }
    appendBytes(code, kEpilogue);
    for (std::size_t n = 0; n < names.size(); ++n) {
      std::uint32_t head = 0;
      if (!threadCallChain(code, chains[n], head, error) ||
          !appendSymbolLink(image.code2, names[n], head, error))
        return false;
    }
  }

  // Data header: entry routine offset 0 (relocated by the code base), no
  // application description.
  image.data1.assign(kDataHeaderSize, 0);
  std::vector<std::uint16_t> words;
  if (!encodeRelocationWords({{kDataEntryRoutine, RelocationBase::Code}}, words, error))
    return false;
  image.data2 = relocationWordsToBytes(words);
  return true;
}

}  // namespace quil::bench
