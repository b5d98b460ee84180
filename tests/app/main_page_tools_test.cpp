// The page's context menus, rulers and guide lines, each reached in the real
// window through its own events: right clicks and drags on the view and the
// rulers, keys to the window, the menus' items clicked.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGraphicsView>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <pugixml.hpp>
#include <sstream>

#include "app/link_ani_layer.h"
#include "app/main_actions.h"
#include "app/main_form.h"
#include "app/panels/prop_panel_container.h"
#include "toolkit/speed_button.h"
#include "components/base/auto_fill_texter.h"
#include "components/base/fesk_text_component.h"
#include "components/base/fesk_group.h"
#include "components/base/fesk_root_group.h"
#include "components/containers/fesk_master.h"
#include "document/fesk_document.h"
#include "document/page_document.h"
#include "document/page_tree.h"
#include "core/color_value.h"
#include "core/document_params.h"
#include "core/editor_messages.h"
#include "core/interaction_model.h"
#include "core/undo_manager.h"
#include "document/document_globals.h"
#include "editor/guide_lines.h"
#include "editor/lock_layer.h"
#include "editor/page_rulers.h"
#include "editor/page_work_container.h"
#include "editor/page_work_scroll_area.h"
#include "editor/page_worker.h"
#include "editor/page_worker_content.h"
#include "foundation/app_option.h"
#include "platform/message_bus.h"
#include "properties/color_selectors.h"
#include "properties/colors_manager.h"
#include "properties/combo_color_box.h"
#include "properties/prop_layout.h"
#include "properties/prop_panel_base.h"
#include "toolkit/small_controls.h"
#include "file_dialog_answer.h"
#include "modal_recorder.h"
#include "toolkit/toolkit_types.h"
#include "window_reach_fixture.h"

namespace tavlo::app {

class PageToolsWindowTest : public test::WindowReachFixture {
 protected:
  // Opens a project through the window, its first page holding the controls.
  TFeskPageWorker* OpenInWindow(const QString& controls, TFeskPlatform platform = TFeskPlatform::MtWeb,
                                const std::function<void(TFeskDocument*)>& more = {}) {
    return WindowReachFixture::OpenInWindow(platform, [&](TFeskDocument* document) {
      test::SetControls(document->GetFirstPage(), controls);
      if (more) more(document);
    });
  }
  TFeskPageWorkContainer* Container() const { return win->PageWorkContainer(); }
  // A window large enough to show the whole test page.
  bool RoomyView() {
    win->resize(1800, 1000);
    const bool roomy = test::WaitUntil([&] { return Viewport()->width() > 500 && Viewport()->height() > 400; });
    if (!roomy) ADD_FAILURE() << Viewport()->width() << " x " << Viewport()->height();
    return roomy;
  }
  TFeskGroup* Root() const { return win->FeskPageWorker()->GetRootGroup(); }
  // A right click on the view as the user makes it; returns the menu it opened.
  QMenu* RightClick(QPoint atViewport) {
    QTest::mouseClick(Viewport(), Qt::RightButton, Qt::NoModifier, atViewport);
    return OpenedMenu();
  }
  static QMenu* OpenedMenu() {
    QMenu* menu = nullptr;
    test::WaitUntil([&] {
      menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      return menu != nullptr && menu->isVisible();
    });
    return menu;
  }
  static QAction* Item(QMenu* menu, const char* name) {
    for (QAction* item : menu->actions()) {
      if (item->objectName() == QLatin1String(name)) return item;
    }
    return nullptr;
  }
  // A click on the menu's item; false when it is missing, hidden or disabled.
  static bool ClickItem(QMenu* menu, const char* name) {
    QAction* item = Item(menu, name);
    if (item == nullptr || !item->isEnabled() || !item->isVisible()) return false;
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(item).center());
    return test::WaitUntil([&] { return !menu->isVisible(); });
  }
  static void CloseMenu(QMenu* menu) {
    menu->close();
    test::WaitUntil([&] { return QApplication::activePopupWidget() == nullptr; });
  }
  // The pointer pressed, moved and released through the window, as the window
  // system delivers it (the widget under the press keeps the moves).
  void Drag(QWidget* from, QPoint start, QPoint end, int steps = 6) {
    QWindow* handle = win->windowHandle();
    const QPoint a = from->mapTo(win, start);
    const QPoint b = from->mapTo(win, end);
    QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, a);
    for (int i = 1; i <= steps; ++i) {
      QTest::mouseMove(handle, a + (b - a) * i / steps);
    }
    QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, b);
    test::DrainPostedEvents();
  }
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    win->FeskPageWorker()->GetSelFrame()->AsControl()->setFocus();
    QWidget* target = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : win;
    QTest::keyClick(target, key, modifiers);
  }
  // Ctrl+R to the window; the rulers once they show.
  TFeskRulerManager* ShowRulers() {
    EXPECT_TRUE(Offered("Act_ShowRuler"));
    Key(Qt::Key_R, Qt::ControlModifier);
    TFeskRulerManager* rulers = Container()->RulerManager();
    EXPECT_TRUE(test::WaitUntil([&] { return rulers->HoriRuler()->isVisible(); }));
    return rulers;
  }
  // A guide dragged from the middle of the shown top ruler down into the page.
  void DragGuideFromTheTopRuler(int down) {
    TFeskRulerManager* rulers = Container()->RulerManager();
    TRulerContent* top = rulers->HoriRuler()->Content();
    const QPoint start = top->mapFrom(rulers->HoriRuler(), QPoint(rulers->HoriRuler()->width() / 2, 10));
    Drag(top, start, start + QPoint(0, down));
  }
  // The page document's stored guide lines, none when it holds no list.
  static QList<TGuideLineValue> StoredGuides(TFeskPage* page) {
    auto list = page->GetPageDocument()->GetGuideLineValueList();
    return list ? *list : QList<TGuideLineValue>();
  }

};

// -- the component menu -------------------------------------------------------

