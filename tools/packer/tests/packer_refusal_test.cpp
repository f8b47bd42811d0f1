// Objects the image cannot represent, built by the real toolchain, and the
// one-line reasons the packer gives for refusing them.
#include <gtest/gtest.h>

#include "test_support.h"
#include "tools/packer/pack_error.h"
#include "tools/packer/packer.h"

namespace quil {
namespace {

// One refusal: the fixtures packed together, message fragments that must all appear, and the entry
// and description names, defaulted so most cases give only the first three fields.
struct RefusalCase {
  const char* name;
  std::vector<std::string> objects;
  std::vector<std::string> reasonParts;  // each must appear in the message
  std::string entry = "QuilMain";
  std::string description = "QuilAppDescription";
};

// Prints just the case name in gtest's output.
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class PackerRefusal : public ::testing::TestWithParam<RefusalCase> {};

// Packing must throw PackError; each fragment is searched for on its own, so the message may carry
// more text, such as the hex offset after "+0x".
TEST_P(PackerRefusal, NamesTheProblem) {
  const RefusalCase& c = GetParam();
  PackOptions options;
  options.entryName = c.entry;
  options.descriptionName = c.description;
  // Each case loads its fixtures afresh and uses its own entry and description names.
  try {
    packObjects(test::loadFixtures(c.objects), options);
    // Reached only when packObjects returns instead of throwing.
    ADD_FAILURE() << "packed although it should refuse";
  } catch (const PackError& e) {
    const std::string message = e.what();
    for (const std::string& part : c.reasonParts) {
      EXPECT_NE(message.find(part), std::string::npos)
          << "missing \"" << part << "\" in: " << message;
    }
    EXPECT_EQ(message.find('\n'), std::string::npos) << "messages are one line";
  }
}

// Cases whose fixtures lack QuilMain name a routine they do define as the entry;
// description_is_code repeats QuilMain because positional initialisation reaches the description
// only through the entry field. The lambda names each test after its case.
INSTANTIATE_TEST_SUITE_P(
    Cases, PackerRefusal,
    ::testing::Values(
        RefusalCase{"unknown_runtime_name",
                    {"unknown_call.o"},
                    {"undefined symbol _NoSuchRoutine called at unknown_call.o .text$QuilMain+0x",
                     ": the run-time provides no routine of that name"}},
        RefusalCase{"undefined_data_from_code",
                    {"extern_data.o"},
                    {"undefined symbol _missing_counter", "extern_data.o .text$QuilMain+0x"}},
        RefusalCase{"undefined_data_from_data",
                    {"data_to_undefined.o"},
                    {"undefined symbol _missing_counter",
                     "from data at data_to_undefined.o .data$counter_pointer+0x0"}},
        RefusalCase{
            "routine_address_in_code",
            {"code_address.o"},
            {"the address of routine", "code_address.o .text$QuilMain+0x", "initialised data"}},
        RefusalCase{"relative_reference_to_data",
                    {"call_into_data.o"},
                    {"relative reference from code to data", "call_into_data.o .text$caller+0x"},
                    "caller"},
        RefusalCase{"jump_to_runtime_name",
                    {"jump_to_runtime.o"},
                    {"undefined symbol _BitwiseAnd", "jump_to_runtime.o .text$jumper+0x",
                     "call (E8 rel32)"},
                    "jumper"},
        RefusalCase{"duplicate_definition",
                    {"app.o", "app_util.o", "duplicate_util.o"},
                    {"symbol _util_twice is defined in both app_util.o and duplicate_util.o"}},
        RefusalCase{"static_constructor",
                    {"constructor.o"},
                    {"constructor.o: section .ctors", "constructors"}},
        RefusalCase{"two_routines_in_one_section",
                    {"two_routines.o"},
                    {"two_routines.o .text$pair holds more than one routine (_first, _second)"},
                    "first"},
        RefusalCase{
            "wrong_epilogue",
            {"bad_ending.o"},
            {"routine _pops_args (bad_ending.o .text$pops_args) does not end with leave; ret"},
            "pops_args"},
        RefusalCase{"routine_label_not_at_section_start",
                    {"misplaced_label.o"},
                    {"routine _late (misplaced_label.o .text$late) does not begin at the start of "
                     "its section"},
                    "late"},
        RefusalCase{
            "no_entry_routine", {"app_util.o"}, {"no object defines the entry routine QuilMain"}},
        RefusalCase{"entry_is_data",
                    {"app.o", "app_util.o"},
                    {"entry routine operations is data"},
                    "operations"},
        RefusalCase{"description_is_code",
                    {"app.o", "app_util.o"},
                    {"application description util_twice is a routine"},
                    "QuilMain",
                    "util_twice"}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quil
