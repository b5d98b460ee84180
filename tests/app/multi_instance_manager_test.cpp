/*
 * Checks how several managers in one process share projects, ports, processes and the login
 * through one block file. Each manager works on its own copy of that state: a change writes the
 * whole copy to the block, and the others take it in at RefreshServiceState(), while
 * GetAvailablePort() and GetProcessCount() read the block themselves unless the manager is
 * disabled. The order of writes and refreshes therefore decides each result, since a manager
 * writing from an old copy wipes out what another has added. Some tests write the block's bytes by
 * hand to feed in damaged or out-of-range data.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <pugixml.hpp>

#include "app/multi_instance_manager.h"
#include "core/fesk_services.h"
#include "foundation/logger.h"
#include "platform/instance_ipc.h"
#include "support/log_lines.h"
#include "support/test_environment.h"

namespace tavlo {
namespace {

// The IDs have to differ: IsProjectOpened() skips entries under the manager's own ID, so two
// managers sharing one would not see each other's projects.
constexpr qint64 kIdA = 900001;
constexpr qint64 kIdB = 900002;
constexpr qint64 kIdC = 900003;

class CountingUserInfo final : public IUserInfoChange {
 public:
  void ReloadUserInfo() override { ++calls; }
  int calls = 0;
};

// Two or more managers in one process, each with its own ID, sharing a private folder.
class MultiInstanceTest : public testing::Test {
 protected:
  void SetUp() override {
    // The folder has to exist before any manager does, because some tests put a block or project
    // file there first.
    folder_ = test::MakeTempFolder(QStringLiteral("instances")) + QStringLiteral("/ipc");
    ASSERT_TRUE(platform::EnsurePrivateFolder(folder_));
  }
  // Every manager gets the same folder and so the same block. It reads the block at creation, so
  // the moment of this call decides what it knows at first.
  std::unique_ptr<TMultiInstanceManager> Make(qint64 id) {
    return std::make_unique<TMultiInstanceManager>(folder_, id);
  }
  // This must be the file name the manager itself uses, or the blocks prepared by hand would never
  // be read.
  QString BlockPath() const { return folder_ + QStringLiteral("/A53A0424-7B88-43A4-BF68-FC3D3F78210F"); }
  // Opens the block afresh, so it shows what is stored and not any manager's copy. A block that
  // cannot be opened gives the same empty result as one without text.
  QByteArray BlockText() const {
    platform::TSharedBlock block(BlockPath());
    return block.Open() ? block.Read() : QByteArray();
  }
  QString ProjectFile(const QString& name) {
    const QString path = folder_ + QLatin1Char('/') + name;
    test::WriteFileBytes(path, "PK");
    return path;
  }

  QString folder_;
};

TEST_F(MultiInstanceTest, ANeverWrittenBlockLeavesEveryServiceEmptyAndTheManagerIsRegistered) {
  auto a = Make(kIdA);
  // Creating a manager only reads; nothing is written until something shared changes.
  EXPECT_TRUE(BlockText().isEmpty());
  EXPECT_TRUE(a->ProjectService().Projects().isEmpty());
  EXPECT_TRUE(a->WebService().Ports().isEmpty());
  EXPECT_EQ(a->GetProcessCount(), 0);
  EXPECT_FALSE(a->GetUserLogin());
  EXPECT_EQ(a->GetAvailablePort(), 6568);

  IMultiInstanceService* found = nullptr;
  ASSERT_TRUE(TFeskServices::Support(found));
  EXPECT_EQ(found, a.get());
  a.reset();
  // The manager takes itself off the service list when destroyed. A failed lookup must also reset
  // `found`, which still holds the old address here.
  EXPECT_FALSE(TFeskServices::Support(found));
  EXPECT_EQ(found, nullptr);
}

TEST_F(MultiInstanceTest, UnreadableBlocksAreIgnoredAsAWholeThenOverwritten) {
  struct Case {
    const char* name;
    QByteArray raw;  // the whole block file
  };
  const auto withText = [](const QByteArray& text, quint32 length) {
    // The text starts at byte 0 and its length follows the text area as four bytes, lowest first:
    // 20 is stored as 20, 0, 0, 0. Passing the length separately lets a case give one that does
    // not fit its text.
    QByteArray raw(platform::TSharedBlock::kSize, '\0');
    raw.replace(0, text.size(), text);
    for (int i = 0; i < 4; ++i) raw[platform::TSharedBlock::kTextCapacity + i] = char((length >> (8 * i)) & 0xFF);
    return raw;
  };
  const QByteArray good = "<Tavlo><webs><web port=\"6568\"/></webs></Tavlo>";
  // The port element is complete before the text breaks off, so a reader that kept what it had
  // parsed so far would report 6568.
  const QByteArray broken = "<Tavlo><webs><web port=\"6568\"/></we";
  const std::vector<Case> cases = {
      {"malformed XML", withText(broken, broken.size())},
      {"length beyond the text area", withText(good, 0xFFFFFFFFu)},
      {"length cuts the text", withText(good, 20)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The round before left a valid block with port 6570, which must not reach this case.
    QFile::remove(BlockPath());
    test::WriteFileBytes(BlockPath(), c.raw);
    auto a = Make(kIdA);
    EXPECT_TRUE(a->WebService().Ports().isEmpty());
    a->SetUsePort(6570);
    pugi::xml_document doc;
    const QByteArray text = BlockText();
    ASSERT_TRUE(doc.load_buffer(text.constData(), size_t(text.size())));
    EXPECT_STREQ(doc.child("Tavlo").child("webs").child("web").attribute("port").value(), "6570");
    EXPECT_FALSE(text.startsWith("<?xml"));
  }
}

TEST_F(MultiInstanceTest, IDsAndPortsFromTheBlockAreRangeChecked) {
  // The text is well formed here, so bad entries are dropped one by one and the good port 6569
  // stays. The handle 4294967297 is 2^32 + 1 and would pass as 1 if cut to 32 bits; 70000 is above
  // the highest port, 65535.
  test::WriteFileBytes(BlockPath(), [] {
    const QByteArray text =
        "<Tavlo><multiProcess count=\"-5\"><process handle=\"-1\"/><process handle=\"99999999999\"/>"
        "</multiProcess><projects><project path=\"%2Ftmp%2Fa.tvlp\" handle=\"4294967297\"/>"
        "<project path=\"\" handle=\"5\"/></projects>"
        "<webs><web port=\"70000\"/><web port=\"abc\"/><web port=\"6569\"/></webs></Tavlo>";
    QByteArray raw(platform::TSharedBlock::kSize, '\0');
    raw.replace(0, text.size(), text);
    // Two length bytes are enough for a text this short; the upper two stay zero from the fill.
    raw[platform::TSharedBlock::kTextCapacity] = char(text.size() & 0xFF);
    raw[platform::TSharedBlock::kTextCapacity + 1] = char((text.size() >> 8) & 0xFF);
    return raw;
  }());
  auto a = Make(kIdA);
  EXPECT_EQ(a->ProcessService().Count(), 0);
  EXPECT_EQ(a->GetProcessCount(), 0);
  EXPECT_TRUE(a->ProjectService().Projects().isEmpty());
  EXPECT_EQ(a->WebService().Ports(), QList<int>{6569});
}

TEST_F(MultiInstanceTest, AProjectOpenedInOneInstanceIsSeenByTheOtherWhileItLives) {
  const QString project = ProjectFile(QStringLiteral("P.tvlp"));
  const QString link = folder_ + QStringLiteral("/link.tvlp");
  ASSERT_TRUE(QFile::link(project, link));
  // Where the file system tells case apart this is a second file, so the match below comes from
  // comparing names without case and not from both names reaching one file.
  const QString otherCase = ProjectFile(QStringLiteral("p.tvlp"));
  auto a = Make(kIdA);
  auto b = Make(kIdB);

  a->SetOpenProject(project);
  EXPECT_FALSE(b->IsProjectOpened(project));  // B has not re-read the block yet
  b->RefreshServiceState();
  EXPECT_TRUE(b->IsProjectOpened(project));
  EXPECT_TRUE(b->IsProjectOpened(link));
  EXPECT_TRUE(b->IsProjectOpened(folder_ + QStringLiteral("/./P.tvlp")));
  EXPECT_TRUE(b->IsProjectOpened(otherCase));  // letter case does not count
  EXPECT_FALSE(a->IsProjectOpened(project));    // its own entry does not count

  // B takes the entry over; A then sees it as B's.
  b->SetOpenProject(link);
  a->RefreshServiceState();
  EXPECT_TRUE(a->IsProjectOpened(project));
  // The link and the file count as one project, so B's call changes the owner of the entry and
  // does not add a second.
  ASSERT_EQ(a->ProjectService().Projects().size(), 1);
  EXPECT_EQ(a->ProjectService().Projects()[0].Handle, kIdB);

  // An instance that ends without a word is dropped by the liveness test.
  auto c = Make(kIdC);
  const QString second = ProjectFile(QStringLiteral("Q.tvlp"));
  c->SetOpenProject(second);
  c.reset();
  a->RefreshServiceState();
  EXPECT_FALSE(a->IsProjectOpened(second));
}

// An instance started in another folder must find a project named relatively.
TEST_F(MultiInstanceTest, ARelativePathIsStoredAbsolute) {
  const QString project = ProjectFile(QStringLiteral("P.tvlp"));
  auto a = Make(kIdA);
  auto b = Make(kIdB);
  {
    const QString before = QDir::currentPath();
    // The current folder belongs to the whole process, so it is changed for this one call only. B
    // later checks from the old folder, where a path stored as given would lead elsewhere.
    ASSERT_TRUE(QDir::setCurrent(folder_));
    a->SetOpenProject(QStringLiteral("P.tvlp"));
    ASSERT_TRUE(QDir::setCurrent(before));
  }
  ASSERT_EQ(a->ProjectService().Projects().size(), 1);
  EXPECT_EQ(a->ProjectService().Projects()[0].Path, project);
  b->RefreshServiceState();
  EXPECT_TRUE(b->IsProjectOpened(project));
}

TEST_F(MultiInstanceTest, PortsComeFromTheTableInOrderAndFallBackWhenAllAreTaken) {
  auto a = Make(kIdA);
  auto b = Make(kIdB);
  // The order is the order of offering, not ascending: 6560 comes after 6569. 6568 and 6569 appear
  // twice, so the 40 entries hold 38 distinct ports.
  const QList<int> table = {6568, 6569, 6560, 6561, 6562, 6563, 6564, 6565, 6567, 6568,
                           6569, 6570, 6572, 6573, 6574, 6575, 6576, 6577, 6578, 6579,
                           6580, 6581, 6582, 6583, 6584, 6485, 6586, 6587, 6588, 6589,
                           6590, 6591, 6592, 6593, 6594, 6595, 6596, 6597, 6598, 6599};
  EXPECT_EQ(PreviewPortTable(), table);
  a->SetUsePort(6568);
  // B was created before A took 6568 and has not been refreshed, so the call itself must have read
  // the block.
  EXPECT_EQ(b->GetAvailablePort(), 6569);

  for (const int port : table) a->SetUsePort(port);
  a->SetUsePort(8456);
  EXPECT_EQ(a->WebService().Ports().size(), 39);  // 38 distinct table ports and 8456
  // The fall-back is returned although A has already registered 8456.
  EXPECT_EQ(b->GetAvailablePort(), 8456);

  a->ReleaseProt(6560);
  EXPECT_EQ(b->GetAvailablePort(), 6560);
}

TEST_F(MultiInstanceTest, CallsThatChangeNothingSharedLeaveTheBlockAlone) {
  const QString project = ProjectFile(QStringLiteral("P.tvlp"));
  auto a = Make(kIdA);
  auto b = Make(kIdB);
  a->SetOpenProject(project);
  b->RefreshServiceState();
  b->SetUsePort(6570);  // the block now holds B's view, which A has not read
  const QByteArray before = BlockText();

  // Neither the path nor the port is in A's lists, so nothing is written. A write would carry A's
  // old copy and erase B's 6570.
  a->SetCloseProject(ProjectFile(QStringLiteral("unlisted.tvlp")));
  a->ReleaseProt(6599);
  EXPECT_EQ(BlockText(), before);
  // A listed path does write, with A's view, which lacks B's port.
  a->SetCloseProject(project);
  EXPECT_NE(BlockText(), before);
  EXPECT_FALSE(BlockText().contains("6570"));
}

TEST_F(MultiInstanceTest, WhenDisabledTheWritersChangeOnlyMemory) {
  const QString project = ProjectFile(QStringLiteral("P.tvlp"));
  auto a = Make(kIdA);
  a->SetUsePort(6568);
  auto b = Make(kIdB);  // reads 6568 at creation
  const QByteArray before = BlockText();

  b->SetEnable(false);
  b->SetUsePort(6575);
  b->SetOpenProject(project);
  b->IncrementProcessCount();
  b->SetUserLogin(true);
  EXPECT_EQ(BlockText(), before);
  EXPECT_TRUE(b->WebService().Ports().contains(6575));
  EXPECT_EQ(b->GetProcessCount(), 1);
  // It answers from what it read at creation, not from the block (which would give 6560).
  a->SetUsePort(6569);
  // B knows of 6568 and 6575, so the first table port it thinks free is 6569, which A has just
  // taken.
  EXPECT_EQ(b->GetAvailablePort(), 6569);
}

TEST_F(MultiInstanceTest, ALoginElsewhereReloadsTheUserOnceAndTheAdoptedCodeIsKept) {
  auto a = Make(kIdA);
  auto b = Make(kIdB);
  CountingUserInfo aUser;
  CountingUserInfo bUser;
  a->RegisterUserNotification(&aUser);
  b->RegisterUserNotification(&bUser);

  const QString before = a->UserService().RandCode();
  a->SetUserLogin(true);
  // A login makes a new code. Another instance notices the login by finding a code in the block
  // that differs from its own, and then adopts it.
  EXPECT_NE(a->UserService().RandCode(), before);
  EXPECT_EQ(a->UserService().RandCode().size(), 10);

  b->RefreshServiceState();
  EXPECT_EQ(bUser.calls, 1);
  EXPECT_EQ(b->UserService().RandCode(), a->UserService().RandCode());
  // The user manager answers the reload by setting the login it found.
  b->SetUserLogin(true);
  // Setting a login that is already set must not make a new code, or A would take it for another
  // login and reload in turn. The zero calls for A below confirm this.
  EXPECT_EQ(b->UserService().RandCode(), a->UserService().RandCode());

  a->RefreshServiceState();
  b->RefreshServiceState();
  EXPECT_EQ(aUser.calls, 0);
  EXPECT_EQ(bUser.calls, 1);
  EXPECT_TRUE(a->GetUserLogin());

  // A logout elsewhere clears the login here at the next refresh.
  a->SetUserLogin(false);
  b->RefreshServiceState();
  EXPECT_FALSE(b->GetUserLogin());
  EXPECT_EQ(bUser.calls, 2);
}

TEST_F(MultiInstanceTest, AStateTooLargeForTheBlockIsRefusedAndTheLastTextStays) {
  test::ScopedLogLines log(QStringLiteral("overflow"));
  auto a = Make(kIdA);
  auto b = Make(kIdB);
  // These files are never created; the long paths only fill the text area within a few dozen
  // entries.
  const QString longName = QString(900, QLatin1Char('x'));
  qsizetype written = 0;
  for (int i = 0; i < 40; ++i) {
    a->SetOpenProject(folder_ + QStringLiteral("/%1-%2.tvlp").arg(i).arg(longName));
    // BuildXml() gives the text of A's copy, which keeps growing even when a write is refused. The
    // last round that still fits is therefore the number of projects the block ends up with.
    if (a->BuildXml().size() <= platform::TSharedBlock::kTextCapacity) written = i + 1;
  }
  // The two bounds make sure that some writes succeeded and some were refused.
  ASSERT_GT(written, 0);
  ASSERT_LT(written, 40);
  const QByteArray text = BlockText();
  EXPECT_LE(text.size(), platform::TSharedBlock::kTextCapacity);
  b->RefreshServiceState();
  EXPECT_EQ(b->ProjectService().Projects().size(), written);
  // Each refused write logs one line: if 16 projects fit, 24 lines are expected.
  EXPECT_EQ(log.Lines().filter(QStringLiteral("not written")).size(), 40 - written);
}

TEST_F(MultiInstanceTest, ProcessesCountThemselvesInAndOutOnce) {
  auto a = Make(kIdA);
  auto b = Make(kIdB);
  a->IncrementProcessCount();
  // The second call finds A's ID already listed and adds nothing.
  a->IncrementProcessCount();
  // Without this refresh B would write a list lacking A, and the count would be 1.
  b->RefreshServiceState();
  b->IncrementProcessCount();
  EXPECT_EQ(b->GetProcessCount(), 2);
  EXPECT_EQ(b->ProcessService().Count(), 2);
  EXPECT_FALSE(b->IsNeedCleanTemp());
  a->RefreshServiceState();
  a->DecrementProcessCount();
  a->DecrementProcessCount();
  EXPECT_EQ(a->ProcessService().Handles(), QList<qint64>{kIdB});
  // The answer is false with two processes listed and true once A has left and one remains.
  EXPECT_TRUE(a->IsNeedCleanTemp());
}

TEST_F(MultiInstanceTest, TheCountSeesInstancesStartedAndEndedSinceTheLastRefresh) {
  auto a = Make(kIdA);
  a->IncrementProcessCount();
  EXPECT_EQ(a->GetProcessCount(), 1);
  // Created after A's write, B already has A in its copy, so its own increment stores both.
  auto b = Make(kIdB);
  b->IncrementProcessCount();
  EXPECT_EQ(a->GetProcessCount(), 2) << "no window activation in between";
  b->DecrementProcessCount();
  EXPECT_EQ(a->GetProcessCount(), 1);
}

}  // namespace
}  // namespace tavlo
