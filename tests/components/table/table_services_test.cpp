/*
 * Checks a table's text, dividers, styles, selection, row commands and copy and paste by acting on
 * one service and reading the result back through another. A test shapes the table with `Sized`,
 * `SetTexts` and `Merge`, acts through the members of `T()`, then compares cells, bounds or
 * recorded calls. Tests that don't resize work on three rows and three columns, with slots 180
 * wide and 30 high, which is where numbers such as 540 and 90 come from. Clipboard and key tests
 * go through the edit service, which has to be bound first and takes its source and target from
 * the current selection.
 */
#include <QImage>

#include "components/table/table_test_support.h"
#include "core/interaction_model.h"
#include "core/page_links.h"
#include "foundation/clipboard.h"
#include "platform/canvas.h"

namespace tavlo::test {
namespace {

// Adds shortcuts for clicking, reading a column and measuring the selection to the shared table
// fixture. Cells are addressed as row, then column.
class TableServicesTest : public TableTest {
 protected:
  // Copy, paste and key stepping all return false while the service is unbound, so this must run
  // before any of them. The service is handed raw pointers and doesn't own the selector, facade or
  // commands.
  void Bind() { GetEditService().Bind(T().selector.get(), &T().facade(), T().commands.get()); }
  void Click(int r, int c, THotKey key = THotKey::tsmNormal) { T().selector->SelectCell(T().cell(r, c), key); }
  // Selects the rectangle from (r0, c0) to (r1, c1) as a Shift range.
  void Range(int r0, int c0, int r1, int c1) {
    // The plain click has to come first: it sets the corner from which the Shift click spans the
    // rectangle.
    Click(r0, c0);
    Click(r1, c1, THotKey::tsmShift);
  }
  // Reads slot by slot, so a merged cell's text appears once for each row it spans: `cell()`
  // returns the same object for all of its slots.
  QStringList Column(int c) {
    QStringList texts;
    for (int r = 0; r < T().table().FRowCount; ++r) texts << T().cell(r, c)->Text();
    return texts;
  }
  // Measured in slot indexes, not in canvas units, with columns as x and rows as y. A selection
  // over rows 0 to 1 and columns 0 to 2 compares equal to `IndexRect(0, 0, 2, 1)`.
  QRect SelectedBounds() { return T().facade().GetCellsIndexBounds(T().selector->SelectedCells(), false); }
};

TEST_F(TableServicesTest, TheTableTextHasOnePartPerSlot) {
  Sized(2, 2);
  SetTexts({"H", "", "x", "y"});
  // Merging the top row makes both of its slots the same cell, so "H" is written twice and the
  // text still has four parts. A tab also separates the two rows; there is no line break.
  ASSERT_TRUE(Merge(0, 0, 0, 1));
  EXPECT_EQ(T().facade().GetTableText(), "H\tH\tx\ty");
}

TEST_F(TableServicesTest, NeighboursLeaveAMergedCellFromItsFirstSlotAndOnlyRightWraps) {
  Sized(4, 2);
  ASSERT_TRUE(Merge(1, 0, 2, 0));
  TDataDaoFacade& f = T().facade();
  // A move that can't be made returns the starting cell, not null. With wrap, right from (0,1)
  // goes on to (1,0); without it the cell stays, and so does the last cell, (3,1), even with wrap.
  // Down from the merge over rows 1 and 2 lands on row 3, past both of its slots.
  const struct {
    int r, c;
    TPosDirection dir;
    bool wrap;
    int toR, toC;
  } cases[] = {
      {1, 0, TPosDirection::DtDown, false, 3, 0},  {0, 1, TPosDirection::DtRight, true, 1, 0},
      {0, 1, TPosDirection::DtRight, false, 0, 1}, {3, 1, TPosDirection::DtRight, true, 3, 1},
      {0, 0, TPosDirection::DtUp, false, 0, 0},    {2, 1, TPosDirection::DtLeft, false, 1, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(f.GetNeighborCellData(T().cell(c.r, c.c), c.dir, c.wrap), T().cell(c.toR, c.toC))
        << c.r << "," << c.c << " " << static_cast<int>(c.dir);
  }
  // A direction value outside the handled ones throws, unlike a table edge, which hands back the
  // starting cell.
  EXPECT_THROW(f.GetNeighborCellData(T().cell(0, 0), static_cast<TPosDirection>(9), false), Exception);
}

TEST_F(TableServicesTest, TableTextIsSpreadOverTheSlotsUntilItRunsOut) {
  for (const auto& [rows, cols, expected] :
       {std::tuple{1, 3, QStringList{"a", "", "b"}}, std::tuple{2, 2, QStringList{"a", "", "b", "kept"}}}) {
    services.reset();
    Sized(rows, cols);
    // Marks the last slot to show whether the text reached it. "a\t\tb" has three parts: in the 1
    // by 3 table "b" overwrites the mark, in the 2 by 2 table the fourth slot gets no part and
    // keeps it. The empty middle part still uses up a slot.
    T().cell(rows - 1, cols - 1)->SetText("kept");
    T().property->AplayTableProperty(table_keys::Text, QStringLiteral("a\t\tb"));
    QStringList texts;
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < cols; ++c) texts << T().cell(r, c)->Text();
    }
    EXPECT_EQ(texts, expected);
  }
}

TEST_F(TableServicesTest, DividerLinesFollowTheLatestBorderEditAndHideWithTheStyle) {
  Sized(1, 2);
  // Two cells side by side share one vertical divider, so both cells' border colors compete for
  // it. The size check is an `EXPECT` because an `ASSERT` can't be used in a lambda that returns a
  // value.
  const auto color = [this]() {
    QList<TCellLine> lines;
    T().property->GetDiliverVerTCellLine(lines);
    EXPECT_EQ(lines.size(), 1);
    return lines.isEmpty() ? 0u : lines.first().Color;
  };
  T().property->AplayVariantProperty(T().cell(0, 0), table_keys::CellLineColor,
                                     QVariant::fromValue<quint32>(0xFFFF0000));
  EXPECT_EQ(color(), 0xFFFF0000u);
  T().property->AplayVariantProperty(T().cell(0, 1), table_keys::CellLineColor,
                                     QVariant::fromValue<quint32>(0xFF0000FF));
  EXPECT_EQ(color(), 0xFF0000FFu);
  // Going back to the left cell shows that the order of edits decides. A rule that favoured the
  // right-hand cell would have passed the two checks above.
  T().property->AplayVariantProperty(T().cell(0, 0), table_keys::CellLineColor,
                                     QVariant::fromValue<quint32>(0xFF00FF00));
  EXPECT_EQ(color(), 0xFF00FF00u);

  QList<TCellLine> hori;
  QList<TCellLine> vert;
  services.reset();
  T().property->GetDiliverHoriLine(hori);
  T().property->GetDiliverVerTCellLine(vert);
  // Dividers are counted per slot: two inner boundaries times three slots gives six each way. The
  // first horizontal one therefore ends at x 180, not at the table's full width.
  EXPECT_EQ(hori.size(), 6);
  EXPECT_EQ(vert.size(), 6);
  EXPECT_EQ(hori.first().StartPoint, QPointF(0, 30));
  EXPECT_EQ(hori.first().EndPoint, QPointF(180, 30));
  T().property->AplayTableProperty("TableStyle", Ord(TTableStyle::tsHiddenLine));
  // Both lists still hold six lines here, so the empty results also depend on the getters
  // replacing a list's content, not appending to it.
  T().property->GetDiliverHoriLine(hori);
  T().property->GetDiliverVerTCellLine(vert);
  EXPECT_TRUE(hori.isEmpty());
  EXPECT_TRUE(vert.isEmpty());
}

TEST_F(TableServicesTest, TheTitleStyleFillsTheFirstRowThroughTheService) {
  Sized(5, 3);
  T().property->AplayTableProperty("TableStyle", Ord(TTableStyle::tsTitle));
  EXPECT_EQ(T().cell(0, 2)->GetBackColor(), 0xFF999999u);
  EXPECT_EQ(T().cell(1, 0)->GetBackColor(), 0xFFFFFFFFu);
  T().property->AplayTableProperty("TableStyle", Ord(TTableStyle::tsInterlace));
  // Row 0 must turn white again, which shows that the new style replaces the title fill and isn't
  // laid over it. Odd rows get the grey.
  for (int r = 0; r < 5; ++r) EXPECT_EQ(T().cell(r, 1)->GetBackColor(), r % 2 ? 0xFFEEEEEEu : 0xFFFFFFFFu) << r;
}

TEST_F(TableServicesTest, ACellsCanvasFontIsItsFaceAtItsShownSize) {
  T().property->AplayVariantProperty(T().cell(0, 0), table_keys::TextFontFamily, QStringLiteral("Serif"));
  T().property->AplayVariantProperty(T().cell(0, 0), table_keys::TextFontStyles, QStringLiteral("[fsItalic]"));
  T().property->AplayVariantProperty(T().cell(0, 0), table_keys::TextSize, 17);
  // Only gives the canvas something to attach to; no pixel is read. It is declared before the
  // canvas so that it outlives it.
  QImage image(4, 4, QImage::Format_ARGB32);
  TCanvas canvas(&image);
  TTableHelper::ApplayCanvasFont(canvas, T().cell(0, 0));
  EXPECT_EQ(canvas.Font().family(), "Serif");
  EXPECT_TRUE(canvas.Font().italic());
  EXPECT_EQ(canvas.Font().pixelSize(), 17);
}

TEST_F(TableServicesTest, RowsKeepTheirInteractionsAcrossInsertsAndDeletes) {
  // The vectors own the entries and links, while a row's `Interactive` is compared as a plain
  // pointer into them. `UpdateInteractiveLinks` reorders and trims both vectors to match the rows.
  std::vector<std::unique_ptr<TInteractiveEntry>> entries;
  std::vector<std::unique_ptr<__TFeskLink>> links;
  const auto add = [&](const QString& title) {
    entries.push_back(std::make_unique<TInteractiveEntry>());
    entries.back()->Title = title;
    links.push_back(std::make_unique<__TFeskLink>());
    links.back()->Title = title;
  };
  // Checks on each call that row i points to entry i and that links moved in step with entries. It
  // indexes `links` by the entry count, so `links` must not be the shorter one.
  const auto titles = [&]() {
    QStringList t;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      EXPECT_EQ(T().facade().GetRowData(static_cast<int>(i))->Interactive, entries[i].get());
      EXPECT_EQ(links[i]->Title, entries[i]->Title);
      t << entries[i]->Title;
    }
    return t;
  };
  for (const char* title : {"e0", "e1", "e2"}) add(title);
  T().property->UpdateInteractiveLinks(entries, links);
  EXPECT_EQ(titles(), (QStringList{"e0", "e1", "e2"}));

