/*
 * Draws clickable colour swatches and the grid and rows that hold them. A click on a swatch goes
 * through DoSelect, which clears the other marks, stores the colour in the selector and fires
 * OnChanged; entering or leaving a swatch goes through SetHoveredColor to OnHovered. Selectors
 * keep their swatches in FItems, and the rows that show a colour list keep them in list order.
 * Such a row holds a plain pointer to a list it does not own, so the list must outlive its use
 * here and UpdateBlocks must run after the list changes.
 */
#include "properties/color_selectors.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include "platform/control_bitmap.h"
#include "foundation/message_strs.h"
#include "properties/color_box.h"
#include "properties/color_pictures.h"
#include "toolkit/speed_button.h"

namespace tavlo {

namespace {
constexpr TAlphaColor kRgbMask = 0x00FFFFFFu;

bool IsLight(TAlphaColor c) { return 0.299 * RedOf(c) + 0.587 * GreenOf(c) + 0.114 * BlueOf(c) > 128; }

// A negative alpha means the swatch has none of its own and is drawn opaque. An alpha of 0.5 gives
// 127.5, which rounds to 128, so 0x336699 becomes 0x80336699.
TAlphaColor SelectorWithAlpha(TAlphaColor rgb, float alpha) {
  const float a = alpha < 0 ? 1.f : alpha;
  return (rgb & kRgbMask) | (static_cast<TAlphaColor>(std::nearbyint(a * 255)) << 24);
}
}  // namespace

// --- TColorBlock ------------------------------------------------------------

TColorBlock::TColorBlock(TColorSelectorBase* selector, QWidget* parent)
    : QWidget(parent), FColorSelector(selector) {
  resize(14, 14);
  setFocusPolicy(Qt::ClickFocus);
}

void TColorBlock::SetColor(TAlphaColor value) {
  FColor = value & kRgbMask;
  update();
}

void TColorBlock::SetAlpha(float value) {
  FAlpha = value;
  update();
}

void TColorBlock::SetSelected(bool value) { DoSelect(value, true, false); }

void TColorBlock::DoSelect(bool value, bool notify, bool isCauseByMouse) {
  FSelected = value;
  // A swatch without a selector only keeps the flag; it has no neighbours to clear and nobody to
  // notify.
  if (!FColorSelector) return;
  update();
  if (!value) return;
  for (TColorBlock* other : FColorSelector->Items()) {
    if (other != this && other->FSelected) {
      other->FSelected = false;
      other->update();
    }
  }
  if (!notify) return;
  // The selector marks the first swatch with this RGB, so the mark can move from this one to an
  // earlier duplicate. Black in the grid's grey row, for example, hands its mark to the black of
  // the first colour square. The colour is stored before OnChanged so that a handler reading
  // Color() sees the new value.
  FColorSelector->SetColor(FColor);
  if (FColorSelector->OnChanged) FColorSelector->OnChanged(FColorSelector, FColor, FAlpha, isCauseByMouse);
}

void TColorBlock::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRectF r(0, 0, width(), height());
  // The -1 test keeps the checkerboard away from swatches that are painted opaque.
  if (FAlpha != -1 && FAlpha < 1) FillCheckerboard(painter, r);
  painter.fillRect(r, ToQColor(SelectorWithAlpha(FColor, FAlpha)));
  painter.setBrush(Qt::NoBrush);
  if (FSelected || FHovered) {
    // The marker contrasts with the swatch: black on a light colour, white on a dark one.
    painter.setPen(QPen(IsLight(FColor) ? Qt::black : Qt::white, 1));
    painter.drawRect(r.adjusted(1.5, 1.5, -1.5, -1.5));
  }
  painter.setPen(QPen(Qt::white, 1));
  painter.drawRect(r.adjusted(0.5, 0.5, -0.5, -0.5));
}

