#pragma once

// The preview popup the template dialogs show over a hovered template: its author
// and category in a white callout whose pointer points at the item.

#include <QWidget>

#include "core/template_service.h"

class QLabel;

namespace tavlo {

class TCalloutRectangle;

class TFrame_TemplateZoomer : public QWidget {
  Q_OBJECT
 public:
  explicit TFrame_TemplateZoomer(QWidget* AOwner);

  // Places the popup over the item (a rectangle in the owner's coordinates),
  // kept inside the owner.
  void SetShowControl(const QRect& AItemRect);
  void SetSource(const TTemplateInfo& ATemplate);
  const TTemplateInfo& Source() const { return FSource; }

  TCalloutRectangle* Callout_Background = nullptr;
  QLabel* Txt_Author = nullptr;
  QLabel* Txt_Details = nullptr;

  static constexpr int kPaddingLeft = 10;
  static constexpr int kPaddingTop = 10;
  static constexpr int kPaddingRight = 10;
  static constexpr int kPaddingBottom = 20;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void LayoutTexts();
  TTemplateInfo FSource;
  bool FHasSource = false;
};

}  // namespace tavlo
