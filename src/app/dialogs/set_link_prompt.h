#pragma once

// Told when a dragged link was released over no page, component or outline
// row; it can be switched off for good.

#include "core/page_links.h"
#include "toolkit/dialog_form.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace tavlo {

class TFrmSetLinkPrompt : public TFrm_Dialog {
 public:
  explicit TFrmSetLinkPrompt(const QString& AInfoText, QWidget* AOwner = nullptr);
  ~TFrmSetLinkPrompt() override;

  TFeskLinkDragType LinkDragType() const { return FLinkDragType; }
  void SetLinkDragType(TFeskLinkDragType Value);

  QLabel* Lbl_Info = nullptr;
  QLabel* Lbl_LinkClick = nullptr;
  QCheckBox* Chk_DonotShowAgain = nullptr;
  QPushButton* Btn_Ok = nullptr;
  QLabel* Image1 = nullptr;

 private:
  QString FIntoText;
  TFeskLinkDragType FLinkDragType = TFeskLinkDragType::soPageLink;
};

}  // namespace tavlo
