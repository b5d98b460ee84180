#pragma once

#include "support/fake_page_worker.h"

namespace tavlo {
class TFeskGroup;
}

namespace tavlo::test {

// The fake page editor with the component lookups the undo commands use:
// components are found, created and selected by group path below rootGroup,
// as the editor does. Calls are still recorded.
class FakeGroupPageWorker : public FakePageWorker {
 public:
  // Where group paths start when there is no rootGroup.
  TFeskGroup* pathRoot = nullptr;

  TFeskComponent* GetComByGroupIDPath(const QString& AGroupIDPath, const QString& AComID,
                                      bool ACreateIfNotExist) override;
  void SelComsInSpecifiedGroup(const QString& AGroupIDPath, const QString& AComIDs) override;
  void CreateComInSpecifiedGroup(const QString& AGroupIDPath, const QString& AComXML,
                                 QList<TFeskComponent*>* ComList) override;

  // The group at a path of group IDs below rootGroup (or pathRoot), or none.
  TFeskGroup* GroupAtPath(const QString& AGroupIDPath);
};

}  // namespace tavlo::test
