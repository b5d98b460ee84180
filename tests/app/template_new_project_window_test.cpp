// The new-project dialog as the window opens it with Ctrl+Shift+N, against the
// real template manager and the loopback stand-in: the platform tiles, the
// template page's list items with their thumbnails, and a listed template that
// is downloaded and opened.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "app/dialogs/new_project_dialog.h"
#include "assets/templates/platform_item.h"
#include "assets/templates/template_list_item.h"
#include "assets/templates/template_manager.h"
#include "foundation/app_folders.h"
#include "foundation/app_option.h"
#include "foundation/service_settings.h"
#include "foundation/url_helper.h"
#include "platform/resource_manager.h"
#include "support/service_stand_in.h"
#include "template_service_fixture.h"

namespace tavlo::test {
namespace {

using TemplateNewProjectWindowTest = TemplateServiceWindowFixture;

// Plays the user from a timer, because the dialog is modal and the test body can only go on once
// it has closed. The service replies are set first, the timer is started next, and the key press
// comes last. What the timer sees is kept in locals and checked after the project has opened.
TEST_F(TemplateNewProjectWindowTest, CtrlShiftNListsTemplatesWithThumbnailsAndOpensTheChosenOne) {
  const QString shop = MakeProject(QStringLiteral("shop"), TFeskPlatform::MtMobile);
  // The download is a real project made by MakeProject, so it can be opened, and its P1 node is
  // looked up at the end.
  server.SetReply(QStringLiteral("/files/t1.tvlp"), StandInReply::Text(ReadFileBytes(shop), "application/zip"));
  server.SetReply(QStringLiteral("/thumbs/t1.png"), StandInReply::Text(SolidPng(QColor(0, 160, 0)), "image/png"));
  // Only the template kind gets a category. Any other kind is answered with an empty array.
  server.SetResponder(QStringLiteral("/v6/template/categories"), [](const StandInRequest& r) {
    if (r.QueryValue(QStringLiteral("type")) == QLatin1String("template"))
      return StandInReply::Json(0, QString(), R"([{"id":7,"name":"Shops"}])");
    return StandInReply::Json(0, QString(), "[]");
  });
  // One pattern serves both templates. The four-argument arg() fills %1 to %4 in a single pass, so
  // a percent sign inside an inserted value is not taken for a placeholder.
  const QString entry = QStringLiteral(
      R"({"id":"%1","name":"%2","platform":"%3","width":375,"height":667,"project_version":"2.9",)"
      R"("page_version":"5.3","category_id":7,"thumb_URL":"%4","addtime":"2020-01-01T00:00:00Z",)"
      R"("updatetime":"2020-01-02T00:00:00Z"})");
  const QString thumb = server.BaseURL() + QStringLiteral("/thumbs/t1.png");
  // Two templates are offered: t1 for the phone with a thumbnail, w1 for the web without one. With
  // the phone tile chosen only t1 may appear, next to the Blank row.
  server.SetReply(QStringLiteral("/v6/template/templates"),
                  StandInReply::Json(0, QString(),
                                     QStringLiteral(R"({"templates":[%1,%2]})")
                                         .arg(entry.arg(QStringLiteral("t1"), QStringLiteral("Shop"),
                                                        QStringLiteral("MtMobile"), thumb),
                                              entry.arg(QStringLiteral("w1"), QStringLiteral("Portal"),
                                                        QStringLiteral("MtWeb"), QString()))
                                         .toUtf8()));
  server.SetReply(QStringLiteral("/v6/template/download"),
                  StandInReply::Json(0, QString(),
                                     QStringLiteral(R"({"URL":"%1/files/t1.tvlp"})").arg(server.BaseURL()).toUtf8()));
  // Web is remembered before the dialog opens, so the later click on the phone tile is a real
  // change of platform and not a click on the tile already selected.
  GetAppOption().Project().LastChoosedPlatform = TFeskPlatform::MtWeb;
  // Shown only now, since the window asks for the template categories as it shows and the replies
  // have to be in place by then.
  win = &ShownWindow();
  win->activateWindow();

  InitTemplatePictures();
  // Copies of a pixmap share its cache key, so comparing keys later proves that the Blank row
  // shows this very picture and not one that merely looks like it.
  const qint64 emptyPicture = platform::ResourceManager().GetPicRes(QStringLiteral("Resource_images_template_empty")).cacheKey();
  int step = 0;
  QStringList tileTitles;
  int selectedOnOpen = -1;
  QStringList listed;
  bool blankShowsEmptyPicture = false;
  int chosenRow = -1;
  // Declared after the locals its lambda captures by reference, so it is destroyed before them.
  QTimer driver;
  driver.setInterval(20);
  QObject::connect(&driver, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<TFrm_NewProject2*>(QApplication::activeModalWidget());
    // Ticks that find no dialog, or one that is hidden or disabled, do nothing; the next comes 20
    // ms later.
    if (dialog == nullptr || !dialog->isVisible() || !dialog->isEnabled()) return;
    TPlatformItemGroup& tiles = *dialog->FPlatformGroup;
    if (step == 0) {
      // The step moves on before the clicks, so a tick arriving while a click is still being
      // handled would not repeat them.
      step = 1;
      // Tiles are indexed by the platform's enum value, here and when the phone tile is fetched.
      selectedOnOpen = tiles.SelectedIndex();
      for (int i = 0; i < tiles.Count(); ++i) tileTitles << tiles.Item(i)->Title();
      // The phone tile, clicked as the user does; then the template page.
      TPlatformItem* phone = tiles.Item(int(TFeskPlatform::MtMobile));
      QTest::mouseClick(phone, Qt::LeftButton, Qt::NoModifier, phone->rect().center());
      // In this dialog Btn_Cancel leads on to the template page. The dialog stays open, and step 1
      // reads its list.
      QTest::mouseClick(dialog->Btn_Cancel, Qt::LeftButton);
      return;
    }
    if (step == 1) {
      // The list fills when the service's answer has been merged; the thumbnail follows.
      if (dialog->Lst_Template->count() < 2) return;
      // Row 0 is Blank, so the first template of the service is row 1.
      TTemplateListItem* item = dialog->ListItem(1);
      const QImage shown = item->findChild<QLabel*>(QStringLiteral("image"))->pixmap().toImage();
      // The row can exist before its thumbnail does. The centre pixel has the green of the served
      // PNG only once the download is on the label.
      if (shown.isNull() || shown.pixelColor(shown.width() / 2, shown.height() / 2) != QColor(0, 160, 0)) return;
      // No branch handles step 2, so later ticks leave the dialog alone while the template is
      // fetched and opened.
      step = 2;
      for (int i = 0; i < dialog->Lst_Template->count(); ++i) listed << dialog->ListItem(i)->Title();
      blankShowsEmptyPicture =
          dialog->ListItem(0)->findChild<QLabel*>(QStringLiteral("image"))->pixmap().cacheKey() == emptyPicture;
      // A click on the item's picture selects its row; Create downloads it.
      QTest::mouseClick(item, Qt::LeftButton, Qt::NoModifier, item->rect().center());
      chosenRow = dialog->Lst_Template->currentRow();
      QTest::mouseClick(dialog->Btn_OK, Qt::LeftButton);
    }
  });
  ASSERT_TRUE(Offered("Act_ProjectNew"));
  driver.start();
  QTest::keyClick(win, Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
  ASSERT_TRUE(WaitUntil([&] { return win->ProjectManager() != nullptr && win->ProjectManager()->GetDocument() != nullptr; }));
  driver.stop();

  EXPECT_EQ(selectedOnOpen, int(TFeskPlatform::MtWeb));
  EXPECT_EQ(tileTitles, (QStringList{QStringLiteral("Mobile phone"), QStringLiteral("Tablet"), QStringLiteral("Web"),
                                     QStringLiteral("Desktop"), QStringLiteral("White board"), QStringLiteral("Custom")}));
  EXPECT_EQ(listed, (QStringList{QStringLiteral("Blank"), QStringLiteral("Shop")}));
  EXPECT_TRUE(blankShowsEmptyPicture);
  EXPECT_EQ(chosenRow, 1);
  // The path is built from the entry's id as folder and its name as file name: t1 and Shop give
  // project/t1/Shop.tvlp.
  const QString file = GetTemplatesPath() + QStringLiteral("/project/t1/Shop.tvlp");
  EXPECT_TRUE(QFileInfo::exists(file));
  EXPECT_TRUE(QFileInfo::exists(GetTemplatesPath() + QStringLiteral("/project/thumb/t1.png")));
  // Opened as a new, unsaved project: the window shows the default caption.
  EXPECT_TRUE(win->ProjectManager()->FileName().isEmpty());
  EXPECT_EQ(win->windowTitle(), win->ProjectManager()->GetProjectCaption());
  EXPECT_NE(NodeTitled(Document(), QStringLiteral("P1")), nullptr);
  EXPECT_EQ(server.RequestsTo(QStringLiteral("/v6/template/download")).size(), 1);
  // The web template without a thumbnail address was never listed for the phone, nor fetched.
  EXPECT_EQ(server.RequestsTo(QStringLiteral("/thumbs/t1.png")).size(), 1);
}

}  // namespace
}  // namespace tavlo::test
