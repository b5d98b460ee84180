// The start page in the real main window: the recent projects, the demo
// strip, and the article against the loopback stand-in of the services.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QDialog>
#include <QPointer>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <memory>

#include "app/dialogs/project_examples_dialog.h"
#include "app/dialogs/template_list_download.h"
#include "app/panels/blog_info.h"
#include "app/main_actions.h"
#include "app/panels/startup_frame.h"
#include "app/service_notes.h"
#include "assets/templates/template_list_item.h"
#include "core/function_modules.h"
#include "document/project_manager.h"
#include "document/recent_projects.h"
#include "foundation/app_folders.h"
#include "foundation/platform_services.h"
#include "foundation/service_settings.h"
#include "foundation/shell.h"
#include "foundation/url_helper.h"
#include "main_window_project_fixture.h"
#include "modal_recorder.h"
#include "support/drawn_text.h"
#include "support/fake_template_manager.h"
#include "support/gzip_bytes.h"
#include "support/service_stand_in.h"

namespace tavlo::test {
namespace {

// The QBuffer writes straight into the local array, so the picture never touches the disk. The
// format has to be named because a buffer has no file suffix to take it from.
QByteArray PngBytes(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// 300 x 200: a red band 50 wide on each side of a green middle.
QImage BandedPicture() {
  QImage image(300, 200, QImage::Format_RGB32);
  image.fill(QColor(Qt::red));
  for (int y = 0; y < 200; ++y) {
    // The green columns run from 50 to 249, 200 of them, exactly as many as there are rows. A
    // centred square therefore holds green alone, and a cut that is off by one pixel brings red
    // into a corner.
    for (int x = 50; x < 250; ++x) image.setPixel(x, y, qRgb(0, 200, 0));
  }
  return image;
}

// Leaves a cache file as an earlier session would, with the local picture file as its image
// address. The title goes in as given, so a caller writes its blanks as "+", the way the cache
// keeps them. The three values are filled in by one arg call, so a percent sign in one of them is
// not taken for a further place.
void WriteBlogCache(const QString& language, const QString& title) {
  QDir().mkpath(GetBlogPath());
  const QString xml = QStringLiteral(
                          "<ServerBlog><Item URL=\"https://www.tavlo.example/cached\" title=\"%1\" "
                          "description=\"Kept+here\" imageURL=\"%2\" language=\"%3\"/></ServerBlog>")
                          .arg(title, TFrameStartup::BlogPictureFileName(), language);
  WriteFileBytes(TBlogInfoManager::CacheFileName(), xml.toUtf8());
}

// Starts each test with an empty history, no blog cache, no article picture and the service
// addresses aimed at the loopback server. The server is a member, so it exists before SetUp asks
// for its address and outlives the window, which TearDown drops first.
class StartPage : public MainWindowProjectFixture {
 protected:
  void SetUp() override {
    MainWindowProjectFixture::SetUp();
    GetHistoryProjectManager().CleanAll();
    QDir(GetBlogPath()).removeRecursively();
    QFile::remove(TFrameStartup::BlogPictureFileName());
    GetServiceSettings().ApiBase = standIn.ApiBase();
    // The addresses are refreshed after every change of the settings, here and in TearDown, so
    // that they follow the new base.
    TURLHelper::RefreshURLs();
  }
  void TearDown() override {
    // The window goes before the settings and the history are put back, so no living page sees
    // them change.
    window.reset();
    GetServiceSettings() = TServiceSettings::Defaults();
    TURLHelper::RefreshURLs();
    GetHistoryProjectManager().CleanAll();
    MainWindowProjectFixture::TearDown();
  }
  // Uses EXPECT because an ASSERT cannot stand in a function that returns a value. It can
  // therefore return null, and each test asserts the pointer before using it. History, cache and
  // account state are prepared before this call, so that the page comes up with them.
  TFrameStartup* ShownStartPage() {
    TFrm_Main& form = ShownWindow();
    TFrameStartup* page = form.FrameStartup();
    EXPECT_NE(page, nullptr);
    if (page != nullptr) {
      EXPECT_TRUE(WaitUntil([&] { return page->isVisible(); }));
    }
    return page;
  }
  // Opens the row's menu with a right click and picks the item.
  static void PickFromRowMenu(TFrameStartup* page, QLabel* row, QAction* item) {
    QTest::mouseClick(row, Qt::RightButton, {}, QPoint(5, 5));
    ASSERT_TRUE(WaitUntil([&] { return page->PopupMenu1->isVisible(); }));
    // With a null item the menu stays open for the caller to look at, and the caller has to hide
    // it again.
    if (item == nullptr) return;
    // The click lands on the item's own rectangle, as a user's would, so the item must be visible
    // in the menu.
    QTest::mouseClick(page->PopupMenu1, Qt::LeftButton, {}, page->PopupMenu1->actionGeometry(item).center());
    ASSERT_TRUE(WaitUntil([&] { return !page->PopupMenu1->isVisible(); }));
  }
  // Reads the rows anew on each call, so it stays right after the list has changed. The texts are
  // those on the labels, which may be shortened to the column's width.
  static QStringList RowTexts(TFrameStartup* page) {
    QStringList texts;
    for (QLabel* row : page->RecentRows()) texts << row->text();
    return texts;
  }
  ServiceStandIn standIn;
};

TEST(StartPageCaption, NamesFollowTheFileKind) {
  struct Case {
    const char* path;
    const char* caption;
  };
  // The project suffix is dropped in either letter case, an unknown suffix stays, a team file's
  // name is set in braces, and a blank in front of the name is trimmed.
  for (const Case& c : {Case{"/p/Plan.tvlp", "Plan"}, Case{"/p/Plan.TVLP", "Plan"}, Case{"/p/Plan.txt", "Plan.txt"},
                        Case{"/p/Crew.tvlt", "{ Crew }"}, Case{"/p/ Spaced.tvlp", "Spaced"}}) {
    EXPECT_EQ(TFrameStartup::RecentCaption(QString::fromLatin1(c.path)), QString::fromLatin1(c.caption)) << c.path;
  }
}

TEST(StartPageCaption, ThePictureIsCutToItsCentredSquare) {
  const QImage square = TFrameStartup::CenterSquare(BandedPicture());
  EXPECT_EQ(square.size(), QSize(200, 200));
  // The square starts at column (300 - 200) / 2 = 50 and ends at column 249. Its four corners are
  // thus the first pixels to turn red if it is shifted sideways.
  for (const QPoint at : {QPoint(0, 0), QPoint(199, 0), QPoint(0, 199), QPoint(199, 199)}) {
    EXPECT_EQ(square.pixel(at), qRgb(0, 200, 0)) << at.x();
  }
  // In a picture taller than it is wide the width sets the side. The 199 rows left over cannot be
  // halved evenly, and the result must still be 101 by 101.
  EXPECT_EQ(TFrameStartup::CenterSquare(QImage(101, 300, QImage::Format_RGB32)).size(), QSize(101, 101));
}

// Fifteen entries, the third gone from the disk: ten rows, 26 apart.
TEST_F(StartPage, TheRecentListShowsTenExistingEntriesAndItsMenuChangesIt) {
  QStringList files;
  for (int i = 1; i <= 15; ++i) {
    // The number is padded to two digits, giving P01 to P15.
    files << folder + QStringLiteral("/P%1.tvlp").arg(i, 2, 10, QLatin1Char('0'));
    WriteFileBytes(files.last(), "x");
  }
  // The newest entry comes first in the history, so adding from P15 down to P01 puts P01 at the
  // top.
  for (int i = 14; i >= 0; --i) GetHistoryProjectManager().AddProject(files[i]);
  // Removed only after it was added: the history still holds P03 and the page has to pass over it.
  // Ten of the fourteen remaining files are shown, which ends the list at P11.
  QFile::remove(files[2]);
  TFrameStartup* page = ShownStartPage();
  ASSERT_NE(page, nullptr);
  QList<QLabel*> rows = page->RecentRows();
  ASSERT_EQ(rows.size(), 10);
  const QStringList expected = {"P01", "P02", "P04", "P05", "P06", "P07", "P08", "P09", "P10", "P11"};
  EXPECT_EQ(RowTexts(page), expected);
  for (int i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i]->y(), 26 * i) << i;
    EXPECT_EQ(rows[i]->height(), 26) << i;
  }

