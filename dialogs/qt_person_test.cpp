/*
 * Builds boxes and choosers with the Make functions and reads their widgets, and runs the modal
 * calls of vQtPerson to their answers. A modal call blocks in its own event loop, so a zero timer
 * is queued first; it fires inside that loop, finds the active modal widget and clicks or closes
 * it. Print jobs are drawn into PDF files in a temporary folder, where the pages can be counted.
 * Each test asks for the application first, as Qt lets no widget be made without one.
 */
#include "dialogs/qt_person.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QElapsedTimer>
#include <QListView>
#include <set>

#include "resources/text_table.h"
#include "testing/qt_application.h"

namespace qt_person_test {

namespace {

// The filter text is a run of label and pattern pairs parted by bars, closed by a double bar. The
// label's own bracketed group goes together with the blanks before it, so "JPEG image  (*.jpg)"
// comes out with a single space. The pattern *.* turns into *, since as a plain wildcard it would
// ask for a dot in the name.
TEST(QtPerson, FilterListsInQtsForm) {
  EXPECT_EQ(QtNameFilters("All files (*.*)|*.*|Windows bitmap (*.bmp)|*.bmp|JPEG image  (*.jpg)|*.jpg||"),
            (QStringList{"All files (*)", "Windows bitmap (*.bmp)", "JPEG image (*.jpg)"}));
  // A label with no group of its own still gets its patterns, and the semicolons between them
  // become the spaces that Qt expects.
  EXPECT_EQ(QtNameFilters("Pictures|*.bmp;*.jpg||"), QStringList{"Pictures (*.bmp *.jpg)"});
  // An empty filter gives an empty list, not one blank entry.
  EXPECT_TRUE(QtNameFilters("").isEmpty());
}

TEST(QtPerson, MessageBoxesGetTheirButtonsIconsAndAnswers) {
  tsy::testing::QtApplication();
  // With kDefault the icon follows from the buttons: kOk alone gives a warning, kYesNo a question.
  // An icon that the request names is used as it is.
  const struct {
    vButtons buttons;
    vIcon icon;
    QMessageBox::StandardButtons expected;
    QMessageBox::Icon expectedIcon;
  } cases[] = {
      {vButtons::kOk, vIcon::kDefault, QMessageBox::Ok, QMessageBox::Warning},
      {vButtons::kOkCancel, vIcon::kInformation, QMessageBox::Ok | QMessageBox::Cancel,
       QMessageBox::Information},
      {vButtons::kYesNo, vIcon::kDefault, QMessageBox::Yes | QMessageBox::No, QMessageBox::Question},
      {vButtons::kYesNoCancel, vIcon::kError, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
       QMessageBox::Critical},
  };
  for (const auto& c : cases) {
    const auto box = MakeMessageBox({"text", c.buttons, c.icon}, nullptr);
    EXPECT_EQ(box->standardButtons(), c.expected);
    EXPECT_EQ(box->icon(), c.expectedIcon);
    EXPECT_EQ(box->text(), "text");
    EXPECT_EQ(box->informativeText(), "");
    // Unless the request says otherwise, Return answers Yes on a box that has Yes and OK on the
    // others.
    EXPECT_EQ(box->defaultButton(), box->button(c.buttons == vButtons::kYesNo || c.buttons == vButtons::kYesNoCancel
                                                    ? QMessageBox::Yes
                                                    : QMessageBox::Ok));
  }
  // A question whose Yes would write files the person did not ask for has
  // No for Return.
  vMessageRequest cautious{"Write them?", vButtons::kYesNo};
  cautious.defaultAnswer = kAnswerNo;
  const auto careful = MakeMessageBox(cautious, nullptr);
  EXPECT_EQ(careful->defaultButton(), careful->button(QMessageBox::No));
  // A detail goes on the line beneath the text.
  EXPECT_EQ(MakeMessageBox({"File not an image", vButtons::kOk, vIcon::kDefault, "/photos/b.jpg"}, nullptr)
                ->informativeText(),
            "/photos/b.jpg");
  // A file named beneath a short text keeps its name on one line.
  {
    const QString file = "/tmp/a-folder-of-photos/of-the-house/the-texture-of-the-garage-east-wall.bmp";
    const auto box = MakeMessageBox({"Name already used", vButtons::kOk, vIcon::kDefault, file.toStdString()}, nullptr);
    // The label gets its real width only from the layout, which runs when the box is shown.
    box->show();
    // This is the object name Qt itself gives the label of the informative text, so the lookup
    // depends on Qt's own widgets.
    const auto* label = box->findChild<QLabel*>("qt_msgbox_informativelabel");
    ASSERT_NE(label, nullptr);
    EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(file));
  }
  EXPECT_EQ(AnswerOfButton(QMessageBox::Ok), kAnswerOk);
  EXPECT_EQ(AnswerOfButton(QMessageBox::Yes), kAnswerYes);
  EXPECT_EQ(AnswerOfButton(QMessageBox::No), kAnswerNo);
  EXPECT_EQ(AnswerOfButton(QMessageBox::Cancel), kAnswerCancel);

