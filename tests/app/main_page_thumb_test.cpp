// The current page's thumbnail, made when the pointer comes into the project
// tree of the real window.

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTest>

#include "app/main_form.h"
#include "app/panels/project_tree.h"
#include "components/base/fesk_root_group.h"
#include "document/page_document.h"
#include "document/backup_manager.h"
#include "document/page_tree.h"
#include "document/project_manager.h"
#include "editor/page_worker.h"
#include "window_reach_fixture.h"

namespace tavlo::app {
namespace {

class PageThumbWindowTest : public test::WindowReachFixture {
 protected:
  // The pointer over the page, then into the project tree.
  void PointerIntoTheTree() {
    QWindow* handle = win->windowHandle();
    QTest::mouseMove(handle, Viewport()->mapTo(win, Viewport()->rect().center()));
    QTest::mouseMove(handle, Tree()->viewport()->mapTo(win, Tree()->viewport()->rect().center()));
    test::DrainPostedEvents();
  }
  static int Alpha(const QImage* thumb, int x) { return qAlpha(thumb->pixel(x, 80)); }
  static constexpr QRgb kBackground = 0xFF3366CC;
};

TEST_F(PageThumbWindowTest, ThePointerInTheTreeMakesTheCurrentPagesThumbnail) {
  struct TCase {
    const char* name;
    TFeskPlatform platform;
    QString controls;
    bool made;
    int firstOpaque;  // the picture's first and last opaque column in row 80
    int lastOpaque;
  };
  const TCase cases[] = {
      // 320 x 640: 80 x 160 between transparent bands.
      {"web page cut to its components", TFeskPlatform::MtWeb,
       test::ShapeControl(QStringLiteral("s"), 0, 50, 50, 320, 640), true, 40, 119},
      // 360 x 640: 90 x 160 with the page's background.
      {"empty phone page", TFeskPlatform::MtMobile, QString(), true, 35, 124},
      {"empty web page", TFeskPlatform::MtWeb, QString(), false, 0, 0},
  };
  for (const TCase& c : cases) {
    TFeskPageWorker* worker = WindowReachFixture::OpenInWindow(c.platform, [&](TFeskDocument* document) {
      test::SetControls(document->GetFirstPage(), c.controls);
      document->GetFirstPage()->GetPageDocument()->SetBackgroundColor(kBackground);
    });
    ASSERT_NE(worker, nullptr) << c.name;
    TFeskPage* page = worker->GetCurrentPage();
    page->SetThumb(nullptr);
    ASSERT_TRUE(page->IsNeedMakeThumb());
    worker->GetRootGroup()->SelAll();  // the selection stays out of the picture
    PointerIntoTheTree();
    const QImage* thumb = page->GetThumb();
    if (!c.made) {
      EXPECT_EQ(thumb, nullptr) << c.name;
      continue;
    }
    ASSERT_NE(thumb, nullptr) << c.name;
    EXPECT_EQ(thumb->size(), QSize(160, 160)) << c.name;
    if (c.platform == TFeskPlatform::MtMobile) {
      EXPECT_EQ(thumb->pixel(80, 80), kBackground) << "the page's background";
    }
    EXPECT_EQ(Alpha(thumb, c.firstOpaque - 1), 0) << c.name;
    EXPECT_EQ(Alpha(thumb, c.firstOpaque + 1), 255) << c.name;
    EXPECT_EQ(Alpha(thumb, c.lastOpaque - 1), 255) << c.name;
    EXPECT_EQ(Alpha(thumb, c.lastOpaque + 1), 0) << c.name;
    EXPECT_FALSE(page->IsNeedMakeThumb()) << c.name;
    const TFeskComList& items = worker->GetRootGroup()->Items();
    EXPECT_FALSE(!items.isEmpty() && items.front()->IsMakingSnapShot()) << c.name;
    EXPECT_FALSE(worker->GetRootGroup()->IsApplyColor()) << c.name;
  }
}

// A page the pointer never left for the tree still shows in the backups
// dialog: a backup first makes the open page's picture.
TEST_F(PageThumbWindowTest, ABackupCarriesThePictureOfTheOpenPage) {
  TFeskPageWorker* worker = WindowReachFixture::OpenInWindow(TFeskPlatform::MtMobile, [&](TFeskDocument* document) {
    test::SetControls(document->GetFirstPage(), test::ShapeControl(QStringLiteral("s"), 0, 20, 20, 300, 500));
    document->GetFirstPage()->GetPageDocument()->SetBackgroundColor(kBackground);
  });
  ASSERT_NE(worker, nullptr);
  worker->GetCurrentPage()->SetThumb(nullptr);
  TBackupEntry* entry = win->ProjectManager()->BackupManager()->ForceBackup(TBackupMode::bmNormal);
  ASSERT_NE(entry, nullptr);
  ASSERT_TRUE(entry->LoadProject());
  const int row = static_cast<int>(entry->NameList().indexOf(worker->GetCurrentPage()->GetTreePath(QStringLiteral("/"))));
  ASSERT_GE(row, 0);
  ASSERT_LT(row, entry->ThumbList().size());
  // Without a picture the row would be a white square with a grey frame.
  const QImage& thumb = entry->ThumbList()[row];
  EXPECT_EQ(thumb.pixel(120, 80), kBackground) << "the page right of the shape";
  QFile::remove(entry->BackupFilename());
}

}  // namespace
}  // namespace tavlo::app
