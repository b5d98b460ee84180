#pragma once

#include <QObject>
#include <functional>

#include "core/property_editor_host.h"

namespace tavlo {

class TFeskPageWorker;

// Answers the property panels' questions from the page editor that is open at
// the time of asking. Registers itself while it lives.
class TPageWorkerPropertyHost final : public QObject, public IPropertyEditorHost {
  Q_OBJECT
 public:
  // AWorker gives the open editor, or null while no page is edited.
  TPageWorkerPropertyHost(QObject* AOwner, std::function<TFeskPageWorker*()> AWorker);
  ~TPageWorkerPropertyHost() override;

  bool IsEditingScrollBox() override;
  QRectF GetComsAvailablePositionArea() override;
  QRectF GetComsBoundRect(const QList<TFeskComponent*>& AComList) override;
  TMultiComAdjustBoundMode GetMultiComAdjustBoundMode() override;
  bool IsPhoneProject() override;

 private:
  std::function<TFeskPageWorker*()> FWorker;
};

}  // namespace tavlo
