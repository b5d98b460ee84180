/*
 * Drives the page property frame as a user would, by ticking, typing and clicking, against a
 * project that a TProjectManager creates for each test. ShowPage() gives the page and the project
 * defaults equal values, so the Apply button starts with nothing to do until a test changes
 * something. What the frame wants applied arrives in the OnApply handler, which only records it in
 * `applied` and leaves the page as it was. Tests that type or depend on keyboard focus call
 * Activate() first. The remembered choices sit in the application options, which outlive a test,
 * so SetUp() puts them back.
 */
#include "properties/page_property_frame.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "components/base/com_model_manager.h"
#include "document/fesk_document.h"
#include "document/page_document.h"
#include "document/page_tree.h"
#include "document/project_manager.h"
#include "foundation/app_option.h"
#include "foundation/font_manager.h"
#include "prefixed_language.h"
#include "properties/combo_color_box.h"
#include "support/fake_project_displays.h"
#include "toolkit/check_box.h"
#include "toolkit/radio_button.h"
#include "toolkit/small_controls.h"

namespace tavlo::test {
namespace {

// Fonts with a duplicate and one of the program's icon fonts among them.
class FixedFamilies : public TFamilyLoader {
 public:
  QString GetDefaultFamily() override { return QStringLiteral("Beta"); }
  // Four names go in, but the frame's list is expected to hold two: "Beta" once and "Alpha",
  // without the icon font.
  void GetAvailableFontFamilies(QStringList& AList) override {
    AList = {QStringLiteral("Beta"), QStringLiteral("ovFontAwesome"), QStringLiteral("Alpha"), QStringLiteral("Beta")};
  }
  void GetAvailableFamilyMembers(const QString&, std::vector<std::unique_ptr<TFontInfo>>&) override {}
};

// One call of OnApply: the values offered, the set of properties to take from them, and whether
// all pages are meant.
struct Applied {
  TPageProperties option;
  TPageProps props;
  bool all = false;
};

class PageFrameTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The factory has to be in place before Load(), which then reads the fixed families instead of
    // those installed on the machine.
    GetFontManager().SetLoaderFactory([] { return std::make_unique<FixedFamilies>(); });
    GetFontManager().Load();
  }
  static void TearDownTestSuite() {
    // The font manager is shared by the whole process, so the fixed loader is taken out and the
    // fonts are loaded again for the suites that follow.
    GetFontManager().SetLoaderFactory({});
    GetFontManager().Load();
  }

  // A failed assertion here skips the test body, but TearDown() still runs. It copes with a
  // half-built fixture, because deleting a null frame and resetting an empty manager do nothing.
  void SetUp() override {
    ASSERT_TRUE(LoadEnglish());
    // An applied change writes the choices into these options, so an earlier test may have left
    // boxes ticked or all pages chosen. They are reset before the frame is constructed.
    TPagePropertyData& stored = GetAppOption().PagePropertyData();
    stored.ApplyTo = TPagePropsApplyRang::paCurrent;
    stored.ApplyPageSize = stored.ApplyPageColor = stored.ApplyFontSize = stored.ApplyFontFamily = false;
    manager = std::make_unique<TProjectManager>();
    host.resize(600, 700);
    ASSERT_TRUE(manager->CreateNew(&host, nullptr, TFeskProjectParams(TFeskPlatform::MtWeb, QSizeF(1200, 800))));
    page = manager->GetDocument()->GetMainModule()->GetFirstPage();
    ASSERT_NE(page, nullptr);
    frame = new TFrame_PageProperty(&host);
    frame->setGeometry(0, 0, 270, 558);
    frame->OnApply = [this](QObject*, const TPageProperties& option, TPageProps props, bool all, bool& success) {
      applied.push_back({option, props, all});
      // Tells the frame that applying worked. The page and the project defaults keep their old
      // values, which later steps of a test can rely on.
      success = true;
    };
    host.show();
  }
  // The frame goes first because it still points to the page and the manager. Deleting it also
  // takes it out of the host's children, so the host does not delete it a second time.
  void TearDown() override {
    delete frame;
    manager.reset();
  }

  TFeskPageDocument* Data() const { return page->GetPageDocument(); }

