#pragma once

// The status bar's label naming the project and the page being edited.

#include <QLabel>

namespace tavlo::app {

// Shows "name - path" followed by a tail (the page size) that always stays
// whole: when the label is too narrow the names are drawn shortened in the
// middle with an ellipsis, never cut at the label's edge. text() keeps the
// whole text, which is also the tooltip.
class TPageStatusLabel : public QLabel {
  Q_OBJECT
 public:
  explicit TPageStatusLabel(QWidget* AParent = nullptr);

  // ANames may be shortened; ATail is kept as it is.
  void SetStatus(const QString& ANames, const QString& ATail = {});
  // The text drawn at the current width.
  QString ShownText() const;
  // The part of it standing for the names.
  QString ShownNames() const;

  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* AEvent) override;

 private:
  QRect TextArea() const;

  QString FTail;
};

}  // namespace tavlo::app
