/*
 * Table-driven test of shapeRoutine, which takes one routine's raw bytes and either returns shaped
 * code with the kind of ending it found or refuses with a reason. A routine ending in leave; ret
 * gets the empty frame map 2F 00 appended, and a pop ebp; ret ending is first rewritten to leave;
 * ret. Trailing 0x90 bytes after the ret or after a map are dropped. A routine that already
 * carries its own map keeps it unchanged. Refusals cover a missing prologue, any other ending, and
 * a map that is cut short, followed by other bytes, or whose end marker appears inside the code.
 */
#include "tools/packer/routine_shape.h"

#include <gtest/gtest.h>

#include <optional>

namespace quil {
namespace {

// For refused cases `ending` is not checked, and `reason` is not used when `output` is set, so
// those fields hold filler values.
struct ShapeCase {
  const char* name;
  Bytes input;
  std::optional<Bytes> output;  // nullopt: refused
  RoutineEnding ending;
  const char* reason;  // part of the refusal
};

void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

class RoutineShape : public ::testing::TestWithParam<ShapeCase> {};

// On success the whole shaped code and the ending must match; on refusal `reason` only needs to
// contain the case's text.
TEST_P(RoutineShape, ShapesOrRefuses) {
  const ShapeCase& c = GetParam();
  ShapedRoutine routine;
  std::string reason;
  const bool ok = shapeRoutine(c.input, routine, reason);
  if (c.output) {
    ASSERT_TRUE(ok) << reason;
    EXPECT_EQ(routine.code, *c.output);
    EXPECT_EQ(routine.ending, c.ending);
  } else {
    ASSERT_FALSE(ok);
    EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
  }
}

// Short aliases keep each row compact. The three messages are matched as substrings, so the
// shaper's wording must keep containing them.
constexpr auto Leave = RoutineEnding::LeaveRet;
constexpr auto Pop = RoutineEnding::PopRet;
constexpr auto Map = RoutineEnding::FrameMap;
constexpr const char* kNoPrologue = "does not start with push ebp; mov ebp,esp";
constexpr const char* kNoEpilogue = "does not end with leave; ret";
constexpr const char* kBadMap = "end marker C9 C3 2F";

// Worked example: in pop_ebp_ret_rewritten the last two bytes 5D C3 become C9 C3 and 2F 00
// follows, so 8 input bytes give 10. Among refusals, two bytes cannot hold the prologue, and a ret
// with a pop count or no ret at all does not count as leave; ret. A map that stops before its
// terminator or mid-clause is refused, as is 0x8B after a complete map, unlike 0x90.
INSTANTIATE_TEST_SUITE_P(
    Cases, RoutineShape,
    ::testing::Values(
        ShapeCase{"leave_ret_gets_empty_map",
                  {0x55, 0x89, 0xE5, 0x90, 0xC9, 0xC3},
                  Bytes{0x55, 0x89, 0xE5, 0x90, 0xC9, 0xC3, 0x2F, 0x00},
                  Leave,
                  ""},
        ShapeCase{"pop_ebp_ret_rewritten",
                  {0x55, 0x89, 0xE5, 0x8B, 0x45, 0x08, 0x5D, 0xC3},
                  Bytes{0x55, 0x89, 0xE5, 0x8B, 0x45, 0x08, 0xC9, 0xC3, 0x2F, 0x00},
                  Pop,
                  ""},
        ShapeCase{"alignment_padding_dropped",
                  {0x55, 0x89, 0xE5, 0xC9, 0xC3, 0x90, 0x90, 0x90},
                  Bytes{0x55, 0x89, 0xE5, 0xC9, 0xC3, 0x2F, 0x00},
                  Leave,
                  ""},
        ShapeCase{
            "own_map_with_locals_kept",
            {0x55, 0x89, 0xE5, 0xC9, 0xC3, 0x2F, 0x06, 0xFF, 0xF8, 0x05, 0xFF, 0xF4, 0x00},
            Bytes{0x55, 0x89, 0xE5, 0xC9, 0xC3, 0x2F, 0x06, 0xFF, 0xF8, 0x05, 0xFF, 0xF4, 0x00},
            Map,
            ""},
        // A catch clause's 7 bytes may hold zeroes; they do not end the map.
        ShapeCase{
            "own_map_with_catch_clause_kept",
            {0x55, 0x89, 0xE5, 0xC9, 0xC3, 0x2F, 0x04, 0x00, 0x01, 0x00, 0x00, 0x00, 0x10, 0x00},
            Bytes{0x55, 0x89, 0xE5, 0xC9, 0xC3, 0x2F, 0x04, 0x00, 0x01, 0x00, 0x00, 0x00, 0x10,
                  0x00},
            Map,
            ""},
        ShapeCase{"own_empty_map_kept",
                  {0x55, 0x89, 0xE5, 0xC9, 0xC3, 0x2F, 0x00},
                  Bytes{0x55, 0x89, 0xE5, 0xC9, 0xC3, 0x2F, 0x00},
                  Map,
                  ""},
        ShapeCase{"own_map_padding_dropped",
                  {0x55, 0x89, 0xE5, 0xC9, 0xC3, 0x2F, 0x00, 0x90},
                  Bytes{0x55, 0x89, 0xE5, 0xC9, 0xC3, 0x2F, 0x00},
                  Map,
                  ""},
        ShapeCase{"missing_prologue",
                  {0x90, 0x89, 0xE5, 0xC9, 0xC3},
                  std::nullopt,
                  Leave,
                  kNoPrologue},
        ShapeCase{"too_short", {0x55, 0x89}, std::nullopt, Leave, kNoPrologue},
        ShapeCase{"bare_ret", {0x55, 0x89, 0xE5, 0xC3}, std::nullopt, Leave, kNoEpilogue},
        ShapeCase{"ret_with_pop_count",
                  {0x55, 0x89, 0xE5, 0x5D, 0xC2, 0x04, 0x00},
                  std::nullopt,
                  Leave,
                  kNoEpilogue},
        ShapeCase{
            "falls_off_the_end", {0x55, 0x89, 0xE5, 0x31, 0xC0}, std::nullopt, Leave, kNoEpilogue},
        ShapeCase{"map_without_terminator",
                  {0x55, 0x89, 0xE5, 0xC9, 0xC3, 0x2F, 0x06, 0xFF},
                  std::nullopt,
                  Leave,
                  kBadMap},
        ShapeCase{"catch_clause_cut_short",
                  {0x55, 0x89, 0xE5, 0xC9, 0xC3, 0x2F, 0x04, 0x00, 0x01, 0x00},
                  std::nullopt,
                  Leave,
                  kBadMap},
        ShapeCase{"bytes_after_map",
                  {0x55, 0x89, 0xE5, 0xC9, 0xC3, 0x2F, 0x00, 0x8B},
                  std::nullopt,
                  Leave,
                  kBadMap},
        // mov eax, 0x002FC3C9 holds the marker; the unwinder would stop there.
        ShapeCase{"marker_inside_code",
                  {0x55, 0x89, 0xE5, 0xB8, 0xC9, 0xC3, 0x2F, 0x00, 0xC9, 0xC3},
                  std::nullopt,
                  Leave,
                  kBadMap}),
    [](const ::testing::TestParamInfo<ShapeCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quil