  // The page's platform, size and values, and the project's defaults equal to them.
  void ShowPage(TFeskPlatform platform, QSize size = QSize(1200, 800)) {
    Data()->SetFeskPlatform(platform);
    Data()->SetPageSize(size);
    Data()->SetBackgroundColor(0xFFFFFFFF);
    Data()->SetFontSize(14);
    Data()->SetFontFamily(QStringLiteral("Alpha"));
    TFeskProjectParams& defaults = manager->GetDocument()->ProjectParam().Params;
    defaults.FDefaultPageSize = size;
    defaults.FBackgroundColor = 0xFFFFFFFF;
    defaults.FDefaultFontSize = 14;
    defaults.FDefaultFontFamily = QStringLiteral("Alpha");
    frame->SetProjectManager(manager.get());
    // The page pointer is the same in every call, so the page is taken away and given again once
    // all its values are in place.
    frame->SetPage(nullptr);
    frame->SetPage(page);
  }

  // Sets all four boxes, not just the listed ones: a box missing from the list is cleared, and an
  // empty list clears them all.
  void Tick(std::initializer_list<TLsCheckBox*> boxes) {
    for (TLsCheckBox* box : {frame->Chk_Size, frame->Chk_Color, frame->Chk_FontSize, frame->Chk_FontFamily}) {
      box->setChecked(std::find(boxes.begin(), boxes.end(), box) != boxes.end());
    }
  }

  // Types into the spin box as a user would, leaving it with Return when asked.
  void Type(TLsSpinBox* spin, const QString& text, bool confirm) {
    // Needs an active host window, since a widget in an inactive window does not get the focus.
    // Selecting everything lets the typed text replace the old number. Without Return the text
    // stays in the field as an edit still in progress.
    spin->setFocus();
    ASSERT_TRUE(WaitUntil([&] { return spin->hasFocus(); }));
    spin->selectAll();
    QTest::keyClicks(spin, text);
    if (confirm) QTest::keyClick(spin, Qt::Key_Return);
  }

  void Activate() {
    host.activateWindow();
    ASSERT_TRUE(WaitUntil([&] { return host.isActiveWindow(); }));
  }

  // The factory and the displays are declared before the manager, so they are destroyed after it.
  // `page` belongs to the project and `frame` is a child of `host`; both are plain pointers.
  RecordingProjectFactory factory;
  FakeProjectDisplays displays;
  QWidget host;
  std::unique_ptr<TProjectManager> manager;
  TFeskPage* page = nullptr;
  TFrame_PageProperty* frame = nullptr;
  std::vector<Applied> applied;
};

TEST_F(PageFrameTest, APhonePageHidesTheSizeRowAndNeverSendsThePageSize) {
  Tick({frame->Chk_Size, frame->Chk_Color, frame->Chk_FontSize, frame->Chk_FontFamily});
  ShowPage(TFeskPlatform::MtMobile, QSize(375, 667));
  EXPECT_FALSE(frame->Lay_Size->isVisibleTo(frame));
  EXPECT_FALSE(frame->Spn_W->isEnabled());
  EXPECT_FALSE(frame->Btn_Apply->isEnabled());

  frame->Sb_FontSize->SetValue(20);
  // Setting the value in code does not finish an edit, so the signal that Return or leaving the
  // field would cause is sent by hand.
  emit frame->Sb_FontSize->editingFinished();
  ASSERT_TRUE(frame->Btn_Apply->isEnabled());
  QTest::mouseClick(frame->Btn_Apply, Qt::LeftButton);
  ASSERT_EQ(applied.size(), 1u);
  // The size box is ticked, yet the hidden size row keeps the page size out of the set. The tick
  // itself is still remembered in the options, as checked below.
  EXPECT_FALSE(applied[0].props.Contains(TPageProp::PageSize));
  EXPECT_TRUE(applied[0].props.Contains(TPageProp::FontSize));
  EXPECT_EQ(applied[0].option.FontSize, 20);
  EXPECT_TRUE(applied[0].option.IsCenterThemeWithPreview);
  // The choices are remembered.
  EXPECT_TRUE(GetAppOption().PagePropertyData().ApplyPageSize);
  EXPECT_TRUE(GetAppOption().PagePropertyData().ApplyFontFamily);

  ShowPage(TFeskPlatform::MtWeb);
  EXPECT_TRUE(frame->Lay_Size->isVisibleTo(frame));
  EXPECT_TRUE(frame->Spn_W->isEnabled());
}

