#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QMouseEvent>
#include <QTest>

#include "app/main_form.h"
#include "components/base/fesk_root_group.h"
#include "core/undo_manager.h"
#include "editor/page_worker.h"
#include "foundation/service_settings.h"
#include "libraries/designsystem/design_caches.h"
#include "libraries/designsystem/design_plugin_manager.h"
#include "libraries/designsystem/design_sections.h"
#include "libraries/designsystem/frame_design.h"
#include "libraries/designsystem/lib_data.h"
#include "main_window_project_fixture.h"
#include "support/design_service_stand_in.h"
#include "support/png_bytes.h"
#include "support/test_environment.h"
#include "toolkit/speed_button.h"

namespace tavlo::test {
namespace {

class DesignPanelWindowTest : public MainWindowProjectFixture {
 protected:
  void SetUp() override {
    MainWindowProjectFixture::SetUp();
    // The 24 by 16 size is repeated in the library's dimensions below and expected again of the
    // decoded tile image.
    picture = SolidPngBytes(QColor(0x20, 0x90, 0x40), QSize(24, 16));
    const QString url = service.StoreFile(QStringLiteral("logo.png"), picture);
    service.SetLibrary(QStringLiteral("lib1"), QStringLiteral("Brand"),
                       QJsonDocument::fromJson(QStringLiteral(R"J({
      "logo": [{"_id": "ls", "name": "Marks", "items": [{"_id": "p1", "name": "Mark", "URL": "%1", "extension": ".png",
                "dimensions": {"width": 24, "height": 16}}]}],
      "color": [{"_id": "cs", "name": "Main", "items": [{"_id": "c1", "name": "", "value": "#1B1B1B"}]}]
    })J").arg(url).toUtf8()).object());
    users.LogIn(service.email);
    users.password = service.password;
    // A full copy is taken before the address changes, because TearDown writes it back over the
    // shared settings for the tests that follow.
    saved = GetServiceSettings();
    GetServiceSettings().DesignApiBase = service.ApiBase();
  }
  // The manager, the download queue and the image cache outlive a window, so they are disposed of
  // here, after the base fixture's teardown and before the settings return to their saved values.
  void TearDown() override {
    MainWindowProjectFixture::TearDown();
    TDesignSystemPluginManager::DisposeOfSelf();
    TDownloadQueue::DisposeOf();
    TDesignImgCache::DisposeOf();
    GetServiceSettings() = saved;
  }
  TFrm_Main* Open() {
    win = &ShownWindow();
    win->activateWindow();
    const QString path = MakeProject(QStringLiteral("designpanel"), TFeskPlatform::MtWeb, {});
    RegisterProjectTreeDisplay();
    win->OpenProjectFromFile(path, true);
    return win;
  }
  TLSSpeedButton* DesignButton() const { return win->Control<TLSSpeedButton>(QStringLiteral("Btn_Design")); }
  // Null until the panel has been created, so tests click the button and check this before they
  // call Tiles, which dereferences it.
  TFrameDesign* Frame() const { return TDesignSystemPluginManager::I().View(); }
  // A null point means the widget's centre. QPoint(0, 0) is null too, so the very corner can't be
  // asked for.
  void Click(QWidget* w, Qt::KeyboardModifiers mods = Qt::NoModifier, QPoint at = {}) {
    QTest::mouseClick(w, Qt::LeftButton, mods, at.isNull() ? w->rect().center() : at);
  }
  // The first section's tiles once the library is shown.
  QList<TCustomResource*> Tiles() const {
    // The sections are read afresh on each call, which lets WaitUntil poll this while the library
    // loads; no sections yet gives an empty list.
    const QList<TSection*>& sections = Frame()->ResPanel()->Sections();
    return sections.isEmpty() ? QList<TCustomResource*>() : sections.front()->Tiles();
  }

  ServiceStandIn server;
  // Built from server, so it must stay declared after it: members are constructed in declaration
  // order and destroyed in reverse.
  DesignServiceStandIn service{server};
  TServiceSettings saved;
  QByteArray picture;
  TFrm_Main* win = nullptr;
};

// The steps share one window and each starts from the state the previous one left, so their order
// matters.
TEST_F(DesignPanelWindowTest, TheStatusButtonOpensThePanelWithTheLibraryAndFollowsIt) {
  Open();
  TLSSpeedButton* button = DesignButton();
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(button->isVisible()) << "signed in, with a service";
  Click(button);
  ASSERT_NE(Frame(), nullptr);
  EXPECT_TRUE(Frame()->isVisible());
  EXPECT_EQ(Frame()->parentWidget(), win);
  // First show without a stored place: right-aligned with the status-bar button,
  // standing 5 above it since below would leave the window.
  const QPoint buttonTop = win->mapFromGlobal(button->mapToGlobal(QPoint(button->width(), 0)));
  // QRect::right() is x + width - 1, hence the added 1: a panel at x 100 and 50 wide has right()
  // 149 and its edge at 150. The same holds for bottom(). Both sides are in the window's
  // coordinates, as the window is the panel's parent.
  EXPECT_EQ(Frame()->geometry().right() + 1, buttonTop.x());
  EXPECT_EQ(Frame()->geometry().bottom() + 1, buttonTop.y() - 5);
  EXPECT_EQ(GetAppOption().Design().LastPosition, QPointF(Frame()->pos())) << "the place is stored";

  ASSERT_TRUE(WaitUntil([&] { return Tiles().size() == 1; })) << "the logo section shows its picture";
  auto* tile = qobject_cast<TBitmapResource*>(Tiles().front());
  ASSERT_NE(tile, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return !tile->Img()->Image().isNull(); })) << "decoded in the visible band";
  EXPECT_EQ(tile->Img()->Image().size(), QSize(24, 16));

