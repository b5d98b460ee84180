#include "components/base/external_url.h"

#include <QFileInfo>
#include <QUrl>

namespace tavlo {

QString NormaliseExternalURL(const QString& AText) {
  if (AText.isEmpty()) return QString();
  static const QString kFileScheme = QStringLiteral("file:///");
  QString slashed = AText;
  slashed.replace(QLatin1Char('\\'), QLatin1Char('/'));
  if (AText.startsWith(kFileScheme)) return slashed;
  if (QFileInfo::exists(slashed)) return QUrl::fromLocalFile(slashed).toString();
  const QUrl url(AText, QUrl::StrictMode);
  if (!url.isValid()) return QStringLiteral("http://") + AText;
  return url.toString(QUrl::PrettyDecoded);
}

}  // namespace tavlo