TEST_F(PageFrameTest, WidthsAndHeightsAreHeldToThePlatformsLimits) {
  Tick({frame->Chk_Size});
  struct Case {
    TFeskPlatform platform;
    int minW, maxW, minH, maxH;
  };
  // Each case lists the smallest and largest width, then the smallest and largest height. The 1200
  // x 800 page lies inside all three ranges, so the limits do not alter it.
  for (const Case& c : {Case{TFeskPlatform::MtWeb, 500, 3000, 200, 6000},
                        Case{TFeskPlatform::MtDesktop, 200, 6000, 200, 6000},
                        Case{TFeskPlatform::MtCustom, 100, 6000, 50, 6000}}) {
    SCOPED_TRACE(static_cast<int>(c.platform));
    ShowPage(c.platform);
    EXPECT_EQ(frame->Spn_W->minimum(), c.minW);
    EXPECT_EQ(frame->Spn_W->maximum(), c.maxW);
    EXPECT_EQ(frame->Spn_H->minimum(), c.minH);
    EXPECT_EQ(frame->Spn_H->maximum(), c.maxH);
  }
  ShowPage(TFeskPlatform::MtWeb);
  Activate();
  // 100 is under the web minimum of 500, so finishing the edit raises it to 500. The 4200 set in
  // code below is cut to the maximum of 3000.
  Type(frame->Spn_W, QStringLiteral("100"), true);
  EXPECT_EQ(frame->Spn_W->value(), 500);
  frame->Spn_W->setValue(4200);
  EXPECT_EQ(frame->Spn_W->value(), 3000);
}

TEST_F(PageFrameTest, WithAllFourBoxesClearedNothingIsApplied) {
  Tick({});
  ShowPage(TFeskPlatform::MtWeb);
  Activate();
  Type(frame->Spn_W, QStringLiteral("900"), true);
  EXPECT_TRUE(frame->Btn_Apply->isEnabled());  // a typed value alone enables it
  // With no property chosen there is nothing to hand over, so the click must not reach OnApply,
  // yet it still disables the button.
  QTest::mouseClick(frame->Btn_Apply, Qt::LeftButton);
  EXPECT_TRUE(applied.empty());
  EXPECT_FALSE(frame->Btn_Apply->isEnabled());
}

TEST_F(PageFrameTest, AllPagesEnablesApplyWhenOnlyTheProjectDefaultsDiffer) {
  Tick({frame->Chk_FontSize});
  frame->Rbt_Current->SetIsChecked(true);
  ShowPage(TFeskPlatform::MtWeb);
  // Changed after ShowPage(), so the page and the frame agree on 14 and only the project default,
  // now 18, differs. For the current page that is no reason to enable Apply; for all pages it is.
  manager->GetDocument()->ProjectParam().Params.FDefaultFontSize = 18;
  frame->Rbt_All->SetIsChecked(false);
  frame->Rbt_Current->SetIsChecked(true);
  EXPECT_FALSE(frame->Btn_Apply->isEnabled());
  QTest::mouseClick(frame->Rbt_All, Qt::LeftButton);
  ASSERT_TRUE(frame->Rbt_All->IsChecked());
  EXPECT_TRUE(frame->Btn_Apply->isEnabled());
  QTest::mouseClick(frame->Btn_Apply, Qt::LeftButton);
  ASSERT_EQ(applied.size(), 1u);
  EXPECT_TRUE(applied[0].all);
  // The size sent is the page's 14, not the default of 18 that it is meant to replace.
  EXPECT_EQ(applied[0].option.FontSize, 14);
  EXPECT_EQ(GetAppOption().PagePropertyData().ApplyTo, TPagePropsApplyRang::paAll);

  // Closing the project frees the page and the manager; the frame lets go of both.
  QTest::mouseClick(frame->Rbt_Current, Qt::LeftButton);
  // The default is still 18 because the handler changed nothing, so choosing all pages again
  // enables the button. That gives the closing of the project something to switch off.
  QTest::mouseClick(frame->Rbt_All, Qt::LeftButton);
  ASSERT_TRUE(frame->Btn_Apply->isEnabled());
  manager.reset();
  EXPECT_EQ(frame->Page(), nullptr);
  EXPECT_EQ(frame->ProjectManager(), nullptr);
  EXPECT_FALSE(frame->Btn_Apply->isEnabled());
  // Choosing a range after the project has gone must neither touch the freed page nor enable the
  // button again.
  QTest::mouseClick(frame->Rbt_Current, Qt::LeftButton);
  EXPECT_FALSE(frame->Btn_Apply->isEnabled());
}

