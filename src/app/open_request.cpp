/*
 * Takes the raw path bytes through text checks and then disk checks, stopping at the first failure
 * with its reason and an empty result.
 */
#include "app/open_request.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>

namespace tavlo::app {

QString OpenRequestProjectFile(const QByteArray& APath, QString* AReason) {
  const auto refuse = [AReason](const char* AWhy) {
    if (AReason != nullptr) *AReason = QString::fromLatin1(AWhy);
    return QString();
  };
  if (APath.contains('\0')) return refuse("the path holds a NUL byte");
  QStringDecoder decoder(QStringDecoder::Utf8);
  const QString path = decoder(APath);
  if (decoder.hasError()) return refuse("the path is not UTF-8");
  if (path.isEmpty() || !QDir::isAbsolutePath(path)) return refuse("the path is not absolute");
  const QFileInfo file(path);
  // The suffix is what follows the last dot, compared without case, so plan.TVLP passes and
  // plan.tvlp.bak does not.
  if (file.suffix().compare(QLatin1String("tvlp"), Qt::CaseInsensitive) != 0) {
    return refuse("the file is not a project file");
  }
  if (!file.exists() || !file.isFile()) return refuse("no such regular file");
  return file.absoluteFilePath();
}

}  // namespace tavlo::app
