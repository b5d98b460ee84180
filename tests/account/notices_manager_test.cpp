// The notices manager against the notice service stand-in: polling, merging,
// pop-up panels, the cache file and the read marks.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include "account/notice_data.h"
#include "account/notices_fixture.h"
#include "account/user_manager.h"
#include "foundation/conversions.h"
#include "foundation/ui_hooks.h"
#include "foundation/app_folders.h"
#include "toolkit/speed_button.h"

namespace tavlo {
namespace {

using test::NoticeJson;
using test::NoticesReply;
using test::StandInReply;
using test::StandInRequest;
using test::WaitUntil;
using test::kAllNoticesPath;
using test::kReadedPath;

// Follows the notices from the service into the manager's list, its panels, the cache file and the
// listeners. Most tests set the reply first, then call Start and wait for the request to be
// handled; a few change the reply or the cache file between polls to lead the manager through
// several states. Stop tells the listeners too, so tests that count calls set heard_ back to zero
// after it.
class NoticesManagerTest : public test::NoticesTest {};

// Counts how often the busy indicator was asked for.
class CountingIndicator final : public IBusyIndicator {
 public:
  // Registers itself for as long as it lives. The destructor leaves no indicator set at all, so
  // two of these must not overlap.
  CountingIndicator() { SetBusyIndicator(this); }
  ~CountingIndicator() override { SetBusyIndicator(nullptr); }
  void Show(QObject*) override { ++shown; }
  void Hide() override {}
  int shown = 0;
};

TEST_F(NoticesManagerTest, PollsAfterTheFirstIntervalThenAtTheNextAndStartsOnce) {
  EXPECT_FALSE(manager_->Timer().isActive());
  // The program's own intervals.
  EXPECT_EQ(TNoticePollIntervals().FirstMs, 5000);
  EXPECT_EQ(TNoticePollIntervals().NextMs, 1800000);

  TNoticesManager::SetViewerMode(true);
  // In viewer mode Start has to leave the manager stopped, without even a timer.
  manager_->Start();
  EXPECT_FALSE(manager_->IsStart());
  EXPECT_FALSE(manager_->Timer().isActive());
  TNoticesManager::SetViewerMode(false);

  // Two different short values, so the timer's interval tells which of the two phases the manager
  // is in.
  TNoticesManager::PollIntervals().FirstMs = 40;
  TNoticesManager::PollIntervals().NextMs = 60;
  server_.SetReply(kAllNoticesPath, NoticesReply({}));
  CountingIndicator indicator;
  manager_->Start();
  EXPECT_TRUE(manager_->IsStart());
  EXPECT_EQ(manager_->Timer().interval(), 40);
  ASSERT_TRUE(server_.WaitForRequests(1));
  EXPECT_EQ(manager_->Timer().interval(), 60);
  // A second Start does not go back to the first interval.
  manager_->Start();
  EXPECT_EQ(manager_->Timer().interval(), 60);
  // A third request shows that the timer goes on after the second poll, also with the extra Start
  // in between.
  ASSERT_TRUE(server_.WaitForRequests(3));
  const StandInRequest& asked = server_.Requests().first();
  EXPECT_EQ(asked.method, "GET");
  EXPECT_EQ(asked.path, kAllNoticesPath);
  // The polls run in the background: no busy indicator.
  EXPECT_EQ(indicator.shown, 0);

  manager_->Stop();
  EXPECT_FALSE(manager_->IsStart());
  EXPECT_FALSE(manager_->Timer().isActive());
}

TEST_F(NoticesManagerTest, AKnownIdentifierIsAddedOnceAndNeverUpdated) {
  // Short enough that several polls happen within the test, each of which repeats the notices
  // already known.
  TNoticesManager::PollIntervals().NextMs = 20;
  int replies = 0;
  server_.SetResponder(kAllNoticesPath, [&replies](const StandInRequest&) {
    ++replies;
    if (replies == 1) return NoticesReply({NoticeJson(QStringLiteral("n1"), 3).WithTitle(QStringLiteral("First"))});
    // The same identifier again, changed and read, with a new one.
    return NoticesReply({NoticeJson(QStringLiteral("n1"), 3).WithTitle(QStringLiteral("Changed")).Read(),
                         NoticeJson(QStringLiteral("n2"), 4)});
  });
  manager_->Start();
  ASSERT_TRUE(WaitUntil([this] { return manager_->Notices().Count() == 2; }));
  // Waits for at least four polls, so replies with nothing new have been handled before the calls
  // to the listener are counted.
  ASSERT_TRUE(Settled(4));
  EXPECT_EQ(manager_->Notices().Count(), 2);
  EXPECT_EQ(manager_->Notices()[0]->Title(), QStringLiteral("First"));
  EXPECT_FALSE(manager_->Notices()[0]->IsReaded());
  EXPECT_EQ(manager_->Notices()[1]->ID(), QStringLiteral("n2"));
  // The listeners heard each reply that added something, no more.
  EXPECT_EQ(heard_, 2);
  // The later reply had n1 as read, but the copy already held stays unread, so both count.
  EXPECT_EQ(manager_->GetNotReadedCount(), 2);
  // Levels 3 and 4 never pop up.
  EXPECT_TRUE(manager_->NoticePanels().isEmpty());
}

TEST_F(NoticesManagerTest, TheMostImportantUnreadNoticePopsUpByLevelAndSetting) {
  struct Case {
    QList<NoticeJson> notices;
    bool prompt;
    QStringList panels;
  };
  // a1 wins over a2 by level although it comes second. b1 shows that level 1 ignores the setting,
  // while c2 and d2 show that level 2 obeys it. In the last case the level 1 notice is read and
  // the others are too low, so nothing pops up.
  const QList<Case> cases = {
      {{NoticeJson(QStringLiteral("a2"), 2), NoticeJson(QStringLiteral("a1"), 1)}, true, {"a1"}},
      {{NoticeJson(QStringLiteral("b1"), 1)}, false, {"b1"}},
      {{NoticeJson(QStringLiteral("c2"), 2)}, true, {"c2"}},
      {{NoticeJson(QStringLiteral("d2"), 2)}, false, {}},
      {{NoticeJson(QStringLiteral("e1"), 1).Read(), NoticeJson(QStringLiteral("e3"), 3),
        NoticeJson(QStringLiteral("e4"), 4)},
       true,
       {}},
  };
  // Goes up with each case, as Settled counts all requests since the test began and not those of
  // the current start.
  int requests = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.notices.first().id.toStdString());
    GetAppOption().IsPromptNotices = c.prompt;
    server_.SetReply(kAllNoticesPath, NoticesReply(c.notices));
    manager_->Start();
    ASSERT_TRUE(Settled(++requests));
    EXPECT_EQ(manager_->Notices().Count(), c.notices.size());
    EXPECT_EQ(PanelIDs(), c.panels);
    manager_->Stop();
    EXPECT_TRUE(manager_->Notices().IsEmpty());
    EXPECT_TRUE(manager_->NoticePanels().isEmpty());
  }
}

