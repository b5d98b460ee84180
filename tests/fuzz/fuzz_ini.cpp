// An ini file read from disk, then every section, sub-section and key read
// back through the typed readers, and written out again.
#include <QBuffer>
#include <QDir>

#include "foundation/ini_file.h"
#include "fuzz_driver.h"

using namespace tavlo;

namespace {
QString FileName() { return QDir::tempPath() + QStringLiteral("/fuzz.ini"); }
}  // namespace

void FuzzSetUp() {}

void FuzzOne(const QByteArray& AData) {
  if (!fuzz::PutFile(FileName(), AData)) return;
  TMemoryIniFile ini;
  ini.LoadFromFile(FileName());
  for (const QString& section : ini.ReadSections()) {
    (void)ini.ReadSubSections(section, true);
    (void)ini.ReadSectionValues(section);
    for (const QString& key : ini.ReadSection(section)) {
      (void)ini.ReadString(section, key, QString());
      (void)ini.ReadInteger(section, key, 0);
      (void)ini.ReadBool(section, key, false);
      (void)ini.ReadFloat(section, key, 0);
      (void)ini.ReadTime(section, key, QTime());
    }
  }
  QBuffer out;
  out.open(QIODevice::WriteOnly);
  ini.SaveToStream(out);
  ini.SetCaseSensitive(true);
  if (!ini.ReadSections().isEmpty()) ini.EraseSection(ini.ReadSections().constFirst());
}