  TInsertRowCommand* insert = T().commands->InsertRowCommand();
  insert->MultiIndexList = {1};
  insert->InsertMode = TTableInsertMode::timPrepend;
  insert->InsertNum = 1;
  ASSERT_TRUE(insert->Execute());
  // The new entry is appended last, giving e0, e1, e2, new. Rows that already have an entry keep
  // it, so the update moves the spare one to the inserted row 1.
  add("new");  // the table makes the lists as long as its rows first
  T().property->UpdateInteractiveLinks(entries, links);
  EXPECT_EQ(titles(), (QStringList{"e0", "new", "e1", "e2"}));

  TDeleteRowCommand* remove = T().commands->DeleteRowCommand();
  // Row 2 holds e1 after the insert, so e1 is what has to disappear from both lists, while "new"
  // and e2 stay with their rows.
  remove->MultiIndexList = {2};
  ASSERT_TRUE(remove->Execute());
  T().property->UpdateInteractiveLinks(entries, links);
  EXPECT_EQ(titles(), (QStringList{"e0", "new", "e2"}));
}

// Selection

TEST_F(TableServicesTest, CtrlOnACellOfAPickedRowChangesNothing) {
  T().selector->SelectRow(T().facade().GetRowData(1), THotKey::tsmNormal);
  // Held as a separate list, so the comparison below is with the state before the Ctrl click.
  const QList<TCellWrapper*> before = T().selector->SelectedCells();
  EXPECT_FALSE(T().selector->SelectCell(T().cell(1, 2), THotKey::tsmCtrl));
  EXPECT_EQ(T().selector->SelectedCells(), before);
}