  PickFromRowMenu(page, rows[0], page->Mem_RemoveProject);
  EXPECT_FALSE(GetHistoryProjectManager().HistoryList().contains(files[0]));
  EXPECT_EQ(RowTexts(page).value(0), QStringLiteral("P02"));
  // With P01 gone, the first file that had no room moves up: P02 and then P04 to P12 make ten
  // again. value() gives an empty text for a row that is not there, so a short list fails the
  // comparison and does not stop the run.
  EXPECT_EQ(RowTexts(page).value(9), QStringLiteral("P12"));
  // The rows are fetched again because the removal changed the list and the labels read earlier
  // may no longer be in it.
  PickFromRowMenu(page, page->RecentRows()[0], page->Mem_CleanAll);
  EXPECT_TRUE(GetHistoryProjectManager().HistoryList().isEmpty());
  EXPECT_TRUE(page->RecentRows().isEmpty());
}

TEST_F(StartPage, ATeamRowsMenuHasNoFolderEntryAndARowClickOpensTheProject) {
  const QString team = folder + QStringLiteral("/Crew.tvlt");
  WriteFileBytes(team, "x");
  const QString plan = MakeProject(QStringLiteral("Plan"));
  GetHistoryProjectManager().AddProject(team);
  // The plan is added last and so stands in row 0, with the team file below it in row 1.
  GetHistoryProjectManager().AddProject(plan);
  TFrameStartup* page = ShownStartPage();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(RowTexts(page), QStringList({"Plan", "{ Crew }"}));
  // The menu is shared by the rows, so its folder entry is checked on the team row first and then
  // on the project row. This shows that the entry comes back as well as goes away.
  PickFromRowMenu(page, page->RecentRows()[1], nullptr);
  EXPECT_FALSE(page->Mem_OpenDir->isVisible());
  page->PopupMenu1->hide();
  PickFromRowMenu(page, page->RecentRows()[0], nullptr);
  EXPECT_TRUE(page->Mem_OpenDir->isVisible());
  page->PopupMenu1->hide();

  QTest::mouseClick(page->RecentRows()[0], Qt::LeftButton, {}, QPoint(5, 5));
  ASSERT_TRUE(WaitUntil([&] { return window->ProjectManager() != nullptr; }));
  // Comparing QFileInfo objects compares the files, not the spelling of their paths.
  EXPECT_EQ(QFileInfo(window->ProjectManager()->FileName()), QFileInfo(plan));
  EXPECT_FALSE(page->isVisible());
  // Closing the project brings the page back.
  QAction* close = window->Actions()->Action("Act_ProjectClose");
  // The close command is enabled by an actions update, which is requested on each pass until it
  // has taken effect.
  ASSERT_TRUE(WaitUntil([&] {
    window->RequestActionsUpdate();
    return close->isEnabled();
  }));
  close->trigger();
  ASSERT_TRUE(WaitUntil([&] { return page->isVisible(); }));
  EXPECT_EQ(window->ProjectManager(), nullptr);
}

TEST_F(StartPage, ARecentRowsTooltipShowsThePathAsItIsWritten) {
  // The name carries a tag and an ampersand. A tooltip that took the path for rich text would
  // swallow the "<b>" and draw what follows in bold, so its ink would differ in size from the
  // plain path.
  const QString path = folder + QStringLiteral("/<b>Plan & Co.tvlp");
  WriteFileBytes(path, "x");
  GetHistoryProjectManager().AddProject(path);
  TFrameStartup* page = ShownStartPage();
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->RecentRows().size(), 1);
  QLabel* tip = test::HoverToolTip(page->RecentRows()[0], QPoint(5, 5));
  ASSERT_NE(tip, nullptr) << "a hover over the row shows its tooltip";
  // Both sizes are taken while the tooltip is still up, because the label and its font are read
  // for them. It is hidden before the check so that it does not linger after a failure.
  const QSize drawn = test::DrawnInk(tip);
  const QSize asWritten = test::PlainInk(tip->font(), path);
  QToolTip::hideText();
  EXPECT_TRUE(test::SameInk(drawn, asWritten))
      << "drawn " << drawn.width() << "x" << drawn.height() << ", as written " << asWritten.width() << "x"
      << asWritten.height();
}

