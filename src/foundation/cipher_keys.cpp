/*
 * Resolves the two passwords once, from built-in values and an optional ini file, and shares them
 * through one static object. An explicit reload assigns to that same object, so references handed
 * out earlier see the new values.
 */
#include "foundation/cipher_keys.h"

#include <QFileInfo>

#include "foundation/ini_file.h"
#include "platform/data_paths.h"

namespace tavlo {

namespace {

bool g_loaded = false;

TCipherKeys& Current() {
  static TCipherKeys keys = TCipherKeys::Defaults();
  return keys;
}

}  // namespace

TCipherKeys TCipherKeys::Defaults() {
  TCipherKeys k;
  k.FileKey = QStringLiteral("Tv7q#Lm2@Rx9!Kp4$Wz6^Hn3&Jd8*Fs5(Bc1)Gy0%Ue7");
  k.ValueKey = QStringLiteral("vK3!pX8@tR5#mZ1$wQ7%nB4^hJ6&dL2*sF9(gC0!");
  return k;
}

void LoadCipherKeys() {
  TCipherKeys k = TCipherKeys::Defaults();
  const QString path = platform::DataRoot() + QStringLiteral("/cipher.ini");
  if (QFileInfo::exists(path)) {
    try {
      TMemoryIniFile ini;
      ini.LoadFromFile(path);
      // The current value serves as the fallback, so the file may override just one key.
      k.FileKey = ini.ReadString(QStringLiteral("cipher"), QStringLiteral("FileKey"), k.FileKey);
      k.ValueKey = ini.ReadString(QStringLiteral("cipher"), QStringLiteral("ValueKey"), k.ValueKey);
    } catch (const std::exception&) {
      // An unreadable override leaves the built-in keys.
    }
  }
  Current() = k;
  g_loaded = true;
}

TCipherKeys& GetCipherKeys() {
  // The flag is already set when a caller assigns through the returned reference, so later calls
  // keep that assignment.
  if (!g_loaded) LoadCipherKeys();
  return Current();
}

}  // namespace tavlo