TEST_F(TableServicesTest, CtrlInsideAShiftRangeTurnsItIntoPicksLessThatCell) {
  Range(0, 0, 1, 1);
  ASSERT_EQ(T().selector->SelectedCells().size(), 4);
  EXPECT_TRUE(T().selector->SelectCell(T().cell(1, 0), THotKey::tsmCtrl));
  const QList<TCellWrapper*>& selected = T().selector->SelectedCells();
  EXPECT_EQ(selected.size(), 3);
  EXPECT_FALSE(selected.contains(T().cell(1, 0)));
  EXPECT_TRUE(T().selector->SelectedRangeRect().isEmpty());  // no range left, only picks
  QList<QRectF> picks;
  T().selector->SelectedMuitRects(picks);
  EXPECT_EQ(picks.size(), 3);
}

TEST_F(TableServicesTest, AShiftRangeGrowsByTheMergedCellsItTouches) {
  ASSERT_TRUE(Merge(0, 1, 0, 2));
  Range(0, 0, 1, 1);
  // The range asked for ends at column 1, but the merged cell it touches reaches column 2. The
  // result covers six slots and holds five cells, as the merged one counts once.
  EXPECT_EQ(SelectedBounds(), IndexRect(0, 0, 2, 1));
  EXPECT_EQ(T().selector->SelectedCells().size(), 5);
}

