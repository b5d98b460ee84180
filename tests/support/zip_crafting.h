#pragma once

// Crafted ZIP archives for tests: directory records that lie.

#include <QByteArray>
#include <QString>

namespace tavlo::test {

// Rewrites the uncompressed size the central directory declares for AName
// (what readers trust), as a crafted archive would; false when not found.
inline bool SetDeclaredZipSize(QByteArray& AZip, const QString& AName, quint32 ASize) {
  const QByteArray name = AName.toUtf8();
  const QByteArray signature("PK\x01\x02", 4);
  for (qsizetype at = AZip.indexOf(signature); at >= 0 && at + 46 <= AZip.size(); at = AZip.indexOf(signature, at + 4)) {
    const auto byte = [&](qsizetype AOffset) { return static_cast<quint32>(static_cast<unsigned char>(AZip[at + AOffset])); };
    const qsizetype nameLength = static_cast<qsizetype>(byte(28) | (byte(29) << 8));
    if (AZip.mid(at + 46, nameLength) != name) continue;
    for (int i = 0; i < 4; ++i) AZip[at + 24 + i] = static_cast<char>((ASize >> (8 * i)) & 0xff);
    return true;
  }
  return false;
}

}  // namespace tavlo::test
