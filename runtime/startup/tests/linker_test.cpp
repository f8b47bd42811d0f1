/*
 * Checks Linker, which patches a code image from a stream of link records. A symbol record names a
 * routine and heads a chain of call sites, each call's displacement field holding the offset of
 * the next site with 0 ending it; linking resolves the name through LinkTargets and rewrites every
 * field on the chain as a relative call to that routine. A data record adds the data base to a
 * 32-bit word in the code. Names starting "!X" go to a library, other "!" names are deferred for
 * later resolution, and damaged records or chains fail with a reason.
 */
#include "runtime/startup/linker.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

#include "runtime/base/byte_order.h"
#include "runtime/base/case_fold.h"
#include "tools/sdk/image_format.h"

namespace quil {
namespace {

constexpr uint32_t kCodeBase = 0x00400000, kDataBase = 0x00800000, kDataLength = 0x100;

// Records every question linking asks; answers from small maps.
class FakeTargets : public LinkTargets {
 public:
  std::map<std::string, uint32_t> runtime{{"RuntimeInit", 0x1000}, {"StringLen", 0x2000}};
  std::map<std::string, uint32_t> library{{"kernel32.dll!_lcreat", 0x3000},
                                          {"KERNEL32.DLL!_lwrite", 0x3100}};
  std::vector<std::string> asked;

  uint32_t runtimeRoutine(const std::string& name) override {
    asked.push_back(name);
    for (auto& [n, a] : runtime)
      if (equalFolded(n.data(), n.size(), name.data(), name.size())) return a;
    return 0;
  }
  bool libraryRoutine(const std::string& lib, const std::string& routine, uint32_t* address,
                      std::string* failure) override {
    asked.push_back("!" + lib + "!" + routine);
    auto it = library.find(lib + "!" + routine);
    if (it == library.end()) {
      *failure = "no " + routine + " in " + lib;
      return false;
    }
    *address = it->second;
    return true;
  }
};

// A code image of NOPs with call instructions placed by the test.
struct Code {
  // Every byte a test did not place is a NOP, so a site without a placed call fails the
  // call-instruction check.
  std::vector<uint8_t> bytes = std::vector<uint8_t>(256, 0x90);

