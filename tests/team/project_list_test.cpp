// The team project list against the team stand-in: three server projects and
// two copies never uploaded, driven as a person would through the modal list.

#include <gtest/gtest.h>

#include "elision_ink.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QUrl>

#include "account/dialog_steps.h"
#include "core/editor_messages.h"
#include "document/fesk_document.h"
#include "foundation/http_call.h"
#include "foundation/http_request.h"
#include "foundation/language_manager.h"
#include "foundation/message_strs.h"
#include "foundation/option_types.h"
#include "foundation/service_settings.h"
#include "foundation/shell.h"
#include "foundation/url_helper.h"
#include "platform/message_bus.h"
#include "support/drawn_text.h"
#include "support/fake_permission_access.h"
#include "support/team_service_stand_in.h"
#include "support/test_environment.h"
#include "support/zip_bytes.h"
#include "team/enterprise_file_manager.h"
#include "team/project_list_dialog.h"
#include "team/project_list_item.h"
#include "team/project_contributors_dlg.h"
#include "team/project_list_password.h"
#include "team/revisions_dialog.h"
#include "team/team_manager.h"
#include "toolkit/alert_forms.h"
#include "toolkit/main_form.h"
#include "toolkit/prompt_windows.h"

namespace tavlo {
namespace {

using test::ModalSteps;
using O = TOperationName;
using D = TFormTeamProjectList;

// Reads the rows in the order the list holds them, so one comparison against its result checks the
// order, the filter and the absence of a deleted project together.
QStringList Titles(D* d) {
  QStringList titles;
  for (TProjectListBoxItem* row : d->Rows()) titles << row->ProjectInfo()->FTitle;
  return titles;
}

// Each toast found overwrites the text, so with several the last child wins. With no toast the
// result is empty, which the failing-list test uses as its sign to keep waiting.
QString ToastText(QWidget* AOn) {
  QString text;
  for (TToast* toast : AOn->findChildren<TToast*>()) text = toast->Label()->text();
  return text;
}

class ProjectListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.IsListening());
    RegisterOptionEnumStrings();
    ASSERT_TRUE(GetLanguageManager().LoadDefaultLanguage());
    GetServiceSettings() = TServiceSettings::Defaults();
    GetServiceSettings().ApiBase = server.ApiBase();
    // The URLs are built from the settings, so each change of ApiBase in these tests is followed
    // by a refresh; without it requests would still go to the earlier base.
    TURLHelper::RefreshURLs();
    SetHttpToken(QStringLiteral("tok-ann"));
    // The manager is a shared instance and one test sets an open project ID on it, so it is reset
    // both here and in TearDown to keep tests independent of their order.
    TTeamManager::ResetInstance();
    main.resize(1300, 800);
    main.show();
    SetMainForm(&main);
    opened.clear();
    // Records the address instead of handing it to the desktop, and reports success. The lambda
    // holds this, so TearDown must replace it before the fixture is destroyed.
    SetDesktopOpener([this](const QUrl& AURL) {
      opened << AURL.toString();
      return true;
    });
    const QSet<O> all{O::soProjectPublish, O::soProjectNotify,   O::soProjectPassword, O::soProjectCopyURL,
                      O::soProjectOpen,    O::soProjectRevision, O::soProjectRemove,   O::soProjectMember};
    permissions.project[TEnterpriseProjectRole::prOwner] = all;
    // Members lack soProjectRemove, which is what refuses the deletion of Blog until a test adds
    // that operation to this set.
    permissions.project[TEnterpriseProjectRole::prMember] = {O::soProjectOpen, O::soProjectCopyURL, O::soProjectNotify};

