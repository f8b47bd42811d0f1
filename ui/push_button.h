// The PushButton control: a native push button whose press raises Action,
// and which may be its window's default button (pressed by Return) or
// cancel button (pressed by Escape).
#pragma once
#include <cstdint>

#include "language_objects.h"
#include "text_controls.h"

namespace quil {

struct PushButtonObject {
  ControlObject control;
  StringRecord* caption;
  uint8_t isDefault, isCancel, reserved1, reserved2;
  TextStyleFields style;
  uint32_t reserved[2];
};
static_assert(sizeof(PushButtonObject) == 120, "PushButton instances are 120 bytes");

class PushButtonPane : public TextControlPane {
 public:
  ~PushButtonPane() override;
  LRESULT notification(UINT message, WPARAM wParam, LPARAM lParam, bool* handled) override;
  // The caption, and the Alt shortcut of its mnemonic (the character after
  // a single ampersand).
  void textChanged(std::string_view text) override;

  bool isDefault() const;
  bool isCancel() const;
  // Raises Action when the button and its control are enabled.
  void press();
  // Shows or drops the default button's frame (BS_DEFPUSHBUTTON).
  void showAsDefault(bool on);

 private:
  bool looksDefault_ = false;
  HWND shortcutFor_ = nullptr;  // the window its mnemonic shortcut presses
};

}  // namespace quil
