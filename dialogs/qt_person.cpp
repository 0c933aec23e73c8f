#include "dialogs/qt_person.h"

#include <QApplication>
#include <QColorDialog>
#include <QDateTime>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QGridLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScreen>
#include <QSpacerItem>
#include <QTextDocument>
#include <QTreeView>
#include <QUrl>
#include <algorithm>
#include <array>
#include <fstream>
#include <limits>
#include <sstream>

#include "app/app.h"
#include "app/file_filter.h"
#include "app/help_pages.h"
#include "dialogs/closed_dialog_keys.h"

namespace {

constexpr char kTitle[] = "Tessary";

QMessageBox::Icon QtIcon(vIcon icon) {
  switch (icon) {
    case vIcon::kInformation: return QMessageBox::Information;
    case vIcon::kQuestion: return QMessageBox::Question;
    case vIcon::kWarning: return QMessageBox::Warning;
    case vIcon::kError: return QMessageBox::Critical;
    default: return QMessageBox::NoIcon;
  }
}

QMessageBox::StandardButtons QtButtons(vButtons buttons) {
  switch (buttons) {
    case vButtons::kOk: return QMessageBox::Ok;
    case vButtons::kOkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case vButtons::kYesNo: return QMessageBox::Yes | QMessageBox::No;
    case vButtons::kYesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
  }
  return QMessageBox::Ok;
}

bool PrintImage(QPrinter& printer, const QImage& image) {
  QPainter painter;
  if (!painter.begin(&printer)) return false;
  // The whole picture on one page, as large as fits without distortion.
  const QRect page = painter.viewport();
  QSize size = image.size();
  size.scale(page.size(), Qt::KeepAspectRatio);
  painter.setViewport(page.x(), page.y(), size.width(), size.height());
  painter.setWindow(image.rect());
  painter.drawImage(0, 0, image);
  return painter.end();
}

// A detail of hundreds of lines (the names an open changed) would make the
// box taller than the screen, its buttons below it: past half the screen's
// height the detail goes into a list that scrolls, which leaves the text,
// the buttons and the window's frame room on any screen. The list lays out
// only the lines it shows, so that thousands of them cost no more than a
// few.
void ListTallDetail(QMessageBox& box, QLayout& layout, QLabel& label, const QStringList& lines, int widest) {
  const QScreen* screen = box.screen();
  if (!screen) return;
  const QRect room = screen->availableGeometry();
  const int height = room.height() / 2;
  const QFontMetrics metrics = label.fontMetrics();
  if (lines.size() <= height / std::max(metrics.lineSpacing(), 1)) {
    // Few enough lines: they may still wrap. The box is never wider than
    // the screen, so the detail's height at half the screen's width is at
    // least the height it will take.
    const int width = std::clamp(widest, 1, std::max(room.width() / 2, 1));
    const QRect needed = metrics.boundingRect(QRect(0, 0, width, std::numeric_limits<int>::max() / 2),
                                              Qt::TextWordWrap, label.text());
    if (needed.height() <= height) return;
  }
  auto* list = new QPlainTextEdit(&box);
  list->setObjectName(QStringLiteral("tsy_msgbox_detaillist"));
  list->setReadOnly(true);
  list->setFrameShape(QFrame::NoFrame);
  // As the label beneath the text would show it.
  list->setBackgroundVisible(false);
  QPalette palette = list->palette();
  palette.setColor(QPalette::Base, box.palette().color(QPalette::Window));
  list->setPalette(palette);
  list->setPlainText(label.text());
  list->setFixedHeight(height);
  delete layout.replaceWidget(&label, list);
  label.hide();
}

}  // namespace

