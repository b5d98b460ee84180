#pragma once

// Text routines of the text component kinds that need no component.

#include <QPointF>
#include <QSizeF>
#include <QString>

#include "core/editor_types.h"

namespace tavlo {

// The plain text a text area shows for its marked-up text: emphasis marks
// (_ * [ ] -), "&" pairs and colour spans removed, escaped marks kept as plain
// characters.
QString StripTextMarkup(const QString& textArea);

// True when nothing but line breaks, full-width spaces and characters below 33 remain.
bool IsBlankText(const QString& text);

// The non-empty lines of text joined with CR LF; a line of blanks is not empty.
QString RemoveEmptyLines(const QString& text);

// How far an automatically sized text component moves so that its text stays
// anchored by its alignment after its size went from oldSize to newSize.
QPointF GetAdjustPositionOffset(THoriAlign hAlign, TVertAlign vAlign, QSizeF oldSize,
                                QSizeF newSize);

}  // namespace tavlo
