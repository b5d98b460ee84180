/*
 * Draws picture tiles with a caption and lets a group keep one of them selected. A tile handles
 * its own mouse events and passes them on through callbacks, which the group sets in AddItem. A
 * click makes the group look up the tile's index and update the selection, and each tile then sets
 * its fill to match. The group needs its content widget before tiles can be added.
 */
#include "assets/templates/platform_item.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include "foundation/errors.h"
#include "foundation/rounding.h"

namespace tavlo {

namespace {

constexpr int kPlatformLabelHeight = 24;

}  // namespace

TPlatformItem::TPlatformItem(QWidget* AOwner) : QWidget(AOwner) {
  FImgLay = new QWidget(this);
  // The picture area and the caption let mouse events through, so the tile itself gets the clicks
  // and hovers over them.
  FImgLay->setAttribute(Qt::WA_TransparentForMouseEvents);
  auto* layout = new QHBoxLayout(FImgLay);
  // The bottom margin keeps the picture clear of the caption, which resizeEvent lays over the same
  // strip.
  layout->setContentsMargins(0, 0, 0, kPlatformLabelHeight);
  FLab = new QLabel(this);
  FLab->setAlignment(Qt::AlignCenter);
  FLab->setWordWrap(true);
  FLab->setAttribute(Qt::WA_TransparentForMouseEvents);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_Hover);
}

// The tile takes ownership of the picture and deletes the former one. Passing the current picture
// again keeps it, and null leaves the tile without one.
void TPlatformItem::SetImage(QWidget* AImage) {
  if (FImage != nullptr && FImage != AImage) delete FImage;
  FImage = AImage;
  if (AImage == nullptr) return;
  AImage->setParent(FImgLay);
  AImage->setAttribute(Qt::WA_TransparentForMouseEvents);
  static_cast<QHBoxLayout*>(FImgLay->layout())->addWidget(AImage, 0, Qt::AlignCenter);
  AImage->show();
}

void TPlatformItem::SetTitle(const QString& ATitle) { FLab->setText(ATitle); }

QString TPlatformItem::Title() const { return FLab->text(); }

void TPlatformItem::SetSelected(bool ASelected) {
  FSelected = ASelected;
  SetFill(ASelected ? kSelectedFill : kAlphaColorNull);
  if (ASelected) setFocus();
}

void TPlatformItem::SetFill(TAlphaColor AFill) {
  if (FFill == AFill) return;
  FFill = AFill;
  update();
}

void TPlatformItem::paintEvent(QPaintEvent*) {
  if (AlphaOf(FFill) == 0) return;
  QPainter painter(this);
  painter.fillRect(rect(), ToQColor(FFill));
}

void TPlatformItem::resizeEvent(QResizeEvent*) {
  FImgLay->setGeometry(rect());
  FLab->setGeometry(0, height() - kPlatformLabelHeight, width(), kPlatformLabelHeight);
}

void TPlatformItem::mouseReleaseEvent(QMouseEvent* AEvent) {
  QWidget::mouseReleaseEvent(AEvent);
  // A press that is dragged off the tile and released outside does not count as a click.
  if (AEvent->button() == Qt::LeftButton && rect().contains(AEvent->position().toPoint()) && OnMouseUp)
    OnMouseUp(this);
}

void TPlatformItem::enterEvent(QEnterEvent* AEvent) {
  QWidget::enterEvent(AEvent);
  if (OnMouseEnter) OnMouseEnter(this);
}

void TPlatformItem::leaveEvent(QEvent* AEvent) {
  QWidget::leaveEvent(AEvent);
  if (OnMouseLeave) OnMouseLeave(this);
}

TPlatformItemGroup::~TPlatformItemGroup() {
  // Tiles are children of the content widget and may have been destroyed with it; their pointers
  // are then null and the delete does nothing.
  for (const QPointer<TPlatformItem>& item : FItems) delete item.data();
}

TPlatformItem* TPlatformItemGroup::AddItem(QWidget* AImage, const QString& ATitle, int AColumn, int ARow) {
  if (FContent == nullptr) throw Exception(QStringLiteral("Miss Layout!"));
  auto* item = new TPlatformItem(FContent);
  // Column 2, row 1 lands at x = 258, y = 160; the steps leave 20 pixels between neighbouring
  // tiles.
  item->setGeometry(AColumn * 124 + 10, ARow * 140 + 20, 104, 120);
  item->SetImage(AImage);
  item->SetTitle(ATitle);
  item->OnMouseUp = [this](TPlatformItem* ASender) { SetSelectedIndex(FItems.indexOf(ASender)); };
  item->OnMouseEnter = [](TPlatformItem* ASender) {
    if (!ASender->Selected()) ASender->SetFill(TPlatformItem::kHoverFill);
  };
  // Leaving gives the tile its own fill back, so the selected one keeps its colour.
  item->OnMouseLeave = [](TPlatformItem* ASender) {
    ASender->SetFill(ASender->Selected() ? TPlatformItem::kSelectedFill : kAlphaColorNull);
  };
  item->show();
  FItems.append(item);
  return item;
}

// Lays the tiles out in one row, replacing the grid positions from AddItem. With a width of 500
// and 3 tiles the step is 166.67, so they start at 0, 167 and 334. A destroyed tile still uses up
// its slot.
void TPlatformItemGroup::RefreshContent(int AItemWidth) {
  if (FContent == nullptr || FItems.isEmpty()) return;
  const double step = double(FContent->width()) / FItems.size();
  double start = 0;
  for (const QPointer<TPlatformItem>& item : FItems) {
    if (item != nullptr) item->setGeometry(int(start), 0, AItemWidth, FContent->height());
    start = RoundHalfEven(start + step);
  }
}

// An index that matches no tile, such as -1, deselects them all. The callback runs last, when
// index and fills are already up to date, and also when the index has not changed.
void TPlatformItemGroup::SetSelectedIndex(int AIndex) {
  const int old = FSelectedIndex;
  FSelectedIndex = AIndex;
  for (int i = 0; i < FItems.size(); ++i)
    if (FItems[i] != nullptr) FItems[i]->SetSelected(i == AIndex);
  if (OnSelectedChange) OnSelectedChange(this, AIndex, old);
}

TFeskPlatform TPlatformItemGroup::GetFeskPlatform() const {
  if (FSelectedIndex == -1) throw Exception(QStringLiteral("SelectedIndex Error"));
  // The index is cast directly, so tiles must be added in the order of the enum's values.
  return static_cast<TFeskPlatform>(FSelectedIndex);
}

}  // namespace tavlo