TEST_F(StartPage, TheRecentRowsTakeTheColumnsWidthAndFollowItsResizes) {
  const QString plan = MakeProject(QStringLiteral("A plan whose name is long enough to be cut in a narrow column"));
  GetHistoryProjectManager().AddProject(plan);
  TFrameStartup* page = ShownStartPage();
  ASSERT_NE(page, nullptr);
  auto* column = page->findChild<QWidget*>(QStringLiteral("Lay_History"));
  ASSERT_NE(column, nullptr);
  ASSERT_EQ(page->RecentRows().size(), 1);
  QLabel* row = page->RecentRows()[0];
  const QString caption = TFrameStartup::RecentCaption(plan);
  // The widths go down and then up again. Each differs from the one before, since the wait below
  // ends only when the column has changed.
  for (const int width : {1400, 700, 1200}) {
    const int before = column->width();
    window->resize(width, window->height());
    ASSERT_TRUE(WaitUntil([&] { return column->width() != before; })) << width;
    EXPECT_EQ(row->width(), column->width()) << width;
    // The expected text is cut from the full caption and not from the text on the row. At 1200 the
    // letters lost at 700 must therefore come back.
    EXPECT_EQ(row->text(), row->fontMetrics().elidedText(caption, Qt::ElideRight, column->width())) << width;
  }
  window->resize(700, window->height());
  ASSERT_TRUE(WaitUntil([&] { return row->width() == column->width(); }));
  // Whether the name fits at this width depends on the font, so the ellipsis is asked for only
  // when the caption really is wider than the column.
  if (row->fontMetrics().horizontalAdvance(caption) > column->width()) {
    EXPECT_TRUE(row->text().endsWith(QChar(0x2026))) << "a name wider than the column is cut with an ellipsis";
  }
}

