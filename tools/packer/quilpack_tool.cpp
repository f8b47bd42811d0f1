/*
 * Runs the quilpack command: it parses the arguments, reads each input as either a .qui text file
 * or a COFF object, packs them, optionally builds a resource store, then writes the executable,
 * the blob directory and the map. Packing and the resource store both finish before writeOutputs
 * runs, so an error in either writes nothing. All failures surface as exceptions caught in
 * runQuilpack, which prints one line and returns 1.
 */
#include "quilpack_tool.h"

#include <filesystem>
#include <optional>
#include <utility>

#include "cli_options.h"
#include "coff_reader.h"
#include "file_io.h"
#include "overlay.h"
#include "pack_error.h"
#include "packer.h"
#include "resource_store.h"
#include "tools/sdk/image_format.h"
#include "window_text.h"
#include "window_text_object.h"

namespace quil {

namespace {

namespace fs = std::filesystem;

void writeOutputs(const CliOptions& options, const PackResult& result,
                  const std::optional<Bytes>& store) {
  // Everything is built in memory first, so a refusal leaves no partial output.
  std::vector<std::pair<std::string, Bytes>> files;
  if (options.outExe) {
    // The run-time executable is read only when an executable is requested; buildExecutable
    // attaches the image and the store to it.
    const Bytes runtime = readWholeFile(*options.runtime);
    Bytes exe;
    std::string error;
    if (!buildExecutable(runtime, result.image, store ? &*store : nullptr, exe, error)) {
      throw PackError(*options.runtime + ": " + error);
    }
    files.emplace_back(*options.outExe, std::move(exe));
  }
  if (options.outDat) {
    const fs::path dir(*options.outDat);
    // One file per blob, named from kBlobFiles in blob order.
    for (std::uint32_t i = 0; i < kBlobCount; ++i) {
      files.emplace_back((dir / kBlobFiles[i]).string(), blobOf(result.image, ImageBlob(i)));
    }
    if (store) files.emplace_back((dir / kResourceStoreFile).string(), *store);
  }
  if (options.map) files.emplace_back(*options.map, Bytes(result.map.begin(), result.map.end()));

  if (options.outDat) {
    std::error_code ec;
    // The directory is created only now, after every output has been built in memory.
    fs::create_directories(*options.outDat, ec);
    if (ec) throw PackError("cannot create " + *options.outDat + ": " + ec.message());
    // A store left from an earlier image would be read as this image's.
    if (!store) fs::remove(fs::path(*options.outDat) / kResourceStoreFile, ec);
  }
  for (const auto& [path, contents] : files) writeWholeFile(path, contents);
  if (options.outExe) {
    std::error_code ec;
    // Copies the run-time's permission bits onto the packed executable; a failure here is left in
    // ec and does not fail the run.
    fs::permissions(*options.outExe, fs::status(*options.runtime).permissions(), ec);
  }
}

}  // namespace

int runQuilpack(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  try {
    const CliOptions options = parseCommandLine(args);
    if (options.help) {
      out << usageText();
      return 0;
    }
    std::vector<ObjectFile> objects;
    for (const std::string& path : options.objects) {
      const Bytes file = readWholeFile(path);
      if (fs::path(path).extension() == ".qui") {
        // The readable text form of classes and windows.
        objects.push_back(
            windowTextObject(parseWindowText(std::string(file.begin(), file.end()), path), path));
      } else {
        objects.push_back({path, readCoffObject(file, path)});
      }
    }
    const PackResult result = packObjects(objects, options.pack);
    std::optional<Bytes> store;
    if (options.resources) {
      Bytes bytes;
      std::string error;
      if (!buildResourceStore(readResourceList(*options.resources), bytes, error)) {
        throw PackError(*options.resources + ": " + error);
      }
      store = std::move(bytes);
    }
    writeOutputs(options, result, store);
    return 0;
  } catch (const std::exception& e) {
    err << "quilpack: error: " << e.what() << "\n";
    return 1;
  }
}

}  // namespace quil
