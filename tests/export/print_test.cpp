/*
 * Checks printing from the placement arithmetic up to the finished PDF and the print dialog. The
 * first tests call the placement, orientation and preview functions directly and look at
 * rectangles and pixels. The Printing tests run a TFeskPrinter into a PDF file, then read it back
 * for its sheet count, its size and the colours on a sheet. The PrintDialog tests drive a
 * TPrintForm with keys and clicks and follow the values into the option object, the stored
 * settings and the printer service. Both fixtures hold a PrinterServiceScope, whose Fake takes the
 * place of a real printer, and reset the application options afterwards.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <functional>

#include "alert_answerer.h"
#include "export/fesk_printer.h"
#include "export/print_form.h"
#include "export/print_option.h"
#include "export_fixture.h"
#include "foundation/app_option.h"
#include "foundation/errors.h"
#include "print_pdf_support.h"
#include "support/fake_printer_service.h"
#include "toolkit/dialog_form.h"

namespace tavlo::test {
namespace {

TEST(PrintPlacement, FitZoomAndPositionInTheArea) {
  const QRectF area(100, 50, 1000, 800);
  // The picture is first fitted: 500 x 500 in 1000 x 800 grows by the smaller factor, 1.6, to 800
  // x 800, and centring puts its left at 100 + (1000 - 800) / 2 = 200. The zoom then scales that
  // fitted size: at 50 it is 400 x 400, placed at (400, 250). At 200 it would be 1600 x 1600, so
  // the result is held to the area. Without centring, 333 x 1.6 = 532.8 is rounded to 533. A
  // picture without width gives an empty rectangle.
  const struct {
    const char* name;
    QSizeF image;
    int zoom;
    bool center;
    QRectF placed;
  } cases[] = {
      {"fit, centred", {500, 500}, 100, true, {200, 50, 800, 800}},
      {"zoom 50 centred: half the fitted size in the middle", {500, 500}, 50, true, {400, 250, 400, 400}},
      {"zoom 200 centred: the whole area, squeezed", {500, 500}, 200, true, area},
      {"not centred: from the top-left, rounded", {333, 500}, 100, false, {100, 50, 533, 800}},
      {"not centred, zoom 200: cut at the area", {500, 500}, 200, false, area},
      {"no picture", {0, 10}, 100, true, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PlacePrintImage(area, c.image, c.zoom, c.center), c.placed) << c.name;
  }
}

TEST(PrintPlacement, WidePicturesTurnLandscapeAndStoredQualityFallsBackTo2x) {
  // Being wider than high is not enough for landscape: 900 x 600 stays portrait, while 1001 x 1000
  // turns. Width alone is not enough either, as 1200 x 1300 shows.
  const struct {
    QSize size;
    QPageLayout::Orientation orientation;
  } pictures[] = {{{1200, 800}, QPageLayout::Landscape},
                  {{900, 600}, QPageLayout::Portrait},
                  {{1200, 1300}, QPageLayout::Portrait},
                  {{1001, 1000}, QPageLayout::Landscape}};
  for (const auto& p : pictures) {
    const QImage image(p.size, QImage::Format_ARGB32);
    EXPECT_EQ(GetOrientationByBitmap(&image, 1), p.orientation) << p.size.width() << "x" << p.size.height();
  }
  EXPECT_EQ(GetOrientationByBitmap(nullptr, 1), QPageLayout::Portrait);
  // Pairs of a stored value and the scale used for it: 1 to 3 are kept, and values outside that
  // range become 2.
  const int stored[][2] = {{1, 1}, {2, 2}, {3, 3}, {5, 2}, {0, 2}, {-1, 2}};
  for (const auto& s : stored) EXPECT_EQ(StoredImageScale(s[0]), s[1]) << s[0];
}

TEST(PrintPlacement, PaperCodesMapToPageSizes) {
  const QList<TPrintPaperSize> papers = PrintPaperSizes();
  // The ids stand in the order of PrintPaperSizes() and are compared by position, so a paper added
  // or moved in that list has to be added or moved here too.
  const QPageSize::PageSizeId ids[] = {QPageSize::A3,         QPageSize::A4,         QPageSize::A5,
                                       QPageSize::A6,         QPageSize::Statement,  QPageSize::Letter,
                                       QPageSize::Legal,      QPageSize::EnvelopeB5, QPageSize::EnvelopeC5,
                                       QPageSize::Comm10E,    QPageSize::EnvelopeDL, QPageSize::EnvelopeMonarch};
  ASSERT_EQ(papers.size(), 12);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(papers[i].PageSizeId(), ids[i]) << papers[i].Name().toStdString();
  EXPECT_EQ(papers[7].Name(), "EVN_B5");
  EXPECT_EQ(papers[7].PaperSize(), 34);
}

// A4 at 1200 dpi, portrait, in device units.
const QSizeF kA4(9921, 14031);

// Paints the preview into an image without a widget, so that single pixels can be read. The image
// starts transparent, so a pixel the preview does not paint cannot pass for one of its opaque
// colours.
QImage Preview(const TPrintOption& AOption, const QImage* ABitmap, QSize ASize = QSize(400, 400)) {
  QImage image(ASize, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  TPrintPreview::Paint(painter, QSizeF(ASize), AOption, kA4, 1200, ABitmap);
  return image;
}

// Counts exact matches only; blended pixels at an edge do not count.
int CountColour(const QImage& AImage, QRgb AColour) {
  int count = 0;
  for (int y = 0; y < AImage.height(); ++y)
    for (int x = 0; x < AImage.width(); ++x) count += AImage.pixel(x, y) == AColour ? 1 : 0;
  return count;
}

TEST(PrintPreviewPaint, SheetOutlineDashesAndThePlacedPicture) {
  TPrintOption option;
  QImage red(600, 900, QImage::Format_ARGB32);
  red.fill(QColor(0xFFFF0000));
  const QImage shown = Preview(option, &red);
  EXPECT_EQ(shown.pixel(3, 3), 0xFFE5E5E5u) << "around the sheet";
  EXPECT_EQ(shown.pixel(200, 200), 0xFFFF0000u) << "the picture in the middle";
  // The sheet: 4961 x 7016 units at 600 dpi, centred in 10000.
  int sheetLeft = 0;
  while (sheetLeft < 200 && shown.pixel(sheetLeft, 200) == 0xFFE5E5E5u) ++sheetLeft;
  // The preview's 10000 units are spread over 400 pixels, so the sheet starts at 400 x 2519.5 /
  // 10000, about pixel 100.8. The tolerance allows for rounding of the outline.
  EXPECT_NEAR(sheetLeft, 400 * (10000 - 4961) / 2.0 / 10000, 1.5);
  EXPECT_EQ(shown.pixel(sheetLeft, 200), 0xFF393939u) << "the sheet's outline";
  EXPECT_EQ(shown.pixel(sheetLeft + 3, 200), 0xFFFFFFFFu) << "white in the margin";
  EXPECT_GT(CountColour(shown, 0xFFB9B9B9), 50) << "the dashed printable area";

  // Margins that reach the sheet's width: no dashes and no picture.
  option.FMarginLeft = 11;
  // 11 + 10 cm take up the whole 21 cm width of an A4 sheet.
  option.FMarginRight = 10;
  const QImage none = Preview(option, &red);
  EXPECT_EQ(CountColour(none, 0xFFB9B9B9), 0);
  EXPECT_EQ(CountColour(none, 0xFFFF0000), 0);
  EXPECT_EQ(none.pixel(200, 200), 0xFFFFFFFFu) << "the empty sheet stays";

  // A landscape sheet, chosen without auto rotation, is wider than high.
  option = TPrintOption();
  // The fresh option above also drops the wide margins of the last step.
  option.FAutoRotate = false;
  option.FOrientation = QPageLayout::Landscape;
  const QImage wide = Preview(option, nullptr);
  // The landscape sheet is 7016 units wide and 4961 high, so its top lies near pixel 100 and its
  // left edge near pixel 59. One check looks 3 pixels above the top, the other 3 pixels inside the
  // left edge.
  EXPECT_EQ(wide.pixel(200, 400 * (10000 - 4961) / 2 / 10000 - 3), 0xFFE5E5E5u) << "above the landscape sheet";
  EXPECT_EQ(wide.pixel(int(400 * (10000 - 7016) / 2.0 / 10000) + 3, 200), 0xFFFFFFFFu);
}

// A button's 2-pixel border in a page picture at 2x stays visible in the
// small preview on every side, not only at its corners.
TEST(PrintPreviewPaint, ThinBordersOfThePictureShowInThePreview) {
  // The sheet is about 281 pixels high in the preview, so the 1334 pixel high page shrinks to
  // about a fifth and a 2-pixel border to less than half a pixel. Sampling single pixels could
  // miss it; the shrinking has to mix neighbouring pixels.
  TPrintOption option;
  const QRgb grey = 0xFFF0F0F0;
  QImage page(750, 1334, QImage::Format_ARGB32);
  page.fill(grey);
  const QRect button(100, 400, 551, 201);
  {
    // The block ends the painter before the page is read as a picture.
    QPainter painter(&page);
    painter.fillRect(button.x(), button.y(), button.width(), 2, Qt::black);
    // bottom() and right() of a QRect are the last pixel inside it, here 600 and 650, so starting
    // one pixel earlier keeps the 2-pixel strip within the button.
    painter.fillRect(button.x(), button.bottom() - 1, button.width(), 2, Qt::black);
    painter.fillRect(button.x(), button.y(), 2, button.height(), Qt::black);
    painter.fillRect(button.right() - 1, button.y(), 2, button.height(), Qt::black);
  }
  const QImage shown = Preview(option, &page);
  // The picture's place: the box of its grey.
  QRect box;
  // The page's grey is 240, the surround 229 and the sheet 255, so a tolerance of 2 finds the
  // picture without taking in its surroundings.
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x)
      if (std::abs(qGray(shown.pixel(x, y)) - qGray(grey)) <= 2) box |= QRect(x, y, 1, 1);
  ASSERT_GT(box.width(), 50);
  // Takes a point of the page to the preview by the ratio of the box found above to the page, so
  // the test does not depend on how the preview computes the placement.
  const auto map = [&](double x, double y) {
    return QPointF(box.left() + x * box.width() / page.width(), box.top() + y * box.height() / page.height());
  };
  // The darkest pixel within two pixels of the border, across it, in the middle of each side.
  const auto darkest = [&](QPointF AAt, bool AAcrossY) {
    // The search spans five pixels because rounding can move the thin line by a pixel or so.
    int least = 255;
    for (int d = -2; d <= 2; ++d) {
      const QPoint p = AAcrossY ? QPoint(int(AAt.x()), int(AAt.y()) + d) : QPoint(int(AAt.x()) + d, int(AAt.y()));
      least = std::min(least, qGray(shown.pixel(p)));
    }
    return least;
  };
  const QPointF centre = QRectF(button).center();
  const struct {
    const char* side;
    QPointF at;
    bool acrossY;
  } sides[] = {{"top", map(centre.x(), button.top() + 1), true},
               {"bottom", map(centre.x(), button.bottom()), true},
               {"left", map(button.left() + 1, centre.y()), false},
               {"right", map(button.right(), centre.y()), false}};
  // The grey around the border is 240, so a value below 200 proves that black was mixed in on that
  // side.
  for (const auto& s : sides) EXPECT_LT(darkest(s.at, s.acrossY), 200) << s.side;
}

// Two halves, red over blue, so that a turn shows.
QString HalvesControls(QSize ASize) {
  const QString shape = QStringLiteral(R"(<control controlID="%1" controlTypeID="Shape" x="0" y="%2" w="%3" h="%4" zOrder="%5">)"
                                       R"(<color>%6</color><borderVisible>False</borderVisible></control>)");
  // The lower half takes what is left, so an odd height leaves no gap: 667 gives 333 and 334. The
  // colours go into the XML as decimal numbers.
  const int half = ASize.height() / 2;
  return shape.arg("top").arg(0).arg(ASize.width()).arg(half).arg(0).arg(0xFFFF0000u) +
         shape.arg("bottom").arg(half).arg(ASize.width()).arg(ASize.height() - half).arg(1).arg(0xFF0000FFu);
}

// These limits let a colour shift a little on its way through the PDF and its rendering, while a
// blend of red and blue at the seam passes neither test.
bool IsRed(QRgb c) { return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60; }
bool IsBlue(QRgb c) { return qBlue(c) > 200 && qRed(c) < 60 && qGreen(c) < 60; }
bool IsWhite(QRgb c) { return qRed(c) > 245 && qGreen(c) > 245 && qBlue(c) > 245; }

// Common ground for the tests that run whole jobs. An empty finishing text from Print means that
// the job ended without an error.
class Printing : public PhoneExportTest {
 protected:
  ~Printing() override { ResetAppOption(); }
  // Prints AContents to a PDF; answers the finishing text.
  QString Print(TFeskPrinter& APrinter, const QString& AFile) {
    scope.Fake->SetOutputFileName(AFile);
    bool finished = false;
    QString text;
    // The callback has to be set before DoPrint. The job may end after DoPrint returns, so the
    // wait below looks at the flag it sets.
    APrinter.FFinishedProc = [&](const QString& AText) {
      finished = true;
      text = AText;
    };
    APrinter.DoPrint(nullptr);
    EXPECT_TRUE(WaitUntil([&] { return finished; })) << "the job ends";
    EXPECT_FALSE(GetPrinterService().IsPrinting());
    return text;
  }
  PrinterServiceScope scope;
};

TEST_F(Printing, CopiesOfEveryPageOnA4WithWidePagesTurned) {
  TFeskPage* first = phone->GetDocument()->GetFirstPage();
  first->GetPageDocument()->SetPageSize(QSize(1200, 800));
  SetControls(first, HalvesControls(QSize(1200, 800)));
  TFeskPage* second = AddPhonePage("Narrow", QSize(900, 600), first, HalvesControls(QSize(900, 600)));
  AddPhonePage("Phone", QSize(375, 667), nullptr, HalvesControls(QSize(375, 667)));
  // Opens a page other than the first, so the check after the job can tell whether the printer
  // puts the open page back.
  ASSERT_TRUE(phoneWorker.LoadPage(second, false, true));

  TFeskPrinter printer(&phoneWorker);
  printer.SetContents({PhoneRoot()});
  printer.PrintOption().FCopies = 2;
  EXPECT_EQ(printer.ScopePages().size(), 3);
  const QString pdf = out + "/all.pdf";
  EXPECT_EQ(Print(printer, pdf), QString());
  // Three pages in two copies make six sheets. The whole set is repeated, not each page: sheets 1
  // to 3 are the first copy, 4 to 6 the second.
  EXPECT_EQ(printer.PageNumber(), 6);
  const PdfFacts facts = ReadPdfFacts(pdf);
  EXPECT_EQ(facts.pages, 6);
  // A4 in points, upright although the first page is wide: the picture is turned and the sheet is
  // not.
  EXPECT_NEAR(facts.pointSize.width(), 595, 1);
  EXPECT_NEAR(facts.pointSize.height(), 842, 1);
  EXPECT_EQ(phoneWorker.GetCurrentPage(), second) << "the open page comes back";

  // Sheet 4 is the first page again: 1200 x 800, turned by 90 degrees, so its
  // red top lies on the right.
  const QImage turned = PdfSheet(pdf, 4, 50);
  ASSERT_FALSE(turned.isNull());
  const int w = turned.width(), h = turned.height();
  // The points at 30 and 70 percent of the width lie well away from the seam in the middle.
  EXPECT_TRUE(IsBlue(turned.pixel(w * 3 / 10, h / 2))) << "left half";
  EXPECT_TRUE(IsRed(turned.pixel(w * 7 / 10, h / 2))) << "right half";
  // 5 pixels at 50 dpi are about 0.25 cm from the paper's edge.
  EXPECT_TRUE(IsWhite(turned.pixel(w / 2, 5))) << "top margin";
  EXPECT_TRUE(IsWhite(turned.pixel(5, h / 2))) << "left margin";
  // 900 x 600 is not turned: red above blue.
  const QImage upright = PdfSheet(pdf, 2, 50);
  ASSERT_FALSE(upright.isNull());
  // 20 pixels at 50 dpi are about 1 cm, so both points lie clearly on their side of the seam.
  EXPECT_TRUE(IsRed(upright.pixel(upright.width() / 2, upright.height() / 2 - 20)));
  EXPECT_TRUE(IsBlue(upright.pixel(upright.width() / 2, upright.height() / 2 + 20)));
}

// The focus leaves a box, as a Tab or a click elsewhere does.
void LeaveBox(QWidget* ABox) {
  // The event is sent directly, so it does not depend on the window being active. sendEvent
  // returns after the box has handled it, and the new value can be checked at once.
  QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
  QApplication::sendEvent(ABox, &out);
}

// The box of the pixels that pass ATest, as fractions of ASheet; empty when none.
QRectF BoxIn(const QImage& AImage, const QRect& ASheet, const std::function<bool(QRgb)>& ATest) {
  // Uniting with an empty QRect gives the other one, so the box starts at the first hit and grows
  // from there. With a sheet 100 pixels wide starting at x = 10, hits from 30 to 59 give left 0.2
  // and width 0.3. Fractions make pictures of different sizes comparable.
  QRect box;
  for (int y = ASheet.top(); y <= ASheet.bottom(); ++y)
    for (int x = ASheet.left(); x <= ASheet.right(); ++x)
      if (ATest(AImage.pixel(x, y))) box |= QRect(x, y, 1, 1);
  if (box.isEmpty()) return {};
  return QRectF(double(box.left() - ASheet.left()) / ASheet.width(), double(box.top() - ASheet.top()) / ASheet.height(),
                double(box.width()) / ASheet.width(), double(box.height()) / ASheet.height());
}

// Margins that leave room on the upright sheet only, a wide page turned by the
// auto rotation: the preview shows the picture where the job prints it.
TEST_F(Printing, ThePreviewShowsTheTurnedPictureWhereTheJobPrintsIt) {
  TFeskPage* page = phone->GetDocument()->GetFirstPage();
  page->GetPageDocument()->SetPageSize(QSize(1200, 800));
  SetControls(page, HalvesControls(QSize(1200, 800)));
  ASSERT_TRUE(phoneWorker.LoadPage(page, false, true));
  TFeskPrinter printer(&phoneWorker);
  printer.SetContents({PhoneRoot()});
  printer.PrintOption().FPrintType = TPrintType::PtCurrentPage;
  // The form works on the printer's own option object, so the margins typed into it are the ones
  // the job uses later.
  TPrintForm form(nullptr, &phoneWorker, &printer.PrintOption());
  form.SetContents({PhoneRoot()});
  form.resize(900, 600);
  form.show();
  ASSERT_TRUE(form.chb_AutoRotate->isChecked());
  // 24 cm of the A4 sheet's 29.7 cm height: the turned sheet is 21 cm high.
  for (QLineEdit* edit : {form.edt_Top, form.edt_Bottom}) {
    // Selecting the text first makes the typed 12 replace the old margin instead of adding to it;
    // leaving the box makes the form take the value over.
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, "12");
    LeaveBox(edit);
  }
  ASSERT_FLOAT_EQ(printer.PrintOption().FMarginTop, 12.0f);
  // Converting to RGB32 makes every pixel opaque, so comparing with 0xFFE5E5E5 depends on the
  // colour alone.
  const QImage preview = form.FPrintPreview->grab().toImage().convertToFormat(QImage::Format_RGB32);
  QRect sheet;
  for (int y = 0; y < preview.height(); ++y)
    for (int x = 0; x < preview.width(); ++x)
      if (preview.pixel(x, y) != 0xFFE5E5E5u) sheet |= QRect(x, y, 1, 1);
  ASSERT_FALSE(sheet.isEmpty()) << "the preview shows a sheet";
  // The preview's space is stretched over the control: compared in its units.
  EXPECT_GT(double(sheet.width()) / preview.width(), double(sheet.height()) / preview.height())
      << "the sheet shows turned, so that the picture reads upright";
  const QRectF shownRed = BoxIn(preview, sheet, IsRed);
  const QRectF shownBlue = BoxIn(preview, sheet, IsBlue);
  ASSERT_FALSE(shownRed.isEmpty()) << "the preview shows the picture";
  ASSERT_FALSE(shownBlue.isEmpty());
  EXPECT_LT(shownRed.center().y(), shownBlue.center().y()) << "red above blue, as on the page";

  const QString pdf = out + "/turned.pdf";
  EXPECT_EQ(Print(printer, pdf), QString());
  // At 72 dpi one pixel is one point of the sheet.
  const QImage printed = PdfSheet(pdf, 1, 72).convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(printed.isNull());
  ASSERT_LT(printed.width(), printed.height()) << "the job prints on the upright sheet";
  const QRect whole(QPoint(0, 0), printed.size());
  const QRectF printedRed = BoxIn(printed, whole, IsRed);
  const QRectF printedBlue = BoxIn(printed, whole, IsBlue);
  ASSERT_FALSE(printedRed.isEmpty()) << "the job prints the picture";
  ASSERT_FALSE(printedBlue.isEmpty());
  // The printed sheet turned back: its right edge at the top, its top edge at the left.
  const auto turnedBack = [](const QRectF& r) {
    // The printed x runs from the upright top to the bottom when counted from the right, and the
    // printed y becomes x. A box from 0.5 to 0.9 across and 0.2 to 0.4 down becomes 0.2 to 0.4
    // across and 0.1 to 0.5 down.
    return QRectF(QPointF(r.top(), 1 - r.right()), QPointF(r.bottom(), 1 - r.left()));
  };
  const struct {
    const char* half;
    QRectF shown;
    QRectF printed;
  } halves[] = {{"red", shownRed, turnedBack(printedRed)}, {"blue", shownBlue, turnedBack(printedBlue)}};
  for (const auto& h : halves) {
    // The tolerance is two percent of the sheet's side, enough for the coarse pixels of both
    // pictures.
    EXPECT_NEAR(h.shown.left(), h.printed.left(), 0.02) << h.half;
    EXPECT_NEAR(h.shown.right(), h.printed.right(), 0.02) << h.half;
    EXPECT_NEAR(h.shown.top(), h.printed.top(), 0.02) << h.half;
    EXPECT_NEAR(h.shown.bottom(), h.printed.bottom(), 0.02) << h.half;
  }
  // Shrunk into the 5.7 cm between the margins.
  EXPECT_NEAR(printedRed.united(printedBlue).height(), 5.7 / 29.7, 0.02);
}

TEST_F(Printing, LetterCurrentPageOnlyAndTheRefusals) {
  TFeskPage* page = AddPhonePage("Current", QSize(375, 667), nullptr, HalvesControls(QSize(375, 667)));
  ASSERT_TRUE(phoneWorker.LoadPage(page, false, true));
  GetPrinterService().SetPageSize(QPageSize::Letter);
  TFeskPrinter printer(&phoneWorker);
  printer.SetContents({PhoneRoot()});
  // The project holds two pages, so a single sheet shows that the print type was followed. Letter
  // is 612 x 792 points.
  printer.PrintOption().FPrintType = TPrintType::PtCurrentPage;
  const QString pdf = out + "/current.pdf";
  EXPECT_EQ(Print(printer, pdf), QString());
  const PdfFacts facts = ReadPdfFacts(pdf);
  EXPECT_EQ(facts.pages, 1);
  EXPECT_NEAR(facts.pointSize.width(), 612, 1);
  EXPECT_NEAR(facts.pointSize.height(), 792, 1);

  // Margins wider than the sheet (Letter is 21.6 cm wide): refused, nothing written.
  printer.PrintOption().FMarginLeft = 11;
  printer.PrintOption().FMarginRight = 11;
  const QString blank = out + "/blank.pdf";
  scope.Fake->SetOutputFileName(blank);
  // DoPrint raises before a job starts, so there is no finishing text to wait for. Catching by
  // hand lets the test read the message too.
  try {
    printer.DoPrint(nullptr);
    ADD_FAILURE() << "margins wider than the sheet raise";
  } catch (const EIngoreInfoError& e) {
    EXPECT_TRUE(e.Message().startsWith("The margins leave no room")) << e.Message().toStdString();
  }
  EXPECT_FALSE(GetPrinterService().IsPrinting());
  EXPECT_FALSE(QFile::exists(blank));
  // The margins go back to a size that fits, so that the next refusal can come from the print type
  // alone.
  printer.PrintOption().FMarginLeft = 1;
  printer.PrintOption().FMarginRight = 1;

  printer.PrintOption().FPrintType = TPrintType::PtMultiPage;
  try {
    printer.DoPrint(nullptr);
    ADD_FAILURE() << "PtMultiPage raises";
  } catch (const EOlvarError& e) {
    EXPECT_EQ(e.Message(), "not support!");
  }
}

TEST_F(Printing, AProjectWithoutPagesPrintsNothing) {
  TFeskAbstractNode* folder = phone->GetDocument()->AddModule(PhoneRoot(), "Empty");
  TFeskPrinter printer(&phoneWorker);
  // The contents are the empty folder and not the root, under which the phone's first page still
  // lies. The job ends normally, with no sheet counted and no file made.
  printer.SetContents({folder});
  const QString pdf = out + "/none.pdf";
  EXPECT_EQ(Print(printer, pdf), QString());
  EXPECT_EQ(printer.PageNumber(), 0);
  EXPECT_FALSE(QFile::exists(pdf));
}

class PrintDialog : public PhoneExportTest {
 protected:
  // No file dialog ever blocks a test.
  PrintDialog() { TPrintForm::SetPdfFileChooser([](QWidget*) { return QString(); }); }
  // The chooser is static and outlives the form. Some tests put in lambdas that refer to their own
  // local variables, so it must not stay set after a test.
  ~PrintDialog() override {
    TPrintForm::SetPdfFileChooser(nullptr);
    ResetAppOption();
  }
  PrinterServiceScope scope;
  TPrintOption option;
};

TEST_F(PrintDialog, StoredSettingsLoadAndBadInputIsPutBack) {
  // The settings are stored before the form is made, because the form reads them when it opens.
  TPrintData& data = GetAppOption().Print();
  data.ImgScale = 5;
  data.Copies = 3;
  data.MarginLeft = 2.5f;
  TPrintForm form(nullptr, &phoneWorker, &option);
  form.SetContents({PhoneRoot()});
  form.show();
  EXPECT_TRUE(form.RadioBtn_TwoScale->isChecked()) << "a stored 5 opens as 2x";
  EXPECT_FLOAT_EQ(option.FImageScale, 2.0f);
  EXPECT_EQ(form.edt_Left->text(), "2.5");
  EXPECT_EQ(form.cmb_PaperSize->currentText(), "A4");
  EXPECT_TRUE(form.chb_AutoRotate->isChecked());
  // While auto rotation is on, the picture decides the orientation and the buttons for it are
  // locked.
  EXPECT_FALSE(form.rb_portrait->isEnabled());
  EXPECT_EQ(form.Lbl_PageCount->text(), "1 page");

  // Letters typed into the copies box never stay; pasted ones are put back.
  form.edt_Copies->setFocus();
  // The selected 3 is replaced by what is typed. The copies reach the option with each accepted
  // key, whereas the margins below are judged when their box is left.
  form.edt_Copies->selectAll();
  QTest::keyClicks(form.edt_Copies, "x4y");
  EXPECT_EQ(form.edt_Copies->text(), "4");
  EXPECT_EQ(option.FCopies, 4);
  // Pasting brings in the text as a whole, so it tests another way in than single keys do.
  QApplication::clipboard()->setText("abc");
  form.edt_Copies->selectAll();
  QTest::keyClick(form.edt_Copies, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(form.edt_Copies->text(), "4");
  EXPECT_EQ(option.FCopies, 4);

  // A pasted negative margin is put back; an empty box counts as 0.
  QApplication::clipboard()->setText("-2");
  form.edt_Top->setFocus();
  form.edt_Top->selectAll();
  QTest::keyClick(form.edt_Top, Qt::Key_V, Qt::ControlModifier);
  LeaveBox(form.edt_Top);
  // 1 is the margin that was in the box before the paste.
  EXPECT_EQ(form.edt_Top->text(), "1");
  EXPECT_FLOAT_EQ(option.FMarginTop, 1.0f);
  form.edt_Bottom->setFocus();
  form.edt_Bottom->selectAll();
  QTest::keyClick(form.edt_Bottom, Qt::Key_Backspace);
  LeaveBox(form.edt_Bottom);
  EXPECT_FLOAT_EQ(option.FMarginBottom, 0.0f);

  // Unticking auto rotation offers the orientation of the snapshot.
  QTest::mouseClick(form.chb_AutoRotate, Qt::LeftButton, {}, QPoint(6, form.chb_AutoRotate->height() / 2));
  EXPECT_FALSE(option.FAutoRotate);
  EXPECT_TRUE(form.rb_portrait->isEnabled());
  EXPECT_TRUE(form.rb_portrait->isChecked());
}

TEST_F(PrintDialog, OkStoresTheSettingsAndAsksForThePdfFile) {
  TPrintForm form(nullptr, &phoneWorker, &option);
  form.SetContents({PhoneRoot()});
  int asked = 0;
  QString answer;
  // The lambda refers to answer, so setting answer later changes what the next press of OK gets.
  // An empty string stands for a cancelled file dialog.
  TPrintForm::SetPdfFileChooser([&](QWidget*) {
    ++asked;
    return answer;
  });
  form.show();
  form.SpinBox_Scale->setValue(150);
  // The click lands 6 pixels from the left, on the button's round mark; the middle of a stretched
  // radio button may not react to a click.
  QTest::mouseClick(form.RadioBtn_ThreeScale, Qt::LeftButton, {}, QPoint(6, form.RadioBtn_ThreeScale->height() / 2));
  // No file chosen: the dialog stays.
  QTest::mouseClick(form.ButtonOK(), Qt::LeftButton);
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(form.isVisible());
  // The settings are stored after a file has been chosen, so cancelling leaves the stored zoom at
  // 100.
  EXPECT_EQ(GetAppOption().Print().ZoomScale, 100) << "nothing stored yet";
  answer = out + "/chosen.pdf";
  QTest::mouseClick(form.ButtonOK(), Qt::LeftButton);
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(form.result(), QDialog::Accepted);
  // The form passes the chosen path to the printer service, where the job finds its output file.
  EXPECT_EQ(GetPrinterService().OutputFileName(), answer);
  const TPrintData& data = GetAppOption().Print();
  EXPECT_EQ(data.ZoomScale, 150);
  EXPECT_EQ(data.ImgScale, 3);
  EXPECT_EQ(data.Copies, 1);
  EXPECT_FLOAT_EQ(data.MarginTop, 1.0f);
}

// Answers every alert the printer shows.
using PrintAlerts = AlertAnswerer<TPrintForm>;

TEST_F(PrintDialog, ABusyOrSilentPrinterAlerts) {
  const struct {
    bool busy;
    bool unreachable;
    const char* text;
  } cases[] = {
      {true, false, "Printing now. Please try again after printing is done."},
      {false, true, "Tavlo cannot print. Please check whether the printer is turned on or connected."},
  };
  for (const auto& c : cases) {
    // Both flags are set anew in each round, so the first case does not carry over into the
    // second.
    scope.Fake->Busy = c.busy;
    scope.Fake->Unreachable = c.unreachable;
    // The answerer has to be in place before the form is asked for, since the alert comes up
    // during that call.
    PrintAlerts alerts;
    // A QPointer turns null when its object is deleted. The deletion is expected once the posted
    // events have run, not inside ShowPrintForm.
    QPointer<TFeskPrinter> printer = new TFeskPrinter(&phoneWorker);
    printer->ShowPrintForm(nullptr);
    EXPECT_EQ(alerts.Texts.size(), 1);
    EXPECT_TRUE(alerts.Texts.value(0).contains(c.text)) << alerts.Texts.join('/').toStdString();
    DrainPostedEvents();
    EXPECT_EQ(printer, nullptr) << "the printer frees itself";
  }

  // Busy only when OK is pressed: the dialog stays open.
  scope.Fake->Busy = false;
  scope.Fake->Unreachable = false;
  TPrintForm form(nullptr, &phoneWorker, &option);
  form.SetContents({PhoneRoot()});
  form.show();
  // The form opened while the service was free, so the alert can only come from a second check
  // made when OK is pressed.
  scope.Fake->Busy = true;
  PrintAlerts alerts;
  QTest::mouseClick(form.ButtonOK(), Qt::LeftButton);
  EXPECT_TRUE(WaitUntil([&] { return !alerts.Texts.isEmpty(); }));
  EXPECT_TRUE(alerts.Texts.value(0).contains("Printing now."));
  EXPECT_TRUE(form.isVisible());
}

TEST_F(PrintDialog, MarginsWiderThanTheSheetAreRefusedAndTheDialogStays) {
  TPrintForm form(nullptr, &phoneWorker, &option);
  form.SetContents({PhoneRoot()});
  int asked = 0;
  TPrintForm::SetPdfFileChooser([&](QWidget*) {
    ++asked;
    return QString();
  });
  form.show();
  // A6 is 10.5 cm wide.
  form.cmb_PaperSize->setCurrentIndex(form.cmb_PaperSize->findText("A6"));
  // 6 + 6 cm are more than the 10.5 cm of A6. The boxes get no focus event here, yet the typed
  // values must count when OK is pressed.
  for (QLineEdit* edit : {form.edt_Left, form.edt_Right}) {
    edit->selectAll();
    QTest::keyClicks(edit, "6");
  }
  PrintAlerts alerts;
  QTest::mouseClick(form.ButtonOK(), Qt::LeftButton);
  EXPECT_TRUE(WaitUntil([&] { return !alerts.Texts.isEmpty(); }));
  EXPECT_TRUE(alerts.Texts.value(0).contains("The margins leave no room")) << alerts.Texts.join('/').toStdString();
  EXPECT_TRUE(form.isVisible());
  // The margins are checked before the file chooser is called, so nobody picks a file for a job
  // that is then refused.
  EXPECT_EQ(asked, 0) << "no file is asked for";
}

}  // namespace
}  // namespace tavlo::test
