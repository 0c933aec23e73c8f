/*
 * Carries a dialog from its first showing to its end. The first show event fills the controls,
 * button clicks reach OnButton by id, and OK ends the dialog only when the saving exchange
 * succeeds. Qt's accept and reject lead to the same OnOK and OnCancel handlers, and both finish in
 * EndDialog, which treats modal and modeless dialogs differently.
 */
#include "dialogs/dialog.h"

#include <QHBoxLayout>
#include <QShortcut>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "app/command_ids.h"
#include "app/person_interface.h"
#include "dialogs/control_id.h"
#include "dialogs/window_placement.h"

namespace {
// Dialog topics follow the resource ids, above the commands' topics.
constexpr uint32_t kDialogHelpBase = 0x20000;
}  // namespace

// Template 100 (0x64) gives topic 0x20064.
uint32_t DialogHelpContext(int templateId) { return kDialogHelpBase + static_cast<uint32_t>(templateId); }

void ShowDialogHelp(uint32_t context) {
  Person().ShowHelp(vHelpRequest{vHelpRequest::kContext, context});
}

void AddHelpKey(QWidget& window, QAbstractButton& help) {
  auto* key = new QShortcut(QKeySequence(Qt::Key_F1), &window);
  // The button is the connection's context, so Qt drops the connection when the button is
  // destroyed and the captured reference is not used after that. A disabled button ignores
  // click(), and so F1 too.
  QObject::connect(key, &QShortcut::activated, &help, [&help] { help.click(); });
}

vDialog::vDialog(int templateId, const std::string& caption, QWidget* parent)
    : QDialog(parent), templateId_(templateId) {
  setObjectName(ControlName(templateId));
  setWindowTitle(QString::fromStdString(caption));
}

uint32_t vDialog::HelpContext() const { return DialogHelpContext(templateId_); }

int vDialog::RunModal() { return exec(); }

void vDialog::ShowModeless() {
  modeless_ = true;
  setModal(false);
  show();
}

void vDialog::EndDialog(int result) {
  if (!modeless_) {
    // This ends the exec() loop in RunModal, which returns the result. The object itself is not
    // deleted here.
    QDialog::done(result);
    return;
  }
  // A modeless dialog goes away once the event that ended it is handled, so
  // the handler that called this still runs on a whole object.
  setResult(result);
  hide();
  // QDialog::done would emit this, but it is not called on this path, so listeners are told by
  // hand.
  emit finished(result);
  deleteLater();
}

void vDialog::OnInitDialog() { UpdateData(false); }

void vDialog::OnOK() {
  if (UpdateData(true)) EndDialog(kIdOk);
}

void vDialog::OnCancel() { EndDialog(kIdCancel); }

void vDialog::OnButton(int id) {
  // Other ids do nothing here. An override that wants OK, Cancel and Help to keep working has to
  // pass them on.
  if (id == kIdOk) OnOK();
  else if (id == kIdCancel) OnCancel();
  else if (id == kIdHelp) ShowDialogHelp(HelpContext());
}

QPushButton* vDialog::AddButton(int id, const QString& text) {
  auto* button = WithId(new QPushButton(text, this), id);
  // Push buttons in a QDialog are auto-default unless told otherwise, and the focused one would
  // then take Enter from the button AddButtonsTo makes the default.
  button->setAutoDefault(false);
  connect(button, &QPushButton::clicked, this, [this, id] { OnButton(id); });
  return button;
}

QHBoxLayout* vDialog::AddButtonRow(std::initializer_list<std::pair<int, QString>> buttons) {
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  AddButtonsTo(*row, buttons);
  return row;
}

QVBoxLayout* vDialog::AddButtonColumn(std::initializer_list<std::pair<int, QString>> buttons) {
  auto* column = new QVBoxLayout;
  AddButtonsTo(*column, buttons);
  return column;
}

void vDialog::PlaceBesideButtonColumn(QLayout* content,
                                      std::initializer_list<std::pair<int, QString>> buttons) {
  QVBoxLayout* column = AddButtonColumn(buttons);
  column->addStretch(1);
  // This becomes the dialog's own layout, so the dialog must not have one yet.
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(content, 1);
  layout->addLayout(column);
}

void vDialog::AddButtonsTo(QBoxLayout& layout,
                           std::initializer_list<std::pair<int, QString>> buttons) {
  bool first = true;
  for (const auto& [id, text] : buttons) {
    QPushButton* button = AddButton(id, text);
    if (first) button->setDefault(true);
    first = false;
    layout.addWidget(button);
  }
}

void vDialog::showEvent(QShowEvent* event) {
  // Read before the base class handles the event, as that may position the dialog itself. A
  // spontaneous show, such as restoring a minimised window, and a dialog already moved by code
  // keep their place.
  const bool place = !event->spontaneous() && !testAttribute(Qt::WA_Moved);
  if (!initialised_) {
    initialised_ = true;
    OnInitDialog();
    // The Help button is 9, or the help command's id in dialogs that send it.
    for (int id : {kIdHelp, static_cast<int>(kCmdHelp)}) {
      if (auto* help = FindControl<QPushButton>(this, id)) {
        AddHelpKey(*this, *help);
        // Two F1 shortcuts in one window would be ambiguous and neither would fire, so only the
        // first button found gets the key.
        break;
      }
    }
  }
  QDialog::showEvent(event);
  if (place) PlaceOverMainWindow(*this);
}