    // The first field is the user ID that Server() takes as owner: 11 matches the token set above,
    // so projects owned by 11 give Ann the owner role and those owned by 22 the member role.
    server.AddUser(QStringLiteral("tok-ann"), {11, QStringLiteral("Ann"), QStringLiteral("ann@t.example"), 1,
                                               QStringLiteral("member")});
    server.AddUser(QStringLiteral("tok-bo"), {22, QStringLiteral("Bo"), QStringLiteral("bo@t.example"), 1,
                                              QStringLiteral("member")});
    Server("s1", "Shop", 11, "MtMobile", true);
    Server("s2", "Blog", 22, "MtWeb", true);
    Server("s3", "My shop", 11, "MtMobile", false);
    folder = GetEnterpriseFileManager().GetFileFolder();
    // Files in this folder become rows, so leftovers from an earlier run would add titles and
    // break the exact list comparisons. The folder is emptied and made again before the two copies
    // are written.
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    // The tests expect Draft ahead of Sketch, the reverse of the order in which they are written
    // here.
    Local("Sketch", "g1");
    Local("Draft", "g2");
  }
  void TearDown() override {
    // Lets calls still in flight end before the settings, token and manager they may rely on are
    // put back. The result is not checked, so running out of time here does not by itself fail a
    // test.
    test::WaitUntil([] { return GetNetworkServiceGroup().Count() == 0; });
    SetDesktopOpener({});
    // The main form is a member of the fixture, so the global pointer to it is cleared before the
    // widget goes away.
    SetMainForm(nullptr);
    TTeamManager::ResetInstance();
    SetHttpToken(QString());
    GetServiceSettings() = TServiceSettings::Defaults();
    TURLHelper::RefreshURLs();
    QDir(folder).removeRecursively();
  }
  // Creates a server project whose share data follows from its ID: "s1" gets key "Ks1", password
  // "pws1" and an address ending in "/s1". The share fields are filled for unpublished projects
  // too, so the blank labels expected on My shop prove that the row goes by the published flag and
  // not by empty data.
  void Server(const char* AID, const char* ATitle, int AOwner, const char* APlatform, bool APublished) {
    test::TeamAdminProject entry;
    entry.title = QString::fromUtf8(ATitle);
    entry.platform = QLatin1String(APlatform);
    const QString id = QLatin1String(AID);
    // The title is escaped because it sits inside an XML attribute; a title such as "<b>T</b> &
    // Co" would otherwise break the index entry.
    const QByteArray index = "<project name=\"" + QString::fromUtf8(ATitle).toHtmlEscaped().toUtf8() +
                             "\"><enterprise syncid=\"" + AID + "\"/></project>";
    server.admin.AddProject(id, AOwner, entry, test::MakeZipBytes({{TFeskDocument::kIndexEntry, index}}));
    server.admin.AddContributor(id, QStringLiteral("ann@t.example"));
    auto& share = server.projects[id].share;
    share.published = APublished;
    share.key = QStringLiteral("K") + id;
    share.password = QStringLiteral("pw") + id;
    share.shareURL = QStringLiteral("https://share.example/") + id;
  }
  // Writes a local copy named title, guid and server ID joined by underscores. The server ID is
  // left empty, as in "Sketch_g1_.tvlt", and that marks a project never uploaded. The content is
  // plain text, not a container, so these tests can check a copy's path but cannot load it.
  QString Local(const char* ATitle, const char* AGuid) {
    const QString path = folder + QLatin1Char('/') + QLatin1String(ATitle) + QLatin1Char('_') + QLatin1String(AGuid) +
                         QStringLiteral("_.tvlt");
    test::WriteFileBytes(path, "local " + QByteArray(ATitle));
    return path;
  }
  // Gate for the list step. The two local copies alone satisfy the row count, so it is the busy
  // flag that holds the step back while the list is still working.
  static bool Listed(D* d) { return !d->IsBusy() && d->Rows().size() >= 2; }
  // Runs the list modally with AAct, then the windows AAfter answers in turn;
  // returns the file handed back after the list closed.
  QString Run(std::function<void(D*)> AAct, ModalSteps& ASteps, std::function<void(ModalSteps&)> AAfter = {}) {
    // Steps have to be queued before the list is shown, since ShowTeamProjectList blocks until the
    // dialog closes. The list's own step goes first and the windows it opens follow in the order
    // they will appear.
    ASteps.On<D>(std::move(AAct), Listed);
    if (AAfter) AAfter(ASteps);
    // A marker that no path can equal, so a callback that never ran is told apart from one that
    // handed back an empty name.
    QString chosen = QStringLiteral("<none>");
    TTeamManager::Instance().ShowTeamProjectList([&](const QString& AFile) { chosen = AFile; });
    return chosen;
  }
  // The match is exact and minds case, so "Shop" does not find "My shop". It returns null when no
  // row has the title, and the deletion tests wait for that null; look the row up again after a
  // search or deletion rather than keeping the pointer.
  static TProjectListBoxItem* Row(D* d, const char* ATitle) {
    for (TProjectListBoxItem* row : d->Rows())
      if (row->ProjectInfo()->FTitle == QLatin1String(ATitle)) return row;
    return nullptr;
  }
  // Relies on Rows() and the list widget having the same order. For a title that is not listed
  // indexOf gives -1, which clears the selection instead of failing.
  static void Select(D* d, const char* ATitle) {
    d->Lst_Project->setCurrentRow(static_cast<int>(d->Rows().indexOf(Row(d, ATitle))));
  }
  // Queues an answer to the next input prompt: types the text and closes with result 1. The
  // pointer is captured and read later, when the prompt appears, so pass a string literal.
  static void Answer(ModalSteps& ASteps, const char* ATyped) {
    ASteps.On<TFrm_Input>([ATyped](TFrm_Input* input) {
      input->Edit()->setText(QString::fromUtf8(ATyped));
      input->done(1);
    });
  }
  int Requests(const char* APath) const {
    return static_cast<int>(server.RequestsTo(QStringLiteral("/v6") + QLatin1String(APath)).size());
  }

  test::TeamServiceStandIn server;
  test::FakePermissionAccess permissions;
  QWidget main;
  QString folder;
  QStringList opened;
};

