/*
 * Lets table commands run against a table that has no cells. Commands and notifications pass
 * through Record, which appends their name to calls, while queries give empty or false answers and
 * leave no line. The only thing it hands back is the editor pointer it was given.
 */
#pragma once

// Stands for the table component: records, in order, what the table commands
// and services tell it, and otherwise does nothing.

#include <QStringList>

#include "components/base/table_interfaces.h"

namespace tavlo::test {

class FakeTable : public ITable {
 public:
  // Lines hold the bare method name without arguments, except for PropertyChanged, which adds the
  // property.
  QStringList calls;

  QList<float> RowHeights() override { return {}; }
  QList<float> ColumnWidths() override { return {}; }
  // The comma operator records first and then yields false, because Record returns nothing.
  // Callers therefore see the command as not carried out, as with the other bool commands here.
  bool InsertRow(int, TTableInsertMode, int) override { return Record("InsertRow"), false; }
  bool InsertCol(int, TTableInsertMode, int) override { return Record("InsertCol"), false; }
  bool DeleteCol(int) override { return Record("DeleteCol"), false; }
  bool DeleteRow(int) override { return Record("DeleteRow"), false; }
  void ComboCell() override { Record("ComboCell"); }
  void SplitCell() override { Record("SplitCell"); }
  void ChangeRowHeight(int, float, THotKey) override { Record("ChangeRowHeight"); }
  void ChangeColWidth(int, float, THotKey) override { Record("ChangeColWidth"); }
  void AutoRowHeight() override { Record("AutoRowHeight"); }
  void AdjustRowByText(int) override { Record("AdjustRowByText"); }
  void SelectAll() override { Record("SelectAll"); }
  void SelectCell(float, float, THotKey) override { Record("SelectCell"); }
  // The caller's list is left untouched, not cleared, so it keeps whatever it held before the
  // call.
  void SelectedRowIndexes(QList<int>&) override {}
  void SelectedColIndexes(QList<int>&) override {}
  void LightedRowIndexes(QList<int>&) override {}
  void LightedColIndexes(QList<int>&) override {}
  bool IsSelectedAll() override { return false; }
  bool IsSelectTable() override { return false; }
  void TriggerMouseDown(Qt::MouseButton, Qt::KeyboardModifiers, QPointF) override { Record("TriggerMouseDown"); }
  bool IsOnOtherCom(QPointF) override { return false; }
  void SelectedMuitRects(QList<QRectF>&) override {}
  QRectF SelectedRangeRect() override { return {}; }
  // A change of "Width" is recorded as "PropertyChanged(Width)".
  void PropertyChanged(const QString& APropName) override { Record("PropertyChanged(" + APropName + ")"); }
  void SelectChanged() override { Record("SelectChanged"); }
  void TableAreaChanged() override { Record("TableAreaChanged"); }
  void MatrixChanged() override { Record("MatrixChanged"); }
  void RefreshSelect() override { Record("RefreshSelect"); }
  void SetTableEditor(ITableEditor* AEditor) override { editor = AEditor; }
  ITableEditor* GetEditor() override { return editor; }
  QString GetInputerText() override { return {}; }
  // The text is dropped, so GetInputerText stays empty afterwards.
  void SetInputerText(const QString&) override {}
  void SwitchSelect(TPosDirection) override { Record("SwitchSelect"); }
  bool DeleteSelCellsContent() override { return Record("DeleteSelCellsContent"), false; }
  bool CopySelCellsContent() override { return Record("CopySelCellsContent"), false; }
  bool PasteSelCellsContent() override { return Record("PasteSelCellsContent"), false; }
  void SwitchToCheckTable() override { Record("SwitchToCheckTable"); }
  void ClearSelect() override { Record("ClearSelect"); }

 private:
  void Record(const QString& call) { calls.append(call); }
  // Borrowed, not owned; null until SetTableEditor is called.
  ITableEditor* editor = nullptr;
};

}  // namespace tavlo::test
