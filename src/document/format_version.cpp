/*
 * Orders dotted version strings part by part, so the index converters and the version check on
 * opening agree on what is newer.
 */
#include "document/format_version.h"

#include <QStringList>

namespace tavlo {

int CompareFormatVersion(const QString& a, const QString& b) {
  const QString ta = a.trimmed();
  const QString tb = b.trimmed();
  if (ta.isEmpty() || tb.isEmpty()) return int(!ta.isEmpty()) - int(!tb.isEmpty());
  const QStringList pa = ta.split(QLatin1Char('.'));
  const QStringList pb = tb.split(QLatin1Char('.'));
  // Runs to the longer list: "2.9" against "2.9.1" compares 0 with 1 in the third part and gives
  // -1.
  const qsizetype n = std::max(pa.size(), pb.size());
  for (qsizetype i = 0; i < n; ++i) {
    const QString sa = i < pa.size() ? pa[i].trimmed() : QStringLiteral("0");
    const QString sb = i < pb.size() ? pb[i].trimmed() : QStringLiteral("0");
    bool oka = false, okb = false;
    const qint64 va = sa.toLongLong(&oka);
    const qint64 vb = sb.toLongLong(&okb);
    if (oka && okb) {
      if (va != vb) return va < vb ? -1 : 1;
    } else {
      const int c = QString::compare(sa, sb);
      if (c != 0) return c < 0 ? -1 : 1;
    }
  }
  return 0;
}

}  // namespace tavlo
