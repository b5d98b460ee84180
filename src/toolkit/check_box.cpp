/*
 * A check box that keeps its width fitted to its text while auto size is on. SetText, a changed
 * SetIsAutoSize and font or style changes all lead to AutoSize.
 */
#include "toolkit/check_box.h"

#include <QEvent>
#include <QStyle>
#include <QStyleOptionButton>

#include "toolkit/style_book.h"

namespace tavlo {

TLsCheckBox::TLsCheckBox(QWidget* parent) : QCheckBox(parent) { ApplyStyleLookup(this, QStringLiteral("checkboxstyle")); }

TLsCheckBox::TLsCheckBox(const QString& text, QWidget* parent) : TLsCheckBox(parent) { SetText(text); }

void TLsCheckBox::SetIsAutoSize(bool value) {
  if (value == isAutoSize_) return;
  isAutoSize_ = value;
  AutoSize();
}

void TLsCheckBox::SetText(const QString& text) {
  setText(text);
  AutoSize();
}

int TLsCheckBox::TextLeft() const {
  QStyleOptionButton option;
  initStyleOption(&option);
  return style()->subElementRect(QStyle::SE_CheckBoxContents, &option, this).left();
}

void TLsCheckBox::changeEvent(QEvent* event) {
  QCheckBox::changeEvent(event);
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) AutoSize();
}

void TLsCheckBox::AutoSize() {
  if (isAutoSize_) {
    const int textWidth = fontMetrics().horizontalAdvance(text());
    // Text that starts at 20 and is 50 wide gives a width of 72; the height stays as it is.
    resize(TextLeft() + textWidth + 2, height());
  }
  update();
}

}  // namespace tavlo
