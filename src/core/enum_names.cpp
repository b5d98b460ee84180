/*
 * Looks up stored enumeration names and converts between set text and ordinals; TryNameToEnum,
 * SetToText and TextToSet in the header build on these helpers.
 */
#include "core/enum_names.h"

namespace tavlo::enum_detail {

int FindName(const QStringList& names, const QString& name) {
  if (name.isEmpty()) return -1;
  const int exact = static_cast<int>(names.indexOf(name));
  if (exact >= 0) return exact;
  // Reached only when no spelling matches exactly, so names differing just in case still resolve
  // to their own ordinals.
  for (int i = 0; i < names.size(); ++i) {
    if (names[i].compare(name, Qt::CaseInsensitive) == 0) return i;
  }
  return -1;
}

QString JoinSetNames(const QStringList& members) {
  return QLatin1Char('[') + members.join(QLatin1Char(',')) + QLatin1Char(']');
}

QList<int> ParseSetNames(const QStringList& names, const QString& text) {
  QString body = text.trimmed();
  if (body.startsWith(QLatin1Char('['))) body.remove(0, 1);
  if (body.endsWith(QLatin1Char(']'))) body.chop(1);
  QList<int> ordinals;
  for (const QString& part : body.split(QLatin1Char(','))) {
    const int i = FindName(names, part.trimmed());
    // Unknown and repeated names are dropped: with names a and b, "[B, a, b]" gives 1, 0.
    if (i >= 0 && !ordinals.contains(i)) ordinals.append(i);
  }
  return ordinals;
}

}  // namespace tavlo::enum_detail
