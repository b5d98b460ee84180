// What the exports draw is what the preview shows: a Combo Box with its list
// closed, and no editing hint of an empty stack panel, read from the pixels of
// the HTML package's page picture, the exported image and the printed sheet.

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <cstdlib>

#include "app/main_form.h"
#include "app/main_manager.h"
#include "components/base/fesk_root_group.h"
#include "components/containers/composite_combo_box.h"
#include "components/web/item_list_kinds.h"
#include "document/fesk_document.h"
#include "document/page_document.h"
#include "document/page_tree.h"
#include "editor/page_worker.h"
#include "export/export_html.h"
#include "export/export_html_dialog.h"
#include "export/export_image_dialog.h"
#include "export/print_form.h"
#include "export/print_pdf_support.h"
#include "foundation/app_option.h"
#include "platform/printer_service.h"
#include "support/fake_printer_service.h"
#include "support/test_environment.h"
#include "support/zip_bytes.h"
#include "export_menus.h"
#include "export_modal_answerer.h"
#include "window_reach_fixture.h"

namespace tavlo::test {
namespace {

// The page background: neither the white of the controls nor the dark of text.
constexpr QRgb kBackground = 0xFF3080C0u;

bool Near(QRgb a, QRgb b, int tolerance) {
  return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
         std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// Pixels of the rectangle that are not the colour.
int Others(const QImage& AImage, const QRect& ARect, QRgb AColor) {
  int count = 0;
  const QRect inside = ARect.intersected(AImage.rect());
  for (int y = inside.top(); y <= inside.bottom(); ++y)
    for (int x = inside.left(); x <= inside.right(); ++x)
      if (!Near(AImage.pixel(x, y), AColor, 40)) ++count;
  return count;
}

// The bounds of the white pixels in the image (an empty stack panel on the
// coloured page), shrunk by a tenth of their size on every side.
QRect WhiteInside(const QImage& AImage) {
  QRect box;
  for (int y = 0; y < AImage.height(); ++y)
    for (int x = 0; x < AImage.width(); ++x)
      if (Near(AImage.pixel(x, y), 0xFFFFFFFFu, 8)) box |= QRect(x, y, 1, 1);
  return box.adjusted(box.width() / 10, box.height() / 10, -box.width() / 10, -box.height() / 10);
}

class ExportLookWindowTest : public WindowReachFixture {
 protected:
  void TearDown() override {
    TFeskExportHtmlResource::SetTemplatePathOverride(QString());
    TPrintForm::SetPdfFileChooser(nullptr);
    ResetAppOption();
    WindowReachFixture::TearDown();
  }
  // A web project whose pages have the coloured background; P1 gets a Combo
  // Box with four rows, P2 an empty content panel, P3 an empty stack panel;
  // P3 stays open.
  void OpenPages() {
    ASSERT_NE(OpenInWindow(TFeskPlatform::MtWeb,
                           [](TFeskDocument* document) {
                             for (TFeskPage* page : document->GetAllPages()) {
                               page->GetPageDocument()->SetPageSize(QSize(700, 600));
                               page->GetPageDocument()->SetBackgroundColor(kBackground);
                             }
                           }),
              nullptr);
    Show(QStringLiteral("P1"));
    auto* box = qobject_cast<TCompositeComboBox*>(
        app::TMainManager(*win).InsertComponentFromLibrary(QStringLiteral("CompositeComboBox"), true, QPointF()));
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->DropDown(), nullptr);
    box->SetPosition(QPointF(40, 40));
    qobject_cast<TFeskList*>(box->DropDown())->SetMultilineText(QStringLiteral("Apple\nBanana\nCherry\nDate"));
    combo = QRectF(box->Position(), box->Size()).toRect();
    comboPage = win->FeskPageWorker()->GetCurrentPage()->ID();
    Place(QStringLiteral("P2"), QStringLiteral("ContentPanel"));
    Place(QStringLiteral("P3"), QStringLiteral("StackPanel"));
  }
  // An empty container of the kind alone on the page, left shown.
  void Place(const QString& APage, const QString& AKind) {
    Show(APage);
    TFeskComponent* panel = app::TMainManager(*win).InsertComponentFromLibrary(AKind, true, QPointF());
    ASSERT_NE(panel, nullptr) << AKind.toStdString();
    panel->SetPosition(QPointF(100, 100));
    win->FeskPageWorker()->GetRootGroup()->SelNone(true);
  }
  // Opens the page with a click on its row in the tree.
  void Show(const QString& ATitle) {
    TFeskTreeViewItem* item = TreeItem(ATitle);
    ASSERT_NE(item, nullptr);
    Tree()->scrollToItem(item);
    QTest::mouseClick(win->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      Tree()->viewport()->mapTo(win, Tree()->visualItemRect(item).center()));
    ASSERT_TRUE(WaitUntil([&] {
      return win->FeskPageWorker()->GetCurrentPage() != nullptr && win->FeskPageWorker()->GetCurrentPage()->Title() == ATitle;
    }));
  }

  QRect combo;
  QString comboPage;
};

// The HTML package's picture of the page shows the Combo Box closed: below it
// the page's own colour, where an open list would lie over it.
TEST_F(ExportLookWindowTest, TheHtmlPagePictureDrawsTheComboBoxClosed) {
  OpenPages();
  TFeskExportHtmlResource::SetTemplatePathOverride(QFileInfo(ProgramPath()).absolutePath() +
                                                   QStringLiteral("/dat/Html.zip"));
  GetAppOption().ExportData().IsHtmlAfterOpenFolder = false;
  GetAppOption().ExportData().IsHtmlScopeAll = true;
  ASSERT_TRUE(Offered("Act_ExportHtml"));
  const QString out = MakeTempFolder(QStringLiteral("html"));
  ExportModalAnswerer<TFrm_ExportHtml> answerer([&](TFrm_ExportHtml* dialog) {
    dialog->Edt_Path->selectAll();
    QTest::keyClicks(dialog->Edt_Path, out);
    QTest::keyClick(dialog->Edt_Path, Qt::Key_Return);
  });
  QMenu* menu = OpenExportButtonMenu(win);
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(ClickMenuItem(menu, "Act_ExportHtml"));
  answerer.ExpectEnded();
  QImage picture;
  for (const auto& [name, bytes] :
       ReadZipBytes(ReadFileBytes(out + u'/' + QFileInfo(path).completeBaseName() + QStringLiteral(".zip")))) {
    if (name == QStringLiteral("app/pictures/") + comboPage + QStringLiteral(".png")) picture.loadFromData(bytes);
  }
  ASSERT_FALSE(picture.isNull()) << answerer.alerts.join(u'/').toStdString();
  picture = picture.convertToFormat(QImage::Format_RGB32);
  ASSERT_GT(Others(picture, combo, kBackground), 0) << "the Combo Box is drawn";
  const QRect below(combo.left(), combo.bottom() + 4, combo.width(), 100);
  EXPECT_EQ(Others(picture, below, kBackground), 0) << "nothing is drawn below the closed Combo Box";
}

// The exported images of the pages with an empty content panel and an empty
// stack panel, and the printed sheet of the latter, show the panels without
// their editing hints.
TEST_F(ExportLookWindowTest, TheImageExportAndThePrintDrawEmptyPanelsWithoutTheirEditingHints) {
  OpenPages();
  GetAppOption().ExportData().IsPicAfterOpenFolder = false;
  const QString out = MakeTempFolder(QStringLiteral("pictures"));
  {
    ExportModalAnswerer<TFrm_ExportImage> answerer([&](TFrm_ExportImage* dialog) {
      QTest::mouseClick(dialog->Rb_Whole, Qt::LeftButton, Qt::NoModifier, QPoint(6, dialog->Rb_Whole->height() / 2));
      dialog->Edt_Path->selectAll();
      QTest::keyClicks(dialog->Edt_Path, out);
      QTest::mouseClick(dialog->ButtonOK(), Qt::LeftButton);
    });
    QTest::keyClick(win, Qt::Key_E, Qt::ControlModifier);
    answerer.ExpectEnded();
  }
  for (const QString& page : {QStringLiteral("P2"), QStringLiteral("P3")}) {
    QString file;
    QDirIterator it(out, {page + QStringLiteral(".png")}, QDir::Files, QDirIterator::Subdirectories);
    if (it.hasNext()) file = it.next();
    ASSERT_FALSE(file.isEmpty()) << page.toStdString() << "'s picture is written";
    const QImage image = QImage(file).convertToFormat(QImage::Format_RGB32);
    const QRect panel = WhiteInside(image);
    ASSERT_GT(panel.width(), 50) << page.toStdString() << ": the panel is drawn";
    EXPECT_EQ(Others(image, panel, 0xFFFFFFFFu), 0) << page.toStdString() << ": the exported panel is blank";
  }

  PrinterServiceScope printers;
  const QString pdf = MakeTempFolder(QStringLiteral("print")) + QStringLiteral("/page.pdf");
  TPrintForm::SetPdfFileChooser([pdf](QWidget*) { return pdf; });
  {
    ExportModalAnswerer<TPrintForm> answerer(
        [](TPrintForm* dialog) { QTest::mouseClick(dialog->ButtonOK(), Qt::LeftButton); });
    QTest::keyClick(win, Qt::Key_P, Qt::ControlModifier);
    answerer.ExpectEnded(false);
  }
  ASSERT_TRUE(WaitUntil([&] { return QFile::exists(pdf) && !GetPrinterService().IsPrinting(); }));
  const QImage sheet = PdfSheet(pdf, 1, 72).convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(sheet.isNull());
  // The sheet is white too: the panel is the white inside the page's colour.
  QRect page;
  for (int y = 0; y < sheet.height(); ++y)
    for (int x = 0; x < sheet.width(); ++x)
      if (Near(sheet.pixel(x, y), kBackground, 40)) page |= QRect(x, y, 1, 1);
  ASSERT_FALSE(page.isEmpty()) << "the page is printed";
  // Off the blurred edge of the page's picture.
  const QImage printed = sheet.copy(page.adjusted(3, 3, -3, -3));
  const QRect printedPanel = WhiteInside(printed);
  ASSERT_GT(printedPanel.width(), 10) << "the panel is printed";
  EXPECT_EQ(Others(printed, printedPanel, 0xFFFFFFFFu), 0) << "the printed panel is blank";
}

}  // namespace
}  // namespace tavlo::test
