// Pop-up panels in the real window's preview, with the real run time on a
// manual timeline: F5, clicks through the window, Escape.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QGraphicsView>
#include <QImage>
#include <QPointer>
#include <QTest>
#include <QWheelEvent>
#include <optional>

#include "app/main_actions.h"
#include "app/main_form.h"
#include "app/main_manager.h"
#include "components/base/fesk_root_group.h"
#include "components/containers/popup_panels.h"
#include "components/containers/scroll_view.h"
#include "core/interaction_model.h"
#include "core/interactive_manager.h"
#include "document/fesk_document.h"
#include "document/page_document.h"
#include "document/page_tree.h"
#include "editor/page_worker.h"
#include "foundation/app_option.h"
#include "foundation/runtime_options.h"
#include "interactions/preview/overlay_layers.h"
#include "interactions/preview/preview_controller.h"
#include "support/manual_timeline.h"
#include "toolkit/form_ui_manager.h"
#include "window_reach_fixture.h"

namespace tavlo::test {
namespace {

constexpr QRgb kPopupProbeRed = 0xFFFF0000u;

class PopupPreviewWindowTest : public PreviewReachFixture {
 protected:
  void TearDown() override {
    EndPreview();
    TAppRuntimeOptions::Reset();
    WindowReachFixture::TearDown();
  }

