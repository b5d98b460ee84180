/*
 * Builds a picker of transition tiles from a bit mask, plays a tile's transition while the mouse
 * is over it and keeps one tile selected. A press and SetAniType take the same path: the tile's
 * SetSelected recolours it and calls the picker's ItemSelected, which clears the other tiles,
 * records the choice and runs the callback. Call SetData before SetAniType, because the tiles must
 * exist to be selected.
 */
#include "interactions/ani_selector.h"

#include <QLabel>
#include <QMouseEvent>

#include "interactions/ani_util.h"
#include "platform/resource_manager.h"

// Q_INIT_RESOURCE has to be used outside any namespace, hence this function at global scope.
static void InitInteractionPictureResources() { Q_INIT_RESOURCE(interaction_pictures); }

namespace tavlo {

namespace {

using K = TFeskLinkAnimateType;

constexpr int kTileSize = 20;
constexpr int kDemoDurationMs = 500;

struct TTile {
  K Kind;
  const char* Picture;
};

// The picker's order; Iris has no tile.
constexpr TTile kTiles[] = {
    {K::AmPushLeft, "pushLeft"}, {K::AmPushRight, "pushRight"}, {K::AmPushUp, "pushUp"},
    {K::AmPushDown, "pushDown"}, {K::AmSlideLeft, "left"},       {K::AmSlideRight, "right"},
    {K::AmSlideUp, "up"},        {K::AmSlideDown, "down"},       {K::AmFade, "fade"},
    {K::AmNone, "none"},
};

QPixmap TilePicture(const char* AKey) {
  // The static makes the registration run once, before the first lookup.
  static const bool loaded = (InitInteractionPictureResources(), true);
  Q_UNUSED(loaded);
  try {
    return platform::ResourceManager().GetPicRes(QString::fromLatin1(AKey));
  } catch (const platform::EResourcePictureError&) {
    // Without its picture a tile is still made and works, showing only its colour.
    return {};
  }
}

QLabel* PictureLabel(QWidget* AOwner, const QPixmap& APicture) {
  auto* label = new QLabel(AOwner);
  label->setPixmap(APicture);
  label->setAlignment(Qt::AlignCenter);
  // Lets presses reach the tile, which handles them, rather than the label.
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  return label;
}

}  // namespace

// --- tile ------------------------------------------------------------------------

TAniSelectorItem::TAniSelectorItem(TAniSelector* ASelector, TFeskLinkAnimateType AAniType, const QPixmap& APicture)
    : TAniControl(ASelector), FSelector(ASelector), FAniType(AAniType) {
  // The tile is not visible yet, so Qt holds the resize event back until it is shown; by then the
  // children that resizeEvent uses exist.
  resize(kTileSize, kTileSize);
  SetFill(kFill);
  FImg = PictureLabel(this, APicture);
  FCurrent = new TAniControl(this);
  FCurrent->SetFill(kFill);
  FCurrent->setAttribute(Qt::WA_TransparentForMouseEvents);
  FCurrentImg = PictureLabel(FCurrent, APicture);
  FTarget = new TAniControl(this);
  FTarget->SetFill(kTargetFill);
  FTarget->setAttribute(Qt::WA_TransparentForMouseEvents);
  FTargetImg = PictureLabel(FTarget, APicture);
  // Hidden explicitly, so that showing the tile does not show them too. They appear only while the
  // mouse is over it.
  FCurrent->hide();
  FTarget->hide();
  setAttribute(Qt::WA_Hover);
  setCursor(Qt::PointingHandCursor);
}

void TAniSelectorItem::resizeEvent(QResizeEvent* event) {
  TAniControl::resizeEvent(event);
  const QSize s = size();
  FImg->setGeometry(rect());
  FCurrent->resize(s);
  FTarget->resize(s);
  FCurrentImg->setGeometry(0, 0, s.width(), s.height());
  FTargetImg->setGeometry(0, 0, s.width(), s.height());
  // Parks the hidden target just past the right edge, at x = 20 for a tile 20 wide. A visible one
  // is left alone because a demo may be moving it.
  if (FTarget->isHidden()) FTarget->SetPosition(s.width(), 0);
}

void TAniSelectorItem::enterEvent(QEnterEvent* event) {
  TAniControl::enterEvent(event);
  FCurrent->show();
  FTarget->show();
  // Does not wait, so the event handler returns at once and the demo runs from the event loop.
  TAniUtil::Play(FAniType, FCurrent, FTarget, false, kDemoDurationMs);
}

void TAniSelectorItem::leaveEvent(QEvent* event) {
  TAniControl::leaveEvent(event);
  FCurrent->hide();
  FTarget->hide();
  FCurrent->SetPosition(0, 0);
  FCurrent->SetOpacity(1);
  FTarget->SetPosition(width(), 0);
  FTarget->SetOpacity(1);
}

void TAniSelectorItem::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    TAniControl::mousePressEvent(event);
    return;
  }
  SetSelected(true);
}

