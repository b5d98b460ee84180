// Requests that another process writes to a running instance's socket.

#include <gtest/gtest.h>

#include <QDir>
#include <QLocalSocket>
#include <memory>

#include "app/multi_instance_manager.h"
#include "app/open_request.h"
#include "foundation/logger.h"
#include "platform/instance_ipc.h"
#include "support/test_environment.h"

namespace tavlo {
namespace {

// The manager and the client's socket path are both built from this number, so what a test writes
// reaches the manager under test.
constexpr qint64 kOpenRequestInstanceId = 900101;

// Keeps just the messages that begin with "open request dropped". Lines logged for other reasons
// must not count, because Send takes a non-empty list as the sign that a request was refused.
class DroppedLines final : public TAppender {
 public:
  QStringList lines;

 protected:
  void DoAppend(const TLoggingEvent* event) override {
    if (event->Msg().startsWith(QLatin1String("open request dropped"))) lines << event->Msg();
  }
};

class OpenRequests : public testing::Test {
 protected:
  void SetUp() override {
    // The last folder is named ipc because the relative case asks for ipc/Plan.tvlp, a path that
    // looks like the real project file but isn't absolute.
    folder_ = test::MakeTempFolder(QStringLiteral("open-requests")) + QStringLiteral("/ipc");
    ASSERT_TRUE(platform::EnsurePrivateFolder(folder_));
    manager_ = std::make_unique<TMultiInstanceManager>(folder_, kOpenRequestInstanceId);
    manager_->SetOnOpenRequest([this](const QString& AFileName) { opened_ << AFileName; });
    log_ = std::make_shared<DroppedLines>();
    log_->SetName(QStringLiteral("open-requests"));
    TLogger::GetInstance().AddAppender(log_);
  }
  void TearDown() override {
    // The appender is found by the name given in SetUp, so the two strings must stay equal. The
    // callback captures the fixture and is taken off before the manager is destroyed.
    TLogger::GetInstance().RemoveAppender(QStringLiteral("open-requests"));
    manager_->SetOnOpenRequest(nullptr);
    manager_.reset();
  }
  // Writes the request as another process would and waits until the instance
  // has either opened something or dropped the request.
  void Send(const QByteArray& ARequest) {
    QLocalSocket client;
    client.connectToServer(platform::TInstanceServer::SocketPath(folder_, kOpenRequestInstanceId));
    ASSERT_TRUE(test::WaitUntil([&] { return client.state() == QLocalSocket::ConnectedState; }));
    client.write(ARequest);
    client.flush();
    // Either result ends the wait, so a test that sends more than once must empty both lists
    // first. A leftover entry would end the wait before the new request had been handled.
    ASSERT_TRUE(test::WaitUntil([&] { return !opened_.isEmpty() || !log_->lines.isEmpty(); }));
  }

  QString folder_;
  std::unique_ptr<TMultiInstanceManager> manager_;
  std::shared_ptr<DroppedLines> log_;
  QStringList opened_;
};

TEST_F(OpenRequests, OnlyAnExistingAbsoluteProjectFileIsOpened) {
  const QString project = folder_ + QStringLiteral("/Plan.tvlp");
  test::WriteFileBytes(project, "PK");
  const QString text = folder_ + QStringLiteral("/notes.txt");
  test::WriteFileBytes(text, "notes");
  struct Case {
    const char* name;
    QByteArray request;
    bool opens;
  };
  // Each refused case departs from the valid one in one way. The NUL lands after the third byte of
  // the path, so it sits inside the name and not at its end. The long request is 6 bytes of "open
  // /", 4988 letters and 6 bytes for ".tvlp" and the newline, 5000 in all.
  const Case cases[] = {
      {"valid", "open " + project.toUtf8() + "\n", true},
      {"relative", QByteArrayLiteral("open ipc/Plan.tvlp\n"), false},
      {"text file", "open " + text.toUtf8() + "\n", false},
      {"missing", "open " + folder_.toUtf8() + "/Gone.tvlp\n", false},
      {"with NUL", "open " + project.toUtf8().insert(3, '\0') + "\n", false},
      {"5,000 bytes", "open /" + QByteArray(4988, 'a') + ".tvlp\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    opened_.clear();
    log_->lines.clear();
    Send(c.request);
    if (c.opens) {
      EXPECT_EQ(opened_, QStringList{project});
      EXPECT_TRUE(log_->lines.isEmpty());
    } else {
      EXPECT_TRUE(opened_.isEmpty());
      // One refusal gives exactly one line; a request that was both refused and logged twice would
      // fail here.
      EXPECT_EQ(log_->lines.size(), 1);
    }
  }
}

TEST(OpenRequestPaths, RefusalsNameTheirReason) {
  const QString folder = test::MakeTempFolder(QStringLiteral("open-paths"));
  // The name has a letter outside ASCII and a space, so the result equals the input only if the
  // bytes are decoded as UTF-8 and the path isn't cut at the space.
  const QString project = folder + QStringLiteral("/Ü plan.tvlp");
  test::WriteFileBytes(project, "PK");
  QString reason;
  EXPECT_EQ(app::OpenRequestProjectFile(project.toUtf8(), &reason), project);
  // The byte 0xFF can't occur in UTF-8, so this path is refused for its encoding, whatever files
  // exist.
  EXPECT_EQ(app::OpenRequestProjectFile(QByteArray("/tmp/\xff.tvlp"), &reason), QString());
  EXPECT_EQ(reason, QStringLiteral("the path is not UTF-8"));
  // This folder exists but is turned down as not a project file, while the folder ending in .tvlp
  // below gets past that check and fails on being no regular file.
  EXPECT_EQ(app::OpenRequestProjectFile(folder.toUtf8(), &reason), QString());
  EXPECT_EQ(reason, QStringLiteral("the file is not a project file"));
  // A folder named like a project is not a regular file.
  const QString folderLikeProject = folder + QStringLiteral("/Folder.tvlp");
  ASSERT_TRUE(QDir().mkpath(folderLikeProject));
  EXPECT_EQ(app::OpenRequestProjectFile(folderLikeProject.toUtf8(), &reason), QString());
  EXPECT_EQ(reason, QStringLiteral("no such regular file"));
}

TEST_F(OpenRequests, ActivateStillBringsTheInstanceForward) {
  int activated = 0;
  manager_->SetOnActivate([&activated] { ++activated; });
  QLocalSocket client;
  client.connectToServer(platform::TInstanceServer::SocketPath(folder_, kOpenRequestInstanceId));
  ASSERT_TRUE(test::WaitUntil([&] { return client.state() == QLocalSocket::ConnectedState; }));
  client.write("activate\n");
  client.flush();
  ASSERT_TRUE(test::WaitUntil([&] { return activated == 1; }));
  EXPECT_TRUE(opened_.isEmpty());
  // The callback refers to a counter local to this test, while the manager lives on until
  // TearDown, so the callback must go before the test body ends.
  manager_->SetOnActivate(nullptr);
}

}  // namespace
}  // namespace tavlo