std::unique_ptr<QMessageBox> MakeMessageBox(const vMessageRequest& request, QWidget* parent) {
  auto box = std::make_unique<QMessageBox>(QtIcon(ResolveIcon(request.buttons, request.icon)),
                                           QString::fromLatin1(kTitle),
                                           QString::fromStdString(request.text),
                                           QtButtons(request.buttons), parent);
  if (!request.detail.empty()) {
    const QString detail = QString::fromStdString(request.detail);
    box->setInformativeText(detail);
    // The box takes its width from its text, and a short text ("Name
    // already used") would break the file named beneath it mid-name: the
    // box is made as wide as the widest line of the detail (as far as the
    // box may grow).
    // A list of thousands of lines is as wide as its first few hundred:
    // measuring every one would hold the window for seconds.
    const QStringList lines = detail.split('\n');
    constexpr qsizetype kMeasuredLines = 200;
    int widest = 0;
    for (qsizetype i = 0; i < std::min(lines.size(), kMeasuredLines); ++i) {
      widest = std::max(widest, box->fontMetrics().horizontalAdvance(lines[i]));
    }
    auto* grid = qobject_cast<QGridLayout*>(box->layout());
    auto* label = box->findChild<QLabel*>("qt_msgbox_informativelabel");
    const int at = grid && label ? grid->indexOf(label) : -1;
    if (at >= 0) {
      int row = 0, column = 0, rows = 0, columns = 0;
      grid->getItemPosition(at, &row, &column, &rows, &columns);
      grid->addItem(new QSpacerItem(widest, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), column);
      ListTallDetail(*box, *grid, *label, lines, widest);
    }
  }
  // The first button is the default, as the boxes always had it, unless
  // the question asks for No.
  const bool yesNo = request.buttons == vButtons::kYesNo || request.buttons == vButtons::kYesNoCancel;
  box->setDefaultButton(yesNo && request.defaultAnswer == kAnswerNo ? QMessageBox::No
                        : yesNo                                     ? QMessageBox::Yes
                                                                    : QMessageBox::Ok);
  if (request.buttons != vButtons::kOk && request.buttons != vButtons::kYesNo) {
    box->setEscapeButton(QMessageBox::Cancel);
  }
  return box;
}

vAnswer AnswerOfButton(int standardButton) {
  switch (standardButton) {
    case QMessageBox::Ok: return kAnswerOk;
    case QMessageBox::Yes: return kAnswerYes;
    case QMessageBox::No: return kAnswerNo;
    default: return kAnswerCancel;
  }
}

QStringList QtNameFilters(const std::string& filter) {
  QStringList names;
  for (const vFileFilter& entry : ParseFileFilter(filter)) {
    QString label = QString::fromStdString(entry.label).trimmed();
    const qsizetype open = label.lastIndexOf('(');
    if (label.endsWith(')') && open >= 0) label = label.left(open).trimmed();
    QStringList patterns;
    for (const std::string& pattern : entry.patterns) {
      // "*.*" means every file here, also those without a dot.
      patterns << (pattern == "*.*" ? QStringLiteral("*") : QString::fromStdString(pattern));
    }
    names << label + " (" + patterns.join(' ') + ")";
  }
  return names;
}

bool PrintPages(QPrinter& printer, const vPrintJob& job) {
  int first = job.firstPage;
  int last = job.lastPage;
  // A range the person chose in the print dialog (0 when none was).
  if (printer.fromPage() > 0) first = std::max(first, printer.fromPage());
  if (printer.toPage() > 0) last = std::min(last, printer.toPage());
  QPainter painter;
  if (!painter.begin(&printer)) return false;
  const QRect area = painter.viewport();
  const vPrintPage page{area.width(), area.height(), static_cast<double>(printer.resolution())};
  for (int number = first; number <= last; ++number) {
    if (number > first && !printer.newPage()) return false;
    painter.save();
    if (job.drawPage) job.drawPage(painter, page, number);
    painter.restore();
  }
  return painter.end();
}

vQtPerson::vQtPerson(std::string helpFolder, QWidget* parent)
    : helpFolder_(std::move(helpFolder)), parent_(parent) {}

vQtPerson::~vQtPerson() = default;

QPrinter& vQtPerson::Printer() {
  if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
  return *printer_;
}

