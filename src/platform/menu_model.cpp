/*
 * Holds the menu bar as a tree of items and searches or edits it by command identifier. Walks go
 * depth first, in the order the entries stand, and a popup is never matched by its own id.
 * Successful edits raise the revision, and SetChecked raises it even when no item matched.
 */
#include "platform/menu_model.h"

#include <utility>

namespace mavelt {

namespace {

template <typename Visit>
bool ForEach(std::vector<MenuItem>& items, Visit&& visit) {
  for (size_t i = 0; i < items.size(); ++i) {
    // A visitor that inserts must return true, or the walk would meet the same item again one
    // place further on.
    if (visit(items, i)) return true;
    if (items[i].popup && ForEach(items[i].items, visit)) return true;
  }
  return false;
}

const MenuItem* FindIn(const std::vector<MenuItem>& items, int id) {
  for (const MenuItem& item : items) {
    if (!item.popup && item.id == id) return &item;
    if (item.popup) {
      if (const MenuItem* found = FindIn(item.items, id)) return found;
    }
  }
  return nullptr;
}

}  // namespace

MenuItem MenuCommandItem(int id, std::string_view label_sjis, bool checked) {
  return MenuItem{id, std::string(label_sjis), checked, false, {}};
}

MenuItem MenuPopup(std::string_view label_sjis, std::vector<MenuItem> items) {
  return MenuItem{0, std::string(label_sjis), false, true, std::move(items)};
}

void MenuModel::Clear() {
  bar_.clear();
  ++revision_;
}

void MenuModel::Append(MenuItem item) {
  bar_.push_back(std::move(item));
  ++revision_;
}

bool MenuModel::InsertBefore(int id, MenuItem item) {
  bool done = ForEach(bar_, [&](std::vector<MenuItem>& items, size_t i) {
    if (items[i].popup || items[i].id != id) return false;
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(i), std::move(item));
    return true;
  });
  if (done) ++revision_;
  return done;
}

bool MenuModel::InsertFirst(int depth, MenuItem item) {
  std::vector<MenuItem>* target = &bar_;
  // Depth 0 is the bar itself; depth 2 goes into the popup of the bar's first entry, then into the
  // popup of that menu's first entry.
  for (int level = 0; level < depth; ++level) {
    if (target->empty() || !target->front().popup) return false;
    target = &target->front().items;
  }
  target->insert(target->begin(), std::move(item));
  ++revision_;
  return true;
}

bool MenuModel::RemoveTopLevel(int position) {
  if (position < 0 || position >= static_cast<int>(bar_.size())) return false;
  bar_.erase(bar_.begin() + position);
  ++revision_;
  return true;
}

void MenuModel::SetChecked(int id, bool checked) {
  ForEach(bar_, [&](std::vector<MenuItem>& items, size_t i) {
    if (!items[i].popup && items[i].id == id) items[i].checked = checked;
    // Returning false keeps the walk going, so that further items with the same identifier are
    // reached.
    return false;
  });
  ++revision_;
}

bool MenuModel::IsChecked(int id) const {
  const MenuItem* item = Find(id);
  return item && item->checked;
}

// The pointer leads into the menu's own vectors, so it must not be kept across an edit that adds
// or removes entries.
const MenuItem* MenuModel::Find(int id) const {
  return FindIn(bar_, id);
}

}  // namespace mavelt