TEST_F(ProjectListTest, LocalRowsComeFirstTheFirstIsSelectedAndRowsShowWhatIsPublished) {
  ModalSteps steps;
  QStringList titles, roles;
  struct Seen {
    QString code, pwd, url;
    bool state, noSync;
  };
  QMap<QString, Seen> seen;
  QString noSyncHint;
  Run(
      [&](D* d) {
        titles = Titles(d);
        // Taken before the first Select, so it shows the list's own initial choice: row 0 is
        // Draft, a local copy, which counts as owned, giving "0owner".
        roles << QString::number(d->Lst_Project->currentRow()) +
                     (permissions.projectRole == TEnterpriseProjectRole::prOwner ? "owner" : "member");
        for (TProjectListBoxItem* row : d->Rows()) {
          // The texts and flags are copied out now because the row is not available once the list
          // has closed. isVisibleTo asks whether the image is shown within its row, whatever the
          // state of the windows above it.
          TFrameProjectItemRender* r = row->ItemRender();
          seen[row->ProjectInfo()->FTitle] = {r->Lab_Code->text(), r->Lab_Pwd->text(), r->Lab_URL->text(),
                                              r->Img_State->isVisibleTo(r), r->Img_NoSync->isVisibleTo(r)};
        }
        noSyncHint = Row(d, "Sketch")->ItemRender()->Img_NoSync->toolTip();
        // Selecting a row makes the list tell the permission object which role applies, so the
        // role is read back after each selection: owner for Ann's Shop, member for Bo's Blog,
        // owner again for the local Sketch.
        for (const char* title : {"Shop", "Blog", "Sketch"}) {
          Select(d, title);
          roles << QLatin1String(title) +
                       (permissions.projectRole == TEnterpriseProjectRole::prOwner ? QStringLiteral(" owner")
                                                                                    : QStringLiteral(" member"));
        }
        // A link opens through the desktop; an unpublished row's label takes no click.
        Select(d, "Blog");
        QTest::mouseClick(Row(d, "Blog")->ItemRender()->Lab_URL, Qt::LeftButton);
        Select(d, "My shop");
        QTest::mouseClick(Row(d, "My shop")->ItemRender()->Lab_URL, Qt::LeftButton);
        d->Btn_Close->click();
      },
      steps);
  ASSERT_TRUE(steps.Done());
  EXPECT_EQ(titles, QStringList({"Draft", "Sketch", "Shop", "Blog", "My shop"}));
  EXPECT_EQ(roles, QStringList({"0owner", "Shop owner", "Blog member", "Sketch owner"}));
  EXPECT_EQ(seen["Shop"].code, "Ks1");
  EXPECT_EQ(seen["Shop"].pwd, "pws1");
  EXPECT_EQ(seen["Shop"].url, "https://share.example/s1");
  EXPECT_TRUE(seen["Shop"].state);
  EXPECT_EQ(seen["Blog"].code, "");  // a web project has no view code
  EXPECT_EQ(seen["Blog"].url, "https://share.example/s2");
  EXPECT_EQ(seen["My shop"].url, "");
  EXPECT_EQ(seen["My shop"].pwd, "");
  EXPECT_FALSE(seen["My shop"].state);
  EXPECT_TRUE(seen["Sketch"].noSync);
  EXPECT_FALSE(seen["Shop"].noSync);
  EXPECT_EQ(noSyncHint, "Unsynchronized project");
  // Both address labels were clicked but a single address arrived, which shows that the click on
  // My shop opened nothing.
  EXPECT_EQ(opened, QStringList{"https://share.example/s2"});
}

// Name, type and address wider than their columns end in an ellipsis inside
// the column, as the cloud list's do, instead of being cut at its edge.
TEST_F(ProjectListTest, TextsWiderThanTheirColumnsEndInAnEllipsisInsideTheColumn) {
  Server("s5", "A checkout redesign for every mobile phone shop of the spring campaign", 11, "MtMobile", true);
  // Replaces the short address Server() filled in. This has to happen before the list is shown,
  // since the rows are built from what the service returns then.
  server.projects[QStringLiteral("s5")].share.shareURL =
      QStringLiteral("https://share.example/a/very/long/address/of/the/published/prototype/s5");
  ModalSteps steps;
  struct Column {
    const char* name;
    QRect ink;
    int width = 0;
    bool wider = false, dots = false;
  };
  QList<Column> columns;
  for (const char* name : {"Lab_Name", "Lab_Platform", "Lab_URL"}) columns.append(Column{name, QRect(), 0, false, false});
  Run(
      [&](D* d) {
        // Fixes the width so the columns are narrow enough, then lets the pending layout and
        // resize events run; measuring earlier would use the old geometry.
        d->resize(1000, d->height());
        test::DrainPostedEvents();
        TProjectListBoxItem* row = Row(d, "A checkout redesign for every mobile phone shop of the spring campaign");
        ASSERT_NE(row, nullptr);
        for (Column& c : columns) {
          auto* label = row->ItemRender()->findChild<QLabel*>(QLatin1String(c.name));
          ASSERT_NE(label, nullptr) << c.name;
          c.ink = test::LabelInkIn(label, label);
          c.width = label->width();
          // Compares the natural width of the label's full text with the room inside it. This
          // works because text() still returns the whole string and the shortening happens when
          // the label is drawn.
          c.wider = label->fontMetrics().horizontalAdvance(label->text()) > label->contentsRect().width();
          c.dots = test::InkEndsInEllipsis(label);
        }
        d->Btn_Close->click();
      },
      steps);
  ASSERT_TRUE(steps.Done());
  for (const Column& c : columns) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(c.ink.isEmpty());
    // right() is the zero-based position of the last inked pixel, so in a column 120 wide the
    // largest value that passes is 119.
    EXPECT_LT(c.ink.right(), c.width);
    // The type fits its column in some fonts; the name and the address never do.
    if (QLatin1String(c.name) != QLatin1String("Lab_Platform")) {
      ASSERT_TRUE(c.wider) << "the case needs a wider text";
    }
    if (c.wider) {
      EXPECT_TRUE(c.dots) << "cut at the column's edge without an ellipsis";
    }
  }
}

