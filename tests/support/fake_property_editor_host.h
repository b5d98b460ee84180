#pragma once

#include <QList>
#include <QRectF>

#include "components/base/fesk_component.h"
#include "core/property_editor_host.h"

namespace tavlo::test {

// The page editor as the property panels see it, registered for the
// fixture's lifetime. The active group's rectangle of several components is
// the one enclosing their bounds.
class FakePropertyEditorHost : public IPropertyEditorHost {
 public:
  FakePropertyEditorHost() { RegisterPropertyEditorHost(this); }
  ~FakePropertyEditorHost() override { RegisterPropertyEditorHost(nullptr); }

  bool editingScrollBox = false;
  QRectF area{0, 0, 1024, 768};
  TMultiComAdjustBoundMode mode = TMultiComAdjustBoundMode::csmPerCom;
  bool phone = false;

  bool IsEditingScrollBox() override { return editingScrollBox; }
  QRectF GetComsAvailablePositionArea() override { return area; }
  QRectF GetComsBoundRect(const QList<TFeskComponent*>& AComList) override {
    QRectF rect;
    for (const TFeskComponent* com : AComList) {
      rect = rect.united(QRectF(com->GetX(), com->GetY(), com->Width(), com->Height()));
    }
    return rect;
  }
  TMultiComAdjustBoundMode GetMultiComAdjustBoundMode() override { return mode; }
  bool IsPhoneProject() override { return phone; }
};

}  // namespace tavlo::test
