// The page-template and sample-project dialogs against a template service
// stand-in, and the project panel's button that opens the first.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "app/dialogs/new_template_page_dialog.h"
#include "app/dialogs/project_examples_dialog.h"
#include "app/panels/project_panel.h"
#include "app/panels/startup_frame.h"
#include "core/editor_records.h"
#include "document/fesk_document.h"
#include "document/project_displays.h"
#include "document/project_manager.h"
#include "foundation/app_option.h"
#include "main_window_project_fixture.h"
#include "modal_recorder.h"
#include "support/fake_template_manager.h"
#include "toolkit/speed_button.h"

namespace tavlo::test {
namespace {

// Builds an entry from the values the dialogs filter on: platform, width, category, type and page
// version. The height and project version are the same for all entries, so they cannot explain a
// difference in the lists.
TTemplateInfo PageTemplate(const char* id, const char* title, TFeskPlatform platform, int width, int category,
                           TTemplateType type = TTemplateType::ttPageTemplate, const char* pageVersion = "5.3") {
  TTemplateInfo info;
  info.ID = QString::fromLatin1(id);
  info.Title = QString::fromLatin1(title);
  info.TemplateType = type;
  info.Platform = platform;
  info.Width = width;
  info.Height = 667;
  info.CategoryID = category;
  info.ProjectVersion = QStringLiteral("2.9");
  info.PageVersion = QString::fromLatin1(pageVersion);
  return info;
}

// The ID doubles as the title. The height is set afterwards because PageTemplate fixes it at 667,
// while samples are chosen by width and height together.
TTemplateInfo Sample(const char* id, TFeskPlatform platform, int width, int height, int category) {
  TTemplateInfo info = PageTemplate(id, id, platform, width, category, TTemplateType::ttSampleTemplate);
  info.Height = height;
  return info;
}

// Keeps the order of the list, so the comparisons check the order of the entries as well as which
// ones are there.
QStringList ListedIDs(const QList<TTemplateInfo>& listed) {
  QStringList ids;
  for (const TTemplateInfo& info : listed) ids << info.ID;
  return ids;
}

// Includes the "All" entry at index 0, which is why the first real category has index 1.
QStringList ComboTexts(const QComboBox* box) {
  QStringList texts;
  for (int i = 0; i < box->count(); ++i) texts << box->itemText(i);
  return texts;
}

// Runs the step on the first modal dialog of type T; polled, since it runs its own loop.
template <typename T>
class TemplateModalStep {
 public:
  // Create it before the call that opens the dialog. The step is copied into the callback, so the
  // caller's function object need not outlive this constructor.
  explicit TemplateModalStep(std::function<void(T*)> step) {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this, step] {
      auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
      if (dialog == nullptr || !dialog->isVisible() || seen_) return;
      // Set before the step runs: the step may enter an event loop of its own, in which the timer
      // fires again and would otherwise start it a second time.
      seen_ = true;
      step(dialog);
    });
    timer_.start();
  }
  // Lets a test tell a step that ran from a dialog that never appeared.
  bool Seen() const { return seen_; }

 private:
  QTimer timer_;
  bool seen_ = false;
};

