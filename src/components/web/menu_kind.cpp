/*
 * Turns the lines of a text into a drop-down menu. A text change splits FText into items; sizing
 * and painting then read those items afresh, so no parsed form is kept. DrawCom parses each line
 * it reaches into caption, shortcut and marks, paints it and sets its hot area, while
 * DoAutoSizeByText only asks whether a line is a separator. Both must use the same row heights, or
 * the menu's height no longer fits its rows. Without a canvas, both return and change nothing.
 */
#include "components/web/menu_kind.h"

#include <algorithm>
#include <cmath>

#include "components/base/com_model_manager.h"
#include "components/base/text_routines.h"
#include "components/basic/kind_support.h"
#include "components/web/web_kind_support.h"
#include "core/stored_values.h"
#include "foundation/message_strs.h"
#include "foundation/rounding.h"
#include "toolkit/bitmap_ops.h"
#include "toolkit/graphics_utils.h"

namespace tavlo {

namespace {

constexpr TAlphaColor kMenuDisabledColor = 0xFFCCCCCCu;

// Trimmed of every character up to the blank at both ends.
QString MenuTrimBlanks(const QString& text) {
  qsizetype first = 0;
  qsizetype last = text.size() - 1;
  while (first <= last && text.at(first).unicode() <= 32) ++first;
  while (last >= first && text.at(last).unicode() <= 32) --last;
  // A text of blanks only ends with first one past last, so the length is 0 and the result empty:
  // for three blanks this is mid(3, 0).
  return text.mid(first, last - first + 1);
}

bool MenuAllOf(const QString& text, QChar ch) {
  return std::all_of(text.begin(), text.end(), [ch](QChar c) { return c == ch; });
}

}  // namespace

TFeskMenu::TFeskMenu(TFeskGroup* AParentGroup, const QString& AComTypeID,
                     IPageWorkerLayer* APageLayer, int AZOrder)
    : TFeskMultiLinksTextComponent(AParentGroup, AComTypeID, APageLayer, AZOrder),
      FItemHeight(std::make_unique<TRange>(25, 16, 100, 1)) {
  // Grey copies made once and kept for every disabled line.
  const TFeskComModelManager& models = ComModelManager();
  FDisabledArrow = ChangeBitmapColor(models.CommonSeparatorBmp(), kMenuDisabledColor);
  FDisabledCheck = ChangeBitmapColor(models.CommonCheckMarkBmp(), kMenuDisabledColor);
  FDisabledRadio = ChangeBitmapColor(models.CommonDotBmp(), kMenuDisabledColor);
}

void TFeskMenu::DoConstruct() {
  TFeskMultiLinksTextComponent::DoConstruct();
  BorderWeigh = 1;
  // A copy taken after the base set-up: this class does not carry later border colour changes over
  // to the separators.
  FSeparatorColor = FBorderColor;
  SetWidth(200);
  SetSizeModes(TComSizeModes{TDirection::SmHori});
  SetMinSize(QSizeF(10, 10));
}

void TFeskMenu::LoadModelDefaults() {
  TFeskMultiLinksTextComponent::LoadModelDefaults();
  const TRange fresh(GetDefaultItemHeight(), 16, 100, 1);
  FItemHeight->CopyFrom(&fresh);
  InitDefaultText();
}

void TFeskMenu::InitDefaultText() { FText = MessageStrs()[TFeskMessageID::msgComDefaultTextMenu]; }

// Empty lines, "---" and " == " count as separators; "-=-" does not, as the whole line must use
// one character.
bool TFeskMenu::IsSeparator(const QString& AText) {
  const QString text = MenuTrimBlanks(AText);
  return text.isEmpty() || MenuAllOf(text, u'-') || MenuAllOf(text, u'=');
}

// Peels the markers off from the outside in, so the order of the steps matters. "-x Save,Ctrl+S-"
// first loses its dashes and becomes disabled, then "x " gives a check mark, and the comma splits
// the rest into caption "Save" and shortcut "Ctrl+S".
TFeskMenu::TMenuLine TFeskMenu::ParseLine(const QString& ALine) {
  TMenuLine line;
  if (IsSeparator(ALine)) {
    line.Separator = true;
    return line;
  }
  QString text = ALine;
  if (text.size() >= 2 && text.startsWith(u'-') && text.endsWith(u'-')) {
    line.Disabled = true;
    text = MenuTrimBlanks(text.mid(1, text.size() - 2));
  }
  // The blank is part of the marker: "x ray" is a checked "ray", but "xray" stays a caption.
  if (text.startsWith(QLatin1String("o "), Qt::CaseInsensitive)) {
    line.Mark = TMark::Radio;
    text = text.mid(2);
  } else if (text.startsWith(QLatin1String("x "), Qt::CaseInsensitive)) {
    line.Mark = TMark::Check;
    text = text.mid(2);
  }
  if (text.endsWith(u'>')) {
    line.Submenu = true;
    text.chop(1);
  }
  // The first comma splits. A leading comma becomes the caption itself, and a trailing one becomes
  // the shortcut, so "Zoom," gives caption "Zoom" with shortcut ",".
  const qsizetype comma = text.indexOf(u',');
  if (comma < 0) {
    line.Caption = text;
  } else {
    line.Caption = comma == 0 ? text.left(1) : text.left(comma);
    line.Shortcut = comma == text.size() - 1 ? QStringLiteral(",") : text.mid(comma + 1);
  }
  return line;
}

void TFeskMenu::doTextChanged(const QString& Value) {
  TFeskMultiLinksTextComponent::doTextChanged(Value);
  // The default has to be in FText before the split, so that a blank text still yields items.
  if (IsBlankText(FText)) InitDefaultText();
  SplitTextItems(0, true);
  Repaint();
}

void TFeskMenu::doSelectedIndexChanged(int Value) {
  TFeskMultiLinksTextComponent::doSelectedIndexChanged(Value);
  Repaint();
}

void TFeskMenu::SetItemHeight(const TRange* Value) {
  FItemHeight->CopyFrom(Value);
  RequestMeasure(true);
}

void TFeskMenu::SetSeparatorColor(TAlphaColor Value) {
  if (FSeparatorColor == Value) return;
  FSeparatorColor = Value;
  Repaint();
}

float TFeskMenu::SeparatorHeight() {
  // A null image has height 0; the minimum of 1 keeps the separator from taking no space.
  return static_cast<float>(std::max(1, ComModelManager().CommonHLineBmp().height()));
}

void TFeskMenu::DoAutoSizeByText() {
  const TMeasureCanvas measure(*this);
  TCanvas* canvas = measure.Get();
  if (canvas == nullptr) return;
  if (FItemHeight->Value <= 0) {
    // The measured height is kept in the setting itself, so later passes skip this step. A text
    // height of 14.4 gives 14 + 6 = 20.
    FItemHeight->Value =
        static_cast<float>(RoundHalfEven(canvas->TextHeight(QStringLiteral("^p")))) + 6;
  }
  float height = 0;
  for (const QString& item : Items()) height += IsSeparator(item) ? SeparatorHeight() : FItemHeight->Value;
  SetHeight(height);
}

void TFeskMenu::DrawCom() {
  TCanvas* canvas = Canvas();
  if (canvas == nullptr) return;
  const TFeskComModelManager& models = ComModelManager();
  const QRectF local = LocalRect();
  DrawRect(*canvas, local, BorderColor(), 0, 1, Color(), BorderVisible());
  ApplyCanvasFont();
  const float ih = FItemHeight->Value;
  const int count = static_cast<int>(Items().size());
  qreal y = 0;
  // Lives beyond the loop: the clean-up at the end goes on from this index, which is why each
  // break first steps past the line just drawn.
  int i = 0;
  for (; i < count; ++i) {
    const TMenuLine line = ParseLine(Items().at(i));
    if (line.Separator) {
      tavlo::DrawLine(*canvas, FSeparatorColor, true, QPointF(local.left() + 3, y + 1),
                      QPointF(local.right() - 3, y + 1), 1);
      SetItemArea(*this, i, QRectF());
      y += SeparatorHeight();
      if (y > local.bottom()) {
        ++i;
        break;
      }
      continue;
    }
    if (i == SelectedIndex()) {
      // Keeps the highlight off the border. With three rows of 25, row 0 is filled from 1 to 25
      // and row 2 from 50 to 74.
      const qreal top = i == 0 ? y + BorderWeigh : y;
      const qreal bottom = (i == count - 1 && i != 0) ? y + ih - BorderWeigh : y + ih;
      canvas->FillRect(QRectF(QPointF(local.left() + BorderWeigh, top),
                              QPointF(local.right() - BorderWeigh, bottom)),
                       0, 0, AllCorners(), 1, TBrush(TBrushKind::Solid, SelectedColor()));
    }
    const QRectF item(QPointF(local.left(), y), QPointF(local.right() - 6, y + ih));
    ApplyCanvasFont();
    // Greys the caption and the shortcut, which use the canvas fill; the pictures need their grey
    // copies instead.
    if (line.Disabled) canvas->Fill().Color = kMenuDisabledColor;
    if (line.Mark != TMark::None) {
      const bool radio = line.Mark == TMark::Radio;
      const QImage& mark = radio ? (line.Disabled ? FDisabledRadio : models.CommonDotBmp())
                                 : (line.Disabled ? FDisabledCheck : models.CommonCheckMarkBmp());
      const qreal side = radio ? 8 : 16;
      QRectF square(item.left() + 5, item.top() + (ih - side) / 2, side, side);
      if (square.right() > Width()) square.setRight(Width());
      if (!mark.isNull()) canvas->DrawBitmap(mark, QRectF(mark.rect()), square, 1, true);
    }
    // A check mark spans 5 to 21, so text from 26 clears it; unmarked lines start there too, which
    // keeps the captions aligned.
    canvas->FillText(QRectF(QPointF(item.left() + 26, item.top()), item.bottomRight()), line.Caption,
                     false, 1, TFillTextFlags(), TTextAlign::Leading, TTextAlign::Center);
    if (line.Submenu) {
      const QImage& arrow = line.Disabled ? FDisabledArrow : models.CommonSeparatorBmp();
      if (!arrow.isNull()) {
        const qreal left = std::max<qreal>(0, item.right() - arrow.width());
        canvas->DrawBitmap(arrow, QRectF(arrow.rect()),
                           QRectF(left, item.top() + (ih - arrow.height()) / 2.0, arrow.width(),
                                  arrow.height()),
                           1);
      }
    }
    if (!line.Shortcut.isEmpty()) {
      // In a menu 200 wide the item ends at 194, so a shortcut 40 wide starts at 142.
      const qreal left =
          std::max<qreal>(0, item.right() - std::ceil(canvas->TextWidth(line.Shortcut)) - 12);
      canvas->FillText(QRectF(QPointF(left, item.top()), QPointF(std::max(left, local.right()), item.bottom())),
                       line.Shortcut, false, 1, TFillTextFlags(), TTextAlign::Leading,
                       TTextAlign::Center);
    }
    SetItemArea(*this, i, QRectF(QPointF(item.left(), item.top()), QPointF(Width(), item.bottom())));
    DrawLinkFlag(i);
    y += ih;
    if (y > local.bottom()) {
      ++i;
      break;
    }
  }
  // Lines past the bottom have no hot area.
  for (; i < count; ++i) SetItemArea(*this, i, QRectF());
}

void TFeskMenu::PropertyToXML(pugi::xml_node ComNode) {
  TFeskMultiLinksTextComponent::PropertyToXML(ComNode);
  WriteXmlFloat(QStringLiteral("itemHeight"), FItemHeight->Value);
  WriteXmlString(QStringLiteral("separatorColor"), ColorToStored(FSeparatorColor));
}

void TFeskMenu::XMLToProperty(pugi::xml_node ComNode) {
  TFeskMultiLinksTextComponent::XMLToProperty(ComNode);
  // A height of 0 or less stays: measuring replaces it with the font's.
  const float height = ReadXmlFloat(QStringLiteral("itemHeight"));
  FItemHeight->Value = height > 0 ? FItemHeight->Clamped(height) : height;
  SetSeparatorColor(static_cast<TAlphaColor>(ReadXmlInteger(QStringLiteral("separatorColor"))));
  // Comes last, so that the measuring sees the loaded height.
  RequestMeasure(true);
}

}  // namespace tavlo
