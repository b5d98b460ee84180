#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include "foundation/named_enum.h"

namespace tavlo {

TAVLO_ENUM(TChildLayout, Horizontal, Vertical)

// A white bar with a grey outline that lays its child widgets out in a row
// or a column, in the order they were added, 2 pixels in from its edges.
class TCustomToolBar : public QWidget {
  Q_OBJECT
 public:
  explicit TCustomToolBar(QWidget* parent = nullptr);
  ~TCustomToolBar() override;

  QList<QWidget*> ControlList() const;
  TChildLayout ChildLayout() const { return FChildLayout; }
  void SetChildLayout(TChildLayout Value);
  float ItemGap() const { return FItemGap; }
  void SetItemGap(float Value);
  // Places the shown children and fits the bar to them.
  void MeasureSize();

 protected:
  void childEvent(QChildEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  QList<QPointer<QWidget>> FControlList;
  TChildLayout FChildLayout = TChildLayout::Horizontal;
  float FItemGap = 0;
};

}  // namespace tavlo
