// The notice list of the user window and the pop-up panel, driven by clicks
// against the notice service stand-in.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QScrollArea>
#include <QTest>
#include <QUrl>

#include "account/notice_data.h"
#include "account/notices_fixture.h"
#include "foundation/shell.h"
#include "support/png_bytes.h"
#include "toolkit/list_box.h"

namespace tavlo {
namespace {

using test::NoticeJson;
using test::NoticesReply;
using test::StandInReply;
using test::StandInRequest;
using test::WaitUntil;
using test::kAllNoticesPath;
using test::kReadedPath;

// Records what would have been handed to the desktop.
class NoticeLinkRecorder {
 public:
  // The opener installed here captures this object, so the recorder has to stay where it was made
  // until its destructor restores the previous one. Returning true reports the address as opened.
  NoticeLinkRecorder() {
    previous_ = SetDesktopOpener([this](const QUrl& AURL) {
      opened << AURL.toString();
      return true;
    });
  }
  ~NoticeLinkRecorder() { SetDesktopOpener(previous_); }
  QStringList opened;

 private:
  DesktopOpener previous_;
};

// Adds to the notices fixture what the list and panel tests need: a manager already holding given
// notices, clicks on list rows, and the identifiers that were sent as read.
class NoticeFramesTest : public test::NoticesTest {
 protected:
  // The manager holding these notices (none of them pops up).
  void Receive(const QList<NoticeJson>& ANotices) {
    server_.SetReply(kAllNoticesPath, NoticesReply(ANotices));
    manager_->Start();
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_TRUE(Settled(1));
    ASSERT_EQ(manager_->Notices().Count(), ANotices.size());
  }
  // Collects the "messageID" part of each read mark in the order of arrival, so a notice marked
  // twice appears twice.
  QStringList MarkedIDs() const {
    QStringList ids;
    for (const StandInRequest& request : server_.RequestsTo(kReadedPath)) {
      for (const test::StandInPart& part : request.Parts()) {
        if (part.name == QLatin1String("messageID")) ids << QString::fromUtf8(part.data);
      }
    }
    return ids;
  }
  static void ClickRow(TFrame_Notices& AFrame, int ARow) {
    // The rectangle of an item is in coordinates of the viewport, so the click goes to the
    // viewport and not to the list.
    const QRect rect = AFrame.Lst_Notices->visualItemRect(AFrame.Lst_Notices->item(ARow));
    QTest::mouseClick(AFrame.Lst_Notices->viewport(), Qt::LeftButton, {}, rect.center());
  }
  QString PictureURL() const { return server_.BaseURL() + QStringLiteral("/pic.png"); }
};

TEST_F(NoticeFramesTest, TheListShowsEveryNoticeAndMarksOnlyUnreadOnesReadWhenShown) {
  server_.SetReply(QStringLiteral("/pic.png"), StandInReply::Text(test::SolidPngBytes(Qt::red, QSize(40, 20)), "image/png"));
  // The three cover an unread notice with its full text, a read one with an abstract and a
  // picture, and an unread one with markup in its title. Levels 3 and 4 keep the manager from
  // opening panels over the list.
  Receive({NoticeJson(QStringLiteral("n1"), 3).WithTitle(QStringLiteral("One")).WithContent(QStringLiteral("Full text")),
           NoticeJson(QStringLiteral("n2"), 3).WithTitle(QStringLiteral("Two")).WithAbstract(QStringLiteral("Sum")).WithImage(PictureURL()).Read(),
           NoticeJson(QStringLiteral("n3"), 4).WithTitle(QStringLiteral("<b>Three</b>"))});
  TFrame_Notices frame;
  frame.resize(800, 500);
  frame.show();
  // As the user window does: the list follows the manager.
  int loads = 0;
  // Registered after the notices have arrived, so loads counts only later changes; the first must
  // come from the read mark of the notice shown.
  manager_->RegisterNotifiction(&frame, [&frame, &loads](QObject*) {
    ++loads;
    frame.LoadNotices();
  });
  frame.LoadNotices();
  ASSERT_EQ(frame.Lst_Notices->count(), 3);
  const auto row = [&frame](int ARow, int ARole) { return frame.Lst_Notices->item(ARow)->data(ARole); };
  EXPECT_EQ(row(0, NoticeContentRole).toString(), QStringLiteral("Full text"));
  // The notice also has the default content, so this shows that an abstract takes its place in the
  // list.
  EXPECT_EQ(row(1, NoticeContentRole).toString(), QStringLiteral("Sum"));
  // The service sent "2026-03-04T05:06:07Z"; the row shows month, day and year.
  EXPECT_EQ(row(0, NoticeTimeRole).toString(), QStringLiteral("03/04/2026"));
  EXPECT_FALSE(row(1, NoticeStateRole).toBool());
  EXPECT_EQ(frame.Lst_Notices->currentRow(), 0);

  // The first notice is shown and marked read once; the list follows the refresh.
  EXPECT_TRUE(frame.Lay_Detail->isVisible());
  EXPECT_EQ(frame.Txt_Title->text(), QStringLiteral("One"));
  EXPECT_FALSE(frame.Img_Thumb->isVisible());
  // Waits for the mark to be answered and for the listener to have loaded the list again, as the
  // row's state is read from the list next.
  ASSERT_TRUE(WaitUntil([&] { return manager_->Notices()[0]->IsReaded() && loads == 1; }));
  EXPECT_FALSE(row(0, NoticeStateRole).toBool());
  EXPECT_EQ(MarkedIDs(), QStringList{"n1"});
  EXPECT_EQ(frame.Lay_Detail->width(), 450);

  // A read notice sends nothing, and shows its picture.
  ClickRow(frame, 1);
  EXPECT_EQ(frame.Txt_Title->text(), QStringLiteral("Two"));
  EXPECT_TRUE(frame.Img_Thumb->isVisible());
  EXPECT_TRUE(WaitUntil([&] { return !frame.Img_Thumb->pixmap().isNull(); }));
  frame.grab().save(test::OutputFolder() + QStringLiteral("/notice_list.png"));
  // Loading again must keep the chosen row and not jump back to the first.
  frame.LoadNotices();
  EXPECT_EQ(frame.Lst_Notices->currentRow(), 1);
  // Waits for all calls to end first, so that a mark sent by mistake would have arrived before the
  // list is compared.
  ASSERT_TRUE(WaitUntil([] { return GetNetworkServiceGroup().Count() == 0; }));
  EXPECT_EQ(MarkedIDs(), QStringList{"n1"});

  // Markup in a service text shows as it is.
  ClickRow(frame, 2);
  EXPECT_EQ(frame.Txt_Title->textFormat(), Qt::PlainText);
  ASSERT_TRUE(WaitUntil([&] { return MarkedIDs().size() == 2; }));
  EXPECT_EQ(MarkedIDs().last(), QStringLiteral("n3"));
  ASSERT_TRUE(WaitUntil([&] { return manager_->GetNotReadedCount() == 0; }));

  // Notices gone: the rows go from the top, and nothing is shown.
  manager_->Stop();
  // Checked without waiting, so Stop has to tell the listener, and the frame has to empty itself,
  // before it returns.
  EXPECT_EQ(frame.Lst_Notices->count(), 0);
  EXPECT_FALSE(frame.Lay_Detail->isVisible());
}

TEST_F(NoticeFramesTest, OnlyWebLinksOpenFromTheListAndThePanel) {
  struct Case {
    QString url;
    bool opens;
  };
  const QList<Case> cases = {{QStringLiteral("https://tavlo.test/a"), true},
                             {QStringLiteral("http://tavlo.test/b?x=1"), true},
                             {QStringLiteral("javascript:alert(1)"), false},
                             {QStringLiteral("file:///etc/passwd"), false},
                             {QStringLiteral("mailto:team@tavlo.test"), false},
                             {QStringLiteral("/usr/bin/xterm"), false},
                             {QString(), false}};
  QList<NoticeJson> notices;
  for (int i = 0; i < cases.size(); ++i) {
    // All are made as read, so neither showing nor clicking them may send a mark; the end of the
    // test checks that.
    notices.append(NoticeJson(QString::number(i), 3).WithUrl(cases[i].url).Read());
  }
  Receive(notices);
  NoticeLinkRecorder desktop;
  TFrame_Notices frame;
  frame.resize(800, 500);
  frame.show();
  frame.LoadNotices();
  for (int i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].url.toStdString());
    const QStringList expected = cases[i].opens ? QStringList{cases[i].url} : QStringList();
    desktop.opened.clear();
    ClickRow(frame, i);
    QTest::mouseClick(frame.Lab_More, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(desktop.opened, expected);

    desktop.opened.clear();
    // Built by hand, because the manager opens no panel for level 3.
    QPointer<TFrame_Notice> panel = new TFrame_Notice(&host_);
    panel->SetNotice(manager_->Notices()[i]);
    panel->show();
    int closed = 0;
    // This handler only counts. The panel's read state is still looked at after the click, so the
    // panel is deleted at the end of each pass.
    panel->OnClose = [&closed](QObject*) { ++closed; };
    QTest::mouseClick(panel->Lab_Title, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(desktop.opened, expected);
    // Following the link closes the panel; a link that opens nothing leaves it.
    EXPECT_EQ(closed, cases[i].opens ? 1 : 0);
    EXPECT_EQ(panel->IsReaded(), cases[i].opens);
    delete panel.data();
  }
  // Nothing was marked read: every notice was read already.
  EXPECT_TRUE(MarkedIDs().isEmpty());
}

TEST_F(NoticeFramesTest, ThePanelShowsItsThumbnailOnlyWithAnImageAndAsksAboutLevel2Only) {
  server_.SetReply(QStringLiteral("/thumb.png"), StandInReply::Text(test::SolidPngBytes(Qt::blue), "image/png"));
  // Has a thumbnail address but no image, and the thumbnail must stay hidden: the image decides
  // whether it is shown.
  TCustomNotice plain;
  plain.SetLevel(TNoticeLevel::Level1);
  plain.SetTitle(QStringLiteral("No image"));
  plain.SetThumb(server_.BaseURL() + QStringLiteral("/thumb.png"));
  TFrame_Notice bare(&host_);
  bare.SetNotice(&plain);
  EXPECT_TRUE(bare.Lay_Thumb->isHidden());
  EXPECT_TRUE(bare.Chk_NotPromt->isHidden());
  EXPECT_EQ(bare.Lab_Title->text(), QStringLiteral("No image"));
  EXPECT_EQ(bare.size(), QSize(480, 150));

  // The copy brings the thumbnail address along, so the image set below is what makes the
  // thumbnail appear.
  TCustomNotice pictured = plain;
  pictured.SetID(QStringLiteral("pic"));
  pictured.SetLevel(TNoticeLevel::Level2);
  pictured.SetImage(server_.BaseURL() + QStringLiteral("/large.png"));
  // 80 times 5 characters make a text of 400, which the content box must hold uncut.
  const QString body = QStringLiteral("Body ").repeated(80);
  pictured.SetContent(body);
  pictured.SetTitle(QStringLiteral("A title long enough to be cut at the close button of the panel, as it never wraps"));
  TFrame_Notice panel(&host_);
  panel.SetNotice(&pictured);
  EXPECT_FALSE(panel.Lay_Thumb->isHidden());
  EXPECT_EQ(panel.NoticeID(), QStringLiteral("pic"));
  EXPECT_EQ(panel.Txt_Content->Text(), body);
  // The thumbnail address is loaded, not the large image.
  ASSERT_TRUE(WaitUntil([&panel] { return !panel.Img_Thumb->pixmap().isNull(); }));
  EXPECT_TRUE(server_.RequestsTo(QStringLiteral("/large.png")).isEmpty());
  // Only the thumbnail address was given a blue picture, so the colour shows which address the
  // pixmap came from.
  EXPECT_EQ(panel.Img_Thumb->pixmap().toImage().pixelColor(2, 2), QColor(Qt::blue));

  EXPECT_FALSE(panel.Chk_NotPromt->isHidden());
  panel.show();
  panel.grab().save(test::OutputFolder() + QStringLiteral("/notice_panel_level2.png"));
  ASSERT_TRUE(GetAppOption().IsPromptNotices);
  QTest::mouseClick(panel.Chk_NotPromt, Qt::LeftButton, {}, QPoint(6, panel.Chk_NotPromt->height() / 2));
  // The box works in reverse: ticking it turns the option off, and the second click turns it on
  // again.
  EXPECT_FALSE(GetAppOption().IsPromptNotices);
  QTest::mouseClick(panel.Chk_NotPromt, Qt::LeftButton, {}, QPoint(6, panel.Chk_NotPromt->height() / 2));
  EXPECT_TRUE(GetAppOption().IsPromptNotices);
}

}  // namespace
}  // namespace tavlo
