#pragma once

#include "components/base/fesk_group.h"

namespace tavlo {

// A container that makes its default children when it is newly created, and
// that may stay empty.
class TFeskCreateChildableGroup : public TFeskGroup {
  Q_OBJECT
 public:
  TFeskCreateChildableGroup(TFeskGroup* AParentGroup, const QString& AComTypeID,
                            IPageWorkerLayer* APageLayer, int AZOrder);

  void doNewGroupCreated() override;
  // Creates the default children of a new container; kinds override it.
  virtual void doCreateNewComChildren() {}
};

// The plain childable group that may stay empty.
class TFeskCanEmptyGroup : public TFeskCreateChildableGroup {
  Q_OBJECT
 public:
  using TFeskCreateChildableGroup::TFeskCreateChildableGroup;
};

}  // namespace tavlo
