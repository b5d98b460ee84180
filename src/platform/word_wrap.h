#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

namespace tavlo {

// The lines of AText wrapped to AWidth in AFont, broken only between words: a
// word wider than AWidth keeps a line of its own, whole. Line breaks of the
// text stay; blanks at the ends of wrapped lines are dropped.
QStringList WrapAtWordBoundaries(const QString& AText, const QFont& AFont, qreal AWidth);

}  // namespace tavlo