// A level the service sends that fits no integer is no level: the lowest, never
// a wrapped or undefined value.
TEST(NoticeLevels, ALevelOutOfRangeIsTheLowest) {
  // The odd numbers are chosen to expose a cut: 4294967296002 is 1000 * 2^32 + 2, so keeping only
  // its low 32 bits would give 2 and pass for Level2. 18446744073709551615 is the largest unsigned
  // 64-bit value and would turn into -1 when taken as signed. A whole number written as "2.0" or
  // inside a string still counts as a level.
  const struct {
    const char* level;
    TNoticeLevel expected;
  } cases[] = {
      {"1", TNoticeLevel::Level1},      {"2.0", TNoticeLevel::Level2},          {"\"3\"", TNoticeLevel::Level3},
      {"1e300", TNoticeLevel::Level4},  {"-1e300", TNoticeLevel::Level4},       {"4294967296002", TNoticeLevel::Level4},
      {"18446744073709551615", TNoticeLevel::Level4}, {"\"4294967296002\"", TNoticeLevel::Level4},
      {"\"high\"", TNoticeLevel::Level4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    TCustomNotice notice;
    // The level is pasted in as JSON text, so the parser itself decides between integer, floating
    // point and string, as it would for a real reply.
    notice.ParseFromJSON(nlohmann::ordered_json::parse(std::string(R"({"ID":"n","level":)") + c.level + "}"));
    EXPECT_EQ(notice.Level(), c.expected);
  }
}

TEST_F(NoticesManagerTest, TheCacheKeepsEveryCharacterLevelAndReadFlag) {
  // Each part can break a careless round trip: "<" and "&" in XML, "%41" if it is decoded once too
  // often and becomes "A", "+" if it is taken for a space, and the line break pair if XML parsing
  // normalises it.
  const QString odd = QStringLiteral("a < b & c %41 100%\nline two\r\n\u4E2D\u6587 \U0001F600 +plus");
  server_.SetReply(kAllNoticesPath,
                   NoticesReply({NoticeJson(QStringLiteral("x1"), 2).WithTitle(odd).WithContent(odd + odd).WithAbstract(QStringLiteral("short")).WithImage(QStringLiteral("https://i.test/a.png")).WithThumb(QStringLiteral("https://i.test/t.png")).Read(),
                                 NoticeJson(QStringLiteral("x2"), 7), NoticeJson(QStringLiteral("x3"), 0),
                                 NoticeJson(QStringLiteral("x4"), 3)}));
  manager_->Start();
  ASSERT_TRUE(Settled(1));
  const QString file = GetTavloPath() + QStringLiteral("/notice/notices.xml");
  // The checks below read this path directly, so the test stops here if the manager uses another.
  ASSERT_EQ(manager_->LocalCacheFile(), file);
  const QByteArray bytes = test::ReadFileBytes(file);
  EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<notices>\n  <notice>\n    <ID>x1</ID>"))
      << bytes.left(120).toStdString();
  // Titles and contents are stored encoded: no raw "<", line break or Chinese inside them.
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_buffer(bytes.constData(), static_cast<size_t>(bytes.size())));
  // child() gives the first notice, x1. The XML parser undoes only XML escapes, so the text is
  // still percent-encoded and can be compared with the encoder's result.
  const QString storedTitle = QString::fromUtf8(doc.child("notices").child("notice").child("title").text().get());
  EXPECT_EQ(storedTitle, URLEncodeText(odd));
  EXPECT_FALSE(storedTitle.contains(QLatin1Char('\n')));
  EXPECT_EQ(QString::fromUtf8(doc.child("notices").child("notice").child("readed").text().get()), "True");
  EXPECT_EQ(QString::fromUtf8(doc.child("notices").child("notice").child("level").text().get()), "Level2");

  // Another manager (after a restart) takes the cache up when its request fails.
  delete manager_;
  server_.SetReply(kAllNoticesPath, StandInReply::Json(500, QStringLiteral("busy")));
  manager_ = &TNoticesManager::CreateFor(&host_);
  manager_->Start();
  ASSERT_TRUE(Settled(2));
  ASSERT_EQ(manager_->Notices().Count(), 4);
  const TCustomNotice& first = *manager_->Notices()[0];
  EXPECT_EQ(first.Title(), odd);
  EXPECT_EQ(first.Content(), odd + odd);
  EXPECT_EQ(first.AbstractContent(), QStringLiteral("short"));
  EXPECT_EQ(first.Image(), QStringLiteral("https://i.test/a.png"));
  EXPECT_EQ(first.Thumb(), QStringLiteral("https://i.test/t.png"));
  EXPECT_EQ(first.URL(), QStringLiteral("https://tavlo.test/news"));
  EXPECT_EQ(first.AddTime(), QStringLiteral("03/04/2026"));
  EXPECT_TRUE(first.IsReaded());
  EXPECT_EQ(first.Level(), TNoticeLevel::Level2);
  // Service levels 7 and 0 were kept as Level4.
  EXPECT_EQ(manager_->Notices()[1]->Level(), TNoticeLevel::Level4);
  EXPECT_EQ(manager_->Notices()[2]->Level(), TNoticeLevel::Level4);
  EXPECT_EQ(manager_->Notices()[3]->Level(), TNoticeLevel::Level3);
  EXPECT_FALSE(manager_->Notices()[3]->IsReaded());
}

