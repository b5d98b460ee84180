/*
 * Checks two small helpers: a grid that lays a flat list of values out in rows and columns, and a
 * source of filler text that picks a line from a paragraph file. The grid tests compare whole
 * grids through Dump, which also shows short rows and unassigned cells. The text helper keeps its
 * paragraphs in static state, so a test has to load its own file before it asks for text.
 */
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QSet>

#include "components/base/auto_fill_texter.h"
#include "components/base/grid_data.h"
#include "foundation/errors.h"
#include "support/test_environment.h"

namespace tavlo {
namespace {

using TFit = TGridData::TDataFitMode;

// The grid as text: rows separated by "/", cells by blanks, unassigned cells as "-".
QString Dump(const TGridData& grid) {
  // Rows are written at their own length, so a short row stays short and "-" marks a cell that
  // exists without a value.
  QStringList rows;
  for (int r = 0; r < grid.GetRowCount(); ++r) {
    QStringList cells;
    for (const QVariant& v : *grid.GetRow(r)) cells << (v.isValid() ? v.toString() : QStringLiteral("-"));
    rows << cells.join(u' ');
  }
  return rows.join(QStringLiteral(" / "));
}

TEST(GridData, FitDataFillsRowsOrColumns) {
  const QVariantList seven{1, 2, 3, 4, 5, 6, 7};
  const struct {
    QVariantList values;
    int columns;
    TFit mode;
    QString grid;
  } cases[] = {
      {seven, 3, TFit::dfLefRight, "1 2 3 / 4 5 6 / 7"},
      {seven, 3, TFit::dfTopBottom, "1 4 7 / 2 5 / 3 6"},
      {seven, 1, TFit::dfTopBottom, "1 / 2 / 3 / 4 / 5 / 6 / 7"},
      {seven, 9, TFit::dfLefRight, "1 2 3 4 5 6 7"},
      {{1, 2, 3, 4}, 2, TFit::dfTopBottom, "1 3 / 2 4"},
      {{}, 3, TFit::dfLefRight, ""},
  };
  // Seven values in three columns need three rows. Filled downwards the columns are 1 2 3, 4 5 6
  // and 7, which leaves rows of 3, 2 and 2 cells. With nine columns there is one row of seven,
  // without padding.
  for (const auto& c : cases) {
    TGridData grid;
    // The old cell must be gone after the fit, even when the new list is empty.
    grid.SetCell(0, 0, "stale");
    grid.FitData(c.values, c.columns, c.mode);
    EXPECT_EQ(Dump(grid), c.grid) << c.columns << " columns, mode " << int(c.mode);
  }
  TGridData texts;
  texts.FitData(QStringList{"a", "b", "c"}, 2, TFit::dfLefRight);
  EXPECT_EQ(Dump(texts), "a b / c");
  EXPECT_EQ(texts.GetCell(1, 0).typeId(), QMetaType::QString);
}

TEST(GridData, FitDataRejectsNoColumnsAndKeepsTheGrid) {
  for (int columns : {0, -2}) {
    TGridData grid;
    grid.FitData(QVariantList{1, 2}, 2, TFit::dfLefRight);
    try {
      grid.FitData(QVariantList{1, 2, 3}, columns, TFit::dfLefRight);
      // This is reached only when nothing was thrown, so a column count that is let through fails
      // the test.
      ADD_FAILURE() << columns << " columns accepted";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), "Incorrect ColumnCount");
    }
    // The count has to be checked before the old rows are dropped, so a refused call leaves the
    // grid as it was.
    EXPECT_EQ(Dump(grid), "1 2");
  }
}

TEST(GridData, CellsRowsAndColumns) {
  TGridData grid;
  grid.FitData(QVariantList{1, 2, 3, 4, 5, 6, 7}, 3, TFit::dfLefRight);  // rows of 3, 3 and 1
  EXPECT_EQ(grid.GetRowCount(), 3);
  EXPECT_EQ(grid.GetColumnCount(), 3);
  EXPECT_EQ(grid.GetCell(1, 2), QVariant(6));
  EXPECT_FALSE(grid.GetCell(5, 0).isValid());
  // Column 1 exists in the grid, but the last row has one cell, so the answer is an invalid value,
  // the same as for a row that is out of range.
  EXPECT_FALSE(grid.GetCell(2, 1).isValid());
  EXPECT_FALSE(grid.GetCell(-1, 0).isValid());
  EXPECT_EQ(grid.GetRow(3), nullptr);
  ASSERT_NE(grid.GetRow(2), nullptr);
  EXPECT_EQ(grid.GetRow(2)->size(), 1);

  // A column has one entry per row, with an invalid value where the row is too short. An index
  // outside the grid gives no column at all.
  const auto column = grid.GetColumn(2);
  ASSERT_TRUE(column.has_value());
  ASSERT_EQ(column->size(), 3);
  EXPECT_EQ(column->at(0), QVariant(3));
  EXPECT_EQ(column->at(1), QVariant(6));
  EXPECT_FALSE(column->at(2).isValid());
  EXPECT_FALSE(grid.GetColumn(3).has_value());
  EXPECT_FALSE(grid.GetColumn(-1).has_value());

  grid.Clear();
  EXPECT_EQ(grid.GetRowCount(), 0);
  EXPECT_EQ(grid.GetColumnCount(), 0);
}