TEST_F(StartPage, OpeningTheDemoClosesTheModulesDialogsFirst) {
  const QString demo = TFrameStartup::DemoFileName();
  ASSERT_TRUE(QDir().mkpath(QFileInfo(demo).absolutePath()));
  // QFile::copy does not overwrite, so a demo left at this path would make the copy fail.
  QFile::remove(demo);
  ASSERT_TRUE(QFile::copy(MakeProject(QStringLiteral("DemoSource")), demo));
  TFrameStartup* page = ShownStartPage();
  ASSERT_NE(page, nullptr);
  // The QPointer turns null once the dialog is deleted, which closing it brings about through
  // WA_DeleteOnClose. The check after the click therefore accepts either a deleted dialog or a
  // hidden one.
  QPointer<QDialog> exportDialog = new QDialog(window.get());
  exportDialog->setAttribute(Qt::WA_DeleteOnClose);
  exportDialog->show();
  GetFunctionModules().AddModalForm(exportDialog);
  ASSERT_EQ(GetFunctionModules().ModalFormCount(), 1);

  QTest::mouseClick(page->Txt_OpenDemo, Qt::LeftButton, {}, QPoint(3, 3));
  EXPECT_TRUE(exportDialog == nullptr || !exportDialog->isVisible()) << "the dialog closes before the demo opens";
  // Checked before waiting for the project: the dialog must already be off the list when the click
  // returns.
  EXPECT_EQ(GetFunctionModules().ModalFormCount(), 0);
  ASSERT_TRUE(WaitUntil([&] { return window->ProjectManager() != nullptr; }));
  EXPECT_EQ(QFileInfo(window->ProjectManager()->FileName()), QFileInfo(demo));
  QFile::remove(demo);
}

