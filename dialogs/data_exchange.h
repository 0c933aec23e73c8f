#pragma once
// Dialog data exchange: one function per dialog (DoDataExchange) lists its
// controls by id with the members they show, and runs both ways. Loading
// fills the controls from the members; saving reads the controls back and
// checks them. The first check that fails shows its message through the
// person-facing interface, puts the focus on the control and stops the
// exchange, so the dialog stays open and the members keep what was read so
// far. Fields are read in the "C" number format.

#include <initializer_list>
#include <string>

class QWidget;

class vDataExchange {
 public:
  // save: controls to members (with the checks); else members to controls.
  vDataExchange(QWidget& root, bool save);

  bool IsSaving() const { return save_; }
  // A check failed; every later step of this exchange does nothing.
  bool Failed() const { return failed_; }
  // The control whose check failed, or 0.
  int FailedControl() const { return failedControl_; }

  // A check box: 0 clear, 1 ticked (2 for the third state of a tri-state box).
  void Check(int id, int& value);
  // A radio group, its buttons' ids in the group's order: the index of the
  // chosen button, -1 when none is (loading -1 or an index outside the group
  // clears them all).
  void Radio(std::initializer_list<int> ids, int& index);
  // A text field; maxLength > 0 limits a one-line field to that many
  // characters (longer text put in by other means fails with no message).
  void Text(int id, std::string& value, int maxLength = 0);
  // Whole and decimal numbers in a text field: the number may stand between
  // blanks, nothing else ("Please enter an integer." / "Please enter a number.").
  void Int(int id, int& value);
  void Double(int id, double& value);
  // A number that may be unset: an empty field clears `set`. The number is
  // read from the start of the field and anything after it is ignored;
  // "Not a valid number." when there is none (nan and inf are none), and
  // with positiveRequired "Length must be a positive number." for zero or
  // less. `value` is 0 after a failed read.
  void OptionalNumber(int id, double& value, bool& set, bool positiveRequired);
  // The chosen entry of a drop-down list (-1 none).
  void ComboIndex(int id, int& index);

  // Range checks on a value just read; only while saving.
  // "Please enter an integer between %1 and %2." / "... a number between ...".
  void IntRange(int id, int value, int min, int max);
  void DoubleRange(int id, double value, double min, double max);

  // Fails the exchange at a control with a text of the table, its inserts
  // already filled; for a dialog's own checks.
  void Fail(int id, const std::string& message);
  void FailId(int id, int textId);

 private:
  template <typename T>
  T* Control(int id) const;

  QWidget& root_;
  bool save_;
  bool failed_ = false;
  int failedControl_ = 0;
};

// A dialog or page that exchanges its members with its controls.
class vDataExchangeHost {
 public:
  virtual ~vDataExchangeHost() = default;
  // true: controls to members (false after a failed check); false: members
  // to controls.
  bool UpdateData(bool save);

 protected:
  virtual void DoDataExchange(vDataExchange& dx) { (void)dx; }
  virtual QWidget& ExchangeRoot() = 0;
};