TEST_F(ProjectListTest, ANamesTooltipShowsTheTitleAsTheServiceSentIt) {
  Server("s4", "<b>T</b> & Co", 11, "MtWeb", false);
  ModalSteps steps;
  QSize drawn, asWritten;
  Run(
      [&](D* d) {
        TProjectListBoxItem* row = Row(d, "<b>T</b> & Co");
        ASSERT_NE(row, nullptr);
        QLabel* tip = test::HoverToolTip(row->ItemRender()->Lab_Name, QPoint(3, 3));
        if (tip != nullptr) {
          // Compares what the tooltip really draws with the same string drawn as plain text in the
          // tooltip's font. If the title were taken as rich text, the tags would vanish and the T
          // turn bold, and the two sizes would differ.
          drawn = test::DrawnInk(tip);
          asWritten = test::PlainInk(tip->font(), QStringLiteral("<b>T</b> & Co"));
        }
        QToolTip::hideText();
        d->Btn_Close->click();
      },
      steps);
  ASSERT_TRUE(steps.Done());
  // A default QSize is invalid, so this fails when no tooltip appeared and the sizes were never
  // filled in.
  ASSERT_TRUE(asWritten.isValid()) << "a hover over the name shows its tooltip";
  EXPECT_TRUE(test::SameInk(drawn, asWritten))
      << "drawn " << drawn.width() << "x" << drawn.height() << ", as written " << asWritten.width() << "x"
      << asWritten.height();
}

TEST_F(ProjectListTest, TheSearchFindsTitlesInAnyCaseAndADeletedProjectDoesNotComeBack) {
  ModalSteps steps;
  QMap<QString, QStringList> found;
  bool timerStarted = false;
  int selectedAfterEmpty = 0;
  QString message;
  Run(
      [&](D* d) {
        // The cases cover surrounding blanks and mixed case, letters that occur in the title but
        // not side by side, no match at all, and the empty text that brings all rows back.
        for (const char* text : {" sHoP ", "shp", "nothing", ""}) {
          d->Edt_Search->setText(QString::fromUtf8(text));
          timerStarted = d->Tmr_Search->isActive();
          // Typing starts a timer and the search runs when it fires, so the rows are read once the
          // timer has stopped; sooner they would still be those of the previous text.
          ASSERT_TRUE(test::WaitUntil([d] { return !d->Tmr_Search->isActive(); }));
          QStringList names = Titles(d);
          // Adds the message to the titles, so a search without a match must yield exactly one
          // entry, the message, and a search with matches must yield none.
          if (d->Rect_Msg->isVisibleTo(d)) names << d->Lab_Msg->text();
          found[QString::fromUtf8(text)] = names;
        }
        selectedAfterEmpty = d->Lst_Project->currentRow();
        Select(d, "Draft");
        QTest::keyClick(d->Lst_Project, Qt::Key_Delete);
        ASSERT_TRUE(test::WaitUntil([d] { return Row(d, "Draft") == nullptr; }));
        // No events are handled between the two changes, so the timer cannot fire for "d" and the
        // one search that runs is for the empty text. It rebuilds the full list, where a Draft
        // kept in some older copy of the data would show up again.
        d->Edt_Search->setText(QStringLiteral("d"));
        d->Edt_Search->setText(QString());
        ASSERT_TRUE(test::WaitUntil([d] { return !d->Tmr_Search->isActive(); }));
        found["after delete"] = Titles(d);
        d->Btn_Close->click();
      },
      steps, [](ModalSteps& s) { Answer(s, "delete"); });
  ASSERT_TRUE(steps.Done());
  EXPECT_TRUE(timerStarted);
  EXPECT_EQ(found[" sHoP "], QStringList({"Shop", "My shop"}));
  EXPECT_EQ(found["shp"], QStringList{Msg(TFeskMessageID::msgCloudNoSearchedProject)});
  EXPECT_EQ(found["nothing"], QStringList{Msg(TFeskMessageID::msgCloudNoSearchedProject)});
  EXPECT_EQ(found[""], QStringList({"Draft", "Sketch", "Shop", "Blog", "My shop"}));
  EXPECT_EQ(selectedAfterEmpty, -1);
  EXPECT_EQ(found["after delete"], QStringList({"Sketch", "Shop", "Blog", "My shop"}));
}