  // A web page with the Button "B1" whose click toggles a fading pop-up panel
  // holding a red square, made in the window.
  TFeskPopupPanelBase* OpenToggledPopup() {
    TFeskPopupPanelBase* popup = OpenPopupSentBy(
        TFeskPlatform::MtWeb, QSize(700, 600),  // small enough for the window to show all of it
        QStringLiteral(R"(<control controlID="B1" controlTypeID="Button" x="20" y="20" w="120" h="40" zOrder="0"/>)"),
        "PopupPanel", TCommandPopupState::psToggle);
    if (popup != nullptr) popup->SetAniType(TPopupPanelAniType::dnFade);
    return popup;
  }
  // A page of `platform` with `controls`, and a new pop-up of `kind` whose
  // content is filled red; the Button "B1" on the page sends it `state`.
  TFeskPopupPanelBase* OpenPopupSentBy(TFeskPlatform platform, QSize pageSize, const QString& controls, const char* kind,
                                      TCommandPopupState state) {
    TFeskPageWorker* worker = OpenInWindow(platform, [&](TFeskDocument* document) {
      SetControls(document->GetFirstPage(), controls);
      document->GetFirstPage()->GetPageDocument()->SetPageSize(pageSize);
    });
    if (worker == nullptr) return nullptr;
    auto* popup = qobject_cast<TFeskPopupPanelBase*>(
        app::TMainManager(*win).InsertComponentFromLibrary(QString::fromLatin1(kind), true, QPointF()));
    if (popup == nullptr || popup->GetContentGroup() == nullptr) return nullptr;
    TFeskGroup* content = popup->GetContentGroup();
    TFeskComponent* fill = content->CreateNewCom(QStringLiteral("Shape"), QPointF(0, 0), false, QString());
    fill->SetBounds(QRectF(0, 0, content->Width(), content->Height()));
    fill->SetColor(kPopupProbeRed);
    Send(Com("B1"), popup, state);
    win->activateWindow();
    EXPECT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == win; }));
    GetAppOption().Preview().ControllerQuickToolBarPos = QPoint(100000, 100000);
    timeline.emplace();
    return popup;
  }
  // AFrom's click sends the pop-up state.
  static void Send(TFeskComponent* AFrom, TFeskPopupPanelBase* APopup, TCommandPopupState AState) {
    TInteractiveCommand* cmd = ClickCommand(AFrom, QStringLiteral("Popup State Change"), APopup);
    cmd->SetValue(QStringLiteral("Value"), static_cast<int>(AState));
  }
  static TInteractiveCommand* ClickCommand(TFeskComponent* AFrom, const QString& AName, TFeskComponent* ATarget) {
    TInteractiveEntry* entry =
        AFrom->InteractiveEntries()->GetCount() > 0 ? AFrom->InteractiveEntries()->Items(0) : AFrom->AddEntry(nullptr);
    return AFrom->AddInteractiveCmd(entry, QStringLiteral("atClick"), true, AName, ATarget).Command;
  }
  // A shape made in the open pop-up's content; its ID outlives the reload of preview.
  static QString ContentShape(TFeskPopupPanelBase* APopup, QRectF ABounds) {
    TFeskComponent* shape =
        APopup->GetContentGroup()->CreateNewCom(QStringLiteral("Shape"), ABounds.topLeft(), false, QString());
    shape->SetBounds(ABounds);
    return shape->ID();
  }
  TFeskComponent* ComById(const QString& id) const { return Root()->GetComByID(id, true); }
  // The pop-up's content, on the page, in page coordinates.
  QRectF ContentOnPage() const {
    TFeskComponent* content = Popup()->Content();
    return Root()->mapRectFromItem(content, content->LocalRect());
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
  void ClickOn(const char* id) { ClickOnCom(Com(id)); }
  // Two clicks on the source 50 ms apart and the run played out: whether the
  // pop-up ends shown.
  bool ToggleTwiceFiftyApart() {
    ClickOn("B1");
    timeline->Advance(50);
    ClickOn("B1");
    timeline->Advance(600);
    return Popup()->IsToggled();
  }
  void ClickOnCom(TFeskComponent* com) {
    ASSERT_NE(com, nullptr);
    QTest::mouseClick(win->windowHandle(), Qt::LeftButton, Qt::NoModifier, Centre(com));
  }
  QPoint Centre(TFeskComponent* com) const {
    return Viewport()->mapTo(win, OnView(com, QPointF(com->Width() / 2, com->Height() / 2)));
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
  const bool shown = ToggleTwiceFiftyApart();
  EXPECT_EQ(Popup()->IsMouseDownHooked(), shown);
  EXPECT_EQ(Popup()->Content()->isVisible(), shown);
  ClickOn("B1");
  timeline->Advance(600);
  EXPECT_EQ(Popup()->IsToggled(), !shown) << "the run time still answers after the second toggle";
  EXPECT_EQ(Popup()->Content()->isVisible(), !shown);
}


const QString kClosingControls = QStringLiteral(
    R"(<control controlID="B1" controlTypeID="Button" x="20" y="20" w="120" h="40" zOrder="0"/>)"
    R"(<control controlID="X1" controlTypeID="Shape" x="420" y="480" w="50" h="50" zOrder="1"/>)"
    R"(<control controlID="S9" controlTypeID="Shape" x="600" y="20" w="40" h="40" zOrder="2"/>)");

// A menu closing on any click: a press on an item closes it, and the item's
// own click still runs, once.
TEST_F(PopupPreviewWindowTest, APressOnAnItemClosesTheMenuAndTheItemRunsOnce) {
  TFeskPopupPanelBase* popup =
      OpenPopupSentBy(TFeskPlatform::MtWeb, QSize(700, 600), kClosingControls, "PopupPanel", TCommandPopupState::psPopup);
  ASSERT_NE(popup, nullptr);
  popup->SetCloseByClickMode(TPopupPanelCloseByClickMode::cmClickAllArea);
  const QString item = ContentShape(popup, QRectF(10, 10, 80, 40));
  TInteractiveCommand* move = ClickCommand(ComById(item), QStringLiteral("Move"), Com("S9"));
  move->SetValue(QStringLiteral("MoveMode"), 0);
  move->SetValue(QStringLiteral("ByX"), -300);
  move->SetValue(QStringLiteral("ByY"), 0);

  StartRunning();
  ClickOn("B1");
  timeline->Advance(400);
  ASSERT_TRUE(Popup()->IsMouseDownHooked());
  const QPointF middle = ContentOnPage().center();
  ASSERT_EQ(PixelOnPage(middle), kPopupProbeRed);

  const QPoint at = Centre(ComById(item));
  QTest::mousePress(win->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
  EXPECT_FALSE(Popup()->IsMouseDownHooked()) << "the press closes the menu";
  EXPECT_TRUE(Popup()->IsMouseUpHooked()) << "the release is still awaited";
  QTest::mouseRelease(win->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
  EXPECT_FALSE(Popup()->IsMouseUpHooked());
  timeline->Advance(600);
  EXPECT_EQ(Com("S9")->GetX(), 300) << "the item's click ran once";
  EXPECT_FALSE(Popup()->IsToggled());
  EXPECT_NE(PixelOnPage(middle), kPopupProbeRed);
}

// The component that opened the pop-up is left to its own click: showing
// again keeps the pop-up open, where the hook would have closed it.
TEST_F(PopupPreviewWindowTest, AClickOnTheSourceIsNotAClosingClick) {
  ASSERT_NE(OpenPopupSentBy(TFeskPlatform::MtWeb, QSize(700, 600), kClosingControls, "PopupPanel",
                            TCommandPopupState::psPopup),
            nullptr);
  StartRunning();
  ClickOn("B1");
  timeline->Advance(400);
  ASSERT_TRUE(Popup()->IsMouseDownHooked());
  const QPointF middle = ContentOnPage().center();
  QTest::mousePress(win->windowHandle(), Qt::LeftButton, Qt::NoModifier, Centre(Com("B1")));
  EXPECT_TRUE(Popup()->IsMouseDownHooked()) << "the press on the source does not close";
  QTest::mouseRelease(win->windowHandle(), Qt::LeftButton, Qt::NoModifier, Centre(Com("B1")));
  timeline->Advance(600);
  EXPECT_TRUE(Popup()->IsMouseDownHooked());
  EXPECT_EQ(PixelOnPage(middle), kPopupProbeRed);
  // Anywhere else on the page still closes it.
  ClickOn("X1");
  timeline->Advance(600);
  EXPECT_FALSE(Popup()->IsMouseDownHooked());
  EXPECT_NE(PixelOnPage(middle), kPopupProbeRed);
}

// With automatic recovery the source's second click replays its "show" as
// "close", and the third shows again.
TEST_F(PopupPreviewWindowTest, AReplayedShowCloses) {
  TFeskPopupPanelBase* popup =
      OpenPopupSentBy(TFeskPlatform::MtWeb, QSize(700, 600), kClosingControls, "PopupPanel", TCommandPopupState::psPopup);
  ASSERT_NE(popup, nullptr);
  TInteractiveTarget* target = Com("B1")->InteractiveEntries()->Items(0)->FindTarget(QStringLiteral("atClick"), popup->ID());
  ASSERT_NE(target, nullptr);
  target->IsAutoRecovery = true;
  const QPointF middle = QRectF(popup->Content()->Position(), popup->Content()->Size()).center();
  StartRunning();
  for (const bool shown : {true, false, true}) {
    ClickOn("B1");
    timeline->Advance(600);
    EXPECT_EQ(Popup()->IsToggled(), shown);
    EXPECT_EQ(PixelOnPage(middle) == kPopupProbeRed, shown);
  }
}

// A run going on (here one the content's item started) makes the pop-up
// ignore clicks; once it ends, a click outside closes the pop-up again.
TEST_F(PopupPreviewWindowTest, AClickWhileARunGoesOnIsIgnored) {
  TFeskPopupPanelBase* popup =
      OpenPopupSentBy(TFeskPlatform::MtWeb, QSize(700, 600), kClosingControls, "PopupPanel", TCommandPopupState::psPopup);
  ASSERT_NE(popup, nullptr);
  const QString item = ContentShape(popup, QRectF(10, 10, 80, 40));
  TInteractiveCommand* move = ClickCommand(ComById(item), QStringLiteral("Move"), Com("S9"));
  move->SetValue(QStringLiteral("MoveMode"), 0);
  move->SetValue(QStringLiteral("ByX"), -300);
  move->SetValue(QStringLiteral("ByY"), 0);
  move->SetValue(QStringLiteral("AniInterpolation"), 1);
  move->SetValue(QStringLiteral("AniDuration"), 1000);

  StartRunning();
  ClickOn("B1");
  timeline->Advance(400);
  ASSERT_TRUE(Popup()->IsMouseDownHooked());
  ClickOnCom(ComById(item));
  timeline->Advance(100);
  ASSERT_EQ(GetInteractiveManager().GetState(), TInteractiveWorkStateType::wsRunning);
  ASSERT_TRUE(Popup()->IsMouseDownHooked()) << "a click inside keeps the pop-up";
  ClickOnPage(QPointF(40, 500));
  timeline->Advance(1200);
  EXPECT_EQ(Com("S9")->GetX(), 300) << "the run ended";
  EXPECT_TRUE(Popup()->IsMouseDownHooked()) << "the click during the run was ignored";
  EXPECT_TRUE(Popup()->IsToggled());
  ClickOnPage(QPointF(40, 500));
  timeline->Advance(600);
  EXPECT_FALSE(Popup()->IsMouseDownHooked());
  EXPECT_FALSE(Popup()->IsToggled());
}

// A page link in the content: one to the shown page is an ordinary click and
// leaves the hooks; one to another page runs at once and takes them away.
TEST_F(PopupPreviewWindowTest, APageLinkInTheContentRunsAtOnceAndOnlyALinkAwayDropsTheHooks) {
  TFeskPopupPanelBase* popup =
      OpenPopupSentBy(TFeskPlatform::MtWeb, QSize(700, 600), kClosingControls, "PopupPanel", TCommandPopupState::psPopup);
  ASSERT_NE(popup, nullptr);
  TFeskPage* shown = win->FeskPageWorker()->GetCurrentPage();
  TFeskPage* other = nullptr;
  for (TFeskPage* page : Document()->GetAllPages()) {
    if (page != shown) other = page;
  }
  ASSERT_NE(other, nullptr);
  const QString here = ContentShape(popup, QRectF(10, 10, 80, 40));
  ComById(here)->AddLink(shown->ID(), nullptr);
  const QString away = ContentShape(popup, QRectF(10, 100, 80, 40));
  ComById(away)->AddLink(other->ID(), nullptr);
  TFormUIManager& manager = GetRootUI().GetManager();

  StartRunning();
  const int downs = manager.MouseDownCount();
  ClickOn("B1");
  timeline->Advance(400);
  ASSERT_EQ(manager.MouseDownCount(), downs + 1);
  QPointer<TFeskPopupPanelBase> opened = Popup();
  QTest::mousePress(win->windowHandle(), Qt::LeftButton, Qt::NoModifier, Centre(ComById(here)));
  ASSERT_NE(opened, nullptr);
  EXPECT_TRUE(opened->IsMouseDownHooked()) << "a link to the shown page keeps the hooks";
  EXPECT_TRUE(opened->IsMouseUpHooked());
  QTest::mouseRelease(win->windowHandle(), Qt::LeftButton, Qt::NoModifier, Centre(ComById(here)));
  timeline->Advance(600);

  if (Popup() != nullptr && !Popup()->IsMouseDownHooked()) {
    ClickOn("B1");
    timeline->Advance(400);
  }
  ASSERT_TRUE(Popup()->IsMouseDownHooked());
  opened = Popup();
  QTest::mousePress(win->windowHandle(), Qt::LeftButton, Qt::NoModifier, Centre(ComById(away)));
  timeline->Advance(10);
  EXPECT_EQ(win->FeskPageWorker()->GetCurrentPage(), other) << "the link runs with the press";
  EXPECT_TRUE(opened == nullptr || (!opened->IsMouseDownHooked() && !opened->IsMouseUpHooked()));
  QTest::mouseRelease(win->windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  timeline->Advance(600);
  EXPECT_EQ(win->FeskPageWorker()->GetCurrentPage(), other);
  EXPECT_EQ(manager.MouseDownCount(), downs) << "no hook of the pop-up is left";
}

// The drawer of a phone page slides in from the left over the page and out
// again; two toggles 50 ms apart leave one consistent state.
TEST_F(PopupPreviewWindowTest, TheDrawerSlidesInFromTheLeftAndOut) {
  ASSERT_NE(OpenPopupSentBy(TFeskPlatform::MtMobile, QSize(375, 667),
                            QStringLiteral(R"(<control controlID="B1" controlTypeID="Button" x="320" y="20" w="50" )"
                                           R"(h="40" zOrder="0"/>)"),
                            "SlidingDrawer", TCommandPopupState::psToggle),
            nullptr);
  ASSERT_EQ(Popup()->Content()->Size(), QSizeF(300, 667));
  const QPointF probe(150, 400);
  StartRunning();
  EXPECT_NE(PixelOnPage(probe), kPopupProbeRed);
  ClickOn("B1");
  timeline->Advance(20);
  EXPECT_LT(ContentOnPage().left(), 0) << "it starts off the screen";
  timeline->Advance(400);
  EXPECT_EQ(ContentOnPage().topLeft(), QPointF(0, 0));
  EXPECT_EQ(PixelOnPage(probe), kPopupProbeRed);

  ClickOn("B1");
  timeline->Advance(100);
  EXPECT_GT(ContentOnPage().left(), -300);
  EXPECT_LT(ContentOnPage().left(), 0) << "it slides out to the left";
  timeline->Advance(400);
  EXPECT_NE(PixelOnPage(probe), kPopupProbeRed);
  EXPECT_FALSE(Popup()->IsToggled());

  const bool shown = ToggleTwiceFiftyApart();
  EXPECT_EQ(Popup()->IsMouseDownHooked(), shown);
  EXPECT_EQ(PixelOnPage(probe) == kPopupProbeRed, shown);
  ClickOn("B1");
  timeline->Advance(600);
  EXPECT_EQ(Popup()->IsToggled(), !shown);
  EXPECT_EQ(PixelOnPage(probe) == kPopupProbeRed, !shown);
}

// A phone page whose client area scrolls in preview: the offset is recorded,
// the comment layer follows it when asked to, and a pop-up opened from inside
// the area moves up by it.
TEST_F(PopupPreviewWindowTest, AScrolledClientAreaShiftsThePopupAndTheComments) {
  const QString alias =
      QStringLiteral("__________________________ClidArea_______________________0000000000000000000000");
  const QString controls =
      QStringLiteral(R"(<control controlID="ca" controlTypeID="ScrollView" x="0" y="60" w="375" h="500" zOrder="0">)"
                     R"(<alias>%1</alias><isClipArea>True</isClipArea><groupChildrenDescriptors>)"
                     R"(<control controlID="cac" controlTypeID="ScrollViewContentPanel" x="0" y="0" w="375" h="1200" )"
                     R"(zOrder="0"><alias>contentPanel</alias><groupChildrenDescriptors>)"
                     R"(<control controlID="B1" controlTypeID="Button" x="20" y="200" w="120" h="40" zOrder="0"/>)"
                     R"(</groupChildrenDescriptors></control>)"
                     R"(<control controlID="cab" controlTypeID="Border" x="0" y="0" w="375" h="500" zOrder="1">)"
                     R"(<alias>borderLayer</alias></control>)"
                     R"(</groupChildrenDescriptors></control>)")
          .arg(alias);
  TFeskPopupPanelBase* popup =
      OpenPopupSentBy(TFeskPlatform::MtMobile, QSize(375, 667), controls, "PopupPanel", TCommandPopupState::psPopup);
  ASSERT_NE(popup, nullptr);
  popup->SetPositionPolicy(TPopupPanelPositionPolicy::ppFree);
  const QPointF placed = popup->Content()->Position();
  struct KeepOption {
    bool was = GetAppOption().Preview().IsScrollComments;
    ~KeepOption() { GetAppOption().Preview().IsScrollComments = was; }
  } keep;
  GetAppOption().Preview().IsScrollComments = true;

  StartRunning();
  auto* area = qobject_cast<TFeskScrollView*>(Root()->GetComByAlias(alias));
  ASSERT_NE(area, nullptr);
  const QPointF layerBefore = Controller()->CommontLayer()->pos();
  const QPoint inArea = OnView(area, QPointF(200, 300));
  QCursor::setPos(Viewport()->mapToGlobal(inArea));
  QTest::mouseMove(win->windowHandle(), Viewport()->mapTo(win, inArea));
  QWheelEvent wheel(inArea, Viewport()->mapToGlobal(inArea), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(Viewport(), &wheel);
  const qreal scrolled = win->FeskPageWorker()->GetClipAreaScrollValue().y();
  ASSERT_GT(scrolled, 0) << "the wheel scrolled the client area";
  const float zoom = win->FeskPageWorker()->GetScaleValue();
  EXPECT_NEAR(Controller()->CommontLayer()->pos().y(), layerBefore.y() - scrolled * zoom, 1.5)
      << "the comments scroll with the client area";

  ClickOn("B1");
  timeline->Advance(600);
  ASSERT_TRUE(Popup()->IsMouseDownHooked());
  EXPECT_EQ(Popup()->Content()->Position(), placed - QPointF(0, scrolled));
}
}  // namespace
}  // namespace tavlo::test
