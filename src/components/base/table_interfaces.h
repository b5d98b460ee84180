/*
 * Declares the contracts between a table and its editing overlay, plus the list that tells the
 * overlay which cells are going away. ITable and ITableEditor refer to each other through plain
 * pointers, so neither interface expresses ownership of the other. Row and column queries hand
 * their results back through reference parameters. When cells are dropped, CellsDropped receives a
 * TDroppedCells, and an implementation can ask it whether a pointer it holds is among them.
 */
#pragma once

// The table component and its editing overlay as each other, the table
// commands and the selection frame see them.

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <algorithm>
#include <vector>

#include "core/editor_types.h"
#include "foundation/sys_utils.h"

namespace tavlo {

// Forward declarations are enough here: ITable takes the editor only by pointer before its
// definition, and cells are compared by address without looking inside them.
class ITableEditor;
class TCellWrapper;

// The cells a table edit dropped, told while they still live. A few lookups
// scan the list (the holders of cells are mostly a small selection); many
// sort it once.
class TDroppedCells {
 public:
  // Takes over the vector but not the cells, which stay owned elsewhere. The object is therefore
  // useful only for the duration of the notification, and a holder must not keep its pointers
  // afterwards.
  explicit TDroppedCells(std::vector<const TCellWrapper*> ACells) : FCells(std::move(ACells)) {}
  qsizetype size() const { return static_cast<qsizetype>(FCells.size()); }
  bool isEmpty() const { return FCells.empty(); }
  auto begin() const { return FCells.cbegin(); }
  auto end() const { return FCells.cend(); }
  // Compares addresses only. The first 16 calls search linearly; the 17th raises FLookups above
  // kScannedLookups, sorts the vector and sets FIsSorted, and from then on binary search is used
  // and the counter stands still. Although const, the call can reorder the cells, so don't call it
  // while walking begin() to end(), and don't rely on the order the cells were given in.
  bool contains(const TCellWrapper* ACell) const {
    if (!FIsSorted && ++FLookups > kScannedLookups) {
      std::sort(FCells.begin(), FCells.end());
      FIsSorted = true;
    }
    return FIsSorted ? std::binary_search(FCells.cbegin(), FCells.cend(), ACell)
                     : std::find(FCells.cbegin(), FCells.cend(), ACell) != FCells.cend();
  }

 private:
  static constexpr int kScannedLookups = 16;
  // Mutable because contains sorts lazily from a const method; the set of cells stays the same,
  // only their order changes.
  mutable std::vector<const TCellWrapper*> FCells;
  mutable int FLookups = 0;
  mutable bool FIsSorted = false;
};

// The table kind.
class ITable {
 public:
  virtual ~ITable() = default;
  virtual QList<float> RowHeights() = 0;
  virtual QList<float> ColumnWidths() = 0;
  virtual bool InsertRow(int RowIndex, TTableInsertMode TableInsertMode, int RowCount) = 0;
  virtual bool InsertCol(int ColIndex, TTableInsertMode TableInsertMode, int ColCount) = 0;
  virtual bool DeleteCol(int ColIndex) = 0;
  virtual bool DeleteRow(int RowIndex) = 0;
  virtual void ComboCell() = 0;
  virtual void SplitCell() = 0;
  virtual void ChangeRowHeight(int RowIndex, float ANewHeight, THotKey AHotKey) = 0;
  virtual void ChangeColWidth(int ColIndex, float ANewWidth, THotKey AHotKey) = 0;
  virtual void AutoRowHeight() = 0;
  virtual void AdjustRowByText(int RowIndex) = 0;
  virtual void SelectAll() = 0;
  virtual void SelectCell(float X, float Y, THotKey AHotKey) = 0;
  virtual void SelectedRowIndexes(QList<int>& RowIndexes) = 0;
  virtual void SelectedColIndexes(QList<int>& ColIndexes) = 0;
  virtual void LightedRowIndexes(QList<int>& RowIndexes) = 0;
  virtual void LightedColIndexes(QList<int>& ColIndexes) = 0;
  virtual bool IsSelectedAll() = 0;
  virtual bool IsSelectTable() = 0;
  virtual void TriggerMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, QPointF AMousePos) = 0;
  virtual bool IsOnOtherCom(QPointF AMousePos) = 0;
  virtual void SelectedMuitRects(QList<QRectF>& Rects) = 0;
  virtual QRectF SelectedRangeRect() = 0;
  virtual void PropertyChanged(const QString& APropName) = 0;
  virtual void SelectChanged() = 0;
  virtual void TableAreaChanged() = 0;
  virtual void MatrixChanged() = 0;
  virtual void RefreshSelect() = 0;
  virtual void SetTableEditor(ITableEditor* AEditor) = 0;
  virtual ITableEditor* GetEditor() = 0;
  virtual QString GetInputerText() = 0;
  virtual void SetInputerText(const QString& AText) = 0;
  virtual void SwitchSelect(TPosDirection Direction) = 0;
  virtual bool DeleteSelCellsContent() = 0;
  virtual bool CopySelCellsContent() = 0;
  virtual bool PasteSelCellsContent() = 0;
  virtual void SwitchToCheckTable() = 0;
  virtual void ClearSelect() = 0;
};

// The table's editing overlay.
class ITableEditor {
 public:
  virtual ~ITableEditor() = default;
  virtual void Refresh() = 0;
  virtual void RefreshSelect() = 0;
  virtual void Unbundling() = 0;
  virtual void HideSelf() = 0;
  virtual void ShowSelf() = 0;
  virtual void CloseTextInputer() = 0;
  virtual void DispatchCellClick(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, float X, float Y) = 0;
  // Lets go of cells about to be freed.
  virtual void CellsDropped(const TDroppedCells& ACells) = 0;
};

}  // namespace tavlo
