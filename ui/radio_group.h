// Radio groups by geometry. A radio button belongs to the group of its
// enclosing pane: the smallest sibling on its tab page whose bounds hold the
// radio's, edges included (a group box, canvas, rectangle or any other
// pane); radios that no pane encloses form the page's own group. Checking a
// radio unchecks the other members of its group only, so radios inside a
// group box and radios beside it stay independent of each other.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "geometry.h"

namespace quil {

struct GroupMember {
  Rect16 bounds;
  int32_t tabKey;
};

constexpr size_t kNoEnclosingPane = size_t(-1);

// The index among `siblings` of the pane enclosing siblings[index]: of the
// other panes with the same tab key whose bounds hold its bounds, the first
// found, replaced by any later one that is strictly narrower and strictly
// shorter. kNoEnclosingPane when none holds it.
size_t enclosingPane(const std::vector<GroupMember>& siblings, size_t index);

// The other siblings in the same group as siblings[index]: the same tab key
// and the same enclosing pane. The enclosing pane itself is no member.
std::vector<size_t> otherGroupMembers(const std::vector<GroupMember>& siblings, size_t index);

}  // namespace quil
