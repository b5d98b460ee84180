#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QUrl>

#include "foundation/shell.h"
#include "support/test_environment.h"

using namespace tavlo;

TEST(Shell, OnlyWebAndMailLinksReachTheDesktop) {
  QList<QUrl> opened;
  DesktopOpener previous = SetDesktopOpener([&](const QUrl& url) {
    opened << url;
    return true;
  });
  struct Case {
    const char* link;
    bool opens;
  };
  const Case cases[] = {{"https://example.com/help?a=1", true},
                        {"HTTP://example.com", true},
                        {"mailto:someone@example.com", true},
                        {"file:///etc/passwd", false},
                        {"/usr/bin/xterm", false},
                        {"javascript:alert(1)", false},
                        {"smb://host/share", false},
                        {"http://", false},
                        {"", false}};
  for (const Case& c : cases) {
    opened.clear();
    EXPECT_EQ(OpenURL(QString::fromLatin1(c.link)), c.opens) << c.link;
    EXPECT_EQ(opened.size(), c.opens ? 1 : 0) << c.link;
  }

  // Files and folders the program made open as local files; a file shows its folder.
  const QString dir = tavlo::test::MakeTempFolder();
  QFile f(dir + QStringLiteral("/export.html"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  opened.clear();
  ShellOpen(f.fileName());
  ShowInExplorer(f.fileName());
  ShowInExplorer(dir);
  ASSERT_EQ(opened.size(), 3);
  EXPECT_EQ(opened[0], QUrl::fromLocalFile(f.fileName()));
  EXPECT_EQ(opened[1], QUrl::fromLocalFile(dir));
  EXPECT_EQ(opened[2], QUrl::fromLocalFile(dir));
  SetDesktopOpener(previous);
}

TEST(Shell, RunProgramPassesArgumentsUnsplit) {
  const QString dir = tavlo::test::MakeTempFolder();
  const QString out = dir + QStringLiteral("/args.txt");
  const QString spaced = dir + QStringLiteral("/with blank/setup.exe");
  ASSERT_TRUE(RunProgram(QStringLiteral("/bin/sh"),
                         {QStringLiteral("-c"), QStringLiteral("printf '%s|' \"$@\" > \"$0\""), out,
                          QStringLiteral("/SILENT"), spaced},
                         false));
  ASSERT_TRUE(tavlo::test::WaitUntil([&] { return QFile(out).size() > 0; }));
  QFile f(out);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromUtf8(f.readAll()), QStringLiteral("/SILENT|") + spaced + QLatin1Char('|'));
}