vAnswer vQtPerson::ShowMessage(const vMessageRequest& request) {
  if (vApp* app = TheApp()) app->HeldCommands().BeforeMessage();
  const std::unique_ptr<QMessageBox> box = MakeMessageBox(request, parent_);
  // Before the main window exists (the data files' messages at start-up) a
  // box has no window to sit on, and the splash screen, which stays on top,
  // would hide it.
  if (!parent_) box->setWindowFlag(Qt::WindowStaysOnTopHint);
  box->exec();
  const QAbstractButton* clicked = box->clickedButton();
  if (!clicked) return request.buttons == vButtons::kOk ? kAnswerOk : kAnswerCancel;
  return AnswerOfButton(box->standardButton(const_cast<QAbstractButton*>(clicked)));
}

namespace {

void FitFileColumns(QFileDialog& dialog) {
  // The chooser's own widths clip its columns: each gets room for what it
  // typically shows, and the name column what is left.
  const QFontMetrics metrics(dialog.font());
  const int gap = 3 * metrics.averageCharWidth();
  const QDateTime sample(QDate(2026, 12, 28), QTime(23, 58));
  const std::array<int, 3> widths{
      metrics.horizontalAdvance(QStringLiteral("999.9 KiB")) + gap,
      // The type the system gives a project file.
      metrics.horizontalAdvance(QStringLiteral("OLE2 compound document storage")) + gap,
      metrics.horizontalAdvance(QLocale().toString(sample, QLocale::ShortFormat)) + gap,
  };
  const int names = 40 * metrics.averageCharWidth();
  const int places = 18 * metrics.averageCharWidth();
  QSize size(names + widths[0] + widths[1] + widths[2] + places + 2 * gap, 28 * metrics.lineSpacing());
  if (const QScreen* screen = dialog.screen()) size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
  dialog.resize(dialog.size().expandedTo(size));
  if (auto* view = dialog.findChild<QTreeView*>()) {
    QHeaderView* header = view->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int column = 1; column <= 3 && column < header->count(); ++column) {
      header->resizeSection(column, widths[static_cast<std::size_t>(column - 1)]);
    }
  }
}

}  // namespace

std::unique_ptr<QFileDialog> MakeFileDialog(const vFileRequest& request, bool save, QWidget* parent) {
  auto made = std::make_unique<QFileDialog>(parent, QString::fromStdString(request.title));
  QFileDialog& dialog = *made;
  // Qt's own chooser matches the filters' patterns in any letter case
  // ("IMG_0001.JPG" under "*.jpg"), as a desktop's chooser need not.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  if (save) {
    dialog.setFileMode(QFileDialog::AnyFile);
  } else if (request.multiple) {
    dialog.setFileMode(request.mustExist ? QFileDialog::ExistingFiles : QFileDialog::AnyFile);
  } else {
    dialog.setFileMode(request.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  }
  if (save && !request.overwritePrompt) dialog.setOption(QFileDialog::DontConfirmOverwrite);
  const QStringList filters = QtNameFilters(request.filter);
  if (!filters.isEmpty()) {
    dialog.setNameFilters(filters);
    const int index = std::clamp(request.filterIndex, 1, static_cast<int>(filters.size()));
    dialog.selectNameFilter(filters.at(index - 1));
  }
  if (!request.folder.empty()) dialog.setDirectory(QString::fromStdString(request.folder));
  if (!request.fileName.empty()) dialog.selectFile(QString::fromStdString(request.fileName));
  if (!request.defaultExtension.empty()) dialog.setDefaultSuffix(QString::fromStdString(request.defaultExtension));
  FitFileColumns(dialog);
  return made;
}

vFileAnswer vQtPerson::RunFileDialog(const vFileRequest& request, bool save) {
  const std::unique_ptr<QFileDialog> made = MakeFileDialog(request, save, parent_);
  QFileDialog& dialog = *made;
  vFileAnswer answer;
  answer.filterIndex = request.filterIndex;
  // What the dialog asks for (opening a project, inserting photos) keeps the
  // program busy once it closes: keys typed meanwhile must not die with it.
  closed_dialog_keys::Watch(dialog, parent_);
  const int result = dialog.exec();
  if (result != QDialog::Accepted) return answer;
  for (const QString& file : dialog.selectedFiles()) answer.paths.push_back(file.toStdString());
  answer.accepted = !answer.paths.empty();
  const qsizetype chosenFilter = dialog.nameFilters().indexOf(dialog.selectedNameFilter());
  if (chosenFilter >= 0) answer.filterIndex = static_cast<int>(chosenFilter) + 1;
  answer.folder = dialog.directory().absolutePath().toStdString();
  return answer;
}