// A right click on a shape selects it and opens the component menu, which
// holds the commands in the action table's order; "Set as master" in it makes
// the master.
TEST_F(PageToolsWindowTest, ARightClickOnAComponentOpensItsMenuAndMakesAMaster) {
  TFeskPageWorker* worker = OpenInWindow(test::ShapeControl(QStringLiteral("s1"), 0, 20, 20) +
                                         test::ShapeControl(QStringLiteral("s2"), 1, 20, 200));
  ASSERT_NE(worker, nullptr);
  QMenu* menu = RightClick(OnView(Com("s2"), QPointF(50, 30)));
  ASSERT_NE(menu, nullptr) << "a right click on a component opens a menu";
  EXPECT_EQ(menu, win->ComsPopup());
  EXPECT_EQ(Root()->SelItems(), TFeskComList{Com("s2")});
  EXPECT_EQ(win->ComPopupMenuMousePos(), Viewport()->mapToGlobal(OnView(Com("s2"), QPointF(50, 30))));

  // The table's order, save what the selection hides.
  QStringList order;
  for (QAction* item : menu->actions()) {
    if (!item->objectName().isEmpty() && !item->isSeparator()) order << item->objectName();
  }
  const QStringList expected = {"Mu_AutoFill", "Act_DeleteCom", "Act_CopyCom", "Act_CutCom", "Act_PasteCom",
                                "Act_PasteStyle", "Act_CloneCom", "Act_SelAllCom", "Act_LockCom",
                                "Act_UnlockAllComs", "Act_LockComSizeSwitch", "Act_BringToFront", "Act_SendToBack",
                                "Act_MoveUpLayer", "Act_MoveDownLayer", "Act_AddComToUserlib",
                                "Act_CopyComToBitmap", "Act_SaveAsComsToImage", "Act_TranstoPopupPanel",
                                "Act_TransToImg", "Act_TranstoRepeater", "Act_CropImage", "Act_BreakImage",
                                "Mu_Sp_ImageComFit", "Act_ImageComInsertPicture", "Act_Master", "Act_UnMaster",
                                "Act_Remark", "Mu_AddFromFragment1", "Mu_AddToFragment1"};
  EXPECT_EQ(order, expected);
  EXPECT_FALSE(Item(menu, "Mu_AutoFill")->isVisible()) << "a shape is no text area";
  EXPECT_FALSE(Item(menu, "Mu_Sp_ImageComFit")->isVisible()) << "a shape is no picture";
  EXPECT_TRUE(Item(menu, "Act_Remark")->isVisible()) << "one component is selected";
  EXPECT_EQ(Item(menu, "Act_MoveUpLayer")->text(), QStringLiteral("Bring forward"));

  ASSERT_TRUE(ClickItem(menu, "Act_Master"));
  ASSERT_EQ(Root()->Items().size(), 2);
  EXPECT_NE(dynamic_cast<TFeskMaster*>(Root()->Items().back()), nullptr) << "the shape became a master instance";
  EXPECT_EQ(Com("s2")->ParentGroup(), Root()->Items().back());
}

// "Auto fill" on a text area's menu: a new sample paragraph, or an empty text,
// each one undo step.
TEST_F(PageToolsWindowTest, TheAutoFillItemsRefillAndClearATextAreaAsUndoSteps) {
  const QString samples = folder + QStringLiteral("/samples.dat");
  test::WriteFileBytes(samples, "Alpha sample\nBeta sample\n");
  TFeskAutoFillTexter::LoadParagraphs(samples);
  struct Restore {
    ~Restore() { TFeskAutoFillTexter::LoadParagraphs(TFeskAutoFillTexter::DefaultParagraphFile()); }
  } restore;
  TFeskPageWorker* worker = OpenInWindow(QStringLiteral(
      R"(<control controlID="t1" controlTypeID="TextArea" x="20" y="20" w="240" h="66" zOrder="0"/>)"));
  ASSERT_NE(worker, nullptr);
  TFeskComponent* area = Com("t1");
  const auto run = [&](const char* name) {
    QMenu* menu = RightClick(OnView(area, QPointF(50, 30)));
    ASSERT_NE(menu, nullptr);
    QAction* sub = Item(menu, "Mu_AutoFill");
    ASSERT_TRUE(sub != nullptr && sub->isVisible()) << "a text area offers auto fill";
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(sub).center());
    QMenu* fill = sub->menu();
    ASSERT_TRUE(test::WaitUntil([&] { return fill->isVisible(); }));
    QAction* item = fill->findChild<QAction*>(QString::fromLatin1(name));
    ASSERT_TRUE(item != nullptr && item->isEnabled()) << name;
    QTest::mouseClick(fill, Qt::LeftButton, Qt::NoModifier, fill->actionGeometry(item).center());
    ASSERT_TRUE(test::WaitUntil([&] { return !menu->isVisible(); }));
  };
  const auto text = [&] { return area->property("MultilineText").toString(); };
  const QString before = text();

  ASSERT_NO_FATAL_FAILURE(run("Mu_AutoFIllClear"));
  EXPECT_EQ(text(), QString());
  worker->GetUndoManager()->Undo();
  EXPECT_EQ(text(), before);

  ASSERT_NO_FATAL_FAILURE(run("Mu_AutoFIllClear"));
  ASSERT_NO_FATAL_FAILURE(run("Mu_AutoFillAgain"));
  EXPECT_TRUE(text() == QStringLiteral("Alpha sample\r\n") || text() == QStringLiteral("Beta sample\r\n")) << text().toStdString();
  worker->GetUndoManager()->Undo();
  EXPECT_EQ(text(), QString()) << "the fill was one step";
}

// Inside an edited group the component menu offers no master.
TEST_F(PageToolsWindowTest, TheComponentMenuInsideAnEditedGroupOffersNoMaster) {
  TFeskPageWorker* worker = OpenInWindow(test::GroupControl(
      QStringLiteral("g"), 0, 20, 20,
      test::ShapeControl(QStringLiteral("a"), 0, 0, 0) + test::ShapeControl(QStringLiteral("b"), 1, 0, 120)));
  ASSERT_NE(worker, nullptr);
  auto* group = qobject_cast<TFeskGroup*>(Com("g"));
  ASSERT_NE(group, nullptr);
  Root()->SelOneItem(group);
  worker->EditGroup(group, false, nullptr);
  ASSERT_EQ(worker->GetActiveGroup(), group);
  QMenu* menu = RightClick(OnView(Com("a"), QPointF(50, 30)));
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(group->SelItems(), TFeskComList{Com("a")});
  EXPECT_FALSE(Item(menu, "Act_Master")->isEnabled());
  CloseMenu(menu);
}

