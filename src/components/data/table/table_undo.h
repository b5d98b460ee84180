#pragma once

// Undo of table edits: one snapshot of the table's "control" element before
// and after an edit, restored whole in either direction; an edit of row and
// column sizes alone records just the sizes, and an edit of the table's shape
// the cells of the slots it changed.

#include <QList>
#include <QPair>
#include <QRect>
#include <QString>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/undo_manager.h"

namespace tavlo {

class TFeskComponent;
class TFeskTable;

// The element of a table as UTF-8 text, exactly as ComXmlText gives it;
// with "cells" empty when AWithoutCells.
std::string TableXmlBytes(TFeskTable* ATable, bool AWithoutCells = false);

// A snapshot's text held as runs of lines shared with every other snapshot
// that holds the same run: the snapshots of one table differ in a few lines,
// so a step costs what it changed, not the size of the table.
class TSharedText {
 public:
  TSharedText() = default;
  explicit TSharedText(const std::string& AText);
  std::string Text() const;
  bool operator==(const TSharedText& AOther) const;

  struct TRun;

 private:
  std::vector<std::shared_ptr<const TRun>> FRuns;
  std::size_t FSize = 0;
};

// A step that gives one table, which it finds again by its group path and ID,
// its state before or after an edit.
template <typename TState>
class TTableStepCmd : public TCommandBase {
 public:
  TTableStepCmd(TFeskTable* ATable, TState ABefore, TState AAfter);
  // "group path|ID".
  QString Key() const { return FGroupPath + QLatin1Char('|') + FControlID; }
  int GetContentCount() override { return FBefore == FAfter ? 0 : 1; }
  void Execute() override { Apply(FBefore); }
  void UnExecute() override { Apply(FAfter); }

 protected:
  virtual void Restore(TFeskTable* ATable, const TState& AState) = 0;

 private:
  // Off a page nothing is done; a table that is gone raises.
  void Apply(const TState& AState);

  QString FGroupPath;
  QString FControlID;
  TState FBefore;
  TState FAfter;
};

class TTableSnapshotCmd : public TTableStepCmd<TSharedText> {
 public:
  // ABefore and AAfter: the table's element as UTF-8 text.
  TTableSnapshotCmd(TFeskTable* ATable, const std::string& ABefore, const std::string& AAfter)
      : TTableStepCmd(ATable, TSharedText(ABefore), TSharedText(AAfter)) {}
  QString ToString() const override { return QStringLiteral("TTableSnapshotCmd ") + Key(); }

 protected:
  void Restore(TFeskTable* ATable, const TSharedText& AData) override;
};

// The heights of a table's rows with whether each fits its text, and the
// widths of its columns: all that an edit of sizes changes in the element
// (the component's size, the rows' link areas and the cells' text heights
// follow from them).
struct TTableSizes {
  QList<float> RowHeights;
  QList<bool> AutoRows;
  QList<float> ColWidths;
  bool operator==(const TTableSizes&) const = default;
};

TTableSizes TableSizes(TFeskTable* ATable);

class TTableSizesCmd : public TTableStepCmd<TTableSizes> {
 public:
  using TTableStepCmd::TTableStepCmd;
  QString ToString() const override { return QStringLiteral("TTableSizesCmd ") + Key(); }

 protected:
  void Restore(TFeskTable* ATable, const TTableSizes& ASizes) override;
};

// A table as one side of a step on its cells: the element with "cells"
// empty, the cells kept whole, and runs of cells taken from the table as it
// stands on the other side, each moved by the same number of slots.
struct TTableCellRun {
  std::int32_t From = 0;  // among the kept cells, or among the other side's
  std::int32_t Count = 0;
  std::int32_t RowShift = 0;
  std::int32_t ColShift = 0;
  bool Kept = false;
  bool operator==(const TTableCellRun&) const = default;
};

struct TTableCellsSide {
  TSharedText Element;
  std::string Kept;  // a "cells" element
  std::vector<TTableCellRun> Runs;
  std::int32_t OtherCount = 0;  // the cells of the other side
  bool operator==(const TTableCellsSide&) const = default;
};

class TTableCellsCmd : public TTableStepCmd<TTableCellsSide> {
 public:
  using TTableStepCmd::TTableStepCmd;
  QString ToString() const override { return QStringLiteral("TTableCellsCmd ") + Key(); }

 protected:
  void Restore(TFeskTable* ATable, const TTableCellsSide& ASide) override;
};

// The record of an edit that changes only the cells on the slots of an area
// (column x, row y) and moves the others whole, as inserting or deleting
// lines, merging and splitting do: taken before the edit, finished after it.
// A moved cell keeps what it writes: its shape and the widths its text is
// measured on are checked, its values and text are left alone by such edits.
class TTableCellsRecord {
 public:
  TTableCellsRecord(TFeskTable* ATable, const QList<QRect>& AArea);
  ~TTableCellsRecord();
  // The step; null when the table did not change. A cell off the area that
  // changed its shape means the area was wrong: the page's undo history,
  // which no longer meets the table, is cleared.
  std::unique_ptr<TCommandBase> Finish();

  struct TEntry;

 private:
  TFeskTable* FTable;
  std::string FElement;
  std::string FKept;
  std::vector<TEntry> FCells;
};

// Records one undo step for every table edit made while it lives; nested
// recorders on the same table record once, when the outermost ends, and only
// when the element changed. A recorder of sizes alone (ASizesOnly) is for
// edits that change nothing but row heights, their fit flags and column widths.
class TTableEditRecorder {
 public:
  explicit TTableEditRecorder(TFeskTable* ATable, bool ASizesOnly = false);
  // For an edit of the cells on the slots of AArea alone (TTableCellsRecord).
  TTableEditRecorder(TFeskTable* ATable, const QList<QRect>& AArea);
  ~TTableEditRecorder();
  TTableEditRecorder(const TTableEditRecorder&) = delete;
  TTableEditRecorder& operator=(const TTableEditRecorder&) = delete;

 private:
  TFeskTable* FTable;
};

// A resize spreads over a table's columns and rows, so setting "Width" back
// would not bring them back: a size step records the sizes of the tables it
// resized. Takes the tables among the components at construction.
class TTableSizeRecord {
 public:
  explicit TTableSizeRecord(const QList<TFeskComponent*>& AComs);
  // The property step alone without tables, else one step of it and the
  // snapshots of the tables that changed.
  std::unique_ptr<TCommandBase> Finish(std::unique_ptr<TCommandBase> APropertyCmd);

 private:
  QList<QPair<TFeskTable*, TTableSizes>> FBefore;
};

}  // namespace tavlo
