#include "image_loader.h"

#include <windows.h>

#include <cstring>
#include <string>

#include "data_relocation.h"
#include "image_reader.h"
#include "link_targets.h"
#include "linker.h"
#include "load_failure.h"
#include "resource_store.h"
#include "runtime/base/byte_order.h"
#include "runtime/core/call_compiled.h"
#include "runtime/core/failed_assertion.h"
#include "runtime/core/message_box.h"
#include "runtime/core/process_state.h"
#include "tools/sdk/image_format.h"

namespace quil {

namespace {

// The linker outlives loading: plug-in member chains wait on its deferred
// list until start-up has installed the plug-ins.
Linker* gLinker = nullptr;

// The PICKLE resource: where the overlay and the resource store begin in
// this executable. The unpatched marker, an overlay offset of 0 or no
// resource at all mean the development layout.
struct PickleInfo {
  uint32_t overlayOffset = 0;
  uint32_t resourceStoreOffset = 0;
};

PickleInfo readPickle() {
  PickleInfo info;
  HRSRC res = FindResourceA(nullptr, MAKEINTRESOURCEA(kPickleResourceId), kPickleResourceType);
  HGLOBAL handle = res ? LoadResource(nullptr, res) : nullptr;
  const auto* bytes = handle ? static_cast<const uint8_t*>(LockResource(handle)) : nullptr;
  if (!bytes || SizeofResource(nullptr, res) < kPickleSize ||
      std::memcmp(bytes + kPickleOverlayOffset, kPickleTag, kPickleTagLength) == 0)
    return info;
  info.overlayOffset = readLE32(bytes + kPickleOverlayOffset);
  if (info.overlayOffset != 0) info.resourceStoreOffset = readLE32(bytes + kPickleStoreOffset);
  return info;
}

bool ownPath(std::string* path) {
  char buffer[1024];
  const DWORD n = GetModuleFileNameA(nullptr, buffer, sizeof buffer);
  if (n == 0 || n >= sizeof buffer) return false;
  path->assign(buffer, n);
  return true;
}

bool loadImage(LoadedImage* blobs, std::string* failure) {
  const PickleInfo pickle = readPickle();
  if (pickle.overlayOffset != 0) {
    std::string path;
    if (!ownPath(&path)) {
      *failure = unreadableImageText("the program's own path could not be found");
      return false;
    }
    if (!readOverlay(path, pickle.overlayOffset, blobs, failure)) return false;
    setApplicationResourceStore(path, pickle.resourceStoreOffset);
  } else {
    if (!readDevelopmentFiles("", blobs, failure)) return false;
    setApplicationResourceStore(kResourceStoreFile, 0);
  }
  if (blobs->dataLength < kDataHeaderSize) {
    *failure = damagedImageText("the data image has no header");
    return false;
  }

  const uint32_t codeBase = uint32_t(reinterpret_cast<uintptr_t>(blobs->code));
  const uint32_t dataBase = uint32_t(reinterpret_cast<uintptr_t>(blobs->data));
  gLinker = new Linker(CodeImage{blobs->code, blobs->codeLength, codeBase});
  Win32LinkTargets targets;
  if (!gLinker->link(blobs->links.data(), uint32_t(blobs->links.size()), dataBase,
                     blobs->dataLength, targets, failure))
    return false;

  if (!applyDataRelocations(blobs->data, blobs->dataLength, blobs->relocations.data(),
                            uint32_t(blobs->relocations.size()), codeBase, dataBase, failure)) {
    *failure = damagedImageText(*failure);
    return false;
  }
  blobs->relocations.clear();
  blobs->relocations.shrink_to_fit();

  const uint32_t entry = readLE32(blobs->data + kDataEntryRoutine);
  if (entry - codeBase >= blobs->codeLength) {
    *failure = damagedImageText("the entry routine lies outside the code image");
    return false;
  }
  return true;
}

}  // namespace

void resolveDeferredLinks() {
  if (!gLinker) return;
  // Plug-in members are found through the plug-in host's registries once it
  // exists; until then none resolves, and each unresolved chain is reported
  // rather than left calling address 0 unannounced.
  gLinker->resolveDeferred(
      [](const std::string&) { return 0u; },
      [](const std::string&) { reportFailedAssertion(AssertionSite::DeferredLinkUnresolved); });
}

bool loadAndRunApplication() {
  LoadedImage blobs;
  std::string failure;
  if (!loadImage(&blobs, &failure)) {
    showMessage(failure);
    return false;
  }
  gProcess.codeBase = blobs.code;
  gProcess.codeLength = blobs.codeLength;
  gProcess.dataBase = blobs.data;
  gProcess.dataLength = blobs.dataLength;
  blobs.keepForever();

  const void* entry =
      reinterpret_cast<const void*>(uintptr_t(readLE32(gProcess.dataBase + kDataEntryRoutine)));
  quilCallCompiled(entry, nullptr, 0);
  return true;
}

}  // namespace quil