// "Save as image..." in the component menu writes the selection's picture.
TEST_F(PageToolsWindowTest, SaveAsImageInTheComponentMenuWritesThePicture) {
  TFeskPageWorker* worker = OpenInWindow(test::ShapeControl(QStringLiteral("s1"), 0, 20, 20, 120, 80));
  ASSERT_NE(worker, nullptr);
  const QString file = folder + QStringLiteral("/picked.png");
  test::FileDialogAnswer answer(file);
  QMenu* menu = RightClick(OnView(Com("s1"), QPointF(60, 40)));
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(ClickItem(menu, "Act_SaveAsComsToImage"));
  ASSERT_TRUE(test::WaitUntil([&] { return answer.Answered() && QFileInfo::exists(file); }));
  const QImage picture(file);
  ASSERT_FALSE(picture.isNull());
  EXPECT_EQ(picture.size(), QSize(120, 80));
}

// -- the page-content menu ----------------------------------------------------

// A right click on the empty page opens the page menu; "Unlock" shows only
// over a locked component and unlocks that one; "Select all" selects.
TEST_F(PageToolsWindowTest, ThePageMenuUnlocksTheLockedComponentUnderThePointAndSelectsAll) {
  TFeskPageWorker* worker = OpenInWindow(test::ShapeControl(QStringLiteral("a"), 0, 20, 20) +
                                         test::ShapeControl(QStringLiteral("b"), 1, 20, 200));
  ASSERT_NE(worker, nullptr);
  QMenu* menu = RightClick(OnView(worker->Content(), QPointF(400, 150)));
  ASSERT_NE(menu, nullptr) << "a right click on the empty page opens a menu";
  EXPECT_EQ(menu, win->WorkPageContentPopup());
  EXPECT_FALSE(Item(menu, "Act_UnLockCom")->isVisible()) << "nothing locked lies under the point";
  ASSERT_TRUE(ClickItem(menu, "Act_SelAllCom"));
  EXPECT_EQ(Root()->SelItems().size(), 2);

  Root()->SelOneItem(Com("b"));
  ASSERT_TRUE(Offered("Act_LockCom"));
  win->Actions()->Action("Act_LockCom")->trigger();
  ASSERT_TRUE(Com("b")->Locked());
  Root()->SelNone(true);
  menu = RightClick(OnView(Com("b"), QPointF(50, 30)));
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu, win->WorkPageContentPopup()) << "a locked component takes no component menu";
  ASSERT_TRUE(ClickItem(menu, "Act_UnLockCom"));
  EXPECT_FALSE(Com("b")->Locked());
}

// -- rulers and guide lines -----------------------------------------------------

// Ctrl+R shows the rulers with their captions; their menu switches the unit.
TEST_F(PageToolsWindowTest, CtrlRShowsTheRulersWhoseMenuSwitchesTheUnit) {
  ASSERT_NE(OpenInWindow(QString()), nullptr);
  TFeskRulerManager* rulers = Container()->RulerManager();
  ASSERT_FALSE(rulers->HoriRuler()->isVisible());
  QAction* show = win->Actions()->Action("Act_ShowRuler");
  EXPECT_EQ(show->text(), QStringLiteral("Display ruler"));
  ASSERT_TRUE(Offered("Act_ShowRuler"));
  Key(Qt::Key_R, Qt::ControlModifier);
  ASSERT_TRUE(test::WaitUntil([&] { return rulers->HoriRuler()->isVisible(); }));
  EXPECT_TRUE(rulers->VertRuler()->isVisible());
  EXPECT_EQ(Container()->ScrollArea()->geometry().topLeft(), QPoint(20, 20));
  EXPECT_EQ(show->text(), QStringLiteral("Hide ruler"));
  EXPECT_TRUE(GetAppOption().Worker().IsShowRuler);

  TRulerContent* scale = rulers->HoriRuler()->Content();
  QTest::mouseClick(scale, Qt::RightButton, Qt::NoModifier, QPoint(200, 10));
  QMenu* menu = OpenedMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu, win->RulerPopup());
  ASSERT_TRUE(ClickItem(menu, "Act_RulerModePercent"));
  EXPECT_EQ(rulers->RulerMode(), TFeskRulerMode::rmPercent);
  EXPECT_EQ(GetAppOption().Worker().RulerMode, TFeskRulerMode::rmPercent);
  EXPECT_TRUE(win->Actions()->Action("Act_RulerModePercent")->isChecked());

  Key(Qt::Key_R, Qt::ControlModifier);
  ASSERT_TRUE(test::WaitUntil([&] { return !rulers->HoriRuler()->isVisible(); }));
  EXPECT_EQ(Container()->ScrollArea()->geometry().topLeft(), QPoint(0, 0));
  EXPECT_EQ(show->text(), QStringLiteral("Display ruler"));
}