TEST_F(StartPage, TheDemoLinkWithoutItsFileAlerts) {
  // Removed here as well, because the test above leaves its copy behind when a failed assertion
  // ends it early.
  QFile::remove(TFrameStartup::DemoFileName());
  TFrameStartup* page = ShownStartPage();
  ASSERT_NE(page, nullptr);
  // The recorder has to exist before the click, which would otherwise wait in the modal alert for
  // an answer.
  ModalRecorder alerts;
  QTest::mouseClick(page->Txt_OpenDemo, Qt::LeftButton, {}, QPoint(3, 3));
  ASSERT_EQ(alerts.shown.size(), 1);
  EXPECT_TRUE(alerts.shown[0].contains(QStringLiteral("\"Demo.tvlp\", File does not exist.")));
  EXPECT_EQ(window->ProjectManager(), nullptr);
}

// The open menu's sample entry (kept hidden, so its action is the way in): the
// service's samples are listed a turn later, the chosen one is downloaded and
// opens in the window as a new, unsaved project.
TEST_F(StartPage, AChosenSampleOpensInTheWindowAsANewProject) {
  QString sampleID;
  // The identifier is caught while the source project is made. It later proves that the opened
  // project is the downloaded one, since an unsaved project has no file name to compare.
  const QString source = MakeProject(QStringLiteral("Shop"), TFeskPlatform::MtMobile,
                                     [&](TFeskDocument* document) { sampleID = document->ProjectParam().ID; });
  FakeTemplateManager templates;
  // The sample below carries the same category number, 7, and so belongs to this category.
  templates.categoriesByKind[TTemplateCategoryKind::tcSample] = {{7, QStringLiteral("Shops")}};
  TTemplateInfo sample;
  sample.ID = QStringLiteral("S1");
  sample.Title = QStringLiteral("Shop");
  sample.TemplateType = TTemplateType::ttSampleTemplate;
  sample.Platform = TFeskPlatform::MtMobile;
  sample.Width = 375;
  sample.Height = 667;
  sample.CategoryID = 7;
  sample.ProjectVersion = QStringLiteral("2.9");
  sample.PageVersion = QStringLiteral("5.3");
  templates.servedSamples = {sample};
  templates.downloadResult = {0, QString()};
  // The download goes to a folder of its own and gets the bytes of a real project file, so the
  // window has something it can open.
  templates.downloadFile = MakeTempFolder(QStringLiteral("sample")) + QStringLiteral("/Shop.tvlp");
  templates.downloadBytes = ReadFileBytes(source);
  TFrameStartup* page = ShownStartPage();
  ASSERT_NE(page, nullptr);

  // Every other modal is answered; the samples dialog is left to the step, which
  // cancels it when its list never fills, so nothing can block.
  std::unique_ptr<ModalRecorder> others;
  QStringList listed;
  QList<int> rowProgress;
  bool stepped = false;
  QTimer poll;
  poll.setInterval(10);
  // Triggering the menu entry does not return while the dialog is open, so the test acts from this
  // timer, which the dialog's own event loop keeps running.
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<TFrm_ProjectExamples*>(QApplication::activeModalWidget());
    if (dialog == nullptr || !dialog->isVisible() || stepped) return;
    // Set before the waiting starts, because WaitUntil lets events through and the timer would
    // otherwise enter this step a second time.
    stepped = true;
    // The recorder is told to leave this dialog alone, so it can be made only once the dialog is
    // known.
    others = std::make_unique<ModalRecorder>(modal::mrOk, dialog);
    if (!WaitUntil([&] { return dialog->Lst_Examples->count() == 1; })) {
      dialog->done(modal::mrCancel);
      return;
    }
    for (int i = 0; i < dialog->Lst_Examples->count(); ++i) listed << TemplateRow(dialog->Lst_Examples, i)->Title();
    QListWidget* list = dialog->Lst_Examples;
    // Connected before the download starts so that no value is missed. The signal comes only when
    // the value changes, hence the single 100 expected later.
    QObject::connect(TemplateRow(list, 0)->findChild<QProgressBar*>(QStringLiteral("progress")),
                     &QProgressBar::valueChanged, [&](int value) { rowProgress << value; });
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    QTest::mouseClick(dialog->Btn_OK, Qt::LeftButton);
    // A dialog still open after the OK click is cancelled, so that the trigger below returns and
    // the checks can report the failure.
    if (dialog->isVisible()) dialog->done(modal::mrCancel);
  });
  poll.start();
  page->Mu_Samples->trigger();
  poll.stop();
  ASSERT_TRUE(stepped);
  EXPECT_EQ(templates.sampleRequests, 1);
  EXPECT_EQ(listed, QStringList({"Shop"}));
  // The download's progress showed on the sample's row.
  EXPECT_EQ(rowProgress, QList<int>{100});
  ASSERT_EQ(templates.downloaded.size(), 1);
  EXPECT_EQ(templates.downloaded[0].ID, QStringLiteral("S1"));
  ASSERT_TRUE(WaitUntil([&] { return window->ProjectManager() != nullptr; }));
  EXPECT_EQ(window->ProjectManager()->GetID(), sampleID);
  // An empty file name is what marks the project as new: it is not tied to the downloaded file.
  EXPECT_TRUE(window->ProjectManager()->FileName().isEmpty());
  EXPECT_TRUE(WaitUntil([&] { return !page->isVisible(); }));
  ASSERT_NE(others, nullptr);
  EXPECT_TRUE(others->shown.isEmpty()) << others->shown.join(u'\n').toStdString();
}