TEST_F(TableServicesTest, TabWalksRowByRowAndStopsAtTheLastCell) {
  Bind();
  Click(0, 2);
  EXPECT_TRUE(GetEditService().SwitchSelect(Qt::Key_Tab));
  EXPECT_EQ(T().selector->GetSelOneCell(), T().cell(1, 0));
  // Return goes down within the column, from (1,0) to (2,0), where Tab would have gone to (1,1).
  EXPECT_TRUE(GetEditService().SwitchSelect(Qt::Key_Return));
  EXPECT_EQ(T().selector->GetSelOneCell(), T().cell(2, 0));
  Click(2, 2);
  EXPECT_FALSE(GetEditService().SwitchSelect(Qt::Key_Tab));
  EXPECT_EQ(T().selector->GetSelOneCell(), T().cell(2, 2));
  Click(0, 2);
  // The right arrow doesn't wrap at the end of a row, although Tab from the same cell moves to the
  // next one.
  EXPECT_FALSE(GetEditService().SwitchSelect(Qt::Key_Right));
}

TEST_F(TableServicesTest, OnlyCellsThatTileARectangleCanBeMerged) {
  const struct {
    const char* name;
    QList<std::pair<int, int>> picks;
    bool can;
  } cases[] = {{"one", {{0, 0}}, false},
               {"apart", {{0, 0}, {0, 2}}, false},
               {"L", {{0, 0}, {0, 1}, {1, 0}}, false},
               {"block", {{0, 0}, {0, 1}, {1, 0}, {1, 1}}, true}};
  for (const auto& c : cases) {
    // Ctrl toggles, so a pick left from the previous case would be switched off by the next one:
    // "one" and "apart" both start with (0,0).
    T().selector->ClearSelected();
    for (auto [r, col] : c.picks) Click(r, col, THotKey::tsmCtrl);
    EXPECT_EQ(T().selector->IsCanComboCells(), c.can) << c.name;
  }
}