vFileAnswer vQtPerson::ChooseOpenFiles(const vFileRequest& request) { return RunFileDialog(request, false); }

vFileAnswer vQtPerson::ChooseSaveFile(const vFileRequest& request) { return RunFileDialog(request, true); }

bool vQtPerson::ChooseColor(vColor& color) {
  const QColor chosen = QColorDialog::getColor(
      QColor::fromRgbF(static_cast<float>(color.Red()), static_cast<float>(color.Green()),
                       static_cast<float>(color.Blue())),
      parent_);
  if (!chosen.isValid()) return false;
  color.Set(chosen.redF(), chosen.greenF(), chosen.blueF());
  return true;
}

bool vQtPerson::ChooseFont(vFontDescription& font) {
  bool accepted = false;
  const QFont chosen = QFontDialog::getFont(&accepted, ToQFont(font), parent_);
  if (!accepted) return false;
  font = FromQFont(chosen, font);
  return true;
}

bool vQtPerson::OpenInBrowser(const std::string& path) {
  const QString text = QString::fromStdString(path);
  const QUrl url = text.contains("://") ? QUrl(text) : QUrl::fromLocalFile(QFileInfo(text).absoluteFilePath());
  return QDesktopServices::openUrl(url);
}

bool vQtPerson::PrintFile(const std::string& path) {
  const QString file = QString::fromStdString(path);
  const QImage image(file);
  std::string text;
  if (image.isNull()) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream content;
    content << in.rdbuf();
    text = content.str();
  }
  QPrinter& printer = Printer();
  printer.setDocName(QFileInfo(file).fileName());
  printer.setFromTo(0, 0);
  QPrintDialog dialog(&printer, parent_);
  if (dialog.exec() != QDialog::Accepted) return true;  // the person chose not to print
  if (!image.isNull()) return PrintImage(printer, image);
  QTextDocument document;
  document.setPlainText(QString::fromStdString(text));
  document.print(&printer);
  return true;
}

vPrintResult vQtPerson::Print(const vPrintJob& job) {
  QPrinter& printer = Printer();
  printer.setDocName(QString::fromStdString(job.documentName));
  printer.setFromTo(0, 0);
  QPrintDialog dialog(&printer, parent_);
  dialog.setMinMax(job.firstPage, job.lastPage);
  if (dialog.exec() != QDialog::Accepted) return vPrintResult::kCancelled;
  return PrintPages(printer, job) ? vPrintResult::kPrinted : vPrintResult::kFailed;
}

vPrintResult vQtPerson::PrintPreview(const vPrintJob& job) {
  QPrinter& printer = Printer();
  printer.setDocName(QString::fromStdString(job.documentName));
  printer.setFromTo(0, 0);
  QPrintPreviewDialog dialog(&printer, parent_);
  bool failed = false;
  QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                   [&job, &failed](QPrinter* target) { failed = !PrintPages(*target, job) || failed; });
  // The preview's own print button prints and accepts the dialog.
  if (dialog.exec() != QDialog::Accepted) return vPrintResult::kCancelled;
  return failed ? vPrintResult::kFailed : vPrintResult::kPrinted;
}

bool vQtPerson::PrintSetup() {
  QPageSetupDialog dialog(&Printer(), parent_);
  return dialog.exec() == QDialog::Accepted;
}

void vQtPerson::Beep(int, int) {
  // The desktop has no tone of a given pitch and length: its own beep.
  QApplication::beep();
}

void vQtPerson::ShowHelp(const vHelpRequest& request) { ShowHelpPage(*this, helpFolder_, request); }
