/*
 * Lets a text component draw radio buttons and check boxes through the drawing functions that work
 * on a bare canvas. Both entry points pass their arguments to one helper together with the canvas
 * function to run. The helper fetches the component's canvas, sets the font and then calls that
 * function.
 */
#include "components/base/text_component_drawing.h"

#include "components/base/draw_routines.h"
#include "components/base/fesk_text_component.h"
#include "core/range.h"

namespace tavlo {

namespace {

// The painter a scene hands to an item already carries the item's effective
// opacity, so the drawing adds none of its own.
constexpr qreal kOpacityOnItemCanvas = 1;

using TCanvasForm = void (*)(TCanvas&, qreal, const QRectF&, float, float, TFeskComStatus,
                             TAlphaColor, const QString&, THoriDirection, THoriAlign, TAlphaColor,
                             bool);

// The function pointer is the only thing that differs between the two controls, so the canvas
// check and the font setup exist once.
void DrawWithTextStyle(TCanvasForm form, TFeskTextComponent& com, const QRectF& rect,
                       const TRange& iconSize, float gap, TFeskComStatus status,
                       TAlphaColor iconColor, const QString& text, THoriDirection direction,
                       THoriAlign align, TAlphaColor textColor, bool checked) {
  TCanvas* canvas = com.Canvas();
  if (canvas == nullptr) return;
  // Must come before the call below: the canvas function receives no font argument and draws its
  // caption with what the canvas holds.
  com.ApplyCanvasFont();
  form(*canvas, kOpacityOnItemCanvas, rect, iconSize.Value, gap, status, iconColor, text,
       direction, align, textColor, checked);
}

}  // namespace

void DrawRadioButton(TFeskTextComponent& com, const QRectF& rect, const TRange& iconSize,
                     float gap, TFeskComStatus status, TAlphaColor iconColor, const QString& text,
                     THoriDirection direction, THoriAlign align, TAlphaColor textColor,
                     bool checked) {
  // The name is overloaded. The parameter type TCanvasForm selects the overload taking a TCanvas,
  // not this function, so a changed canvas signature must be changed in TCanvasForm too.
  DrawWithTextStyle(&DrawRadioButton, com, rect, iconSize, gap, status, iconColor, text, direction,
                    align, textColor, checked);
}

void DrawCheckBox(TFeskTextComponent& com, const QRectF& rect, const TRange& iconSize, float gap,
                  TFeskComStatus status, TAlphaColor iconColor, const QString& text,
                  THoriDirection direction, THoriAlign align, TAlphaColor textColor,
                  bool checked) {
  DrawWithTextStyle(&DrawCheckBox, com, rect, iconSize, gap, status, iconColor, text, direction,
                    align, textColor, checked);
}

}  // namespace tavlo