  // Puts a call at `site - 1` whose displacement field (at `site`) holds `next`.
  void call(uint32_t site, uint32_t next) {
    bytes[site - 1] = kCallRel32;
    writeLE32(&bytes[site], next);
  }
  // Threads calls at the given sites into one chain; returns its head.
  uint32_t chain(std::vector<uint32_t> sites) {
    // Site i's field holds site i+1 and the last holds 0: chain({10, 40}) puts 40 in bytes 10 to
    // 13, 0 in bytes 40 to 43, and returns 10.
    for (size_t i = 0; i < sites.size(); ++i)
      call(sites[i], i + 1 < sites.size() ? sites[i + 1] : 0);
    return sites.empty() ? 0 : sites[0];
  }
  CodeImage image() { return CodeImage{bytes.data(), uint32_t(bytes.size()), kCodeBase}; }
  // Where the call whose displacement is at `site` goes.
  uint32_t target(uint32_t site) const { return kCodeBase + site + 4 + readLE32(&bytes[site]); }
};

// A symbol record is kLinkSymbol, the chain head as a 32-bit little-endian value, a one-byte name
// length and the name; a data record is kLinkDataAddress and a 32-bit offset into the code. raw
// adds a single byte for tests of kind bytes and truncation.
struct Records {
  Bytes bytes;
  Records& symbol(uint32_t head, const std::string& name) {
    bytes.push_back(kLinkSymbol);
    appendLE32(bytes, head);
    bytes.push_back(uint8_t(name.size()));
    bytes.insert(bytes.end(), name.begin(), name.end());
    return *this;
  }
  Records& data(uint32_t offset) {
    bytes.push_back(kLinkDataAddress);
    appendLE32(bytes, offset);
    return *this;
  }
  Records& raw(uint8_t b) {
    bytes.push_back(b);
    return *this;
  }
};

bool link(Code& code, const Records& r, FakeTargets& t, std::string* failure,
          Linker** out = nullptr) {
  // Each call deletes the previous Linker, so a pointer handed out through `out` stays valid only
  // until the next link call; keeping it alive lets a test resolve deferred names after linking.
  static Linker* keep = nullptr;
  delete keep;
  keep = new Linker(code.image());
  if (out) *out = keep;
  return keep->link(r.bytes.data(), uint32_t(r.bytes.size()), kDataBase, kDataLength, t, failure);
}

TEST(Linker, ChainOfSeveralSitesAllReachTheRoutine) {
  Code code;
  const uint32_t head = code.chain({10, 40, 90, 200});
  FakeTargets t;
  std::string failure;
  ASSERT_TRUE(link(code, Records().symbol(head, "RuntimeInit"), t, &failure)) << failure;
  // The displacement is relative to the end of its 4-byte field: reaching 0x1000 from site 10
  // stores 0x1000 - (0x400000 + 14), so each site's field differs.
  for (uint32_t site : {10u, 40u, 90u, 200u}) EXPECT_EQ(code.target(site), 0x1000u) << site;
  // Each site has its own displacement.
  EXPECT_NE(readLE32(&code.bytes[10]), readLE32(&code.bytes[40]));
}

TEST(Linker, NamesMatchInAnyLetterCase) {
  for (const char* name : {"RUNTIMEINIT", "runtimeinit", "RuntimeInit"}) {
    Code code;
    const uint32_t head = code.chain({20});
    FakeTargets t;
    std::string failure;
    ASSERT_TRUE(link(code, Records().symbol(head, name), t, &failure)) << name << ": " << failure;
    EXPECT_EQ(code.target(20), 0x1000u) << name;
  }
}

TEST(Linker, DataAddressesGetTheDataBase) {
  Code code;
  // Offset 0x0B is not 4-aligned; data records patch at any byte offset.
  writeLE32(&code.bytes[0x0B], 0x10);
  writeLE32(&code.bytes[0x40], kDataLength);  // one past the end is still inside
  FakeTargets t;
  std::string failure;
  ASSERT_TRUE(link(code, Records().data(0x0B).data(0x40), t, &failure)) << failure;
  EXPECT_EQ(readLE32(&code.bytes[0x0B]), kDataBase + 0x10);
  EXPECT_EQ(readLE32(&code.bytes[0x40]), kDataBase + kDataLength);
}

TEST(Linker, HeadZeroAndOtherKindBytes) {
  Code code;
  const uint32_t head = code.chain({30});
  FakeTargets t;
  std::string failure;
  Records r;
  // Kind bytes 0x00, 0x7F, 0xFF and 0x03 between records are passed over without failing, and a
  // head of 0 means a record with no sites.
  r.raw(0x00).symbol(0, "StringLen").raw(0x7F).raw(0xFF).symbol(head, "StringLen").raw(0x03);
  // A record without sites links nothing and is no error, even for a name
  // the run-time does not have.
  r.symbol(0, "NoSuchRoutine");
  ASSERT_TRUE(link(code, r, t, &failure)) << failure;
  EXPECT_EQ(code.target(30), 0x2000u);
}

TEST(Linker, LibraryRoutinesAndTheirFailureText) {
  Code code;
  const uint32_t a = code.chain({10, 50}), b = code.chain({100});
  FakeTargets t;
  std::string failure;
  ASSERT_TRUE(
      link(code, Records().symbol(a, "!Xkernel32.dll!_lcreat").symbol(b, "!XKERNEL32.DLL!_lwrite"),
           t, &failure))
      << failure;
  // The library name keeps its letter case up to the second "!", as the exact map keys in
  // FakeTargets require.
  EXPECT_EQ(code.target(10), 0x3000u);
  EXPECT_EQ(code.target(50), 0x3000u);
  EXPECT_EQ(code.target(100), 0x3100u);

  Code bad;
  FakeTargets t2;
  const uint32_t c = bad.chain({10}), d = bad.chain({60});
  EXPECT_FALSE(link(bad, Records().symbol(c, "!Xkernel32.dll!_nothere").symbol(d, "RuntimeInit"),
                    t2, &failure));
  // The library's own failure text is passed back unchanged, without the load-failure preamble.
  EXPECT_EQ(failure, "no _nothere in kernel32.dll");
  // Linking stops at the failing record: the next one is never asked.
  EXPECT_EQ(t2.asked, std::vector<std::string>{"!kernel32.dll!_nothere"});
}

TEST(Linker, UnknownRuntimeNameFailsNamingTheRoutine) {
  Code code;
  const uint32_t head = code.chain({10});
  FakeTargets t;
  std::string failure;
  EXPECT_FALSE(link(code, Records().symbol(head, "RuntimeNoSuch"), t, &failure));
  EXPECT_EQ(failure,
            "The application could not be loaded because the routine RuntimeNoSuch could not be "
            "found in the run-time.");
}

TEST(Linker, PluginMembersAreDeferredNewestFirstAndResolvedLater) {
  Code code;
  const uint32_t a = code.chain({10, 30}), b = code.chain({60});
  FakeTargets t;
  std::string failure;
  Linker* linker = nullptr;
  ASSERT_TRUE(
      link(code, Records().symbol(a, "!MWidget!Spin").symbol(b, "!GSpeed"), t, &failure, &linker))
      << failure;
  // A "!" without X is deferred with its leading "!" dropped, and the later record comes first.
  ASSERT_EQ(linker->deferred().size(), 2u);
  EXPECT_EQ(linker->deferred()[0].name, "GSpeed");
  EXPECT_EQ(linker->deferred()[1].name, "MWidget!Spin");
  EXPECT_EQ(readLE32(&code.bytes[10]), 30u);  // untouched until resolved

  std::vector<std::string> unresolved;
  // Each deferred name goes to the first function; a non-zero address patches its chain, 0 sends
  // the name to the second function, and the list is emptied either way.
  linker->resolveDeferred([](const std::string& n) { return n == "MWidget!Spin" ? 0x5000u : 0u; },
                          [&](const std::string& n) { unresolved.push_back(n); });
  EXPECT_EQ(code.target(10), 0x5000u);
  EXPECT_EQ(code.target(30), 0x5000u);
  EXPECT_EQ(unresolved, std::vector<std::string>{"GSpeed"});
  EXPECT_TRUE(linker->deferred().empty());
}

TEST(Linker, RefusesDamagedRecordsAndChains) {
  struct Case {
    const char* what;
    std::function<Records(Code&)> make;
    const char* expect;  // part of the failure text
  } cases[] = {
      {"site beyond the code", [](Code&) { return Records().symbol(300, "RuntimeInit"); },
       "outside the code image"},
      {"site in the last 3 bytes",
       [](Code& c) {
         // The opcode at 253 passes the call check, but the field at 254 needs bytes 254 to 257 of
         // a 256-byte image.
         c.bytes[253] = kCallRel32;
         return Records().symbol(254, "RuntimeInit");
       },
       "outside the code image"},
      {"chain running outside",
       [](Code& c) {
         c.call(10, 5000);
         return Records().symbol(10, "RuntimeInit");
       },
       "outside the code image"},
      {"site that is not a call", [](Code&) { return Records().symbol(10, "RuntimeInit"); },
       "not a call instruction"},
      {"chain that loops",
       [](Code& c) {
         // 10 leads to 40 and 40 back to 10; the loop is reported instead of being followed
         // forever.
         c.call(10, 40);
         c.call(40, 10);
         return Records().symbol(10, "RuntimeInit");
       },
       "loops"},
      {"site that loops on itself",
       [](Code& c) {
         c.call(10, 10);
         return Records().symbol(10, "StringLen");
       },
       "loops"},
      {"two chains meeting",
       [](Code& c) {
         // The first record links 10 and 40; the second chain then reaches 40, which the first has
         // already claimed.
         c.call(10, 40);
         c.call(40, 0);
         c.call(70, 40);
         return Records().symbol(10, "RuntimeInit").symbol(70, "StringLen");
       },
       "meets another"},
      {"data address outside", [](Code&) { return Records().data(254); }, "outside the code image"},
      {"data address pointing past the data",
       [](Code& c) {
         // kDataLength itself is accepted as one past the end, so one more is the first refused
         // value.
         writeLE32(&c.bytes[8], kDataLength + 1);
         return Records().data(8);
       },
       "outside the data image"},
      {"data address twice",
       [](Code& c) {
         writeLE32(&c.bytes[8], 4);
         return Records().data(8).data(8);
       },
       "claimed twice"},
      {"cut-short symbol record",
       [](Code& c) {
         Records r = Records().symbol(c.chain({10}), "RuntimeInit");
         r.bytes.pop_back();
         return r;
       },
       "cut short"},
      {"cut-short data record",
       [](Code&) {
         Records r = Records().data(8);
         r.bytes.pop_back();
         return r;
       },
       "cut short"},
      {"library record without routine",
       [](Code& c) { return Records().symbol(c.chain({10}), "!Xkernel32.dll"); },
       "names no routine"},
  };
  for (const Case& c : cases) {
    Code code;
    Records r = c.make(code);
    const std::vector<uint8_t> before = code.bytes;
    FakeTargets t;
    std::string failure;
    EXPECT_FALSE(link(code, r, t, &failure)) << c.what;
    EXPECT_NE(failure.find(c.expect), std::string::npos) << c.what << ": " << failure;
    EXPECT_EQ(failure.rfind("The application could not be loaded because ", 0), 0u) << failure;
    // A refused record is refused before any of it is patched (in the cases
    // of two records, the first one was sound and did link).
    const std::string expect = c.expect;
    // Only these two cases fail on a second record after the first has patched the code, so only
    // they skip the unchanged-bytes check.
    if (expect != "meets another" && expect != "claimed twice") {
      EXPECT_EQ(code.bytes, before) << c.what;
    }
  }
}

}  // namespace
}  // namespace quil
