// quilpack: packs i386 COFF objects into an application image for quilrun.exe.
#include <iostream>
#include <string>
#include <vector>

#include "quilpack_tool.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  return quil::runQuilpack(args, std::cout, std::cerr);
}
