#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>

#include "foundation/file_utils.h"
#include "support/test_environment.h"

namespace tavlo::test {
namespace {

// Sets the modification time of an entry itself (a link's own time, not its target's).
bool SetAge(const QString& path, const QDateTime& now, int days) {
  const qint64 seconds = now.addDays(-days).toSecsSinceEpoch();
  const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
  return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

// The clean-up of the temporary and update folders at exit: files a week old go,
// younger ones stay, and nothing is reached through a link.
TEST(OldFilesCleanup, SparesYoungFilesAndNeverFollowsALink) {
  // Without a birth time the age is the modification time, which the test can set.
  const StatxCall previousStatx = SetStatxCall([](int, const char*, int, unsigned int, struct statx*) {
    errno = ENOSYS;
    return -1;
  });
  const QDateTime now = QDateTime(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC);
  const FileClock previousClock = SetFileClock([&] { return now; });

  const QString base = MakeTempFolder();
  const QString temp = base + QStringLiteral("/temp");
  const QString outside = base + QStringLiteral("/outside");
  WriteFileBytes(temp + QStringLiteral("/six.txt"), "young");
  WriteFileBytes(temp + QStringLiteral("/sub/eight.txt"), "old");
  WriteFileBytes(outside + QStringLiteral("/precious.txt"), "precious");
  ASSERT_TRUE(QFile::link(outside, temp + QStringLiteral("/linked")));
  ASSERT_TRUE(QFile::link(outside + QStringLiteral("/precious.txt"), temp + QStringLiteral("/filelink")));
  struct Aged {
    QString path;
    int days;
  };
  for (const Aged& a : {Aged{temp + QStringLiteral("/six.txt"), 6}, Aged{temp + QStringLiteral("/sub/eight.txt"), 8},
                        Aged{outside + QStringLiteral("/precious.txt"), 30}, Aged{outside, 30},
                        Aged{temp + QStringLiteral("/linked"), 2}, Aged{temp + QStringLiteral("/filelink"), 30}}) {
    ASSERT_TRUE(SetAge(a.path, now, a.days)) << a.path.toStdString();
  }

  DeleteOldFiles(temp, 7);

  EXPECT_TRUE(QFileInfo::exists(temp + QStringLiteral("/six.txt")));
  EXPECT_FALSE(QFileInfo::exists(temp + QStringLiteral("/sub/eight.txt")));
  EXPECT_FALSE(QFileInfo::exists(temp + QStringLiteral("/sub")));
  // A young link to a folder stays and its target is not entered.
  EXPECT_TRUE(QFileInfo(temp + QStringLiteral("/linked")).isSymLink());
  // An old link goes as a link; what it points at stays.
  EXPECT_FALSE(QFileInfo(temp + QStringLiteral("/filelink")).isSymLink());
  EXPECT_EQ(ReadFileBytes(outside + QStringLiteral("/precious.txt")), QByteArray("precious"));

  SetFileClock(previousClock);
  SetStatxCall(previousStatx);
}

}  // namespace
}  // namespace tavlo::test
