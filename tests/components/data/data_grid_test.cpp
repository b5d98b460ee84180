/*
 * Checks the data grid from its text markup up to its pixels and its XML. The markup functions,
 * which split cells, recognise tokens and sort marks and compute column shares, are tested first
 * on plain strings. The component tests then create a grid through the factory, set text and size,
 * and render it. Painting is more than output here: it works out rows, column shares and row
 * areas, so these are read, and the XML written, after a Render call. Pixel positions are rebuilt
 * in the tests from the same paddings and icon sizes the drawing shows.
 */
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include "components/base/fesk_factory.h"
#include "components/data/data_grid_kind.h"
#include "components/data/data_grid_markup.h"
#include "components/data/data_kinds.h"
#include "components/factory_test_support.h"
#include "core/range.h"
#include "foundation/message_strs.h"
#include "support/english_texts.h"
#include "support/test_environment.h"

namespace tavlo::test {
namespace {

TEST(DataGridMarkup, CellsTokensAndSortMarks) {
  const QString fw(QChar(0xFF0C));
  // A line containing a plain comma is split at plain commas, and a full-width one then stays in
  // its cell; without a plain comma the full-width ones split. Quotes protect a comma, a trailing
  // comma adds an empty cell, blanks are kept, and a backslash with r or R becomes a CR LF inside
  // the cell.
  struct {
    QString line;
    QStringList cells;
  } splits[] = {
      {QStringLiteral("a,b") + fw + QStringLiteral("c"), {QStringLiteral("a"), QStringLiteral("b") + fw + QStringLiteral("c")}},
      {QStringLiteral("a") + fw + QStringLiteral("b") + fw + QStringLiteral("c"),
       {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}},
      {QStringLiteral("x\\ry,z\\Rw"), {QStringLiteral("x\r\ny"), QStringLiteral("z\r\nw")}},
      {QStringLiteral("\"q,1\",2"), {QStringLiteral("q,1"), QStringLiteral("2")}},
      {QStringLiteral("a,"), {QStringLiteral("a"), QString()}},
      {QStringLiteral(" a , b"), {QStringLiteral(" a "), QStringLiteral(" b")}},
  };
  for (const auto& c : splits) EXPECT_EQ(SplitGridCells(c.line), c.cells) << c.line.toStdString();

  // Blanks around the brackets are ignored but blanks inside are not: " [] " is a check box while
  // "[ x ]" and "( )" remain text. The letter counts in either case for the check box.
  struct {
    const char* cell;
    TGridCellToken token;
  } tokens[] = {{"[X]", TGridCellToken::CheckBoxChecked}, {"[x]", TGridCellToken::CheckBoxChecked},
                {" [] ", TGridCellToken::CheckBox},       {"[ x ]", TGridCellToken::Text},
                {"(O)", TGridCellToken::RadioChecked},   {"()", TGridCellToken::Radio},
                {"( )", TGridCellToken::Text},           {":)", TGridCellToken::Text}};
  for (const auto& c : tokens) EXPECT_EQ(GridCellToken(QString::fromLatin1(c.cell)), c.token) << c.cell;

  // The mark is read from the end of the text. A lone v must be lower case, so "Sort V" has no
  // mark, yet after ^ the capital is accepted. No blank is required before it: "Dev" loses its
  // last letter.
  struct {
    const char* text;
    const char* left;
    TGridSortMark mark;
  } marks[] = {{"Name ^", "Name ", TGridSortMark::Ascending},
               {"Age ^v", "Age ", TGridSortMark::Both},
               {"Date of Birth v", "Date of Birth ", TGridSortMark::Descending},
               {"Dev", "De", TGridSortMark::Descending},
               {"Sort ^V", "Sort ", TGridSortMark::Both},
               {"Sort V", "Sort V", TGridSortMark::None},
               {"v^", "", TGridSortMark::Both},
               {"Plain", "Plain", TGridSortMark::None}};
  for (const auto& c : marks) {
    // A fresh, writable string per row, since TakeGridSortMark cuts the mark off its argument. The
    // blank before the mark remains.
    QString text = QString::fromLatin1(c.text);
    EXPECT_EQ(TakeGridSortMark(text), c.mark) << c.text;
    EXPECT_EQ(text, QString::fromLatin1(c.left)) << c.text;
  }
  EXPECT_TRUE(IsGridConfigLine(QStringLiteral("{1,2}")));
  // The brace must be the very first character for this function, while the grid layout also
  // accepts a blank before it; LayoutCases shows the difference.
  EXPECT_FALSE(IsGridConfigLine(QStringLiteral(" {1,2}")));
}

TEST(DataGridMarkup, ConfigurationShares) {
  const QString fw(QChar(0xFF0C));
  const double third = 100.0 / 3;
  // Shares are percentages of the sum: 4, 2, 4 and 2 of 12 give 33.3, 16.7, 33.3 and 16.7. A
  // column with 0 gets no share and locks its measured width, 40 in the second row. If no column
  // has a positive number, the measured widths decide: 40, 60 and 100 of 200 give 20, 30 and 50.
  // With "{1,1}" the missing third column counts as 0 and locks its 100; a surplus entry, as in
  // "{30,70,20}", is dropped.
  struct {
    QString config;
    QList<int> widths;
    QList<double> scale;
    QStringList align;
    int lock;
  } cases[] = {
      {QStringLiteral("{4,2R,4R,2C}"), {50, 50, 50, 50}, {third, third / 2, third, third / 2},
       {QString(), QStringLiteral("R"), QStringLiteral("R"), QStringLiteral("C")}, 0},
      {QStringLiteral("{0,50,50}"), {40, 60, 60}, {0, 50, 50}, {QString(), QString(), QString()}, 40},
      {QStringLiteral("{0,0,0}"), {40, 60, 100}, {20, 30, 50}, {QString(), QString(), QString()}, 0},
      {QString(), {40, 60, 100}, {20, 30, 50}, {QString(), QString(), QString()}, 0},
      {QStringLiteral("{1,1}"), {40, 60, 100}, {50, 50, 0}, {QString(), QString(), QString()}, 100},
      {QStringLiteral("{30") + fw + QStringLiteral("70}"), {10, 10}, {30, 70}, {QString(), QString()}, 0},
      {QStringLiteral("{30,70,20}"), {10, 10}, {30, 70}, {QString(), QString()}, 0},
      // A non-number keeps its measured width in the distributable width.
      {QStringLiteral("{%,50}"), {40, 60}, {0, 100}, {QString(), QString()}, 0},
      // The letter must be last: a blank after it leaves the alignment alone.
      {QStringLiteral("{ 1.5l ,1.5c}"), {40, 60}, {50, 50}, {QString(), QStringLiteral("c")}, 0},
      {QStringLiteral("{}"), {}, {}, {}, 0},
  };
  for (const auto& c : cases) {
    const TGridColumnLayout layout = GridColumnLayout(c.config, c.widths);
    // Ends the test on a size mismatch, because the loop below reads both lists by index.
    ASSERT_EQ(layout.Scale.size(), c.scale.size()) << c.config.toStdString();
    for (qsizetype k = 0; k < c.scale.size(); ++k)
      EXPECT_NEAR(layout.Scale.at(k), c.scale.at(k), 1e-9) << c.config.toStdString() << " " << k;
    EXPECT_EQ(layout.AlignCfg, c.align) << c.config.toStdString();
    EXPECT_EQ(layout.LockCellWidth, c.lock) << c.config.toStdString();
  }
}

// Grids in these tests share the factory and message strings prepared once for the suite, while a
// test creates its own component in root.
class DataGridKind : public KindsTest {
 protected:
  static void SetUpTestSuite() {
    KindsTest::SetUpTestSuite();
    RegisterDataKinds(FeskFactory());
    TFeskMessageStrs strs = BuiltInTable(2);
    for (int i = 0; i < TFeskMessageStrs::Count(); ++i) {
      // Default texts contain line breaks spelled with backslashes; without this step the default
      // grid text would not fall into its rows.
      strs[static_cast<TFeskMessageID>(i)].replace(QLatin1String("\\r\\n"), QLatin1String("\r\n"));
    }
    InstallMessageStrs(std::move(strs));
  }

