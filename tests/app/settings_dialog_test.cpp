// The options dialog over the real window and a real page editor: every row
// writes its setting and reaches the editor, the work container, the backups
// or the page picture cache.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <functional>

#include "app/dialogs/app_setting_dialog.h"
#include "app/main_actions.h"
#include "document/backup_manager.h"
#include "editor/page_cache.h"
#include "editor/page_work_container.h"
#include "editor/worker_params.h"
#include "foundation/app_option.h"
#include "library_view_fixture.h"
#include "modal_recorder.h"
#include "properties/combo_color_box.h"
#include "toolkit/speed_button.h"

namespace tavlo::test {
namespace {

class SettingsDialog : public LibraryViewFixture {
 protected:
  // The dialog as the window's action sets it up, over an open mobile project.
  std::unique_ptr<TFrmAppSetting> OpenWithEditor(TFrm_Main& form) {
    // The worker is kept in the fixture, so a test can compare the stored option with the state of
    // the editor the dialog was given.
    worker = OpenPage(form, {}, TFeskPlatform::MtMobile);
    // The form is the dialog's Qt parent, yet the unique_ptr owns it: deleting a child detaches it
    // from its parent, so it is destroyed once, at the end of the test body.
    auto dialog = std::make_unique<TFrmAppSetting>(&form);
    dialog->SetPageWorker(worker);
    dialog->FProjectManager = manager.get();
    dialog->FPageWorkerContainer = form.PageWorkContainer();
    dialog->show();
    // EXPECT is used because a fatal ASSERT cannot stand in a function that returns a value.
    EXPECT_TRUE(WaitUntil([&] { return dialog->isVisible(); }));
    return dialog;
  }
  // Clicks 6 pixels from the left at mid height, on the tick mark. The centre of a wide box can
  // lie past its label, where Qt ignores the click.
  static void Click(QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2)); }
  // Setting the colour is followed by an explicit change notice, which stands for the user
  // finishing a choice without the colour popup being opened.
  static void PickColor(TLsComboColorBox* box, TAlphaColor color) {
    box->SetColor(color);
    box->DoChange(TNotifyChangeMode::cmChanged);
  }

  // Null until a test opens a page; the test without a project leaves it so.
  TFeskPageWorker* worker = nullptr;
};

