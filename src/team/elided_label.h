#pragma once

// A one-line label that ends in an ellipsis where its text is wider than the
// label, instead of being cut at its edge; text() keeps the whole text. Its
// text is shown as plain text, whatever it holds.

#include <QLabel>
#include <QPainter>
#include <QStyle>

namespace tavlo {

class TElidedLabel : public QLabel {
 public:
  explicit TElidedLabel(QWidget* AParent = nullptr) : QLabel(AParent) { setTextFormat(Qt::PlainText); }
  QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }
  // Where the ellipsis goes; the end by default.
  void SetElideMode(Qt::TextElideMode AMode) {
    FMode = AMode;
    update();
  }
  // The text as drawn.
  QString ShownText() const { return fontMetrics().elidedText(text(), FMode, qMax(0, contentsRect().width())); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    style()->drawItemText(&painter, contentsRect(), QStyle::visualAlignment(layoutDirection(), alignment()),
                          palette(), isEnabled(), ShownText(), foregroundRole());
  }

 private:
  Qt::TextElideMode FMode = Qt::ElideRight;
};

}  // namespace tavlo
