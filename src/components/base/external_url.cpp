#include "components/base/external_url.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

namespace tavlo {

namespace {

bool StartsWithScheme(const QString& AText) {
  static const QRegularExpression kScheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
  return kScheme.match(AText).hasMatch();
}

}  // namespace

QString NormaliseExternalURL(const QString& AText) {
  if (AText.isEmpty()) return QString();
  static const QString kFileScheme = QStringLiteral("file:///");
  QString slashed = AText;
  slashed.replace(QLatin1Char('\\'), QLatin1Char('/'));
  if (AText.startsWith(kFileScheme)) return slashed;
  if (QFileInfo::exists(slashed)) return QUrl::fromLocalFile(slashed).toString();
  const QUrl url(AText, QUrl::StrictMode);
  if (!url.isValid()) {
    // A text that already carries a scheme is what an earlier pass stored:
    // another "http://" in front would grow it at every load.
    if (StartsWithScheme(AText)) return AText;
    return QStringLiteral("http://") + AText;
  }
  const QString pretty = url.toString(QUrl::PrettyDecoded);
  // The decoded form must read back to itself; when decoding made it a text
  // that no longer parses, the encoded form is kept instead.
  if (StartsWithScheme(pretty) || QUrl(pretty, QUrl::StrictMode).isValid()) return pretty;
  return url.toString(QUrl::FullyEncoded);
}

}  // namespace tavlo