// A drag down from the top ruler makes a horizontal guide handled in the left
// ruler; it is stored in the page, hidden with the rulers and brought back
// with them; Ctrl+H shows the rulers.
TEST_F(PageToolsWindowTest, AGuideDraggedFromTheTopRulerIsStoredAndFollowsTheRulers) {
  TFeskPageWorker* worker = OpenInWindow(QString());
  ASSERT_NE(worker, nullptr);
  TFeskRulerManager* rulers = ShowRulers();
  ASSERT_TRUE(rulers->HoriRuler()->isVisible());
  TRulerContent* top = rulers->HoriRuler()->Content();
  // From the ruler 150 px down into the page.
  // The offscreen window leaves the work area narrow.
  const QPoint start = top->mapFrom(rulers->HoriRuler(), QPoint(rulers->HoriRuler()->width() / 2, 10));
  ASSERT_EQ(win->childAt(top->mapTo(win, start)), top);
  Drag(top, start, start + QPoint(0, 150));
  ASSERT_EQ(Container()->Buttons().size(), 1);
  TGuideLineButton* guide = Container()->Buttons().front();
  EXPECT_FALSE(guide->IsHori()) << "a horizontal guide";
  EXPECT_EQ(guide->parentWidget(), rulers->VertRuler()->Content());
  EXPECT_TRUE(Container()->IsShowGuideLines());
  EXPECT_EQ(win->Actions()->Action("Act_ShowGuideLines")->text(), QStringLiteral("Hide all guidelines"));
  // Its place in page units: where the pointer was let go, from the page's top.
  const QPoint releasedInView = Viewport()->mapFromGlobal(top->mapToGlobal(start + QPoint(0, 150)));
  const QPointF onContent = worker->Content()->mapFromScene(View()->mapToScene(releasedInView));
  EXPECT_NEAR(guide->AbsoluteOffsetValue(), onContent.y(), 1.0);
  TFeskPage* page = worker->GetCurrentPage();
  QList<TGuideLineValue> stored = StoredGuides(page);
  ASSERT_EQ(stored.size(), 1);
  EXPECT_FALSE(stored[0].IsHori);
  EXPECT_EQ(stored[0].Value, guide->AbsoluteOffsetValue());
  EXPECT_TRUE(page->IsModified());
  // Snapping sees it in content coordinates.
  ASSERT_EQ(Container()->GuideLineList().size(), 1);
  EXPECT_NEAR(Container()->GuideLineList()[0].Value, guide->AbsoluteOffsetValue(), 1.0);

  // Ctrl+R hides the guides with the rulers, Ctrl+R brings both back.
  Key(Qt::Key_R, Qt::ControlModifier);
  ASSERT_TRUE(test::WaitUntil([&] { return !rulers->HoriRuler()->isVisible(); }));
  EXPECT_FALSE(Container()->IsShowGuideLines());
  EXPECT_FALSE(guide->Line()->isVisible());
  EXPECT_EQ(win->Actions()->Action("Act_ShowGuideLines")->text(), QStringLiteral("Display guidelines"));
  Key(Qt::Key_R, Qt::ControlModifier);
  ASSERT_TRUE(test::WaitUntil([&] { return rulers->HoriRuler()->isVisible(); }));
  EXPECT_TRUE(Container()->IsShowGuideLines()) << "the guides that were shown come back";
  EXPECT_TRUE(guide->Line()->isVisible());

  // Hidden rulers: Ctrl+H shows the guides and the rulers with them.
  Key(Qt::Key_R, Qt::ControlModifier);
  ASSERT_TRUE(test::WaitUntil([&] { return !rulers->HoriRuler()->isVisible(); }));
  Key(Qt::Key_H, Qt::ControlModifier);
  ASSERT_TRUE(test::WaitUntil([&] { return rulers->HoriRuler()->isVisible(); }));
  EXPECT_TRUE(Container()->IsShowGuideLines());
  EXPECT_EQ(win->Actions()->Action("Act_ShowRuler")->text(), QStringLiteral("Hide ruler"));
}

// A guide belongs to the page it was made on: another page opened from the
// tree shows none, and coming back shows it again.
TEST_F(PageToolsWindowTest, AGuideStaysWithItsPageAcrossAPageSwitch) {
  TFeskPageWorker* worker = OpenInWindow(QString());
  ASSERT_NE(worker, nullptr);
  TFeskPage* first = worker->GetCurrentPage();
  TFeskPage* second = nullptr;
  for (TFeskPage* page : Document()->GetAllPages()) {
    if (page != first) second = page;
  }
  ASSERT_NE(second, nullptr);
  ASSERT_TRUE(StoredGuides(second).isEmpty());
  ShowRulers();
  DragGuideFromTheTopRuler(120);
  ASSERT_EQ(Container()->Buttons().size(), 1);
  const float value = Container()->Buttons().front()->AbsoluteOffsetValue();

  test::ProjectTreeFixture::Click(Tree(), Tree()->FindTreeViewItem(second));
  ASSERT_TRUE(test::WaitUntil([&] { return worker->GetCurrentPage() == second; }));
  EXPECT_TRUE(Container()->Buttons().isEmpty()) << "the other page has no guide";
  EXPECT_TRUE(StoredGuides(second).isEmpty());
  test::ProjectTreeFixture::Click(Tree(), Tree()->FindTreeViewItem(first));
  ASSERT_TRUE(test::WaitUntil([&] { return worker->GetCurrentPage() == first; }));
  ASSERT_EQ(Container()->Buttons().size(), 1);
  EXPECT_EQ(Container()->Buttons().front()->AbsoluteOffsetValue(), value);
}

// Saving writes the guides of the page shown; a page never shown keeps its
// stored list exactly as it was written.
TEST_F(PageToolsWindowTest, SavingKeepsTheStoredGuidesOfAPageNeverShown) {
  const auto storedText = [](TFeskPage* page) {
    std::ostringstream out;
    page->GetPageDocument()->GetParamData().child("guideLines").print(out, "", pugi::format_raw);
    return out.str();
  };
  QString otherID;
  TFeskPageWorker* worker = OpenInWindow(QString(), TFeskPlatform::MtWeb, [&](TFeskDocument* document) {
    for (TFeskPage* page : document->GetAllPages()) {
      if (page == document->GetFirstPage()) continue;
      pugi::xml_node lines = page->GetPageDocument()->GetParamData().append_child("guideLines");
      pugi::xml_node line = lines.append_child("guideLine");
      line.append_attribute("isHori") = "False";
      line.append_attribute("value") = "33.50";
      otherID = page->ID();
      break;
    }
  });
  ASSERT_NE(worker, nullptr);
  TFeskPage* other = nullptr;
  for (TFeskPage* page : win->ProjectManager()->GetDocument()->GetAllPages()) {
    if (page->ID() == otherID) other = page;
  }
  ASSERT_NE(other, nullptr);
  ASSERT_NE(other, worker->GetCurrentPage());
  const std::string before = storedText(other);
  ASSERT_NE(before.find("33.50"), std::string::npos);

  ShowRulers();
  DragGuideFromTheTopRuler(120);
  ASSERT_EQ(Container()->Buttons().size(), 1);
  const QByteArray file = [&] {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }();
  ASSERT_TRUE(Offered("Act_ProjectSave"));
  Key(Qt::Key_S, Qt::ControlModifier);
  ASSERT_TRUE(test::WaitUntil([&] {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && f.readAll() != file;
  }));
  EXPECT_EQ(storedText(other), before);
  const QList<TGuideLineValue> shown = StoredGuides(worker->GetCurrentPage());
  ASSERT_EQ(shown.size(), 1);
  EXPECT_FALSE(shown.front().IsHori);
}

