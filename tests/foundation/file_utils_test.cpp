/*
 * Exercises the file helpers on real files in fresh temporary folders: creating folder chains,
 * copying files and trees, deleting, ageing out old files, listing and MD5 digests. One rule runs
 * through the copy and delete tests: a symbolic link is handled as a link, so it may be copied,
 * replaced or removed, but what it points to stays untouched. The age tests swap the process-wide
 * clock, and one also the statx call; the setters return the previous function, which must be put
 * back at the end.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>

#include "foundation/errors.h"
#include "foundation/file_utils.h"
#include "platform/data_paths.h"
#include "support/test_environment.h"

using namespace tavlo;
using tavlo::test::MakeTempFolder;

namespace {

// Creates missing parent folders first. ASSERT_TRUE needs a void function and leaves just this
// helper, so after a failed open the calling test is marked as failed but runs on.
void WriteTestFile(const QString& path, const QByteArray& content) {
  QDir().mkpath(QFileInfo(path).path());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(content);
}

// The marker tells a file that cannot be opened from an empty one.
QByteArray ReadTestFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Levels(2) gives "/d/d", a chain of folders to hang below an existing one.
QString Levels(int count) {
  QString path;
  for (int i = 0; i < count; ++i) path += QStringLiteral("/d");
  return path;
}

}  // namespace

TEST(FileUtils, ForceDirectoryCreatesUpTo99LevelsAndRefuses100) {
  const QString base = MakeTempFolder();
  // The base exists already, so "/x" plus 98 levels makes 99 folders to create. Below, "/y" plus
  // 99 makes 100, one too many.
  ForceDirectory(base + QStringLiteral("/x") + Levels(98));
  EXPECT_TRUE(QFileInfo(base + QStringLiteral("/x") + Levels(98)).isDir());

  try {
    ForceDirectory(base + QStringLiteral("/y") + Levels(99));
    FAIL() << "100 missing levels were accepted";
  } catch (const EDirPathError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Dir is Invalid."));
  }
  // The depth is judged before anything is created: not even the first level is left behind.
  EXPECT_FALSE(QFileInfo::exists(base + QStringLiteral("/y")));
  EXPECT_THROW(ForceDirectory(QString()), EDirPathError);

  // Relative paths land in the documents folder; the current folder stays.
  const QString before = QDir::currentPath();
  ForceDirectory(QStringLiteral("a/b"));
  EXPECT_TRUE(QFileInfo(platform::DocumentsFolder() + QStringLiteral("/a/b")).isDir());
  EXPECT_EQ(QDir::currentPath(), before);
  // The expected path has no trace of "a": the ".." cancels it, though the path need not exist.
  EXPECT_EQ(ExpandPath(QStringLiteral("a/../c")), platform::DocumentsFolder() + QStringLiteral("/c"));

  // Treats the last part as a file name and creates just the folders above it.
  ForceFileDirectory(base + QStringLiteral("/f/g/file.txt"));
  EXPECT_TRUE(QFileInfo(base + QStringLiteral("/f/g")).isDir());
  EXPECT_FALSE(QFileInfo::exists(base + QStringLiteral("/f/g/file.txt")));
}

TEST(FileUtils, ForceCopyFileReplacesOnlyAfterCopyingAndNeverEatsItsSource) {
  const QString base = MakeTempFolder();
  const QString src = base + QStringLiteral("/src.txt");
  WriteTestFile(src, "payload");

  // The same file under other names: nothing happens, the file keeps its content.
  ForceCopyFile(src, src);
  // Comparing path texts would not be enough: "/./" and the link both name the source itself.
  // Removing the target before copying would then destroy the only copy of the content.
  ForceCopyFile(src, base + QStringLiteral("/./src.txt"));
  ASSERT_TRUE(QFile::link(src, base + QStringLiteral("/alias.txt")));
  ForceCopyFile(src, base + QStringLiteral("/alias.txt"));
  EXPECT_EQ(ReadTestFile(src), QByteArray("payload"));

  // A read-only source gives a writable copy; a read-only target is replaced.
  QFile::setPermissions(src, QFileDevice::ReadOwner);
  const QString dst = base + QStringLiteral("/out/dst.txt");
  WriteTestFile(dst, "old");
  QFile::setPermissions(dst, QFileDevice::ReadOwner);
  ForceCopyFile(src, dst);
  EXPECT_EQ(ReadTestFile(dst), QByteArray("payload"));
  // The source was made read-only above, so a copy that took over its permissions would lack this
  // bit.
  EXPECT_TRUE(QFileInfo(dst).permissions() & QFileDevice::WriteOwner);

  // A failed copy leaves the old target in place.
  WriteTestFile(base + QStringLiteral("/keep.txt"), "keep");
  // The missing source makes the copy fail; deleting the target beforehand would have lost "keep".
  EXPECT_THROW(ForceCopyFile(base + QStringLiteral("/missing.txt"), base + QStringLiteral("/keep.txt")),
               EInOutError);
  EXPECT_EQ(ReadTestFile(base + QStringLiteral("/keep.txt")), QByteArray("keep"));
}

TEST(FileUtils, TreeWalkersStayInsideTheTreeAndLeaveLinkTargetsAlone) {
  const QString base = MakeTempFolder();
  const QString outside = base + QStringLiteral("/outside");
  WriteTestFile(outside + QStringLiteral("/precious.txt"), "precious");

  const QString tree = base + QStringLiteral("/tree");
  WriteTestFile(tree + QStringLiteral("/a.txt"), "0123456789");
  WriteTestFile(tree + QStringLiteral("/sub/b.txt"), "01234");
  WriteTestFile(tree + QStringLiteral("/.hidden"), "");
  // Both links lead out of the tree, one to a folder and one to a file, so a walker that followed
  // either would reach precious.txt.
  ASSERT_TRUE(QFile::link(outside, tree + QStringLiteral("/sub/dirlink")));
  ASSERT_TRUE(QFile::link(outside + QStringLiteral("/precious.txt"), tree + QStringLiteral("/filelink")));

  // 10 + 5 + 0 = 15 bytes: the hidden file is empty and the links add nothing. Following them
  // would add the 8 bytes of precious.txt once per link.
  EXPECT_EQ(GetDirectorySize(tree), 15);
  EXPECT_EQ(GetDirectorySize(base + QStringLiteral("/missing")), 0);
  EXPECT_EQ(FileSizeOf(tree + QStringLiteral("/a.txt")), 10);
  EXPECT_EQ(FileSizeOf(tree + QStringLiteral("/none")), 0);

  const QString copy = base + QStringLiteral("/copy");
  CopyDirectory(tree, copy);
  EXPECT_EQ(ReadTestFile(copy + QStringLiteral("/sub/b.txt")), QByteArray("01234"));
  EXPECT_TRUE(QFileInfo(copy + QStringLiteral("/sub/dirlink")).isSymLink());
  // A destination inside the source is refused, since the walk would otherwise run into its own
  // output.
  EXPECT_THROW(CopyDirectory(tree, tree + QStringLiteral("/sub/inner")), EInOutError);
  EXPECT_THROW(CopyDirectory(base + QStringLiteral("/missing"), base + QStringLiteral("/c2")), EInOutError);

  // With false the top folder itself stays and just its content goes; with true, as used below,
  // the folder goes too.
  DeleteDirectory(tree, false);
  EXPECT_TRUE(QFileInfo(tree).isDir());
  // The Hidden and System filters matter: without them a leftover .hidden or a dangling link would
  // go unnoticed.
  EXPECT_TRUE(QDir(tree).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).isEmpty());
  DeleteDirectory(copy, true);
  EXPECT_FALSE(QFileInfo::exists(copy));
  EXPECT_EQ(ReadTestFile(outside + QStringLiteral("/precious.txt")), QByteArray("precious"));

  // A start folder that is itself a link: the link goes, its target stays whole.
  ASSERT_TRUE(QFile::link(outside, base + QStringLiteral("/startlink")));
  DeleteDirectory(base + QStringLiteral("/startlink"), true);
  // isSymLink looks at the link itself, whereas exists would follow it to its target.
  EXPECT_FALSE(QFileInfo(base + QStringLiteral("/startlink")).isSymLink());
  EXPECT_EQ(ReadTestFile(outside + QStringLiteral("/precious.txt")), QByteArray("precious"));

  DeleteDirectory(base + QStringLiteral("/missing"), true);  // nothing to do, no error
}

TEST(FileUtils, DeleteOldFilesCountsWholeDaysOnTheInjectedClock) {
  const QString dir = MakeTempFolder();
  const QString file = dir + QStringLiteral("/old.txt");
  WriteTestFile(file, "x");
  WriteTestFile(dir + QStringLiteral("/sub/inner.txt"), "y");
  QDir().mkpath(dir + QStringLiteral("/empty"));
  const QDateTime created = FileCreationTime(file);
  ASSERT_TRUE(created.isValid());

  // 6 * 24 + 23 = 167 hours after creation, one hour short of seven days. An age rounded up to
  // whole days would already delete both files.
  FileClock previous = SetFileClock([&] { return created.addSecs((6 * 24 + 23) * 3600); });
  DeleteOldFiles(dir, 7);
  EXPECT_TRUE(QFileInfo::exists(file));
  EXPECT_TRUE(QFileInfo::exists(dir + QStringLiteral("/sub/inner.txt")));
  EXPECT_FALSE(QFileInfo::exists(dir + QStringLiteral("/empty")));  // empty from the start

  // The clock is based on old.txt, and inner.txt was created slightly later. The extra 60 seconds
  // make sure that both are past seven days.
  SetFileClock([&] { return created.addDays(7).addSecs(60); });
  DeleteOldFiles(dir, 7);
  EXPECT_FALSE(QFileInfo::exists(file));
  EXPECT_FALSE(QFileInfo::exists(dir + QStringLiteral("/sub")));  // emptied, so removed
  EXPECT_TRUE(QFileInfo(dir).isDir());                           // the top folder stays
  // The injected clocks refer to the local variable created, so they must be gone before the test
  // returns.
  SetFileClock(previous);
}

TEST(FileUtils, WithoutStatxTheAgeComesFromTheModificationTime) {
  // As on a kernel or in a sandbox without the call.
  const StatxCall previousStatx = SetStatxCall([](int, const char*, int, unsigned int, struct statx*) {
    // A failed system call as a C caller sees it: the result is -1 and the reason is in errno.
    errno = ENOSYS;
    return -1;
  });
  // A fixed time makes the ages exact. The first case lies right on the limit: 7 * 24 * 3600 =
  // 604800 seconds are seven whole days, and the file is deleted.
  const QDateTime now = QDateTime(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC);
  const FileClock previousClock = SetFileClock([&] { return now; });
  struct Case {
    const char* name;
    qint64 ageSeconds;
    bool deleted;
  };
  const Case cases[] = {
      {"seven days", 7 * 24 * 3600, true},
      {"thirty days", 30 * 24 * 3600, true},
      {"six days and 23 hours", (6 * 24 + 23) * 3600, false},
      {"just written", 0, false},
  };
  const QString dir = MakeTempFolder();
  for (const Case& c : cases) {
    const QString file = dir + QStringLiteral("/sub/") + QString::fromLatin1(c.name);
    WriteTestFile(file, "x");
    QFile f(file);
    // setFileTime needs an open file, and ReadWrite opens it without discarding the content.
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(now.addSecs(-c.ageSeconds), QFileDevice::FileModificationTime));
    f.close();
    // Shows that the fallback is in use: the real creation time would be the moment of the test
    // run, not the time set above.
    EXPECT_EQ(FileCreationTime(file), now.addSecs(-c.ageSeconds)) << c.name;
  }
  DeleteOldFiles(dir, 7);
  for (const Case& c : cases) {
    EXPECT_EQ(QFileInfo::exists(dir + QStringLiteral("/sub/") + QString::fromLatin1(c.name)), !c.deleted) << c.name;
  }
  SetFileClock(previousClock);
  SetStatxCall(previousStatx);
  // This file has age 0 and survived the deletion, so it can still be queried, now through the
  // previous statx call.
  EXPECT_TRUE(FileCreationTime(dir + QStringLiteral("/sub/just written")).isValid());
}

TEST(FileUtils, CopiesReplaceALinkAtTheDestinationAndLeaveItsTargetAlone) {
  const QString base = MakeTempFolder();
  const QString outside = base + QStringLiteral("/outside");
  WriteTestFile(outside + QStringLiteral("/precious.txt"), "precious");
  WriteTestFile(outside + QStringLiteral("/dir/inner.txt"), "inner");
  const QString source = base + QStringLiteral("/source");
  WriteTestFile(source + QStringLiteral("/file.txt"), "new file");
  WriteTestFile(source + QStringLiteral("/dir/inner.txt"), "new inner");
  // Exists in the source alone, so finding it under outside/dir later would prove that a copy went
  // through a link.
  WriteTestFile(source + QStringLiteral("/dir/more.txt"), "more");

  // A single file copied onto a link to a file elsewhere.
  const QString single = base + QStringLiteral("/single.txt");
  ASSERT_TRUE(QFile::link(outside + QStringLiteral("/precious.txt"), single));
  // The link itself has to give way to a regular file; opening it for writing would overwrite
  // precious.txt.
  ForceCopyFile(source + QStringLiteral("/file.txt"), single);
  EXPECT_FALSE(QFileInfo(single).isSymLink());
  EXPECT_EQ(ReadTestFile(single), QByteArray("new file"));

  // A tree copied where links stand for one of its files and one of its folders,
  // and where the whole destination is a link.
  const QString dest = base + QStringLiteral("/dest");
  QDir().mkpath(dest);
  ASSERT_TRUE(QFile::link(outside + QStringLiteral("/precious.txt"), dest + QStringLiteral("/file.txt")));
  ASSERT_TRUE(QFile::link(outside + QStringLiteral("/dir"), dest + QStringLiteral("/dir")));
  // The link dest/dir must be replaced by a real folder before the walk writes into it.
  CopyDirectory(source, dest);
  const QString linkedDest = base + QStringLiteral("/linked");
  ASSERT_TRUE(QFile::link(outside + QStringLiteral("/dir"), linkedDest));
  CopyDirectory(source, linkedDest);

  // Both destinations must end up as the same tree of real files and folders, whichever part was a
  // link before.
  for (const QString& root : {dest, linkedDest}) {
    SCOPED_TRACE(root.toStdString());
    EXPECT_FALSE(QFileInfo(root).isSymLink());
    EXPECT_FALSE(QFileInfo(root + QStringLiteral("/file.txt")).isSymLink());
    EXPECT_FALSE(QFileInfo(root + QStringLiteral("/dir")).isSymLink());
    EXPECT_EQ(ReadTestFile(root + QStringLiteral("/file.txt")), QByteArray("new file"));
    EXPECT_EQ(ReadTestFile(root + QStringLiteral("/dir/inner.txt")), QByteArray("new inner"));
    EXPECT_EQ(ReadTestFile(root + QStringLiteral("/dir/more.txt")), QByteArray("more"));
  }
  EXPECT_EQ(ReadTestFile(outside + QStringLiteral("/precious.txt")), QByteArray("precious"));
  EXPECT_EQ(ReadTestFile(outside + QStringLiteral("/dir/inner.txt")), QByteArray("inner"));
  // more.txt would appear here if dest/dir had been followed, and file.txt if the linked
  // destination had been.
  EXPECT_FALSE(QFileInfo::exists(outside + QStringLiteral("/dir/more.txt")));
  EXPECT_FALSE(QFileInfo::exists(outside + QStringLiteral("/dir/file.txt")));
}

TEST(FileUtils, DeleteFileIfExistsAndListFiles) {
  const QString dir = MakeTempFolder();
  WriteTestFile(dir + QStringLiteral("/a.xml"), "1");
  WriteTestFile(dir + QStringLiteral("/b.txt"), "2");
  // A folder whose name fits the extension, to show that folders are not listed as files.
  QDir().mkpath(dir + QStringLiteral("/folder.xml"));
  // The extension is compared without regard to case: ".XML" finds a.xml.
  EXPECT_EQ(ListFiles(dir, QStringLiteral(".XML")), QStringList{dir + QStringLiteral("/a.xml")});
  EXPECT_EQ(ListFiles(dir).size(), 2);
  EXPECT_TRUE(ListFiles(dir + QStringLiteral("/missing")).isEmpty());

  QFile::setPermissions(dir + QStringLiteral("/b.txt"), QFileDevice::ReadOwner);
  // With true as the second argument a read-only file is deleted as well; a missing one, as below,
  // is no error.
  DeleteFileIfExists(dir + QStringLiteral("/b.txt"), true);
  EXPECT_FALSE(QFileInfo::exists(dir + QStringLiteral("/b.txt")));
  DeleteFileIfExists(dir + QStringLiteral("/none"), true);
}

TEST(FileUtils, Md5Digests) {
  // Digests are written in upper-case hex. Text, stream and file all give this value for "abc", so
  // text is hashed with one byte per ASCII character, not as UTF-16.
  EXPECT_EQ(GetTextMD5(QStringLiteral("abc")), QStringLiteral("900150983CD24FB0D6963F7D28E17F72"));
  EXPECT_EQ(GetTextMD5(QString()), QStringLiteral("D41D8CD98F00B204E9800998ECF8427E"));
  EXPECT_EQ(GetTextMD5(QString::fromUtf8("中")), QStringLiteral("AED1DFBC31703955E64806B799B67645"));

  QByteArray data("abc");
  QBuffer stream(&data);
  ASSERT_TRUE(stream.open(QIODevice::ReadOnly));
  // Starting at the end shows that GetStreamMD5 rewinds by itself; reading on from here would give
  // the digest of empty input. Afterwards the stream stands at its end again.
  stream.seek(stream.size());
  EXPECT_EQ(GetStreamMD5(stream), QStringLiteral("900150983CD24FB0D6963F7D28E17F72"));
  EXPECT_TRUE(stream.atEnd());

  const QString file = MakeTempFolder() + QStringLiteral("/f.bin");
  WriteTestFile(file, "abc");
  EXPECT_EQ(GetFileMD5(file), QStringLiteral("900150983CD24FB0D6963F7D28E17F72"));
  // An unreadable file raises an error, so it cannot be mistaken for an empty one with a valid
  // digest.
  EXPECT_THROW(GetFileMD5(file + QStringLiteral(".missing")), EInOutError);

  // The null variant is a value of its own: neither an invalid QVariant nor one holding 0 counts
  // as null.
  EXPECT_TRUE(IsNullVariant(NullVariant()));
  EXPECT_FALSE(IsNullVariant(QVariant()));
  EXPECT_FALSE(IsNullVariant(QVariant(0)));
}
