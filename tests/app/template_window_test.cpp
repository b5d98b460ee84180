// The template service as the window reaches it: the real template manager
// against the loopback stand-in, the categories asked when the window shows,
// and the page-template button of the project panel listing a page with its
// thumbnail, downloading it with the progress on its row and importing it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QImage>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "app/dialogs/new_template_page_dialog.h"
#include "app/dialogs/template_list_download.h"
#include "app/panels/project_panel.h"
#include "assets/templates/template_list_item.h"
#include "assets/templates/template_manager.h"
#include "document/project_fragment.h"
#include "foundation/app_folders.h"
#include "foundation/service_settings.h"
#include "foundation/url_helper.h"
#include "support/service_stand_in.h"
#include "toolkit/speed_button.h"
#include "template_service_fixture.h"

namespace tavlo::test {
namespace {

using TemplateWindowTest = TemplateServiceWindowFixture;

TEST_F(TemplateWindowTest, AListedPageTemplateIsDownloadedUnderTheTemplatesFolderAndImported) {
  server.SetResponder(QStringLiteral("/v6/template/categories"), [](const StandInRequest& r) {
    if (r.QueryValue(QStringLiteral("type")) == QLatin1String("page"))
      return StandInReply::Json(0, QString(), R"([{"id":31,"name":"Sign in"}])");
    return StandInReply::Json(0, QString(), "[]");
  });
  ASSERT_NE(OpenInWindow(TFeskPlatform::MtMobile, {}), nullptr);
  // Shown, the window asked for the categories of all three kinds.
  ASSERT_TRUE(WaitUntil([&] { return manager->GetPageFunctionList().size() == 1; }));
  EXPECT_EQ(server.RequestsTo(QStringLiteral("/v6/template/categories")).size(), 3);

  // The page the service hands out: a fragment of this project's first page.
  QTest::mouseClick(Tree()->viewport(), Qt::LeftButton, Qt::NoModifier,
                    Tree()->visualItemRect(TreeItem(QStringLiteral("P1"))).center());
  ASSERT_TRUE(WaitUntil([&] { return win->ProjectManager()->Display()->GetSelectedPageCount() == 1; }));
  const QString fragment = MakeTempFolder(QStringLiteral("frag")) + QStringLiteral("/P1.tvlx");
  win->ProjectManager()->Fragment()->ExportFragmentThrowError(fragment);
  // The file comes in pieces, the last when the test has seen the download under way on the row.
  StandInReply pieces = StandInReply::Text(ReadFileBytes(fragment), "application/zip");
  pieces.held = true;
  pieces.pieces = 50;
  server.SetReply(QStringLiteral("/files/pg1.tvlx"), pieces);
  server.SetReply(QStringLiteral("/thumbs/pg1.png"), StandInReply::Text(SolidPng(QColor(200, 40, 120)), "image/png"));
  const int width = Document()->ProjectParam().Params.FDefaultPageSize.width();
  server.SetReply(QStringLiteral("/v6/samplepage/pages"),
                  StandInReply::Json(0, QString(),
                                     QStringLiteral(R"({"total":1,"pages":[{"id":"pg1","name":"Login","platform":"MtMobile",)"
                                                    R"("width":%1,"height":667,"project_version":"2.9","page_version":"5.3",)"
                                                    R"("content_category_id":31,"thumb_URL":"%2/thumbs/pg1.png",)"
                                                    R"("addtime":"2020-01-01T00:00:00Z","updatetime":"2020-01-01T00:00:00Z"}]})")
                                         .arg(width)
                                         .arg(server.BaseURL())
                                         .toUtf8()));
  server.SetReply(QStringLiteral("/v6/samplepage/download"),
                  StandInReply::Json(0, QString(),
                                     QStringLiteral(R"({"URL":"%1/files/pg1.tvlx"})").arg(server.BaseURL()).toUtf8()));

  const int pages = Document()->GetAllPages().size();
  QStringList listed;
  QStringList categories;
  QList<int> shownProgress;
  bool disabledWhileLoading = false;
  bool chosen = false;
  int midway = -1;
  QTimer step;
  step.setInterval(10);
  QStringList asked;
  QElapsedTimer clock;
  clock.start();
  QObject::connect(&step, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    auto* dialog = qobject_cast<TFrm_NewTemplatePage*>(modal);
    // A step that never comes must not leave the dialog blocking the test.
    if (dialog != nullptr && clock.elapsed() > kGenerousWaitMs) {
      server.ReleaseHeldReplies();
      dialog->done(modal::mrCancel);
      return;
    }
    // The import asks where the fragment goes: before the selected page, yes.
    auto* question = qobject_cast<TFrmDialogBase*>(modal);
    if (chosen && dialog == nullptr && question != nullptr && question->isVisible()) {
      for (QLabel* label : question->findChildren<QLabel*>()) {
        if (!label->text().isEmpty()) asked << label->text();
      }
      question->done(modal::mrYes);
      return;
    }
    if (dialog == nullptr || !dialog->isVisible()) return;
    TTemplateListItem* row = TemplateRow(dialog->Lst_Template, 0);
    if (row == nullptr) return;
    auto* progress = row->findChild<QProgressBar*>(QStringLiteral("progress"));
    if (!chosen) {
      // The row shows the thumbnail the service handed out.
      const QImage image = row->findChild<QLabel*>(QStringLiteral("image"))->pixmap().toImage();
      if (image.isNull() || image.pixelColor(image.width() / 2, image.height() / 2) != QColor(200, 40, 120)) return;
      chosen = true;
      for (int i = 0; i < dialog->Lst_Template->count(); ++i) listed << TemplateRow(dialog->Lst_Template, i)->Title();
      for (int i = 0; i < dialog->Cmb_Category->count(); ++i) categories << dialog->Cmb_Category->itemText(i);
      QObject::connect(progress, &QProgressBar::valueChanged, [&](int value) { shownProgress << value; });
      QTest::mouseClick(dialog->Btn_OK, Qt::LeftButton);
      return;
    }
    // Part of the file has arrived: the row shows it and the dialog waits; then the rest comes.
    if (midway >= 0) return;
    if (!progress->isVisible() || progress->value() <= 0) {
      if (server.HeldPieces() > 1) server.ReleaseNextPieces();
      return;
    }
    midway = progress->value();
    disabledWhileLoading = !dialog->isEnabled();
    server.ReleaseHeldReplies();
  });
  step.start();
  TLSSpeedButton* button = win->MainProjectPanel()->Button(QStringLiteral("Btn_PageTemplate"));
  ASSERT_TRUE(WaitUntil([&] {
    QTest::mouseMove(win, QPoint(5, 5));
    return button->isEnabled();
  }));
  QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
  ASSERT_TRUE(WaitUntil([&] { return Document()->GetAllPages().size() == pages + 1; }));
  EXPECT_TRUE(QFileInfo::exists(GetTemplatesPath() + QStringLiteral("/page/thumb/pg1.png")));
  EXPECT_TRUE(asked.join(u'|').contains(QStringLiteral("P1"))) << asked.join(u'|').toStdString();
  EXPECT_EQ(listed, QStringList{QStringLiteral("Login")});
  EXPECT_EQ(categories, (QStringList{QStringLiteral("All"), QStringLiteral("Sign in")}));
  EXPECT_GT(midway, 0);
  EXPECT_LT(midway, 100);
  EXPECT_TRUE(disabledWhileLoading);
  ASSERT_FALSE(shownProgress.isEmpty());
  EXPECT_EQ(shownProgress.last(), 100);
  const QString file = GetTemplatesPath() + QStringLiteral("/page/pg1/Login.tvlx");
  EXPECT_EQ(ReadFileBytes(file), ReadFileBytes(fragment));
  const QList<StandInRequest> downloads = server.RequestsTo(QStringLiteral("/v6/samplepage/download"));
  ASSERT_EQ(downloads.size(), 1);
  EXPECT_EQ(downloads[0].QueryValue(QStringLiteral("id")), QStringLiteral("pg1"));
  // The dialog closed and dropped its paging: the next one starts at the first page.
  EXPECT_EQ(manager->Index(), 1);
}

}  // namespace
}  // namespace tavlo::test
