// Command line of quilpack.
#ifndef QUIL_PACKER_CLI_OPTIONS_H
#define QUIL_PACKER_CLI_OPTIONS_H

#include <optional>
#include <string>
#include <vector>

#include "packer.h"

namespace quil {

struct CliOptions {
  std::vector<std::string> objects;
  std::optional<std::string> outDat;
  std::optional<std::string> outExe;
  std::optional<std::string> runtime;
  std::optional<std::string> resources;
  std::optional<std::string> map;
  PackOptions pack;
  bool help = false;
};

// Throws PackError for a malformed command line.
CliOptions parseCommandLine(const std::vector<std::string>& args);

const char* usageText();

}  // namespace quil

#endif
