/*
 * otherGroupMembers calls enclosingPane for the radio and again for every sibling with its tab
 * key, so finding a group costs time that grows with the square of the sibling count.
 */
#include "radio_group.h"

namespace quil {

size_t enclosingPane(const std::vector<GroupMember>& siblings, size_t index) {
  if (index >= siblings.size()) return kNoEnclosingPane;
  const GroupMember& radio = siblings[index];
  size_t found = kNoEnclosingPane;
  for (size_t i = 0; i < siblings.size(); ++i) {
    const GroupMember& p = siblings[i];
    if (i == index || p.tabKey != radio.tabKey || !p.bounds.contains(radio.bounds)) continue;
    if (found == kNoEnclosingPane) {
      found = i;
      continue;
    }
    const Rect16& best = siblings[found].bounds;
    // A later pane replaces the one found only when it is smaller in both dimensions. Against a
    // 100x80 box found first, a 90x80 one is passed over.
    if (p.bounds.width() < best.width() && p.bounds.height() < best.height()) found = i;
  }
  return found;
}

std::vector<size_t> otherGroupMembers(const std::vector<GroupMember>& siblings, size_t index) {
  std::vector<size_t> out;
  if (index >= siblings.size()) return out;
  const size_t group = enclosingPane(siblings, index);
  // The indexes returned may name any kind of pane, not only radios.
  for (size_t i = 0; i < siblings.size(); ++i)
    if (i != index && i != group && siblings[i].tabKey == siblings[index].tabKey &&
        enclosingPane(siblings, i) == group)
      out.push_back(i);
  return out;
}

}  // namespace quil
