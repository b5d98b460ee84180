// The "Table" component on a real page editor.

#include <gtest/gtest.h>

#include <QGraphicsScene>
#include <QImage>
#include <QPainter>

#include "components/base/fesk_factory.h"
#include "components/base/fesk_root_group.h"
#include "components/data/table/table_commands.h"
#include "components/data/table/table_data.h"
#include "components/data/table/table_grid.h"
#include "components/data/table/table_kind.h"
#include "components/data/table/table_services.h"
#include "core/interaction_model.h"
#include "core/page_links.h"
#include "core/range.h"
#include "editor/page_coms_test_support.h"
#include "support/test_environment.h"

namespace tavlo::test {
namespace {

// Tests get a fresh handle to a table from Place and then drive it through its selector service,
// because the size, merge and delete calls are made here with a matching selection in place.
class TableKindTest : public PageComsTest {
 protected:
  // A static suite hook hides the one in the base class, so the base version has to be called by
  // hand, and before the factory is used.
  static void SetUpTestSuite() {
    PageComsTest::SetUpTestSuite();
    FeskFactory().RegisterKind<TFeskTable>(QStringLiteral("Table"));
  }

  // The name must match the one registered in SetUpTestSuite. The cast gives null when no table
  // came back, which the first test asserts against. A second call adds another table to the same
  // page, so loops here work on a new table in each pass.
  TFeskTable* Place(QPointF at = QPointF(100, 100)) {
    return qobject_cast<TFeskTable*>(Root()->CreateNewCom(QStringLiteral("Table"), at, false, QString()));
  }
  static TCellWrapper* Cell(TFeskTable* t, int r, int c) { return t->Facade()->GetCell(r, c); }
  // Each point holds row and column, not x and y: {1, 0} is the second row of the first column.
  // Passing tsmCtrl lets the cells add up instead of replacing one another, so the old selection
  // is cleared first.
  static void SelectCells(TFeskTable* t, const QList<QPoint>& rowCols) {
    t->GetSelectorService()->ClearSelected();
    for (const QPoint& rc : rowCols) t->GetSelectorService()->SelectCell(Cell(t, rc.x(), rc.y()), THotKey::tsmCtrl);
  }
  static void SelectRows(TFeskTable* t, const QList<int>& rows) {
    t->GetSelectorService()->ClearSelected();
    for (int r : rows) t->GetSelectorService()->SelectRow(t->Facade()->GetRowData(r), THotKey::tsmCtrl);
  }
  static void SelectCols(TFeskTable* t, const QList<int>& cols) {
    t->GetSelectorService()->ClearSelected();
    for (int c : cols) t->GetSelectorService()->SelectCol(t->Facade()->GetColData(c), THotKey::tsmCtrl);
  }
  // The image is 40 pixels larger than the table both ways and the source starts 20 above and left
  // of it, so the table's corner lands on pixel (20, 20). Whatever else the scene shows in that
  // area is drawn too.
  QImage Render(TFeskTable* t) {
    QImage image(t->sceneBoundingRect().size().toSize() + QSize(40, 40), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    const QRectF source(t->sceneBoundingRect().topLeft() - QPointF(20, 20), QSizeF(image.size()));
    // Source and target have the same size, so the scene is drawn one to one and pixel positions
    // can be tested exactly.
    t->scene()->render(&painter, QRectF(QPointF(), QSizeF(image.size())), source);
    return image;
  }
};

TEST_F(TableKindTest, APlacedTableIsThreeColumnsOfTheDefaultSize) {
  TFeskTable* t = Place();
  ASSERT_NE(t, nullptr);
  // Three columns of 180 make 540, and three rows of 30 make 90.
  EXPECT_EQ(t->Width(), 540);
  EXPECT_EQ(t->Height(), 90);
  EXPECT_EQ(t->MinSize(), QSizeF(60, 80));
  EXPECT_EQ(t->ColumnWidths(), (QList<float>{180, 180, 180}));
  EXPECT_EQ(Cell(t, 0, 0)->Text(), QStringLiteral("Column 1"));
  EXPECT_TRUE(t->IsLoaded());
}

// Rows 0 and 1 start at 30 each, so the merged cell is 60 high. Asking for 40 takes 10 from both,
// giving 20 and 20, while asking for 100 puts the extra 40 on the first row alone, giving 70 and
// 30. The third row stays at 30 in both cases.
TEST_F(TableKindTest, CellHeightOnAMergedCellSharesOutTheRows) {
  struct Case {
    float value;
    QList<float> rows;
  };
  for (const Case& c : {Case{40, {20, 20, 30}}, Case{100, {70, 30, 30}}}) {
    SCOPED_TRACE(c.value);
    TFeskTable* t = Place();
    SelectCells(t, {{0, 0}, {1, 0}});
    t->ComboCell();
    // Merging needs both cells selected. Afterwards the cell at row 0, column 0 stands for the
    // merged one, and the height is applied to the selection.
    SelectCells(t, {{0, 0}});
    TRange v(c.value, 20, 1000, 1);
    // The property receives a pointer to the range, so v has to stay alive during this call.
    t->setProperty("CellHeight", QVariant::fromValue(&v));
    EXPECT_EQ(t->RowHeights(), c.rows);
    EXPECT_EQ(t->Height(), c.rows[0] + c.rows[1] + c.rows[2]);
  }
}

// Three rows of 2500 would need 7500. From y = 100 there is room for 5900, and a third of that is
// 1966.67, cut to 1966. From x = 300 the room is 5700, which gives columns of exactly 1900.
TEST_F(TableKindTest, RowAndColumnSizesStopSixThousandFromTheOrigin) {
  TFeskTable* t = Place(QPointF(100, 100));
  t->SetPosition(QPointF(100, 100));
  SelectRows(t, {0, 1, 2});
  t->ChangeRowHeight(0, 2500, THotKey::tsmNormal);
  EXPECT_EQ(t->RowHeights(), (QList<float>{1966, 1966, 1966}));
  t->SetPosition(QPointF(300, 100));
  SelectCols(t, {0, 1, 2});
  t->ChangeColWidth(0, 2500, THotKey::tsmNormal);
  EXPECT_EQ(t->ColumnWidths(), (QList<float>{1900, 1900, 1900}));
}

// With one column selected the right neighbour absorbs the difference: column 1 loses 80, column 2
// grows from 180 to 260 and the table stays 540 wide. With two selected both become 100 and the
// table shrinks to 380.
TEST_F(TableKindTest, AColumnWidthMovesOneBoundaryOrSizesEverySelectedColumn) {
  TFeskTable* one = Place();
  SelectCols(one, {1});
  one->ChangeColWidth(1, 100, THotKey::tsmNormal);
  EXPECT_EQ(one->ColumnWidths(), (QList<float>{180, 100, 260}));
  EXPECT_EQ(one->Width(), 540);
  TFeskTable* two = Place();
  SelectCols(two, {0, 1});
  two->ChangeColWidth(1, 100, THotKey::tsmNormal);
  EXPECT_EQ(two->ColumnWidths(), (QList<float>{100, 100, 180}));
  EXPECT_EQ(two->Width(), 380);
}

// A thickness of 0 reads as 1 and 9 reads as 5, so values are held within 1 to 5, and 3 passes
// unchanged. An unknown style name falls back to tsNone, as a missing one does.
TEST_F(TableKindTest, MissingOrOutOfRangeElementsReadAsDefaults) {
  struct Case {
    const char* thickness;
    const char* style;
    float wantThickness;
    TTableStyle wantStyle;
  };
  for (const Case& c : {Case{nullptr, nullptr, 1, TTableStyle::tsNone}, Case{"0", "tsBogus", 1, TTableStyle::tsNone},
                        Case{"9", "tsTitle", 5, TTableStyle::tsTitle}, Case{"3", "tsInterlace", 3, TTableStyle::tsInterlace}}) {
    SCOPED_TRACE(c.thickness == nullptr ? "none" : c.thickness);
    TFeskTable* t = Place();
    pugi::xml_document doc;
    // The edits go to a deep copy in a separate document, so the table's own node is not altered
    // under it.
    pugi::xml_node node = doc.append_copy(t->GetXmlNode());
    // Both elements go first, so the null case really lacks them and the other cases do not end up
    // with a duplicate.
    node.remove_child("thickness");
    node.remove_child("tableStyle");
    if (c.thickness != nullptr) node.append_child("thickness").text().set(c.thickness);
    if (c.style != nullptr) node.append_child("tableStyle").text().set(c.style);
    t->SetXmlNode(node);
    EXPECT_EQ(t->Thickness()->Value, c.wantThickness);
    EXPECT_EQ(t->TableStyle(), c.wantStyle);
    // Dropping these two elements must not disturb the rest of the loaded table.
    EXPECT_EQ(t->Width(), 540);
  }
}

// Three tab-separated texts meet four cells: a and b fill the first row, c starts the second, and
// the cell with no text left for it keeps its own.
TEST_F(TableKindTest, ComponentTextFillsCellsInRowOrderAndLeavesTheRest) {
  TFeskTable* t = Place();
  SelectRows(t, {2});
  t->DeleteRow(2);
  SelectCols(t, {2});
  t->DeleteCol(2);
  ASSERT_EQ(t->GetTableMode()->FRowCount, 2);
  ASSERT_EQ(t->GetTableMode()->FColCount, 2);
  Cell(t, 1, 1)->SetText(QStringLiteral("keep"));
  t->SetMultilineText(QStringLiteral("a\tb\tc"));
  EXPECT_EQ(Cell(t, 0, 0)->Text(), QStringLiteral("a"));
  EXPECT_EQ(Cell(t, 0, 1)->Text(), QStringLiteral("b"));
  EXPECT_EQ(Cell(t, 1, 0)->Text(), QStringLiteral("c"));
  EXPECT_EQ(Cell(t, 1, 1)->Text(), QStringLiteral("keep"));
}

TEST_F(TableKindTest, TheTableIsNotAnotherComponentOverItself) {
  TFeskTable* t = Place();
  Root()->SelNone(false);
  Root()->AddComToSelItems(t);
  Root()->SelCurrentItems();
  // The point is in the table's own coordinates: (10, 10) lies at (110, 110) on the page, inside
  // the table itself, and later inside the component placed over its corner.
  EXPECT_FALSE(t->IsOnOtherCom(QPointF(10, 10)));
  TFeskComponent* over = AddCom(Root(), QStringLiteral("over"), QRectF(100, 100, 50, 50));
  ASSERT_NE(over, nullptr);
  EXPECT_TRUE(t->IsOnOtherCom(QPointF(10, 10)));
}

TEST_F(TableKindTest, CopyingCellsAnswersFalseYetCopies) {
  TFeskTable* t = Place();
  t->SetTableEditor(nullptr);
  // With no table editor set, the edit service is bound by hand to this table's selector, facade
  // and command service.
  GetEditService().Bind(t->GetSelectorService(), t->Facade(), t->GetCommandService());
  SelectCells(t, {{0, 0}});
  // The false result does not mean that nothing was copied, so a caller cannot use it as a sign of
  // failure.
  EXPECT_FALSE(t->CopySelCellsContent());
  EXPECT_EQ(GetEditService().CopyText(), QStringLiteral("Column 1"));
}

TEST_F(TableKindTest, AHiddenTablePaintsNothing) {
  Worker().setVisible(true);
  TFeskTable* t = Place();
  // The editor's own mark of hidden components is not the table's painting.
  t->SetIsDrawNoShowState(false);
  Root()->SelNone(false);
  t->setVisible(false);
  // The reference is taken with the item switched off in Qt, so it holds whatever else the scene
  // draws there. The next check shows that the table does leave ink, without which the comparisons
  // below would prove nothing.
  const QImage without = Render(t);
  t->setVisible(true);
  EXPECT_NE(Render(t), without) << "texts, dividers and the border are drawn";
  for (int variant = 0; variant < 2; ++variant) {
    SCOPED_TRACE(variant);
    if (variant == 0) t->DoSetIsShow(false);
    if (variant == 1) {
      // The first variant left the table's own flag off. It is turned on again so that only the
      // parent's flag can hide the table.
      t->DoSetIsShow(true);
      t->DoSetIsShowInParent(false);
    }
    EXPECT_EQ(Render(t), without);
  }
}

// Pixels of a placed table rendered at 20, 20: three 180-wide columns of
// 30-high rows.
TEST_F(TableKindTest, DividersFallOnWholePixelsAndTheTitleRowIsGrey) {
  Worker().setVisible(true);
  TFeskTable* t = Place();
  t->SetIsDrawNoShowState(false);
  Root()->SelNone(false);
  const QImage plain = Render(t);
  plain.save(OutputFolder() + QStringLiteral("/table_plain.png"));
  const QRgb divider = 0xFFC5C5C5;
  // The column divider at 180 covers one pixel column and no neighbour.
  EXPECT_EQ(plain.pixel(20 + 180, 20 + 45), divider);
  // At y = 45 the sample is halfway down the second row, away from the row dividers.
  EXPECT_EQ(plain.pixel(20 + 179, 20 + 45), 0xFFFFFFFF);
  EXPECT_EQ(plain.pixel(20 + 181, 20 + 45), 0xFFFFFFFF);
  // So does the row divider at 30.
  EXPECT_EQ(plain.pixel(20 + 270, 20 + 30), divider);
  // At x = 270 the sample is in the middle of the second column, away from the column dividers.
  EXPECT_EQ(plain.pixel(20 + 270, 20 + 29), 0xFFFFFFFF);
  EXPECT_EQ(plain.pixel(20 + 270, 20 + 31), 0xFFFFFFFF);
  // "Column 1" is written in the first cell.
  int ink = 0;
  for (int y = 20 + 5; y < 20 + 25; ++y) {
    // Only dark pixels count as text. The divider grey, 0xC5 or 197, is above the limit of 128.
    for (int x = 20 + 40; x < 20 + 140; ++x) ink += qGray(plain.pixel(x, y)) < 128 ? 1 : 0;
  }
  EXPECT_GT(ink, 20);

  t->SetTableStyle(TTableStyle::tsTitle);
  const QImage titled = Render(t);
  titled.save(OutputFolder() + QStringLiteral("/table_title.png"));
  // Five pixels in from the corner the sample shows the fill and not the centred text or the
  // border.
  EXPECT_EQ(titled.pixel(20 + 5, 20 + 5), 0xFF999999);
  EXPECT_EQ(titled.pixel(20 + 5, 20 + 45), 0xFFFFFFFF) << "only the first row";
}

TEST_F(TableKindTest, RowsAreItemsWithTheirLinkAreasKeptAcrossInsertsAndDeletes) {
  TFeskTable* t = Place();
  EXPECT_EQ(t->Items(), (QStringList{"Row 1", "Row 2", "Row 3"}));
  ASSERT_EQ(t->Links()->Count(), 3);
  // The pointers are kept to prove that a row's link and entry objects move along with it instead
  // of being made anew.
  __TFeskLink* second = t->Links()->Items(1);
  TInteractiveEntry* secondEntry = t->InteractiveEntries()->Items(1);
  SelectRows(t, {0});
  ASSERT_TRUE(t->InsertRow(0, TTableInsertMode::timPrepend, 1));
  EXPECT_EQ(t->Items(), (QStringList{"Row 1", "Row 2", "Row 3", "Row 4"}));
  // The new row goes in front of row 0, so what was at index 1 is now at index 2. The row names,
  // by contrast, simply follow the position.
  EXPECT_EQ(t->Links()->Items(2), second);
  EXPECT_EQ(t->InteractiveEntries()->Items(2), secondEntry);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(t->Links()->Items(i)->Area().Coords, t->GetPropertyService()->GetRowRectByIndex(i)) << i;
    EXPECT_EQ(t->InteractiveEntries()->Items(i)->Area().Coords, t->GetPropertyService()->GetRowRectByIndex(i)) << i;
  }
  SelectRows(t, {0});
  ASSERT_TRUE(t->DeleteRow(0));
  EXPECT_EQ(t->Items(), (QStringList{"Row 1", "Row 2", "Row 3"}));
  EXPECT_EQ(t->Links()->Items(1), second);
  // Once the extra row is gone the area moves back up as well: the second row starts at 30 and
  // spans the full 540.
  EXPECT_EQ(t->Links()->Items(1)->Area().Coords, QRectF(0, 30, 540, 30));
}

}  // namespace
}  // namespace tavlo::test