// A served article is cached (a blank as "+") before its picture comes, and
// shows as its centred square; the request carries no login token.
TEST_F(StartPage, AServedArticleIsCachedAndItsPictureShownAsItsMiddleSquare) {
  standIn.SetReply(QStringLiteral("/v6/article/random"),
                   StandInReply::Json(0, {},
                                      QStringLiteral("{\"URL\":\"https://www.tavlo.example/a/1\",\"title\":\"Grid tips\","
                                                     "\"description\":\"Two & more\",\"image\":\"%1/pic.png\"}")
                                          .arg(standIn.BaseURL())
                                          .toUtf8()));
  standIn.SetReply(QStringLiteral("/pic.png"), StandInReply::Text(PngBytes(BandedPicture()), "image/png"));
  TFrameStartup* page = ShownStartPage();
  ASSERT_NE(page, nullptr);
  // Showing the page asks for nothing by itself; the request counted below comes from the explicit
  // refresh.
  EXPECT_TRUE(standIn.RequestsTo(QStringLiteral("/v6/article/random")).isEmpty());
  page->RefreshBlogInfo(false);
  // The title alone is no sign that the picture has arrived. The width and the middle pixel are
  // waited for along with it, so an earlier picture is not measured by mistake.
  ASSERT_TRUE(WaitUntil([&] {
    return page->BlogTitle() == QStringLiteral("Grid tips") && page->BlogPicture().width() == 200 &&
           page->BlogPicture().pixel(100, 100) == qRgb(0, 200, 0);
  }));
  const QImage shown = page->BlogPicture();
  EXPECT_EQ(shown.size(), QSize(200, 200));
  // Columns 0 and 199 of the square are columns 50 and 249 of the served picture, the outermost
  // green ones.
  EXPECT_EQ(shown.pixel(0, 100), qRgb(0, 200, 0));
  EXPECT_EQ(shown.pixel(199, 100), qRgb(0, 200, 0));
  EXPECT_EQ(page->Txt_BlogComments->text(), QStringLiteral("Two & more"));
  const QString cache = QString::fromUtf8(ReadFileBytes(TBlogInfoManager::CacheFileName()));
  EXPECT_TRUE(cache.contains(QStringLiteral("title=\"Grid+tips\""))) << cache.toStdString();
  EXPECT_TRUE(cache.contains(QStringLiteral("language=\"en\"")));
  const QList<StandInRequest> requests = standIn.RequestsTo(QStringLiteral("/v6/article/random"));
  ASSERT_EQ(requests.size(), 1);
  EXPECT_FALSE(requests[0].QueryNames().contains(QStringLiteral("Token")));
  EXPECT_EQ(requests[0].QueryValue(QStringLiteral("clientversion")), GetWinPlatform().GetAppVersionStr());
  // Read back, the blank returns.
  TBlogInfoManager reread;
  EXPECT_EQ(reread.LastServerItem().FTitle, QStringLiteral("Grid tips"));
  // The article opens in the browser.
  QStringList opened;
  // The replacement holds a reference to the local list, so the previous opener is put back right
  // after the click and before any check.
  const DesktopOpener previous = SetDesktopOpener([&](const QUrl& url) {
    opened << url.toString();
    return true;
  });
  QTest::mouseClick(page->Lay_Blog, Qt::LeftButton, {}, QPoint(5, 5));
  SetDesktopOpener(previous);
  EXPECT_EQ(opened, QStringList({"https://www.tavlo.example/a/1"}));
}

