/*
 * Checks how links, files, folders and programs are handed to the desktop, without opening
 * anything for real. A replaceable opener records the URLs it receives, and a private D-Bus daemon
 * hosts a fake file manager that records its calls. Showing a file should go to the file manager
 * first and fall back to opening the containing folder. Each replaced hook returns its previous
 * value, which the tests put back at the end because the hooks outlive a single test.
 */
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusError>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QUrl>

#include "foundation/shell.h"
#include "support/test_environment.h"

using namespace tavlo;

TEST(Shell, OnlyWebAndMailLinksReachTheDesktop) {
  QList<QUrl> opened;
  // The lambda holds a reference to the local list, so the previous opener must be restored before
  // this test returns.
  DesktopOpener previous = SetDesktopOpener([&](const QUrl& url) {
    opened << url;
    return true;
  });
  struct Case {
    const char* link;
    bool opens;
  };
  // The scheme is matched without regard to case, and a web scheme alone is not enough: the entry
  // with no host is refused too.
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

  // Files and folders the program made open as local files.
  const QString dir = tavlo::test::MakeTempFolder();
  QFile f(dir + QStringLiteral("/export.html"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // Opening for writing and closing at once leaves an empty file on disk, which is all the opener
  // call needs.
  f.close();
  opened.clear();
  ShellOpen(f.fileName());
  ShowInExplorer(dir);
  ASSERT_EQ(opened.size(), 2);
  EXPECT_EQ(opened[0], QUrl::fromLocalFile(f.fileName()));
  EXPECT_EQ(opened[1], QUrl::fromLocalFile(dir));
  SetDesktopOpener(previous);
}

namespace {

// A message bus of its own for one test: no service is started on demand, so
// only what the test registers answers.
class PrivateBus {
 public:
  PrivateBus() {
    const QString folder = tavlo::test::MakeTempFolder(QStringLiteral("bus"));
    const QString config = folder + QStringLiteral("/bus.conf");
    tavlo::test::WriteFileBytes(
        config, QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN\" "
                               "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                               "<busconfig><type>session</type><listen>unix:dir=%1</listen>"
                               "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                               "<allow eavesdrop=\"true\"/><allow own=\"*\"/>"
                               "</policy></busconfig>\n")
                    .arg(folder)
                    .toUtf8());
    // The daemon stays in the foreground so that QProcess keeps control of it, and it prints the
    // address it chose, since the configuration names just a folder.
    daemon_.start(QStringLiteral("dbus-daemon"),
                  {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"), QStringLiteral("--print-address")});
    // A failed start leaves the address empty, which the test takes as the sign that there is no
    // bus.
    if (!daemon_.waitForStarted(60000)) return;
    // The wait also ends when the daemon exits, so a bad start does not use up the full minute.
    tavlo::test::WaitUntil([&] { return daemon_.canReadLine() || daemon_.state() == QProcess::NotRunning; }, 60000);
    address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
  }
  ~PrivateBus() {
    daemon_.terminate();
    // Asks politely first and forces the end after 30 seconds, so that no daemon is left running
    // after the test.
    if (!daemon_.waitForFinished(30000)) daemon_.kill();
  }
  const QString& Address() const { return address_; }

 private:
  QProcess daemon_;
  QString address_;
};

}  // namespace

// The desktop's file manager as the bus shows it to callers.
class FakeFileManager : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

 public:
  bool fail = false;
  QList<QStringList> shown;
  QStringList startupIds;

 public slots:
  // Exported as a D-Bus method, so its name and parameter types are part of the interface that
  // callers address and must not change.
  void ShowItems(const QStringList& uris, const QString& startupId) {
    if (fail) {
      // Sends the error in place of the normal reply, and nothing is recorded, so the caller's
      // fallback is the sole visible effect.
      sendErrorReply(QDBusError::Failed, QStringLiteral("cannot show"));
      return;
    }
    shown << uris;
    startupIds << startupId;
  }
};

TEST(Shell, ShowInFolderAsksTheFileManagerAndOpensTheFolderWhenNoneAnswers) {
  PrivateBus bus;
  ASSERT_FALSE(bus.Address().isEmpty()) << "dbus-daemon did not start";
  const QString dir = tavlo::test::MakeTempFolder();
  // The blanks and the hash sign need encoding in a URI; left bare, the hash would start a
  // fragment and cut the name short.
  const QString file = dir + QStringLiteral("/an export #1.html");
  tavlo::test::WriteFileBytes(file, "<html/>");

  struct Case {
    const char* name;
    bool registered;
    bool fails;
    bool busReachable;
    bool selected;  // the file manager showed the file; otherwise the folder opened
  };
  const Case cases[] = {
      {"file manager answers", true, false, true, true},
      {"no file manager on the bus", false, false, true, false},
      {"file manager fails", true, true, true, false},
      {"no bus", false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QList<QUrl> opened;
    DesktopOpener previousOpener = SetDesktopOpener([&](const QUrl& url) {
      opened << url;
      return true;
    });
    // For the case without a bus, the address points to a socket path that does not exist in the
    // temporary folder.
    const QString address = c.busReachable ? bus.Address() : QStringLiteral("unix:path=") + dir + QStringLiteral("/none");
    const QString previousAddress = SetFileManagerBusAddress(address);
    const QString serviceConnection = QStringLiteral("fake file manager");
    FakeFileManager manager;
    manager.fail = c.fails;
    if (c.registered) {
      // The fake gets its own named connection, so the call really travels over the bus as it
      // would between two programs.
      QDBusConnection service = QDBusConnection::connectToBus(bus.Address(), serviceConnection);
      ASSERT_TRUE(service.isConnected());
      ASSERT_TRUE(service.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &manager,
                                         QDBusConnection::ExportAllSlots));
      // The name is claimed after the object is registered, so a caller that sees the service also
      // finds the object behind it.
      ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.FileManager1")));
    }

    ShowInExplorer(file);
    // Either outcome ends the wait, and the checks below then decide whether it was the right one.
    EXPECT_TRUE(tavlo::test::WaitUntil([&] { return !manager.shown.isEmpty() || !opened.isEmpty(); }));
    if (c.selected) {
      ASSERT_EQ(manager.shown.size(), 1);
      // Fully encoded, the file name arrives as an%20export%20%231.html.
      EXPECT_EQ(manager.shown[0], QStringList{QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded)});
      EXPECT_EQ(manager.startupIds, QStringList{QString()});
      EXPECT_TRUE(opened.isEmpty());
    } else {
      EXPECT_TRUE(manager.shown.isEmpty());
      // The fallback opens the folder that holds the file, not the file itself.
      EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(dir)});
    }

    if (c.registered) {
      // Looks up the existing connection by name. It is dropped at the end of the block, because
      // the next case reuses the name and the manager object dies with this round.
      QDBusConnection service(serviceConnection);
      service.unregisterService(QStringLiteral("org.freedesktop.FileManager1"));
      service.unregisterObject(QStringLiteral("/org/freedesktop/FileManager1"));
      QDBusConnection::disconnectFromBus(serviceConnection);
    }
    SetFileManagerBusAddress(previousAddress);
    SetDesktopOpener(previousOpener);
  }
}

TEST(Shell, RunProgramPassesArgumentsUnsplit) {
  const QString dir = tavlo::test::MakeTempFolder();
  const QString out = dir + QStringLiteral("/args.txt");
  const QString spaced = dir + QStringLiteral("/with blank/setup.exe");
  // With -c, the shell takes the first argument after the script as $0, here the output file, and
  // the rest as $@. printf repeats its format for each argument, so a path split at its blank
  // would show an extra bar.
  ASSERT_TRUE(RunProgram(QStringLiteral("/bin/sh"),
                         {QStringLiteral("-c"), QStringLiteral("printf '%s|' \"$@\" > \"$0\""), out,
                          QStringLiteral("/SILENT"), spaced},
                         false));
  // Waits for content instead of assuming that the shell has already written the file when
  // RunProgram returns.
  ASSERT_TRUE(tavlo::test::WaitUntil([&] { return QFile(out).size() > 0; }));
  QFile f(out);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromUtf8(f.readAll()), QStringLiteral("/SILENT|") + spaced + QLatin1Char('|'));
}

#include "shell_test.moc"
