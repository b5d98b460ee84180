/*
 * Maps a look's name to a fixed Qt style sheet and puts it on a widget, recording the name in the
 * widget's styleLookup property. Names are compared case-sensitively.
 */
#include "toolkit/style_book.h"

#include <QWidget>

namespace tavlo {

// The rules select by widget class, so a look affects widgets of the class it names, on the target
// or among its descendants. The scroll bar look can thus be set on a container to reach the bars
// inside it.
QString StyleSheetOf(const QString& styleName) {
  if (styleName == QLatin1String("ButtonRedstyle")) {
    return QStringLiteral(
        "QPushButton { background: #41C7D6; color: white; border: 1px solid #41C7D6; border-radius: 3px;"
        " padding: 0 8px; }"
        "QPushButton:hover { background: #5CD0DD; border-color: #5CD0DD; }"
        "QPushButton:pressed { background: #33AEBC; }"
        "QPushButton:disabled { background: #A9E4EB; border-color: #A9E4EB; color: #F0F0F0; }");
  }
  if (styleName == QLatin1String("buttonstyle")) {
    return QStringLiteral(
        "QPushButton { background: white; color: #333333; border: 1px solid #C8C8C8; border-radius: 3px;"
        " padding: 0 8px; }"
        "QPushButton:hover { border-color: #41C7D6; color: #41C7D6; }"
        "QPushButton:pressed { background: #F0F0F0; }"
        "QPushButton:disabled { color: #B0B0B0; border-color: #E0E0E0; }");
  }
  if (styleName == QLatin1String("editstyle")) {
    return QStringLiteral(
        "QLineEdit { background: white; border: 1px solid #C8C8C8; border-radius: 2px; padding: 2px 4px; }"
        "QLineEdit:focus { border-color: #41C7D6; }");
  }
  if (styleName == QLatin1String("memostyle")) {
    return QStringLiteral(
        "QPlainTextEdit { background: white; border: 1px solid #C8C8C8; border-radius: 2px; }"
        "QPlainTextEdit:focus { border-color: #41C7D6; }");
  }
  if (styleName == QLatin1String("scrollbarstyle")) {
    // A grey thumb that stands out from its pale track whatever the desktop's style.
    return QStringLiteral(
        "QScrollBar:vertical { background: #F0F0F0; width: 8px; margin: 0; border: none; }"
        "QScrollBar:horizontal { background: #F0F0F0; height: 8px; margin: 0; border: none; }"
        "QScrollBar::handle:vertical { background: #B4B4B4; min-height: 24px; border-radius: 4px; }"
        "QScrollBar::handle:horizontal { background: #B4B4B4; min-width: 24px; border-radius: 4px; }"
        "QScrollBar::handle:hover, QScrollBar::handle:pressed { background: #8C8C8C; }"
        "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; }"
        "QScrollBar::add-page, QScrollBar::sub-page { background: none; }");
  }
  return {};
}

// The widget must not be null.
void ApplyStyleLookup(QWidget* widget, const QString& styleName) {
  widget->setProperty("styleLookup", styleName);
  const QString sheet = StyleSheetOf(styleName);
  // An empty sheet is not applied, so after "buttonstyle" an unknown name changes the property but
  // leaves the button look in place.
  if (!sheet.isEmpty()) widget->setStyleSheet(sheet);
}

}  // namespace tavlo