// A publish and an unpublish through the rows' buttons, then a search typed
// into the box: the rows it shows are the projects as they are now.
TEST_F(ProjectListTest, ASearchAfterAPublishOrAnUnpublishShowsTheRowsAsTheyAreNow) {
  ModalSteps steps;
  struct Seen {
    bool state = false;
    QString button, url;
  };
  QMap<QString, Seen> seen;
  // Takes the published image, the button's caption and the address together, since all three have
  // to change with the project's state.
  const auto look = [](TProjectListBoxItem* ARow) {
    TFrameProjectItemRender* r = ARow->ItemRender();
    return Seen{r->Img_State->isVisibleTo(r), r->Btn_Publish->text(), r->Lab_URL->text()};
  };
  Run(
      [&](D* d) {
        // My shop starts unpublished and Shop published, so the same click covers one change in
        // each direction.
        for (const char* title : {"My shop", "Shop"}) {
          Select(d, title);
          const bool was = Row(d, title)->ProjectInfo()->IsPublished();
          QPushButton* button = Row(d, title)->ItemRender()->Btn_Publish;
          ASSERT_TRUE(test::WaitUntil([&] { return button->isVisible() && button->isEnabled(); })) << title;
          QTest::mouseClick(button, Qt::LeftButton);
          // The row is looked up again on each try instead of being held across the request, and
          // the state from before the click is the reference: false must become true for My shop
          // and true become false for Shop.
          ASSERT_TRUE(test::WaitUntil([&] { return !d->IsBusy() && Row(d, title)->ProjectInfo()->IsPublished() != was; }))
              << title;
        }
        d->Edt_Search->setFocus();
        QTest::keyClicks(d->Edt_Search, QStringLiteral("shop"));
        ASSERT_TRUE(test::WaitUntil([d] { return !d->Tmr_Search->isActive(); }));
        ASSERT_EQ(Titles(d), QStringList({"Shop", "My shop"}));
        for (const char* title : {"My shop", "Shop"}) seen[QLatin1String(title)] = look(Row(d, title));
        d->Btn_Close->click();
      },
      steps);
  ASSERT_TRUE(steps.Done());
  EXPECT_TRUE(seen["My shop"].state);
  EXPECT_EQ(seen["My shop"].button, Msg(TFeskMessageID::msgCloudUnRelease));
  EXPECT_FALSE(seen["My shop"].url.isEmpty());
  EXPECT_FALSE(seen["Shop"].state);
  EXPECT_EQ(seen["Shop"].button, Msg(TFeskMessageID::msgCloudRelease));
  EXPECT_TRUE(seen["Shop"].url.isEmpty());
}

TEST_F(ProjectListTest, OpeningUsesALocalCopyOrDownloadsWithProgressAndTheFileComesAfterTheListClosed) {
  // A copy of Shop is on this computer: opening it asks the service nothing.
  const QString shopCopy = GetEnterpriseFileManager().MakeFilePath(QStringLiteral("Shop"), QStringLiteral("g9"),
                                                                   QStringLiteral("s1"), false);
  test::WriteFileBytes(shopCopy, "copy");
  // A container large enough to arrive in several reads.
  QByteArray noise(300000, '\0');
  // A fixed seed gives the same bytes on each run, and random bytes barely compress, so the
  // container stays large whether or not the zip is compressed.
  QRandomGenerator random(42);
  for (char& c : noise) c = static_cast<char>(random.generate() & 0xFF);
  const QByteArray container =
      test::MakeZipBytes({{TFeskDocument::kIndexEntry, "<project name=\"My shop\"/>"}, {QStringLiteral("noise.bin"), noise}});
  server.projects[QStringLiteral("s3")].container = container;
  test::StandInReply pieces = test::StandInReply::Text(container, "application/octet-stream");
  pieces.held = true;
  pieces.pieces = 8;
  server.admin.fileReply = pieces;
  struct Case {
    const char* title;
    QString expected;
    bool download;
  };
  // The expected paths show the naming rule: a local copy keeps its guid with an empty server ID,
  // "Draft_g2_.tvlt", while a download has a server ID and no guid, so "My shop__s3.tvlt" has two
  // underscores in a row.
  const QList<Case> cases{{"Shop", shopCopy, false},
                          {"Draft", folder + QStringLiteral("/Draft_g2_.tvlt"), false},
                          {"Sketch", folder + QStringLiteral("/Sketch_g1_.tvlt"), false},
                          {"My shop", folder + QStringLiteral("/My shop__s3.tvlt"), true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    ModalSteps steps;
    server.ClearRequests();
    bool heldWhileDownloading = false;
    bool listOpenWhenHandedOver = true;
    TFormTeamProjectList* list = nullptr;
    steps.On<D>(
        [&](D* d) {
          list = d;
          Select(d, c.title);
          QTest::keyClick(d->Lst_Project, Qt::Key_Return);

          // With a copy on disk the list closes by itself after Return, so there is nothing more
          // to drive.
          if (!c.download) return;
          // Pieces arrive one by one, slower than progress reports are spaced,
          // until the list shows the download under way.
          QElapsedTimer spacing;
          spacing.start();
          const bool shown = test::WaitUntil([&] {
            if (d->Pb_Download->isVisibleTo(d) && d->Pb_Download->value() > 0) return true;
            // Keeping more than one piece held means the last is not released here, so the
            // download cannot finish before the bar has been seen. The 150 ms between pieces gives
            // each one a progress report of its own.
            if (server.HeldPieces() > 1 && spacing.elapsed() > 150) {
              server.ReleaseNextPieces();
              spacing.restart();
            }
            return false;
          });
          // If the bar never showed, the rest is let through first, so the download can end rather
          // than hang on held pieces after the assertion leaves the step.
          if (!shown) while (server.HeldPieces() > 0) server.ReleaseNextPieces();
          ASSERT_TRUE(shown);
          // Escape and the close button are both tried during the download; the list must stay
          // open and busy with its controls locked. For the local cases the flag keeps its false,
          // which is why it is later compared with c.download.
          QTest::keyClick(d, Qt::Key_Escape);
          d->Btn_Close->click();
          heldWhileDownloading = d->isVisible() && d->IsBusy() && !d->Lst_Project->isEnabled() &&
                                 d->Lay_Modal->isVisible() && !d->Btn_Close->isEnabled();
          while (server.HeldPieces() > 0) server.ReleaseNextPieces();
        },
        Listed);
    QString chosen = QStringLiteral("<none>");
    TTeamManager::Instance().ShowTeamProjectList([&](const QString& AFile) {
      chosen = AFile;
      // The flag starts true, so the test also fails if the callback never runs. No active modal
      // widget means the list was gone before the file was handed over.
      listOpenWhenHandedOver = QApplication::activeModalWidget() != nullptr;
    });
    ASSERT_TRUE(steps.Done());
    EXPECT_EQ(chosen, c.expected);
    EXPECT_FALSE(listOpenWhenHandedOver);
    EXPECT_EQ(Requests("/coprojectsync/download"), c.download ? 1 : 0);
    EXPECT_EQ(heldWhileDownloading, c.download);
    EXPECT_TRUE(QFile::exists(c.expected));
  }
  // The copy is the service's container, whole.
  EXPECT_EQ(test::ReadFileBytes(folder + QStringLiteral("/My shop__s3.tvlt")), container);
}

TEST_F(ProjectListTest, ADownloadCutShortLeavesNoFileAndTheListUsable) {
  test::StandInReply cut = test::StandInReply::Text(QByteArray(200000, 'x'), "application/octet-stream");
  // The reply breaks off after 1000 of its 200000 bytes, so the download starts properly and then
  // fails partway.
  cut.cutAfter = 1000;
  server.admin.fileReply = cut;
  ModalSteps steps;
  QString alert;
  bool usable = false;
  const QString chosen = Run(
      [&](D* d) {
        Select(d, "My shop");
        QTest::keyClick(d->Lst_Project, Qt::Key_Return);
        // Waits for both the alert's text and the end of the busy state, because the controls are
        // checked right after and are locked while the list is busy.
        ASSERT_TRUE(test::WaitUntil([&] { return !alert.isEmpty() && !d->IsBusy(); }));
        usable = d->Lst_Project->isEnabled() && !d->Lay_Modal->isVisible() && d->Btn_Close->isEnabled();
        d->Btn_Close->click();
      },
      steps, [&](ModalSteps& s) {
        s.On<TFrm_ConfirmDlg>([&](TFrm_ConfirmDlg* a) {
          alert = a->Label1()->text();
          a->done(1);
        });
      });
  ASSERT_TRUE(steps.Done());
  EXPECT_EQ(chosen, "<none>");
  EXPECT_TRUE(usable);
  EXPECT_EQ(alert, Msg(TFeskMessageID::msgRequestFileDownloadError));
  // Listing the whole folder catches a partial file under any name: just the two seeded copies may
  // remain.
  EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList({"Draft_g2_.tvlt", "Sketch_g1_.tvlt"}));
}