// A refused article shows the cache; a cache in another language the built-in
// article; a picture that cannot be fetched, or comes gzip-coded and cut short,
// leaves the older one, or the built-in picture when there is none.
TEST_F(StartPage, FailuresFallBackToTheCacheTheOlderPictureOrTheBuiltInArticle) {
  // One round of the table: what lies on the disk beforehand, what the service answers, and the
  // title and the colour at (5, 5) that the page must end with. Expected titles are written with
  // "+" for a blank, as in the cache.
  struct Case {
    const char* name;
    const char* cacheLanguage;  // null: no cache file
    bool olderPicture;
    int code;  // the service's answer
    const char* title;
    QRgb corner;
    bool cutPicture = false;  // the picture comes gzip-coded and cut in its middle
  };
  const QRgb blue = qRgb(0, 0, 255);
  const QRgb builtIn = 0xFF3C78D8;
  // In the German round a blue picture is on the disk and still the built-in one is expected, so a
  // cache in the wrong language costs both title and picture. In the fourth round the article is
  // served, yet without any picture its title gives way too.
  const Case cases[] = {
      {"code 1 shows the cache", "en", true, 1, "Cached+one", blue},
      {"a German cache gives the built-in", "de", true, 1, "Tavlo is out", builtIn},
      {"no picture: the older one", nullptr, true, 0, "Served", blue},
      {"no picture and none before: the built-in article", nullptr, false, 0, "Tavlo is out", builtIn},
      {"a gzip picture cut short: the older one", nullptr, true, 0, "Served", blue, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The old window goes before its files do. Each round then gets a new page, which starts from
    // the files of that round alone.
    window.reset();
    standIn.ClearRequests();
    QDir(GetBlogPath()).removeRecursively();
    QFile::remove(TFrameStartup::BlogPictureFileName());
    if (c.cacheLanguage != nullptr) WriteBlogCache(QString::fromLatin1(c.cacheLanguage), QStringLiteral("Cached+one"));
    if (c.olderPicture) {
      QImage older(100, 100, QImage::Format_RGB32);
      older.fill(QColor(Qt::blue));
      QDir().mkpath(QFileInfo(TFrameStartup::BlogPictureFileName()).absolutePath());
      older.save(TFrameStartup::BlogPictureFileName());
    }
    if (c.cutPicture) {
      StandInReply cut = StandInReply::Text(Compressed(PngBytes(BandedPicture())), "image/png");
      cut.headers = {{"Content-Encoding", "gzip"}};
      // The reply breaks off after half of its compressed bytes, so the picture can be neither
      // unpacked nor decoded whole.
      cut.cutAfter = cut.body.size() / 2;
      standIn.SetReply(QStringLiteral("/cut.png"), cut);
    }
    standIn.SetReply(QStringLiteral("/v6/article/random"),
                     StandInReply::Json(c.code, {},
                                        QStringLiteral("{\"URL\":\"https://www.tavlo.example/s\",\"title\":\"Served\","
                                                       "\"description\":\"d\",\"image\":\"%1/%2.png\"}")
                                            .arg(standIn.BaseURL(), c.cutPicture ? QStringLiteral("cut") : QStringLiteral("missing"))
                                            .toUtf8()));
    TFrameStartup* page = ShownStartPage();
    ASSERT_NE(page, nullptr);
    page->RefreshBlogInfo(false);
    // A served article leads to a second request, for its picture; a refused one leaves it at one.
    // The count starts from zero because the requests were cleared at the top of the round.
    ASSERT_TRUE(standIn.WaitForRequests(c.code == 0 ? 2 : 1));
    const QString title = QString::fromLatin1(c.title).replace(u'+', u' ');
    ASSERT_TRUE(WaitUntil([&] {
      return page->Txt_BlogTitle->text() == title && !page->BlogPicture().isNull() &&
             page->BlogPicture().pixel(5, 5) == c.corner;
    })) << page->Txt_BlogTitle->text().toStdString();
    // The colour is checked once more after the pending events have run, in case a late one
    // replaces the picture.
    DrainPostedEvents();
    EXPECT_EQ(page->BlogPicture().pixel(5, 5), c.corner);
  }
}

// Logged out, a refresh sends nothing; the first login asks once, a second
// login not again; the next project opened asks anew.
TEST_F(StartPage, OnlyALoggedInUserAsksForAnArticleAndTheFirstLoginOnce) {
  // The article is refused throughout, so no picture requests follow and only the number of
  // article requests matters.
  standIn.SetReply(QStringLiteral("/v6/article/random"), StandInReply::Json(1));
  TFrameStartup* page = ShownStartPage();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->Lab_Name->text(), QStringLiteral("Tavlo"));
  users.LogOut();
  // The login event is raised by hand after each change of the account's state, and the window
  // reacts to that event.
  users.Events().OnLoginStateChange();
  EXPECT_FALSE(page->isVisible());
  page->RefreshBlogInfo(false);
  users.companyName = QStringLiteral("Acme");
  users.LogIn(QStringLiteral("a@b.c"));
  users.Events().OnLoginStateChange();
  ASSERT_TRUE(standIn.WaitForRequests(1));
  EXPECT_TRUE(page->isVisible());
  EXPECT_EQ(page->Lab_Name->text(), QStringLiteral("Acme"));
  users.Events().OnLoginStateChange();
  page->RefreshBlogInfo(false);
  ASSERT_TRUE(standIn.WaitForRequests(2));
  DrainPostedEvents();
  // Two in all: one from the first login and one from the last refresh. Had the refresh while
  // logged out or the repeated login event sent anything, the count would be higher.
  EXPECT_EQ(standIn.RequestsTo(QStringLiteral("/v6/article/random")).size(), 2);
}

// Without an account service the page shows and nobody is asked to log in.
TEST_F(StartPage, WithoutAnAccountServiceThePageShowsWithItsBuiltInArticle) {
  // Switched off before the window is shown, so the page comes up without the service from the
  // start.
  users.SetAvailable(false);
  TFrameStartup* page = ShownStartPage();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->Txt_BlogTitle->text(), QStringLiteral("Tavlo is out"));
  EXPECT_EQ(page->Lab_Name->text(), QStringLiteral("Tavlo"));
  EXPECT_FALSE(page->Mu_Samples->isVisible());
  // The team button follows its command, off for want of the service: it says so.
  QAction* projects = window->Actions()->Action("Act_EnterpriseProjects");
  EXPECT_TRUE(WaitUntil([&] { return page->Btn_OpenCollaboration->toolTip() == app::AccountServiceNote(); }));
  EXPECT_FALSE(projects->isEnabled());
  DrainPostedEvents();
  // Pending events are run first, so a request put off to a later turn would be counted as well.
  EXPECT_TRUE(standIn.Requests().isEmpty());
}

}  // namespace
}  // namespace tavlo::test