class TemplateDialogs : public MainWindowProjectFixture {
 protected:
  // The remembered category is an application-wide option that a dialog may change, so it is reset
  // both here and in TearDown.
  void SetUp() override {
    MainWindowProjectFixture::SetUp();
    GetAppOption().Template().PageCategoryID = -2;
    // For a mobile page 375 wide, "Login" keeps A and "Lists" keeps D. "Empty" has B alone, which
    // is 414 wide, so nothing fits it.
    templates.categoriesByKind[TTemplateCategoryKind::tcPage] = {{1, QStringLiteral("Login")},
                                                                 {2, QStringLiteral("Lists")},
                                                                 {3, QStringLiteral("Empty")}};
    templates.categoriesByKind[TTemplateCategoryKind::tcSample] = {{7, QStringLiteral("Shop")},
                                                                   {8, QStringLiteral("Chat")}};
    // Each of the others misses in one respect for that page: B by width, C and G by platform, E
    // by version and F by type. As text "10.0" sorts before "5.3", so E would slip through if
    // versions were compared as strings.
    templates.templates = {
        PageTemplate("A", "Login form", TFeskPlatform::MtMobile, 375, 1),
        PageTemplate("B", "Login wide", TFeskPlatform::MtMobile, 414, 3),
        PageTemplate("C", "Web login", TFeskPlatform::MtWeb, 375, 1),
        PageTemplate("D", "Login list", TFeskPlatform::MtMobile, 375, 2),
        PageTemplate("E", "Newer", TFeskPlatform::MtMobile, 375, 2, TTemplateType::ttPageTemplate, "10.0"),
        PageTemplate("F", "A project", TFeskPlatform::MtMobile, 375, 1, TTemplateType::ttProjectTemplate),
        PageTemplate("G", "Web wide", TFeskPlatform::MtWeb, 1440, 2),
    };
  }
  // The displays live as long as the managers made here.
  std::unique_ptr<TProjectManager> OpenManager(TFeskPlatform platform, int width) {
    // Made on first use and shared by the managers that follow.
    if (!displays) displays = std::make_unique<FakeProjectDisplays>();
    auto result = NewManager();
    TFeskProjectParams params(platform, QSizeF(1100, 6000));
    EXPECT_TRUE(result->CreateNew(nullptr, nullptr, params));
    // The page width is set on the finished document; it is the width that the mobile templates
    // are matched against.
    result->GetDocument()->ProjectParam().Params.FDefaultPageSize = QSize(width, 667);
    return result;
  }
  void TearDown() override {
    GetAppOption().Template().PageCategoryID = -2;
    MainWindowProjectFixture::TearDown();
  }
  FakeTemplateManager templates;
  // Held by the fixture because the managers are locals of the test bodies and are gone before it
  // is released.
  std::unique_ptr<FakeProjectDisplays> displays;
};

TEST_F(TemplateDialogs, PageTemplatesFollowThePlatformWidthCategoryAndSearch) {
  auto phone = OpenManager(TFeskPlatform::MtMobile, 375);
  {
    // The block ends the dialog's life before the checks on the cleaned templates further down.
    TFrm_NewTemplatePage dialog;
    dialog.SetProjectManager(phone.get());
    // The 414-wide, web, newer and project templates are left out; "Empty" has none left.
    EXPECT_EQ(ListedIDs(dialog.Listed()), QStringList({"A", "D"}));
    EXPECT_EQ(ComboTexts(dialog.Cmb_Category), QStringList({"All", "Login", "Lists"}));
    EXPECT_TRUE(dialog.Btn_OK->isEnabled());
    EXPECT_FALSE(dialog.Btn_Search->isEnabled());

    // setCurrentIndex does not emit activated, which Qt sends only for a user's choice, so the
    // signal is emitted by hand.
    dialog.Cmb_Category->setCurrentIndex(2);
    emit dialog.Cmb_Category->activated(2);
    EXPECT_EQ(ListedIDs(dialog.Listed()), QStringList({"D"}));
    // A search crosses categories; a category choice empties it again.
    QTest::keyClicks(dialog.Edt_Search, QStringLiteral("  LOGIN "));
    // The typed text has outer spaces and capitals, yet it finds "Login form" and "Login list":
    // the search trims and ignores case. A is back although the "Lists" category was chosen
    // before.
    EXPECT_TRUE(dialog.Btn_Search->isEnabled());
    EXPECT_TRUE(dialog.Lab_Prompt->isHidden());
    QTest::keyClick(dialog.Edt_Search, Qt::Key_Return);
    EXPECT_EQ(ListedIDs(dialog.Listed()), QStringList({"A", "D"}));
    // The letters are typed into the box as the last search left it; no title contains them, so
    // the list is empty either way.
    QTest::keyClicks(dialog.Edt_Search, QStringLiteral("zzz"));
    QTest::mouseClick(dialog.Btn_Search, Qt::LeftButton);
    EXPECT_TRUE(dialog.Listed().isEmpty());
    EXPECT_FALSE(dialog.Txt_NoTemplate->isHidden());
    EXPECT_FALSE(dialog.Btn_OK->isEnabled());
    // Index 1 is "Login", for which A is the one match.
    emit dialog.Cmb_Category->activated(1);
    EXPECT_TRUE(dialog.Edt_Search->text().isEmpty());
    EXPECT_EQ(ListedIDs(dialog.Listed()), QStringList({"A"}));
  }
  // The closed dialog dropped the loaded page templates.
  EXPECT_EQ(templates.cleanCalls, 1);
  // F stays because it is a project template; closing the dialog drops page templates alone.
  EXPECT_TRUE(templates.templates.size() == 1 && templates.templates[0].ID == QStringLiteral("F"));

  // Filled anew, since the first dialog's end removed the earlier entries.
  templates.templates = {PageTemplate("C", "Web login", TFeskPlatform::MtWeb, 375, 1),
                         PageTemplate("G", "Web wide", TFeskPlatform::MtWeb, 1440, 2)};
  // The page is 375 wide but G with 1440 is listed as well, so width does not count for web
  // projects.
  auto web = OpenManager(TFeskPlatform::MtWeb, 375);
  TFrm_NewTemplatePage dialog;
  dialog.SetProjectManager(web.get());
  EXPECT_EQ(ListedIDs(dialog.Listed()), QStringList({"C", "G"}));
}

