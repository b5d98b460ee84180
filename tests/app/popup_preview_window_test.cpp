// Pop-up panels in the real window's preview, with the real run time on a
// manual timeline: F5, clicks through the window, Escape.

#include <gtest/gtest.h>

#include <QApplication>
#include <QGraphicsView>
#include <QImage>
#include <QTest>
#include <optional>

#include "app/main_actions.h"
#include "app/main_form.h"
#include "app/main_manager.h"
#include "components/base/fesk_root_group.h"
#include "components/containers/popup_panels.h"
#include "core/interaction_model.h"
#include "document/fesk_document.h"
#include "document/page_document.h"
#include "document/page_tree.h"
#include "editor/page_worker.h"
#include "foundation/app_option.h"
#include "foundation/runtime_options.h"
#include "interactions/preview/preview_controller.h"
#include "support/manual_timeline.h"
#include "toolkit/form_ui_manager.h"
#include "window_reach_fixture.h"

namespace tavlo::test {
namespace {

constexpr QRgb kPopupProbeRed = 0xFFFF0000u;

class PopupPreviewWindowTest : public WindowReachFixture {
 protected:
  void TearDown() override {
    if (win != nullptr && win->PreviewController() != nullptr) {
      win->StopPreview();
      if (timeline) timeline->Advance(20);
    }
    timeline.reset();
    TAppRuntimeOptions::Reset();
    WindowReachFixture::TearDown();
  }

