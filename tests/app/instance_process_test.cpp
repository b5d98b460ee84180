/*
 * Runs instances as separate processes and checks what they leave for one another in a shared
 * folder: a named lock, sockets and records of open projects. Tests that use Child start a helper
 * peer or the real program through it and wait for a sign of life, such as the peer's "ready" line
 * or an answering socket, before acting. A process is then ended by a kill, which gives it no
 * chance to clean up, or by SIGTERM, after which its socket or record must be gone. Exit codes,
 * the files left behind and the view of another instance give the verdict.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "app/multi_instance_manager.h"
#include "app/open_project_record.h"
#include "platform/instance_ipc.h"
#include "support/test_environment.h"

namespace tavlo {
namespace {

constexpr int kStartMs = 60000;  // generous: the machine may be busy
// Spelled out here because the test opens the lock by its path. It must match the name the "hold"
// peer locks, or the first attempt below would get a free lock and fail the test.
const QString kLockName = QStringLiteral("Tavlo-multi-F44386C5-6288-4264-9A42-AA176AFC816E");

// A child program whose standard output is collected as it comes.
class Child {
 public:
  Child(const QString& program, const QStringList& args) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process_.setProcessEnvironment(env);
    // Keeps warnings on standard error out of output_, where they could split a line that Lines()
    // counts.
    process_.setProcessChannelMode(QProcess::SeparateChannels);
    QObject::connect(&process_, &QProcess::readyReadStandardOutput,
                     [this] { output_ += process_.readAllStandardOutput(); });
    process_.start(program, args);
  }
  // A test left early by a failed ASSERT still has its child running. It is ended here, while
  // output_ exists: members are destroyed in reverse order, so QProcess's own destructor would run
  // after the buffer its output slot appends to is gone.
  ~Child() {
    if (process_.state() != QProcess::NotRunning) {
      process_.kill();
      process_.waitForFinished(kStartMs);
    }
  }
  QProcess& Process() { return process_; }
  // The newline makes a half-received line not count. With "ready\nactivate\nactivate\n"
  // collected, Lines("activate") is 2. The match is not tied to the start of a line, so the text
  // must not be the tail of another line the child prints.
  int Lines(const QByteArray& line) const { return int(output_.count(line + '\n')); }
  // The count runs from the child's start, so callers pass a running total and not the number of
  // new lines. More lines than asked for also satisfy it; an exact number needs a separate check
  // with Lines().
  bool WaitForLines(const QByteArray& line, int count) {
    return test::WaitUntil([&] { return Lines(line) >= count; }, kStartMs);
  }

 private:
  QProcess process_;
  QByteArray output_;
};

TEST(InstanceProcesses, AKilledLockHolderIsDroppedAndItsLockIsFreeAtOnce) {
  const QString folder = test::MakeTempFolder(QStringLiteral("killed")) + QStringLiteral("/ipc");
  ASSERT_TRUE(platform::EnsurePrivateFolder(folder));
  Child holder(test::InstancePeerPath(), {QStringLiteral("hold"), folder, QStringLiteral("910001")});
  ASSERT_TRUE(holder.WaitForLines("ready", 1));
  {
    // While the other process holds the lock, a 50 ms attempt must fail. The block ends this
    // attempt's object before the lock is tried again.
    platform::TNamedLock busy(folder + QLatin1Char('/') + kLockName);
    EXPECT_FALSE(busy.Lock(50));
  }

  // A kill lets the holder run no code of its own, so the lock can come free only through the
  // system. Waiting for the end makes sure the process is gone before the next manager looks.
  holder.Process().kill();
  ASSERT_TRUE(holder.Process().waitForFinished(kStartMs));

  // The holder could not take its ID out, so 910001 is still listed, yet the process count is 0:
  // the dead holder is left out, and 910002 does not count itself here.
  TMultiInstanceManager second(folder, 910002);
  EXPECT_EQ(second.ProcessService().Handles(), QList<qint64>{910001});  // it counted itself in
  EXPECT_EQ(second.GetProcessCount(), 0);
  // Tried while the second manager still exists, so it also shows that the manager does not keep
  // the lock after its look.
  platform::TNamedLock third(folder + QLatin1Char('/') + kLockName);
  EXPECT_TRUE(third.Lock(2000));
}

// The real program against a peer that has a project open.
TEST(InstanceProcesses, TheProgramHandsAListedProjectOverAndOtherwiseStartsNormally) {
  const QString dir = test::MakeTempFolder(QStringLiteral("projects"));
  const QString project = dir + QStringLiteral("/P.tvlp");
  const QString unlisted = dir + QStringLiteral("/Q.tvlp");
  // Two bytes are no whole project. The paths have to exist, and the run started with the unlisted
  // file is still expected to stay up.
  test::WriteFileBytes(project, "PK");
  test::WriteFileBytes(unlisted, "PK");
  Child peer(test::InstancePeerPath(), {QStringLiteral("list"), project});
  ASSERT_TRUE(peer.WaitForLines("ready", 1));

  struct Case {
    const char* name;
    QStringList args;
    bool handedOver;
  };
  // The second and the last case together show that the first argument decides: P then Q is handed
  // over, Q then P is not.
  const std::vector<Case> cases = {
      {"listed project", {project}, true},
      {"a second argument changes nothing", {project, unlisted}, true},
      {"unlisted project", {unlisted}, false},
      {"missing file", {dir + QStringLiteral("/missing.tvlp")}, false},
      {"a listed project as second argument only", {unlisted, project}, false},
  };
  // A running total, because one peer serves the whole loop: it reaches 2 after the first two
  // cases and stays there for the other three.
  int activations = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Made anew in each round and ended with it, so no program of an earlier case is left to
    // answer a later one.
    Child program(test::ProgramPath(), c.args);
    if (c.handedOver) {
      ASSERT_TRUE(program.Process().waitForFinished(kStartMs));
      // waitForFinished() also returns true after a crash, hence the separate look at the exit
      // status.
      EXPECT_EQ(program.Process().exitStatus(), QProcess::NormalExit);
      EXPECT_EQ(program.Process().exitCode(), 0);
      ++activations;
      EXPECT_TRUE(peer.WaitForLines("activate", activations));
    } else {
      // Up once its own socket answers; it must then keep running.
      const QString folder = platform::InstanceFolder();
      ASSERT_TRUE(test::WaitUntil(
          [&] {
            return platform::TInstanceServer::IsAlive(folder, program.Process().processId(), 1000);
          },
          kStartMs));
      // Here the timeout is the wanted result: false means two seconds passed without the program
      // ending.
      EXPECT_FALSE(program.Process().waitForFinished(2000));
      EXPECT_EQ(program.Process().state(), QProcess::Running);
      // Worked out before the program ends, since QProcess gives 0 as the process ID afterwards.
      const QString socket = platform::TInstanceServer::SocketPath(folder, program.Process().processId());
      ASSERT_TRUE(QFileInfo::exists(socket));
      // SIGTERM ends it as a close does, its socket with it.
      program.Process().terminate();
      ASSERT_TRUE(program.Process().waitForFinished(kStartMs));
      EXPECT_EQ(program.Process().exitStatus(), QProcess::NormalExit);
      EXPECT_EQ(program.Process().exitCode(), 0);
      EXPECT_FALSE(QFileInfo::exists(socket));
    }
    // Exact, unlike the wait above: it catches a second "activate" for one hand-over, and one sent
    // by a program that should have started normally.
    EXPECT_EQ(peer.Lines("activate"), activations);
  }
}

// The real program hands a project to an instance showing its start page and ends.
TEST(InstanceProcesses, TheProgramHandsAProjectToAnInstanceWithNoneOpen) {
  const QString dir = test::MakeTempFolder(QStringLiteral("idle"));
  const QString project = dir + QStringLiteral("/P.tvlp");
  test::WriteFileBytes(project, "PK");
  Child peer(test::InstancePeerPath(), {QStringLiteral("idle")});
  ASSERT_TRUE(peer.WaitForLines("ready", 1));
  Child program(test::ProgramPath(), {project});
  ASSERT_TRUE(program.Process().waitForFinished(kStartMs));
  EXPECT_EQ(program.Process().exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.Process().exitCode(), 0);
  EXPECT_TRUE(peer.WaitForLines("open " + project.toUtf8(), 1));
  // Taken while the peer runs, because its process ID is needed for the path and is lost at its
  // end. The socket must outlast the hand-over and go with the orderly end.
  const QString socket = platform::TInstanceServer::SocketPath(platform::InstanceFolder(), peer.Process().processId());
  EXPECT_TRUE(QFileInfo::exists(socket));
  peer.Process().terminate();
  ASSERT_TRUE(peer.Process().waitForFinished(kStartMs));
  EXPECT_EQ(peer.Process().exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(peer.Process().exitCode(), 0);
  EXPECT_FALSE(QFileInfo::exists(socket));
}

// Sockets of processes that are gone are cleared away; a live one's stays.
TEST(InstanceProcesses, SocketsOfGoneProcessesAreRemoved) {
  const QString folder = test::MakeTempFolder(QStringLiteral("sockets")) + QStringLiteral("/ipc");
  ASSERT_TRUE(platform::EnsurePrivateFolder(folder));
  // A short-lived command supplies an ID that did belong to a process and no longer does. The ID
  // is read before the wait for its end, after which QProcess would return 0.
  QProcess gone;
  gone.start(QStringLiteral("true"), {});
  ASSERT_TRUE(gone.waitForStarted(kStartMs));
  const qint64 goneID = gone.processId();
  ASSERT_TRUE(gone.waitForFinished(kStartMs));
  ASSERT_GT(goneID, 0);
  platform::TInstanceServer live(folder, QCoreApplication::applicationPid());
  ASSERT_TRUE(live.Listen());
  // A listener with a made-up ID stands for an instance of another process namespace.
  platform::TInstanceServer listening(folder, 900777);
  // Its ID need not belong to a running process here, so the answering socket is what has to keep
  // it.
  ASSERT_TRUE(listening.Listen());
  // What a killed instance leaves: a socket file nobody listens on.
  const QString leftPath = platform::TInstanceServer::SocketPath(folder, goneID);
  {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(leftPath);
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    // bind() creates the socket file, and closing the descriptor does not delete it. Without a
    // listen() in between, a later connection is refused.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ::close(fd);
  }
  // A regular file under an instance-like name, so a clean-up that went by the name alone would
  // delete it too.
  const QString notASocket = folder + QStringLiteral("/instance-") + QString::number(goneID + 1);
  test::WriteFileBytes(notASocket, "x");
  // Four files are in the folder: two sockets with listeners, the abandoned one and the regular
  // file. Exactly one may go.
  EXPECT_EQ(platform::TInstanceServer::RemoveDeadSockets(folder), 1);
  EXPECT_FALSE(QFileInfo::exists(leftPath));
  EXPECT_TRUE(QFileInfo::exists(platform::TInstanceServer::SocketPath(folder, QCoreApplication::applicationPid())));
  EXPECT_TRUE(QFileInfo::exists(notASocket));
  EXPECT_TRUE(QFileInfo::exists(platform::TInstanceServer::SocketPath(folder, 900777)));
}

// Each instance keeps its own record of its open project: a killed one's record
// is found at the next look, a running or orderly ended one's is not, whatever
// the others do.
TEST(InstanceProcesses, TheRecordOfAKilledInstanceIsFoundWhateverTheOthersOpenOrClose) {
  const QString folder = test::MakeTempFolder(QStringLiteral("records")) + QStringLiteral("/open-projects");
  const QString p = QStringLiteral("/projects/P.tvlp");
  // The space and the accented letter check that a path comes back from the record unchanged.
  const QString q = QStringLiteral("/projects/Q \u00E9.tvlp");
  Child first(test::InstancePeerPath(), {QStringLiteral("record"), folder, p});
  ASSERT_TRUE(first.WaitForLines("ready", 1));
  Child second(test::InstancePeerPath(), {QStringLiteral("record"), folder, q});
  ASSERT_TRUE(second.WaitForLines("ready", 1));
  EXPECT_TRUE(app::TOpenProjectRecord::TakeLost(folder).isEmpty()) << "both still run";

  // One in this process opens and closes a project meanwhile.
  {
    // R is closed by the empty project, while S is still open when the object goes out of scope.
    // The next look must report neither, so destroying the record has to count as an orderly end.
    app::TOpenProjectRecord own(folder);
    own.SetProject(QStringLiteral("/projects/R.tvlp"));
    own.SetProject({});
    own.SetProject(QStringLiteral("/projects/S.tvlp"));
  }
  first.Process().kill();
  ASSERT_TRUE(first.Process().waitForFinished(kStartMs));
  // The exact list matters: Q belongs to a running process and must not appear beside P.
  EXPECT_EQ(app::TOpenProjectRecord::TakeLost(folder), QStringList{p});
  EXPECT_TRUE(app::TOpenProjectRecord::TakeLost(folder).isEmpty()) << "noticed once";

  // An orderly end leaves nothing; a killed one is found.
  second.Process().terminate();
  ASSERT_TRUE(second.Process().waitForFinished(kStartMs));
  EXPECT_EQ(second.Process().exitCode(), 0);
  // Has to come before the third peer starts. That one records the same path Q, so a leftover of
  // the second could otherwise pass for the third's record.
  EXPECT_TRUE(app::TOpenProjectRecord::TakeLost(folder).isEmpty());
  Child third(test::InstancePeerPath(), {QStringLiteral("record"), folder, q});
  ASSERT_TRUE(third.WaitForLines("ready", 1));
  third.Process().kill();
  ASSERT_TRUE(third.Process().waitForFinished(kStartMs));
  EXPECT_EQ(app::TOpenProjectRecord::TakeLost(folder), QStringList{q});
  EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty()) << "the lost records' files stay";
}

}  // namespace
}  // namespace tavlo
