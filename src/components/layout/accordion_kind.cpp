/*
 * Draws a list of headers of which at most one is open, showing its sub items, and sizes the
 * component to the rows that show. The selected item decides the open section, so a selection
 * change leads to a new measure and a repaint. DrawCom gives items their areas, and the mouse
 * handlers find items through the links. In preview a press notes the item, and the selection
 * changes on release over that same item.
 */
#include "components/layout/accordion_kind.h"

#include <QPointer>
#include <algorithm>
#include <cmath>

#include "components/base/com_model.h"
#include "components/base/text_routines.h"
#include "components/basic/kind_support.h"
#include "components/web/web_kind_support.h"
#include "core/stored_values.h"
#include "foundation/message_strs.h"
#include "foundation/rounding.h"

namespace tavlo {

namespace {

// Used when the model gives no row height, or one of 0 or less.
constexpr float kAccordionRowHeight = 29;

}  // namespace

TFeskAccordion::TFeskAccordion(TFeskGroup* AParentGroup, const QString& AComTypeID,
                               IPageWorkerLayer* APageLayer, int AZOrder)
    : TFeskMultiLinksTextComponent(AParentGroup, AComTypeID, APageLayer, AZOrder) {}

void TFeskAccordion::DoConstruct() {
  // The base goes first here, so the values below replace what it set.
  TFeskMultiLinksTextComponent::DoConstruct();
  FBorderColor = 0xFF666666u;
  FShowSeparator = true;
  SetSize(QSizeF(150, 245));
}

void TFeskAccordion::LoadModelDefaults() {
  TFeskMultiLinksTextComponent::LoadModelDefaults();
  FItemHeight = kAccordionRowHeight;
  if (Model() != nullptr) {
    if (const auto* value = Model()->Value(u"itemHeight"); value != nullptr && value->is_number()) {
      FItemHeight = value->get<float>();
    }
  }
  if (FItemHeight <= 0) FItemHeight = kAccordionRowHeight;
  // Taken after the base has loaded its defaults. Auto-size uses them as the smallest width and
  // height.
  FDefaultWidth = Width();
  FDefaultHeight = Height();
  InitDefaultText();
}

void TFeskAccordion::InitDefaultText() { FText = MessageStrs()[TFeskMessageID::msgComDefaultTextAccordion]; }

void TFeskAccordion::doTextChanged(const QString& Value) {
  TFeskMultiLinksTextComponent::doTextChanged(Value);
  if (IsBlankText(FText)) InitDefaultText();
  SplitTextItems(0, true);
  // New items change both the widest text and the number of rows, so the size has to be measured
  // again.
  RequestMeasure(true);
}

void TFeskAccordion::doSelectedIndexChanged(int Value) {
  TFeskMultiLinksTextComponent::doSelectedIndexChanged(Value);
  // Another selection may open another section with a different number of sub items, which changes
  // the automatic height.
  RequestMeasure(true);
  Repaint();
}

void TFeskAccordion::SetSeparatorColor(TAlphaColor Value) {
  FSeparatorColor = Value;
  Repaint();
}

void TFeskAccordion::SetShowSeparator(bool Value) {
  FShowSeparator = Value;
  Repaint();
}

// The nearest header at or above the item. A header is its own result; sub items before the first
// header give -1.
int TFeskAccordion::HeaderOf(int AIndex) const {
  for (int i = AIndex; i >= 0; --i) {
    if (!IsSubItem(Items().at(i))) return i;
  }
  return -1;
}

int TFeskAccordion::HeaderCount() const {
  return static_cast<int>(std::count_if(Items().begin(), Items().end(),
                                        [](const QString& item) { return !IsSubItem(item); }));
}

// Counts headers from 1, so 0 can mean that no section is open. With header, sub, sub, header, sub
// and index 4 selected, the header is at index 3 and the result is 2. A selection outside the list
// gives 0.
int TFeskAccordion::OpenHeaderOrdinal() const {
  const int selected = SelectedIndex();
  if (selected < 0 || selected >= Items().size()) return 0;
  const int header = HeaderOf(selected);
  if (header < 0) return 0;
  int ordinal = 0;
  for (int i = 0; i <= header; ++i) ordinal += IsSubItem(Items().at(i)) ? 0 : 1;
  return ordinal;
}

// The headers plus the sub items of the open section. In a list of header, sub, sub, header, sub
// with the second section open, that is 2 + 1 = 3.
int TFeskAccordion::VisibleRowCount() const {
  int rows = HeaderCount();
  const int open = OpenHeaderOrdinal();
  if (open == 0) return rows;
  int header = 0;
  for (const QString& item : Items()) {
    if (!IsSubItem(item)) {
      ++header;
    } else if (header == open) {
      ++rows;
    }
  }
  return rows;
}

void TFeskAccordion::DoAutoSizeByText() {
  TFeskMultiLinksTextComponent::DoAutoSizeByText();
  const TMeasureCanvas measure(*this);
  TCanvas* canvas = measure.Get();
  if (canvas != nullptr) {
    // Measured even without auto-size, because DrawCom indents the sub items by it.
    FIndentation = static_cast<float>(std::ceil(canvas->TextWidth(QStringLiteral("DD"))));
    if (IsAutoSize()) {
      float widest = 0;
      for (const QString& item : Items()) widest = std::max(widest, static_cast<float>(std::ceil(canvas->TextWidth(item))));
      // Two spare rows are added to the visible ones. With rows of 29 and a default height of 245,
      // 3 visible rows ask for 145 and the height stays 245, while 9 rows ask for 319.
      SetSize(QSizeF(std::max(widest, FDefaultWidth),
                     std::max((VisibleRowCount() + 2) * FItemHeight, FDefaultHeight)));
    }
  }
  Repaint();
}

void TFeskAccordion::DoSetIsAutoSize(bool Value) {
  TFeskMultiLinksTextComponent::DoSetIsAutoSize(Value);
  ApplyAutoSizeModes(*this, Value);
}

void TFeskAccordion::DoSetBorderVisible(bool Value) {
  TFeskMultiLinksTextComponent::DoSetBorderVisible(Value);
  FIsAutoDrawlSkin = Value;
}

void TFeskAccordion::doSetIsPreview(bool Value) {
  TFeskMultiLinksTextComponent::doSetIsPreview(Value);
  // A press begun in one mode must not finish as a click in the other.
  FDownPosHasTrigger = false;
  FDownIndex = -1;
  FPendingClick = -1;
}

void TFeskAccordion::DrawCom() {
  TCanvas* canvas = Canvas();
  if (canvas == nullptr) return;
  const QRectF local = LocalRect();
  canvas->FillRect(local, 0, 0, AllCorners(), 1, TBrush(TBrushKind::Solid, Color()));
  if (BorderVisible()) {
    canvas->DrawRect(local.adjusted(0.5, 0.5, -0.5, -0.5), 0, 0, AllCorners(), 1,
                     TStrokeBrush(TBrushKind::Solid, BorderColor(), 1));
  }
  // The content is inset by 1 on every side, with or without a border.
  const QRectF R = local.adjusted(1, 1, -1, -1);
  const float ih = FItemHeight > 0 ? FItemHeight : kAccordionRowHeight;
  // y is the running top of the next row. Headers up to the open one stack from the top, its sub
  // items follow, and the later headers are moved down to the bottom edge.
  qreal y = R.top();
  const qreal sb = ShowVerticalScrollBar() ? GetScrollBarWidth() : 0;
  int h = 0;
  bool openSection = false;
  const int open = OpenHeaderOrdinal();
  const int visible = VisibleRowCount();
  const int selected = SelectedIndex();
  qreal openTop = -2;
  qreal openBottom = -1;
  bool openBottomSet = false;
  for (int i = 0; i < Items().size(); ++i) {
    const QString& item = Items().at(i);
    QRectF A;
    if (IsSubItem(item)) {
      // Sub items of closed sections neither draw nor advance y, so they keep an empty area.
      if (openSection) {
        // A sub item is drawn if its whole row fits. One that does not fit still advances y, so
        // that the headers after it are placed correctly.
        if (R.height() >= y + ih) {
          A = QRectF(R.left(), y + 1, R.width() - sb, ih - 2);
          if (i == selected) canvas->FillRect(A, 0, 0, AllCorners(), 1, TBrush(TBrushKind::Solid, SelectedColor()));
          ApplyCanvasFont();
          // mid(1) leaves out the first character, which marks the line as a sub item.
          canvas->FillText(QRectF(QPointF(R.left() + FIndentation, A.top()), QPointF(R.width() - sb, A.bottom())),
                           item.mid(1), false, 1, TFillTextFlags(), TransTextHAlign(GetTextHAlign()),
                           TTextAlign::Center);
        }
        y += ih;
      }
    } else {
      ++h;
      // True once, at the first header after the open section. With a content height of 243, rows
      // of 29 and 5 visible rows, of which 3 come before this header, y goes from 88 to 88 + 243 -
      // 174 = 157. This header is drawn one row lower, at 186, and the last one ends at 244, the
      // bottom of the content.
      if (open > 0 && h - 1 == open) {
        if (R.height() - visible * ih > 0) {
          y = y + R.height() - (visible + 1) * ih;
        } else {
          // When the rows do not fit, y shifts by the difference between the height and the
          // nearest whole number of rows: 243 - 8 * 29 = 11.
          y = y + R.height() - RoundHalfEven(R.height() / ih) * ih;
        }
      }
      if (R.height() < y + ih) {
        A = QRectF(R.left(), y, R.width(), ih);
      } else {
        if (openSection && !openBottomSet) {
          // The first header after the open section marks where the scroll bar ends.
          openBottom = h > open ? y + ih : y;
          openBottomSet = true;
        }
        openSection = false;
        qreal separatorY = 0;
        // Headers below the open one are drawn one row lower than y, which the shift above allows
        // for. Without an open section there is no shift, so the offset is taken back. The
        // separator lies above these headers, but below those up to the open one.
        if (h > open) {
          A = QRectF(R.left(), y + ih, R.width(), ih);
          if (open == 0) A.translate(0, -ih);
          separatorY = A.top();
        } else {
          A = QRectF(R.left(), y, R.width(), ih);
          if (h == open) {
            canvas->FillRect(A, 0, 0, AllCorners(), 1, TBrush(TBrushKind::Solid, SelectedColor()));
            openSection = true;
            openTop = A.bottom() - 1;
          }
          separatorY = A.bottom();
        }
        if (!BorderVisible()) A.adjust(1, 0, -1, 0);
        if (FShowSeparator) {
          // Centring the line on half a pixel makes a 1 wide stroke fill a single row of pixels.
          const qreal crisp = std::floor(separatorY) + 0.5;
          canvas->DrawLine(QPointF(R.left(), crisp), QPointF(R.right(), crisp), 1,
                           TStrokeBrush(TBrushKind::Solid, FSeparatorColor, 1));
        }
        ApplyCanvasFont();
        canvas->FillText(A.adjusted(5, 0, -5, 0), item, false, 1, TFillTextFlags(),
                         TransTextHAlign(GetTextHAlign()), TTextAlign::Center);
      }
      y += ih;
    }
    // An area wholly below the content is emptied and one that crosses its bottom is cut, so
    // clicks match what can be seen.
    if (!A.isEmpty() && A.top() > R.bottom()) {
      A = QRectF();
    } else if (!A.isEmpty() && A.bottom() > R.bottom()) {
      A.setBottom(R.bottom());
    }
    // Runs for hidden items too, replacing an area left by an earlier paint with an empty one.
    SetItemArea(*this, i, A);
    DrawLinkFlag(i);
  }
  if (ShowVerticalScrollBar()) {
    // No header followed the open section, or none is open. The bar then runs to the content
    // height, or ends one row down.
    if (!openBottomSet) openBottom = open > 0 ? R.height() : R.top() + ih;
    SetVerticalScrollBarRect(QRectF(QPointF(R.right() - sb, openTop), QPointF(R.right(), openBottom)));
  }
}

// The index of a link is used as the index of its item. -1 means that no item is under the point.
int TFeskAccordion::ItemAt(QPointF APoint) const {
  for (int i = 0; i < Links()->Count(); ++i) {
    if (Links()->Items(i)->ContainsPoint(APoint)) return i;
  }
  return -1;
}

void TFeskAccordion::MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, QPointF point) {
  if (IsPreview() && IsShow()) {
    // The press is recorded before the base call, so that DoClickItemInPreview has the state of
    // this press and not of the last one.
    FDownIndex = ItemAt(point);
    FDownPosHasTrigger = false;
    FPendingClick = -1;
    const __TFeskLink* link = Links()->GetLinkByPoint(point);
    // An interactive entry is looked up only where there is no link, so a link takes precedence.
    TInteractiveEntry* entry = link == nullptr ? InteractiveEntries()->GetEntryByMousePoint(point) : nullptr;
    if (link != nullptr && FDownIndex >= 0 && !IsSubItem(Items().value(FDownIndex))) {
      // Marks a press on a header that leads to a page; such a click does not change the
      // selection.
      FDownPosHasTrigger = !link->TargetPageID().isEmpty();
    }
    if (!FDownPosHasTrigger && entry != nullptr && entry->Data()->GetEvent(QStringLiteral("atClick")) != nullptr) {
      StartInteraction(QStringLiteral("atClick"), entry, nullptr);
      FDownPosHasTrigger = false;
    }
  }
  TFeskMultiLinksTextComponent::MouseDown(Button, Shift, point);
}

