#pragma once

#include <QLayout>
#include <QList>
#include <QMargins>

class QWidget;

namespace tavlo::platform {

// How a control places itself in its parent, as the drawn controls of the original
// platform did: docked to an edge, filling what is left, or centred.
enum class TAlignLayout {
  None, Top, Left, Right, Bottom, MostTop, MostBottom, MostLeft, MostRight,
  Client, Contents, Center, VertCenter, HorzCenter
};

TAlignLayout ControlAlign(const QWidget* control);
// Sets the alignment and makes sure the parent arranges its children by it.
void SetControlAlign(QWidget* control, TAlignLayout align);
// Outer margins of a control (none when unset).
QMargins ControlMargins(const QWidget* control);
void SetControlMargins(QWidget* control, const QMargins& margins);

bool IsLeftRightFamily(TAlignLayout align);
bool IsTopBottomFamily(TAlignLayout align);

// Arranges a widget's children by their alignment: the outermost edges first, then
// the ordinary edges, each in child order, then Client fills what is left. The
// layout's contents margins are the parent's padding. Docked children keep their
// own width (left/right) or height (top/bottom).
class TAlignedLayout : public QLayout {
  Q_OBJECT
 public:
  explicit TAlignedLayout(QWidget* parent);
  ~TAlignedLayout() override;

  void addItem(QLayoutItem* item) override;
  QLayoutItem* itemAt(int index) const override;
  QLayoutItem* takeAt(int index) override;
  int count() const override { return static_cast<int>(items_.size()); }
  QSize sizeHint() const override;
  QSize minimumSize() const override { return {0, 0}; }
  void setGeometry(const QRect& rect) override;

 private:
  QList<QLayoutItem*> items_;
};

}  // namespace tavlo::platform