// Category 2 has D and is selected. Category 3 exists but has just B, which does not fit, and 9
// does not exist; both fall back to "All" with A and D.
TEST_F(TemplateDialogs, TheRememberedCategoryIsPreselectedWhileItHasTemplates) {
  auto phone = OpenManager(TFeskPlatform::MtMobile, 375);
  struct Case {
    int remembered;
    const char* shown;
    QStringList listed;
  };
  // A copy, from which each round restores the entries before it makes its dialog.
  const QList<TTemplateInfo> index = templates.templates;
  for (const Case& c : {Case{2, "Lists", {"D"}}, Case{3, "All", {"A", "D"}}, Case{9, "All", {"A", "D"}}}) {
    templates.templates = index;  // each closed dialog drops the page templates
    GetAppOption().Template().PageCategoryID = c.remembered;
    TFrm_NewTemplatePage dialog;
    dialog.SetProjectManager(phone.get());
    EXPECT_EQ(dialog.Cmb_Category->currentText(), QString::fromLatin1(c.shown)) << c.remembered;
    EXPECT_EQ(ListedIDs(dialog.Listed()), c.listed) << c.remembered;
  }
}

// Templates served after the dialog shows join the list; a failed download
// shows the service's text and the dialog stays; a good one hands back the
// file and remembers the category.
TEST_F(TemplateDialogs, ServedTemplatesJoinAndDownloadsFailOrHandBackTheFile) {
  auto phone = OpenManager(TFeskPlatform::MtMobile, 375);
  // H is not in the initial index; the fake hands it out when the dialog asks for page templates.
  templates.servedPageTemplates = {PageTemplate("H", "Served", TFeskPlatform::MtMobile, 375, 2)};
  // A code other than 0 makes the download fail with this text.
  templates.downloadResult = {5, QStringLiteral("Quota reached")};
  templates.downloadFile = MakeTempFolder(QStringLiteral("tpl")) + QStringLiteral("/H.tvlt");
  TFrm_NewTemplatePage dialog;
  dialog.SetProjectManager(phone.get());
  dialog.show();
  // A and D are there from the start, and H makes the third.
  ASSERT_TRUE(WaitUntil([&] { return dialog.Listed().size() == 3; }));
  EXPECT_EQ(templates.pageRequests, 1);
  emit dialog.Cmb_Category->activated(dialog.Cmb_Category->findText(QStringLiteral("Lists")));
  // The row is looked up by ID, so the test does not depend on where the served entry is placed.
  dialog.Lst_Template->setCurrentRow(ListedIDs(dialog.Listed()).indexOf(QStringLiteral("H")));
  {
    // Records the alert raised during the click. The block ends it before the second try, which
    // should raise none.
    ModalRecorder alerts;
    QTest::mouseClick(dialog.Btn_OK, Qt::LeftButton);
    ASSERT_EQ(alerts.shown.size(), 1);
    EXPECT_TRUE(alerts.shown[0].contains(QStringLiteral("Quota reached")));
  }
  EXPECT_TRUE(dialog.isVisible());
  // After a failure the dialog and its list must take input again, or the second click below could
  // not work.
  EXPECT_TRUE(dialog.isEnabled());
  EXPECT_TRUE(dialog.Lst_Template->isEnabled());
  templates.downloadResult = {0, QString()};
  QTest::mouseClick(dialog.Btn_OK, Qt::LeftButton);
  EXPECT_EQ(dialog.result(), modal::mrOk);
  EXPECT_EQ(dialog.FilePath(), templates.downloadFile);
  EXPECT_EQ(templates.downloaded.last().ID, QStringLiteral("H"));
  // SetUp left -2 here, so the 2 comes from the category chosen in this dialog.
  EXPECT_EQ(GetAppOption().Template().PageCategoryID, 2);
}

