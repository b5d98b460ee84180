/*
 * Escapes text and wraps it in a whitespace-preserving paragraph; empty text stays empty.
 */
#include "toolkit/plain_tool_tip.h"

namespace tavlo {

QString PlainToolTip(const QString& AText) {
  if (AText.isEmpty()) return AText;
  return QStringLiteral("<p style=\"white-space:pre\">") + AText.toHtmlEscaped() + QStringLiteral("</p>");
}

}  // namespace tavlo
