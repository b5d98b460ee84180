/*
 * Turns recorded page-editor calls into real work on a group tree. Each override first calls
 * FakePageWorker so that the call is logged, then resolves its group through GroupAtPath and acts
 * on it. An unresolved path ends the work quietly after the log entry.
 */
#include "support/fake_group_page_worker.h"

#include "components/base/fesk_group.h"
#include "components/base/fesk_root_group.h"

namespace tavlo::test {

TFeskGroup* FakeGroupPageWorker::GroupAtPath(const QString& AGroupIDPath) {
  TFeskGroup* group = rootGroup != nullptr ? rootGroup : pathRoot;
  // Needed before the split: splitting an empty string yields one empty ID, which would be looked
  // up instead of returning the starting group.
  if (AGroupIDPath.isEmpty()) return group;
  for (const QString& id : AGroupIDPath.split(u',')) {
    if (group == nullptr) return nullptr;
    // A missing component or one that is not a group casts to null, so for "a,b" a failed "a"
    // stops the walk before "b".
    group = qobject_cast<TFeskGroup*>(group->GetComByID(id, false));
  }
  return group;
}

TFeskComponent* FakeGroupPageWorker::GetComByGroupIDPath(const QString& AGroupIDPath,
                                                        const QString& AComID, bool ACreateIfNotExist) {
  FakePageWorker::GetComByGroupIDPath(AGroupIDPath, AComID, ACreateIfNotExist);
  TFeskGroup* group = GroupAtPath(AGroupIDPath);
  return group != nullptr ? group->GetComByID(AComID, false) : nullptr;
}

void FakeGroupPageWorker::SelComsInSpecifiedGroup(const QString& AGroupIDPath,
                                                  const QString& AComIDs) {
  FakePageWorker::SelComsInSpecifiedGroup(AGroupIDPath, AComIDs);
  TFeskGroup* group = GroupAtPath(AGroupIDPath);
  if (group == nullptr) return;
  group->SelNone(false);
  // An empty ID list adds nothing, yet SelCurrentItems still runs on the cleared selection.
  for (const QString& id : AComIDs.split(u',', Qt::SkipEmptyParts)) {
    group->AddComToSelItems(group->GetComByID(id, false));
  }
  group->SelCurrentItems();
}

void FakeGroupPageWorker::CreateComInSpecifiedGroup(const QString& AGroupIDPath,
                                                    const QString& AComXML,
                                                    QList<TFeskComponent*>* ComList) {
  FakePageWorker::CreateComInSpecifiedGroup(AGroupIDPath, AComXML, ComList);
  if (TFeskGroup* group = GroupAtPath(AGroupIDPath)) {
    group->CreateComItemsByXMLStr(AComXML, ComList, QPointF(0, 0),
                                  TCreateComFromXMLZOrderMode::zmForceEqual, false);
  }
}

}  // namespace tavlo::test
