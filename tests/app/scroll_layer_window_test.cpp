// The preview scroll layers of a phone page's scroll view and scroll area,
// started with F5 in the real window: they draw the device system of the
// editor's shell and know the editor.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <optional>

#include "app/main_form.h"
#include "components/base/fesk_root_group.h"
#include "components/containers/scroll_area.h"
#include "components/containers/scroll_layer.h"
#include "components/containers/scroll_view.h"
#include "document/fesk_document.h"
#include "document/page_document.h"
#include "document/page_tree.h"
#include "editor/page_worker.h"
#include "foundation/app_option.h"
#include "interactions/preview/preview_controller.h"
#include "support/manual_timeline.h"
#include "window_reach_fixture.h"

namespace tavlo::test {
namespace {

class ScrollLayerWindowTest : public PreviewReachFixture {
 protected:
  // The preview is ended while the option still holds the value it ran with. The option is
  // application-wide, so it is put back before the window's own tear-down.
  void TearDown() override {
    EndPreview();
    GetAppOption().Preview().PreviewShellOS = shellWas;
    WindowReachFixture::TearDown();
  }

  // Read when the fixture is constructed, so it holds the value from before the test body changes
  // it.
  TShellOS shellWas = GetAppOption().Preview().PreviewShellOS;
};

TEST_F(ScrollLayerWindowTest, ThePreviewScrollLayersTakeTheShellSystemAndTheEditor) {
  // A scroll view 200 high over a content panel 900 high, and a scroll area with its view port.
  // The inner controls carry the aliases contentPanel, borderLayer and viewPort, which mark the
  // part each one plays in its parent.
  const QString controls =
      QStringLiteral(R"(<control controlID="sv" controlTypeID="ScrollView" x="0" y="60" w="300" h="200" zOrder="0">)"
                     R"(<groupChildrenDescriptors>)"
                     R"(<control controlID="svc" controlTypeID="ScrollViewContentPanel" x="0" y="0" w="300" h="900" )"
                     R"(zOrder="0"><alias>contentPanel</alias></control>)"
                     R"(<control controlID="svb" controlTypeID="Border" x="0" y="0" w="300" h="200" zOrder="1">)"
                     R"(<alias>borderLayer</alias></control>)"
                     R"(</groupChildrenDescriptors></control>)"
                     R"(<control controlID="sa" controlTypeID="ScrollArea" x="0" y="300" w="200" h="150" zOrder="1">)"
                     R"(<groupChildrenDescriptors><control controlID="sap" controlTypeID="ScrollViewPort" x="0" y="0" )"
                     R"(w="200" h="150" zOrder="0"><alias>viewPort</alias></control></groupChildrenDescriptors>)"
                     R"(</control>)");
  // Android is set in the document's own preview parameters here and in the application option
  // below, so the two agree when the preview starts.
  TFeskPageWorker* worker = OpenInWindow(TFeskPlatform::MtMobile, [&](TFeskDocument* document) {
    document->PreviewParam().SetShellOS(TShellOS::SoAndroid);
    SetControls(document->GetFirstPage(), controls);
  });
  ASSERT_NE(worker, nullptr);
  // Android differs from the layer's own starting look.
  GetAppOption().Preview().PreviewShellOS = TShellOS::SoAndroid;
  win->activateWindow();
  // F5 is sent to the native window, so the test waits until the window is the active one before
  // pressing it.
  ASSERT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == win; }));
  GetAppOption().Preview().ControllerQuickToolBarPos = QPoint(100000, 100000);
  // The timeline is created before F5, so it is already in place when the preview starts, and
  // Advance moves the preview on without waiting in real time.
  timeline.emplace();
  QTest::keyClick(win->windowHandle(), Qt::Key_F5, Qt::NoModifier);
  ASSERT_NE(win->PreviewController(), nullptr);
  timeline->Advance(1000);

  // Both controls are looked up after the preview has started, as it is the running preview's
  // layers that are examined.
  auto* view = qobject_cast<TFeskScrollView*>(Com("sv"));
  auto* area = qobject_cast<TFeskScrollArea*>(Com("sa"));
  ASSERT_NE(view, nullptr);
  ASSERT_NE(area, nullptr);
  // One loop covers both kinds of container. The system is compared with what the worker reports,
  // and the editor by pointer, so a layer tied to another worker would fail.
  for (TScrollLay* layer : {view->ScrollLayer(), area->ScrollLayer()}) {
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->MobileOS(), worker->GetShellOS());
    EXPECT_EQ(layer->PageWorker(), worker);
  }
}

}  // namespace
}  // namespace tavlo::test
