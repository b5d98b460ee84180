/*
 * Shows the author and category of a template in a small callout that takes its height from the
 * wrapped category text. SetSource fills and sizes the popup, while SetShowControl places it from
 * its current size, so the source has to be set first for the position to fit. Mouse events pass
 * through to the widgets below. Setting the same template again skips the rebuild.
 */
#include "app/dialogs/template_zoomer.h"

#include <QFontMetrics>
#include <algorithm>
#include <QLabel>

#include "foundation/message_strs.h"
#include "toolkit/callout_rectangle.h"

namespace tavlo {

namespace {
constexpr int kAuthorHeight = 24;
}  // namespace

TFrame_TemplateZoomer::TFrame_TemplateZoomer(QWidget* AOwner) : QWidget(AOwner) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  Callout_Background = new TCalloutRectangle(this);
  Callout_Background->SetCalloutPosition(TCalloutPosition::cpBottom);
  Callout_Background->SetCalloutWidth(15);
  Callout_Background->SetCalloutLength(10);
  Callout_Background->SetFillColor(0xFFFFFFFF);
  Callout_Background->SetStrokeColor(0xFFCCCCCC);
  Callout_Background->setAttribute(Qt::WA_TransparentForMouseEvents);
  Txt_Details = new QLabel(Callout_Background);
  Txt_Details->setWordWrap(true);
  Txt_Details->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Txt_Author = new QLabel(Callout_Background);
  Txt_Author->setFixedHeight(kAuthorHeight);
  Txt_Author->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  resize(180, 105);
  hide();
}

void TFrame_TemplateZoomer::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayoutTexts();
}

void TFrame_TemplateZoomer::LayoutTexts() {
  Callout_Background->setGeometry(rect());
  const int innerWidth = width() - kPaddingLeft - kPaddingRight;
  const int authorTop = height() - kPaddingBottom - kAuthorHeight;
  Txt_Details->setGeometry(kPaddingLeft, kPaddingTop, innerWidth, std::max(0, authorTop - kPaddingTop));
  Txt_Author->setGeometry(kPaddingLeft, authorTop, innerWidth, kAuthorHeight);
}

void TFrame_TemplateZoomer::SetShowControl(const QRect& AItemRect) {
  QWidget* form = parentWidget();
  int x = AItemRect.center().x() - width() / 2;
  // The popup's bottom edge lies 30 pixels below the item's top: with the top at 200 and a height
  // of 105, y is 125.
  int y = AItemRect.top() + 30 - height();
  if (form != nullptr) {
    if (x + width() > form->width()) x = form->width() - width();
    if (y + height() > form->height()) y = form->height() - height();
  }
  // Zero is applied last, so a popup larger than its parent keeps its top left corner in view.
  move(std::max(0, x), std::max(0, y));
}

void TFrame_TemplateZoomer::SetSource(const TTemplateInfo& ATemplate) {
  // FHasSource keeps the first call from matching the ID of the default-constructed FSource.
  if (FHasSource && ATemplate.ID == FSource.ID) {
    if (isHidden() && !ATemplate.IsEmpty()) show();
    return;
  }
  FSource = ATemplate;
  FHasSource = true;
  if (ATemplate.IsEmpty()) {
    hide();
    return;
  }
  const TFeskMessageStrs& texts = MessageStrs();
  Txt_Author->setText(texts[TFeskMessageID::msgTemplateAuthor] + QStringLiteral("：%1").arg(ATemplate.Author));
  const QString category = FindTemplateCategoryTitle(CategoryKindOf(ATemplate.TemplateType), ATemplate.CategoryID);
  Txt_Details->setText((texts[TFeskMessageID::msgTemplateCategory] + QStringLiteral("：%1").arg(category)).trimmed());
  const int innerWidth = width() - kPaddingLeft - kPaddingRight;
  const QRect measured = QFontMetrics(Txt_Details->font())
                             .boundingRect(QRect(0, 0, innerWidth, 100000), Qt::TextWordWrap, Txt_Details->text());
  // A text 16 pixels high gives 16 + 10 + 24 + 10 + 20 = 80. LayoutTexts then leaves the details
  // 26 pixels, the measured height plus the spare 10.
  resize(width(), measured.height() + 10 + kAuthorHeight + kPaddingTop + kPaddingBottom);
  show();
  raise();
}

}  // namespace tavlo
