/*
 * Drives the export tree dialog with simulated mouse clicks and checks its info label, the
 * settings it stores and the files it exports. The fixture replaces two process-wide hooks, the
 * desktop opener and the save file chooser, with recorders; the chooser returns whatever path the
 * test has put in answer. Each test gives the project to a form, picks a list row and then reads
 * the widgets, the option record or the collected alerts. The alert collector is created before
 * the export click, so that the message is caught.
 */
#include "export/export_tree_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "alert_answerer.h"
#include "export_fixture.h"
#include "foundation/app_option.h"
#include "foundation/shell.h"
#include "properties/combo_color_box.h"

namespace tavlo::test {
namespace {

using Alerts = AlertAnswerer<TFrm_ExportTree>;

class ExportTreeDialog : public PhoneExportTest {
 protected:
  // Both hooks outlast the form and capture this, so the destructor has to take them back. The
  // chooser reads answer when it is called, which lets a test set the path after the form is
  // shown.
  ExportTreeDialog() {
    savedOpener = SetDesktopOpener([this](const QUrl& AUrl) {
      opened << AUrl;
      return true;
    });
    TFrm_ExportTree::SetSaveFileChooser([this](QWidget*, const QString& AFilter, const QString& AProposed) {
      filters << AFilter;
      proposed << AProposed;
      return answer;
    });
  }
  ~ExportTreeDialog() override {
    SetDesktopOpener(savedOpener);
    TFrm_ExportTree::SetSaveFileChooser(nullptr);
    ResetAppOption();
  }
  // Clicks six pixels from the left edge, on the indicator of a check box or radio button. The
  // centre of a stretched box can lie beyond its text, where Qt ignores the click.
  static void Click(QAbstractButton* AButton) {
    QTest::mouseClick(AButton, Qt::LeftButton, {}, QPoint(6, AButton->height() / 2));
  }
  // Item rectangles are in viewport coordinates, so the click goes to the viewport. The row must
  // exist, since item() gives null otherwise.
  static void Choose(QListWidget* AList, int ARow) {
    QTest::mouseClick(AList->viewport(), Qt::LeftButton, {}, AList->visualItemRect(AList->item(ARow)).center());
  }
  DesktopOpener savedOpener;
  QList<QUrl> opened;
  QString answer;
  QStringList filters;
  QStringList proposed;
};

TEST_F(ExportTreeDialog, TheLabelTheScopeAndTheStoredSettings) {
  for (int i = 0; i < 3; ++i) phone->GetDocument()->AddPage(PhoneRoot(), QStringLiteral("P%1").arg(i));
  tree()->selected = {phone->GetDocument()->GetFirstPage()};
  TFrm_ExportTree form;
  form.SetProjectManager(phone.get());
  // Connected before show(), or the build made by showing would be missed. The count runs on: 1
  // after showing, 2 after the scope switch.
  QSignalSpy builds(form.Demo(0), &TCustomDemo::Built);
  form.show();
  EXPECT_EQ(builds.count(), 1) << "showing builds once";
  EXPECT_TRUE(form.Rad_Whole->isChecked());
  EXPECT_TRUE(form.Lab_DemoInfo->text().startsWith("Tree View ("));
  EXPECT_TRUE(form.Lab_DemoInfo->styleSheet().contains("#1a1a1a")) << form.Lab_DemoInfo->styleSheet().toStdString();
  Click(form.Rad_Sel);
  EXPECT_EQ(builds.count(), 2) << "a scope switch builds once";
  EXPECT_FALSE(form.Demo(0)->Scope());

  Choose(form.Lst_Type, 3);
  EXPECT_EQ(form.Lab_DemoInfo->text(), "CSV (Can open with a spreadsheet program)");
  EXPECT_FALSE(form.Lay_Options_Diagram->isVisible());
  EXPECT_EQ(static_cast<TTextDemo*>(form.Demo(3))->Text(), phone->GetDocument()->GetFirstPage()->Title())
      << "the selection's first page alone";

  Click(form.Chk_OpenFolder);
  Click(form.Chk_ShowHideNode);
  form.Cmb_Theme->setCurrentIndex(5);
  Click(form.Btn_Close);
  const TExportData& data = GetAppOption().ExportData();
  EXPECT_EQ(data.TreeExportScope, TProjectTreeScope::esSelNodes);
  EXPECT_TRUE(data.IsTreeAfterOpenFolder);
  EXPECT_TRUE(data.IsTreeAfterOpenFile);
  EXPECT_FALSE(data.IsShowHideNode) << "shown by default, unticked";
  EXPECT_EQ(data.TreeBackgroundTheme, 5);
  // Nothing above touches the colour, the background box or the gradient, so these checks pin what
  // is stored for untouched controls.
  EXPECT_EQ(data.TreeBackgroundColor, 0xFFFFFFFFu);
  EXPECT_TRUE(data.IsTreeShowBackgrondColor);
  EXPECT_TRUE(data.IsTreeGradient);
}

TEST_F(ExportTreeDialog, ALargeMindMapIsFlaggedAndSavesWithoutBackground) {
  for (int i = 0; i < 260; ++i) phone->GetDocument()->AddPage(PhoneRoot(), QStringLiteral("Page %1").arg(i));
  TFrm_ExportTree form;
  form.SetProjectManager(phone.get());
  form.show();
  Choose(form.Lst_Type, 1);
  auto* mind = static_cast<TDiagramDemo*>(form.Demo(1));
  const int w = int(std::nearbyint(mind->Content().Width));
  const int h = int(std::nearbyint(mind->Content().Height));
  ASSERT_GT(h, 6000);
  EXPECT_EQ(form.Lab_DemoInfo->text(), QStringLiteral("Mind Map (%1 * %2)").arg(w).arg(h));
  EXPECT_TRUE(form.Lab_DemoInfo->styleSheet().contains("#f95555"));
  EXPECT_TRUE(form.Lay_Options_Diagram->isVisible());

  // For the developer's eye.
  form.grab().save(OutputFolder() + "/export_tree_dialog_mindmap.png");
  Choose(form.Lst_Type, 0);
  form.grab().save(OutputFolder() + "/export_tree_dialog_treeview.png");
  Choose(form.Lst_Type, 1);
  Click(form.Chk_ShowBackground);
  EXPECT_FALSE(form.Color_background->isEnabled());
  answer = out + "/map.png";
  mind->SetTileSize(512);
  Alerts alerts;
  Click(form.Btn_Export);
  EXPECT_EQ(filters.value(0), "PNG File (*.png)");
  EXPECT_EQ(proposed.value(0), PhoneRoot()->Title() + ".png");
  EXPECT_TRUE(WaitUntil([&] { return !alerts.Texts.isEmpty(); }));
  EXPECT_TRUE(alerts.Texts.value(0).contains("Export completed.")) << alerts.Texts.join('/').toStdString();
  const QImage saved(answer);
  // The label rounds the size while the image truncates it: a width of 812.6 would read 813 in the
  // label and give 812 pixels here.
  EXPECT_EQ(saved.size(), QSize(int(mind->Content().Width), int(mind->Content().Height)));
  EXPECT_EQ(qAlpha(saved.pixel(1, 1)), 0) << "no background";
  EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(answer)}) << "the file opens after the export";
}

TEST_F(ExportTreeDialog, AFailedSaveAlertsWithItsReason) {
  TFrm_ExportTree form;
  form.SetProjectManager(phone.get());
  form.show();
  Choose(form.Lst_Type, 2);
  // The parent folder is absent, so the save fails whatever rights the user has.
  answer = out + "/missing/tree.txt";
  Alerts alerts;
  Click(form.Btn_Export);
  EXPECT_TRUE(WaitUntil([&] { return !alerts.Texts.isEmpty(); }));
  EXPECT_TRUE(alerts.Texts.value(0).startsWith("Failed to save file.\r\n")) << alerts.Texts.join('/').toStdString();
  // Being longer than the fixed prefix shows that a reason follows, without pinning its wording,
  // which may depend on the system.
  EXPECT_GT(alerts.Texts.value(0).size(), QString("Failed to save file.\r\n").size()) << "with the reason";
  EXPECT_TRUE(form.isVisible()) << "the dialog stays";
}

}  // namespace
}  // namespace tavlo::test
