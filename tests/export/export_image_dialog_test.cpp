/*
 * Checks the image export dialog: which option rows each platform gets, how format and shell limit
 * transparency, what the title counts, and whether choices survive being saved and read again. The
 * fixture prepares a phone project of three pages with the first one loaded and selected, and
 * points the stored folder at the test's output folder. Tests that click go through Open, which
 * shows the window, while the platform test only builds dialogs and asks isVisibleTo. Stored
 * options are changed before Open so that the dialog starts from them.
 */
#include "export/export_image_dialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include "export_fixture.h"
#include "foundation/app_option.h"

namespace tavlo::test {
namespace {

void Click(QAbstractButton* AButton) {
  // ASSERT_TRUE leaves only this helper, so after a failure the calling test still goes on.
  ASSERT_TRUE(AButton->isVisible()) << AButton->objectName().toStdString();
  // Check boxes and radio buttons react only over their mark and text, so the click lands near the
  // left edge; the middle of a stretched one could miss.
  QTest::mouseClick(AButton, Qt::LeftButton, Qt::NoModifier, QPoint(6, AButton->height() / 2));
}

class ImageDialog : public PhoneExportTest {
 protected:
  ImageDialog() {
    // The new project's own page and two more: three pages.
    pages << phone->GetDocument()->GetFirstPage() << AddPhonePage("P2") << AddPhonePage("P3");
    TFeskPageDocument* first = phone->GetDocument()->GetFirstPage()->GetPageDocument();
    first->SetDefaultPageSize(QSize(375, 667));
    first->SetPageSize(QSize(375, 667));
    // EXPECT is used because the ASSERT macros return from the function, which a constructor does
    // not allow.
    EXPECT_TRUE(phoneWorker.LoadPage(static_cast<TFeskPage*>(pages.first()), false, false));
    // One of the three pages is selected, which gives the two counts in the title test: 3 for the
    // whole project and 1 for the selection.
    tree()->selected = {pages.first()};
    GetAppOption().ExportData().PicTargetDir = out;
  }
  // The settings are read again by the next test.
  ~ImageDialog() override { ResetAppOption(); }
  std::unique_ptr<TFrm_ExportImage> Open() {
    auto dialog = std::make_unique<TFrm_ExportImage>();
    dialog->SetPageWorker(&phoneWorker);
    dialog->SetProjectManager(phone.get());
    dialog->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    return dialog;
  }
  TFeskNodeList pages;
};

TEST_F(ImageDialog, PlatformRulesShowTheirRows) {
  // Each entry gives the rows one platform must show. MtWeb, for example, shows zoom, the
  // valid-rect option and the top and bottom margins, but no shell, border, custom or left and
  // right margins.
  const struct {
    TFeskPlatform platform;
    bool shell, border, zoom, custom, validRect, topBottom, leftRight;
  } rules[] = {
      {TFeskPlatform::MtMobile, true, true, true, true, false, false, false},
      {TFeskPlatform::MtPad, true, true, true, true, false, false, false},
      {TFeskPlatform::MtWeb, false, false, true, false, true, true, false},
      {TFeskPlatform::MtDesktop, true, false, true, false, false, false, false},
      {TFeskPlatform::MtBlank, false, false, false, false, true, true, true},
      {TFeskPlatform::MtCustom, false, false, false, false, true, true, true},
  };
  for (const auto& r : rules) {
    PageWorkerHarness harness(ProjectParamsFor(r.platform));
    TFrm_ExportImage dialog;
    // The box is ticked and the margin set to 7 before the worker is given, so the checks below
    // can tell a reset from a value that was never set.
    dialog.Chk_OutComs->setChecked(true);
    dialog.Spin_Margin[0]->setValue(7);
    dialog.SetPageWorker(&harness.Worker());
    const std::string name = QString::number(static_cast<int>(r.platform)).toStdString();
    EXPECT_EQ(dialog.Row_Shell->isVisibleTo(&dialog), r.shell) << name;
    EXPECT_EQ(dialog.Row_Border->isVisibleTo(&dialog), r.border) << name;
    EXPECT_EQ(dialog.Row_Zoom->isVisibleTo(&dialog), r.zoom) << name;
    EXPECT_EQ(dialog.Row_Custom->isVisibleTo(&dialog), r.custom) << name;
    EXPECT_EQ(dialog.Row_OnlyValidRect->isVisibleTo(&dialog), r.validRect) << name;
    EXPECT_EQ(dialog.Row_MarginsTopBottom->isVisibleTo(&dialog), r.topBottom) << name;
    EXPECT_EQ(dialog.Row_MarginsLeftRight->isVisibleTo(&dialog), r.leftRight) << name;
    EXPECT_EQ(dialog.Chk_OutComs->isChecked(), r.shell) << name << ": unticked where the shell row is hidden";
    if (r.platform == TFeskPlatform::MtWeb) {
      EXPECT_EQ(dialog.Spin_Margin[0]->value(), 0);
    }
    const QString caption = r.platform == TFeskPlatform::MtDesktop ? "Form border" : "Device frame";
    if (r.shell) {
      EXPECT_EQ(dialog.Chk_Shell->text(), caption) << name;
    }
  }
}

TEST_F(ImageDialog, JpgTakesTransparencyAwayAndPngGivesItBackUnlessTheShellIsOn) {
  GetAppOption().ExportData().IsPicTransparent = true;
  GetAppOption().ExportData().IsPicDisplayEquipment = false;
  auto dialog = Open();
  EXPECT_TRUE(dialog->Chk_Transparent->isChecked());
  EXPECT_FALSE(dialog->Row_Quality->isVisible());
  Click(dialog->Rb_JPG);
  EXPECT_FALSE(dialog->Chk_Transparent->isChecked());
  EXPECT_FALSE(dialog->Chk_Transparent->isEnabled());
  EXPECT_TRUE(dialog->Row_Quality->isVisible());
  EXPECT_EQ(dialog->Spin_Quality->value(), 80);
  EXPECT_EQ(dialog->Spin_Quality->minimum(), 50);
  Click(dialog->Rb_PNG);
  EXPECT_TRUE(dialog->Chk_Transparent->isEnabled());
  EXPECT_TRUE(dialog->Chk_Transparent->isChecked());
  Click(dialog->Chk_Shell);
  EXPECT_FALSE(dialog->Chk_Transparent->isEnabled());
  EXPECT_FALSE(dialog->Chk_Border->isEnabled());
  // Going to JPG and back normally makes transparency available again, as checked above; with the
  // shell ticked the same round trip must leave the box disabled.
  Click(dialog->Rb_JPG);
  Click(dialog->Rb_PNG);
  EXPECT_FALSE(dialog->Chk_Transparent->isEnabled()) << "the shell keeps it off";
  EXPECT_FALSE(dialog->Img_Preview->pixmap().isNull()) << "the preview shows the page";
}

TEST_F(ImageDialog, StoredValuesOpenSoundlyAndCountsNameTheTitle) {
  GetAppOption().ExportData().PicZoomScale = 5;
  GetAppOption().ExportData().IsPicAllProject = true;
  auto dialog = Open();
  EXPECT_TRUE(dialog->Rb_Zoom[0]->isChecked()) << "a stored zoom outside 1..3 reads 1x";
  EXPECT_EQ(dialog->Title(), "Export to images - 3 pages to export.");
  // The whole project is handed over as its root node alone, although the title counts the three
  // pages below it.
  EXPECT_EQ(dialog->ExportNodes(), TFeskNodeList{PhoneRoot()});
  EXPECT_FALSE(dialog->Chk_ChildPage->isVisible());

  Click(dialog->Rb_Selection);
  EXPECT_EQ(dialog->Title(), "Export to images - 1 page to export.");
  dialog->Edt_Path->setText(out + "/a.png");
  Click(dialog->Chk_ChildPage);
  EXPECT_EQ(dialog->Edt_Path->text(), out) << "a file path is cut to its folder";
  dialog->Edt_Path->clear();
  EXPECT_FALSE(dialog->ButtonOK()->isEnabled());
  dialog->Edt_Path->setText(out);
  EXPECT_TRUE(dialog->ButtonOK()->isEnabled());
}

TEST_F(ImageDialog, SettingsRoundTripThroughTheHistory) {
  TExportPictureSetting first;
  {
    // This dialog is destroyed at the end of the block, so the second one has to get its values
    // from what SaveToHistory stored.
    auto dialog = Open();
    // The zoom buttons are indexed from 0, so index 1 is 2x and gives the Scale of 2 checked
    // below.
    Click(dialog->Rb_Zoom[1]);
    Click(dialog->Rb_JPG);
    dialog->Spin_Quality->setValue(70);
    Click(dialog->Chk_Comment);
    Click(dialog->Chk_HidePage);
    Click(dialog->Chk_OpenFolder);
    first = dialog->GetSetting();
    dialog->SaveToHistory();
  }
  // These fixed values show that the clicks took effect, so the comparison with the second dialog
  // does not merely match two sets of defaults.
  EXPECT_FLOAT_EQ(first.Scale, 2);
  EXPECT_EQ(first.FileExtension, ".jpg");
  EXPECT_EQ(first.Quality, 70);
  EXPECT_EQ(first.FilePath, out);
  auto again = Open();
  const TExportPictureSetting second = again->GetSetting();
  EXPECT_FLOAT_EQ(second.Scale, first.Scale);
  EXPECT_EQ(second.FileExtension, first.FileExtension);
  EXPECT_EQ(second.Quality, first.Quality);
  EXPECT_EQ(second.IncludeCommentComs, first.IncludeCommentComs);
  EXPECT_EQ(second.IShowHidePage, first.IShowHidePage);
  EXPECT_EQ(second.CompleteOpenFolder, first.CompleteOpenFolder);
  EXPECT_EQ(second.FilePath, first.FilePath);
  EXPECT_EQ(second.AutoSortPage, true);
}

}  // namespace
}  // namespace tavlo::test
