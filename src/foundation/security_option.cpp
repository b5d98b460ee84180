/*
 * Loads and saves an option file whose whole text is enciphered under one key, and enciphers
 * single values under another. Open goes from the file's bytes through deciphering and decoding to
 * ParseData, and a failure on that way ends in KeepBrokenFile and then LoadDefault. Save starts
 * from DataText and hands the cipher to SaveFileAtomically.
 */
#include "foundation/security_option.h"

#include <QFile>
#include <QFileInfo>
#include <nlohmann/json.hpp>

#include "foundation/cipher.h"
#include "foundation/cipher_keys.h"
#include "foundation/logger.h"
#include "foundation/save_file.h"
#include "foundation/settings_files.h"
#include "foundation/text_encoding.h"

namespace tavlo {

QString TSecurityOptionBase::GetFileKey() { return GetCipherKeys().FileKey; }

QString TSecurityOptionBase::GetValueKey() { return GetCipherKeys().ValueKey; }

void TSecurityOptionBase::Open() {
  const QString name = GetFileName();
  if (!QFileInfo::exists(name)) {
    LoadDefault();
    return;
  }
  // Readable by its owner only, also when an earlier run left it wider.
  const QFileInfo info(name);
  constexpr QFileDevice::Permissions kOthers = QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                               QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                               QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
  // Mode 0644 grants group and others reading, so it becomes 0600. Links are left out because
  // setPermissions would change the file they point to.
  if (info.isFile() && !info.isSymLink() && (info.permissions() & kOthers) != 0) {
    QFile::setPermissions(name, kOwnerOnlyPermissions);
  }
  try {
    QByteArray plain;
    if (TDesUtil::DecryptBytes(ReadSettingsFile(name), GetFileKey(), plain) &&
        ParseData(DecodeTextDetect(plain, TTextEncoding::Utf8))) {
      return;
    }
  } catch (const std::exception&) {
    // Unreadable or far too large: damaged like a file that does not decipher.
  }
  KeepBrokenFile();
  LoadDefault();
}

void TSecurityOptionBase::Save() {
  // Without FData there is nothing to write, and the file on disk stays as it is.
  if (!FData) return;
  const QString name = GetFileName();
  QByteArray cipher;
  QString error;
  if (!TDesUtil::EncryptBytes(DataText(), GetFileKey(), cipher)) {
    error = QStringLiteral("enciphering failed");
  } else if (SaveFileAtomically(name, cipher, &error, kOwnerOnlyPermissions)) {
    return;
  }
  TLogger::GetInstance().Error(QStringLiteral("TSecurityOptionBase.Save ") + name + QStringLiteral("  ") + error);
}

QString TSecurityOptionBase::EncryptValue(const QString& Text) {
  QByteArray cipher;
  if (!TDesUtil::EncryptBytes(Text.toUtf8(), GetValueKey(), cipher)) return QString();
  return QString::fromLatin1(cipher.toHex().toUpper());
}

QString TSecurityOptionBase::DecryptValue(const QString& Hex) {
  // Each enciphered byte gives two digits, so an odd length cannot come from EncryptValue.
  if (Hex.isEmpty() || Hex.size() % 2 != 0) return QString();
  // QByteArray::fromHex skips characters that are not hex digits, so foreign text would otherwise
  // be deciphered as if it were merely shorter.
  for (QChar c : Hex) {
    const bool hex = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
    if (!hex) return QString();
  }
  QByteArray plain;
  if (!TDesUtil::DecryptBytes(QByteArray::fromHex(Hex.toLatin1()), GetValueKey(), plain)) return QString();
  return QString::fromUtf8(plain);
}

}  // namespace tavlo