TEST(GridData, SetCellAppendsRowsAndPadsColumns) {
  TGridData grid;
  // Setting cell 3 in an empty grid adds the row and three unassigned cells before the value.
  grid.SetCell(0, 3, "v");
  EXPECT_EQ(Dump(grid), "- - - v");
  grid.SetCell(0, 1, "w");
  EXPECT_EQ(Dump(grid), "- w - v");
  // A row beyond the end appends exactly one row, whatever the index.
  grid.SetCell(7, 0, "x");
  EXPECT_EQ(Dump(grid), "- w - v / x");
  // Row 1 holds one cell, so cell 1 is added unassigned on the way to cell 2. Row 0 keeps its own
  // length.
  grid.SetCell(1, 2, "y");
  EXPECT_EQ(Dump(grid), "- w - v / x - y");
  EXPECT_THROW(grid.SetCell(0, -1, "z"), Exception);
}

class AutoFillTexter : public ::testing::Test {
 protected:
  // The paragraphs are static and outlive the fixture, so they are replaced here to keep them out
  // of the next test.
  void TearDown() override { TFeskAutoFillTexter::LoadParagraphs(QString()); }
  QString folder = test::MakeTempFolder();
};

TEST_F(AutoFillTexter, OneParagraphPerLine) {
  const QString one = folder + "/one.dat";
  test::WriteFileBytes(one, "Only this paragraph.\r\n");
  TFeskAutoFillTexter::LoadParagraphs(one);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(TFeskAutoFillTexter::MakeText(), "Only this paragraph.\r\n");

  const QString three = folder + "/three.dat";
  // The file mixes both line endings and has none after its last line. The text handed out still
  // ends in CR LF.
  test::WriteFileBytes(three, "First.\nSecond.\r\nThird, the last line.");
  TFeskAutoFillTexter::LoadParagraphs(three);
  EXPECT_EQ(TFeskAutoFillTexter::Paragraphs(), QStringList({"First.", "Second.", "Third, the last line."}));
  // Every line can be chosen, the last one too.
  QSet<QString> seen;
  // The choice changes from call to call, so up to 300 texts are drawn, stopping once all three
  // lines have been seen.
  for (int i = 0; i < 300 && seen.size() < 3; ++i) seen.insert(TFeskAutoFillTexter::MakeText());
  EXPECT_EQ(seen, QSet<QString>({"First.\r\n", "Second.\r\n", "Third, the last line.\r\n"}));
}

TEST_F(AutoFillTexter, MissingOrEmptyFileGivesNoText) {
  TFeskAutoFillTexter::LoadParagraphs(folder + "/missing.dat");
  EXPECT_TRUE(TFeskAutoFillTexter::Paragraphs().isEmpty());
  EXPECT_EQ(TFeskAutoFillTexter::MakeText(), "");
  const QString empty = folder + "/empty.dat";
  test::WriteFileBytes(empty, "");
  TFeskAutoFillTexter::LoadParagraphs(empty);
  EXPECT_EQ(TFeskAutoFillTexter::MakeText(), "");
}

TEST_F(AutoFillTexter, ShippedParagraphsAreOnePerLine) {
  // The build puts the file into "dat" beside the program, at the top of the build folder.
  const QString shipped = QFileInfo(test::OutputFolder()).absolutePath() + "/dat/paraDemo.dat";
  TFeskAutoFillTexter::LoadParagraphs(shipped);
  const QStringList& paragraphs = TFeskAutoFillTexter::Paragraphs();
  EXPECT_GE(paragraphs.size(), 5);
  for (const QString& p : paragraphs) {
    EXPECT_GT(p.size(), 40) << p.toStdString();
    EXPECT_EQ(p, p.trimmed());
  }
  // Only the end of the path is compared, as the part before it depends on where the program lies.
  EXPECT_TRUE(TFeskAutoFillTexter::DefaultParagraphFile().endsWith("/dat/paraDemo.dat"));
}

}  // namespace
}  // namespace tavlo
