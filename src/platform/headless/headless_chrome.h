#pragma once

// Headless window furniture: message boxes and input dialogs answered from the timed script
// (or with the default button), the menu bar kept for tests to look at.

#include <optional>
#include <string>
#include <vector>

#include "platform/headless/headless_events.h"
#include "platform/platform.h"

namespace mavelt {

// A message box or input dialog that was shown, for tests (texts in Shift-JIS).
struct ShownBox {
  std::string title;
  std::string text;
  MessageBoxButtons buttons;
  MessageBoxResult result;
};

class HeadlessChrome final : public Chrome {
 public:
  explicit HeadlessChrome(HeadlessEvents& events) : events_(events) {}

  MessageBoxResult MessageBox(std::string_view text_sjis, std::string_view title_sjis,
                              MessageBoxButtons buttons, MessageBoxIcon icon) override;
  std::optional<std::string> InputText(std::string_view prompt_sjis, std::string_view title_sjis,
                                       std::string_view initial_sjis) override;
  // Each answer is one entry ("cancel" is Escape); without an answer the box's own text is
  // entered, and when that is refused the run ends as idle (nothing else could come).
  std::optional<std::string> InputDialog(const InputDialogRequest& request,
                                         const InputCheck& check) override;
  void SetTextField(const TextFieldView* field) override {
    field_ = field;
    if (field) fieldTexts_.push_back(field->text_sjis);
  }
  void SetMenu(const MenuModel* menu) override { menu_ = menu; }
  // The menu is only kept: its font items are added when a menu command first comes.
  bool DrawsMenu() const override { return false; }
  // Answered by the next `answer`: "ok" or "cancel", or control settings "ID=VALUE ..."
  // (a slider's position, a list's entry from 0) optionally followed by ok or cancel; settings
  // alone close the dialog as OK does. Without an answer the dialog closes as OK.
  DialogEnd RunDialog(DialogModel& dialog) override;

  const std::vector<ShownBox>& shownBoxes() const { return boxes_; }
  const MenuModel* menu() const { return menu_; }
  // The dialogs shown, as they were when closed.
  const std::vector<DialogModel>& shownDialogs() const { return dialogs_; }
  // The edit field shown now (null: none), and every text it was shown with.
  const TextFieldView* textField() const { return field_; }
  const std::vector<std::string>& textFieldTexts() const { return fieldTexts_; }

 private:
  HeadlessEvents& events_;
  const MenuModel* menu_ = nullptr;
  std::vector<ShownBox> boxes_;
  std::vector<DialogModel> dialogs_;
  const TextFieldView* field_ = nullptr;
  std::vector<std::string> fieldTexts_;
};

}  // namespace mavelt