TEST_F(SettingsDialog, EveryRowWritesItsSettingAndTheEditor) {
  TFrm_Main& form = ShownWindow();
  auto dialog = OpenWithEditor(form);
  ASSERT_NE(worker, nullptr);
  TAppOption& option = GetAppOption();
  // References, not copies: the lambdas in the tables below read the live options after each
  // click.
  TWorkerData& w = option.Worker();
  TProjectData& p = option.Project();
  TFeskWorkerParams* params = worker->Params();
  manager->SetIsUseBackup(true);  // as for a project opened from its file
  TBackupManager* backups = manager->BackupManager();
  ASSERT_NE(backups, nullptr);
  // Grid first, so that snap to grid is usable.
  if (!dialog->Chk_Page_ShowGrid->isChecked()) Click(dialog->Chk_Page_ShowGrid);
  ASSERT_TRUE(dialog->Chk_Page_SnapToGrid->isEnabled());
  // Starts ticked. Its row clicks twice and so leaves it ticked, which lets the single click
  // before the colour rows turn it off.
  if (!dialog->Chk_WorkShellFrameDefault->isChecked()) Click(dialog->Chk_WorkShellFrameDefault);

  // One check box with the tab it sits on, a reader for its stored option and, where the setting
  // acts at once, a reader for that effect.
  struct CheckRow {
    QCheckBox* box;
    TSettingType tab;
    std::function<bool()> stored;
    std::function<bool()> applied;  // in the editor or the project; none: the setting alone
  };
  // The order matters: snap to grid comes before show grid, because unticking show grid also
  // unticks and disables snap to grid, and a click on a disabled box would change nothing.
  const std::vector<CheckRow> rows = {
      {dialog->Chk_Page_SnapAlign, TSettingType::StPage, [&] { return w.IsSnapAlign; },
       [&] { return params->IsSnapAlign(); }},
      {dialog->Chk_Page_SnapToGrid, TSettingType::StPage, [&] { return w.IsSnapToGrid; },
       [&] { return params->IsSnapToGrid(); }},
      {dialog->Chk_Page_ShowGrid, TSettingType::StPage, [&] { return w.IsShowGrid; },
       [&] { return params->IsShowGrid(); }},
      {dialog->Chk_Page_SelectComIntersect, TSettingType::StPage, [&] { return w.IsSelectComIntersect; }, {}},
      {dialog->Chk_UseSinglLetterShortcut, TSettingType::StPage, [&] { return option.IsUseSingleLetterShortcut; },
       [&] { return dialog->Lay_LetterShortcut->isVisible(); }},
      {dialog->Chk_Paste, TSettingType::StPage, [&] { return w.IsPasteComAtSamePlace; }, {}},
      {dialog->Chk_WorkShellFrameDefault, TSettingType::StPage, [&] { return w.IsPageWorkShellFrameDefault; },
       [&] { return params->IsShellFrameDrawDefault(); }},
      {dialog->Chk_System_AutoUpdate, TSettingType::StSystem, [&] { return option.Update().IsCheckUpdate; }, {}},
      {dialog->Chk_ShowLinks, TSettingType::StSystem, [&] { return w.IsShowComLinkFlag; },
       [&] { return worker->IsShowComLinkFlag(); }},
      {dialog->Chk_ShowPageThumb, TSettingType::StSystem, [&] { return p.IsShowPageThumb; }, {}},
      {dialog->chk_System_AutoBackup, TSettingType::StSystem, [&] { return p.IsAutoBackup; },
       [&] { return backups->GetBackupEnable(); }},
      {dialog->Chk_SystemBackupAlertClean, TSettingType::StSystem, [&] { return p.IsCleanBackupMoreThanSettingSize; },
       [&] { return dialog->Cmb_SystemBackupDirectorySize->isEnabled(); }},
      {dialog->Chk_Prompty_with_Open, TSettingType::StSync, [&] { return option.IsPromptySyncWithOpenProject; }, {}},
      {dialog->Chk_Prompt_with_Close, TSettingType::StSync, [&] { return option.IsPromptSyncWithClose; }, {}},
      // The box keeps the taskbar: the stored flag is its opposite.
      {dialog->Chk_PreviewIsFullScreen, TSettingType::StPreview, [&] { return !option.Preview().IsFullScreen; }, {}},
  };
  for (const CheckRow& row : rows) {
    SCOPED_TRACE(row.box->objectName().toStdString());
    dialog->SwitchAppSetting(row.tab);
    // A box on a hidden tab gets no proper click, so its tab is brought up and waited for first.
    ASSERT_TRUE(WaitUntil([&] { return row.box->isVisible(); }));
    // Two clicks take the box through both states and back to where it began, whatever the stored
    // start value: ticked, unticked, ticked again.
    for (int turn = 0; turn < 2; ++turn) {
      Click(row.box);
      // The expected value is read from the box after the click. In the full screen row a ticked
      // box goes with IsFullScreen false, which the reader turns into true.
      const bool on = row.box->isChecked();
      EXPECT_EQ(row.stored(), on);
      // An empty std::function tests as false, so rows given {} check the option alone.
      if (row.applied) {
        EXPECT_EQ(row.applied(), on);
      }
    }
  }

  // The last row left the dialog on the preview tab, while the colours and the grid size are on
  // the page tab.
  dialog->SwitchAppSetting(TSettingType::StPage);
  Click(dialog->Chk_WorkShellFrameDefault);  // the shell colours are usable only off the default
  ASSERT_TRUE(dialog->Cmb_WorkShellFrameFillColor->isEnabled());
  struct ColorRow {
    TLsComboColorBox* box;
    std::function<TAlphaColor()> stored;
    std::function<TAlphaColor()> applied;
  };
  const std::vector<ColorRow> colors = {
      {dialog->Ccb_Page_SnapLineColor, [&] { return w.SnapLineColor; }, [&] { return params->SnapAlignLineColor(); }},
      {dialog->Ccb_Page_GridLineColor, [&] { return w.GridLineColor; }, [&] { return params->GridLineColor(); }},
      {dialog->GuideLineColorBox1, [&] { return w.GuideLineColor; },
       [&] { return form.PageWorkContainer()->GuideLineColor(); }},
      {dialog->Cmb_WorkShellFrameFillColor, [&] { return w.PageWorkerShellFrameFillColor; },
       [&] { return params->ShellFrameFillColor(); }},
      {dialog->Cmb_WorkShellFrameStrokeColor, [&] { return w.PageWorkerShellFrameStrokeColor; },
       [&] { return params->ShellFrameStrokeColor(); }},
  };
  // Raised before each pick, so the five rows get 0xFF102031 to 0xFF102035. As no two are equal, a
  // box wired to its neighbour's setting fails instead of passing on an equal value.
  TAlphaColor color = 0xFF102030;
  for (const ColorRow& row : colors) {
    SCOPED_TRACE(row.box->objectName().toStdString());
    PickColor(row.box, ++color);
    EXPECT_EQ(row.stored(), color);
    EXPECT_EQ(row.applied(), color);
  }

  const std::pair<QRadioButton*, TFreezeState> freezes[] = {{dialog->Rb_Page_Transparent, TFreezeState::FsVisible},
                                                            {dialog->Rb_Page_Opacity, TFreezeState::FsInvisible},
                                                            {dialog->Rb_Page_Translucent, TFreezeState::FsLightVisible}};
  // Each choice is compared in the option and in the open editor, so a radio button that only
  // stores its state fails.
  for (const auto& [radio, state] : freezes) {
    QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(6, radio->height() / 2));
    EXPECT_EQ(w.GroupFreezeBgTransparency, state) << radio->text().toStdString();
    EXPECT_EQ(params->FreezeState(), state);
  }

  dialog->Cmb_Page_GridSize->setCurrentText(QStringLiteral("20"));
  EXPECT_EQ(w.GridSize, 20);
  EXPECT_EQ(params->SnapGridSize(), 20);

  dialog->SwitchAppSetting(TSettingType::StSystem);
  dialog->NumberEdit_BackupInternal->setValue(30);
  EXPECT_EQ(p.AutoBackupInternal, 30);
  // The option keeps minutes and the backup manager milliseconds: 30 becomes 30 * 60000 = 1800000.
  EXPECT_EQ(backups->GetBackupInterval(), 30 * 60000);
  // The directory size can be chosen only while this box is ticked, as its row above checks, so it
  // is ticked before the size is set.
  if (!dialog->Chk_SystemBackupAlertClean->isChecked()) Click(dialog->Chk_SystemBackupAlertClean);
  dialog->Cmb_SystemBackupDirectorySize->setCurrentText(QStringLiteral("300"));
  EXPECT_EQ(p.CleanBackupDirSize, 300);
}

