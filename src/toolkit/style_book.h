#pragma once

#include <QString>

class QWidget;

namespace tavlo {

// The application's named control looks ("ButtonRedstyle", "buttonstyle",
// "editstyle", "memostyle", "checkboxstyle", "radiobuttonstyle"). Gives the
// widget the name as its style lookup and the look's style sheet; an unknown name
// only sets the lookup.
void ApplyStyleLookup(QWidget* widget, const QString& styleName);

// The style sheet of a named look; empty for an unknown name.
QString StyleSheetOf(const QString& styleName);

}  // namespace tavlo
