/*
 * Draws two kinds of page indicator: a fixed row of five dots, and a row whose count, size, gap,
 * shape and selected dot can be set. For the second kind, UpdateDotsBounds derives the width and
 * the start offset from count, size and gap, and SyncDotItems keeps one link and one interactive
 * entry per dot. DrawCom paints from these values and writes the click areas back to links and
 * entries. A change of count, size or gap has to be followed by UpdateDotsBounds, because drawing
 * relies on the stored offset.
 */
#include "components/basic/page_control_kinds.h"

#include <algorithm>
#include <cmath>

#include "components/base/fesk_factory.h"
#include "core/interaction_model.h"
#include "core/page_links.h"
#include "core/page_worker_interfaces.h"
#include "core/published_props.h"
#include "core/stored_values.h"
#include "foundation/rounding.h"
#include "platform/canvas.h"

namespace tavlo {

namespace {

// Dots of 40 and more take no half gap at the ends; a hit area is at most 40 wide.
constexpr float kDotMarginBelow = 40;
constexpr float kDotHitWidthMost = 40;

}  // namespace

// --- The fixed five dots ---------------------------------------------------------

TFeskPageControl::TFeskPageControl(TFeskGroup* AParentGroup, const QString& AComTypeID,
                                   IPageWorkerLayer* APageLayer, int AZOrder)
    : TFeskComponent(AParentGroup, AComTypeID, APageLayer, AZOrder) {}

void TFeskPageControl::DoConstruct() {
  TFeskComponent::DoConstruct();
  SetSizeModes(TComSizeModes{});
  // Five dots of 12 with four spaces of 5 between them: 60 + 20 = 80.
  SetSize(QSizeF(80, 12));
}

void TFeskPageControl::DrawCom() {
  TFeskComponent::DrawCom();
  TCanvas* canvas = Canvas();
  if (canvas == nullptr) return;
  float x = 0;
  for (int i = 0; i < 5; ++i) {
    // The fourth dot is always the highlighted one; this kind has no selection of its own.
    const TAlphaColor color = i == 3 ? 0xFF41C7D6u : 0xFFDDDDDDu;
    canvas->FillEllipse(QRectF(x, 0, 12, 12), 1, TBrush(TBrushKind::Solid, color));
    x += 12 + 5;
  }
}

// --- Page dots -----------------------------------------------------------------------

TFeskPageControl2::TFeskPageControl2(TFeskGroup* AParentGroup, const QString& AComTypeID,
                                     IPageWorkerLayer* APageLayer, int AZOrder)
    : TFeskComponent(AParentGroup, AComTypeID, APageLayer, AZOrder),
      FColumnCount(std::make_unique<TRange>(5, 1, 20, 1)),
      FGap(std::make_unique<TRange>(30, 1, 200, 1)),
      FSize(std::make_unique<TRange>(10, 5, 200, 1)) {
  RegisterPublishedEnum<TFeskPageControlShape>();
}

void TFeskPageControl2::DoConstruct() {
  TFeskComponent::DoConstruct();
  SetSizeModes(TComSizeModes{TDirection::SmVert});
  FColor = 0xFF999999u;
  SetBorderVisible(false);
  FSelectedColor = 0xFF41C7DBu;
  FSelectedIndex = 3;
  // Set before UpdateDotsBounds, which raises the height to the dot size where needed but does not
  // lower it.
  SetHeight(40);
  UpdateDotsBounds();
  SyncDotItems();
}

// A fractional count is cut, so 5.9 gives five dots.
int TFeskPageControl2::DotCount() const { return static_cast<int>(std::trunc(FColumnCount->Value)); }

// Built anew from the count on each call, so a change of the count needs no update here. A count
// of 3 gives "1", "2", "3".
QStringList TFeskPageControl2::Items() {
  FItems.clear();
  for (int i = 1; i <= DotCount(); ++i) FItems << QString::number(i);
  return FItems;
}

void TFeskPageControl2::SetSelectedColor(TAlphaColor Value) {
  if (FSelectedColor == Value) return;
  FSelectedColor = Value;
  Repaint();
}

void TFeskPageControl2::SetColumnCount(const TRange* Value) {
  FColumnCount->CopyFrom(Value);
  // Pulls a selection past the end back to the last dot: with a new count of 4, index 6 becomes 3.
  if (FSelectedIndex >= FColumnCount->Value) {
    FSelectedIndex = static_cast<int>(std::trunc(FColumnCount->Value - 1));
  }
  SyncDotItems();
  UpdateDotsBounds();
  // The component may have no layer, or the layer no editor. The selection is refreshed after the
  // bounds, as the width may have changed.
  if (PageLayer() != nullptr && PageLayer()->GetWorkerEditor() != nullptr) {
    PageLayer()->GetWorkerEditor()->UpdateSelection(true);
  }
}

// The index is not held to the count here. One that matches no dot leaves them all in the normal
// colour.
void TFeskPageControl2::SetSelectedIndex(int Value) {
  if (FSelectedIndex == Value) return;
  FSelectedIndex = Value;
  Repaint();
}

void TFeskPageControl2::SetGap(const TRange* Value) {
  // Only the value is compared, so a range that differs just in its limits is ignored too.
  if (Value == nullptr || Value->Value == FGap->Value) return;
  FGap->CopyFrom(Value);
  UpdateDotsBounds();
}

void TFeskPageControl2::SetDotSize(const TRange* Value) {
  if (Value == nullptr || Value->Value == FSize->Value) return;
  FSize->CopyFrom(Value);
  UpdateDotsBounds();
}

void TFeskPageControl2::SetPageContrlShape(TFeskPageControlShape Value) {
  FPageContrlShape = Value;
  Repaint();
}

// With the initial 5 dots of size 10 and gap 30, the width is 50 + 120 = 170. As 10 is below 40,
// half a gap is added at each end, so the dots start at 15 and the width becomes 200. With size 40
// it is 200 + 120 = 320, starting at 0.
void TFeskPageControl2::UpdateDotsBounds() {
  const float n = FColumnCount->Value;
  const float s = FSize->Value;
  const float g = FGap->Value;
  FStartLeft = 0;
  float width = n * s + (n - 1) * g;
  if (s < kDotMarginBelow) {
    FStartLeft = g / 2;
    width += g;
  }
  SetWidth(width);
  SetHeight(std::max(Height(), s));
  NotifyPanelOfProperties({QStringLiteral("Width"), QStringLiteral("Height")});
}

// Both lists shrink and grow at the end, so the links of the remaining dots stay with their dots.
// The titles are then renumbered from 1.
void TFeskPageControl2::SyncDotItems() {
  const int k = DotCount();
  while (Links()->Count() > k) Links()->Delete(Links()->Count() - 1);
  while (InteractiveEntries()->GetCount() > k) {
    InteractiveEntries()->Delete(InteractiveEntries()->GetCount() - 1);
  }
  while (Links()->Count() < k) AddLink(QString(), nullptr);
  while (InteractiveEntries()->GetCount() < k) AddEntry(nullptr);
  for (int i = 0; i < k; ++i) {
    Links()->Items(i)->Title = QString::number(i + 1);
    InteractiveEntries()->Items(i)->Title = QString::number(i + 1);
  }
}

void TFeskPageControl2::DoClickItemInPreview(int AIndex) {
  TFeskComponent::DoClickItemInPreview(AIndex);
  // Other entries may report an index past the dots; those do not move the selection.
  if (AIndex < FColumnCount->Value) SetSelectedIndex(AIndex);
}

void TFeskPageControl2::DrawCom() {
  TFeskComponent::DrawCom();
  TCanvas* canvas = Canvas();
  if (canvas == nullptr) return;
  const float s = FSize->Value;
  const float g = FGap->Value;
  float x = FStartLeft;
  // Centres the dots: height 40 and size 10 give 15. The lower bound keeps dots larger than the
  // component from starting above it.
  const float top = std::max(0, RoundHalfEvenInt((Height() - s) / 2));
  const TStrokeBrush outline(TBrushKind::Solid, BorderColor(), 1);
  const int k = DotCount();
  for (int i = 0; i < k; ++i) {
    const TBrush fill(TBrushKind::Solid, i == FSelectedIndex ? FSelectedColor : Color());
    const QRectF dot(x, top, s, s);
    if (FPageContrlShape == TFeskPageControlShape::stRound) {
      canvas->FillEllipse(dot, 1, fill);
    } else {
      canvas->FillRect(dot, 0, 0, AllCorners(), 1, fill);
    }
    const QRectF shrunk = dot.adjusted(0.5, 0.5, -0.5, -0.5);
    if (BorderVisible()) {
      if (FPageContrlShape == TFeskPageControlShape::stRound) {
        canvas->DrawEllipse(shrunk, 1, outline);
      } else {
        canvas->DrawRect(shrunk, 0, 0, AllCorners(), 1, outline);
      }
    }
    QRectF area(shrunk.left(), 0, shrunk.width(), Height());
    // Small dots get a wider click area, up to the distance between two dots but at most 40. With
    // size 10 and gap 30, the first dot's area of 15.5 to 24.5 grows by 15.5 on each side to 0 to
    // 40, and the next one covers 40 to 80, so they meet without overlapping.
    const qreal target = std::min<qreal>(g + s, kDotHitWidthMost);
    if (area.width() < target) {
      const qreal grow = (target - area.width()) / 2;
      area.adjust(-grow, 0, grow, 0);
      area = QRectF(QPointF(RoundHalfEven(area.left()), RoundHalfEven(area.top())),
                    QPointF(RoundHalfEven(area.right()), RoundHalfEven(area.bottom())));
    }
    // The area goes to the link first, then to the entry that follows it.
    if (i < Links()->Count()) {
      Links()->Items(i)->Area().Coords = area;
      SyncEntryAreaWithLink(i);
    }
    x += s + g;
  }
}

void TFeskPageControl2::PropertyToXML(pugi::xml_node ComNode) {
  TFeskComponent::PropertyToXML(ComNode);
  WriteXmlInteger(QStringLiteral("gap"), static_cast<qint64>(std::trunc(FGap->Value)));
  WriteXmlInteger(QStringLiteral("size"), static_cast<qint64>(std::trunc(FSize->Value)));
  WriteXmlInteger(QStringLiteral("columnCount"), DotCount());
  WriteXmlInteger(QStringLiteral("selectedIndex"), FSelectedIndex);
  WriteXmlString(QStringLiteral("shapeType"), EnumToStored(FPageContrlShape));
  WriteXmlString(QStringLiteral("selectedColor"), ColorToStored(FSelectedColor));
}

void TFeskPageControl2::XMLToProperty(pugi::xml_node ComNode) {
  TFeskComponent::XMLToProperty(ComNode);
  // Held to the ranges when read: the count drives links, entries and width.
  FGap->Value = FGap->Clamped(ReadXmlFloat(QStringLiteral("gap")));
  // The fields are written directly, not through the setters, which would recalculate the bounds
  // after each value.
  FSize->Value = FSize->Clamped(ReadXmlFloat(QStringLiteral("size")));
  FColumnCount->Value = FColumnCount->Clamped(ReadXmlFloat(QStringLiteral("columnCount")));
  FSelectedIndex = static_cast<int>(ReadXmlInteger(QStringLiteral("selectedIndex")));
  FPageContrlShape = StoredToEnum<TFeskPageControlShape>(ReadXmlString(QStringLiteral("shapeType")));
  FSelectedColor = static_cast<TAlphaColor>(ReadXmlInteger(QStringLiteral("selectedColor")));
  // Runs once all three ranges are in, since the width depends on count, size and gap together.
  UpdateDotsBounds();
  SyncDotItems();
}

void RegisterPageControlKinds(TFeskFactory& AFactory) {
  AFactory.RegisterKind<TFeskPageControl>(QStringLiteral("PageControl"));
  AFactory.RegisterKind<TFeskPageControl2>(QStringLiteral("PageControlEx"));
}

}  // namespace tavlo