// The guide's menu, opened by a right click on its line, locks it (caption
// following) and deletes all guides after a Yes.
TEST_F(PageToolsWindowTest, TheGuideMenuLocksTheGuideAndDeletesAllAfterYes) {
  TFeskPageWorker* worker = OpenInWindow(QString());
  ASSERT_NE(worker, nullptr);
  TFeskRulerManager* rulers = ShowRulers();
  ASSERT_TRUE(rulers->HoriRuler()->isVisible());
  TRulerContent* left = rulers->VertRuler()->Content();
  const QPoint start = left->mapFrom(rulers->VertRuler(), QPoint(10, 200));
  ASSERT_EQ(win->childAt(left->mapTo(win, start)), left);
  Drag(left, start, start + QPoint(Container()->ScrollArea()->width() / 2, 0));
  ASSERT_EQ(Container()->Buttons().size(), 1);
  TGuideLineButton* guide = Container()->Buttons().front();
  EXPECT_TRUE(guide->IsHori()) << "a vertical guide, handled in the top ruler";
  TGuideLine* line = guide->Line();
  ASSERT_TRUE(line->isVisible());
  // A point of the line in view (it runs the page's whole height).
  const QPoint onLine(2, 100);
  // The line takes the press over the page: the view below gets nothing.
  EXPECT_EQ(win->childAt(line->mapTo(win, onLine)), line);
  Container()->SetCurrentGuidelineButton(nullptr);
  QTest::mouseClick(line, Qt::RightButton, Qt::NoModifier, onLine);
  QMenu* menu = OpenedMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu, win->GuideLinePopup());
  EXPECT_EQ(Container()->CurrentGuidelineButton(), guide);
  EXPECT_EQ(Item(menu, "Act_LockGuideLine")->text(), QStringLiteral("Lock guideline"));
  ASSERT_TRUE(ClickItem(menu, "Act_LockGuideLine"));
  EXPECT_TRUE(guide->IsLocked());
  EXPECT_TRUE(StoredGuides(worker->GetCurrentPage()).front().IsLocked);
  // A locked guide does not move.
  const int before = line->x();
  Drag(line, onLine, onLine + QPoint(40, 0));
  EXPECT_EQ(line->x(), before);

  QTest::mouseClick(line, Qt::RightButton, Qt::NoModifier, onLine);
  menu = OpenedMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(Item(menu, "Act_LockGuideLine")->text(), QStringLiteral("Unlock guideline"));
  test::ModalRecorder yes(modal::mrYes);
  ASSERT_TRUE(ClickItem(menu, "Act_DeleteAllGuidelines"));
  ASSERT_TRUE(test::WaitUntil([&] { return Container()->Buttons().isEmpty(); }));
  EXPECT_TRUE(yes.shown.join(u'|').contains(QStringLiteral("Sure to delete all guides?")));
  EXPECT_TRUE(Container()->GuideLineList().isEmpty()) << "snapping finds no guide";
  EXPECT_TRUE(StoredGuides(worker->GetCurrentPage()).isEmpty());
}

// -- the preview state ---------------------------------------------------------------

// Entering preview ends group editing, clears the selection and puts the
// component menu aside; leaving gives it back. A command parameter reaches the
// first behaviour of each event only.
TEST_F(PageToolsWindowTest, ThePreviewStatePutsTheComponentMenuAsideAndParamsReachTheFirstBehaviour) {
  TFeskPageWorker* worker = OpenInWindow(test::GroupControl(
      QStringLiteral("g"), 0, 20, 20,
      test::ShapeControl(QStringLiteral("a"), 0, 0, 0) + test::ShapeControl(QStringLiteral("b"), 1, 0, 120)));
  ASSERT_NE(worker, nullptr);
  auto* group = qobject_cast<TFeskGroup*>(Com("g"));
  Root()->SelOneItem(group);
  worker->EditGroup(group, false, nullptr);
  group->SelOneItem(Com("a"));
  worker->SetIsPreview(true);
  EXPECT_TRUE(worker->GetIsPreview());
  EXPECT_EQ(worker->GetActiveGroup(), Root()) << "group editing ended";
  EXPECT_TRUE(Root()->SelItems().isEmpty());
  EXPECT_EQ(worker->ComPopupMenu(), nullptr);
  EXPECT_TRUE(Com("a")->IsPreview()) << "the preview flag reaches every depth";
  EXPECT_TRUE(Com("g")->IsPreview());
  worker->SetIsPreview(false);
  EXPECT_EQ(worker->ComPopupMenu(), win->ComsPopup());
  EXPECT_FALSE(Com("b")->IsPreview());

  // a's click sets b's text in two behaviours; only the first takes the value.
  TInteractiveEntry* entry = Com("a")->AddEntry(nullptr);
  TInteractiveRecord record = entry->CreateNewTarget(QStringLiteral("atClick"), QStringLiteral("b"), false);
  record.Target->Commands().AssignParam(QStringLiteral("Set Text"), QString(), QString(), QStringLiteral("old"));
  TInteractiveBehaviour* second = record.Event->Behaviours().Add(std::make_unique<TInteractiveBehaviour>());
  TInteractiveTarget* later = second->Targets().Add(std::make_unique<TInteractiveTarget>());
  later->TargetID = QStringLiteral("b");
  later->Commands().AssignParam(QStringLiteral("Set Text"), QString(), QString(), QStringLiteral("old"));
  worker->UpdateComInteractiveCmdParam(Com("b"), QStringLiteral("Set Text"), QStringLiteral("new"), QString());
  QVariant first, other;
  ASSERT_TRUE(record.Target->Commands().GetCmdParamValue(QStringLiteral("Set Text"), QString(), first));
  ASSERT_TRUE(later->Commands().GetCmdParamValue(QStringLiteral("Set Text"), QString(), other));
  EXPECT_EQ(first.toString(), QStringLiteral("new"));
  EXPECT_EQ(other.toString(), QStringLiteral("old"));

  // The window hands a target's own parameter event to the same walk.
  const TInteractiveParamChangedEvent& changed = Com("b")->OnInteractiveParamChanged();
  ASSERT_TRUE(changed) << "the window binds the event on every component of the page";
  changed(Com("b"), QStringLiteral("Set Text"), QString(), QStringLiteral("newer"));
  ASSERT_TRUE(record.Target->Commands().GetCmdParamValue(QStringLiteral("Set Text"), QString(), first));
  ASSERT_TRUE(later->Commands().GetCmdParamValue(QStringLiteral("Set Text"), QString(), other));
  EXPECT_EQ(first.toString(), QStringLiteral("newer"));
  EXPECT_EQ(other.toString(), QStringLiteral("old"));
}

