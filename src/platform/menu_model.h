#pragma once

// The menu bar as data: popups and items with their command identifiers, Shift-JIS labels and
// check marks. The engine's window logic changes it; the chrome draws it and posts the
// command of the item the player chooses.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mavelt {

struct MenuItem {
  // Command identifier posted when the item is chosen; unused for popups.
  int id = 0;
  std::string label;  // Shift-JIS
  bool checked = false;
  bool popup = false;
  std::vector<MenuItem> items;  // the popup's entries
};

// A command item and a popup with its entries.
MenuItem MenuCommandItem(int id, std::string_view label_sjis, bool checked = false);
MenuItem MenuPopup(std::string_view label_sjis, std::vector<MenuItem> items);

class MenuModel {
 public:
  // The bar, left to right.
  const std::vector<MenuItem>& bar() const { return bar_; }
  // Grows with every change, so that a drawer knows when to redraw.
  uint32_t revision() const { return revision_; }

  void Clear();
  // Appends an entry at the right end of the bar.
  void Append(MenuItem item);
  // Inserts an item directly before the first item with the given identifier (anywhere in the
  // menu); returns false when there is none.
  bool InsertBefore(int id, MenuItem item);

  // Inserts an item at the top of a menu: the bar, or (depth times) the popup of the first entry
  // of the menu reached so far. False, and nothing inserted, when an entry on that road is
  // missing or no popup.
  bool InsertFirst(int depth, MenuItem item);
  // Removes the bar's entry at the position (0 leftmost) with its popup; false when none.
  bool RemoveTopLevel(int position);

  // Check marks: every item with the identifier is changed. Unknown identifiers are ignored,
  // like a menu state set on an item that does not exist.
  void SetChecked(int id, bool checked);
  bool IsChecked(int id) const;
  const MenuItem* Find(int id) const;

 private:
  std::vector<MenuItem> bar_;
  uint32_t revision_ = 0;
};

}  // namespace mavelt