TEST_F(SettingsDialog, UntickingShowGridUnticksAndDisablesSnapToGrid) {
  TFrm_Main& form = ShownWindow();
  auto dialog = OpenWithEditor(form);
  // The grid is ticked first, since snap to grid cannot be clicked without it. Snapping then has
  // to be on, or the click below would have nothing to turn off.
  if (!dialog->Chk_Page_ShowGrid->isChecked()) Click(dialog->Chk_Page_ShowGrid);
  if (!dialog->Chk_Page_SnapToGrid->isChecked()) Click(dialog->Chk_Page_SnapToGrid);
  ASSERT_TRUE(GetAppOption().Worker().IsSnapToGrid);
  // One click on show grid must carry through four places: the other box's tick, its enabled
  // state, the stored option and the open editor.
  Click(dialog->Chk_Page_ShowGrid);
  EXPECT_FALSE(dialog->Chk_Page_SnapToGrid->isChecked());
  EXPECT_FALSE(dialog->Chk_Page_SnapToGrid->isEnabled());
  EXPECT_FALSE(GetAppOption().Worker().IsSnapToGrid);
  EXPECT_FALSE(worker->Params()->IsSnapToGrid());
  // Ticked again, the box comes back usable but unticked.
  Click(dialog->Chk_Page_ShowGrid);
  // Showing the grid gives back only the possibility to snap. The earlier tick is not remembered,
  // so the user has to set it again.
  EXPECT_TRUE(dialog->Chk_Page_SnapToGrid->isEnabled());
  EXPECT_FALSE(dialog->Chk_Page_SnapToGrid->isChecked());
  EXPECT_FALSE(GetAppOption().Worker().IsSnapToGrid);
}

TEST_F(SettingsDialog, AGridItemOutsideOneToAHundredIsRefused) {
  TFrm_Main& form = ShownWindow();
  auto dialog = OpenWithEditor(form);
  const int stored = GetAppOption().Worker().GridSize;
  // One value below the range, one above it and one that is no number. Each is added to the list
  // first, so that it can be chosen like an ordinary item.
  for (const char* item : {"0", "101", "x"}) {
    dialog->Cmb_Page_GridSize->addItem(QString::fromLatin1(item));
    dialog->Cmb_Page_GridSize->setCurrentText(QString::fromLatin1(item));
    EXPECT_EQ(GetAppOption().Worker().GridSize, stored) << item;
    // The box returns to the stored size as well, so a refused entry never stays on show and the
    // next one starts from the same state.
    EXPECT_EQ(dialog->Cmb_Page_GridSize->currentText(), QString::number(stored)) << item;
  }
}

