/*
 * Drives the new-project dialog through its public widgets and checks the parameters, titles and
 * pages that come out. Most tests get a dialog from the fixture's helper, set or click controls,
 * then read the result through GetProjectParams(), result() or FilePath(). Sizes the dialog
 * remembers live in the application options, shared by later dialogs, so the fixture resets them
 * around each test. Fake managers stand in for the template and user services, and one test
 * exercises the template preview frame alone on a bare form.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <optional>

#include "app/dialogs/new_project_dialog.h"
#include "app/dialogs/template_zoomer.h"
#include "app/service_notes.h"
#include "assets/templates/platform_item.h"
#include "assets/templates/template_list_item.h"
#include "foundation/app_option.h"
#include "foundation/message_strs.h"
#include "support/english_texts.h"
#include "support/fake_template_manager.h"
#include "support/fake_user_manager.h"
#include "toolkit/prompt_windows.h"

namespace tavlo::test {
namespace {

class NewProjectDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Without this reset a size remembered by one test would become the starting size of the next.
    ResetAppOption();
    // The tests compare literal texts such as "New project" and "Blank", so the message table is
    // fixed before a dialog is built.
    InstallMessageStrs(BuiltInTable(2));
  }
  void TearDown() override { ResetAppOption(); }

  // Returns the dialog unshown. Tests that do not call show() therefore check isHidden() on child
  // widgets, which reports their own hidden state; isVisible() would be false while the dialog
  // itself is not on screen.
  static std::unique_ptr<TFrm_NewProject2> Open(TFeskPlatform platform,
                                                TFeskProjectType type = TFeskProjectType::ptPersonalProject) {
    auto dialog = std::make_unique<TFrm_NewProject2>();
    dialog->SetProjectPlatform(platform);
    dialog->SetNewProjectType(type);
    return dialog;
  }
};

// The rows pin how each platform treats the size boxes. The custom phone size is turned to match
// the orientation, so 700 x 300 in portrait gives 300 x 700. Web keeps 3000 x 900 unturned but
// raises a width of 200 to 500. Custom takes the boxes as typed, while desktop and blank ignore
// them and give 800 x 600 and 6000 x 6000.
TEST_F(NewProjectDialogTest, PageSizeFollowsThePlatformPresetAndOrientation) {
  struct Case {
    TFeskPlatform platform;
    int preset;  // -1: none chosen
    bool landscape;
    // Without a value the boxes stay as the dialog filled them.
    std::optional<QSize> boxes;
    QSize expected;
  };
  using P = TFeskPlatform;
  const Case cases[] = {
      {P::MtMobile, 0, true, std::nullopt, {896, 414}},
      {P::MtMobile, 0, false, std::nullopt, {414, 896}},
      {P::MtMobile, TFrm_NewProject2::kPhoneCustomIndex, false, QSize(700, 300), {300, 700}},
      {P::MtPad, 2, true, std::nullopt, {1280, 800}},
      {P::MtWeb, -1, false, QSize(200, 900), {500, 900}},
      {P::MtWeb, -1, false, QSize(3000, 900), {3000, 900}},
      {P::MtCustom, -1, false, QSize(6000, 6000), {6000, 6000}},
      {P::MtDesktop, -1, false, QSize(1000, 1000), {800, 600}},
      {P::MtBlank, -1, false, QSize(1000, 1000), {6000, 6000}},
  };
  for (const Case& c : cases) {
    auto dialog = Open(c.platform);
    // The label holds only platform and preset, so the two phone rows with preset 0 share one and
    // differ just in the expected size.
    const std::string name = EnumNames<TFeskPlatform>()[int(c.platform)].toStdString() + " " + std::to_string(c.preset);
    // The preset comes before the boxes because choosing the custom entry fills them itself and
    // would overwrite typed values.
    if (c.preset >= 0) dialog->Cmb_MobilePageSize->setCurrentIndex(c.preset);
    if (c.boxes) {
      dialog->Edt_Width->setValue(c.boxes->width());
      dialog->Edt_Height->setValue(c.boxes->height());
    }
    dialog->Chk_landscape->setChecked(c.landscape);
    const TFeskProjectParams params = dialog->GetProjectParams();
    EXPECT_EQ(params.FeskPlatform, c.platform) << name;
    EXPECT_EQ(params.FDefaultPageSize, c.expected) << name;
    // The orientation is reported for every platform, even where the size does not depend on it.
    EXPECT_EQ(params.ScreenOrientation,
              c.landscape ? TFeskScreenOrientation::MoLandscape : TFeskScreenOrientation::MoPortrait)
        << name;
  }
}

TEST_F(NewProjectDialogTest, PhonePresetsCarryTheirDeviceTypeAndOnlyCustomShowsTheBoxes) {
  auto dialog = Open(TFeskPlatform::MtMobile);
  EXPECT_EQ(dialog->Cmb_MobilePageSize->count(), 7);
  EXPECT_TRUE(dialog->Lay_CustomSize->isHidden());
  // A fresh phone dialog stands on an iOS preset; choosing the custom entry below turns the device
  // type into Android.
  EXPECT_EQ(dialog->GetProjectParams().FMobileType, TFeskMobileType::mmtIOS);
  EXPECT_FLOAT_EQ(dialog->GetProjectParams().PageRatio, 16.0f / 9.0f);
  dialog->Cmb_MobilePageSize->setCurrentIndex(TFrm_NewProject2::kPhoneCustomIndex);
  EXPECT_FALSE(dialog->Lay_CustomSize->isHidden());
  // Nothing remembered yet: the phone default.
  EXPECT_EQ(QSize(dialog->Edt_Width->value(), dialog->Edt_Height->value()), QSize(360, 640));
  EXPECT_EQ(dialog->GetProjectParams().FMobileType, TFeskMobileType::mmtAndroid);
  // An "Others" entry fills the boxes.
  dialog->MoreAppSizeChoose(0);
  EXPECT_EQ(dialog->GetProjectParams().FDefaultPageSize, QSize(1024, 1280));
  EXPECT_EQ(dialog->MoreAppSizeMap().size(), 13);
  EXPECT_EQ(dialog->MoreAppSizeMap().last().Title, QStringLiteral("320 x 480"));
  // A platform index of -1 must be refused with an exception; any type derived from std::exception
  // passes.
  EXPECT_THROW(dialog->PlatformChange(-1, 0), std::exception);
}

TEST_F(NewProjectDialogTest, NamesAreTheHiddenDefaultForPersonalProjectsAndCheckedForTeamOnes) {
  auto personal = Open(TFeskPlatform::MtWeb);
  EXPECT_TRUE(personal->Lay_Title->isHidden());
  EXPECT_EQ(personal->GetProjectParams().FProjectTitle, QStringLiteral("Project"));
  EXPECT_EQ(personal->Title(), QStringLiteral("New project"));

  auto team = Open(TFeskPlatform::MtWeb, TFeskProjectType::ptTeamProject);
  EXPECT_FALSE(team->Lay_Title->isHidden());
  struct Case {
    QString typed;
    bool accepted;
  };
  // A trailing dot, blanks alone and a slash are refused. Blanks around a good name are accepted
  // and trimmed, as the check after the loop shows. The accepted row stands last so that its title
  // is the one left to read.
  for (const Case& c : {Case{QStringLiteral("Shop."), false}, Case{QStringLiteral("   "), false},
                        Case{QStringLiteral("a/b"), false}, Case{QStringLiteral("  Shop  "), true}}) {
    // Clears the result of the previous round; a refused name must leave this 0 in place, which
    // proves that done() did not close the dialog.
    team->setResult(0);
    team->Edt_Title->setText(c.typed);
    team->done(modal::mrOk);
    EXPECT_EQ(team->result(), c.accepted ? modal::mrOk : 0) << c.typed.toStdString();
    // The prompt exists exactly after a refusal. The accepted name follows three refused ones, so
    // it also has to remove the prompt they left.
    EXPECT_EQ(TPromptMessage::Current() != nullptr, !c.accepted) << c.typed.toStdString();
  }
  EXPECT_EQ(team->GetProjectParams().FProjectTitle, QStringLiteral("Shop"));
}

TEST_F(NewProjectDialogTest, RememberedSizesSurvivePlatformSwitchesAndLaterDialogs) {
  {
    auto dialog = Open(TFeskPlatform::MtWeb);
    // Web's default when nothing is remembered.
    EXPECT_EQ(QSize(dialog->Edt_Width->value(), dialog->Edt_Height->value()), QSize(1100, 6000));
    dialog->Edt_Width->setValue(1200);
    dialog->Edt_Height->setValue(900);
    // Leaving Web must store 1200 x 900 under Web before the boxes take Custom's own default;
    // otherwise the return to Web below would show 640 x 480.
    QTest::mouseClick(dialog->FPlatformGroup->Item(int(TFeskPlatform::MtCustom)), Qt::LeftButton);
    EXPECT_EQ(QSize(dialog->Edt_Width->value(), dialog->Edt_Height->value()), QSize(640, 480));
    QTest::mouseClick(dialog->FPlatformGroup->Item(int(TFeskPlatform::MtWeb)), Qt::LeftButton);
    EXPECT_EQ(dialog->GetProjectParams().FDefaultPageSize, QSize(1200, 900));
  }
  // The first dialog is destroyed by now, so the size can only come from what outlived it.
  auto later = Open(TFeskPlatform::MtWeb);
  EXPECT_EQ(later->GetProjectParams().FDefaultPageSize, QSize(1200, 900));
  // Opening on a platform is no switch away from the phone: no phone size is stored.
  EXPECT_EQ(GetAppOption().Project().MobileDefaultSize, QSize(0, 0));
}

TEST_F(NewProjectDialogTest, TemplatePageStartsWithBlankWhichCreatesFromTheParameters) {
  // Declared before the dialog, so it is destroyed after it and remains valid for the dialog's
  // whole life.
  FakeTemplateManager templates;
  templates.categories = {{7, QStringLiteral("Shops")}, {8, QStringLiteral("Unused")}};
  auto make = [](const char* id, const char* project, const char* page, bool landscape = false) {
    TTemplateInfo t;
    t.ID = QString::fromLatin1(id);
    t.Title = t.ID;
    t.CategoryID = 7;
    t.Platform = TFeskPlatform::MtMobile;
    t.ProjectVersion = QString::fromLatin1(project);
    t.PageVersion = QString::fromLatin1(page);
    t.IsLandscape = landscape;
    return t;
  };
  TTemplateInfo web = make("web", "2.9", "5.3");
  web.Platform = TFeskPlatform::MtWeb;
  // Only "current" and "older" may be listed. "newer" and "newpage" have too high a project or
  // page version, "wide" is landscape while the dialog is in portrait, and "web" is for another
  // platform. Versions must be compared number by number: as plain text "2.10" sorts before "2.9"
  // and "10.0" before "5.3", and both would slip in.
  templates.templates = {make("current", "2.9", "5.3"), make("older", "2.8", "5.0"),  make("newer", "2.10", "5.3"),
                         make("newpage", "2.9", "10.0"), make("wide", "2.9", "5.3", true), web};

  auto dialog = Open(TFeskPlatform::MtMobile);
  // On the first page this button leads on to the template page instead of closing the dialog.
  QTest::mouseClick(dialog->Btn_Cancel, Qt::LeftButton);
  ASSERT_TRUE(dialog->IsTemplatePageShown());
  EXPECT_EQ(dialog->Title(), QStringLiteral("New project - Template"));
  QStringList listed;
  for (int i = 0; i < dialog->Lst_Template->count(); ++i) listed << dialog->ListItem(i)->Title();
  EXPECT_EQ(listed, (QStringList{QStringLiteral("Blank"), QStringLiteral("current"), QStringLiteral("older")}));
  QStringList categories;
  for (int i = 0; i < dialog->Cmb_Category->count(); ++i) categories << dialog->Cmb_Category->itemText(i);
  // "Unused" is left out because no template belongs to category 8.
  EXPECT_EQ(categories, (QStringList{QStringLiteral("All"), QStringLiteral("Shops")}));

  EXPECT_EQ(dialog->Lst_Template->currentRow(), 0);
  QTest::mouseClick(dialog->Btn_OK, Qt::LeftButton);
  EXPECT_EQ(dialog->result(), modal::mrOk);
  // An empty path with mrOk is how the blank entry differs from a chosen template: there is no
  // file to start from.
  EXPECT_TRUE(dialog->FilePath().isEmpty());
}

// The mouse resting on a template shows its preview over it; leaving the list
// hides it again.
TEST_F(NewProjectDialogTest, TheMouseOverATemplateShowsItsPreview) {
  FakeTemplateManager templates;
  templates.categories = {{7, QStringLiteral("Shops")}};
  TTemplateInfo shop;
  shop.ID = QStringLiteral("shop");
  shop.Title = QStringLiteral("Shop");
  shop.Author = QStringLiteral("Ann");
  shop.CategoryID = 7;
  shop.Platform = TFeskPlatform::MtMobile;
  shop.ProjectVersion = QStringLiteral("2.9");
  shop.PageVersion = QStringLiteral("5.3");
  templates.templates = {shop};
  auto dialog = Open(TFeskPlatform::MtMobile);
  // Hovering and isVisible() both need a dialog that is really on screen.
  dialog->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
  QTest::mouseClick(dialog->Btn_Cancel, Qt::LeftButton);
  ASSERT_TRUE(dialog->IsTemplatePageShown());
  ASSERT_EQ(dialog->Lst_Template->count(), 2);
  auto* zoomer = dialog->findChild<TFrame_TemplateZoomer*>();
  ASSERT_NE(zoomer, nullptr);
  QWidget* viewport = dialog->Lst_Template->viewport();
  // Row 0 is the blank entry, so the template is row 1.
  const QRect item = dialog->Lst_Template->visualItemRect(dialog->Lst_Template->item(1));
  // Two different points ensure a real move over the item, wherever the pointer was before.
  QTest::mouseMove(viewport, item.center() - QPoint(20, 0));
  QTest::mouseMove(viewport, item.center());
  ASSERT_TRUE(QTest::qWaitFor([&] { return zoomer->isVisible(); }, 10000)) << "the preview shows over the template";
  EXPECT_TRUE(zoomer->Txt_Author->text().endsWith(QStringLiteral("Ann")));
  // The item's rectangle is in viewport coordinates and is mapped to the dialog's before
  // comparing. The tolerance of 1 absorbs the integer rounding of the two centres.
  const QRect onDialog(viewport->mapTo(dialog.get(), item.topLeft()), item.size());
  EXPECT_LE(std::abs(zoomer->geometry().center().x() - onDialog.center().x()), 1) << "centred on the template";
  QTest::mouseMove(dialog.get(), QPoint(5, dialog->height() - 5));
  EXPECT_TRUE(QTest::qWaitFor([&] { return zoomer->isHidden(); }, 10000)) << "leaving the list hides it";
}

// The bubble under a refused team project name: a yellow ground and a brown
// border, as drawn.
TEST_F(NewProjectDialogTest, TheRefusedNamesBubbleIsYellowWithABrownBorder) {
  auto team = Open(TFeskPlatform::MtWeb, TFeskProjectType::ptTeamProject);
  team->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(team.get()));
  team->Edt_Title->clear();
  QTest::keyClicks(team->Edt_Title, QStringLiteral("Shop."));
  QTest::mouseClick(team->Btn_OK, Qt::LeftButton);
  ASSERT_NE(TPromptMessage::Current(), nullptr);
  // RGB32 makes each pixel opaque, so equal colours give equal keys in the count below.
  const QImage drawn = TPromptMessage::Current()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  TPromptMessage::HidePrompt();
  QHash<QRgb, int> counts;
  for (int y = 0; y < drawn.height(); ++y) {
    for (int x = 0; x < drawn.width(); ++x) ++counts[drawn.pixel(x, y)];
  }
  // Finds the most frequent colour. The start value 0 has no alpha and so never occurs among the
  // opaque pixels; its count is 0 and the first real colour replaces it.
  QRgb ground = 0;
  for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
    if (it.value() > counts.value(ground)) ground = it.key();
  }
  EXPECT_EQ(QColor(ground).name(), QStringLiteral("#facf4e")) << "the bubble's ground";
  int border = 0;
  for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
    const QColor c(it.key());
    // Adds up the three channel distances, so a pixel off by 10 in each channel scores 30 and
    // still counts as border.
    if (std::abs(c.red() - 0x72) + std::abs(c.green() - 0x56) + std::abs(c.blue() - 0x03) < 40) border += it.value();
  }
  EXPECT_GT(border, 10) << "its border";
  int dark = 0;
  for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
    // The border's own brown has a grey value of 82, so it is not mistaken for text here.
    if (qGray(it.key()) < 60) dark += it.value();
  }
  EXPECT_GT(dark, 10) << "dark text on the light ground";
}

// Without the service that lists templates, the template page says why only
// the blank start is there.
TEST_F(NewProjectDialogTest, WithoutATemplateServiceTheTemplatePageSaysWhy) {
  FakeTemplateManager templates;
  FakeUserManager users;
  // A new dialog is opened for each state, after the state is set. The list holds just the blank
  // entry both times, so only the note tells the two apart.
  for (const bool available : {false, true}) {
    SCOPED_TRACE(available);
    users.SetAvailable(available);
    auto dialog = Open(TFeskPlatform::MtMobile);
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    QTest::mouseClick(dialog->Btn_Cancel, Qt::LeftButton);
    ASSERT_TRUE(dialog->IsTemplatePageShown());
    EXPECT_EQ(dialog->Lst_Template->count(), 1) << "only the blank start";
    EXPECT_EQ(dialog->Txt_NoService->isVisible(), !available);
    if (!available) {
      EXPECT_EQ(dialog->Txt_NoService->text(), app::AccountServiceNote());
    }
  }
}

TEST_F(NewProjectDialogTest, ZoomerStaysInsideItsForm) {
  QWidget form;
  form.resize(400, 300);
  TFrame_TemplateZoomer zoomer(&form);
  TTemplateInfo info;
  info.ID = QStringLiteral("t1");
  info.Author = QStringLiteral("Ann");
  // A source with an ID shows the frame; the empty one at the end of the test hides it again.
  zoomer.SetSource(info);
  EXPECT_FALSE(zoomer.isHidden());
  EXPECT_TRUE(zoomer.Txt_Author->text().endsWith(QStringLiteral("：Ann")));
  struct Case {
    QRect item;
    QPoint expected;
  };
  const int w = zoomer.width();
  const int h = zoomer.height();
  // The frame is centred on the item with its bottom edge 30 below the item's top, then kept
  // inside the 400 x 300 form. The first item is 101 wide so that its centre is exactly 150. The
  // second would stick out on the right and is pushed back to 400 - w; the third would go past the
  // left and top edges and stops at 0, 0.
  for (const Case& c : {Case{QRect(100, 200, 101, 100), QPoint(150 - w / 2, 230 - h)},
                        Case{QRect(380, 200, 100, 100), QPoint(400 - w, 230 - h)},
                        Case{QRect(0, 0, 20, 20), QPoint(0, 0)}}) {
    zoomer.SetShowControl(c.item);
    EXPECT_EQ(zoomer.pos(), c.expected) << c.item.x();
  }
  zoomer.SetSource(TTemplateInfo{});
  EXPECT_TRUE(zoomer.isHidden());
}

}  // namespace
}  // namespace tavlo::test