void TAniSelectorItem::SetSelected(bool AValue) {
  // A second press on the selected tile ends here, so the callback does not run again.
  if (FSelected == AValue) return;
  FSelected = AValue;
  if (AValue) {
    SetFill(kSelectedFill);
    FCurrent->SetFill(kSelectedFill);
    FTarget->SetFill(kSelectedFill);
    // Only selecting reports to the picker. Clearing changes colours alone, so ItemSelected can
    // clear the other tiles without being called back.
    if (FSelector != nullptr) FSelector->ItemSelected(this);
  } else {
    SetFill(kFill);
    FTarget->SetFill(kTargetFill);
    FCurrent->SetFill(kFill);
  }
}

// --- picker ----------------------------------------------------------------------

TAniSelector::TAniSelector(QWidget* AOwner) : QWidget(AOwner) {}

void TAniSelector::SetGaps(int AHorizontal, int AVertical) {
  FHGap = AHorizontal;
  FVGap = AVertical;
  Arrange();
}

void TAniSelector::SetData(quint16 AData) {
  // The tile it points to is about to be deleted. FAniType keeps its value, but no new tile is
  // selected until SetAniType or a press.
  FSelItem = nullptr;
  qDeleteAll(FItems);
  FItems.clear();
  FData = AData;
  for (const TTile& tile : kTiles) {
    // The kind's enum value is its bit number: mask 9 has bits 0 and 3 set and offers the kinds
    // with those values. Bits for kinds without a tile are ignored.
    if ((AData & (1u << static_cast<int>(tile.Kind))) == 0) continue;
    auto* item = new TAniSelectorItem(this, tile.Kind, TilePicture(tile.Picture));
    item->SetPictureKey(QString::fromLatin1(tile.Picture));
    item->setObjectName(QStringLiteral("AniTile_") + QString::fromLatin1(tile.Picture));
    // A child added to a parent that is already visible stays hidden until it is shown.
    item->show();
    FItems << item;
  }
  Arrange();
}

void TAniSelector::SetAniType(TFeskLinkAnimateType AValue) {
  // Stored even when no tile has this kind; the selected tile then stays as it was.
  FAniType = AValue;
  for (TAniSelectorItem* item : std::as_const(FItems)) {
    if (item->AniType() == AValue) {
      item->SetSelected(true);
      return;
    }
  }
}

void TAniSelector::ItemSelected(TAniSelectorItem* AItem) {
  // The others are cleared first, so the callback finds exactly one tile selected and SelItem and
  // AniType already up to date.
  for (TAniSelectorItem* item : std::as_const(FItems)) {
    if (item != AItem) item->SetSelected(false);
  }
  FSelItem = AItem;
  FAniType = AItem->AniType();
  if (FOnItemSelectedChange) FOnItemSelectedChange(this, AItem);
}

void TAniSelector::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Arrange();
}

void TAniSelector::Arrange() {
  // A flow: left to right, wrapping at the width.
  int x = 0;
  int y = 0;
  int rowHeight = 0;
  for (TAniSelectorItem* item : std::as_const(FItems)) {
    // The x > 0 test keeps a tile wider than the picker from wrapping forever onto fresh rows.
    // With width 100, tiles of 20 and gaps of 10, tiles stand at 0, 30 and 60; the fourth would
    // end at 110 and goes to y = 30.
    if (x > 0 && x + item->width() > width()) {
      x = 0;
      y += rowHeight + FVGap;
      rowHeight = 0;
    }
    item->move(x, y);
    x += item->width() + FHGap;
    rowHeight = qMax(rowHeight, item->height());
  }
  // Tells the surrounding layout how much room the rows need: ten such tiles make four rows, 90 +
  // 20 = 110 high.
  setMinimumHeight(FItems.isEmpty() ? 0 : y + rowHeight);
}

}  // namespace tavlo