TEST_F(ProjectListTest, DeletingAsksForTheWordRefusesTheOpenProjectAndSelectsTheNewLastRow) {
  // Marks Shop as the project being edited, so its deletion has to be refused with an alert before
  // the word is asked for.
  TTeamManager::Instance().SetOpenProjectID(QStringLiteral("s1"));
  // A local copy of My shop, there to check that deleting the server project removes the file on
  // this computer as well.
  const QString copy = GetEnterpriseFileManager().MakeFilePath(QStringLiteral("My shop"), QStringLiteral("g7"),
                                                               QStringLiteral("s3"), false);
  test::WriteFileBytes(copy, "copy");
  int removed = 0;
  platform::Subscription subscription(platform::MessageBus::Default().Subscribe<TFeskTeamProjectRemovedMessage>(
      [&](const TFeskTeamProjectRemovedMessage&) { ++removed; }));
  ModalSteps steps;
  QStringList alerts;
  QList<int> selected;
  const auto alert = [&](ModalSteps& s) {
    s.On<TFrm_ConfirmDlg>([&](TFrm_ConfirmDlg* a) {
      alerts << a->Label1()->text();
      a->done(1);
    });
  };
  Run(
      [&](D* d) {
        Select(d, "Shop");
        Row(d, "Shop")->ItemRender()->Btn_Del->click();  // the open project
        Select(d, "My shop");
        // The two presses meet two prompts: the first is answered "remove" and changes nothing,
        // the second "delete" and goes through.
        QTest::keyClick(d->Lst_Project, Qt::Key_Delete);
        QTest::keyClick(d->Lst_Project, Qt::Key_Delete);
        ASSERT_TRUE(test::WaitUntil([d] { return Row(d, "My shop") == nullptr; }));
        // My shop was the last of five rows, index 4. Four remain, so the selection moves to the
        // new last row, index 3.
        selected << d->Lst_Project->currentRow();
        // The only row left by a search: none is selected after it goes.
        d->Edt_Search->setText(QStringLiteral("sketch"));
        ASSERT_TRUE(test::WaitUntil([d] { return d->Rows().size() == 1; }));
        Select(d, "Sketch");
        QTest::keyClick(d->Lst_Project, Qt::Key_Delete);
        ASSERT_TRUE(test::WaitUntil([d] { return d->Rows().isEmpty(); }));
        selected << d->Lst_Project->currentRow();
        d->Btn_Close->click();
      },
      steps, [&](ModalSteps& s) {
        // The order matches the windows as they come: the alert for Shop, the wrong word and then
        // the right one for My shop, and the right one for Sketch.
        alert(s);
        Answer(s, "remove");  // not the word: nothing happens
        Answer(s, "delete");
        Answer(s, "delete");
      });
  ASSERT_TRUE(steps.Done());
  EXPECT_EQ(alerts, QStringList{"Unable to delete a project being edited."});
  EXPECT_EQ(selected, QList<int>({3, -1}));
  EXPECT_TRUE(server.projects.contains(QStringLiteral("s1")));
  EXPECT_FALSE(server.projects.contains(QStringLiteral("s3")));
  EXPECT_FALSE(QFile::exists(copy));
  EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/Sketch_g1_.tvlt")));
  // One message for My shop and one for Sketch, so a copy never uploaded is announced too, while
  // the refused project and the wrong word announce nothing.
  EXPECT_EQ(removed, 2);
}