  // A web page with the Button "B1" whose click toggles a fading pop-up panel
  // holding a red square, made in the window.
  TFeskPopupPanelBase* OpenToggledPopup() {
    TFeskPageWorker* worker = OpenInWindow(TFeskPlatform::MtWeb, [](TFeskDocument* document) {
      SetControls(document->GetFirstPage(),
                  QStringLiteral(R"(<control controlID="B1" controlTypeID="Button" x="20" y="20" w="120" h="40" )"
                                 R"(zOrder="0"/>)"));
      // Small enough for the window to show all of it.
      document->GetFirstPage()->GetPageDocument()->SetPageSize(QSize(700, 600));
    });
    if (worker == nullptr) return nullptr;
    auto* popup = qobject_cast<TFeskPopupPanelBase*>(
        app::TMainManager(*win).InsertComponentFromLibrary(QStringLiteral("PopupPanel"), true, QPointF()));
    if (popup == nullptr) return nullptr;
    popup->SetAniType(TPopupPanelAniType::dnFade);
    TFeskGroup* content = popup->GetContentGroup();
    TFeskComponent* square = content->CreateNewCom(QStringLiteral("Shape"), QPointF(0, 0), false, QString());
    square->SetBounds(QRectF(0, 0, content->Width(), content->Height()));
    square->SetColor(kPopupProbeRed);
    TFeskComponent* button = Com("B1");
    TInteractiveEntry* entry =
        button->InteractiveEntries()->GetCount() > 0 ? button->InteractiveEntries()->Items(0) : button->AddEntry(nullptr);
    TInteractiveRecord rec =
        button->AddInteractiveCmd(entry, QStringLiteral("atClick"), true, QStringLiteral("Popup State Change"), popup);
    rec.Command->SetValue(QStringLiteral("Value"), static_cast<int>(TCommandPopupState::psToggle));
    win->activateWindow();
    EXPECT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == win; }));
    GetAppOption().Preview().ControllerQuickToolBarPos = QPoint(100000, 100000);
    timeline.emplace();
    return Popup();
  }
  TFeskRootGroup* Root() const { return win->FeskPageWorker()->GetRootGroup(); }
  TFeskPopupPanelBase* Popup() const {
    for (TFeskComponent* com : Root()->Items()) {
      if (auto* found = qobject_cast<TFeskPopupPanelBase*>(com)) return found;
    }
    return nullptr;
  }
  TFeskPreviewController* Controller() const { return win->PreviewController(); }
  void Key(Qt::Key key) { QTest::keyClick(win->windowHandle(), key, Qt::NoModifier); }
  void StartRunning() {
    Key(Qt::Key_F5);
    ASSERT_NE(Controller(), nullptr);
    timeline->Advance(1000);
    ASSERT_TRUE(Controller()->isVisible());
  }
  void ClickOn(const char* id) {
    TFeskComponent* com = Com(id);
    ASSERT_NE(com, nullptr) << id;
    const QPoint at = Viewport()->mapTo(win, OnView(com, QPointF(com->Width() / 2, com->Height() / 2)));
    QTest::mouseClick(win->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
  }
  // A click where the user sees the point of the page, through the window.
  void ClickOnPage(QPointF local) {
    const QPoint at = Viewport()->mapTo(win, OnView(Root(), local));
    QTest::mouseClick(win->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
  }
  QRgb PixelOnPage(QPointF local) {
    const QImage shot = Viewport()->grab().toImage();
    return shot.pixel(OnView(Root(), local)) | 0xFF000000u;
  }
  // The commands of the pop-up's first entry under "atFire".
  static int GeneratedCount(TFeskPopupPanelBase* popup) {
    if (popup->InteractiveEntries()->GetCount() == 0) return 0;
    TInteractiveEvent* fire = popup->InteractiveEntries()->Items(0)->Data()->GetEvent(QStringLiteral("atFire"));
    int count = 0;
    if (fire == nullptr) return 0;
    for (const auto& behaviour : fire->Behaviours()) {
      for (const auto& target : behaviour->Targets()) count += static_cast<int>(target->Commands().Count());
    }
    return count;
  }

  std::optional<ManualTimeline> timeline;
};

TEST_F(PopupPreviewWindowTest, AButtonShowsTheFadedContentAndAClickOutsideClosesIt) {
  ASSERT_NE(OpenToggledPopup(), nullptr);
  const QRectF contentBounds(Popup()->Content()->Position(), Popup()->Content()->Size());
  const QPointF middle = contentBounds.center();

  // The preview shows the page anew: its components are looked up again.
  StartRunning();
  EXPECT_NE(PixelOnPage(middle), kPopupProbeRed) << "the content waits for its command";
  ClickOn("B1");
  timeline->Advance(400);
  EXPECT_EQ(PixelOnPage(middle), kPopupProbeRed) << "the content shows over the page after the fade";
  EXPECT_TRUE(Popup()->IsToggled());
  EXPECT_TRUE(Popup()->IsMouseDownHooked());

  // A click inside the content keeps it; one on the page outside closes it.
  ClickOnPage(middle);
  timeline->Advance(400);
  EXPECT_EQ(PixelOnPage(middle), kPopupProbeRed);
  ClickOnPage(QPointF(contentBounds.left() - 100, contentBounds.top() + 50));
  timeline->Advance(400);
  EXPECT_NE(PixelOnPage(middle), kPopupProbeRed);
  EXPECT_FALSE(Popup()->IsToggled());
  EXPECT_FALSE(Popup()->IsMouseDownHooked());

  // Open again, then leave the preview with it open.
  ClickOn("B1");
  timeline->Advance(400);
  ASSERT_TRUE(Popup()->IsMouseDownHooked());
  Key(Qt::Key_Escape);
  timeline->Advance(20);
  ASSERT_EQ(Controller(), nullptr);
  TFeskPopupPanelBase* popup = Popup();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(QRectF(popup->Content()->Position(), popup->Content()->Size()), contentBounds);
  EXPECT_FALSE(popup->IsMouseDownHooked());
  EXPECT_FALSE(popup->IsMouseUpHooked());
  EXPECT_EQ(GeneratedCount(popup), 0) << "no generated command is left";
  TFeskComponent* button = Com("B1");
  ASSERT_GT(button->InteractiveEntries()->GetCount(), 0);
  EXPECT_NE(button->InteractiveEntries()->Items(0)->FindTarget(QStringLiteral("atClick"), popup->ID()), nullptr)
      << "the designer's interaction stays";
}

// A second toggle during the fade leaves the pop-up in one state, shown or
// hidden as its toggle flag says, and the next click flips both.
TEST_F(PopupPreviewWindowTest, TwoTogglesFiftyMillisecondsApartLeaveOneConsistentState) {
  ASSERT_NE(OpenToggledPopup(), nullptr);
  StartRunning();
  ClickOn("B1");
  timeline->Advance(50);
  ClickOn("B1");
  timeline->Advance(600);
  const bool shown = Popup()->IsToggled();
  EXPECT_EQ(Popup()->IsMouseDownHooked(), shown);
  EXPECT_EQ(Popup()->Content()->isVisible(), shown);
  ClickOn("B1");
  timeline->Advance(600);
  EXPECT_EQ(Popup()->IsToggled(), !shown) << "the run time still answers after the second toggle";
  EXPECT_EQ(Popup()->Content()->isVisible(), !shown);
}

}  // namespace
}  // namespace tavlo::test
