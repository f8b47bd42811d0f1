// The number/text conversions against the host's C library on a fixed-seed
// random corpus and on the fuzzer's corpus kept in the tree, under the
// sanitizers.
#include <dirent.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "number_text_properties.h"

namespace quil {
namespace {

// The returned text describes the first property that failed, and empty means all held. ASSERT
// only returns from this helper, so callers check HasFatalFailure to stop.
void expectProperties(const std::vector<uint8_t>& input) {
  const std::string failure = checkNumberTextProperties(input.data(), input.size());
  ASSERT_EQ(failure, "");
}

// Numbers the conversions treat differently: boundaries of the plain text's
// forms, halves, extremes, and raw bits of every kind.
double someNumber(std::mt19937_64& random) {
  // Case 0 multiplies each edge by a random sign, so every entry also occurs negated: -0.0 can
  // turn into 0, and the two infinities swap.
  static const double kEdges[] = {0,
                                  -0.0,
                                  0.5,
                                  2.5,
                                  1e6,
                                  1000001,
                                  1e-5,
                                  9.9999999e-6,
                                  0.00390625,
                                  1048576.5,
                                  1e300,
                                  5e-324,
                                  2.2250738585072014e-308,
                                  1.7976931348623157e308,
                                  1.0 / 0.0,
                                  -1.0 / 0.0};
  // Four equally likely sources. The first is an edge value with random sign. The second is 64
  // random raw bits, which include NaNs, subnormals and infinities. The third is a multiple of 1/8
  // from -125000 to 125000. The fourth is an integer below a million scaled by 2^-60 up to 2^19.
  switch (random() % 4) {
    case 0:
      return kEdges[random() % std::size(kEdges)] * (random() % 2 ? 1 : -1);
    case 1: {
      const uint64_t bits = random();
      double x;
      std::memcpy(&x, &bits, sizeof x);
      return x;
    }
    case 2:
      return double(int64_t(random() % 2000001) - 1000000) / 8;  // exact halves and more
    default:
      return std::ldexp(double(random() % 1000000), int(random() % 80) - 60);
  }
}

// The length is uniform in 0 ... maxLength, so empty strings occur. Each character is drawn
// uniformly from the alphabet, which must not be empty.
std::string pick(std::mt19937_64& random, const std::string& alphabet, size_t maxLength) {
  std::string s(random() % (maxLength + 1), ' ');
  for (char& c : s) c = alphabet[random() % alphabet.size()];
  return s;
}

void append(std::vector<uint8_t>& v, const void* p, size_t n) {
  const auto* b = static_cast<const uint8_t*>(p);
  v.insert(v.end(), b, b + n);
}

// The fixed seed makes any failure reproduce. The round number cycles the first byte through 0 to
// 3, and checkNumberTextProperties takes it modulo 4 to choose text reading, any format, plain
// text or the C forms.
TEST(NumberTextNative, RandomInputsAgreeWithTheCLibrary) {
  std::mt19937_64 random(20240611);
  for (int round = 0; round < 200000; ++round) {
    const uint8_t mode = uint8_t(round % 4);
    std::vector<uint8_t> input{mode};
    if (mode == 0) {
      // Mode 0 uses up to 24 bytes mixing digits, signs, exponent letters, whitespace, the radix
      // prefixes and the letters of "inf" and "nan".
      const std::string text = pick(random, "0123456789.eE+- \t&hHbBoOxXinfa,", 24);
      append(input, text.data(), text.size());
    } else {
      // In mode 1 this byte, taken modulo 4, picks the separator choice and comes before the 8
      // bytes of the number; the format follows them.
      if (mode == 1) input.push_back(uint8_t(random()));
      const double x = someNumber(random);
      append(input, &x, sizeof x);
      if (mode == 1) {
        const std::string format = pick(random, "#0.,%Ee+-\\;()$ab", 20);
        append(input, format.data(), format.size());
      }
      // Mode 3 needs 10 bytes after the mode: the number, one byte whose value modulo 40 is the
      // count of decimals, and one whose low bit chooses the exponent form. Mode 2 needs only the
      // 8 bytes.
      if (mode == 3) {
        input.push_back(uint8_t(random()));
        input.push_back(uint8_t(random()));
      }
    }
    expectProperties(input);
    // Stops at the first failure rather than repeating it across up to 200000 rounds.
    if (HasFatalFailure()) return;
  }
}

TEST(NumberTextNative, FuzzCorpusInTheTree) {
  DIR* dir = opendir(QUIL_NUMBER_TEXT_CORPUS);
  // A missing corpus directory fails the test instead of passing it with nothing checked.
  ASSERT_NE(dir, nullptr) << QUIL_NUMBER_TEXT_CORPUS;
  int files = 0;
  while (const dirent* entry = readdir(dir)) {
    // Skips "." and "..", as well as any hidden file.
    if (entry->d_name[0] == '.') continue;
    std::ifstream in(std::string(QUIL_NUMBER_TEXT_CORPUS) + "/" + entry->d_name, std::ios::binary);
    // Reads the whole file as raw bytes; its first byte chooses the property, just as in the
    // random test.
    const std::vector<uint8_t> input{std::istreambuf_iterator<char>(in), {}};
    SCOPED_TRACE(entry->d_name);
    expectProperties(input);
    ++files;
  }
  closedir(dir);
  // An empty directory would otherwise pass without checking anything.
  EXPECT_GT(files, 0);
}

}  // namespace
}  // namespace quil