TEST_F(ProjectListTest, AMembersRowOfAnothersProjectCannotDeleteItAndTheServiceHasTheLastWord) {
  const QString copy = GetEnterpriseFileManager().MakeFilePath(QStringLiteral("Blog"), QStringLiteral("g8"),
                                                               QStringLiteral("s2"), false);
  test::WriteFileBytes(copy, "copy");
  ModalSteps steps;
  QStringList alerts;
  bool delEnabled = true;
  // Starts at -1 so that the zero expected below can come from a real count and not from a step
  // that never ran.
  int removeRequests = -1;
  const auto alert = [&](ModalSteps& s) {
    s.On<TFrm_ConfirmDlg>([&](TFrm_ConfirmDlg* a) {
      alerts << a->Label1()->text();
      a->done(1);
    });
  };
  Run(
      [&](D* d) {
        Select(d, "Blog");
        delEnabled = Row(d, "Blog")->ItemRender()->Btn_Del->isEnabled();
        QTest::keyClick(d->Lst_Project, Qt::Key_Delete);  // refused here
        // Counted before the permission is widened, so zero shows that the first refusal was made
        // without asking the service.
        removeRequests = Requests("/coprojectsync/remove");
        // The permissions let it through; the service refuses.
        permissions.project[TEnterpriseProjectRole::prMember] << O::soProjectRemove;
        QTest::keyClick(d->Lst_Project, Qt::Key_Delete);
        // The second alert comes from the service's reply, so the test waits for it and for the
        // list to be idle before checking that the row is still there.
        ASSERT_TRUE(test::WaitUntil([&] { return alerts.size() == 2 && !d->IsBusy(); }));
        EXPECT_NE(Row(d, "Blog"), nullptr);
        d->Btn_Close->click();
      },
      steps, [&](ModalSteps& s) {
        // No word is asked for on the first attempt, since the permission check comes first. The
        // second attempt asks for it, sends the request and ends in the service's alert.
        alert(s);
        Answer(s, "delete");
        alert(s);
      });
  ASSERT_TRUE(steps.Done());
  EXPECT_FALSE(delEnabled);
  EXPECT_EQ(removeRequests, 0);
  ASSERT_EQ(alerts.size(), 2);
  EXPECT_EQ(alerts[0], Msg(TFeskMessageID::msgEnterpriseNoProjectPermissions));
  EXPECT_EQ(alerts[1], "Only the project's owner or the team's owner or administrator may remove it.");
  EXPECT_TRUE(server.projects.contains(QStringLiteral("s2")));
  // The local copy may go only after the service has agreed, so a refusal has to leave it in
  // place.
  EXPECT_TRUE(QFile::exists(copy));
}

TEST_F(ProjectListTest, TheServerListFailingKeepsTheLocalRowsAndToasts) {
  for (const char* reply : {"{\"code\":9,\"message\":\"Service down.\"}", "<html>no json</html>", "no service"}) {
    SCOPED_TRACE(reply);
    if (QByteArray(reply) == "no service") {
      GetServiceSettings().ApiBase = QStringLiteral("https://api.example/v6");
      TURLHelper::RefreshURLs();
    }
    server.SetResponder(QStringLiteral("/v6/coproject/list"), [reply](const test::StandInRequest&) {
      return test::StandInReply::Text(reply, "application/json");
    });
    ModalSteps steps;
    QStringList titles;
    QString toast;
    bool usable = false;
    steps.On<D>(
        [&](D* d) {
          // The toast is the sign that the failure has been handled; titles and controls are read
          // after it appears.
          ASSERT_TRUE(test::WaitUntil([d] { return !ToastText(d).isEmpty(); }));
          titles = Titles(d);
          toast = ToastText(d);
          usable = d->Btn_Refresh->isEnabled() && d->Lst_Project->isEnabled() && !d->Lay_Modal->isVisible();
          d->Btn_Close->click();
        },
        [](D* d) { return !d->IsBusy(); });
    TTeamManager::Instance().ShowTeamProjectList({});
    ASSERT_TRUE(steps.Done());
    EXPECT_EQ(titles, QStringList({"Draft", "Sketch"}));
    EXPECT_FALSE(toast.isEmpty());
    EXPECT_TRUE(usable);
    if (QByteArray(reply).startsWith('{')) {
      EXPECT_EQ(toast, "Service down.");
    }
    if (QByteArray(reply) == "no service") {
      EXPECT_EQ(toast, "The collaboration service is not available.");
    }
    if (QByteArray(reply).startsWith('<')) {
      EXPECT_EQ(toast, "Failed to get project list.");
    }
  }
}

