/*
 * Checks how linkNameForSymbol turns a symbol name into a link-name kind and text, and that it
 * throws PackError for names it cannot record. Run-time names lose one leading underscore,
 * "__lib$" names become "!X" library names, and "__plugin$" names become "!"-prefixed plugin
 * member names whose kind letter decides whether a class part is expected. A separate test covers
 * isKnownRunTimeName, which matches names against the run-time's entry-point table without regard
 * to case.
 */
#include "tools/packer/link_names.h"

#include <gtest/gtest.h>

#include "tools/packer/pack_error.h"

namespace quil {
namespace {

struct NameCase {
  std::string symbol;
  LinkNameKind kind;
  std::string linkName;
};

// Prints only the first 40 characters, so the 255-character case does not flood gtest's parameter
// printout.
void PrintTo(const NameCase& c, std::ostream* os) { *os << c.symbol.substr(0, 40); }

class LinkNameMapping : public ::testing::TestWithParam<NameCase> {};

TEST_P(LinkNameMapping, MapsSymbolToLinkName) {
  const LinkName name = linkNameForSymbol(GetParam().symbol);
  EXPECT_EQ(name.kind, GetParam().kind);
  EXPECT_EQ(name.name, GetParam().linkName);
}

// The last case is the longest name accepted: one underscore goes and 255 characters remain, and
// the refusal list shows one more is too many.
INSTANTIATE_TEST_SUITE_P(
    Cases, LinkNameMapping,
    ::testing::Values(
        NameCase{"_BitwiseAnd", LinkNameKind::RunTime, "BitwiseAnd"},
        NameCase{"BitwiseAnd", LinkNameKind::RunTime,
                 "BitwiseAnd"},  // assembly without the C underscore
        NameCase{"___udivdi3", LinkNameKind::RunTime, "__udivdi3"},  // only one underscore goes
        NameCase{"__lib$kernel32.dll$_lcreat", LinkNameKind::Library, "!Xkernel32.dll!_lcreat"},
        NameCase{"__lib$user32.dll$MessageBoxA", LinkNameKind::Library, "!Xuser32.dll!MessageBoxA"},
        NameCase{"__lib$a$b$c", LinkNameKind::Library, "!Xa!b$c"},  // split at the first "$"
        NameCase{"__plugin$GShape$Area", LinkNameKind::PluginMember, "!GShape!Area"},
        NameCase{"__plugin$SShape$Color", LinkNameKind::PluginMember, "!SShape!Color"},
        NameCase{"__plugin$WShape$Resize", LinkNameKind::PluginMember, "!WShape!Resize"},
        NameCase{"__plugin$MBeepTwice", LinkNameKind::PluginMember, "!MBeepTwice"},
        NameCase{"_" + std::string(255, 'n'), LinkNameKind::RunTime, std::string(255, 'n')}));

class MalformedLinkName : public ::testing::TestWithParam<std::string> {};

TEST_P(MalformedLinkName, IsRefused) { EXPECT_THROW(linkNameForSymbol(GetParam()), PackError); }

// The last case is refused on length after mapping: "!Xk.dll!" is 8 characters, so 250 routine
// characters make 258, above 255.
INSTANTIATE_TEST_SUITE_P(Cases, MalformedLinkName,
                         ::testing::Values("__lib$kernel32.dll",    // no routine
                                           "__lib$$_lcreat",        // no library
                                           "__lib$kernel32.dll$",   // empty routine
                                           "__lib$a!b$f",           // "!" would split the library
                                           "__plugin$XShape$Area",  // no such kind
                                           "__plugin$M",            // no member
                                           "__plugin$G$Area",       // empty class
                                           "__plugin$GShape$",      // empty member
                                           "_",                     // nothing left
                                           "_" +
                                               std::string(256, 'n'),  // longer than a record holds
                                           "__lib$k.dll$" + std::string(250, 'r')));

TEST(RunTimeNames, KnowsTheEntryPointTableIgnoringCase) {
  for (const char* known : {"BitwiseXor", "bitwisexor", "BITWISEAND", "IntToFP", "FPToInt"}) {
    EXPECT_TRUE(isKnownRunTimeName(known)) << known;
  }
  // Matching is on the whole name, so a prefix or an extra letter fails, and "__udivdi3" is
  // unknown although linkNameForSymbol gives it the RunTime kind.
  for (const char* unknown : {"BitwiseXo", "BitwiseXorr", "NoSuchRoutine", "__udivdi3", ""}) {
    EXPECT_FALSE(isKnownRunTimeName(unknown)) << unknown;
  }
}

}  // namespace
}  // namespace quil
