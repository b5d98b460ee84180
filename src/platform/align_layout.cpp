/*
 * Docks child widgets to the edges of their parent or fits them into the space left over. Each
 * widget carries its alignment and margins as dynamic properties, and SetControlAlign gives the
 * parent a TAlignedLayout if it has no layout yet. When Qt sets the layout's geometry, every
 * docked widget cuts its strip from a shared free rectangle, so the order of docking decides who
 * gets the corners. Filling and centring come last, in what remains.
 */
#include "platform/align_layout.h"

#include <QWidget>
#include <array>

namespace tavlo::platform {

namespace {
constexpr const char* kAlignProperty = "Align";
constexpr const char* kMarginsProperty = "Margins";
}  // namespace

TAlignLayout ControlAlign(const QWidget* control) {
  const QVariant value = control->property(kAlignProperty);
  return value.isValid() ? static_cast<TAlignLayout>(value.toInt()) : TAlignLayout::None;
}

// Without a parent only the property is stored, and the call has to be repeated once the control
// has one. A parent that already has a layout keeps it, and the control is added to it if it is
// not there yet.
void SetControlAlign(QWidget* control, TAlignLayout align) {
  control->setProperty(kAlignProperty, static_cast<int>(align));
  QWidget* parent = control->parentWidget();
  if (parent == nullptr) return;
  if (parent->layout() == nullptr) new TAlignedLayout(parent);
  if (parent->layout()->indexOf(control) < 0) parent->layout()->addWidget(control);
  parent->layout()->invalidate();
  parent->layout()->activate();
}

QMargins ControlMargins(const QWidget* control) {
  // A control whose margins were never set gets zero margins.
  const QVariant value = control->property(kMarginsProperty);
  return value.canConvert<QMargins>() ? value.value<QMargins>() : QMargins();
}

void SetControlMargins(QWidget* control, const QMargins& margins) {
  control->setProperty(kMarginsProperty, QVariant::fromValue(margins));
  if (QWidget* parent = control->parentWidget(); parent != nullptr && parent->layout() != nullptr) {
    parent->layout()->invalidate();
  }
}

bool IsLeftRightFamily(TAlignLayout align) {
  return align == TAlignLayout::Left || align == TAlignLayout::Right ||
         align == TAlignLayout::MostLeft || align == TAlignLayout::MostRight;
}

bool IsTopBottomFamily(TAlignLayout align) {
  return align == TAlignLayout::Top || align == TAlignLayout::Bottom ||
         align == TAlignLayout::MostTop || align == TAlignLayout::MostBottom;
}

TAlignedLayout::TAlignedLayout(QWidget* parent) : QLayout(parent) {
  setContentsMargins(0, 0, 0, 0);
  setSpacing(0);
}

// The layout owns its items but not the widgets they stand for; takeAt passes an item's ownership
// to the caller.
TAlignedLayout::~TAlignedLayout() {
  while (!items_.isEmpty()) delete items_.takeFirst();
}

void TAlignedLayout::addItem(QLayoutItem* item) { items_.append(item); }

QLayoutItem* TAlignedLayout::itemAt(int index) const {
  return index >= 0 && index < items_.size() ? items_.at(index) : nullptr;
}

QLayoutItem* TAlignedLayout::takeAt(int index) {
  return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

QSize TAlignedLayout::sizeHint() const {
  // Reports the parent's present size, so the layout does not ask for another one.
  return parentWidget() != nullptr ? parentWidget()->size() : QSize();
}

void TAlignedLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  const QRect whole = rect;
  QRect free = rect.marginsRemoved(contentsMargins());
  auto dock = [&free](QWidget* w, TAlignLayout align) {
    const QMargins m = ControlMargins(w);
    switch (align) {
      case TAlignLayout::Top:
      case TAlignLayout::MostTop:
        w->setGeometry(free.left() + m.left(), free.top() + m.top(),
                       free.width() - m.left() - m.right(), w->height());
        // The strip includes the margins: a height of 20 with margins 2 and 3 moves the free top
        // from 0 to 25.
        free.setTop(free.top() + w->height() + m.top() + m.bottom());
        break;
      case TAlignLayout::Bottom:
      case TAlignLayout::MostBottom:
        // QRect::bottom() is the last row inside, hence the + 1. With bottom 99, height 20 and no
        // margins the widget starts at 80, and the new bottom is 79.
        w->setGeometry(free.left() + m.left(), free.bottom() + 1 - m.bottom() - w->height(),
                       free.width() - m.left() - m.right(), w->height());
        free.setBottom(free.bottom() - w->height() - m.top() - m.bottom());
        break;
      case TAlignLayout::Left:
      case TAlignLayout::MostLeft:
        w->setGeometry(free.left() + m.left(), free.top() + m.top(), w->width(),
                       free.height() - m.top() - m.bottom());
        free.setLeft(free.left() + w->width() + m.left() + m.right());
        break;
      case TAlignLayout::Right:
      case TAlignLayout::MostRight:
        w->setGeometry(free.right() + 1 - m.right() - w->width(), free.top() + m.top(), w->width(),
                       free.height() - m.top() - m.bottom());
        free.setRight(free.right() - w->width() - m.left() - m.right());
        break;
      default:
        break;
    }
  };
  using Group = std::array<TAlignLayout, 4>;
  // The "Most" group is docked for all widgets before the plain one, so its members take the outer
  // edges whatever their place among the children.
  const std::array<Group, 2> groups{
      Group{TAlignLayout::MostTop, TAlignLayout::MostBottom, TAlignLayout::MostLeft,
            TAlignLayout::MostRight},
      Group{TAlignLayout::Top, TAlignLayout::Bottom, TAlignLayout::Left, TAlignLayout::Right}};
  // Children are docked in their child order, as the parent lists them.
  QList<QWidget*> widgets;
  if (parentWidget() != nullptr) {
    for (QObject* child : parentWidget()->children()) {
      auto* w = qobject_cast<QWidget*>(child);
      // Hidden widgets take up no space, and children that were not added to this layout are left
      // alone.
      if (w != nullptr && !w->isHidden() && indexOf(w) >= 0) widgets.append(w);
    }
  }
  for (const Group& group : groups) {
    for (QWidget* w : widgets) {
      const TAlignLayout align = ControlAlign(w);
      // A widget matches at most one entry, so within a group the child order decides, not the
      // order of the array.
      for (TAlignLayout a : group) {
        if (a == align) dock(w, align);
      }
    }
  }
  // A second pass, because the free rectangle is final only after every edge widget is docked.
  // These widgets do not reduce it, so several of them may overlap.
  for (QWidget* w : widgets) {
    const QMargins m = ControlMargins(w);
    switch (ControlAlign(w)) {
      case TAlignLayout::Client:
        w->setGeometry(free.marginsRemoved(m));
        break;
      case TAlignLayout::Contents:
        // Uses the full rectangle, covering the docked widgets and the layout's own margins too.
        w->setGeometry(whole.marginsRemoved(m));
        break;
      case TAlignLayout::Center:
        // Keeps the widget's size and ignores its margins.
        w->move(free.center().x() - w->width() / 2, free.center().y() - w->height() / 2);
        break;
      case TAlignLayout::VertCenter:
        // Centres by height and stretches across the free width; only the left and right margins
        // count.
        w->setGeometry(free.left() + m.left(), free.center().y() - w->height() / 2,
                       free.width() - m.left() - m.right(), w->height());
        break;
      case TAlignLayout::HorzCenter:
        w->setGeometry(free.center().x() - w->width() / 2, free.top() + m.top(), w->width(),
                       free.height() - m.top() - m.bottom());
        break;
      default:
        break;
    }
  }
}

}  // namespace tavlo::platform
