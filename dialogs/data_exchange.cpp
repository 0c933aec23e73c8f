/*
 * Moves values between a dialog's controls and its members, in a direction fixed when the exchange
 * object is made. UpdateData builds one exchange, hands it to DoDataExchange and turns the failure
 * flag into its result. Each step finds its control by id and then fills it or reads it back. The
 * first failed check sets a flag that the later steps test before doing anything, so a range check
 * must be listed after the read it belongs to.
 */
#include "dialogs/data_exchange.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <charconv>
#include <cmath>

#include "app/optional_number.h"
#include "app/person_interface.h"
#include "dialogs/control_id.h"
#include "platform/log_stream.h"
#include "resources/text_format.h"

namespace {

constexpr int kTextEnterInteger = 61710;
constexpr int kTextEnterIntegerRange = 61711;
constexpr int kTextEnterNumber = 61712;
constexpr int kTextEnterNumberRange = 61713;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Reads a number at the start of text (after blanks and an optional sign);
// returns where it ends, or null when there is no finite number there.
template <typename T>
const char* ReadNumber(const char* begin, const char* end, T& value) {
  while (begin < end && IsBlank(*begin)) ++begin;
  // from_chars takes a leading minus but no plus, so the plus is skipped here. "+5" then reads as
  // 5, while "+-5" has to be turned away by hand or it would read as -5.
  const bool plus = begin < end && *begin == '+';
  if (plus) ++begin;
  if (plus && begin < end && *begin == '-') return nullptr;
  T read{};
  const auto [ptr, ec] = std::from_chars(begin, end, read);
  // A number too large for T also ends here, because from_chars reports it as out of range. value
  // is still untouched at this point.
  if (ec != std::errc() || ptr == begin) return nullptr;
  if constexpr (std::is_floating_point_v<T>) {
    // from_chars accepts "nan" and "inf" for floating-point types, so they are turned away here.
    if (!std::isfinite(read)) return nullptr;
  }
  value = read;
  return ptr;
}

// A whole field holding one number between blanks.
template <typename T>
bool ReadWholeField(const std::string& text, T& value) {
  const char* end = text.data() + text.size();
  const char* after = ReadNumber(text.data(), end, value);
  // value is already written when trailing text makes the whole read fail, so callers pass a local
  // and copy it to the member on success.
  if (!after) return false;
  while (after < end && IsBlank(*after)) ++after;
  // " 12 " ends exactly at the end and passes. "12x" stops at the x, and "2.5" read as an integer
  // stops at the point, so both fail.
  return after == end;
}

std::string ShortNumber(double value) {
  char buffer[32];
  // Without a format, to_chars gives the shortest text that reads back as the same double, so 0.5
  // becomes "0.5". That text is at most 24 characters for a double and fits the buffer.
  const auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return ec == std::errc() ? std::string(buffer, ptr) : std::string();
}

std::string FieldText(QWidget* control) {
  if (auto* edit = qobject_cast<QLineEdit*>(control)) return edit->text().toStdString();
  if (auto* plain = qobject_cast<QPlainTextEdit*>(control)) return plain->toPlainText().toStdString();
  if (auto* combo = qobject_cast<QComboBox*>(control)) return combo->currentText().toStdString();
  if (auto* label = qobject_cast<QLabel*>(control)) return label->text().toStdString();
  // Any other kind of widget reads as empty text, which the Int and Double steps then reject as no
  // number.
  return {};
}

void SetFieldText(QWidget* control, const std::string& text) {
  const QString value = QString::fromStdString(text);
  if (auto* edit = qobject_cast<QLineEdit*>(control)) edit->setText(value);
  else if (auto* plain = qobject_cast<QPlainTextEdit*>(control)) plain->setPlainText(value);
  else if (auto* combo = qobject_cast<QComboBox*>(control)) combo->setEditText(value);
  // Statics take exchanged text too, as the calculated coordinates do.
  else if (auto* label = qobject_cast<QLabel*>(control)) label->setText(value);
}

}  // namespace

vDataExchange::vDataExchange(QWidget& root, bool save) : root_(root), save_(save) {}

template <typename T>
T* vDataExchange::Control(int id) const {
  T* control = FindControl<T>(&root_, id);
  // A dialog naming a control it does not have is a slip in the dialog
  // itself; the log says which, and the step is left out.
  if (!control) GetLogStream() << "dialog data exchange: no control " << id << std::endl;
  return control;
}

void vDataExchange::Check(int id, int& value) {
  if (failed_) return;
  auto* box = Control<QAbstractButton>(id);
  if (!box) return;
  if (save_) value = box->isChecked() ? 1 : 0;
  else box->setChecked(value != 0);
}