  // The entity bar: six items, the first selected; a click on the colour item shows the colour.
  const auto& items = Frame()->EntityBar()->Items();
  ASSERT_EQ(items.size(), 6);
  EXPECT_TRUE(items[0]->IsSelected());
  Click(items[1]);
  EXPECT_EQ(Frame()->EntityBar()->SelectedType(), TEntityType::rtColor);
  // There is no wait here: the tiles must have changed by the time the click returns.
  ASSERT_EQ(Tiles().size(), 1);
  auto* color = qobject_cast<TColorResource*>(Tiles().front());
  ASSERT_NE(color, nullptr);
  // The colour has an empty name in the library, so its value stands in as the title, with the
  // opaque alpha FF before 1B1B1B.
  EXPECT_EQ(color->ResName(), QStringLiteral("FF1B1B1B")) << "the title shows it, trimmed to the tile";

  // The close button hides it and unticks the button; the button shows it again.
  Click(Frame()->CloseButton());
  EXPECT_FALSE(Frame()->isVisible());
  EXPECT_FALSE(button->IsChecked());
  Click(button);
  EXPECT_TRUE(Frame()->isVisible());
  Click(button);
  EXPECT_FALSE(Frame()->isVisible());
  // Leaves the panel shown again, so that the preview below has something to hide and restore.
  Click(button);

  // A preview hides it and its end brings it back.
  TDesignSystemPluginManager::I().Preview(true);
  EXPECT_FALSE(Frame()->isVisible());
  TDesignSystemPluginManager::I().Preview(false);
  EXPECT_TRUE(Frame()->isVisible());

  // After the window shrinks, the panel comes back inside the client area less 30.
  GetAppOption().Design().LastPosition = QPointF(1100, 600);
  // Both the stored place and the panel itself are put at a point that lies outside the coming 700
  // by 500 window.
  Frame()->move(1100, 600);
  win->resize(700, 500);
  ASSERT_TRUE(WaitUntil([&] { return win->width() == 700; }));
  // For a width of 700 the client rectangle's right() is 699, and less 30 it is 669, the largest x
  // allowed. A height of 500 gives 469 for y in the same way.
  EXPECT_LE(Frame()->x(), win->rect().adjusted(30, 30, -30, -30).right());
  EXPECT_LE(Frame()->y(), win->rect().adjusted(30, 30, -30, -30).bottom());

  // A logout empties the panel and hides the buttons; a login signs in again.
  users.LogOut();
  // The test raises the login event itself after changing the user's state, here and after the
  // login below.
  users.Events().OnLoginStateChange();
  EXPECT_FALSE(button->isVisible());
  EXPECT_FALSE(Frame()->isVisible());
  EXPECT_TRUE(Frame()->ResPanel()->Sections().isEmpty());
  users.LogIn(service.email);
  users.Events().OnLoginStateChange();
  EXPECT_TRUE(button->isVisible());
  Click(button);
  EXPECT_TRUE(WaitUntil([&] { return Tiles().size() == 1; })) << "signed in again";
}

TEST_F(DesignPanelWindowTest, APictureTileDraggedOntoThePageMakesAnImageInOneStep) {
  Open();
  TFeskPageWorker* worker = win->FeskPageWorker();
  ASSERT_NE(worker, nullptr);
  Click(DesignButton());
  ASSERT_TRUE(WaitUntil([&] { return Tiles().size() == 1; }));
  auto* tile = qobject_cast<TBitmapResource*>(Tiles().front());
  // The drag starts only once the picture is decoded, not merely once its tile exists.
  ASSERT_TRUE(WaitUntil([&] { return !tile->Img()->Image().isNull(); }));

  QTest::mousePress(tile, Qt::LeftButton, Qt::NoModifier, QPoint(30, 30));
  const QPointF to(40, 40);
  // A move event names no button of its own; the held left button goes in the buttons state. The
  // pointer travels 10 right and 10 down from the press at (30, 30).
  QMouseEvent move(QEvent::MouseMove, to, tile->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  // sendEvent delivers the move before it returns, so the drag can be checked at once.
  QApplication::sendEvent(tile, &move);
  ASSERT_TRUE(win->IsDragDrop()) << "the tile started the window's drag";
  DropOnCanvas(win, QPointF(50, 60));
  TFeskRootGroup* root = worker->GetRootGroup();
  ASSERT_EQ(root->Items().size(), 1);
  EXPECT_EQ(root->Items().front()->TypeID(), QStringLiteral("Image"));
  worker->GetUndoManager()->Undo();
  EXPECT_TRUE(root->Items().isEmpty()) << "one undo step";
}

}  // namespace
}  // namespace tavlo::test
