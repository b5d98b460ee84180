/*
 * Turns an e-mail into a folder name and joins it to a store's root, passing emptiness on so that
 * callers never get the bare root.
 */
#include "libraries/common/account_folder.h"

#include <QByteArray>

namespace tavlo {

QString AccountFolderName(const QString& AEmail) {
  if (AEmail.isEmpty()) return {};
  QString name = QString::fromLatin1(AEmail.toUtf8().toBase64());
  name.replace(u'/', u'_');
  return name;
}

QString AccountFolderPath(const QString& ARoot, const QString& AEmail) {
  const QString name = AccountFolderName(AEmail);
  if (ARoot.isEmpty() || name.isEmpty()) return {};
  return ARoot + u'/' + name;
}

}  // namespace tavlo