  // The grid comes with its default text and measured size, and has not been painted yet.
  TFeskDataGrid* Create() {
    auto* grid = dynamic_cast<TFeskDataGrid*>(
        FeskFactory().CreateComponent(QStringLiteral("DataGrid"), root, &worker, -1));
    EXPECT_NE(grid, nullptr);
    return grid;
  }

  static QImage Render(TFeskComponent* com, const QString& AName) {
    QImage image(com->Size().toSize(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
      QPainter painter(&image);
      // Computes the layout as well as drawing it, so a test calls Render again after changing
      // text or size and before reading rows, shares or areas.
      com->paint(&painter, nullptr, nullptr);
    }
    image.save(OutputFolder() + QLatin1Char('/') + AName + QStringLiteral(".png"));
    return image;
  }

  // The rectangle of link i in the grid's own coordinates. Link i belongs to row i, since the
  // configuration line comes last.
  static QRectF Area(TFeskComponent* com, int i) { return com->Links()->Items(i)->Area().Coords; }
};

// Whether a pixel is the sort marks' grey (the triangles are filled solid).
bool IsMarkGrey(QRgb pixel) { return pixel == 0xFF666666u; }

TEST_F(DataGridKind, EnglishDefaultShowsItsMarksSharesAndCheckBoxes) {
  TFeskDataGrid* grid = Create();
  // A grid placed from the catalogue takes its measured size.
  EXPECT_EQ(grid->MeasuredW(), 260);
  EXPECT_EQ(grid->MeasuredH(), 192);
  // Wide enough that no header text runs over a neighbour's mark.
  grid->SetSize(QSizeF(400, 192));
  // Six rows and the configuration line.
  ASSERT_EQ(grid->Items().size(), 7);
  EXPECT_EQ(grid->Links()->Count(), 6);  // the configuration line has no link
  const QImage image = Render(grid, QStringLiteral("data_grid_default"));
  ASSERT_EQ(grid->RowCount(), 6);
  ASSERT_EQ(grid->ColumnCount(), 4);
  EXPECT_TRUE(grid->LastIsConfig());
  const QList<double> shares = grid->ColumnScale();
  ASSERT_EQ(shares.size(), 4);
  // Ratios are compared instead of fixed numbers: the default shares stand as 2 : 1 : 2 : 1.
  EXPECT_NEAR(shares[0] / shares[1], 2, 1e-9);
  EXPECT_NEAR(shares[2], shares[0], 1e-9);
  EXPECT_NEAR(shares[3], shares[1], 1e-9);
  // A column without a letter in the configuration takes the alignment of the grid itself.
  EXPECT_EQ(grid->GetColumnAlign(0), grid->TextHAlign());
  EXPECT_EQ(grid->GetColumnAlign(1), THoriAlign::HaRight);
  EXPECT_EQ(grid->GetColumnAlign(2), THoriAlign::HaRight);
  EXPECT_EQ(grid->GetColumnAlign(3), THoriAlign::HaCenter);

  // Header fill and the interlaced second row.
  const int hh = std::max(grid->RowHeight().at(0), 22);
  // Probes at x = 3 stay within the cell padding of 6, so they hit the fill and not the text.
  EXPECT_EQ(image.pixel(3, 3), 0xFF999999u);
  EXPECT_EQ(image.pixel(3, hh + 3), 0xFFEEEEEEu);
  EXPECT_EQ(image.pixel(3, hh + 25 + 3), 0xFFFFFFFFu);

  // The sort marks sit 2..12 right of each header cell's text rectangle.
  const int top = qRound((hh - 8) / 2.0);
  const int bottom = qRound((hh + 8) / 2.0);
  float x = 0;
  const TGridSortMark expected[] = {TGridSortMark::Ascending, TGridSortMark::Both,
                                    TGridSortMark::Descending};
  for (int j = 0; j < 3; ++j) {
    const float left = x + 6;
    // Takes off the right padding of 6 and the 16 reserved for the mark. With a column width of
    // 120 at x = 0, left is 6 and right is 126 - 22 = 104; the mark then spans 106 to 116 and its
    // centre is 111.
    const float right = std::min(left + grid->ColumnWidth(j, true), 400.0f) - 6 - 16;
    const int cx = static_cast<int>(right + 7);
    // Three probes on the centre line tell the shapes apart. Near its apex a triangle is too
    // narrow to be relied on, so a single mark is checked at its wide end and the middle.
    const bool upper = IsMarkGrey(image.pixel(cx, top + 2));
    const bool lower = IsMarkGrey(image.pixel(cx, bottom - 2));
    const bool middle = IsMarkGrey(image.pixel(cx, (top + bottom) / 2));
    switch (expected[j]) {
      case TGridSortMark::Ascending:  // apex up: the lower part is wide
        EXPECT_TRUE(lower && middle) << j;
        break;
      case TGridSortMark::Descending:
        EXPECT_TRUE(upper && middle) << j;
        break;
      default:  // two triangles, a gap between them
        EXPECT_TRUE(upper && lower && !middle) << j;
    }
    x += grid->ColumnWidth(j, false);
  }

  // Column 3 centres a check box in row 1: its outline is the icon grey.
  const float x3 = grid->ColumnWidth(0, false) + grid->ColumnWidth(1, false) + grid->ColumnWidth(2, false);
  const float w3 = grid->ColumnWidth(3, false);
  // The icon is 13 wide and high. The offset is truncated before the row or column start is added,
  // then the sum is rounded, and the probe must follow the same order to hit the outline.
  const int ix = qRound(x3 + std::trunc((w3 - 13) / 2));
  const int iy = qRound(hh + std::trunc((25 - 13) / 2.0));
  // Six pixels down is the middle of the left edge of the box, away from its corners.
  EXPECT_EQ(qGray(image.pixel(ix, iy + 6)), qGray(0xFF666666u));
  // Row areas follow the drawn rows; row 0 moved down by 0.01.
  EXPECT_NEAR(Area(grid, 0).top(), 0.01, 1e-6);
  EXPECT_EQ(Area(grid, 1), QRectF(0, hh, 400, 25));
}

TEST_F(DataGridKind, LayoutCases) {
  const QString fw(QChar(0xFF0C));
  TFeskDataGrid* grid = Create();
  grid->SetSize(QSizeF(300, 200));
  struct {
    QString text;
    int rows;
    int links;
    double share0;
  } cases[] = {
      {QStringLiteral("a,b\nc,d\n{30") + fw + QStringLiteral("70}"), 2, 2, 30},
      // Laid out as the configuration, yet keeps its link.
      {QStringLiteral("a,b\nc,d\n {30,70}"), 2, 3, 30},
      {QStringLiteral("{30,70}"), 1, 1, 30},  // an empty first row is added
      {QStringLiteral(" \n") + QChar(0x3000), 6, 6, 100.0 / 3},  // blank: the default text
  };
  // The same grid takes one text after another, so a case also shows that nothing of the previous
  // layout remains. Rows and links differ just where the configuration line keeps a link.
  for (const auto& c : cases) {
    grid->SetMultilineText(c.text);
    Render(grid, QStringLiteral("data_grid_case"));
    EXPECT_EQ(grid->Links()->Count(), c.links) << c.text.toStdString();
    EXPECT_EQ(grid->RowCount(), c.rows) << c.text.toStdString();
    EXPECT_TRUE(grid->LastIsConfig()) << c.text.toStdString();
    ASSERT_FALSE(grid->ColumnScale().isEmpty());
    // The first share of 30 and 70 is 30 percent; the default text gives two parts of six, or
    // 33.3.
    EXPECT_NEAR(grid->ColumnScale().at(0), c.share0, 1e-9) << c.text.toStdString();
  }
}

TEST_F(DataGridKind, RowHeightsBottomEdgeAndSelection) {
  TFeskDataGrid* grid = Create();
  grid->SetMultilineText(QStringLiteral("H1,H2\n[x],b\n[x],d"));
  TRange height(40, 16, 200, 1);
  grid->SetItemHeight(&height);
  grid->SetSize(QSizeF(200, 300));
  Render(grid, QStringLiteral("data_grid_tall"));
  const int hh = std::max(grid->RowHeight().at(0), 22);
  // The item height applies to the rows below the header. The header keeps its own height, so row
  // 1 starts at hh and row 2 at hh + 40.
  EXPECT_EQ(Area(grid, 1), QRectF(0, hh, 200, 40));
  EXPECT_EQ(Area(grid, 2), QRectF(0, hh + 40, 200, 40));

  // Ending exactly at row 2's bottom edge: that row's check box is not drawn.
  grid->SetSize(QSizeF(200, hh + 40 + 40));
  QImage image = Render(grid, QStringLiteral("data_grid_edge"));
  const int iconLeft = 6;  // left-aligned: the icon starts at the padding
  // (40 - 13) / 2 is 13.5 and is cut to 13. With a header of 22 the icons start at 35 and 75, and
  // the probes fall on 41 and 81.
  const int row1Icon = qRound(hh + std::trunc((40 - 13) / 2.0));
  const int row2Icon = qRound(hh + 40 + std::trunc((40 - 13) / 2.0));
  // Row 1 is checked in the same picture, so the absent box in row 2 cannot come from a wrong
  // column position.
  EXPECT_EQ(qGray(image.pixel(iconLeft, row1Icon + 6)), qGray(0xFF666666u));
  EXPECT_NE(qGray(image.pixel(iconLeft, row2Icon + 6)), qGray(0xFF666666u));

  // SelectedIndex 0 with the header fills it with the header colour.
  grid->SetSize(QSizeF(200, 300));
  grid->SetHeaderColor(0xFF112233u);
  grid->SetSelectedIndex(0);
  image = Render(grid, QStringLiteral("data_grid_selected_header"));
  EXPECT_EQ(image.pixel(150, 3), 0xFF112233u);
  // The index counts the header as row 0, so 1 is the first row under it.
  grid->SetSelectedIndex(1);
  image = Render(grid, QStringLiteral("data_grid_selected_row"));
  EXPECT_EQ(image.pixel(150, hh + 3), grid->SelectedColor());

  // With the header hidden row 0 keeps its marks and is row 0 of the interlace.
  grid->SetSelectedIndex(-1);
  grid->SetMultilineText(QStringLiteral("Sort ^,b\n1,2\n3,4"));
  grid->SetIsShowHead(false);
  image = Render(grid, QStringLiteral("data_grid_no_header"));
  EXPECT_EQ(image.pixel(3, 3), 0xFFFFFFFFu);
  // Without a header, row 0 covers y = 0 to 39 and row 1 starts at 40; row 1 has the interlace
  // colour, row 0 does not.
  EXPECT_EQ(image.pixel(3, 43), grid->InterlaceColor());
  bool grey = false;
  // Searches the first column within row 0 for the solid grey of the mark, since its exact place
  // depends on the column width.
  for (int x = 0; x < 100 && !grey; ++x)
    for (int y = 10; y < 30 && !grey; ++y) grey = image.pixel(x, y) == 0xFF666666u;
  EXPECT_TRUE(grey) << "the ascending mark";
}

TEST_F(DataGridKind, WritesBackWithoutDefaultsAndRecomputesTheRatios) {
  TFeskDataGrid* grid = Create();
  // The column ratios and row rectangles written below come from a drawing, so the grid has to be
  // painted first.
  Render(grid, QStringLiteral("data_grid_written"));
  pugi::xml_node node = grid->GetXmlNode();
  for (const char* name : {"showVLine", "showHLine", "showHeader", "headerColor", "headerHeight",
                           "itemHeight", "isInterlace", "separatorColor"})
    EXPECT_FALSE(node.child(name)) << name;
  const QString ratio = QString::fromUtf8(node.child("columnRatio").text().get());
  // Four numbers in braces with at most one decimal, in the form {33.3,16.7,33.3,16.7}.
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\{\\d+(\\.\\d)?(,\\d+(\\.\\d)?){3}\\}$")).match(ratio).hasMatch())
      << ratio.toStdString();
  const QString rects = QString::fromUtf8(node.child("itemRect").text().get());
  // One rectangle per row; the configuration line has none.
  EXPECT_EQ(rects.count(QStringLiteral("\"left\"")), 6);

  // Set away from its default, so the value is written and its return can be checked.
  grid->SetShowHLine(true);
  pugi::xml_document copy;
  copy.append_copy(grid->GetXmlNode());
  auto* back = dynamic_cast<TFeskDataGrid*>(
      FeskFactory().CreateComponent(QStringLiteral("DataGrid"), root, &worker, -1));
  back->ComXMLToProperty(copy.first_child());
  EXPECT_TRUE(back->ShowHLine());
  for (double r : back->ColumnRadio()) EXPECT_EQ(r, 0);  // not read back: the next drawing sets it
  // Unlike the column ratios, the row rectangles are read from the XML and are there before any
  // drawing.
  EXPECT_EQ(back->RowRatio().size(), 6);
  EXPECT_EQ(back->MultilineText(), grid->MultilineText());

  // A malformed "itemRect" is dropped instead of failing the page.
  copy.first_child().child("itemRect").text().set("[{\"left\":x}]");
  auto* broken = dynamic_cast<TFeskDataGrid*>(
      FeskFactory().CreateComponent(QStringLiteral("DataGrid"), root, &worker, -1));
  EXPECT_NO_THROW(broken->ComXMLToProperty(copy.first_child()));
  EXPECT_TRUE(broken->RowRatio().isEmpty());
  Render(broken, QStringLiteral("data_grid_broken_rect"));
  EXPECT_EQ(broken->RowRatio().size(), 6);
}

}  // namespace
}  // namespace tavlo::test
