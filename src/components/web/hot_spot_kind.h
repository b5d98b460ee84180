#pragma once

#include "components/base/fesk_component.h"

namespace tavlo {

// "HotSpot": an invisible click area that carries page links and
// interactions; a translucent red patch while editing, nothing in preview.
class TFeskHotSpot : public TFeskComponent {
  Q_OBJECT
  Q_PROPERTY(float Width READ Width WRITE SetWidth)
  Q_PROPERTY(float Height READ Height WRITE SetHeight)

 public:
  TFeskHotSpot(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer, int AZOrder);
  void UpdatePropsEnabled() override;

 protected:
  void DrawCom() override;
};

}  // namespace tavlo