// -- the lock layer --------------------------------------------------------------

// A team page the user does not hold: the work area is covered, a click shows
// the panel and selects nothing, the keys change nothing; the link asks once.
TEST_F(PageToolsWindowTest, ALockedTeamPageIsCoveredAndItsKeysChangeNothing) {
  TFeskPageWorker* worker = OpenInWindow(test::ShapeControl(QStringLiteral("a"), 0, 20, 20) +
                                         test::ShapeControl(QStringLiteral("b"), 1, 20, 200));
  ASSERT_NE(worker, nullptr);
  TFeskPageWorkerLockLayer* layer = Container()->ScrollArea()->LockLayer();
  // A personal project is never locked.
  platform::MessageBus::Default().Publish(TFeskPageLockedMessage(false));
  EXPECT_FALSE(layer->IsLocked());
  EXPECT_FALSE(layer->isVisible());

  // Before the lock: b deleted (one undo step), a copied.
  Root()->SelOneItem(Com("b"));
  ASSERT_TRUE(Offered("Act_DeleteCom"));
  Key(Qt::Key_Delete);
  ASSERT_EQ(Com("b"), nullptr);
  Root()->SelOneItem(Com("a"));
  Key(Qt::Key_C, Qt::ControlModifier);

  SetCurrentProjectType(TFeskProjectType::ptTeamProject);
  platform::MessageBus::Default().Publish(TFeskPageLockedMessage(false));
  ASSERT_TRUE(layer->IsLocked());
  ASSERT_TRUE(layer->isVisible());
  // The property side panel and the rulers are locked with it.
  ASSERT_NE(win->PropPanelContainer()->LockLayer(), nullptr);
  EXPECT_TRUE(win->PropPanelContainer()->LockLayer()->IsLocked());
  EXPECT_EQ(win->PropPanelContainer()->LockLayer()->geometry(), win->PropPanelContainer()->rect());
  EXPECT_TRUE(Container()->RulerManager()->HoriRuler()->IsLocked());
  EXPECT_TRUE(Root()->SelItems().isEmpty());
  EXPECT_EQ(layer->cursor().shape(), Qt::ForbiddenCursor);
  EXPECT_EQ(layer->Panel()->cursor().shape(), Qt::ArrowCursor);
  EXPECT_EQ(layer->LockText()->cursor().shape(), Qt::PointingHandCursor);

  // A click on the component goes to the layer: the panel shows, nothing is selected.
  const QPoint onA = OnView(Com("a"), QPointF(50, 30));
  QWidget* under = win->childAt(Viewport()->mapTo(win, onA));
  ASSERT_EQ(under, layer);
  QTest::mouseClick(layer, Qt::LeftButton, Qt::NoModifier, layer->mapFromGlobal(Viewport()->mapToGlobal(onA)));
  EXPECT_TRUE(layer->Panel()->isVisible());
  EXPECT_TRUE(Root()->SelItems().isEmpty());
  EXPECT_EQ(layer->LockText()->text(), QStringLiteral("Click here to edit."));
  EXPECT_EQ(layer->Text()->text(), QStringLiteral("The current page can't be edited."));
  // Nobody holds the page: the icon is dark grey.
  const QImage icon = layer->Icon()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
  EXPECT_EQ(icon.pixel(3, 24), TFeskPageWorkerLockLayer::kCanUnlockColor);
  layer->SetIsCanUnLock(false);
  EXPECT_EQ(layer->Icon()->grab().toImage().convertToFormat(QImage::Format_ARGB32).pixel(3, 24),
            TFeskPageWorkerLockLayer::kCannotUnlockColor);

  // The keys change nothing.
  const int items = static_cast<int>(Root()->Items().size());
  for (auto [key, modifiers] : {std::pair{Qt::Key_Delete, Qt::KeyboardModifiers(Qt::NoModifier)},
                                {Qt::Key_V, Qt::KeyboardModifiers(Qt::ControlModifier)},
                                {Qt::Key_Z, Qt::KeyboardModifiers(Qt::ControlModifier)}}) {
    win->RequestActionsUpdate();
    test::DrainPostedEvents();
    Key(key, modifiers);
    test::DrainPostedEvents();
    EXPECT_EQ(static_cast<int>(Root()->Items().size()), items) << key;
  }
  EXPECT_EQ(Com("b"), nullptr) << "the deletion is not undone";

  // The link asks for the lock once; the panel's cross hides the panel.
  int asked = 0;
  auto bound = Container()->ScrollArea()->OnLockPageRequest;
  Container()->ScrollArea()->OnLockPageRequest = [&](TFeskPageWorkScrollArea* area) {
    ++asked;
    if (bound) bound(area);
  };
  QTest::mouseClick(layer->LockText(), Qt::LeftButton);
  EXPECT_EQ(asked, 1);
  QTest::mouseClick(layer->CloseIcon(), Qt::LeftButton);
  EXPECT_FALSE(layer->Panel()->isVisible());
  // Granted: the layer goes.
  platform::MessageBus::Default().Publish(TFeskPageLockedMessage(true));
  EXPECT_FALSE(layer->isVisible());
  EXPECT_FALSE(win->PropPanelContainer()->LockLayer()->IsLocked());
  EXPECT_FALSE(Container()->RulerManager()->HoriRuler()->IsLocked());
  SetCurrentProjectType(TFeskProjectType::ptPersonalProject);
}