  // A shown box answers with the button the person clicks.
  vQtPerson person("/nonexistent/help");
  // Queued before ShowMessage, which does not return until a button is clicked.
  QTimer::singleShot(0, [] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    box->button(QMessageBox::No)->click();
  });
  EXPECT_EQ(person.ShowMessage({"Save changes?", vButtons::kYesNoCancel, vIcon::kQuestion}), kAnswerNo);

  // Before the main window exists (the start-up messages) a box has nothing
  // to sit on and stays on top, above the splash screen; on a window it is
  // an ordinary box.
  QWidget window;
  // The flag is read inside the timer, while the box is still open. The first round, with no
  // parent, expects it set; the second, on the window, expects it clear.
  for (QWidget* parent : {static_cast<QWidget*>(nullptr), &window}) {
    vQtPerson startUp("/nonexistent/help", parent);
    bool onTop = false;
    QTimer::singleShot(0, [&onTop] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      onTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
      box->button(QMessageBox::Ok)->click();
    });
    startUp.ShowMessage({"Unable to read LENS.DAT file"});
    EXPECT_EQ(onTop, parent == nullptr);
  }
}

// A box whose detail lists hundreds of items (the names an open changed)
// stays within the screen, its buttons on it: the list scrolls, every item
// still in it. A short detail stays as it was, beneath the text.
TEST(QtPerson, AMessageBoxStaysWithinTheScreenWhateverItsDetailHolds) {
  tsy::testing::QtApplication();
  // Joins the items with line breaks and puts none at the end: items(3, "a") gives "a 0", "a 1"
  // and "a 2" on three lines.
  const auto items = [](int count, const std::string& item) {
    std::string list;
    for (int i = 0; i < count; ++i) list += (list.empty() ? "" : "\n") + item + " " + std::to_string(i);
    return list;
  };
  // The doubled backslash puts a backslash and the letter n into the name, not a line break, so
  // each item stays one line of the detail.
  const std::string name = "the material \"Brick\\na b c d e f g h i\" is now \"Brick a b c d e f g h i (2)\", as "
                           "another material is named \"Brick a b c d e f g h i\"";
  // Length alone does not bring the scrolling list: one path of 20000 characters does without it,
  // while 500 short lines need it. Eight lines still fit beneath the text.
  const struct {
    const char* what;
    std::string detail;
    bool scrolls;
  } cases[] = {
      {"a file", "/photos/b.jpg", false},
      {"eight problems", items(8, "lens.dat line 3: the focal length is missing"), false},
      {"200 changed names", items(200, name), true},
      {"20000 changed names", items(20000, name), true},
      {"one path of 20000 characters", "/" + std::string(20000, 'x') + ".bmp", false},
      {"a path of 500 folders", items(500, "/folder"), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto box = MakeMessageBox({"Some names in /projects/house.tsy hold characters that lens.dat and "
                                     "material.dat cannot keep.",
                                     vButtons::kOk, vIcon::kDefault, c.detail},
                                    nullptr);
    box->show();
    // Lets the pending show and layout events run, so that the sizes below are the final ones.
    QApplication::processEvents();
    const QRect screen = box->screen()->availableGeometry();
    EXPECT_LE(box->frameGeometry().height(), screen.height());
    // On a screen this narrow the box takes its whole width; only the
    // window's frame may pass it.
    EXPECT_LE(box->width(), screen.width());
    const QAbstractButton* ok = box->button(QMessageBox::Ok);
    ASSERT_NE(ok, nullptr);
    // The button's bottom edge, taken into the box's coordinates, must not lie below the box; a
    // box cut to the screen's height could otherwise push its buttons out of view.
    EXPECT_LE(ok->mapTo(box.get(), QPoint(0, ok->height())).y(), box->height());
    // The box keeps the whole detail as its informative text even when the list is what shows it.
    EXPECT_EQ(box->informativeText().toStdString(), c.detail);
    const auto* list = box->findChild<QPlainTextEdit*>();
    ASSERT_EQ(list != nullptr, c.scrolls);
    if (list) {
      EXPECT_EQ(list->toPlainText().toStdString(), c.detail);
      EXPECT_TRUE(list->isVisible());
      // The label stays in the box but hidden, or the detail would show twice and stretch the box
      // again.
      EXPECT_FALSE(box->findChild<QLabel*>("qt_msgbox_informativelabel")->isVisible());
    }
    box->hide();
  }
}

TEST(QtPerson, FileChoosersShowTheirColumnsUnclipped) {
  tsy::testing::QtApplication();
  vFileRequest request;
  request.filter = "Project files (*.tsy)|*.tsy||";
  for (bool save : {false, true}) {
    const auto dialog = MakeFileDialog(request, save, nullptr);
    auto* view = dialog->findChild<QTreeView*>();
    ASSERT_NE(view, nullptr);
    const QFontMetrics metrics(view->font());
    // Long but likely texts for the size, type and date columns, in that order. Column 0 holds the
    // name and is not measured, so column 1 pairs with entry 0.
    const QString typical[] = {"999.9 KiB", "OLE2 compound document storage",
                               QLocale().toString(QDateTime(QDate(2026, 12, 28), QTime(23, 58, 59)),
                                                  QLocale::ShortFormat)};
    for (int column = 1; column <= 3; ++column) {
      EXPECT_GT(view->header()->sectionSize(column), metrics.horizontalAdvance(typical[column - 1])) << column;
    }
    // expandedTo takes the larger of each dimension, so the result equals the screen only when the
    // dialog exceeds it in neither. A 1200 by 600 dialog on a 1000 by 800 screen would give 1200
    // by 800 and fail.
    EXPECT_TRUE(dialog->screen()->availableGeometry().size().expandedTo(dialog->size()) ==
                dialog->screen()->availableGeometry().size());
  }
}

TEST(QtPerson, ThePhotoChooserListsEveryPictureInAnyLetterCase) {
  tsy::testing::QtApplication();
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const std::set<QString> pictures{"a.jpg", "B.JPG", "c.Jpeg", "d.png", "E.PNG", "f.bmp", "g.TIF",
                                   "h.tiff", "i.GIF", "j.pcd"};
  // Opening for writing creates the file, and the temporary QFile closes it at once. The files
  // stay empty, as the filter looks at names only.
  for (const QString& file : pictures) QFile(folder.filePath(file)).open(QIODevice::WriteOnly);
  QFile(folder.filePath("notes.txt")).open(QIODevice::WriteOnly);

  vFileRequest request;
  // The filter is the program's own text, so a picture type dropped from it fails here.
  request.filter = LoadText(60313);
  request.filterIndex = 3;  // where a new profile opens it
  request.folder = folder.path().toStdString();
  request.multiple = true;
  request.mustExist = true;
  const auto dialog = MakeFileDialog(request, false, nullptr);
  // The list view looked up below exists only in Qt's own dialog, not in the desktop's.
  EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
  dialog->show();
  auto* view = dialog->findChild<QListView*>(QStringLiteral("listView"));
  ASSERT_NE(view, nullptr);
  // The folder is read in the background.
  std::set<QString> listed;
  QElapsedTimer clock;
  clock.start();
  // Stops once as many rows are listed as there are pictures, or after five seconds. The set is
  // rebuilt on each pass because rows can still change while the folder is read; the comparison
  // after the loop then names what is missing or extra, such as notes.txt.
  while (listed.size() < pictures.size() && clock.elapsed() < 5000) {
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    listed.clear();
    const QAbstractItemModel* model = view->model();
    // The model holds more of the file tree than this folder, so only the rows beneath the view's
    // root count.
    for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
      listed.insert(model->index(row, 0, view->rootIndex()).data().toString());
    }
  }
  EXPECT_EQ(listed, pictures);
}