TEST_F(SettingsDialog, AShellColourChangeEmptiesThePagePictureCache) {
  TFrm_Main& form = ShownWindow();
  auto dialog = OpenWithEditor(form);
  // isHidden reads the widget's own flag and does not depend on which tab is in front, as
  // isVisible would.
  EXPECT_FALSE(dialog->Lay_WorkShell->isHidden());
  TFeskCacheManager* cache = GetCacheManager();
  ASSERT_NE(cache, nullptr);
  QImage picture(4, 4, QImage::Format_ARGB32_Premultiplied);
  picture.fill(Qt::blue);
  TFeskPageCache entry(cache, QStringLiteral("E"));
  entry.FKey = QStringLiteral("k");
  ASSERT_TRUE(entry.SetBitmap(picture));
  ASSERT_TRUE(cache->AddCache(&entry));
  // Proves that the cache holds something, without which the count of 0 at the end would show
  // nothing.
  ASSERT_GT(cache->Count(), 0);
  // The shell colours can be set only while the default frame is off.
  if (dialog->Chk_WorkShellFrameDefault->isChecked()) Click(dialog->Chk_WorkShellFrameDefault);
  PickColor(dialog->Cmb_WorkShellFrameStrokeColor, 0xFF123456);
  EXPECT_EQ(cache->Count(), 0);
}

TEST_F(SettingsDialog, WithoutAProjectTheShellSectionIsHiddenAndLinkMarksGoToTheWindow) {
  TFrm_Main& form = ShownWindow();
  int told = 0;
  // Gets no page worker, project manager or work container, unlike the dialog OpenWithEditor
  // builds. It lives on the stack and is destroyed before the form, its parent.
  TFrmAppSetting dialog(&form);
  dialog.FOnComLinkFlagVisibleChanged = [&] { ++told; };
  dialog.show();
  ASSERT_TRUE(WaitUntil([&] { return dialog.isVisible(); }));
  EXPECT_TRUE(dialog.Lay_WorkShell->isHidden());
  dialog.SwitchAppSetting(TSettingType::StSystem);
  // The flag is compared with its earlier value, so the test holds whichever way the option stood.
  const bool before = GetAppOption().Worker().IsShowComLinkFlag;
  Click(dialog.Chk_ShowLinks);
  EXPECT_EQ(GetAppOption().Worker().IsShowComLinkFlag, !before);
  // With no worker to change, the dialog reports through its callback, and one click must call it
  // just once.
  EXPECT_EQ(told, 1);
}

TEST_F(SettingsDialog, RestoreDefaultsAnsweredNoChangesNothingAndYesRestores) {
  TFrm_Main& form = ShownWindow();
  auto dialog = OpenWithEditor(form);
  TWorkerData& w = GetAppOption().Worker();
  // 50 differs from the default of 10, so a restore that should not happen would be seen.
  dialog->Cmb_Page_GridSize->setCurrentText(QStringLiteral("50"));
  ASSERT_EQ(w.GridSize, 50);
  {
    // The recorder answers the question with No while it is in scope. The braces end it before the
    // next one starts answering Yes.
    ModalRecorder no(modal::mrNo);
    QTest::mouseClick(dialog->Lab_RestoreDefault, Qt::LeftButton);
    // Makes sure the question was really asked; otherwise the unchanged size below could just mean
    // that the click missed.
    ASSERT_EQ(no.shown.size(), 1);
  }
  EXPECT_EQ(w.GridSize, 50);
  EXPECT_EQ(dialog->Cmb_Page_GridSize->currentText(), QStringLiteral("50"));
  {
    ModalRecorder yes(modal::mrYes);
    QTest::mouseClick(dialog->Lab_RestoreDefault, Qt::LeftButton);
  }
  EXPECT_EQ(w.GridSize, 10);
  // The option and the box are checked apart, since restoring must also refresh what the open
  // dialog shows.
  EXPECT_EQ(dialog->Cmb_Page_GridSize->currentText(), QStringLiteral("10"));
}