// -- a pasted style on auto-sized texts --------------------------------------

// A centred, larger or smaller style pasted by Ctrl+C and Ctrl+Shift+V on an
// auto-sized label re-fits it; Ctrl+Z puts it back where and as large as it was.
TEST_F(PageToolsWindowTest, UndoingAStylePastedOnAnAutoSizedLabelPutsItBackWhereItWas) {
  const struct {
    const char* style;
    const char* target;
  } rows[] = {
      {"<textSize>30</textSize><textAlign>HaCenter</textAlign><textVAlign>VaBottom</textVAlign>", ""},
      {"<textSize>9</textSize><textAlign>HaRight</textAlign><textVAlign>VaTop</textVAlign>", ""},
      {"<textSize>30</textSize>", "<textAlign>HaRight</textAlign><textVAlign>VaBottom</textVAlign>"},
      {"<textSize>9</textSize><textAlign>HaLeft</textAlign>", "<textAlign>HaCenter</textAlign>"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.style + std::string(" on ") + row.target);
    const QString controls =
        QStringLiteral(R"(<control controlID="src" controlTypeID="Label" x="20" y="20" w="80" h="20" zOrder="0">)"
                       R"(<text>Source</text>%1</control>)"
                       R"(<control controlID="dst" controlTypeID="Label" x="200" y="120" w="80" h="20" zOrder="1">)"
                       R"(<text>A longer target text</text>%2</control>)")
            .arg(QString::fromLatin1(row.style), QString::fromLatin1(row.target));
    TFeskPageWorker* worker = OpenInWindow(controls);
    ASSERT_NE(worker, nullptr);
    ASSERT_TRUE(RoomyView());
    TFeskComponent* target = Com("dst");
    const QRectF before(target->GetX(), target->GetY(), target->Width(), target->Height());
    QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::NoModifier, OnView(Com("src"), QPointF(5, 5)));
    Key(Qt::Key_C, Qt::ControlModifier);
    QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::NoModifier, OnView(target, QPointF(5, 5)));
    ASSERT_EQ(Root()->SelItems(), TFeskComList{target});
    ASSERT_TRUE(Offered("Act_PasteStyle"));
    Key(Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_NE(QRectF(target->GetX(), target->GetY(), target->Width(), target->Height()), before)
        << "the style re-fits the label";
    ASSERT_TRUE(Offered("Act_Undo"));
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(QRectF(target->GetX(), target->GetY(), target->Width(), target->Height()), before);
  }
}

// -- a text area's line spacing ----------------------------------------------

// The line spacing typed into the text area's property row spaces its lines
// that much further apart on the page.
TEST_F(PageToolsWindowTest, TheLineSpacingTypedIntoATextAreasRowSpacesItsLinesApart) {
  TFeskPageWorker* worker = OpenInWindow(QStringLiteral(
      R"(<control controlID="ta" controlTypeID="TextArea" x="20" y="20" w="240" h="200" zOrder="0">)"
      R"(<text>Mm%0D%0AMm%0D%0AMm</text></control>)"));
  ASSERT_NE(worker, nullptr);
  ASSERT_TRUE(RoomyView());
  auto* area = dynamic_cast<TFeskTextComponent*>(Com("ta"));
  ASSERT_NE(area, nullptr);
  // The rows of the area's inside that hold ink, as the view shows it.
  const auto inkSpan = [&] {
    QImage shown(Viewport()->size(), QImage::Format_ARGB32);
    shown.fill(Qt::white);
    QPainter painter(&shown);
    painter.drawImage(0, 0, Viewport()->grab().toImage());
    const QRect inside = QRect(OnView(area, QPointF(0, 0)), OnView(area, QPointF(area->Width(), area->Height())))
                             .adjusted(8, 8, -8, -8) &
                         shown.rect();
    int first = -1, last = -1;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
      for (int x = inside.left(); x <= inside.right(); ++x) {
        if (qGray(shown.pixel(x, y)) < 128) {
          if (first < 0) first = y;
          last = y;
          break;
        }
      }
    }
    return last - first;
  };
  QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::NoModifier, OnView(area, QPointF(120, 100)));
  TFeskPropPanelContainer* panel = win->PropPanelContainer();
  ASSERT_TRUE(test::WaitUntil([&] { return panel->CurrentComList() == QList<TFeskComponent*>{area}; }));
  TLsSpinBox* spin = nullptr;
  for (TFeskPropPanelBase* part : panel->PropPanelList()) {
    if (TPropLayout* row = part->FindRow(QStringLiteral("LineSpacingMultiple"))) spin = qobject_cast<TLsSpinBox*>(row->Editor());
  }
  ASSERT_NE(spin, nullptr);
  ASSERT_TRUE(spin->isEnabled());
  const auto typeSpacing = [&](const QString& value) {
    spin->setFocus();
    spin->selectAll();
    QTest::keyClicks(spin, value);
    QTest::keyClick(spin, Qt::Key_Return);
  };
  const int initial = inkSpan();
  typeSpacing(QStringLiteral("1.5"));
  ASSERT_FLOAT_EQ(area->LineSpacingMultiple()->Value, 1.5f);
  const float narrow = area->LineSpacingValue();
  const int before = inkSpan();
  typeSpacing(QStringLiteral("2.5"));
  ASSERT_FLOAT_EQ(area->LineSpacingMultiple()->Value, 2.5f);
  const float wide = area->LineSpacingValue();
  EXPECT_GT(wide, narrow);
  // Three lines: two gaps grow by the difference, at the view's zoom.
  const double zoom = (OnView(area, QPointF(0, 100)).y() - OnView(area, QPointF(0, 0)).y()) / 100.0;
  EXPECT_NEAR(inkSpan() - before, 2 * (wide - narrow) * zoom, 2) << narrow << " " << wide << " " << before << " " << initial;
}

