/*
 * Exercises library archives, which are ZIP files, from both sides: folders or in-memory lists are
 * written, and packages are opened, checked, read and extracted. Python's zipfile is the
 * independent partner, reading what was written here and crafting entries that must be refused.
 * Bad input surfaces as ELibArchiveError on the reading side and as false, with a message if asked
 * for, on the writing side. Tests that lower the shared container limits hold a LimitsGuard, since
 * later tests use the same limits.
 */
#include "libraries/common/lib_archive.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "document/container_limits.h"
#include "libraries/folder_listing.h"
#include "libraries/python_zip.h"
#include "support/test_environment.h"
#include "support/zip_crafting.h"

namespace tavlo::test {
namespace {

// Restores the container limits a test lowered.
struct LimitsGuard {
  // Copied when the guard is built, so the guard has to be declared before a limit is changed; its
  // destructor also runs when an ASSERT returns early.
  TContainerLimits saved = ContainerLimits();
  ~LimitsGuard() { ContainerLimits() = saved; }
};

TEST(LibArchive, AFolderWrittenHereReadsInPythonAndExtractsBackWhole) {
  const QString root = MakeTempFolder();
  const QString folder = root + QStringLiteral("/lib");
  WriteFileBytes(folder + QStringLiteral("/index.xml"), "<lib id=\"A-B\"/>");
  WriteFileBytes(folder + QStringLiteral("/thumbs/C-D.png"), QByteArray(3000, 'p'));
  WriteFileBytes(folder + QStringLiteral("/images/\u00e9.png"), "pic");
  WriteFileBytes(folder + QStringLiteral("/.hidden"), "h");
  // A symbolic link in the folder is left out of the archive, neither stored nor followed: it is
  // missing from the Python listing and from Contains below.
  ASSERT_TRUE(QFile::link(QStringLiteral("/etc/hostname"), folder + QStringLiteral("/link")));
  const QString zip = root + QStringLiteral("/lib.fskl");

  QString error;
  ASSERT_TRUE(WriteFolderArchive(folder, zip, &error)) << error.toStdString();

  // Sorting by name makes the output independent of the order of writing. Each line shows the
  // name, whether it is deflated, and the unpacked size; even the 1-byte file is deflated.
  const QString seen = RunPython(QStringLiteral(R"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    for i in sorted(z.infolist(), key=lambda i: i.filename):
        print(i.filename, i.compress_type == zipfile.ZIP_DEFLATED, i.file_size)
)"),
                                 {zip});
  EXPECT_EQ(seen, QStringLiteral(".hidden True 1\nimages/\u00e9.png True 3\nindex.xml True 15\n"
                                 "thumbs/C-D.png True 3000\n"));

  const TLibArchive archive = TLibArchive::OpenFile(zip);
  EXPECT_TRUE(archive.Contains(QStringLiteral("thumbs/C-D.png")));
  EXPECT_TRUE(archive.Contains(QStringLiteral("thumbs\\C-D.png")));
  EXPECT_FALSE(archive.Contains(QStringLiteral("link")));
  EXPECT_EQ(archive.Read(QStringLiteral("index.xml")), QByteArray("<lib id=\"A-B\"/>"));
  EXPECT_THROW(archive.Read(QStringLiteral("missing.xml")), ELibArchiveError);

  const QString target = root + QStringLiteral("/copy");
  // The target already has files: index.xml is replaced by the archive's copy, while kept.txt,
  // which the archive lacks, survives.
  WriteFileBytes(target + QStringLiteral("/index.xml"), "old");
  WriteFileBytes(target + QStringLiteral("/kept.txt"), "kept");
  archive.ExtractAll(target);
  // The link did not reach the archive, so it goes before the source folder is listed as the
  // expected result.
  QFile::remove(folder + QStringLiteral("/link"));
  QStringList expected = FolderListing(folder);
  expected << QStringLiteral("kept.txt 4");
  expected.sort();
  EXPECT_EQ(FolderListing(target), expected);
  EXPECT_EQ(ReadFileBytes(target + QStringLiteral("/index.xml")), QByteArray("<lib id=\"A-B\"/>"));
  // The staging folder went away with the move.
  EXPECT_EQ(QDir(root).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            (QStringList{QStringLiteral("copy"), QStringLiteral("lib"), QStringLiteral("lib.fskl")}));
}

TEST(LibArchive, APackageWithOneBadEntryIsRefusedBeforeAByteIsWritten) {
  LimitsGuard guard;
  // Low enough that the 5000-byte entry of the last row is over it, although its zeros deflate to
  // far less.
  ContainerLimits().MaxEntrySize = 4096;
  // Each package holds a sound "index.xml" first, then its one bad entry.
  struct Row {
    const char* what;
    const char* python;  // adds to the open ZipFile z
    const char* why;
  } rows[] = {
      {"parent", "z.writestr('../evil.txt', 'x')", "Unsafe"},
      {"absolute", "z.writestr('/tmp/abs.txt', 'x')", "Unsafe"},
      {"backslash parent", "z.writestr(zipfile.ZipInfo('..\\\\evil.txt'), 'x')", "Unsafe"},
      {"inner parent", "z.writestr('images/../../x.png', 'x')", "Unsafe"},
      {"drive", "z.writestr('C:/x.txt', 'x')", "Unsafe"},
      {"symbolic link",
       "i = zipfile.ZipInfo('link'); i.create_system = 3; i.external_attr = (0o120777 << 16); "
       "z.writestr(i, '/etc/passwd')",
       "Symbolic link"},
      {"too many entries", "[z.writestr('f%d' % n, '') for n in range(20000)]", "Too many"},
      {"past the cap", "z.writestr('big.bin', b'\\0' * 5000, compress_type=zipfile.ZIP_DEFLATED)", "too large"},
  };
  const QString root = MakeTempFolder();
  // The data folder is watched too, so that files staged there and left behind would show.
  const QString dataRoot = QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME"));
  for (const Row& row : rows) {
    const QString zip = root + QStringLiteral("/bad.fskl");
    // The script ends in four spaces, so the row's snippet runs inside the with block while z is
    // open.
    RunPython(QStringLiteral("import sys, zipfile\nwith zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
                             "    z.writestr('index.xml', '<lib id=\"A-B\"/>')\n    ") +
                  QString::fromLatin1(row.python),
              {zip});
    // Taken after the package is written, so the package itself is in both listings.
    const QStringList before = FolderListing(root);
    const QStringList dataBefore = FolderListing(dataRoot);

    EXPECT_THROW(TLibArchive::OpenFile(zip).ExtractAll(root + QStringLiteral("/target")), ELibArchiveError)
        << row.what;
    // Check has to refuse the package without any extraction; the message is matched so that a row
    // refused for another reason fails.
    try {
      TLibArchive::OpenFile(zip).Check();
      ADD_FAILURE() << row.what << " passed the check";
    } catch (const ELibArchiveError& error) {
      EXPECT_TRUE(error.Message().contains(QLatin1String(row.why))) << row.what << ": " << error.what();
    }

    EXPECT_EQ(FolderListing(root), before) << row.what;
    EXPECT_EQ(FolderListing(dataRoot), dataBefore) << row.what;
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/abs.txt"))) << row.what;
    QFile::remove(zip);
  }
}

TEST(LibArchive, EntriesNamedWithBackslashesAreReadAsFolders) {
  const QString root = MakeTempFolder();
  const QString zip = root + QStringLiteral("/old.fskl");
  // Where the system separator is "/", ZipInfo keeps the backslash, so the stored name really
  // contains one.
  RunPython(QStringLiteral("import sys, zipfile\nwith zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
                           "    z.writestr(zipfile.ZipInfo('images\\\\G.png'), 'png')\n"),
            {zip});
  const TLibArchive archive = TLibArchive::OpenFile(zip);
  EXPECT_EQ(archive.Names(), QStringList{QStringLiteral("images/G.png")});
  archive.ExtractAll(root + QStringLiteral("/lib"));
  EXPECT_EQ(ReadFileBytes(root + QStringLiteral("/lib/images/G.png")), QByteArray("png"));
}

TEST(LibArchive, ArchivesInMemoryAndDamagedOnes) {
  // Each entry is a name, a source path and bytes; with an empty path the bytes are taken.
  const QByteArray bytes = BuildLibArchive({{QStringLiteral("a/b.txt"), {}, "one"}, {QStringLiteral("c"), {}, "two"}});
  const TLibArchive archive = TLibArchive::OpenBytes(bytes);
  EXPECT_EQ(archive.Names(), (QStringList{QStringLiteral("a/b.txt"), QStringLiteral("c")}));
  EXPECT_EQ(archive.Read(QStringLiteral("c")), QByteArray("two"));

  const QString root = MakeTempFolder();
  // Starts with the letters of a ZIP signature, so those two bytes alone must not decide.
  WriteFileBytes(root + QStringLiteral("/not.zip"), "PK but not really");
  EXPECT_THROW(TLibArchive::OpenFile(root + QStringLiteral("/not.zip")), ELibArchiveError);
  EXPECT_THROW(TLibArchive::OpenFile(root + QStringLiteral("/missing.zip")), ELibArchiveError);
  // A ZIP keeps its directory at the end, so the first half has lost it.
  EXPECT_THROW(TLibArchive::OpenBytes(bytes.left(bytes.size() / 2)), ELibArchiveError);
}

TEST(LibArchive, ReadsOfOneArchiveCountTogetherAndStopAtTheDeclaredSize) {
  LimitsGuard guard;
  ContainerLimits().MaxEntrySize = 64 * 1024;
  ContainerLimits().MaxTotalSize = 100 * 1024;
  const QByteArray part(40 * 1024, 'x');
  // Each 40 KiB part is under the 64 KiB entry cap, but the reads add up: 40, 80, then 120 KiB,
  // past the total of 100. Opening does not throw; the third read does.
  const TLibArchive three = TLibArchive::OpenBytes(BuildLibArchive(
      {{QStringLiteral("a"), {}, part}, {QStringLiteral("b"), {}, part}, {QStringLiteral("c"), {}, part}}));
  EXPECT_EQ(three.Read(QStringLiteral("a")), part);
  EXPECT_EQ(three.Read(QStringLiteral("b")), part);
  EXPECT_THROW(three.Read(QStringLiteral("c")), ELibArchiveError);

  // 40 KiB that say they are 100 bytes: within the entry cap, but not its own size.
  QByteArray lying = BuildLibArchive({{QStringLiteral("a"), {}, part}});
  ASSERT_TRUE(SetDeclaredZipSize(lying, QStringLiteral("a"), 100));
  const TLibArchive archive = TLibArchive::OpenBytes(lying);
  // Check goes by the declared 100 bytes and passes; the mismatch comes out when the data is
  // unpacked, and no file may remain from it.
  EXPECT_NO_THROW(archive.Check());
  EXPECT_THROW(archive.Read(QStringLiteral("a")), ELibArchiveError);
  const QString root = MakeTempFolder();
  EXPECT_THROW(archive.ExtractAll(root + QStringLiteral("/lib")), ELibArchiveError);
  EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/lib/a")));
}

TEST(LibArchive, AFailedWriteLeavesAnExistingFileByteForByte) {
  const QString root = MakeTempFolder();
  const QString zip = root + QStringLiteral("/out.fskl");
  const QByteArray old = BuildLibArchive({{QStringLiteral("old.txt"), {}, "old"}});
  WriteFileBytes(zip, old);
  struct Row {
    const char* what;
    QList<TLibArchiveFile> files;
    QString target;
  } rows[] = {
      {"a source vanished", {{QStringLiteral("a.txt"), root + QStringLiteral("/gone.txt"), {}}}, zip},
      {"the target is a folder", {{QStringLiteral("a.txt"), {}, "a"}}, root},
  };
  for (const Row& row : rows) {
    QString error;
    EXPECT_FALSE(WriteLibArchive(row.target, row.files, &error)) << row.what;
    EXPECT_FALSE(error.isEmpty()) << row.what;
    EXPECT_EQ(ReadFileBytes(zip), old) << row.what;
  }
  EXPECT_FALSE(WriteFolderArchive(root + QStringLiteral("/no-folder"), zip));
  EXPECT_EQ(ReadFileBytes(zip), old);
  // Hidden files are listed too, so a temporary file left by a failed write would show.
  EXPECT_EQ(QDir(root).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("out.fskl")});
}

}  // namespace
}  // namespace tavlo::test