TEST_F(NoticesManagerTest, AFailedRequestReadsTheCacheOnlyWhenItWasWrittenSince) {
  const QString file = manager_->LocalCacheFile();
  // Written by hand with gaps: k1 has no level, k2 no title and no read flag, k3 a level name that
  // does not exist. The encoded title of k1 must come back as "A < B".
  test::WriteFileBytes(file,
                       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<notices>\n"
                       "  <notice><ID>k1</ID><title>A%20%3C%20B</title><readed>True</readed></notice>\n"
                       "  <notice><ID>k2</ID><level>Level3</level></notice>\n"
                       "  <notice><ID>k3</ID><level>Bogus</level><readed>False</readed></notice>\n"
                       "</notices>\n");
  server_.SetReply(kAllNoticesPath, StandInReply::Text("down", "text/plain", 503));
  manager_->Start();
  ASSERT_TRUE(Settled(1));
  ASSERT_EQ(manager_->Notices().Count(), 3);
  EXPECT_EQ(manager_->Notices()[0]->Title(), QStringLiteral("A < B"));
  EXPECT_TRUE(manager_->Notices()[0]->IsReaded());
  // Without "level" a notice is Level4; a name of no level is Level1.
  EXPECT_EQ(manager_->Notices()[0]->Level(), TNoticeLevel::Level4);
  EXPECT_EQ(manager_->Notices()[1]->Level(), TNoticeLevel::Level3);
  EXPECT_EQ(manager_->Notices()[2]->Level(), TNoticeLevel::Level1);
  EXPECT_FALSE(manager_->Notices()[2]->IsReaded());
  EXPECT_EQ(heard_, 1);
  // Taking the cache up shows no panel.
  EXPECT_TRUE(manager_->NoticePanels().isEmpty());

  // The same file again is not read: after a stop the list stays empty.
  manager_->Stop();
  // Reset after Stop, which tells the listeners itself, so the count covers only what the new
  // start does.
  heard_ = 0;
  manager_->Start();
  ASSERT_TRUE(Settled(2));
  EXPECT_TRUE(manager_->Notices().IsEmpty());
  EXPECT_EQ(heard_, 0);

  // Written since: read again, also when the text is no XML at all.
  test::WriteFileBytes(file, "not xml");
  QFile touched(file);
  ASSERT_TRUE(touched.open(QIODevice::ReadWrite));
  // Moves the file time 5 seconds ahead, so the file counts as newer even where file times are
  // coarse or both writes fall in the same moment.
  ASSERT_TRUE(touched.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
  touched.close();
  manager_->Stop();
  heard_ = 0;
  manager_->Start();
  ASSERT_TRUE(Settled(3));
  EXPECT_TRUE(manager_->Notices().IsEmpty());
  // The listeners are told that the cache was taken up, even though nothing could be read from it.
  EXPECT_EQ(heard_, 1);
}

TEST_F(NoticesManagerTest, ClosingAPanelMarksItsNoticeReadWritesTheCacheAndTellsTheListeners) {
  server_.SetReply(kAllNoticesPath, NoticesReply({NoticeJson(QStringLiteral("p1"), 1)}));
  manager_->Start();
  ASSERT_TRUE(WaitUntil([this] { return manager_->NoticePanels().size() == 1; }));
  ASSERT_TRUE(Settled(1));
  // Held by a QPointer, because the test goes on to check that the panel is deleted.
  QPointer<TFrame_Notice> panel = manager_->NoticePanels().first();
  EXPECT_TRUE(panel->isVisible());
  // Forgets the call made for the poll, so the next one can only come from the read mark.
  heard_ = 0;
  QTest::mouseClick(panel->LSSpeedButton1, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_TRUE(manager_->NoticePanels().isEmpty());
  // The mark is sent to the service first; the listeners hear of it once it has been answered. By
  // then the notice and the cache file must already be changed.
  ASSERT_TRUE(WaitUntil([this] { return heard_ == 1; }));
  const QList<StandInRequest> marks = server_.RequestsTo(kReadedPath);
  ASSERT_EQ(marks.size(), 1);
  EXPECT_EQ(marks.first().method, "POST");
  ASSERT_EQ(marks.first().Parts().size(), 1);
  EXPECT_EQ(marks.first().Parts().first().name, QStringLiteral("messageID"));
  EXPECT_EQ(marks.first().Parts().first().data, "p1");
  EXPECT_TRUE(manager_->Notices()[0]->IsReaded());
  EXPECT_TRUE(test::ReadFileBytes(manager_->LocalCacheFile()).contains("<readed>True</readed>"));
  // The panel leaves the manager's list at once but is deleted only when the posted events run, so
  // the pointer is checked after these.
  test::DrainPostedEvents();
  EXPECT_TRUE(panel.isNull());
}

TEST_F(NoticesManagerTest, AFailedReadMarkLeavesTheNoticeUnread) {
  // The service answers but refuses with code 3, which must count as a failure just like a broken
  // connection.
  server_.SetReply(kReadedPath, StandInReply::Json(3, QStringLiteral("no")));
  server_.SetReply(kAllNoticesPath, NoticesReply({NoticeJson(QStringLiteral("f1"), 1)}));
  manager_->Start();
  ASSERT_TRUE(WaitUntil([this] { return manager_->NoticePanels().size() == 1; }));
  heard_ = 0;
  manager_->NoticePanels().first()->ClosePanel();
  ASSERT_TRUE(server_.WaitForRequests(2));
  // The request having arrived is not enough: the refusal must also be handled, or the checks
  // would pass before it could change anything.
  ASSERT_TRUE(WaitUntil([] { return GetNetworkServiceGroup().Count() == 0; }));
  EXPECT_FALSE(manager_->Notices()[0]->IsReaded());
  EXPECT_EQ(heard_, 0);
}

TEST_F(NoticesManagerTest, PanelsStackUpFromTheBottomRightCornerTheLastLowest) {
  // The steps of this test need a row of polls, each answered according to what the manager holds
  // by then.
  TNoticesManager::PollIntervals().NextMs = 20;
  // b pops first (Level2), then a (Level1); then a failed poll takes up a
  // cache where both are read and c is new, and the next reply pops c.
  bool cacheWritten = false;
  int replies = 0;
  server_.SetResponder(kAllNoticesPath, [&](const StandInRequest&) {
    ++replies;
    if (replies == 1) return NoticesReply({NoticeJson(QStringLiteral("b"), 2)});
    if (replies == 2) return NoticesReply({NoticeJson(QStringLiteral("a"), 1)});
    // c is in the list from the cache, which opens no panel by itself. The new notice d makes the
    // manager look for a panel to open, and as d is level 3, c is the one that pops up.
    if (manager_->Notices().HasNoticeByID(QStringLiteral("c"))) {
      return NoticesReply({NoticeJson(QStringLiteral("d"), 3)});
    }
    // Until the file is ready the polls succeed with nothing new, so the manager does not read the
    // cache too early; then code 1 makes it turn to the file.
    return cacheWritten ? StandInReply::Json(1) : NoticesReply({});
  });
  manager_->Start();
  ASSERT_TRUE(WaitUntil([this] { return manager_->NoticePanels().size() == 2; }));
  test::WriteFileBytes(manager_->LocalCacheFile(),
                       "<notices><notice><ID>b</ID><level>Level2</level><readed>True</readed></notice>"
                       "<notice><ID>a</ID><level>Level1</level><readed>True</readed></notice>"
                       "<notice><ID>c</ID><level>Level1</level><title>C</title></notice></notices>");
  // Set only after the file is complete, as the next failed poll reads it.
  cacheWritten = true;
  ASSERT_TRUE(WaitUntil([this] { return manager_->NoticePanels().size() == 3; }));
  EXPECT_EQ(PanelIDs(), (QStringList{"b", "a", "c"}));
  const QList<TFrame_Notice*> panels = manager_->NoticePanels();
  // A panel is 480 by 150 with a margin of 20: x is 1000 - 480 - 20 = 500 and y is 700 - 150 - 20
  // = 530. Each further panel sits 150 + 20 = 170 higher, at 360 and 190.
  EXPECT_EQ(panels[2]->geometry(), QRect(1000 - 480 - 20, 700 - 150 - 20, 480, 150));
  EXPECT_EQ(panels[1]->geometry(), QRect(500, 700 - 2 * 170, 480, 150));
  EXPECT_EQ(panels[0]->geometry(), QRect(500, 700 - 3 * 170, 480, 150));

  // The window grows: the panels keep to its corner.
  host_.resize(1200, 800);
  // The size of the panel is unchanged; only its corner moves, to 1200 - 500 = 700 and 800 - 170 =
  // 630.
  EXPECT_EQ(panels[2]->geometry(), QRect(1200 - 500, 800 - 170, 480, 150));

  // a and b are read now: a refresh closes their panels and moves c down.
  manager_->Refresh(false);
  EXPECT_EQ(PanelIDs(), QStringList{"c"});
  EXPECT_EQ(manager_->NoticePanels().first()->geometry(), QRect(700, 630, 480, 150));
}

TEST_F(NoticesManagerTest, ARefreshClosesAPanelWhoseNoticeLeftTheList) {
  TNoticesManager::PollIntervals().NextMs = 20;
  bool failNow = false;
  server_.SetResponder(kAllNoticesPath, [&](const StandInRequest&) {
    return failNow ? StandInReply::Json(1) : NoticesReply({NoticeJson(QStringLiteral("gone"), 1)});
  });
  manager_->Start();
  ASSERT_TRUE(WaitUntil([this] { return manager_->NoticePanels().size() == 1; }));
  // A cache with another notice replaces the whole list, so the notice behind the open panel
  // disappears while the panel is still up.
  test::WriteFileBytes(manager_->LocalCacheFile(), "<notices><notice><ID>other</ID></notice></notices>");
  failNow = true;
  ASSERT_TRUE(WaitUntil([this] { return manager_->Notices().HasNoticeByID(QStringLiteral("other")); }));
  // Taking up the cache leaves the panels alone; the orphaned one stays until the refresh.
  ASSERT_EQ(manager_->NoticePanels().size(), 1);
  manager_->Refresh(true);
  EXPECT_TRUE(manager_->NoticePanels().isEmpty());
  // The panel's close step did not run: nothing was marked read.
  EXPECT_TRUE(server_.RequestsTo(kReadedPath).isEmpty());
}

TEST_F(NoticesManagerTest, StopForgetsEverythingAndDropsAReplyUnderWay) {
  StandInReply held = NoticesReply({NoticeJson(QStringLiteral("late"), 1)});
  // Keeps the request open until the replies are released, so Stop is called while it is under
  // way.
  held.held = true;
  server_.SetReply(kAllNoticesPath, held);
  manager_->Start();
  ASSERT_TRUE(server_.WaitForRequests(1));
  manager_->Stop();
  // The one call comes from Stop itself, as no reply has arrived yet.
  EXPECT_EQ(heard_, 1);
  server_.ReleaseHeldReplies();
  ASSERT_TRUE(WaitUntil([] { return GetNetworkServiceGroup().Count() == 0; }));
  // Gives a late reply every chance to be handled, so that the empty list proves it was dropped
  // and not merely slow.
  test::DrainPostedEvents();
  EXPECT_TRUE(manager_->Notices().IsEmpty());
  EXPECT_TRUE(manager_->NoticePanels().isEmpty());
  EXPECT_EQ(heard_, 1);
}

TEST_F(NoticesManagerTest, ListenersAreKnownByReceiverAndCalledInOrder) {
  QStringList calls;
  QObject first;
  // On the heap, so that this receiver can be destroyed in the middle of the test.
  auto second = std::make_unique<QObject>();
  manager_->UnRegisterNotification(&listener_);
  manager_->RegisterNotifiction(&first, [&calls](QObject*) { calls << "first"; });
  manager_->RegisterNotifiction(second.get(), [&calls](QObject*) { calls << "second"; });
  // The receiver is already known, so this callback is ignored: the first one stays and "again" is
  // never heard.
  manager_->RegisterNotifiction(&first, [&calls](QObject*) { calls << "again"; });
  manager_->Refresh(false);
  EXPECT_EQ(calls, (QStringList{"first", "second"}));
  // Destroying a receiver must end its registration without a call to UnRegisterNotification.
  second.reset();
  manager_->Refresh(false);
  EXPECT_EQ(calls, (QStringList{"first", "second", "first"}));
  manager_->UnRegisterNotification(&first);
  manager_->Refresh(false);
  EXPECT_EQ(calls.size(), 3);
}

TEST_F(NoticesManagerTest, TheUserManagerAnswersFromTheNoticesAndStaysOffInTheViewer) {
  TUserManager users;
  int told = 0;
  users.SetNoticesListener([&told] { ++told; });
  server_.SetReply(kAllNoticesPath, NoticesReply({NoticeJson(QStringLiteral("u1"), 2),
                                                  NoticeJson(QStringLiteral("u3"), 3).Read(),
                                                  NoticeJson(QStringLiteral("u4"), 4)}));
  // While the user manager is disabled, StartNotices must not start the notices manager.
  users.SetEnable(false);
  users.StartNotices();
  EXPECT_FALSE(manager_->IsStart());
  users.SetEnable(true);
  users.StartNotices();
  ASSERT_TRUE(Settled(1));
  EXPECT_EQ(told, 1);
  EXPECT_EQ(users.UnreadNoticeCount(), 2);
  // One entry for each unread notice, in list order and as plain numbers; the read u3 is left out.
  EXPECT_EQ(users.UnreadNoticeLevels(), (QList<int>{2, 4}));
  users.StopNotices();
  // Emptying the list on Stop counts as a change, so the listener hears a second call.
  EXPECT_EQ(told, 2);
  EXPECT_EQ(users.UnreadNoticeCount(), 0);
  // Null takes the listener off. It refers to told, which is destroyed before users because it was
  // declared later, so it must not stay set past the end of the test.
  users.SetNoticesListener(nullptr);
  manager_->Refresh(false);
  EXPECT_EQ(told, 2);
}

}  // namespace
}  // namespace tavlo
