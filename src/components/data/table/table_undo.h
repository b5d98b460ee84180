#pragma once

// Undo of table edits: one snapshot of the table's "control" element before
// and after an edit, restored whole in either direction.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <memory>

#include "core/undo_manager.h"

namespace tavlo {

class TFeskComponent;
class TFeskTable;

class TTableSnapshotCmd : public TCommandBase {
 public:
  // ABefore and AAfter: the table's element as text.
  TTableSnapshotCmd(TFeskTable* ATable, const QString& ABefore, const QString& AAfter);
  // "group path|ID".
  QString Key() const { return FGroupPath + QLatin1Char('|') + FControlID; }
  int GetContentCount() override { return FBefore != FAfter ? 1 : 0; }
  void Execute() override { Apply(FBefore); }
  void UnExecute() override { Apply(FAfter); }
  QString ToString() const override;

 private:
  void Apply(const QByteArray& AData);

  QString FGroupPath;
  QString FControlID;
  QByteArray FBefore;
  QByteArray FAfter;
};

// Records one undo step for every table edit made while it lives; nested
// recorders on the same table record once, when the outermost ends, and only
// when the element changed.
class TTableEditRecorder {
 public:
  explicit TTableEditRecorder(TFeskTable* ATable);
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
  QList<QPair<TFeskTable*, QString>> FBefore;
};

}  // namespace tavlo
