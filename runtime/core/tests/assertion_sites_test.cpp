// The registry of failed-assertion sites: what users read for a site is
// fixed by its row, and no two checks can be told apart only by the file
// they sit in.
#include "runtime/core/assertion_sites.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "runtime/core/failed_assertion.h"

namespace quil {
namespace {

struct Row {
  const char* name;
  AssertionSite site;
  int16_t number;
  const char* source;
  int32_t line;
  const char* meaning;
};

const Row kRows[] = {
#define QUIL_ASSERTION_SITE(name, number, source, line, meaning) \
  {#name, AssertionSite::name, number, source, line, meaning},
#include "runtime/core/assertion_sites.def"
#undef QUIL_ASSERTION_SITE
};

std::vector<std::string> gReports;
void keepReport(const char* text) { gReports.push_back(text); }

std::string reportOf(AssertionSite site) {
  gReports.clear();
  const FailedAssertionHandler previous = setFailedAssertionHandler(keepReport);
  reportFailedAssertion(site);
  setFailedAssertionHandler(previous);
  EXPECT_EQ(gReports.size(), 1u);
  return gReports.empty() ? std::string() : gReports[0];
}

std::string formatted(int16_t number, const char* source, int32_t line) {
  char text[kFailedAssertionTextSize];
  formatFailedAssertion(text, number, source, line);
  return text;
}

TEST(AssertionSites, EveryReportShowsItsRowsFigures) {
  for (const Row& r : kRows) {
    EXPECT_EQ(reportOf(r.site), formatted(r.number, r.source, r.line)) << r.name;
    EXPECT_NE(r.meaning[0], '\0') << r.name;
  }
}

// What users have been reading; these texts must never change.
TEST(AssertionSites, ReportsReadAsTheyAlwaysHave) {
  const char kMiddle[] =
      "\nPress OK to Continue\nPress Cancel to Quit.\n\n"
      "Please report what caused this error\nalong with the information below.\n\n ";
  const struct {
    AssertionSite site;
    const char* number;
    const char* where;
  } cases[] = {
      {AssertionSite::ObjectUnlockedWithoutReference, "1", "objects : 450"},
      {AssertionSite::NewObjectOfUnknownClass, "1", "RuntimeMain : 1135"},
      {AssertionSite::ClassDescriptionDamaged, "2", "RuntimeMain : 1"},
      {AssertionSite::BuiltInClassUnknown, "2", " : 0"},
      {AssertionSite::CallSiteEntryUnknown, "4", "win32exception : 111"},
      {AssertionSite::GuardedRecordNotLive, "1", "dump : 64"},
      {AssertionSite::StringByteOfAbsentString, "1", "string : 210"},
      {AssertionSite::VectorInsertWideOutside, "1", "array : 156"},
      {AssertionSite::ArrayAbsentAtDirectWriteObject, "1", "commonruntime : 1112"},
      // Lines once taken from where the check sat, frozen as they were.
      {AssertionSite::ArrayIndexNotDirect, "1", "commonruntime : 69"},
      {AssertionSite::BooleanArrayAbsentAtAppend, "1", "commonruntime : 123"},
      {AssertionSite::ProjectItemDamaged, "3", "RuntimeMain : 103"},
      {AssertionSite::ProjectItemKindUnknown, "3", " : 0"},
      {AssertionSite::DeferredLinkUnresolved, "4", "RuntimeMain : 449"},
  };
  for (const auto& c : cases) {
    const std::string expected = std::string("Failed Assertion: ") + c.number + kMiddle + c.where;
    EXPECT_EQ(reportOf(c.site), expected) << c.where;
    char text[kFailedAssertionTextSize];
    formatFailedAssertion(text, c.site);
    EXPECT_EQ(std::string(text), expected) << c.where;
  }
}

// A source and line names one check, except for the pairs that users have
// long seen shared.
TEST(AssertionSites, NoTwoSitesShareASourceAndLineUnlessListed) {
  const std::set<std::set<std::string>> shared = {
      {"ArrayAbsentAtRedim", "ArrayAbsentAtAppend"},               // commonruntime : 20
      {"ArrayAbsentAtAccessWrite", "BooleanArrayAbsentAtAppend"},  // commonruntime : 123
      {"BuiltInClassUnknown", "ProjectItemKindUnknown"},           // no source : 0
  };
  std::map<std::pair<std::string, int32_t>, std::set<std::string>> byPlace;
  for (const Row& r : kRows) byPlace[{r.source ? r.source : "(none)", r.line}].insert(r.name);
  std::set<std::set<std::string>> found;
  for (const auto& [place, names] : byPlace) {
    if (names.size() < 2) continue;
    found.insert(names);
    EXPECT_TRUE(shared.count(names)) << place.first << " : " << place.second << " is shared by "
                                     << *names.begin() << " and others";
  }
  EXPECT_EQ(found, shared);  // a listed pair that no longer shares is taken off the list
}

}  // namespace
}  // namespace quil