// -- the project's favourite colours -----------------------------------------

// The colour box of a property row offers the open project's favourite colours;
// its "+" adds the box's colour to them and a swatch's "Remove" takes one away,
// each a change of the project that a save or close must keep.
TEST_F(PageToolsWindowTest, AColourRowsBoxOffersTheProjectsFavouritesAndAddsToThem) {
  TFeskPageWorker* worker = OpenInWindow(test::ShapeControl(QStringLiteral("s"), 0, 20, 20), TFeskPlatform::MtWeb,
                                         [](TFeskDocument* document) {
                                           for (TAlphaColor color : {0xFF112233u, 0xFF445566u}) {
                                             auto value = std::make_unique<TColorValue>();
                                             value->Color = color;
                                             document->ColorParams().AddFavoriteColor(std::move(value));
                                           }
                                         });
  ASSERT_NE(worker, nullptr);
  ASSERT_TRUE(RoomyView());
  const TLsColorBoxExpandModes modes = GlobalExpandModes();
  const auto restore = qScopeGuard([&] { GlobalExpandModes() = modes; });
  GlobalExpandModes().Include(TLsColorBoxExpandMode::emFavorite);
  QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::NoModifier, OnView(Com("s"), QPointF(50, 30)));
  TFeskPropPanelContainer* panel = win->PropPanelContainer();
  ASSERT_TRUE(test::WaitUntil([&] { return panel->CurrentComList() == QList<TFeskComponent*>{Com("s")}; }));
  TLsComboColorBox* box = nullptr;
  for (TFeskPropPanelBase* part : panel->PropPanelList()) {
    if (TPropLayout* row = part->FindRow(QStringLiteral("Color"))) box = qobject_cast<TLsComboColorBox*>(row->Editor());
  }
  ASSERT_NE(box, nullptr);
  QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, box->rect().center());
  ASSERT_TRUE(test::WaitUntil([&] { return box->IsDroppedDown(); }));
  TFavColorSelector* favourites = box->ProjectFavColorSelector();
  ASSERT_NE(favourites, nullptr);
  ASSERT_TRUE(favourites->isVisible());
  ASSERT_EQ(favourites->Items().size(), 2u);
  // The swatches show the colours without their opacity.
  EXPECT_EQ(favourites->Items()[0]->Color() & 0xFFFFFFu, 0x112233u);
  EXPECT_EQ(favourites->Items()[1]->Color() & 0xFFFFFFu, 0x445566u);

  // The project's marker in the page tree, checked against what a save or close reads.
  const auto marked = [&] {
    TFeskTreeViewItem* row = Tree()->FindTreeViewItem(Document()->GetMainModule());
    EXPECT_NE(row, nullptr);
    const bool shown = row != nullptr && row->IsModified();
    EXPECT_EQ(shown, win->ProjectManager()->CanSave());
    return shown;
  };
  ASSERT_FALSE(marked());

  QTest::mouseClick(favourites->AddButton(), Qt::LeftButton, Qt::NoModifier, favourites->AddButton()->rect().center());
  const auto& stored = Document()->ColorParams().FavoriteColors();
  ASSERT_EQ(stored.size(), 3u);
  EXPECT_EQ(stored[2]->Color, box->Color());
  EXPECT_EQ(favourites->Items().size(), 3u);
  EXPECT_TRUE(marked()) << "an added favourite marks the project modified";
  box->Close(false);

  ASSERT_TRUE(Offered("Act_ProjectSave"));
  win->Actions()->Action("Act_ProjectSave")->trigger();
  ASSERT_FALSE(marked());
  QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, box->rect().center());
  ASSERT_TRUE(test::WaitUntil([&] { return box->IsDroppedDown(); }));
  ASSERT_EQ(favourites->Items().size(), 3u);
  QWidget* first = favourites->Items()[0];
  QTest::mouseClick(first, Qt::RightButton, Qt::NoModifier, first->rect().center());
  ASSERT_TRUE(test::WaitUntil([&] { return favourites->PopupMenu()->isVisible(); }));
  QMenu* menu = favourites->PopupMenu();
  ASSERT_EQ(menu->actions().size(), 1);
  QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(menu->actions().first()).center());
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[0]->Color, 0xFF445566u);
  EXPECT_TRUE(marked()) << "a removed favourite marks the project modified";
  box->Close(false);
}

// -- the link animation layer ------------------------------------------------

// The link animation layer waits hidden in the work area and moves into the
// work container with the first page editor, covering it as the window resizes.
TEST_F(PageToolsWindowTest, TheLinkAnimationLayerMovesIntoTheWorkContainerAndCoversItHidden) {
  TFrm_Main& form = ShownWindow();
  ASSERT_NE(form.LinkAniLayout(), nullptr);
  if (form.FeskPageWorker() == nullptr) {
    EXPECT_EQ(form.LinkAniLayout()->parentWidget(), form.Control(QStringLiteral("Lay_WorkArea")));
  }
  ASSERT_NE(OpenInWindow(QString()), nullptr);
  TLinkAniLayer* layer = win->LinkAniLayout();
  ASSERT_EQ(layer->parentWidget(), Container());
  EXPECT_FALSE(layer->isVisible());
  win->resize(win->width() + 40, win->height() + 30);
  ASSERT_TRUE(test::WaitUntil([&] { return layer->geometry() == Container()->rect(); }));
  layer->show();
  for (QLabel* image : {layer->LinkAniImage(), layer->LinkTargetAniImage()}) {
    EXPECT_TRUE(test::WaitUntil([&] { return image->geometry() == layer->rect(); })) << image->objectName().toStdString();
  }
  layer->hide();
  ASSERT_TRUE(win->CloseProject(false));
  win->OpenProjectFromFile(path, true);
  ASSERT_NE(win->FeskPageWorker(), nullptr);
  EXPECT_EQ(layer->parentWidget(), Container()) << "the next editor finds it in place";
  EXPECT_FALSE(layer->isVisible());
}

}  // namespace tavlo::app