void vDataExchange::Radio(std::initializer_list<int> ids, int& index) {
  if (failed_) return;
  int position = 0;
  int chosen = -1;
  for (int id : ids) {
    auto* button = Control<QAbstractButton>(id);
    if (button) {
      if (save_) {
        // Only the first ticked button counts, should more than one be ticked.
        if (button->isChecked() && chosen < 0) chosen = position;
      } else {
        // Radio buttons in one parent clear each other only when one is
        // ticked: clearing needs the exclusivity lifted for a moment.
        const bool exclusive = button->autoExclusive();
        button->setAutoExclusive(false);
        button->setChecked(position == index);
        button->setAutoExclusive(exclusive);
      }
    }
    // The position moves on even when a button is missing, so the buttons after it keep their
    // indexes.
    ++position;
  }
  if (save_) index = chosen;
}

void vDataExchange::Text(int id, std::string& value, int maxLength) {
  if (failed_) return;
  QWidget* field = Control<QWidget>(id);
  if (!field) return;
  if (!save_) {
    // The limit is set before the text, so a longer value is cut to it when shown.
    if (auto* edit = qobject_cast<QLineEdit*>(field); edit && maxLength > 0) edit->setMaxLength(maxLength);
    SetFieldText(field, value);
    return;
  }
  std::string text = FieldText(field);
  // The length is counted in UTF-16 units, as QLineEdit counts its limit, and not in the bytes of
  // the string: an accented letter of two bytes counts as one.
  if (maxLength > 0 && static_cast<int>(QString::fromStdString(text).size()) > maxLength) {
    // Fail would show a message, so the failure is recorded by hand here. The member keeps its old
    // value.
    failed_ = true;
    failedControl_ = id;
    field->setFocus();
    return;
  }
  value = std::move(text);
}

void vDataExchange::Int(int id, int& value) {
  if (failed_) return;
  QWidget* field = Control<QWidget>(id);
  if (!field) return;
  if (!save_) {
    SetFieldText(field, std::to_string(value));
    return;
  }
  int read = 0;
  // The number goes into a local first, so a rejected field leaves the member as it was.
  if (!ReadWholeField(FieldText(field), read)) return FailId(id, kTextEnterInteger);
  value = read;
}

void vDataExchange::Double(int id, double& value) {
  if (failed_) return;
  QWidget* field = Control<QWidget>(id);
  if (!field) return;
  if (!save_) {
    SetFieldText(field, ShortNumber(value));
    return;
  }
  double read = 0.0;
  if (!ReadWholeField(FieldText(field), read)) return FailId(id, kTextEnterNumber);
  value = read;
}

void vDataExchange::OptionalNumber(int id, double& value, bool& set, bool positiveRequired) {
  if (failed_) return;
  QWidget* field = Control<QWidget>(id);
  if (!field) return;
  if (!save_) {
    SetFieldText(field, FormatOptionalNumber(value, set));
    return;
  }
  // The members are passed straight in, unlike in Int and Double, so a failed read changes them
  // too: "abc" leaves value at 0 and set at true. The result is 0 or the id of the message to
  // show.
  const int message = ReadOptionalNumber(FieldText(field), value, set, positiveRequired);
  if (message != 0) FailId(id, message);
}

void vDataExchange::ComboIndex(int id, int& index) {
  if (failed_) return;
  auto* combo = Control<QComboBox>(id);
  if (!combo) return;
  if (save_) index = combo->currentIndex();
  else combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
}

void vDataExchange::IntRange(int id, int value, int min, int max) {
  if (failed_ || !save_) return;
  // Both limits are allowed values. The member already holds the rejected number, since the read
  // step before stored it.
  if (value < min || value > max) Fail(id, FormatTextId(kTextEnterIntegerRange, {min, max}));
}

void vDataExchange::DoubleRange(int id, double value, double min, double max) {
  if (failed_ || !save_) return;
  if (value < min || value > max)
    Fail(id, FormatTextId(kTextEnterNumberRange, {ShortNumber(min), ShortNumber(max)}));
}

void vDataExchange::Fail(int id, const std::string& message) {
  if (failed_) return;
  failed_ = true;
  failedControl_ = id;
  ShowMessage(message, vButtons::kOk, vIcon::kWarning);
  // The control is looked up without Control, so a dialog can fail at an id it does not have with
  // no log entry; only the focus step is then left out.
  if (QWidget* control = FindControl<QWidget>(&root_, id)) {
    control->setFocus();
    if (auto* edit = qobject_cast<QLineEdit*>(control)) edit->selectAll();
  }
}

void vDataExchange::FailId(int id, int textId) { Fail(id, FormatTextId(textId, {})); }

bool vDataExchangeHost::UpdateData(bool save) {
  // A new exchange for each call means an earlier failure does not block the next attempt.
  vDataExchange dx(ExchangeRoot(), save);
  DoDataExchange(dx);
  return !dx.Failed();
}

