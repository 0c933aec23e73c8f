#pragma once
// The state an update handler gives a menu item or tool-bar button: enabled
// or not, its check mark (0 none, 1 checked, 2 indeterminate), its radio mark
// and, rarely, a new text. Menus ask when they open; tool bars on the idle
// pass.

#include <optional>
#include <string>

class vCommandUI {
 public:
  explicit vCommandUI(int id) : id_(id) {}

  int Id() const { return id_; }
  void Enable(bool on = true) { enabled_ = on; }
  void SetCheck(int check = 1) { check_ = check; }
  void SetRadio(bool on = true) { radio_ = on; }
  void SetText(std::string text) { text_ = std::move(text); }

  bool IsEnabled() const { return enabled_; }
  int Check() const { return check_; }
  bool Radio() const { return radio_; }
  const std::optional<std::string>& Text() const { return text_; }

 private:
  int id_;
  bool enabled_ = true;
  int check_ = 0;
  bool radio_ = false;
  std::optional<std::string> text_;
};
