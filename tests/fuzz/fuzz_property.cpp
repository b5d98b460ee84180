// A property file read from disk, every item read back, written out again.
#include <QBuffer>
#include <QDir>

#include "foundation/properties_file.h"
#include "fuzz_driver.h"

using namespace tavlo;

namespace {
QString FileName() { return QDir::tempPath() + QStringLiteral("/fuzz.property"); }
}  // namespace

void FuzzSetUp() {}

void FuzzOne(const QByteArray& AData) {
  if (!fuzz::PutFile(FileName(), AData)) return;
  TProperties properties;
  properties.LoadFromFile(FileName());
  for (int i = 0; i < properties.Count(); ++i) (void)properties.GetProperty(properties.Items(i).Name);
  QBuffer out;
  out.open(QIODevice::ReadWrite);
  properties.SaveToStream(out);
}