// With the default service nothing is listed: the dialog says so and OK stays off.
TEST_F(TemplateDialogs, WithoutATemplateServiceBothDialogsFindNothing) {
  auto phone = OpenManager(TFeskPlatform::MtMobile, 375);
  SetTemplateManager(nullptr);
  TFrm_NewTemplatePage pages;
  pages.SetProjectManager(phone.get());
  EXPECT_FALSE(pages.Txt_NoTemplate->isHidden());
  EXPECT_FALSE(pages.Btn_OK->isEnabled());
  TFrm_ProjectExamples samples;
  EXPECT_FALSE(samples.Txt_NoExample->isHidden());
  EXPECT_FALSE(samples.Btn_OK->isEnabled());
  // The fake is back before the two dialogs are destroyed at the end of the test and before the
  // fixture's TearDown runs.
  SetTemplateManager(&templates);
}

// The last entry is a page template that shares platform, width and category with the samples, so
// its absence from the lists shows that the type is checked.
TEST_F(TemplateDialogs, SamplesFollowThePlatformAndTheChosenSize) {
  templates.templates = {
      Sample("p375a", TFeskPlatform::MtMobile, 375, 667, 7), Sample("p375b", TFeskPlatform::MtMobile, 375, 667, 8),
      Sample("p360", TFeskPlatform::MtMobile, 360, 640, 7),  Sample("p414", TFeskPlatform::MtMobile, 414, 736, 7),
      Sample("w1", TFeskPlatform::MtWeb, 1440, 900, 7),      Sample("w2", TFeskPlatform::MtWeb, 1024, 768, 7),
      PageTemplate("page", "page", TFeskPlatform::MtMobile, 375, 7),
  };
  TFrm_ProjectExamples dialog;
  // Without any choice the dialog starts with mobile at 375 x 667, so the 360 and 414 samples are
  // left out.
  EXPECT_EQ(ListedIDs(dialog.Listed()), QStringList({"p375a", "p375b"}));
  EXPECT_EQ(dialog.Cmb_PageSize->currentText(), QStringLiteral("iPhone 6, 6S, 7 | 375 x 667"));
  EXPECT_EQ(ComboTexts(dialog.Cmb_Category), QStringList({"All", "Shop", "Chat"}));
  const int android = dialog.Cmb_PageSize->findText(QStringLiteral("Android | 360 x 640"));
  // The index is fixed as well, which pins the place of the entry in the list; a missing text
  // would give -1.
  ASSERT_EQ(android, 3);
  dialog.Cmb_PageSize->setCurrentIndex(android);
  emit dialog.Cmb_PageSize->activated(android);
  EXPECT_EQ(ListedIDs(dialog.Listed()), QStringList({"p360"}));
  // "Chat" has nothing at this size and is not offered.
  EXPECT_EQ(ComboTexts(dialog.Cmb_Category), QStringList({"All", "Shop"}));

  dialog.SelectPlatform(TFeskPlatform::MtWeb);
  EXPECT_TRUE(dialog.Lay_Size->isHidden());
  // Both web samples appear although their sizes differ, as the size choice is hidden for this
  // platform and plays no part.
  EXPECT_EQ(ListedIDs(dialog.Listed()), QStringList({"w1", "w2"}));
  dialog.SelectPlatform(TFeskPlatform::MtPad);
  EXPECT_FALSE(dialog.Lay_Size->isHidden());
  EXPECT_EQ(dialog.Cmb_PageSize->count(), 3);
  // The two spaces before the x belong to the expected text; the comparison is exact.
  EXPECT_EQ(dialog.Cmb_PageSize->itemText(1), QStringLiteral("iPad Pro | 1024  x 1366"));
  // There is no sample for this platform, so the size choice returns but the list is empty and the
  // notice shows.
  EXPECT_TRUE(dialog.Listed().isEmpty());
  EXPECT_FALSE(dialog.Txt_NoExample->isHidden());
}

}  // namespace
}  // namespace tavlo::test
