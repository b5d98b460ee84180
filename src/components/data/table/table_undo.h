#pragma once

// Undo of table edits: one snapshot of the table's "control" element before
// and after an edit, restored whole in either direction; an edit of row and
// column sizes alone records just the sizes.

#include <QList>
#include <QPair>
#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "core/undo_manager.h"

namespace tavlo {

class TFeskComponent;
class TFeskTable;

// The element of a table as UTF-8 text, exactly as ComXmlText gives it.
std::string TableXmlBytes(TFeskTable* ATable);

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

class TTableSnapshotCmd : public TCommandBase {
 public:
  // ABefore and AAfter: the table's element as UTF-8 text.
  TTableSnapshotCmd(TFeskTable* ATable, const std::string& ABefore, const std::string& AAfter);
  // "group path|ID".
  QString Key() const { return FGroupPath + QLatin1Char('|') + FControlID; }
  int GetContentCount() override { return FBefore == FAfter ? 0 : 1; }
  void Execute() override { Apply(FBefore); }
  void UnExecute() override { Apply(FAfter); }
  QString ToString() const override;

 private:
  void Apply(const TSharedText& AData);

  QString FGroupPath;
  QString FControlID;
  TSharedText FBefore;
  TSharedText FAfter;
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

class TTableSizesCmd : public TCommandBase {
 public:
  TTableSizesCmd(TFeskTable* ATable, TTableSizes ABefore, TTableSizes AAfter);
  QString Key() const { return FGroupPath + QLatin1Char('|') + FControlID; }
  int GetContentCount() override { return FBefore == FAfter ? 0 : 1; }
  void Execute() override { Apply(FBefore); }
  void UnExecute() override { Apply(FAfter); }
  QString ToString() const override;

 private:
  void Apply(const TTableSizes& ASizes);

  QString FGroupPath;
  QString FControlID;
  TTableSizes FBefore;
  TTableSizes FAfter;
};

// Records one undo step for every table edit made while it lives; nested
// recorders on the same table record once, when the outermost ends, and only
// when the element changed. A recorder of sizes alone (ASizesOnly) is for
// edits that change nothing but row heights, their fit flags and column widths.
class TTableEditRecorder {
 public:
  explicit TTableEditRecorder(TFeskTable* ATable, bool ASizesOnly = false);
  ~TTableEditRecorder();
  TTableEditRecorder(const TTableEditRecorder&) = delete;
  TTableEditRecorder& operator=(const TTableEditRecorder&) = delete;

 private:
  TFeskTable* FTable;
};

// A resize spreads over a table's columns and rows, so setting "Width" back
// would not bring them back: a size step records the tables it resized whole.
// Takes the tables among the components at construction.
class TTableSizeRecord {
 public:
  explicit TTableSizeRecord(const QList<TFeskComponent*>& AComs);
  // The property step alone without tables, else one step of it and the
  // snapshots of the tables that changed.
  std::unique_ptr<TCommandBase> Finish(std::unique_ptr<TCommandBase> APropertyCmd);

 private:
  QList<QPair<TFeskTable*, std::string>> FBefore;
};

}  // namespace tavlo
