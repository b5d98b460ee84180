/*
 * Tests the table model: its fills and fonts, its structure edits and its sizes. Edits go through
 * command objects that are filled with indexes and values and then executed; the tests read the
 * result from the table data, the cells and a recorded list of notifications. A merged cell is a
 * single object that answers for each slot it covers, so any of its slots can be used to reach it.
 * Several tests reset the services to start from a new table, since commands otherwise build on
 * the state the earlier ones left.
 */
#include "components/table/table_test_support.h"

#include <QRandomGenerator>
#include <functional>
#include <sstream>
#include <thread>
#include <tuple>

namespace tavlo::test {
namespace {

using TableModel = TableTest;

// The default size is three columns of 180 and three rows of 30. The text joins nine cells with
// eight tabs and no mark between rows, so the six empty cells show up as the trailing tabs.
TEST_F(TableModel, ANewTableIsThreeByThreeWithEnglishHeadersAndNoFlags) {
  const TTableData& t = T().table();
  EXPECT_EQ(t.FTableWidth, 540);
  EXPECT_EQ(t.FTableHeight, 90);
  EXPECT_EQ(t.FTableMinHeight, 80);
  EXPECT_EQ(T().facade().GetTableText(), "Column 1\tColumn 2\tColumn 3\t\t\t\t\t\t");
  EXPECT_FALSE(t.IsAnyPropertyEnable());
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(T().facade().GetRowData(i)->IsAnyPropertyEnable());
    EXPECT_FALSE(T().facade().GetColData(i)->IsAnyPropertyEnable());
    for (int j = 0; j < 3; ++j) EXPECT_FALSE(T().cell(i, j)->IsAnyPropertyEnable());
  }
}

// Sets a property through the command of one level.
void SetTableLevel(TableServices& t, const char* level, int index, const QString& name, const QVariant& value) {
  // Any level other than "table" and "row" is taken as a column. The index is not used for the
  // table level, which has one set of values.
  const QString which = QString::fromLatin1(level);
  if (which == "table") {
    TSetTablePropCommand* cmd = t.commands->SetTableCommonPropCommand();
    cmd->TableData = &t.table();
    cmd->PropName = name;
    cmd->PropValue = value;
    cmd->Execute();
    return;
  }
  TSetRowPropCommand* cmd =
      which == "row" ? t.commands->SetRowCommonPropCommand() : t.commands->SetColCommonPropCommand();
  // The list replaces whatever indexes an earlier use of the command left, so exactly one line is
  // changed.
  cmd->MultiIndexList = {index};
  cmd->PropName = name;
  cmd->PropValue = value;
  cmd->TopIndex = t.property->TopCellEditIndex();
  cmd->Execute();
}

// Cell (0, 1) lies in both the filled row and the filled column and shows the column's colour.
// Cell (1, 0) lies in neither and falls back to the table's.
TEST_F(TableModel, AColumnFillWinsOverARowFillAndTheTableFillShowsOnlyWhereNoLevelSetsOne) {
  SetTableLevel(T(), "table", 0, table_keys::CellFillColor, QVariant::fromValue<quint32>(0xFF0000CC));
  SetTableLevel(T(), "row", 0, table_keys::CellFillColor, QVariant::fromValue<quint32>(0xFFAA0000));
  SetTableLevel(T(), "col", 1, table_keys::CellFillColor, QVariant::fromValue<quint32>(0xFF00BB00));
  const struct {
    int r, c;
    TAlphaColor shown;
  } cases[] = {{0, 0, 0xFFAA0000}, {0, 1, 0xFF00BB00}, {1, 1, 0xFF00BB00}, {1, 0, 0xFF0000CC}, {2, 2, 0xFF0000CC}};
  for (const auto& c : cases) EXPECT_EQ(T().cell(c.r, c.c)->GetBackColor(), c.shown) << c.r << "," << c.c;
  // One notification is expected for each command, however many cells it recolours.
  EXPECT_EQ(table.calls, (QStringList{"PropertyChanged(CellFillColor)", "PropertyChanged(CellFillColor)",
                                      "PropertyChanged(CellFillColor)"}));
}

// The title style colours row 0, the interlace style the odd rows. A merged cell counts by its top
// row: the one over rows 3 and 4 is odd and grey even when asked through row 4, while plain cell
// (2, 1) is white.
TEST_F(TableModel, TitleAndInterlaceStylesStripeByTheFirstRowOfACell) {
  Sized(5, 2);
  ASSERT_TRUE(Merge(1, 0, 2, 0));
  ASSERT_TRUE(Merge(3, 1, 4, 1));
  const struct {
    TTableStyle style;
    int r, c;
    TAlphaColor shown;
  } cases[] = {
      {TTableStyle::tsTitle, 0, 0, 0xFF999999},     {TTableStyle::tsTitle, 1, 1, 0xFFFFFFFF},
      {TTableStyle::tsInterlace, 0, 0, 0xFFFFFFFF}, {TTableStyle::tsInterlace, 1, 1, 0xFFEEEEEE},
      {TTableStyle::tsInterlace, 2, 0, 0xFFEEEEEE},  // merged over rows 1 and 2
      {TTableStyle::tsInterlace, 2, 1, 0xFFFFFFFF}, {TTableStyle::tsInterlace, 4, 1, 0xFFEEEEEE},
      {TTableStyle::tsNone, 0, 0, 0xFFFFFFFF},
  };
  for (const auto& c : cases) {
    // The style is written straight into the data without a command, so the colour has to be
    // worked out when it is asked for.
    T().table().FStyle = c.style;
    EXPECT_EQ(T().cell(c.r, c.c)->GetBackColor(), c.shown) << EnumToName(c.style).toStdString() << c.r << c.c;
  }
  // A fill of its own on any level stops the stripe.
  T().table().FStyle = TTableStyle::tsTitle;
  // Cell (0, 0) would be the grey title cell, but the fill of column 0 takes its place.
  SetTableLevel(T(), "col", 0, table_keys::CellFillColor, QVariant::fromValue<quint32>(0xFF123456));
  EXPECT_EQ(T().cell(0, 0)->GetBackColor(), 0xFF123456u);
}

// The merged cell starts in row 0, which is even, so it stays white although it also covers row 1.
// Row 3 shows that the style is in force.
TEST_F(TableModel, AMergeOverRowsZeroAndOneIsNotStriped) {
  Sized(4, 1);
  ASSERT_TRUE(Merge(0, 0, 1, 0));
  T().table().FStyle = TTableStyle::tsInterlace;
  EXPECT_EQ(T().cell(1, 0)->GetBackColor(), 0xFFFFFFFFu);
  EXPECT_EQ(T().cell(3, 0)->GetBackColor(), 0xFFEEEEEEu);
}

TEST_F(TableModel, ARowFontFamilyReachesOnlyCellsCreatedLater) {
  const QString initial = T().cell(0, 0)->GetFontFamily();
  // Guards the test itself: if the default were already Serif, the checks below could not tell old
  // cells from new ones.
  ASSERT_NE(initial, "Serif");
  SetTableLevel(T(), "row", 0, table_keys::TextFontFamily, QStringLiteral("Serif"));
  EXPECT_EQ(T().cell(0, 0)->GetFontFamily(), initial);
  TInsertColCommand* insert = T().commands->InsertColCommand();
  // Appending after column 2 creates column 3. Its cell in row 0 takes the row's family, while the
  // one in row 1, whose row was not changed, gets the default.
  insert->MultiIndexList = {2};
  insert->InsertMode = TTableInsertMode::timAppend;
  insert->InsertNum = 1;
  ASSERT_TRUE(insert->Execute());
  EXPECT_EQ(T().cell(0, 3)->GetFontFamily(), "Serif");
  EXPECT_EQ(T().cell(1, 3)->GetFontFamily(), initial);
}

// A cell reads its font only when asked, yet it has the family that was the
// default when it was made, not the one of when it is first asked.
TEST_F(TableModel, ACellKeepsTheDefaultFamilyItWasMadeWith) {
  ComModelManager().Init(TFeskComponentSkinType::McSketch);
  ComModelManager().SetSketchFontFamily(QStringLiteral("Serif"));
  ASSERT_EQ(TCellWrapper::DefaultFontFamily(), "Serif");
  // These cells and the column inserted next are made while Serif is the default. Their fonts are
  // not read until the default has changed, so a family looked up on first use would come out
  // wrong.
  Sized(2, 2);
  TInsertColCommand* insert = T().commands->InsertColCommand();
  insert->MultiIndexList = {1};
  insert->InsertMode = TTableInsertMode::timAppend;
  insert->InsertNum = 1;
  ASSERT_TRUE(insert->Execute());
  // The sketch family is not used in Chinese: the default is the system's now.
  ComModelManager().SetLocaleSource([] { return TFeskLanguageLocale::mslChinese; });
  const QString later = TCellWrapper::DefaultFontFamily();
  ASSERT_NE(later, "Serif");
  // The same command is run again with a new index, so column 3 is the only one made under the
  // later default.
  insert->MultiIndexList = {2};
  ASSERT_TRUE(insert->Execute());
  for (int r = 0; r < 2; ++r) {
    SCOPED_TRACE(r);
    for (int c = 0; c < 3; ++c) EXPECT_EQ(T().cell(r, c)->GetFontFamily(), "Serif") << "column " << c;
    EXPECT_EQ(T().cell(r, 3)->GetFontFamily(), later);
  }
  // Writing must use the kept family too. The first cell is saved as Serif although the current
  // default is another one.
  pugi::xml_document doc;
  T().property->SaveToXML(doc.append_child("control"));
  const pugi::xml_node first = doc.child("control").child("cells").first_child();
  EXPECT_STREQ(first.child("font").attribute("family").value(), "Serif");
}

// Structure

struct MergeCase {
  const char* name;
  QStringList texts;  // the slots of one row
  // True joins the texts of the slots, false keeps a single one, the first that is not empty.
  bool join;
  QString merged;
};

// Runs one test body for each MergeCase, on a table of one row that has as many columns as the
// case has texts.
class TableMerge : public TableTest, public ::testing::WithParamInterface<MergeCase> {};

TEST_P(TableMerge, JoinsOrPicksTheTexts) {
  Sized(1, static_cast<int>(GetParam().texts.size()));
  SetTexts(GetParam().texts);
  // The last column is the number of texts minus one, so the merge covers the whole row and one
  // cell must remain.
  ASSERT_TRUE(Merge(0, 0, 0, static_cast<int>(GetParam().texts.size()) - 1, GetParam().join));
  EXPECT_EQ(T().cell(0, 0)->Text(), GetParam().merged);
  EXPECT_EQ(CellCount(), 1);
}

// Texts are joined with two spaces and empty ones take part: "A", "" and "B" give two separators
// in a row, hence four spaces. The names become parts of the test names, so they have to be
// alphanumeric.
INSTANTIATE_TEST_SUITE_P(Cases, TableMerge,
                         ::testing::Values(MergeCase{"Joined", {"A", "", "B"}, true, "A    B"},
                                           MergeCase{"FirstKept", {"A", "", "B"}, false, "A"},
                                           MergeCase{"FirstNonEmpty", {"", "B", "C"}, false, "B"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TableModel, ATwoByTwoBlockJoinsItsTextsAndAnLDoesNotMerge) {
  Sized(2, 2);
  SetTexts({"a", "b", "c", "d"});
  TComboCellCommand* cmd = T().commands->ComboCellCommand();
  // Three cells of a two by two block form no rectangle, so the command must refuse and change and
  // announce nothing.
  cmd->MultiCellList = {T().cell(0, 0), T().cell(0, 1), T().cell(1, 0)};
  EXPECT_FALSE(cmd->Execute());
  EXPECT_EQ(CellCount(), 4);
  EXPECT_TRUE(table.calls.isEmpty());
  ASSERT_TRUE(Merge(0, 0, 1, 1));
  // Asked through the bottom right slot, the merged cell gives the texts joined row by row.
  EXPECT_EQ(T().cell(1, 1)->Text(), "a  b  c  d");
  EXPECT_EQ(table.calls, (QStringList{"RefreshSelect", "PropertyChanged(Text)", "MatrixChanged"}));
}

TEST_F(TableModel, SplittingKeepsTheTextTopLeftAndAnnouncesTheCleanSelection) {
  Sized(3, 3);
  SetTexts({"X"});
  ASSERT_TRUE(Merge(0, 0, 1, 1));
  // Setting up and merging may have been recorded already; clearing leaves only what the split
  // announces.
  table.calls.clear();
  TSplitCellCommand* split = T().commands->SplitCellCommand();
  // Cell (2, 2) covers a single slot, so there is nothing to split and the command returns false.
  split->MultiCellList = {T().cell(2, 2)};
  EXPECT_FALSE(split->Execute());
  EXPECT_TRUE(table.calls.isEmpty());
  // The split is asked for through a covered slot, not the top left one, and must still find the
  // merged cell.
  split->MultiCellList = {T().cell(1, 1)};
  ASSERT_TRUE(split->Execute());
  EXPECT_EQ(T().cell(0, 0)->Text(), "X");
  EXPECT_EQ(T().cell(0, 0)->GetIndexBounds(), IndexRect(0, 0, 0, 0));
  // The three slots that become cells again start out empty; the text is not shared out or copied.
  for (auto [r, c] : {std::pair{0, 1}, {1, 0}, {1, 1}}) EXPECT_EQ(T().cell(r, c)->Text(), "") << r << c;
  EXPECT_EQ(CellCount(), 9);
  EXPECT_EQ(table.calls, (QStringList{"RefreshSelect", "PropertyChanged(Text)", "MatrixChanged", "ClearSelect",
                                      "PropertyChanged(Text)"}));
}

struct LineCase {
  const char* name;
  bool insert;
  // The row handed to the command. An insertion puts one new row in front of it.
  int index;
  QRect bounds;  // of the cell merged over rows 1 and 2 of column 0
};

// Runs one row insertion or deletion for each LineCase on a table of four rows and two columns.
class TableLines : public TableTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(TableLines, MoveAndResizeAMergedCell) {
  Sized(4, 2);
  ASSERT_TRUE(Merge(1, 0, 2, 0));
  // The pointer is kept across the edit, because the cell has to be the same object afterwards
  // with only its bounds changed.
  TCellWrapper* merged = T().cell(1, 0);
  if (GetParam().insert) {
    TInsertRowCommand* cmd = T().commands->InsertRowCommand();
    cmd->MultiIndexList = {GetParam().index};
    cmd->InsertMode = TTableInsertMode::timPrepend;
    cmd->InsertNum = 1;
    ASSERT_TRUE(cmd->Execute());
  } else {
    TDeleteRowCommand* cmd = T().commands->DeleteRowCommand();
    cmd->MultiIndexList = {GetParam().index};
    ASSERT_TRUE(cmd->Execute());
  }
  EXPECT_EQ(merged->GetIndexBounds(), GetParam().bounds);
  // The bounds alone are not enough: the matrix slot at the new top row must also lead to that
  // cell.
  EXPECT_EQ(T().cell(GetParam().bounds.top(), 0), merged);
}

// The bounds read left, top, right, bottom, with columns as x. A row put before row 2 falls inside
// rows 1 to 2 and widens them to 1 to 3; one put before row 1 moves the cell to 2 to 3; deleting
// row 1 leaves it on row 1 alone.
INSTANTIATE_TEST_SUITE_P(Cases, TableLines,
                         ::testing::Values(LineCase{"InsertInsideWidens", true, 2, IndexRect(0, 1, 0, 3)},
                                           LineCase{"InsertAtTopMoves", true, 1, IndexRect(0, 2, 0, 3)},
                                           LineCase{"DeleteShrinks", false, 1, IndexRect(0, 1, 0, 1)}),
                         [](const auto& info) { return std::string(info.param.name); });

// Seeded random structure edits: after each, the cells stand in the slots a
// whole rebuild of the matrix puts them in, the layout is the one a whole
// layout pass gives, and the written table is the same.
TEST_F(TableModel, EditedMatrixIsTheOneAWholeRebuildGives) {
  // Fixed seeds make a failing sequence repeatable, and the trace names the seed next to the step.
  for (const quint32 seed : {3u, 11u, 29u}) {
    SCOPED_TRACE(seed);
    services.reset();
    Sized(12, 9);
    // Two merged cells exist from the start, so that even the first steps can cut through, move or
    // split one.
    Merge(1, 1, 2, 3);
    Merge(5, 0, 8, 1);
    QRandomGenerator random(seed);
    // Gives 0 to n-1 and needs n above zero, which holds because the last row and column cannot be
    // deleted.
    const auto pick = [&](int n) { return static_cast<int>(random.bounded(n)); };
    const auto written = [&] {
      pugi::xml_document doc;
      T().property->SaveToXML(doc.append_child("control"));
      std::ostringstream out;
      doc.save(out);
      return out.str();
    };
    for (int step = 0; step < 150; ++step) {
      TTableGrid& grid = *T().facade().TableGrid();
      const int r = pick(grid.RowCount());
      const int c = pick(grid.ColCount());
      // Of six equally likely values, two insert, one deletes, two merge and one splits, so the
      // table tends to grow and to have merged cells to work on.
      switch (pick(6)) {
        case 0:
        case 1: {
          const bool rows = pick(2) == 0;
          TInsertCommand* cmd = rows ? static_cast<TInsertCommand*>(T().commands->InsertRowCommand())
                                     : static_cast<TInsertCommand*>(T().commands->InsertColCommand());
          cmd->MultiIndexList = {rows ? r : c};
          cmd->InsertMode = pick(2) ? TTableInsertMode::timAppend : TTableInsertMode::timPrepend;
          cmd->InsertNum = 1 + pick(3);
          // The result is ignored on purpose: a refused command has to leave a consistent table as
          // well, and the checks below run either way.
          cmd->Execute();
          break;
        }
        case 2: {
          const bool rows = pick(2) == 0;
          TDeleteCommand* cmd = rows ? static_cast<TDeleteCommand*>(T().commands->DeleteRowCommand())
                                     : static_cast<TDeleteCommand*>(T().commands->DeleteColCommand());
          const int n = rows ? grid.RowCount() : grid.ColCount();
          // The list is unsorted and names the first line twice, so deletion has to cope with
          // order and duplicates.
          cmd->MultiIndexList = {rows ? r : c, pick(n), rows ? r : c};
          cmd->Execute();
          break;
        }
        case 3:
        case 4:
          // The far corner reaches at most two rows and columns on and is clamped to the table's
          // last ones.
          Merge(r, c, std::min(r + pick(3), grid.RowCount() - 1), std::min(c + pick(3), grid.ColCount() - 1));
          break;
        default: {
          TSplitCellCommand* cmd = T().commands->SplitCellCommand();
          cmd->MultiCellList = {T().cell(r, c)};
          cmd->Execute();
        }
      }
      // Cells removed by an edit must already be freed when the command returns, not kept for a
      // later one.
      ASSERT_EQ(T().facade().MatrixCellsMap()->RetiredCellCount(), 0u) << "step " << step;
      // Takes a copy of the layout values: bounds, sizes, counts, and the area and index of each
      // line. Two copies can then be compared across a recalculation.
      const auto layout = [&] {
        const TTableData& t = T().table();
        QList<QRectF> areas;
        QList<int> indexes;
        for (int i = 0; i < grid.RowCount(); ++i) {
          areas << grid.GetRow(i)->FAreaBound;
          indexes << grid.GetRow(i)->FItemIndex;
        }
        for (int j = 0; j < grid.ColCount(); ++j) {
          areas << grid.GetCol(j)->FAreaBound;
          indexes << grid.GetCol(j)->FItemIndex;
        }
        const QList<float> sizes{t.FTableWidth, t.FTableHeight, t.FTableMinHeight};
        return std::make_tuple(t.FRowBounds, t.FColBounds, t.FRowHeights, t.FColWidths, t.FRowsBottomY, t.FColsRightX,
                               sizes, t.FRowCount, t.FColCount, areas, indexes);
      };
      const auto edited = layout();
      // The full pass must change nothing. A difference means the edit updated the layout only in
      // part.
      grid.Calculate();
      ASSERT_TRUE(layout() == edited) << "step " << step;
      // Remembers which cell object stands in each slot, row by row: with 9 columns, slot (2, 3)
      // is entry 2*9+3 = 21. A merged cell is listed once for each slot it covers.
      QList<TCellWrapper*> placed;
      for (int i = 0; i < grid.RowCount(); ++i) {
        for (int j = 0; j < grid.ColCount(); ++j) placed.append(T().cell(i, j));
      }
      const std::string text = written();
      const std::size_t cells = T().facade().MatrixCellsMap()->CurrentCells().size();
      // Has to come after the slots, the text and the cell count were noted, since it places the
      // cells anew.
      T().facade().MatrixCellsMap()->RebuildMatrix();
      for (int i = 0; i < grid.RowCount(); ++i) {
        for (int j = 0; j < grid.ColCount(); ++j) {
          ASSERT_EQ(T().cell(i, j), placed[i * grid.ColCount() + j]) << "step " << step << " slot " << i << "," << j;
          // The rectangle takes the column as x and the row as y, so the indexes are passed the
          // other way round from cell(i, j).
          ASSERT_TRUE(T().cell(i, j)->GetIndexBounds().contains(j, i)) << "step " << step;
        }
      }
      // Slot checks cannot see a cell that stands in no slot; an unchanged count rules out
      // leftovers.
      ASSERT_EQ(T().facade().MatrixCellsMap()->CurrentCells().size(), cells) << "step " << step;
      ASSERT_EQ(written(), text) << "step " << step;
    }
  }
}

// Cells that leave the table are freed at the end of the command, once the
// selection and the table let go of them while they still lived.
TEST_F(TableModel, CellsLeavingTheTableAreFreedOnceTheSelectionLetsGo) {
  const auto deleteLine = [this](bool rows) {
    TDeleteCommand* cmd = rows ? static_cast<TDeleteCommand*>(T().commands->DeleteRowCommand())
                               : static_cast<TDeleteCommand*>(T().commands->DeleteColCommand());
    cmd->MultiIndexList = {1};
    ASSERT_TRUE(cmd->Execute());
  };
  const auto insertRow = [this] {
    TInsertCommand* cmd = T().commands->InsertRowCommand();
    cmd->MultiIndexList = {1};
    cmd->InsertMode = TTableInsertMode::timPrepend;
    cmd->InsertNum = 1;
    ASSERT_TRUE(cmd->Execute());
  };
  struct Case {
    const char* name;
    std::function<void()> edit;
    // Cells expected to leave a three by three table: a line has 3, a two by two merge turns 4
    // cells into 1, and reading the table again replaces all 9.
    int dropped;
  };
  const Case cases[] = {
      {"row deleted", [&] { deleteLine(true); }, 3},
      {"column deleted", [&] { deleteLine(false); }, 3},
      {"two by two merged", [this] { ASSERT_TRUE(Merge(0, 0, 1, 1)); }, 3},
      {"table read again", [this] { Sized(3, 3); }, 9},
      {"row inserted", insertRow, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    services.reset();
    Sized(3, 3);
    // With each cell selected, whichever ones are dropped have to be taken out of the selection as
    // well.
    T().selector->SelectAll();
    ASSERT_EQ(T().selector->SelectedCells().size(), 9);
    int told = 0;
    int stillSelected = 0;
    // The callback runs while the dropped cells can still be read. By then the selection may not
    // hold any of them, and each must already be disabled.
    T().property->SetOnCellsDropped([&](const TDroppedCells& gone) {
      told += static_cast<int>(gone.size());
      for (const TCellWrapper* cell : T().selector->SelectedCells()) stillSelected += gone.contains(cell) ? 1 : 0;
      for (const TCellWrapper* cell : gone) EXPECT_FALSE(cell->GetIsEnable());
    });
    c.edit();
    EXPECT_EQ(told, c.dropped);
    EXPECT_EQ(stillSelected, 0);
    // Just the dropped cells leave the selection. An inserted row drops none and is not selected
    // itself, so the count stays 9.
    EXPECT_EQ(T().selector->SelectedCells().size(), 9 - c.dropped);
    EXPECT_EQ(T().facade().MatrixCellsMap()->RetiredCellCount(), 0u);
  }
}

// A new line takes every value of the table, whether the table shares the
// lines' defaults, holds values of its own or holds a key lines lack.
TEST_F(TableModel, InsertedLinesTakeTheTableValuesAndOnlyTheKeysALineHas) {
  const QString extraKey = QStringLiteral("NoLineKey");
  const struct {
    const char* name;
    std::function<void(TableServices&)> prepare;
  } cases[] = {
      {"defaults", [](TableServices&) {}},
      {"fill and size",
       [](TableServices& t) {
         SetTableLevel(t, "table", 0, table_keys::CellFillColor, QVariant::fromValue<quint32>(0xFF0000CC));
         SetTableLevel(t, "table", 0, table_keys::TextSize, 17);
       }},
      {"a key lines lack",
       [&extraKey](TableServices& t) {
         SetTableLevel(t, "table", 0, table_keys::CellLineColor, QVariant::fromValue<quint32>(0xFF123456));
         // Puts a key into the table's map that lines do not have, bypassing the commands; it must
         // not turn up in the new line.
         t.table().SetVariantProperty(extraKey, 5);
       }},
  };
  // A line made on its own supplies the expected key set, for rows and for columns alike.
  const TRowData fresh(30);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    services.reset();
    Sized(3, 3);
    c.prepare(T());
    for (const bool rows : {true, false}) {
      TInsertCommand* cmd = rows ? static_cast<TInsertCommand*>(T().commands->InsertRowCommand())
                                 : static_cast<TInsertCommand*>(T().commands->InsertColCommand());
      cmd->MultiIndexList = {1};
      cmd->InsertMode = TTableInsertMode::timPrepend;
      cmd->InsertNum = 1;
      ASSERT_TRUE(cmd->Execute());
      const TBaseDataEnable* line = rows ? static_cast<const TBaseDataEnable*>(T().facade().GetRowData(1))
                                         : static_cast<const TBaseDataEnable*>(T().facade().GetColData(1));
      QStringList keys = line->PropertyMap().keys();
      QStringList freshKeys = fresh.PropertyMap().keys();
      // Both lists are sorted, so the comparison does not depend on the order in which the maps
      // give their keys.
      keys.sort();
      freshKeys.sort();
      EXPECT_EQ(keys, freshKeys) << rows;
      for (const QString& key : keys) {
        const QVariant want = T().table().GetVariantProperty(key);
        const QVariant got = line->GetVariantProperty(key);
        // QVariant can find an int and a double of the same value equal, so the type is compared
        // separately.
        EXPECT_TRUE(got == want && got.metaType() == want.metaType()) << rows << " " << key.toStdString();
      }
      // The enable flag and the edit index are not reached through the keys, so they are compared
      // on their own.
      EXPECT_EQ(line->FBackColorEnable, T().table().FBackColorEnable);
      EXPECT_EQ(line->GetEditIndex(), T().table().GetEditIndex());
    }
  }
}

// Lookups in the dropped cells find every member and nothing else, by scan
// first and by search once many were made.
TEST_F(TableModel, DroppedCellLookupsFindTheMembersOnlyBeforeAndAfterSorting) {
  Sized(6, 10);
  ASSERT_EQ(CellCount(), 60);
  std::vector<const TCellWrapper*> members;
  // Picks cells 59, 56 and so on down to 2, which makes 20. They are passed in descending order,
  // so the lookup cannot rely on getting them sorted.
  for (int i = 59; i >= 0; i -= 3) members.push_back(all[i]);
  const TDroppedCells dropped(members);
  EXPECT_EQ(dropped.size(), 20);
  // The second round repeats the same 60 questions after many lookups were made, and the answers
  // must not change.
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < 60; ++i) EXPECT_EQ(dropped.contains(all[i]), (59 - i) % 3 == 0) << round << " " << i;
  }
  EXPECT_FALSE(dropped.contains(nullptr));
  // With no members, a lookup must simply fail, as it does for null.
  EXPECT_FALSE(TDroppedCells({}).contains(all[0]));
}

// Freed cells' blocks are kept per thread for the next cells: cells made on
// a thread that has ended, its kept blocks freed, are edited and freed here.
TEST_F(TableModel, CellsMadeOnAThreadThatEndedAreEditedAndFreedOnAnother) {
  // Inserts or deletes one column at the index. It takes the services as a parameter because it
  // runs on both threads.
  const auto lineCommand = [](TableServices& t, bool insert, int index) {
    if (insert) {
      TInsertCommand* cmd = t.commands->InsertColCommand();
      cmd->MultiIndexList = {index};
      cmd->InsertMode = TTableInsertMode::timPrepend;
      cmd->InsertNum = 1;
      return cmd->Execute();
    }
    TDeleteCommand* cmd = t.commands->DeleteColCommand();
    cmd->MultiIndexList = {index};
    return cmd->Execute();
  };
  // Declared outside the thread, so the table outlives it. The join makes the thread's writes
  // visible here, and no lock is needed.
  std::unique_ptr<TableServices> made;
  std::thread([&] {
    made = std::make_unique<TableServices>(nullptr);
    // A column made and freed leaves kept blocks behind on this thread.
    for (int i = 0; i < 4; ++i) lineCommand(*made, true, 1);
    lineCommand(*made, false, 1);
  }).join();
  ASSERT_TRUE(made);
  // Three columns plus four inserted minus one deleted gives six.
  ASSERT_EQ(made->table().FColCount, 6);
  // The inserted columns stand at 1 to 3, so deleting index 1 three times removes exactly those
  // and leaves the original three headers.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(lineCommand(*made, false, 1));
  ASSERT_TRUE(lineCommand(*made, true, 0));
  made->cell(0, 0)->SetText(QStringLiteral("x"));
  EXPECT_EQ(made->facade().GetTableText(), "x\tColumn 1\tColumn 2\tColumn 3\t\t\t\t\t\t\t\t");
  // Frees the remaining cells on this thread. The table made next takes its cells from here and
  // has to come out whole.
  made.reset();
  Sized(2, 2);
  EXPECT_EQ(CellCount(), 4);
}

TEST_F(TableModel, TheLastRowAndColumnCannotBeDeleted) {
  Sized(3, 1);
  TDeleteRowCommand* rows = T().commands->DeleteRowCommand();
  // Asking for all three rows still succeeds, but one stays. Asked again with a single row left,
  // the command returns false.
  rows->MultiIndexList = {0, 1, 2};
  ASSERT_TRUE(rows->Execute());
  EXPECT_EQ(T().table().FRowCount, 1);
  rows->MultiIndexList = {0};
  EXPECT_FALSE(rows->Execute());
  TDeleteColCommand* cols = T().commands->DeleteColCommand();
  cols->MultiIndexList = {0};
  EXPECT_FALSE(cols->Execute());
  EXPECT_EQ(T().table().FColCount, 1);
}

// The list is unsorted, yet row 0 survives, with its data object and its text, and not the row
// named last.
TEST_F(TableModel, DeletingRowsZeroToTwoKeepsTheFirstRow) {
  SetTexts({"r0"});
  TRowData* first = T().facade().GetRowData(0);
  TDeleteRowCommand* rows = T().commands->DeleteRowCommand();
  rows->MultiIndexList = {2, 0, 1};
  ASSERT_TRUE(rows->Execute());
  EXPECT_EQ(T().facade().GetRowData(0), first);
  EXPECT_EQ(T().cell(0, 0)->Text(), "r0");
}

// The new rows stay in one block although the selected rows 2 and 4 are apart: before the lowest,
// at 2 to 4, or after the highest, at 5 to 7. Their height comes from the row just above the
// block.
TEST_F(TableModel, InsertedRowsStandTogetherBeforeOrAfterTheSelectionAsHighAsTheirTemplate) {
  for (const auto& [mode, firstNew, templateRow] :
       {std::tuple{TTableInsertMode::timPrepend, 2, 1}, std::tuple{TTableInsertMode::timAppend, 5, 4}}) {
    services.reset();
    Sized(6, 1);
    TBatchAdjustGridCommand* heights = T().commands->ChangeRowHeightCommand();
    for (int r = 0; r < 6; ++r) {
      heights->MultiIndexList = {r};
      // Gives each row a height of its own, from 30 to 80, so the height shows which row was the
      // template: 40 means row 1 and 70 means row 4.
      heights->NewValue = 30 + 10 * r;
      heights->Execute();
    }
    TInsertRowCommand* cmd = T().commands->InsertRowCommand();
    cmd->MultiIndexList = {4, 2};
    cmd->InsertMode = mode;
    cmd->InsertNum = 3;
    ASSERT_TRUE(cmd->Execute());
    EXPECT_EQ(T().table().FRowCount, 9);
    for (int r = firstNew; r < firstNew + 3; ++r) {
      EXPECT_EQ(T().table().FRowHeights[r], 30 + 10 * templateRow) << r;
      // Only the height is taken over; the new rows must carry no property flags.
      EXPECT_FALSE(T().facade().GetRowData(r)->IsAnyPropertyEnable());
    }
  }
  TInsertRowCommand* cmd = T().commands->InsertRowCommand();
  // The value lies outside the modes used above, and the command must throw instead of picking
  // one.
  cmd->InsertMode = static_cast<TTableInsertMode>(7);
  EXPECT_THROW(
      {
        try {
          cmd->Execute();
        } catch (const Exception& e) {
          EXPECT_EQ(e.Message(), "UnKnown Error.");
          // Thrown again so that EXPECT_THROW, which checks the type, still sees it after the
          // message was compared.
          throw;
        }
      },
      Exception);
}

// Two rows below the limit, an insertion of five is cut to two and still counts as done. Once the
// table is full, the same command returns false.
TEST_F(TableModel, InsertsStopAtTheTableLimits) {
  Sized(kTableMaxLines - 2, 1);
  TInsertRowCommand* rows = T().commands->InsertRowCommand();
  rows->MultiIndexList = {0};
  rows->InsertMode = TTableInsertMode::timAppend;
  rows->InsertNum = 5;
  ASSERT_TRUE(rows->Execute());
  EXPECT_EQ(T().table().FRowCount, kTableMaxLines);
  EXPECT_FALSE(rows->Execute());
}

// Sizes

TEST_F(TableModel, ResizingTheTableSpreadsTheWidthOverItsColumns) {
  // No column may fall below 20. Shrinking 540, 30 and 30 to 100 leaves both narrow ones at 20 and
  // gives the wide one the remaining 60.
  const struct {
    QList<int> widths;
    float newWidth;
    QList<float> result;
  } cases[] = {{{180, 180, 180}, 600, {200, 200, 200}}, {{540, 30, 30}, 100, {60, 20, 20}}};
  for (const auto& c : cases) {
    services.reset();
    TBatchAdjustGridCommand* widths = T().commands->ChangeColWidthCommand();
    for (int i = 0; i < 3; ++i) {
      widths->MultiIndexList = {i};
      widths->NewValue = static_cast<float>(c.widths[i]);
      widths->Execute();
    }
    TChangeTableWidthCommand* cmd = T().commands->ChangeTableWidthCommand();
    cmd->NewValue = c.newWidth;
    EXPECT_TRUE(cmd->Execute());
    EXPECT_EQ(T().table().FColWidths, c.result);
  }
}

TEST_F(TableModel, ColumnWidthsAreWholeAndAtLeastTwenty) {
  int refreshed = 0;
  // Counts only calls with a null sender, which tells a general refresh from a change to one cell.
  T().cell(0, 0)->FOnTextPropertyChange = [&refreshed](TCellData* sender) { refreshed += sender == nullptr; };
  TBatchAdjustGridCommand* cmd = T().commands->ChangeColWidthCommand();
  cmd->MultiIndexList = {0, 1};
  // 15 is below the minimum of 20, so the command refuses and does not raise it to 20; nothing is
  // announced.
  cmd->NewValue = 15;
  EXPECT_FALSE(cmd->Execute());
  EXPECT_TRUE(table.calls.isEmpty());
  // The fraction is cut off, not rounded: 100.9 becomes 100 for both columns, and column 2 keeps
  // its 180.
  cmd->NewValue = 100.9f;
  EXPECT_TRUE(cmd->Execute());
  EXPECT_EQ(T().table().FColWidths, (QList<float>{100, 100, 180}));
  EXPECT_EQ(table.calls, QStringList{"TableAreaChanged"});
  EXPECT_GT(refreshed, 0);
}

// The column right of the boundary pays for the change: column 0 grows by 20 to 200 and column 1
// shrinks from 180 to 160, so the sum stays 540.
TEST_F(TableModel, MovingAColumnBoundaryKeepsTheTableWidth) {
  TAdjustBetweenColCommand* cmd = T().commands->AdjustColWidthCommand();
  cmd->AdjustIndex = 0;
  cmd->NewValue = 200;
  ASSERT_TRUE(cmd->Execute());
  EXPECT_EQ(T().table().FColWidths, (QList<float>{200, 160, 180}));
  EXPECT_EQ(T().table().FTableWidth, 540);
}

TEST_F(TableModel, AutomaticRowsFitTheirTextsUntilTheUserSetsAHeight) {
  Sized(3, 3);
  const float needs[3][3] = {{18, 45, 52}, {10, 20, 29}, {60, 60, 60}};
  for (int r = 0; r < 3; ++r) {
    // Text heights are set by hand, so the result does not depend on fonts.
    for (int c = 0; c < 3; ++c) T().cell(r, c)->FTextHeight = needs[r][c];
  }
  TBatchAdjustGridCommand* heights = T().commands->ChangeRowHeightCommand();
  // Setting a height by hand takes row 2 out of automatic sizing, so the fit below must leave it
  // at 40 although its texts need 60.
  heights->MultiIndexList = {2};
  heights->NewValue = 40;
  ASSERT_TRUE(heights->Execute());

  TAdjustByTextComamnd* fit = T().commands->AdjustRowHeightCommand();
  fit->MultiIndexList = {0, 1, 2};
  EXPECT_TRUE(fit->Execute());
  // Row 0 takes the tallest need of its cells, 52. Row 1 needs 29 at most and stays at 30.
  EXPECT_EQ(T().table().FRowHeights, (QList<float>{52, 30, 40}));

  // Makes the row automatic again and fits it at once, without another fit command.
  TRecoveryAutoHeightCommand* recover = T().commands->RecoveryAutoHeightCommand();
  recover->MultiIndexList = {2};
  EXPECT_TRUE(recover->Execute());
  EXPECT_EQ(T().table().FRowHeights[2], 60);
}

// The extra 60 all goes to the last row, 30+30+90 = 150. That row then counts as set by hand,
// while the others remain automatic and the minimum height does not move.
TEST_F(TableModel, ATableHeightChangeTouchesOnlyTheLastRow) {
  TChangeTableHeightCommand* cmd = T().commands->ChangeTableHeightCommand();
  cmd->NewValue = 150;
  ASSERT_TRUE(cmd->Execute());
  EXPECT_EQ(T().table().FRowHeights, (QList<float>{30, 30, 90}));
  EXPECT_FALSE(T().facade().GetRowData(2)->FIsAutoHeight);
  EXPECT_TRUE(T().facade().GetRowData(1)->FIsAutoHeight);
  EXPECT_EQ(T().table().FTableMinHeight, 80);
}

}  // namespace
}  // namespace tavlo::test