TEST_F(TableServicesTest, PointsSelectTheSlotWithBoundariesToTheRowAbove) {
  const struct {
    // Slot ends are inclusive: x 180 and y 30 still belong to the first column and row, and 181,
    // 31 is in the second of each.
    float x, y;
    int r, c;
  } cases[] = {{10, 10, 0, 0}, {180, 30, 0, 0}, {181, 31, 1, 1}, {539, 89, 2, 2}};
  for (const auto& c : cases) {
    ASSERT_TRUE(T().selector->SelectCell(c.x, c.y, THotKey::tsmNormal));
    EXPECT_EQ(T().selector->GetSelOneCell(), T().cell(c.r, c.c)) << c.x << "," << c.y;
  }
  EXPECT_FALSE(T().selector->SelectCell(541, 10, THotKey::tsmNormal));
  // The list holds the end of each slot. 60 equals the second end and gives index 1, 60.5 passes
  // it and gives 2, and a position before the start gives -1.
  EXPECT_EQ(TSelectorService::IndexAtPosition({30, 60, 90}, 60), 1);
  EXPECT_EQ(TSelectorService::IndexAtPosition({30, 60, 90}, 60.5f), 2);
  EXPECT_EQ(TSelectorService::IndexAtPosition({30, 60, 90}, -1), -1);
}

TEST_F(TableServicesTest, DraggingOverCellsSelectsTheCoveredRange) {
  TCellWrapper* start = T().cell(0, 0);
  Click(0, 0);
  EXPECT_FALSE(T().selector->SelectRangeCellByMove(start, 20, 10));  // still on the start slot
  EXPECT_TRUE(T().selector->SelectRangeCellByMove(start, 200, 40));
  EXPECT_EQ(SelectedBounds(), IndexRect(0, 0, 1, 1));
  // The range is rebuilt from the start cell on each move. x 400 lies in column 2 (360 to 540) and
  // y 70 in row 2 (60 to 90).
  EXPECT_TRUE(T().selector->SelectRangeCellByMove(start, 400, 70));
  EXPECT_EQ(SelectedBounds(), IndexRect(0, 0, 2, 2));
}

TEST_F(TableServicesTest, HeaderSelectionsNameTheirLinesAndLightTheCrossingOnes) {
  QList<int> rows;
  QList<int> cols;
  T().selector->SelectCol(T().facade().GetColData(1), THotKey::tsmNormal);
  T().selector->SelectedColIndexes(cols);
  T().selector->SelectedRowIndexes(rows);
  // A column selection names its column but no rows, although its cells cross all three.
  // `GetRowIndexesByCells` is the call that reports the crossed rows.
  EXPECT_EQ(cols, QList<int>{1});
  EXPECT_TRUE(rows.isEmpty());
  T().selector->GetRowIndexesByCells(rows);
  EXPECT_EQ(rows, (QList<int>{0, 1, 2}));

  TRowData* first = T().facade().GetRowData(0);
  T().selector->SelectRow(first, THotKey::tsmNormal);
  EXPECT_FALSE(T().selector->SelectRangeRowByMove(first, 10, 20));  // still on the header pressed
  EXPECT_TRUE(T().selector->SelectRangeRowByMove(first, 10, 45));
  // `rows` still holds three indexes and `cols` one, so the exact results also rely on the getters
  // clearing the list they are given.
  T().selector->SelectedRowIndexes(rows);
  EXPECT_EQ(rows, (QList<int>{0, 1}));
  EXPECT_EQ(T().selector->SelectedCells().size(), 6);
  T().selector->SelectedColIndexes(cols);
  EXPECT_TRUE(cols.isEmpty());
  EXPECT_EQ(T().selector->SelectedRangeRect(), QRectF(0, 0, 540, 60));
}

TEST_F(TableServicesTest, TheEditingRectGrowsIntoTheCellsBelowThenDoubles) {
  const struct {
    float need;
    // Height first grows by the rows below: 30, 60, 90. At the table's bottom it doubles instead,
    // so a need of 200 goes from 90 to 180 to 360.
    QRectF rect;
  } cases[] = {{20, {0, 0, 180, 30}}, {70, {0, 0, 180, 90}}, {200, {0, 0, 180, 360}}};
  for (const auto& c : cases) {
    EXPECT_EQ(T().selector->GetExtendEditingRect(T().cell(0, 0), c.need), c.rect) << c.need;
  }
  T().property->AplayVariantProperty(T().cell(0, 0), table_keys::TextWordWrap, false);
  // Without word wrap the need is taken as a width, so the rectangle grows to the right by
  // columns, 180, 360, 540, and the height stays at one row.
  EXPECT_EQ(T().selector->GetExtendEditingRect(T().cell(0, 0), 400), QRectF(0, 0, 540, 30));
}

