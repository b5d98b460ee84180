#include "components/data/table/table_undo.h"

#include <pugixml.hpp>

#include "components/base/component_commands.h"
#include "components/base/group_commands.h"
#include "components/data/table/table_kind.h"
#include "core/page_worker_interfaces.h"
#include "foundation/assertions.h"
#include "foundation/logger.h"

namespace tavlo {

TTableSnapshotCmd::TTableSnapshotCmd(TFeskTable* ATable, const QString& ABefore, const QString& AAfter)
    : FGroupPath(ATable->GetGroupPathToRootGroup()),
      FControlID(ATable->ID()),
      FBefore(CompressUndoText(ABefore)),
      FAfter(ABefore == AAfter ? FBefore : CompressUndoText(AAfter)) {}

QString TTableSnapshotCmd::ToString() const { return QStringLiteral("TTableSnapshotCmd ") + Key(); }

void TTableSnapshotCmd::Apply(const QByteArray& AData) {
  if (FPageWorker == nullptr) return;
  auto* table = qobject_cast<TFeskTable*>(FPageWorker->GetComByGroupIDPath(FGroupPath, FControlID, false));
  if (table == nullptr) RaiseOlvarError(QStringLiteral("Table not found: ") + Key());
  table->RestoreSnapshot(DecompressUndoText(AData));
}

TTableEditRecorder::TTableEditRecorder(TFeskTable* ATable) : FTable(ATable) { FTable->BeginEditRecord(); }

TTableEditRecorder::~TTableEditRecorder() {
  try {
    FTable->EndEditRecord();
  } catch (const std::exception& e) {
    TLogger::GetInstance().Warn(QStringLiteral("Table edit not recorded: ") + QString::fromUtf8(e.what()));
  }
}

TTableSizeRecord::TTableSizeRecord(const QList<TFeskComponent*>& AComs) {
  for (TFeskComponent* com : AComs) {
    if (auto* table = qobject_cast<TFeskTable*>(com)) FBefore.append({table, ComXmlText(table)});
  }
}

std::unique_ptr<TCommandBase> TTableSizeRecord::Finish(std::unique_ptr<TCommandBase> APropertyCmd) {
  std::vector<std::unique_ptr<TCommandBase>> snapshots;
  for (const auto& [table, before] : FBefore) {
    const QString after = ComXmlText(table);
    if (after != before) snapshots.push_back(std::make_unique<TTableSnapshotCmd>(table, before, after));
  }
  if (snapshots.empty()) return APropertyCmd;
  // Undo runs the array backwards: the sizes go back first, then the
  // snapshots restore the exact columns and rows; redo the other way round.
  auto array = std::make_unique<TCmdArray>();
  for (auto& snapshot : snapshots) array->AddCommand(std::move(snapshot));
  array->AddCommand(std::move(APropertyCmd));
  return array;
}

}  // namespace tavlo
