#pragma once

// The radio button and the check box of the text kinds, drawn on the text
// component's canvas in its own text style.

#include <QRectF>
#include <QString>

#include "core/editor_types.h"
#include "platform/alpha_color.h"

namespace tavlo {

class TFeskTextComponent;
class TRange;

// Icon and caption in rect on the canvas the component is being painted on
// (nothing outside painting), in the font ApplyCanvasFont sets; iconSize's value is the
// icon's side. Geometry and faded colours as the canvas forms draw them.
void DrawRadioButton(TFeskTextComponent& com, const QRectF& rect, const TRange& iconSize,
                     float gap, TFeskComStatus status, TAlphaColor iconColor, const QString& text,
                     THoriDirection direction, THoriAlign align, TAlphaColor textColor,
                     bool checked);
void DrawCheckBox(TFeskTextComponent& com, const QRectF& rect, const TRange& iconSize, float gap,
                  TFeskComStatus status, TAlphaColor iconColor, const QString& text,
                  THoriDirection direction, THoriAlign align, TAlphaColor textColor, bool checked);

}  // namespace tavlo