TEST_F(PageFrameTest, ATypedWidthAppliesWithAClickOnTheStillDisabledApply) {
  Tick({frame->Chk_Size});
  ShowPage(TFeskPlatform::MtWeb);
  Activate();
  Type(frame->Spn_W, QStringLiteral("800"), false);
  // The typed 800 is not committed yet, so the button has not reacted. The click has to take the
  // pending text in and apply it: the width becomes 800 and the height stays at 800 from
  // ShowPage().
  ASSERT_FALSE(frame->Btn_Apply->isEnabled());
  QTest::mouseClick(frame->Btn_Apply, Qt::LeftButton);
  ASSERT_EQ(applied.size(), 1u);
  EXPECT_EQ(applied[0].option.PageSize, QSize(800, 800));
  EXPECT_TRUE(applied[0].props.Contains(TPageProp::PageSize));
  EXPECT_FALSE(applied[0].props.Contains(TPageProp::FontSize));
}

TEST_F(PageFrameTest, OnlyAChangedRemarkIsWrittenAndMarksThePageModified) {
  ShowPage(TFeskPlatform::MtWeb);
  Data()->SetRemark(QStringLiteral("Note"));
  // The remark was set behind the frame's back, so the page is taken away and given again to show
  // it.
  frame->SetPage(nullptr);
  frame->SetPage(page);
  Activate();
  struct Case {
    QString typed;
    bool modified;
  };
  // The first case enters and leaves the remark without typing, which must not mark the page. The
  // second appends to the text, turning "Note" into "Note more".
  for (const Case& c : {Case{QString(), false}, Case{QStringLiteral(" more"), true}}) {
    SCOPED_TRACE(c.typed.toStdString());
    page->SetIsModified(false);
    // A text edit receives its mouse events on the viewport, so the click goes there. It also
    // makes the remark writable.
    QTest::mouseClick(frame->Mem_Remark->viewport(), Qt::LeftButton);
    ASSERT_FALSE(frame->Mem_Remark->isReadOnly());
    ASSERT_TRUE(WaitUntil([&] { return frame->Mem_Remark->hasFocus(); }));
    frame->Mem_Remark->moveCursor(QTextCursor::End);
    QTest::keyClicks(frame->Mem_Remark, c.typed);
    // Moving the focus away ends the edit. The remark turning read-only again is the sign that
    // this has happened, so the modified flag is read only after that.
    frame->Lay_Content->setFocus();
    ASSERT_TRUE(WaitUntil([&] { return frame->Mem_Remark->isReadOnly(); }));
    EXPECT_EQ(page->IsModified(), c.modified);
  }
  EXPECT_EQ(Data()->GetRemark(), QStringLiteral("Note more"));
  EXPECT_TRUE(applied.empty());
}

TEST_F(PageFrameTest, ALanguageSwitchKeepsOneEntryPerFontFamily) {
  auto entries = [this] {
    QStringList out;
    for (int i = 0; i < frame->Cmb_FontFamily->count(); ++i) out << frame->Cmb_FontFamily->itemText(i);
    return out;
  };
  ShowPage(TFeskPlatform::MtWeb);
  const QStringList expected{QStringLiteral("Alpha"), QStringLiteral("Beta")};
  EXPECT_EQ(entries(), expected);
  ASSERT_TRUE(SwitchToPrefixedLanguage());
  // Everything is read while the second language is active and compared after switching back, so a
  // failed comparison cannot leave that language on for later tests.
  const QStringList switched = entries();
  const QString caption = frame->Chk_Size->text();
  const QString selected = frame->Cmb_FontFamily->currentText();
  ASSERT_TRUE(SwitchToEnglish());
  EXPECT_EQ(switched, expected);
  EXPECT_EQ(entries(), expected);
  EXPECT_EQ(caption, QStringLiteral("FR Size"));
  EXPECT_EQ(selected, QStringLiteral("Alpha"));
}

}  // namespace
}  // namespace tavlo::test
