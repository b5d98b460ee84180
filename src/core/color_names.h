#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "platform/alpha_color.h"

namespace tavlo {

// One row of the colour-name table: the names users may type for a colour.
struct TColorRecd {
  // A colour without alpha byte (below 0x1000000) is made opaque.
  TColorRecd(QStringList keys, TAlphaColor color);
  // The input, trimmed and lower-cased and without a leading "#" or "$", equals
  // one of the row's names (trimmed and lower-cased).
  bool IsEqual(const QString& name) const;

  QStringList FKey;
  TAlphaColor FColor;
};

// The colour-name table in its fixed order (Japanese, Chinese and English names
// and the hexadecimal code of twelve colours).
const QList<TColorRecd>& ColorNameList();

// The colour of the first row with that name; 0 when none.
TAlphaColor GetDefaultColor(const QString& name);
// The colour for the next data item: walks the table from index, skipping rows
// whose colour equals either excluded colour, and advances index past the row used.
TAlphaColor GetDefaultColor(TAlphaColor exclude1, TAlphaColor exclude2, int& index);
// "#" and exactly 6 or 3 hexadecimal digits, ignoring blanks around and letter case.
bool IsColorText(const QString& text);
// A colour name, or a "#" code; 0 for anything else.
TAlphaColor ParseColorByText(const QString& text);

}  // namespace tavlo
