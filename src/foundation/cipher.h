#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;

namespace tavlo {

// Enciphers whole streams under a password with AES-256 in CBC mode. Layout:
// "TVA1", a random 16-byte salt, a random 16-byte IV, the padded cipher text and
// an HMAC-SHA256 over all of it. Cipher and MAC keys come from the password and
// the salt by PBKDF2-HMAC-SHA256, so a wrong password or a changed byte is
// detected instead of yielding garbage.
class TDesUtil {
 public:
  TDesUtil() = delete;

  // Reads PlainText from position 0, writes the cipher form to CipherText from
  // position 0 and leaves CipherText at 0. False on any failure; never raises.
  static bool EntryptStream(QIODevice& PlainText, QIODevice& CipherText, const QString& Key);  // test seam: kept for the tests.
  // The reverse; false on a wrong key, a damaged or foreign stream, or any other failure.
  static bool DecryptStream(QIODevice& PlainText, QIODevice& CipherText, const QString& Key);  // test seam: kept for the tests.

  // The same on byte arrays; nothing on failure.
  static bool EncryptBytes(const QByteArray& Plain, const QString& Key, QByteArray& Cipher);
  static bool DecryptBytes(const QByteArray& Cipher, const QString& Key, QByteArray& Plain);
};

}  // namespace tavlo