void TColorBlock::enterEvent(QEnterEvent*) {
  FHovered = true;
  if (FColorSelector) FColorSelector->SetHoveredColor(SelectorWithAlpha(FColor, FAlpha));
  update();
}

void TColorBlock::leaveEvent(QEvent*) {
  FHovered = false;
  // Leaving reports the selector's chosen colour as hovered, so a preview falls back to it.
  if (FColorSelector) FColorSelector->SetHoveredColor(SelectorWithAlpha(FColorSelector->Color(), 1));
  update();
}

// The base handler is not called: it would ignore the press, and the release would then not arrive
// here.
void TColorBlock::mousePressEvent(QMouseEvent*) { setFocus(Qt::MouseFocusReason); }

void TColorBlock::mouseReleaseEvent(QMouseEvent* event) {
  // Releasing outside the swatch cancels the click.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) DoSelect(true, true, true);
}

TFavColorBlock::TFavColorBlock(TFavColorSelector* row, QWidget* parent)
    : TColorBlock(row, parent), FFavColorSelector(row) {}

void TFavColorBlock::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) {
    FFavColorSelector->ShowBlockMenu(this, event->globalPosition().toPoint());
    return;
  }
  TColorBlock::mouseReleaseEvent(event);
}

// --- TColorSelectorBase -----------------------------------------------------

TColorSelectorBase::TColorSelectorBase(QWidget* parent) : QWidget(parent) {}

TColorSelectorBase::~TColorSelectorBase() = default;

void TColorSelectorBase::SetColor(TAlphaColor value) {
  FColor = value & kRgbMask;
  // Stops at the first match, since a second one would take the mark away again. DoSelect runs
  // without notification, which also ends the round trip when a swatch itself called this.
  for (TColorBlock* block : FItems) {
    if (block->Color() == FColor) {
      block->DoSelect(true, false, false);
      return;
    }
  }
}

void TColorSelectorBase::SetHoveredColor(TAlphaColor value) {
  FHoveredColor = value;
  // Passes -1 as alpha, leaving the listener to supply one; TUsefulColorSelector overrides this to
  // report the alpha byte of the value.
  if (OnHovered) OnHovered(this, value & kRgbMask, -1, false);
}

void TColorSelectorBase::RemoveBlocks(size_t from) {
  while (FItems.size() > from) {
    TColorBlock* block = FItems.back();
    FItems.pop_back();
    // The swatch may be the one whose click brought us here.
    block->hide();
    block->deleteLater();
  }
}

// --- TColorSelector ---------------------------------------------------------

TColorSelector::TColorSelector(QWidget* parent) : TColorSelectorBase(parent) {
  resize(262, 180);
  CreateBlocks();
}

// Makes 216 + 12 + 20 = 248 swatches: six 6 x 6 squares, a column of basic colours at the left and
// a row of greys below. The step of 13 is one less than the swatch size of 14, so neighbouring
// borders share a pixel.
void TColorSelector::CreateBlocks() {
  auto add = [this](int x, int y, int r, int g, int b) {
    auto* block = new TColorBlock(this, this);
    block->setGeometry(x, y, 14, 14);
    block->SetColor(MakeAlphaColor(0, r, g, b));
    FItems.push_back(block);
  };
  for (int i = 1; i <= 2; ++i) {
    for (int j = 1; j <= 3; ++j) {
      // Each square has one red level: i = 1, j = 1 gives 0 and i = 2, j = 3 gives 51 * 5 = 255.
      // Green grows with the column and blue with the row inside the square.
      const int red = 51 * ((i - 1) * 3 + (j - 1));
      for (int c = 1; c <= 6; ++c) {
        for (int r = 1; r <= 6; ++r) {
          add(78 * j - 52 + 13 * (c - 1), 78 * (i - 1) + 13 * (r - 1), red, 51 * (c - 1), 51 * (r - 1));
        }
      }
    }
  }
  static constexpr TAlphaColor kColumn[12] = {0x000000, 0x333333, 0x666666, 0x999999, 0xCCCCCC, 0xFFFFFF,
                                              0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFFFF00, 0xFF00FF};
  for (int n = 0; n < 12; ++n) add(0, 13 * n, RedOf(kColumn[n]), GreenOf(kColumn[n]), BlueOf(kColumn[n]));
  static constexpr int kGreys[20] = {0x00, 0x0D, 0x1B, 0x28, 0x36, 0x43, 0x51, 0x5E, 0x6B, 0x79,
                                     0x86, 0x94, 0xA1, 0xAE, 0xBC, 0xC9, 0xD7, 0xE4, 0xF2, 0xFF};
  for (int n = 0; n < 20; ++n) add(13 * n, 166, kGreys[n], kGreys[n], kGreys[n]);
}