TEST_F(ProjectListTest, TheSharePasswordTakesFiftyCharactersWithoutBlanksAndTheRowFollows) {
  struct Case {
    QString typed;
    bool sent;
  };
  // The cases stand on both sides of the limit: 51 characters are refused, 50 are accepted, and a
  // blank is refused at any length. The accepted one comes last because it closes the dialog.
  const QList<Case> cases{{QString(51, QLatin1Char('a')), false},
                          {QStringLiteral("with blank"), false},
                          {QString(50, QLatin1Char('b')), true}};
  ModalSteps steps;
  QStringList callouts;
  QString rowPassword;
  steps.On<D>(
      [&](D* d) {
        Select(d, "Shop");
        Row(d, "Shop")->ItemRender()->Btn_Setting->click();
        // The click returns after the password dialog has closed, so this already reads the new
        // password from the row without a refresh of the list.
        rowPassword = Row(d, "Shop")->ItemRender()->Lab_Pwd->text();
        d->Btn_Close->click();
      },
      Listed);
  steps.On<TFormUpdateSharePassword>([&](TFormUpdateSharePassword* p) {
    EXPECT_EQ(p->Edt_Pwd->text(), "pws1");
    for (const Case& c : cases) {
      // Removes the callout of the case before; otherwise its text would be read again and the
      // accepted password would seem to be refused.
      TPromptMessage::HidePrompt();
      p->Edt_Pwd->setText(c.typed);
      p->Btn_Ok->click();
      TPromptMessage* prompt = TPromptMessage::Current();
      callouts << (prompt != nullptr && prompt->isVisible() ? prompt->TextLabel()->text() : QString());
      if (c.sent) {
        ASSERT_TRUE(test::WaitUntil([p] { return !p->isVisible(); }));
      }
    }
  });
  TTeamManager::Instance().ShowTeamProjectList({});
  ASSERT_TRUE(steps.Done());
  const QString error = Msg(TFeskMessageID::msgEnterpriseSharePasswordError);
  EXPECT_EQ(callouts, QStringList({error, error, QString()}));
  // One request for three attempts shows that the two bad passwords were stopped in the dialog.
  EXPECT_EQ(Requests("/coprojectsync/setpassword"), 1);
  EXPECT_EQ(server.projects[QStringLiteral("s1")].share.password, QString(50, QLatin1Char('b')));
  EXPECT_EQ(rowPassword, QString(50, QLatin1Char('b')));
}

}  // namespace
}  // namespace tavlo

namespace tavlo {
namespace {

// A synced row's contributors and revisions buttons open their dialogs for
// that project; a copy never uploaded offers neither.
TEST_F(ProjectListTest, ASyncedRowOpensItsContributorsAndRevisionsAndALocalRowOffersNeither) {
  ModalSteps steps;
  // Both flags start true, so they can pass the checks below only if the step ran and found the
  // buttons disabled.
  bool localTeam = true;
  bool localHistory = true;
  QString contributorsOf;
  bool revisionsShown = false;
  Run(
      [&](D* d) {
        localTeam = Row(d, "Sketch")->ItemRender()->Btn_Team->isEnabled();
        localHistory = Row(d, "Sketch")->ItemRender()->Btn_HistoryVersion->isEnabled();
        Select(d, "Shop");
        // The contributors button is clicked first and the revisions button second, the same order
        // in which the steps for their dialogs are queued below.
        QTest::mouseClick(Row(d, "Shop")->ItemRender()->Btn_Team, Qt::LeftButton);
        QTest::mouseClick(Row(d, "Shop")->ItemRender()->Btn_HistoryVersion, Qt::LeftButton);
        d->Btn_Close->click();
      },
      steps, [&](ModalSteps& s) {
        s.On<TFrm_EnterpriseProjectContributors>([&](TFrm_EnterpriseProjectContributors* c) {
          // The ID is read from the dialog's presenter, which shows that it was opened for the row
          // clicked and not merely opened.
          contributorsOf = c->Presenter().GetProjectInfo().FServerID;
          c->done(0);
        });
        s.On<TFormTeamProjectRevisions>([&](TFormTeamProjectRevisions* r) {
          // Closed once it asked the service for this project's revisions.
          revisionsShown = test::WaitUntil([&] { return Requests("/coprojectsync/revisions") == 1; });
          r->done(0);
        });
      });
  ASSERT_TRUE(steps.Done());
  EXPECT_FALSE(localTeam);
  EXPECT_FALSE(localHistory);
  EXPECT_EQ(contributorsOf, QStringLiteral("s1"));
  EXPECT_TRUE(revisionsShown);
}

}  // namespace
}  // namespace tavlo