// Copy and paste

TEST_F(TableServicesTest, ABlockRepeatsAsOftenAsItFitsOrOnceWhenTheTargetIsSmaller) {
  Sized(7, 1);
  SetTexts({"r0", "r1", "", "", "", "", "keep"});
  Bind();
  Range(0, 0, 1, 0);
  GetEditService().CopySelCellsContent();
  // Five target rows take two whole copies of the two-row block, rows 2 to 5. The remaining row is
  // left alone, not filled with half a block.
  Range(2, 0, 6, 0);
  EXPECT_TRUE(GetEditService().PasteSelCellsContent());
  EXPECT_EQ(Column(0), (QStringList{"r0", "r1", "r0", "r1", "r0", "r1", "keep"}));
  SetTexts({"r0", "r1", "", "", "", "", "keep"});
  // A single selected cell is smaller than the block, so one full copy is written from it over
  // rows 3 and 4, beyond the selection.
  Click(3, 0);
  EXPECT_TRUE(GetEditService().PasteSelCellsContent());
  EXPECT_EQ(Column(0), (QStringList{"r0", "r1", "", "r0", "r1", "", "keep"}));
}

TEST_F(TableServicesTest, OneCopiedCellGivesItsTextAndTextAttributesToEverySelectedCell) {
  Bind();
  TCellWrapper* source = T().cell(0, 0);
  T().property->AplayVariantProperty(source, table_keys::TextColor, QVariant::fromValue<quint32>(0xFF112233));
  T().property->AplayVariantProperty(source, table_keys::TextSize, 20);
  T().property->AplayVariantProperty(source, table_keys::CellFillColor, QVariant::fromValue<quint32>(0xFF445566));
  Click(0, 0);
  GetEditService().CopySelCellsContent();
  Range(1, 1, 2, 2);
  EXPECT_TRUE(GetEditService().PasteSelCellsContent());
  for (auto [r, c] : {std::pair{1, 1}, {2, 2}}) {
    const TCellWrapper* cell = T().cell(r, c);
    EXPECT_EQ(cell->Text(), "Column 1");
    EXPECT_EQ(cell->GetTextColor(), 0xFF112233u);
    EXPECT_EQ(cell->GetFontSize(), 20);
    EXPECT_EQ(cell->GetBackColor(), 0xFFFFFFFFu);  // the fill is not a text attribute
  }
}

TEST_F(TableServicesTest, CopiedTextHasOneFieldPerPositionAndAMergedTextOnce) {
  Sized(2, 3);
  SetTexts({"L0", "M", "", "L1", "", "far"});
  ASSERT_TRUE(Merge(0, 1, 1, 1));
  Bind();
  Range(0, 0, 1, 1);
  GetEditService().CopySelCellsContent();
  // The merged text stands at its last slot, and its first slot gives an empty field so that
  // columns stay aligned. Lines are joined by "\r\n" with none after the last.
  EXPECT_EQ(GetClipboardText(), "L0\t\r\nL1\tM");
  // A gapped selection keeps its columns.
  T().selector->ClearSelected();
  Click(0, 0, THotKey::tsmCtrl);
  Click(1, 2, THotKey::tsmCtrl);
  GetEditService().CopySelCellsContent();
  // Fields cover the bounds of both picks, two rows by three columns. Unselected positions stay
  // empty, which leaves two tabs on each line.
  EXPECT_EQ(GetClipboardText(), "L0\t\t\r\n\t\tfar");
}