void TFeskAccordion::MouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, QPointF point) {
  const int pressed = FDownIndex;
  FDownIndex = -1;
  // A press released over another item is no click.
  if (IsPreview() && pressed >= 0 && ItemAt(point) != pressed) {
    FPendingClick = -1;
    return;
  }
  // The base call may delete this component, so a guarded pointer is checked before it is used
  // again. The pending index is copied and cleared first, since the member could not be read
  // afterwards.
  const QPointer<TFeskAccordion> self(this);
  const int pending = FPendingClick;
  FPendingClick = -1;
  TFeskMultiLinksTextComponent::MouseUp(Button, Shift, point);
  if (self != nullptr && pending >= 0) SetSelectedIndex(pending);
}

void TFeskAccordion::DoClickItemInPreview(int AIndex) {
  // A header that leads to a page follows its link without opening its section.
  if (IsPreview() && IsShow() && FDownPosHasTrigger) return;
  // The selection waits for the release over the same item.
  if (IsPreview()) {
    FPendingClick = AIndex;
    return;
  }
  TFeskMultiLinksTextComponent::DoClickItemInPreview(AIndex);
}

void TFeskAccordion::PropertyToXML(pugi::xml_node ComNode) {
  TFeskMultiLinksTextComponent::PropertyToXML(ComNode);
  WriteXmlFloat(QStringLiteral("itemHeight"), FItemHeight);
  WriteXmlString(QStringLiteral("separatorColor"), ColorToStored(FSeparatorColor));
  WriteXmlBoolean(QStringLiteral("showSeparator"), FShowSeparator);
}

// Applied after the base has read its own values. The closing measure is needed because the row
// height affects the automatic height.
void TFeskAccordion::XMLToProperty(pugi::xml_node ComNode) {
  TFeskMultiLinksTextComponent::XMLToProperty(ComNode);
  const float height = ReadXmlFloat(QStringLiteral("itemHeight"));
  // The row height divides the layout: none of 0 or less.
  FItemHeight = height > 0 ? std::min(height, 10000.0f) : kAccordionRowHeight;
  SetSeparatorColor(static_cast<TAlphaColor>(ReadXmlInteger(QStringLiteral("separatorColor"))));
  SetShowSeparator(ReadXmlBoolean(QStringLiteral("showSeparator")));
  RequestMeasure(true);
}

}  // namespace tavlo