// The main menu's Options... opens the dialog on its page tab; Escape closes it.
TEST_F(SettingsDialog, TheMainMenuOpensOptions) {
  TFrm_Main& form = ShownWindow();
  QStringList titles;
  QList<int> bottomGaps, sideGaps;
  // The dialog is modal and may run its own event loop, holding up the code that opened it. A
  // timer still fires inside that loop, so the checks and the closing key are made from its slot.
  QTimer watcher;
  watcher.setInterval(10);
  QObject::connect(&watcher, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<TFrmAppSetting*>(QApplication::activeModalWidget());
    // Ticks that come before the dialog is on screen do nothing, so its geometry is measured only
    // once it is laid out and shown.
    if (dialog == nullptr || !dialog->isVisible()) return;
    titles << dialog->Title();
    EXPECT_EQ(dialog->CurrentSetting(), TSettingType::StPage);
    // The bottom row keeps clear of the panel's bottom and side edges.
    const QRect panel(dialog->RectBack()->mapTo(dialog, QPoint(0, 0)), dialog->RectBack()->size());
    // The casts give both widgets one type, which the braced list needs.
    for (QWidget* w : {static_cast<QWidget*>(dialog->Lab_RestoreDefault), static_cast<QWidget*>(dialog->Btn_Close)}) {
      const QRect at(w->mapTo(dialog, QPoint(0, 0)), w->size());
      // Both rectangles are in dialog coordinates. QRect::bottom() is one less than top plus
      // height on both sides, so the difference is the true gap: 399 - 391 = 8. A widget sticking
      // out of the panel gives a negative gap.
      bottomGaps << panel.bottom() - at.bottom();
      // The smaller of the left and right gaps, so the same check suits a widget at either end of
      // the row.
      sideGaps << std::min(at.left() - panel.left(), panel.right() - at.right());
    }
    QTest::keyClick(dialog, Qt::Key_Escape);
  });
  // Started before the menu is clicked, because the click may not return until the dialog has been
  // closed.
  watcher.start();
  // The menu entry reacts only while its action is enabled, so the action's update is awaited
  // before the menu is opened.
  ASSERT_TRUE(WaitUntil([&] {
    form.RequestActionsUpdate();
    return form.Actions()->Action("Act_Display_Setting")->isEnabled();
  }));
  QTest::mouseClick(form.Control(QStringLiteral("Btn_Tavlo")), Qt::LeftButton, {}, QPoint(10, 10));
  QMenu* menu = form.MainHotPopup();
  ASSERT_TRUE(WaitUntil([&] { return menu->isVisible(); }));
  // The entry's place comes from the menu itself, so the click lands on it whatever entries stand
  // above.
  const QRect item = menu->actionGeometry(form.Actions()->Action("Act_Display_Setting"));
  QTest::mouseClick(menu, Qt::LeftButton, {}, item.center());
  // Waits for exactly one title: the dialog opened once, and the Escape of that tick closed it
  // before another tick could record it again.
  ASSERT_TRUE(WaitUntil([&] { return titles.size() == 1; }));
  EXPECT_EQ(titles, (QStringList{"Options"}));
  EXPECT_TRUE(WaitUntil([] { return QApplication::activeModalWidget() == nullptr; }));
  // The single visit measured two widgets, so index 0 is the restore label and index 1 the close
  // button.
  ASSERT_EQ(bottomGaps.size(), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_GE(bottomGaps[i], 8) << "restore, then close: clear of the bottom edge";
    EXPECT_GE(sideGaps[i], 8) << "restore, then close: clear of the side edge";
  }
}

// The status bar's settings button, with a page open, opens the dialog too.
TEST_F(SettingsDialog, TheStatusBarsSettingsButtonOpensOptions) {
  TFrm_Main& form = ShownWindow();
  // The button is looked for with a page open, and the returned worker shows that opening it
  // succeeded.
  worker = OpenPage(form, {}, TFeskPlatform::MtMobile);
  ASSERT_NE(worker, nullptr);
  auto* button = form.Control<TLSSpeedButton>(QStringLiteral("Btn_Setting"));
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return button->isVisible(); }))
      << "geometry " << button->geometry().x() << "," << button->geometry().y() << " "
      << button->geometry().width() << "x" << button->geometry().height() << " parent visible "
      << button->parentWidget()->isVisible();
  ASSERT_TRUE(WaitUntil([&] {
    form.RequestActionsUpdate();
    return form.Actions()->Action("Act_Display_Setting")->isEnabled();
  }));
  QStringList titles;
  QTimer watcher;
  watcher.setInterval(10);
  // The same modal pattern as for the main menu: note the title, then press Escape so that the
  // opening click can return.
  QObject::connect(&watcher, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<TFrmAppSetting*>(QApplication::activeModalWidget());
    if (dialog == nullptr || !dialog->isVisible()) return;
    titles << dialog->Title();
    QTest::keyClick(dialog, Qt::Key_Escape);
  });
  watcher.start();
  QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(13, 13));
  // A single title shows that one click opened one dialog.
  ASSERT_TRUE(WaitUntil([&] { return titles.size() == 1; }));
  EXPECT_EQ(titles, (QStringList{"Options"}));
}

}  // namespace
}  // namespace tavlo::test