TEST_F(TableServicesTest, OutsideTextSplitsAtAnyLineBreakAndShortLinesClearCells) {
  Sized(4, 2);
  SetTexts({"x", "x", "x", "x", "x", "x", "x", "x"});
  Bind();
  const struct {
    QString text;
    QStringList col0;
    QStringList col1;
  } cases[] = {
      {"a\nb\nc\n", {"a", "b", "c", "x"}, {"x", "x", "x", "x"}},
      {"a\r\nb\rc", {"a", "b", "c", "x"}, {"x", "x", "x", "x"}},
      {" p \t q\r\nr", {"p", "r", "x", "x"}, {"q", "", "x", "x"}},
  };
  for (const auto& c : cases) {
    SetTexts({"x", "x", "x", "x", "x", "x", "x", "x"});
    SetClipboardText(c.text);
    Click(0, 0);
    EXPECT_TRUE(GetEditService().PasteSelCellsContent()) << c.text.toStdString();
    EXPECT_EQ(Column(0), c.col0) << c.text.toStdString();
    EXPECT_EQ(Column(1), c.col1) << c.text.toStdString();
  }
  T().selector->ClearSelected();
  SetTexts({"x"});
  // With nothing selected there is no place to paste, so the call reports false and the text
  // stays.
  EXPECT_FALSE(GetEditService().PasteSelCellsContent());
  EXPECT_EQ(T().cell(0, 0)->Text(), "x");
}

TEST_F(TableServicesTest, ABlockPasteMergesAsTheCopyAndAnnouncesOnce) {
  Sized(6, 2);
  SetTexts({"L0", "M", "L1", ""});
  ASSERT_TRUE(Merge(0, 1, 1, 1));
  Bind();
  Range(0, 0, 1, 1);
  GetEditService().CopySelCellsContent();
  Range(2, 0, 5, 1);
  // Drops the calls recorded during setup, so the list below holds only those of the paste. Two
  // copies are written and merged, yet each notice appears once.
  table.calls.clear();
  EXPECT_TRUE(GetEditService().PasteSelCellsContent());
  EXPECT_EQ(Column(0), (QStringList{"L0", "L1", "L0", "L1", "L0", "L1"}));
  EXPECT_EQ(T().cell(2, 1), T().cell(3, 1));
  EXPECT_EQ(T().cell(4, 1), T().cell(5, 1));
  EXPECT_EQ(T().cell(4, 1)->Text(), "M");
  EXPECT_EQ(table.calls, (QStringList{"RefreshSelect", "PropertyChanged(Text)", "MatrixChanged"}));
}

TEST_F(TableServicesTest, AnUnboundEditServiceDoesNothing) {
  Bind();
  TableServices other(&table);
  // `Unbind` takes effect only for the facade that is bound, so tearing down one table can't
  // detach another, even when both are built on the same `table`.
  GetEditService().Unbind(&other.facade());  // another table: stays bound
  EXPECT_TRUE(GetEditService().IsBound());
  GetEditService().Unbind(&T().facade());
  SetClipboardText("outside");
  Click(0, 0);
  EXPECT_FALSE(GetEditService().CopySelCellsContent());
  EXPECT_EQ(GetClipboardText(), "outside");
  EXPECT_FALSE(GetEditService().PasteSelCellsContent());
  EXPECT_EQ(T().cell(0, 0)->Text(), "Column 1");
  EXPECT_FALSE(GetEditService().SwitchSelect(Qt::Key_Tab));
  services.reset();  // the table is gone; the service must not reach it
  EXPECT_FALSE(GetEditService().PasteSelCellsContent());
}

TEST_F(TableServicesTest, APropertyOnTheWholeSelectionSetsTheTableValue) {
  T().selector->SelectAll();
  // This overload takes no cell and works on the selection. With every cell selected the property
  // is also enabled on the table itself, not just on the cells.
  T().property->AplayVariantProperty(table_keys::TextColor, QVariant::fromValue<quint32>(0xFF0000AA));
  EXPECT_TRUE(T().table().IsPropertyEnable(table_keys::TextColor));
  EXPECT_EQ(T().cell(2, 2)->GetTextColor(), 0xFF0000AAu);
  EXPECT_EQ(T().property->CheckVariantProperty(T().selector->SelectedCells(), table_keys::TextColor).toUInt(),
            0xFF0000AAu);
  EXPECT_TRUE(table.calls.contains("PropertyChanged(TextColor)"));
}

}  // namespace
}  // namespace tavlo::test
