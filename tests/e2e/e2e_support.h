// Files and folders for end-to-end runs. Every test runs its program in a
// fresh folder under runs\ of the end-to-end directory (the test's working
// directory), which holds the packed applications and quilrun.exe.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace quil::testing {

using Bytes = std::vector<uint8_t>;

// The end-to-end directory (the working directory the test started in).
const std::string& e2eDir();
// e2eDir()\name, without a trailing backslash.
std::string e2ePath(const std::string& name);

// runs\name, created empty.
std::string freshRunFolder(const std::string& name);

bool fileExists(const std::string& path);
Bytes readBytes(const std::string& path);  // empty when unreadable
std::string readText(const std::string& path);
void writeBytes(const std::string& path, const Bytes& bytes);
void copyInto(const std::string& file, const std::string& folder, const std::string& as = "");

}  // namespace quil::testing