// --- TUsefulColorSelector ---------------------------------------------------

TUsefulColorSelector::TUsefulColorSelector(QWidget* parent) : TColorSelectorBase(parent) { resize(262, 40); }

void TUsefulColorSelector::SetHoveredColor(TAlphaColor value) {
  FHoveredColor = value;
  if (OnHovered) OnHovered(this, value & kRgbMask, AlphaOf(value) / 255.f, false);
}

void TUsefulColorSelector::SetColors(TColorValueList* value) {
  FColors = value;
  UpdateBlocks();
}

void TUsefulColorSelector::AddColor(std::unique_ptr<TColorValue> value) {
  // Two rows is the limit, 24 swatches with the default 12 per row. Past it, or without a list,
  // the value is freed and no event fires.
  if (static_cast<int>(FItems.size()) >= 2 * FColorsColMaxlCount || !FColors) return;
  FColors->push_back(std::move(value));
  UpdateBlocks();
  if (OnColorsEdited) OnColorsEdited(this);
}

void TUsefulColorSelector::DeleteColor(TColorBlock* block) {
  const auto it = std::find(FItems.begin(), FItems.end(), block);
  if (it == FItems.end() || !FColors) return;
  // The swatch's position serves as the list index, which holds because the rows create their
  // swatches in list order.
  const size_t index = static_cast<size_t>(it - FItems.begin());
  const bool removed = index < FColors->size();
  if (removed) FColors->erase(FColors->begin() + static_cast<std::ptrdiff_t>(index));
  UpdateBlocks();
  if (removed && OnColorsEdited) OnColorsEdited(this);
}

// --- TRecentColorSelector ---------------------------------------------------

TRecentColorSelector::TRecentColorSelector(QWidget* parent) : TUsefulColorSelector(parent) {
  FColorBlockSize = 14;
  FColorsColMaxlCount = 20;
  resize(262, 16);
}

void TRecentColorSelector::AddRecentColor(TAlphaColor color) {
  if (!FColors) return;
  // Compares RGB without alpha, so using a colour again moves it to the front instead of adding a
  // second entry.
  const auto same = std::find_if(FColors->begin(), FColors->end(),
                                 [&](const auto& v) { return (v->Color & kRgbMask) == (color & kRgbMask); });
  if (same != FColors->end()) {
    FColors->erase(same);
  } else if (static_cast<int>(FColors->size()) == FColorsColMaxlCount) {
    // Makes room before the insertion: a list of 20 drops its oldest entry to 19 and is back at 20
    // afterwards.
    FColors->pop_back();
  }
  auto value = std::make_unique<TColorValue>();
  value->Color = 0xFF000000u | (color & kRgbMask);
  FColors->insert(FColors->begin(), std::move(value));
  UpdateBlocks();
}