TEST(QtPerson, PrintJobsGoToThePrinterPageByPageWithinTheChosenRange) {
  tsy::testing::QtApplication();
  QTemporaryDir folder;
  // From 0 to 0 is Qt's way of saying no range, so all three pages are drawn. A range past the end
  // is cut to the job's last page: 2 to 9 draws 2 and 3.
  const struct {
    int from, to;
    std::vector<int> expected;
  } cases[] = {{0, 0, {1, 2, 3}}, {2, 2, {2}}, {2, 9, {2, 3}}};
  for (const auto& c : cases) {
    const QString path = folder.filePath(QString("job-%1-%2.pdf").arg(c.from).arg(c.to));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setResolution(300);
    printer.setFromTo(c.from, c.to);
    std::vector<int> drawn;
    vPrintPage seen;
    // Keeps the last page's measures and the order of the page numbers for the checks below.
    const vPrintJob job{"job", 1, 3, [&](QPainter& painter, const vPrintPage& page, int number) {
                          seen = page;
                          painter.fillRect(0, 0, page.width / 2, page.height / 2, Qt::black);
                          drawn.push_back(number);
                        }};
    ASSERT_TRUE(PrintPages(printer, job));
    EXPECT_EQ(drawn, c.expected);
    EXPECT_DOUBLE_EQ(seen.dotsPerInch, 300.0);
    // The printable area of the sheet at 300 dots an inch.
    const QRect area = printer.pageLayout().paintRectPixels(300);
    EXPECT_EQ(seen.width, area.width());
    EXPECT_EQ(seen.height, area.height());

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    // Counts the page objects in the PDF; the pattern leaves out the /Pages node that groups them.
    // Latin-1 turns each byte into one character, so the binary parts do no harm.
    EXPECT_EQ(QString::fromLatin1(pdf).count(QRegularExpression("/Type\\s*/Page\\b(?!s)")),
              static_cast<int>(c.expected.size()));
  }

  // The print dialog and the preview, each closed by the person: nothing is
  // printed, though the preview drew the page.
  vQtPerson person("/nonexistent/help");
  int drawn = 0;
  const vPrintJob job{"job", 1, 1, [&drawn](QPainter&, const vPrintPage&, int) { ++drawn; }};
  // The count is not reset between the rounds, so the print dialog, which must leave it at 0,
  // comes before the preview.
  for (const bool preview : {false, true}) {
    QTimer::singleShot(0, [] {
      QWidget* dialog = QApplication::activeModalWidget();
      ASSERT_NE(dialog, nullptr);
      dialog->close();
    });
    EXPECT_EQ(preview ? person.PrintPreview(job) : person.Print(job), vPrintResult::kCancelled);
    EXPECT_EQ(drawn > 0, preview);
  }

  // A printer that cannot start fails the job.
  QPrinter broken(QPrinter::HighResolution);
  broken.setOutputFormat(QPrinter::PdfFormat);
  broken.setOutputFileName(folder.filePath("no/such/folder/job.pdf"));
  // The job has no drawing function, and calling an empty one would throw, so the failure must be
  // reported before any page is drawn.
  EXPECT_FALSE(PrintPages(broken, vPrintJob{"job", 1, 1, nullptr}));
}

}  // namespace

}  // namespace qt_person_test
