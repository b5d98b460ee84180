#include <gtest/gtest.h>

#include <QRegularExpression>

#include "document/container_limits.h"
#include "document/project_default_strategy.h"
#include "document/project_file.h"
#include "foundation/errors.h"
#include "container_test_support.h"
#include "support/test_environment.h"

namespace tavlo {
namespace {

using test::Python;

// Writes a ZIP archive entry by entry, exactly as listed (names, duplicates
// and all), as other tools may; every entry is deflated unless it is "stored:".
QByteArray ZipOf(const QStringList& names) {
  const QString file = test::MakeTempFolder() + QStringLiteral("/crafted.zip");
  int code = -1;
  const QString out = Python(QStringLiteral(R"(
import sys, zipfile, warnings
warnings.simplefilter('ignore')
with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:
    for n in sys.argv[2:]:
        z.writestr(zipfile.ZipInfo(n), b'<x/>' if n != 'Main.tvlk' else b'<project/>')
)"),
                             QStringList{file} + names, &code);
  EXPECT_EQ(code, 0) << out.toStdString();
  return ReadProjectFile(file);
}

// The message of the open, empty when it succeeded.
QString OpenMessage(QByteArray stream, TDocumentOpenMode mode = TDocumentOpenMode::omRead) {
  TProjectDefaultDocumentStrategy strategy;
  try {
    strategy.BeforeSave(stream, mode);
  } catch (const EOlvarError& e) {
    EXPECT_FALSE(strategy.IsOpen());
    return e.Message();
  }
  strategy.AfterSave();
  return QString();
}

TEST(UntrustedContainer, DuplicateNamesUnderTheContainersCaseRuleAreRefusedWithTheName) {
  struct Case {
    QStringList names;
    const char* refused;  // the name in the message, or nothing
  } cases[] = {
      {{"Main.tvlk", "TVLB/a.tvlb", "TVLB/a.tvlb"}, "TVLB/a.tvlb"},
      {{"Main.tvlk", "MAIN.TVLK"}, "MAIN.TVLK"},
      {{"Main.tvlk", "tvlb/A.tvlb", "TVLB/a.TVLB"}, "TVLB/a.TVLB"},
      // Only ASCII letters fold: these are two names.
      {{"Main.tvlk", "Config/\xC3\x89t\xC3\xA9.xml", "Config/\xC3\xA9t\xC3\xA9.xml"}, nullptr},
      {{"Main.tvlk", "TVLB/a.tvlb", "TVLB/b.tvlb"}, nullptr},
  };
  for (const Case& c : cases) {
    for (TDocumentOpenMode mode : {TDocumentOpenMode::omRead, TDocumentOpenMode::omReadWrite}) {
      const QString message = OpenMessage(ZipOf(c.names), mode);
      if (c.refused)
        EXPECT_EQ(message, QStringLiteral("Invalid project file: duplicate entry name \"%1\"")
                               .arg(QString::fromUtf8(c.refused)));
      else
        EXPECT_EQ(message, QString()) << c.names.join(' ').toStdString();
    }
  }
}

TEST(UntrustedContainer, EntryNamesThatCouldLeaveTheirFolderRefuseTheOpen) {
  const char* unsafe[] = {"../../x", "/abs/x", "C:\\x", "C:/x", "TVLB\\a.tvlb", "TVLB/../../x", "a//b", ""};
  for (const char* name : unsafe) {
    const QString message = OpenMessage(ZipOf({QStringLiteral("Main.tvlk"), QString::fromUtf8(name)}));
    EXPECT_EQ(message, QStringLiteral("Invalid project file: unsafe entry name \"%1\"").arg(QString::fromUtf8(name)))
        << name;
  }
  // Folder entries other tools add are harmless; the names are found as usual.
  QByteArray stream = ZipOf({"Main.tvlk", "TVLB/", "TVLB/a.tvlb"});
  TProjectDefaultDocumentStrategy strategy;
  strategy.BeforeSave(stream, TDocumentOpenMode::omReadWrite);
  EXPECT_TRUE(strategy.IsExist(QStringLiteral("tvlb/A.TVLB")));
  // The index follows removals and additions made while open.
  strategy.RemoveResource(QStringLiteral("TVLB/A.tvlb"));
  EXPECT_FALSE(strategy.IsExist(QStringLiteral("TVLB/a.tvlb")));
  strategy.AddResource(QStringLiteral("TVLB/B.tvlb"), "<b/>");
  EXPECT_TRUE(strategy.IsExist(QStringLiteral("tvlb/b.tvlb")));
  strategy.AfterSave();
  EXPECT_EQ(test::ContainerEntryNames(stream), (QStringList{"Main.tvlk", "TVLB/", "TVLB/B.tvlb"}));
}

TEST(UntrustedContainer, AnEntryInflatingPastItsDeclaredSizeIsStoppedThere) {
  // Five page entries of 400 MiB of zeros, each declaring 1,000 bytes: 2 MB on
  // disk and within both caps by what they declare. The zeros are deflated a
  // mebibyte at a time, so the test never holds them.
  const QString file = test::MakeTempFolder() + QStringLiteral("/bomb.tvlp");
  int code = -1;
  const QString out = Python(QStringLiteral(R"(
import sys, zlib, struct
c = zlib.compressobj(9, zlib.DEFLATED, -15)
chunk = bytes(1 << 20)
data = b''.join(c.compress(chunk) for _ in range(400)) + c.flush()
out, central = bytearray(), bytearray()
for i in range(5):
    name = ('TVLB/p%d.tvlb' % i).encode()
    offset = len(out)
    out += struct.pack('<IHHHHHIIIHH', 0x04034b50, 20, 0, 8, 0, 0, 0, len(data), 1000, len(name), 0) + name + data
    central += struct.pack('<IHHHHHHIIIHHHHHII', 0x02014b50, 20, 20, 0, 8, 0, 0, 0, len(data), 1000,
                           len(name), 0, 0, 0, 0, 0, offset) + name
end = struct.pack('<IHHHHIIH', 0x06054b50, 0, 0, 5, 5, len(central), len(out), 0)
open(sys.argv[1], 'wb').write(out + central + end)
)"),
                             {file}, &code);
  ASSERT_EQ(code, 0) << out.toStdString();
  QByteArray stream = ReadProjectFile(file);
  ASSERT_LT(stream.size(), 3 * 1024 * 1024);

  TProjectDefaultDocumentStrategy strategy;
  strategy.BeforeSave(stream, TDocumentOpenMode::omRead);
  QByteArray loaded;
  const QString message = test::RaisedMessage<EOlvarError>(
      [&] { strategy.LoadResource(QStringLiteral("TVLB/p0.tvlb"), loaded); });
  EXPECT_EQ(message, QStringLiteral("Invalid project file: entry \"TVLB/p0.tvlb\" is larger than it declares"));
  EXPECT_TRUE(loaded.isEmpty());
  // Refused within one read buffer past the declared size, not after 400 MiB.
  EXPECT_LE(strategy.InflatedBytes(), 1000u + 64 * 1024);
  strategy.AfterSave();
}

}  // namespace
}  // namespace tavlo