void TRecentColorSelector::UpdateBlocks() {
  if (!FColors) return;
  // Existing swatches are reused by position; just the surplus is removed and the shortfall
  // created. The loop below relies on both counts being equal.
  RemoveBlocks(FColors->size());
  while (FItems.size() < FColors->size()) {
    auto* block = new TColorBlock(this, this);
    // A child added to a parent that is already visible stays hidden until it is shown explicitly.
    block->show();
    FItems.push_back(block);
  }
  for (size_t n = 0; n < FItems.size(); ++n) {
    FItems[n]->setGeometry(13 * static_cast<int>(n), 2, 14, 14);
    FItems[n]->SetColor((*FColors)[n]->Color);
    FItems[n]->SetAlpha(AlphaOf((*FColors)[n]->Color) / 255.f);
  }
}

// --- TFavColorSelector ------------------------------------------------------

TFavColorSelector::TFavColorSelector(QWidget* parent)
    : TUsefulColorSelector(parent), FAddButton(new TLSSpeedButton(this)), FPopupMenu(new QMenu(this)) {
  FAddButton->resize(FColorBlockSize - 1, FColorBlockSize - 1);
  FAddButton->SetBitmap(ColorBoxPicture(QStringLiteral("color_box_plus")));
  FAddButton->SetBitmapSize(10);
  FAddButton->SetBorderVisible(true);
  FAddButton->OnClick = [this](QObject*) {
    auto value = std::make_unique<TColorValue>();
    if (FComboColorBox) value->Color = FComboColorBox->Color();
    AddColor(std::move(value));
  };
  QAction* remove = FPopupMenu->addAction(MessageStrs()[TFeskMessageID::msgRemove]);
  connect(remove, &QAction::triggered, this, [this] {
    // UpdateBlocks resets FCurrentBlock, so a rebuild while the menu is open leaves nothing to
    // remove.
    if (FCurrentBlock) DeleteColor(FCurrentBlock);
  });
  UpdateBlocks();
}

void TFavColorSelector::ShowBlockMenu(TFavColorBlock* block, const QPoint& globalPos) {
  FCurrentBlock = block;
  FPopupMenu->popup(globalPos);
}

void TFavColorSelector::UpdateBlocks() {
  // Rebuilds the whole row; FCurrentBlock must be reset with it, or it would point at a swatch
  // about to be deleted.
  RemoveBlocks(0);
  FCurrentBlock = nullptr;
  FAddButton->setVisible(FColors != nullptr);
  if (!FColors) return;
  const int size = FColorBlockSize;
  // Entries beyond two rows stay in the list but get no swatch.
  const int shown = std::min<int>(static_cast<int>(FColors->size()), 2 * FColorsColMaxlCount);
  for (int n = 0; n < shown; ++n) {
    auto* block = new TFavColorBlock(this, this);
    const int row = n / FColorsColMaxlCount, col = n % FColorsColMaxlCount;
    // Index 13 falls in row 1, column 1, and lands at x = 22, y = 2 + 19 = 21.
    block->setGeometry(col * (size + 2), 2 + row * (size - 1), size, size);
    block->SetColor((*FColors)[static_cast<size_t>(n)]->Color);
    block->SetAlpha(AlphaOf((*FColors)[static_cast<size_t>(n)]->Color) / 255.f);
    block->show();
    FItems.push_back(block);
  }
  if (FItems.empty()) {
    FAddButton->move(0, 0);
  } else {
    const QWidget* last = FItems.back();
    // The button follows the last swatch, or starts the second row when the first is full: after
    // 12 entries it moves to x = 0, y = 22.
    if (shown % FColorsColMaxlCount != 0) FAddButton->move(last->x() + 23, last->y() + 1);
    else FAddButton->move(0, last->y() + 20);
  }
  FAddButton->setVisible(shown < 2 * FColorsColMaxlCount);
}

// --- screenshots ------------------------------------------------------------

QImage TColorBlock::MakeScreenshotWithNotScenceScale() const {
  return MakeControlBitmap(const_cast<TColorBlock*>(this));
}

QImage TColorBlock::MakeScreenshotScaleSize(QSizeF scale) const {
  return MakeControlBitmapScaled(const_cast<TColorBlock*>(this), scale);
}

}  // namespace tavlo
