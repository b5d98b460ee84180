/*
 * Drives the main window the way a user would, with key presses, mouse clicks and triggered
 * actions, then checks the page's components, the selection, the undo position and the keyboard
 * focus. A test first opens a project, either by wiring a page into the editor directly or by
 * letting the window open the file; both ways set the window and root group that the other helpers
 * read, so those helpers must come after. Most keys also need two things first: focus on the right
 * widget and an action already enabled by the idle update. Focus, cursor position, clipboard and
 * application options are shared by the whole process, so tests set what they depend on.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QPointer>
#include <QCursor>
#include <QGraphicsView>
#include <QLineEdit>
#include <QMap>
#include <QTest>
#include <pugixml.hpp>

#include "app/main_actions.h"
#include "app/main_facade.h"
#include "app/main_form.h"
#include "app/panels/project_tree.h"
#include "app/short_cut.h"
#include "components/base/fesk_group.h"
#include "components/base/fesk_root_group.h"
#include "components/base/fesk_text_component.h"
#include "components/basic/image_kind.h"
#include "core/interaction_model.h"
#include "core/undo_manager.h"
#include "document/fesk_document.h"
#include "document/page_document.h"
#include "document/page_tree.h"
#include "document/project_manager.h"
#include "editor/overlays/select_frame.h"
#include "editor/overlays/text_inputer.h"
#include "editor/page_work_container.h"
#include "editor/page_work_scroll_area.h"
#include "editor/page_worker.h"
#include "editor/page_worker_content.h"
#include "foundation/app_option.h"
#include "foundation/runtime_options.h"
#include "main_window_project_fixture.h"
#include "main_window_rig.h"
#include "modal_recorder.h"
#include "properties/prop_state_manager.h"
#include "properties/state_button.h"
#include "project_tree_fixture.h"
#include "toolkit/search_edit.h"
#include "toolkit/toolkit_types.h"

namespace tavlo::app {
namespace {

using test::GroupControl;
using test::SetControls;
using test::ShapeControl;

// The default parse options of pugixml do not trim text, so blanks at the start of a value reach
// the comparisons below unchanged.
TEST(ShortCutResourceTest, ListsTheSixtyFiveEntriesInEveryLanguageWithTheirBlanksKept) {
  const QByteArray text = ShortCutResource();
  pugi::xml_document document;
  ASSERT_TRUE(document.load_buffer(text.constData(), static_cast<size_t>(text.size())));
  pugi::xml_node root = document.child("shortcut");
  ASSERT_TRUE(root);
  std::vector<pugi::xml_node> items;
  for (pugi::xml_node item : root.children("item")) items.push_back(item);
  // Stops here on a wrong count, because the checks below index items by fixed position.
  ASSERT_EQ(items.size(), 65u);
  for (size_t i = 0; i < items.size(); ++i) {
    // Cloud sync and the last three have no Mac keys.
    const bool lastThree = i == 50 || i >= 62;
    // The index counts from zero: 50 is entry 51, and 62 to 64 are entries 63 to 65. That makes
    // four entries without a Mac side and 61 with one.
    EXPECT_TRUE(items[i].child("win")) << i;
    EXPECT_EQ(static_cast<bool>(items[i].child("mac")), !lastThree) << i;
    for (const char* platform : {"win", "mac"}) {
      pugi::xml_node side = items[i].child(platform);
      // A missing Mac side was already checked above, so there is nothing more to compare for it.
      if (!side) continue;
      // The English value is the reference. Names may differ by language and must only be
      // non-empty, while the key text has to be the same in all four.
      const QString value = QString::fromUtf8(side.child("enUS").child("value").text().get());
      for (const char* language : {"zhCN", "zhTW", "enUS", "jaJP"}) {
        pugi::xml_node entry = side.child(language);
        ASSERT_TRUE(entry.child("name")) << i << platform << language;
        EXPECT_FALSE(QString::fromUtf8(entry.child("name").text().get()).isEmpty()) << i << platform << language;
        EXPECT_EQ(QString::fromUtf8(entry.child("value").text().get()), value) << i << platform << language;
      }
    }
  }
  // Takes the entry number counted from one, so en(65, ...) reads items[64], the last entry.
  const auto en = [&](size_t number, const char* platform, const char* field) {
    return QString::fromUtf8(items[number - 1].child(platform).child("enUS").child(field).text().get());
  };
  // Entry 13 starts with a blank on Windows and without one on the Mac, so trimming or evening out
  // the two sides would fail here.
  EXPECT_EQ(en(13, "win", "value"), QStringLiteral(" Ctrl + Up / Down"));
  EXPECT_EQ(en(13, "mac", "value"), QStringLiteral("Command + Up / Down"));
  EXPECT_EQ(en(34, "win", "name"), QStringLiteral(" End editing group"));
  EXPECT_EQ(en(1, "mac", "value"), QStringLiteral("Command + Shift + N"));
  EXPECT_EQ(en(61, "win", "value"), QStringLiteral("/"));
  EXPECT_EQ(en(65, "win", "name"), QStringLiteral("View keyboard shortcuts"));
  EXPECT_EQ(en(65, "win", "value"), QStringLiteral("Ctrl + F1"));
}

// The whole text has to be one known letter: "bb" gives an empty type although it starts with a
// valid letter, and so do a blank and an empty string.
TEST(SingleLetterTest, EachLetterNamesItsKindInEitherCaseAndAnythingElseNone) {
  const struct {
    const char* text;
    const char* type;
  } cases[] = {{"b", "Button"}, {"a", "Label"},     {"t", "TextArea"}, {"s", "Shape"}, {"c", "Icon"},
               {"e", "Image"},  {"r", "TextInput"}, {"x", "Line"},     {"B", "Button"}, {"X", "Line"},
               {"q", ""},       {"/", ""},          {"", ""},          {"bb", ""},      {" ", ""}};
  for (const auto& c : cases) {
    EXPECT_EQ(TFrm_Main::GetSingleLetterComType(QString::fromLatin1(c.text)), QString::fromLatin1(c.type)) << c.text;
  }
}

// The real window with a project open on its first page.
class MainKeysTest : public test::MainWindowProjectFixture {
 protected:
  // Runtime options are static and outlive a test. Resetting them on both sides keeps a flag such
  // as isLinkDraging from leaking in or out, even when a failed assertion ends a test early.
  void SetUp() override {
    MainWindowProjectFixture::SetUp();
    TAppRuntimeOptions::Reset();
  }
  void TearDown() override {
    TAppRuntimeOptions::Reset();
    MainWindowProjectFixture::TearDown();
  }

  // Opens a project whose first page holds the controls and shows it in the
  // window's editor, the selection frame focused.
  TFeskPageWorker* OpenPage(const QString& controls) {
    form = &ShownWindow();
    // Qt reports a focus widget only for the active window, so the focus waits below depend on
    // this.
    form->activateWindow();
    // The counter lives across calls, so each project gets a name of its own: keys1, keys2 and so
    // on.
    static int made = 0;
    const QString path = MakeProject(QStringLiteral("keys%1").arg(++made), TFeskPlatform::MtWeb,
                                     [&](TFeskDocument* document) { SetControls(document->GetFirstPage(), controls); });
    // The fatal ASSERT macros of googletest work only in functions returning void. This one
    // returns a pointer, so it uses EXPECT and leaves it to the caller to assert that the result
    // is not null.
    EXPECT_NE(Open(path), nullptr);
    // The window and the main facade both get the manager before the worker is created from the
    // document's parameters.
    form->SetProjectManager(manager.get());
    GetMain().SetProjectManager(manager.get());
    form->CreatePageWorker(manager->GetDocument()->ProjectParam().Params);
    TFeskPageWorker* worker = form->FeskPageWorker();
    EXPECT_NE(worker, nullptr);
    if (worker == nullptr) return nullptr;
    EXPECT_TRUE(worker->LoadPage(manager->GetDocument()->GetFirstPage(), false, false));
    // Read after the load, so it is the root group of the page now shown. A test that switches
    // pages has to read it again.
    root = worker->GetRootGroup();
    FocusFrame();
    return worker;
  }
  // Opens a project whose first page holds the controls as the window opens
  // one, so that a press on the view picks what lies under it.
  TFeskPageWorker* OpenThroughWindow(const QString& controls) {
    form = &ShownWindow();
    form->activateWindow();
    // A separate counter with a different prefix, so these project names cannot clash with those
    // of OpenPage.
    static int made = 0;
    const QString path = MakeProject(QStringLiteral("opened%1").arg(++made), TFeskPlatform::MtWeb,
                                     [&](TFeskDocument* document) { SetControls(document->GetFirstPage(), controls); });
    // The tree display is registered before the window opens the project; some tests later fetch
    // it from the project manager and click in it.
    RegisterProjectTreeDisplay();
    form->OpenProjectFromFile(path, true);
    TFeskPageWorker* worker = form->FeskPageWorker();
    // The frame is not focused here, unlike in OpenPage. Tests that start this way press on a
    // component first or call FocusFrame themselves.
    if (worker != nullptr) root = worker->GetRootGroup();
    return worker;
  }
  // A plain press on a point of a component in the view.
  void PressOn(TFeskComponent* com, QPointF local) {
    // The point goes from the component's own coordinates to the scene and then to viewport
    // pixels. The click is sent to the viewport because that is the widget of a graphics view that
    // receives mouse input.
    QGraphicsView* view = form->PageWorkContainer()->ScrollArea()->View();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->mapFromScene(com->mapToScene(local)));
  }
  void FocusFrame() {
    // Two levels of focus are involved: the view must be Qt's focus widget, and the frame must be
    // the focus item within its scene. The wait compares with the view because a graphics item is
    // never reported as the focus widget.
    QGraphicsView* view = form->PageWorkContainer()->ScrollArea()->View();
    view->setFocus();
    form->FeskPageWorker()->GetSelFrame()->AsControl()->setFocus();
    EXPECT_TRUE(test::WaitUntil([&] { return QApplication::focusWidget() == view; }));
  }
  // Looks below the current root, nested groups included, so Com("x") finds a shape inside group
  // g. It depends on root belonging to the page now shown.
  TFeskComponent* Com(const char* id) const { return root->GetComByID(QString::fromLatin1(id), true); }
  // Each group holds its own selection, so pass the group being edited, not always the root. The
  // worker is told once, after the whole list has been added.
  void Select(TFeskGroup* group, const QList<TFeskComponent*>& coms) {
    group->SelNone(false);
    for (TFeskComponent* com : coms) group->AddComToSelItems(com);
    form->FeskPageWorker()->UpdateSelection(true);
  }
  QAction* Action(const char* name) const { return form->Actions()->Action(name); }
  // Waits for the idle update pass to offer the action.
  bool Offered(const char* name) const {
    // Asks for an update on each poll. Qt does not fire the shortcut of a disabled action, so a
    // key pressed before this succeeds could do nothing and look like a failure of the command.
    return test::WaitUntil([&] {
      form->RequestActionsUpdate();
      return Action(name)->isEnabled();
    });
  }
  void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // Sends the key to whatever holds the focus, as a keyboard would, and falls back to the window
    // when nothing does.
    QWidget* target = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : form;
    QTest::keyClick(target, key, modifiers);
  }
  // The position in the current page's undo history. Tests compare it before and after a command
  // and do not rely on its absolute value.
  int UndoSteps() const { return form->FeskPageWorker()->GetUndoManager()->CurrentPage()->Header(); }

  TFrm_Main* form = nullptr;
  TFeskRootGroup* root = nullptr;
};

// One Escape undoes one level at a time: first an open popup, then the selection, then the edited
// group. At the root there is nothing left to end.
TEST_F(MainKeysTest, EscapeDeselectsThenEndsTheEditedGroupAndDoesNothingWhileALinkIsDragged) {
  TFeskPageWorker* worker = OpenPage(GroupControl(QStringLiteral("g"), 0, 300, 200,
                                              ShapeControl(QStringLiteral("x"), 0, 0, 0) +
                                                  ShapeControl(QStringLiteral("y"), 1, 150, 0)));
  ASSERT_NE(worker, nullptr);
  auto* group = qobject_cast<TFeskGroup*>(Com("g"));
  ASSERT_NE(group, nullptr);
  worker->EditGroup(group, false, nullptr);
  ASSERT_EQ(worker->GetActiveGroup(), group);
  Select(group, {Com("x")});
  FocusFrame();

  // The side panel's state popup for the selected shape: Escape only closes it.
  TStateButton* stateButton = nullptr;
  // The side panel may show its buttons some time after the selection, so this polls. If several
  // are visible, the last one found is used.
  ASSERT_TRUE(test::WaitUntil([&] {
    for (TStateButton* button : form->findChildren<TStateButton*>()) {
      if (button->isVisible()) stateButton = button;
    }
    return stateButton != nullptr;
  }));
  QTest::mouseClick(stateButton, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  // Puts the keys back on the page after the click in the panel. The popup has to survive this,
  // which the next line checks before Escape is pressed.
  FocusFrame();
  ASSERT_TRUE(GetPropStateManager().IsPopup());
  Press(Qt::Key_Escape);
  EXPECT_FALSE(GetPropStateManager().IsPopup());
  EXPECT_EQ(group->SelItems().size(), 1) << "closing the popup keeps the selection";
  EXPECT_EQ(worker->GetActiveGroup(), group);

  // Setting the flag by hand stands in for a real drag. It has to be cleared before the next
  // Escape, which would otherwise be ignored too.
  TAppRuntimeOptions::SetProperties(QStringLiteral("isLinkDraging"), true);
  Press(Qt::Key_Escape);
  EXPECT_EQ(group->SelItems().size(), 1) << "a link drag keeps everything";
  EXPECT_EQ(worker->GetActiveGroup(), group);
  TAppRuntimeOptions::SetProperties(QStringLiteral("isLinkDraging"), false);

  Press(Qt::Key_Escape);
  EXPECT_TRUE(group->SelItems().isEmpty());
  EXPECT_EQ(worker->GetActiveGroup(), group) << "the first Escape only deselects";
  Press(Qt::Key_Escape);
  EXPECT_EQ(worker->GetActiveGroup(), static_cast<TFeskGroup*>(root));
  Press(Qt::Key_Escape);
  EXPECT_EQ(worker->GetActiveGroup(), static_cast<TFeskGroup*>(root));
  // Three more Escapes ended the edit but removed nothing: g is still the page's single item.
  EXPECT_EQ(root->Items().size(), 1);
}

// Runs both keys under each setting and compares the item count before and after, so Delete and
// Backspace are held to the same result.
TEST_F(MainKeysTest, BackspaceDeletesExactlyWhenDeleteWould) {
  TFeskPageWorker* worker = OpenPage(ShapeControl(QStringLiteral("a"), 0, 10, 10) + ShapeControl(QStringLiteral("b"), 1, 200, 10) +
                                     GroupControl(QStringLiteral("g"), 2, 300, 200, ShapeControl(QStringLiteral("x"), 0, 0, 0) +
                                                                         ShapeControl(QStringLiteral("y"), 1, 150, 0)));
  ASSERT_NE(worker, nullptr);
  auto* group = qobject_cast<TFeskGroup*>(Com("g"));
  ASSERT_NE(group, nullptr);
  enum class TSetting { Normal, ShortCutsOff, GroupForbids };
  const struct {
    TSetting setting;
    bool deletes;
  } cases[] = {
      {TSetting::ShortCutsOff, false},
      {TSetting::GroupForbids, false},
      {TSetting::Normal, true},
  };
  // The deleting case comes last because it uses up the shapes. The first two leave the page as it
  // was; then Delete takes a, Backspace takes b, and only g remains.
  for (const auto& c : cases) {
    for (Qt::Key key : {Qt::Key_Delete, Qt::Key_Backspace}) {
      TFeskGroup* active = root;
      if (c.setting == TSetting::GroupForbids) {
        worker->EditGroup(group, false, nullptr);
        // The group's edit mode forbids deleting its children, so here the victim is x inside g
        // and not a shape of the page.
        group->SetEditMode(TModeGroupEditMode::emCreateDeleteChildDeny);
        active = group;
      }
      TFeskComponent* victim = active->Items().first();
      Select(active, {victim});
      FocusFrame();
      // The action must be enabled in all three settings. A key without effect is then due to the
      // setting under test and not to a disabled action.
      ASSERT_TRUE(Offered("Act_DeleteCom"));
      // This has to follow FocusFrame, since focusing the selection frame turns the edit shortcuts
      // back on.
      if (c.setting == TSetting::ShortCutsOff) form->DisableEditShortCuts();
      const qsizetype before = active->Items().size();
      Press(key);
      EXPECT_EQ(active->Items().size(), c.deletes ? before - 1 : before) << static_cast<int>(c.setting) << key;
      if (c.setting == TSetting::ShortCutsOff) form->EnableEditShortCuts();
      // Leaves the group again so that the next round starts with the root as the active group.
      if (c.setting == TSetting::GroupForbids) worker->EndEditAllGroup();
    }
  }
  EXPECT_EQ(root->Items().size(), 1) << "Delete and Backspace each took one of the page's shapes";
}

TEST_F(MainKeysTest, BAddsAButtonUnderTheMouseOnlyOverThePageWithTheOptionOnAndNoEditBoxFocused) {
  TFeskPageWorker* worker = OpenPage(QString());
  ASSERT_NE(worker, nullptr);
  QGraphicsView* view = form->PageWorkContainer()->ScrollArea()->View();
  // The global place of a point of the page content.
  const auto onScreen = [&](QPointF content) {
    // Maps from page content through scene and viewport to the screen, because QCursor::setPos
    // takes global coordinates.
    return view->viewport()->mapToGlobal(view->mapFromScene(worker->Content()->mapToScene(content)));
  };
  // The panel is the parent and owns the edit box, so the test does not delete it.
  auto* edit = new QLineEdit(form->Control(QStringLiteral("Pnl_Right")));
  edit->show();
  enum class TCase { OverPage, InEditBox, OutsideScrollArea, OptionOff };
  const struct {
    TCase setting;
    bool adds;
  } cases[] = {
      {TCase::InEditBox, false}, {TCase::OutsideScrollArea, false}, {TCase::OptionOff, false}, {TCase::OverPage, true}};
  // The one adding case runs last, so the earlier cases can check that the page is still empty.
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.setting));
    GetAppOption().IsUseSingleLetterShortcut = c.setting != TCase::OptionOff;
    QWidget* area = form->PageWorkContainer()->ScrollArea();
    // Four pixels left of the scroll area at half its height, which is just outside it. The other
    // cases point at (40, 50) in the page content.
    QCursor::setPos(c.setting == TCase::OutsideScrollArea ? area->mapToGlobal(QPoint(-4, area->height() / 2))
                                                          : onScreen(QPointF(40, 50)));
    if (c.setting == TCase::InEditBox) {
      edit->setFocus();
      ASSERT_TRUE(test::WaitUntil([&] { return QApplication::focusWidget() == edit; }));
    } else {
      FocusFrame();
    }
    const int steps = UndoSteps();
    // The same key press in all four cases; only focus, pointer position and the option differ.
    Press(Qt::Key_B);
    if (!c.adds) {
      EXPECT_TRUE(root->Items().isEmpty());
      EXPECT_EQ(UndoSteps(), steps);
      continue;
    }
    ASSERT_EQ(root->Items().size(), 1);
    TFeskComponent* added = root->Items().front();
    EXPECT_EQ(added->TypeID(), QStringLiteral("Button"));
    // The new button's position is exactly the content point under the mouse.
    EXPECT_EQ(added->Position(), QPointF(40, 50));
    EXPECT_EQ(root->SelItems(), TFeskComList{added});
    EXPECT_EQ(UndoSteps(), steps + 1);
  }
  // Only the InEditBox round had the focus here, so a single b shows that the other three presses
  // did not reach the box.
  EXPECT_EQ(edit->text(), QStringLiteral("b")) << "the edit box took its letter";
}

// Builds a group by keys alone, saves it, closes the project and opens the same file again, then
// compares positions taken before closing with those read back.
TEST_F(MainKeysTest, AGroupMadeByKeysSavesAndComesBackWhenTheWindowOpensTheFileAgain) {
  form = &ShownWindow();
  form->activateWindow();
  const QString path = MakeProject(QStringLiteral("M"), TFeskPlatform::MtWeb,
                                   [](TFeskDocument* document) { SetControls(document->GetFirstPage(), QString()); });
  RegisterProjectTreeDisplay();
  form->OpenProjectFromFile(path, true);
  ASSERT_EQ(form->windowTitle(), QStringLiteral("M"));
  TFeskPageWorker* worker = form->FeskPageWorker();
  ASSERT_NE(worker, nullptr);
  root = worker->GetRootGroup();
  GetAppOption().IsUseSingleLetterShortcut = true;
  QGraphicsView* view = form->PageWorkContainer()->ScrollArea()->View();
  const auto pointAt = [&](QPointF content) {
    QCursor::setPos(view->viewport()->mapToGlobal(view->mapFromScene(worker->Content()->mapToScene(content))));
  };
  FocusFrame();
  // The pointer is placed before each letter because the new component lands under it. The two
  // points are 120 units apart vertically.
  pointAt(QPointF(40, 50));
  Press(Qt::Key_B);
  pointAt(QPointF(40, 170));
  Press(Qt::Key_A);
  ASSERT_EQ(root->Items().size(), 2);
  ASSERT_TRUE(Offered("Act_SelAllCom"));
  // The same key that just added a label now selects everything, so the modifier has to keep the
  // two commands apart.
  Press(Qt::Key_A, Qt::ControlModifier);
  ASSERT_TRUE(Offered("Act_Group"));
  Press(Qt::Key_G, Qt::ControlModifier);
  ASSERT_EQ(root->Items().size(), 1);
  auto* group = qobject_cast<TFeskGroup*>(root->Items().front());
  ASSERT_NE(group, nullptr);
  const QPointF grouped = group->Position();
  // Each press moves the group one unit and is its own undo step. Three presses and one undo leave
  // it two units to the right of where grouping put it.
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(Offered("Act_MoveComRight"));
    Press(Qt::Key_Right);
  }
  ASSERT_TRUE(Offered("Act_Undo"));
  Press(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(group->Position(), grouped + QPointF(2, 0));
  // Keyed by type, which works because the group holds one component of each type. QMap returns
  // its keys sorted, hence Button before Label whatever the order in the group.
  QMap<QString, QPointF> places;
  for (TFeskComponent* child : group->Items()) places[child->TypeID()] = child->Position();
  ASSERT_EQ(places.keys(), (QStringList{QStringLiteral("Button"), QStringLiteral("Label")}));
  const QPointF moved = group->Position();
  ASSERT_TRUE(Offered("Act_ProjectSave"));
  Press(Qt::Key_S, Qt::ControlModifier);
  // The positions and the map are plain copies, so they can still be compared after the close. The
  // worker, root and group pointers from before are not used again.
  ASSERT_TRUE(form->CloseProject(false));
  ASSERT_EQ(form->windowTitle(), QStringLiteral("Tavlo"));

  form->OpenProjectFromFile(path, true);
  ASSERT_NE(form->FeskPageWorker(), nullptr);
  TFeskRootGroup* reopened = form->FeskPageWorker()->GetRootGroup();
  ASSERT_EQ(reopened->Items().size(), 1);
  auto* again = qobject_cast<TFeskGroup*>(reopened->Items().front());
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->TypeID(), QStringLiteral("__group__"));
  EXPECT_EQ(again->Position(), moved);
  QMap<QString, QPointF> placesAgain;
  for (TFeskComponent* child : again->Items()) placesAgain[child->TypeID()] = child->Position();
  EXPECT_EQ(placesAgain, places);
}

// A master instance edited in place, then another page clicked in the tree:
// the edit reaches the master and the page shown next, and stays on the page left.
TEST_F(MainKeysTest, AnInstanceEditedInPlaceIsWrittenBackWhenAnotherPageIsClickedInTheTree) {
  form = &ShownWindow();
  form->activateWindow();
  GetAppOption().IsPromptUpdateMaster = false;
  QString masterID;
  // The master holds one shape, m1. Each page gets an instance of it under the same ID, so
  // Com("inst") finds the instance of whichever page root belongs to. Each page is also registered
  // as a reference of the master.
  const QString path = MakeProject(QStringLiteral("MasterEdit"), TFeskPlatform::MtWeb, [&](TFeskDocument* document) {
    TFeskMasterPage* master = document->AddMaster(QStringLiteral("Header"));
    masterID = master->ID();
    master->GetMasterDocument()->LoadFromXml(
        QStringLiteral(R"(<control controlID="mc" controlTypeID="Master" w="300" h="80">)"
                       R"(<groupChildrenDescriptors>%1</groupChildrenDescriptors></control>)")
            .arg(ShapeControl(QStringLiteral("m1"), 0, 0, 0)));
    for (TFeskPage* page : document->GetAllPages()) {
      SetControls(page, QStringLiteral(R"(<control controlID="inst" controlTypeID="Master" masterID="%1" x="20" y="30" )"
                                       R"(w="300" h="80" zOrder="0"/>)")
                            .arg(masterID));
      master->AddPageReference(page->ID(), 1);
    }
  });
  RegisterProjectTreeDisplay();
  form->OpenProjectFromFile(path, true);
  TFeskPageWorker* worker = form->FeskPageWorker();
  ASSERT_NE(worker, nullptr);
  TFeskPage* left = worker->GetCurrentPage();
  ASSERT_NE(left, nullptr);
  root = worker->GetRootGroup();
  auto* instance = qobject_cast<TFeskGroup*>(Com("inst"));
  ASSERT_NE(instance, nullptr);
  worker->EditGroup(instance, true, nullptr);
  ASSERT_EQ(worker->GetActiveGroup(), instance);
  ASSERT_EQ(instance->Items().size(), 1);
  // Changes only the child inside this page's instance. The check of the master's stored data
  // comes after the page has been left, when the edit should have been written back.
  instance->Items().first()->SetSize(QSizeF(140, 60));

  TFeskDocument* document = form->ProjectManager()->GetDocument();
  TFeskPage* next = nullptr;
  // Takes the last page other than the current one. With a single page, next stays null and the
  // assertion below stops the test.
  for (TFeskPage* page : document->GetAllPages()) {
    if (page != left) next = page;
  }
  ASSERT_NE(next, nullptr);
  auto* tree = dynamic_cast<TFeskProjectTree*>(form->ProjectManager()->Display());
  ASSERT_NE(tree, nullptr);
  TFeskTreeViewItem* row = tree->FindTreeViewItem(next);
  ASSERT_NE(row, nullptr);
  // The row must be inside the viewport, or the click at the centre of its rectangle would miss
  // it.
  tree->scrollToItem(row);
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(row).center());
  ASSERT_TRUE(test::WaitUntil([&] { return worker->GetCurrentPage() == next; }));

  // Reads the master's own stored data and not an instance, so this shows that the new width of
  // 140 reached the source.
  const pugi::xml_node stored = document->FindMasterByID(masterID)->GetMasterDocument()->GetMasterCtrlData();
  EXPECT_FLOAT_EQ(stored.child("groupChildrenDescriptors").child("control").attribute("w").as_float(), 140.0f);
  // The page has changed, so root must be read again; the old value belongs to the page that was
  // left.
  root = worker->GetRootGroup();
  auto* shown = qobject_cast<TFeskGroup*>(Com("inst"));
  ASSERT_NE(shown, nullptr);
  ASSERT_EQ(shown->Items().size(), 1);
  EXPECT_EQ(shown->Items().first()->Size(), QSizeF(140, 60));
  // Leaving the page also ended the edit: the active group is the new page's root and not an
  // instance.
  EXPECT_EQ(worker->GetActiveGroup(), root);
}

// The in-place text editor opened by Return on a label: a press inside it
// keeps it open, a press on the page outside commits the typed text as one
// undo step and turns undo recording back on.
TEST_F(MainKeysTest, APressOnThePageOutsideTheTextEditorCommitsIt) {
  const QString label = QStringLiteral(R"(<control controlID="l" controlTypeID="Label" x="10" y="10" w="120" h="30" zOrder="0">)"
                                       R"(<text>Hello</text></control>)");
  TFeskPageWorker* worker = OpenThroughWindow(label);
  ASSERT_NE(worker, nullptr);
  auto* text = qobject_cast<TFeskTextComponent*>(Com("l"));
  ASSERT_NE(text, nullptr);
  // The label measures 120 by 30, so (8, 8) in its own coordinates lies inside it.
  PressOn(text, QPointF(8, 8));
  ASSERT_EQ(root->SelItems(), TFeskComList{text});
  Press(Qt::Key_Return);
  TFeskTextInputer* inputer = worker->TextInputer();
  ASSERT_NE(inputer, nullptr);
  ASSERT_TRUE(inputer->isVisible());
  ASSERT_TRUE(test::WaitUntil([&] { return QApplication::focusWidget() == inputer->Edit(); }));
  // The expected result is "Typed" and not "HelloTyped", so typing right after opening replaces
  // the old text.
  QTest::keyClicks(inputer->Edit(), QStringLiteral("Typed"));
  // Recording is off while the editor is open, so single keystrokes do not become undo steps.
  EXPECT_FALSE(worker->GetUndoManager()->Enable());
  // Counted after the editor opened, so the difference checked below is the commit alone.
  const int steps = UndoSteps();

  QTest::mouseClick(inputer->Edit(), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_TRUE(inputer->isVisible());
  QGraphicsView* view = form->PageWorkContainer()->ScrollArea()->View();
  // The label ends at y = 40, so (60, 200) is an empty spot on the page.
  const QPoint blank = view->mapFromScene(worker->GetRootGroup()->mapToScene(QPointF(60, 200)));
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, blank);
  EXPECT_FALSE(inputer->isVisible());
  EXPECT_EQ(text->MultilineText(), QStringLiteral("Typed"));
  EXPECT_EQ(UndoSteps(), steps + 1);
  EXPECT_TRUE(worker->GetUndoManager()->Enable());
}

// Escape in the text editor drops what was typed, closes the editor and hands
// the keys back to the page: the label stays selected.
TEST_F(MainKeysTest, EscapeInTheTextEditorClosesItAndKeepsTheSelection) {
  const QString label = QStringLiteral(R"(<control controlID="l" controlTypeID="Label" x="10" y="10" w="120" h="30" zOrder="0">)"
                                       R"(<text>Hello</text></control>)");
  TFeskPageWorker* worker = OpenThroughWindow(label);
  ASSERT_NE(worker, nullptr);
  auto* text = qobject_cast<TFeskTextComponent*>(Com("l"));
  ASSERT_NE(text, nullptr);
  PressOn(text, QPointF(8, 8));
  Press(Qt::Key_Return);
  TFeskTextInputer* inputer = worker->TextInputer();
  ASSERT_TRUE(inputer != nullptr && inputer->isVisible());
  ASSERT_TRUE(test::WaitUntil([&] { return QApplication::focusWidget() == inputer->Edit(); }));
  QTest::keyClicks(inputer->Edit(), QStringLiteral("Typed"));
  QTest::keyClick(inputer->Edit(), Qt::Key_Escape);
  EXPECT_FALSE(inputer->isVisible());
  // The typed text was shown only in the editor; the component still has its original text.
  EXPECT_EQ(text->MultilineText(), QStringLiteral("Hello"));
  EXPECT_EQ(root->SelItems(), TFeskComList{text});
  // The expected widget is the first view showing the frame's scene. value(0) gives null instead
  // of failing when the list is empty.
  EXPECT_EQ(QApplication::focusWidget(), worker->GetSelFrame()->AsControl()->scene()->views().value(0));
}

// Leaving the window and coming back with the text editor open gives the keys
// to the editor: Delete edits the text instead of deleting the label.
TEST_F(MainKeysTest, ComingBackToTheWindowTheOpenTextEditorKeepsTheKeys) {
  const QString label = QStringLiteral(R"(<control controlID="l" controlTypeID="Label" x="10" y="10" w="120" h="30" zOrder="0">)"
                                       R"(<text>Hello</text></control>)");
  TFeskPageWorker* worker = OpenThroughWindow(label);
  ASSERT_NE(worker, nullptr);
  PressOn(Com("l"), QPointF(8, 8));
  ASSERT_EQ(root->SelItems(), TFeskComList{Com("l")});
  // Checked before the editor opens: the delete action is enabled, so the label surviving the
  // Delete key later is not due to a disabled action.
  ASSERT_TRUE(Offered("Act_DeleteCom"));
  Press(Qt::Key_Return);
  TFeskTextInputer* inputer = worker->TextInputer();
  ASSERT_NE(inputer, nullptr);
  ASSERT_TRUE(inputer->isVisible());

  // A second top-level window takes the activation away. It lives on the stack and goes away when
  // the test ends.
  QWidget elsewhere;
  elsewhere.resize(200, 100);
  elsewhere.show();
  elsewhere.activateWindow();
  ASSERT_TRUE(test::WaitUntil([&] { return QApplication::activeWindow() == &elsewhere; }));
  form->activateWindow();
  ASSERT_TRUE(test::WaitUntil([&] { return QApplication::activeWindow() == form; }));
  // Nothing here sets the focus by hand. Activating the window alone has to bring it back to the
  // editor.
  ASSERT_TRUE(test::WaitUntil([&] { return QApplication::focusWidget() == inputer->Edit(); }));
  // With the cursor at the start, Delete removes just the H, which turns "Hello" into "ello".
  inputer->Edit()->setCursorPosition(0);
  Press(Qt::Key_Delete);
  EXPECT_EQ(root->Items().size(), 1);
  EXPECT_TRUE(inputer->isVisible());
  EXPECT_EQ(inputer->Edit()->text(), QStringLiteral("ello"));
}

// The paste command run while the text editor stays open (its keys are the
// editor's, so it comes as the command itself) first commits the typed text,
// then pastes the clipboard's text as a new text area.
TEST_F(MainKeysTest, PastingWithTheTextEditorOpenKeepsWhatWasTyped) {
  const QString label = QStringLiteral(R"(<control controlID="l" controlTypeID="Label" x="10" y="10" w="120" h="30" zOrder="0">)"
                                       R"(<text>Hello</text></control>)");
  TFeskPageWorker* worker = OpenThroughWindow(label);
  ASSERT_NE(worker, nullptr);
  auto* text = qobject_cast<TFeskTextComponent*>(Com("l"));
  ASSERT_NE(text, nullptr);
  PressOn(text, QPointF(8, 8));
  Press(Qt::Key_Return);
  TFeskTextInputer* inputer = worker->TextInputer();
  ASSERT_NE(inputer, nullptr);
  ASSERT_TRUE(test::WaitUntil([&] { return QApplication::focusWidget() == inputer->Edit(); }));
  QTest::keyClicks(inputer->Edit(), QStringLiteral("Typed"));

  auto* tree = dynamic_cast<TFeskProjectTree*>(form->ProjectManager()->Display());
  ASSERT_NE(tree, nullptr);
  // Moves the focus out of the editor without closing it. The tree is used because pasting is
  // refused while an edit box has the focus.
  tree->setFocus(Qt::MouseFocusReason);
  ASSERT_TRUE(test::WaitUntil([&] { return QApplication::focusWidget() == tree; }));
  ASSERT_TRUE(inputer->isVisible());
  // Plain text on the clipboard, not a copied component, so the paste has to create a new text
  // component for it.
  QApplication::clipboard()->setText(QStringLiteral("Pasted"));
  ASSERT_TRUE(Offered("Act_PasteCom"));
  Action("Act_PasteCom")->trigger();

  EXPECT_FALSE(inputer->isVisible());
  EXPECT_EQ(text->MultilineText(), QStringLiteral("Typed"));
  // The count of two covers the original label and the pasted one, which is the last item.
  ASSERT_EQ(root->Items().size(), 2);
  auto* pasted = qobject_cast<TFeskTextComponent*>(root->Items().back());
  ASSERT_NE(pasted, nullptr);
  EXPECT_EQ(pasted->MultilineText(), QStringLiteral("Pasted"));
  EXPECT_EQ(root->SelItems(), TFeskComList{pasted});
}

// Making a master of a shape another shape's click aims at keeps that aim,
// and Ctrl+Z leaves it in place too.
TEST_F(MainKeysTest, MakingAMasterKeepsTheInteractionsAimedAtItsComponents) {
  TFeskPageWorker* worker = OpenThroughWindow(ShapeControl(QStringLiteral("s1"), 0, 10, 10) +
                                              ShapeControl(QStringLiteral("s2"), 1, 10, 200));
  ASSERT_NE(worker, nullptr);
  // Gives s1 a click event whose target is stored by ID, so the link depends on s2 keeping that ID
  // through the commands below.
  Com("s1")->AddEntry(nullptr)->CreateNewTarget(QStringLiteral("atClick"), QStringLiteral("s2"), false);
  // Looks s1 up again on each call and collects the target IDs from all its entries, events and
  // behaviours. The list therefore also shows a lost or doubled target.
  const auto targets = [&] {
    QStringList ids;
    const TInteractiveEntries* entries = Com("s1")->InteractiveEntries();
    for (int i = 0; i < entries->GetCount(); ++i)
      for (const auto& event : entries->Items(i)->Data()->Events())
        for (const auto& behaviour : event->Behaviours())
          for (const auto& target : behaviour->Targets()) ids << target->TargetID;
    return ids;
  };
  ASSERT_EQ(targets(), QStringList{QStringLiteral("s2")});
  PressOn(Com("s2"), QPointF(50, 30));
  ASSERT_EQ(root->SelItems(), TFeskComList{Com("s2")});
  // No menu of the page offers the action yet: it is triggered as the window has it.
  QAction* master = Action("Act_Master");
  ASSERT_TRUE(Offered("Act_Master"));
  master->trigger();
  // The shape is replaced and not added to: there are still two items, and the last one is now a
  // group.
  ASSERT_EQ(root->Items().size(), 2);
  ASSERT_NE(qobject_cast<TFeskGroup*>(root->Items().back()), nullptr);
  EXPECT_EQ(targets(), QStringList{QStringLiteral("s2")});

  // Puts the keys back on the page so that Ctrl+Z goes there.
  FocusFrame();
  ASSERT_TRUE(Offered("Act_Undo"));
  Press(Qt::Key_Z, Qt::ControlModifier);
  ASSERT_EQ(root->Items().size(), 2);
  // After the undo s2 sits directly under the root again, no longer inside the master's group.
  ASSERT_EQ(Com("s2")->ParentGroup(), root);
  EXPECT_EQ(targets(), QStringList{QStringLiteral("s2")});
}

TEST_F(MainKeysTest, SlashFocusesTheComponentSearch) {
  ASSERT_NE(OpenPage(ShapeControl(QStringLiteral("a"), 0, 10, 10)), nullptr);
  auto* search = form->Control<TLsSearchEdit>(QStringLiteral("Edt_SearchCom"));
  ASSERT_NE(search, nullptr);
  // Makes sure the search box does not have the focus yet, or the check at the end would pass
  // without the key doing anything.
  ASSERT_FALSE(search->isAncestorOf(QApplication::focusWidget()) || search == QApplication::focusWidget());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Slash, Qt::NoModifier);
  EXPECT_TRUE(test::WaitUntil([&] {
    QWidget* focused = QApplication::focusWidget();
    // The search box may hand the focus to a widget inside it, so a focused descendant counts as
    // well.
    return focused == search || search->isAncestorOf(focused);
  }));
}

TEST_F(MainKeysTest, AnEditBoxTurnsTheShortcutsOffAndTheSelectionFrameBackOn) {
  ASSERT_NE(OpenPage(ShapeControl(QStringLiteral("a"), 0, 10, 10)), nullptr);
  Select(root, {Com("a")});
  FocusFrame();
  // A sample of the page editing actions that switch off together while an edit box has the focus.
  const char* switched[] = {"Act_DeleteCom", "Act_CopyCom", "Act_MoveComLeft", "Act_PasteCom", "Act_SelAllCom"};
  for (const char* name : switched) EXPECT_FALSE(Action(name)->shortcut().isEmpty()) << name;
  // An edit box of the side panel.
  auto* edit = new QLineEdit(form->Control(QStringLiteral("Pnl_Right")));
  edit->show();
  edit->setFocus();
  ASSERT_TRUE(test::WaitUntil([&] { return QApplication::focusWidget() == edit; }));
  for (const char* name : switched) {
    // The switch is a flag of its own beside the key sequence, so turning it off does not clear
    // the QAction's shortcut.
    EXPECT_FALSE(form->Actions()->AcrossAction(name)->IsUseShortCut()) << name;
    // Menus still show the key.
    EXPECT_FALSE(Action(name)->shortcut().isEmpty()) << name;
  }
  // Undo is not among the switched actions and stays on while the edit box has the focus.
  EXPECT_TRUE(form->Actions()->AcrossAction("Act_Undo")->IsUseShortCut());
  // Delete and typed letters go to the edit box, not to the page.
  QTest::keyClicks(edit, QStringLiteral("ab"));
  // After typing "ab" the cursor is at the end, so Delete removes nothing and Backspace removes
  // the b, leaving "a".
  QTest::keyClick(edit, Qt::Key_Delete);
  QTest::keyClick(edit, Qt::Key_Backspace);
  EXPECT_EQ(edit->text(), QStringLiteral("a"));
  EXPECT_EQ(root->Items().size(), 1);
  EXPECT_EQ(root->SelItems().size(), 1);

  // Focusing the selection frame is enough; the test does not call EnableEditShortCuts.
  FocusFrame();
  for (const char* name : switched) EXPECT_TRUE(form->Actions()->AcrossAction(name)->IsUseShortCut()) << name;
}

TEST_F(MainKeysTest, CloneLandsSixPixelsRightAndDownAsOneUndoStep) {
  TFeskPageWorker* worker = OpenPage(ShapeControl(QStringLiteral("a"), 0, 10, 20));
  ASSERT_NE(worker, nullptr);
  TFeskComponent* source = Com("a");
  Select(root, {source});
  FocusFrame();
  ASSERT_TRUE(Offered("Act_CloneCom"));
  const int steps = UndoSteps();
  Press(Qt::Key_D, Qt::ControlModifier);
  // The copy joins the source and takes over the selection. With the source at (10, 20) it lands
  // at (16, 26).
  ASSERT_EQ(root->Items().size(), 2);
  ASSERT_EQ(root->SelItems().size(), 1);
  TFeskComponent* copy = root->SelItems().front();
  EXPECT_NE(copy, source);
  EXPECT_EQ(copy->Position(), source->Position() + QPointF(6, 6));
  EXPECT_EQ(UndoSteps(), steps + 1);
}

// Ctrl+G on a group of a remark and a plain shape gives each its own flag back.
TEST_F(MainKeysTest, UngroupingKeepsEachChildsOwnRemarkFlag) {
  const QString remark = QStringLiteral(R"(<control controlID="r" controlTypeID="Shape" x="0" y="0" w="100" h="60" zOrder="0">)"
                                        R"(<isCommentCom>True</isCommentCom></control>)");
  TFeskPageWorker* worker =
      OpenThroughWindow(GroupControl(QStringLiteral("g"), 0, 0, 150, remark + ShapeControl(QStringLiteral("p"), 1, 0, 100)));
  ASSERT_NE(worker, nullptr);
  ASSERT_TRUE(Com("r")->IsCommentCom());
  // The flag belongs to the child r and not to the group. Copying the group's flag to its children
  // on ungrouping would clear it on r.
  ASSERT_FALSE(Com("g")->IsCommentCom());
  // The press hits p, but g is not being edited, so the group as a whole gets selected.
  PressOn(Com("p"), QPointF(50, 30));
  ASSERT_EQ(root->SelItems(), TFeskComList{Com("g")});
  ASSERT_TRUE(Offered("Act_Group"));
  // The same key that groups several components ungroups here, because the selection is a single
  // group.
  Press(Qt::Key_G, Qt::ControlModifier);
  ASSERT_EQ(root->Items().size(), 2);
  EXPECT_TRUE(Com("r")->IsCommentCom());
  EXPECT_FALSE(Com("p")->IsCommentCom());
}

// The component whose style was copied is forgotten once it is deleted and freed.
TEST_F(MainKeysTest, TheCopiedStyleSourceIsForgottenWhenItIsFreed) {
  ASSERT_NE(OpenThroughWindow(ShapeControl(QStringLiteral("a"), 0, 10, 20)), nullptr);
  // A QPointer turns null when its object is destroyed, so the test can wait for that without
  // touching freed memory.
  QPointer<TFeskComponent> source = Com("a");
  PressOn(source.data(), QPointF(50, 30));
  ASSERT_EQ(root->SelItems(), TFeskComList{source.data()});
  ASSERT_TRUE(Offered("Act_CopyCom"));
  Press(Qt::Key_C, Qt::ControlModifier);
  ASSERT_EQ(form->FeskPageWorker()->CurrentSourceStyleCom(), source.data());
  ASSERT_TRUE(Offered("Act_DeleteCom"));
  Press(Qt::Key_Delete);
  // The component has left the page here but may still exist, so its destruction is awaited
  // separately below.
  ASSERT_TRUE(root->Items().isEmpty());
  ASSERT_TRUE(test::WaitUntil([&] {
    // Objects given to deleteLater are freed by a DeferredDelete event, which ordinary event
    // processing may leave in the queue. Sending it explicitly lets the wait finish.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return source.isNull();
  }));
  EXPECT_EQ(form->FeskPageWorker()->CurrentSourceStyleCom(), nullptr);
}

TEST_F(MainKeysTest, CopyCutAndPasteGoThroughTheClipboardButNotWhileAnEditBoxHasTheFocus) {
  ASSERT_NE(OpenPage(ShapeControl(QStringLiteral("a"), 0, 10, 20)), nullptr);
  Select(root, {Com("a")});
  FocusFrame();
  ASSERT_TRUE(Offered("Act_CopyCom"));
  Press(Qt::Key_C, Qt::ControlModifier);
  ASSERT_TRUE(Offered("Act_PasteCom"));
  Press(Qt::Key_V, Qt::ControlModifier);
  ASSERT_EQ(root->Items().size(), 2);

  // A property edit keeps Ctrl+V; even the command itself adds nothing then.
  auto* edit = new QLineEdit(form->Control(QStringLiteral("Pnl_Right")));
  edit->show();
  edit->setFocus();
  ASSERT_TRUE(test::WaitUntil([&] { return QApplication::focusWidget() == edit; }));
  // Triggering the action bypasses the shortcut, so this checks that the command itself refuses.
  // The key press after it checks the keyboard path.
  Action("Act_PasteCom")->trigger();
  QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(root->Items().size(), 2);

  FocusFrame();
  // Selects the copy pasted last. Cutting it brings the count from two to one, and pasting brings
  // it back to two.
  Select(root, {root->Items().back()});
  ASSERT_TRUE(Offered("Act_CutCom"));
  Press(Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(root->Items().size(), 1);
  ASSERT_TRUE(Offered("Act_PasteCom"));
  Press(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(root->Items().size(), 2);
}

TEST_F(MainKeysTest, RemarkAsksOnlyForASingleSelection) {
  TFeskPageWorker* worker = OpenPage(ShapeControl(QStringLiteral("a"), 0, 10, 10) + ShapeControl(QStringLiteral("b"), 1, 200, 10));
  ASSERT_NE(worker, nullptr);
  // Answers dialogs with cancel and records them while in scope, so it has to exist before the
  // action is triggered.
  test::ModalRecorder recorder(modal::mrCancel);
  Select(root, {Com("a"), Com("b")});
  // The action is enabled for two components as well, so the missing dialog comes from the command
  // and not from a disabled action.
  ASSERT_TRUE(Offered("Act_Remark"));
  Action("Act_Remark")->trigger();
  EXPECT_TRUE(recorder.shown.isEmpty());
  Select(root, {Com("a")});
  ASSERT_TRUE(Offered("Act_Remark"));
  Action("Act_Remark")->trigger();
  EXPECT_EQ(recorder.shown.size(), 1);
  EXPECT_TRUE(Com("a")->RemarkText().isEmpty()) << "a cancelled remark changes nothing";
}

TEST_F(MainKeysTest, AFitThatChangesNothingRecordsNothingAndActualSizeIsOneStep) {
  TFeskPageWorker* worker = OpenPage(
      QStringLiteral(R"(<control controlID="i" controlTypeID="Image" x="10" y="10" w="100" h="60" zOrder="0"/>)"));
  ASSERT_NE(worker, nullptr);
  auto* image = dynamic_cast<TFeskImage*>(Com("i"));
  ASSERT_NE(image, nullptr);
  // The picture measures 50 by 30, a ratio of 5:3. The sizes expected below follow from it.
  QImage picture(50, 30, QImage::Format_ARGB32);
  picture.fill(Qt::red);
  image->SetNewBitmap(picture, QStringLiteral(".png"));
  // Sets the starting size explicitly, so the test does not depend on what assigning the bitmap
  // did to it.
  image->SetSize(QSizeF(100, 60));
  Select(root, {image});
  // Updates the actions at once instead of waiting for the idle pass, because they are triggered
  // directly below.
  form->ActionListUpdate();

  // At a width of 100 the matching height is 100 * 30 / 50 = 60, which the image already has, so
  // the command must not leave an empty undo step.
  int steps = UndoSteps();
  Action("Act_ImageComFitToWidth")->trigger();  // already 5:3
  EXPECT_EQ(image->Size(), QSizeF(100, 60));
  EXPECT_EQ(UndoSteps(), steps);

  // SetSize called directly records no undo step, so the single step counted below comes from the
  // fit: the width stays 100 and the height goes from 100 to 60.
  image->SetSize(QSizeF(100, 100));
  Action("Act_ImageComFitToWidth")->trigger();
  EXPECT_EQ(image->Size(), QSizeF(100, 60));
  EXPECT_EQ(UndoSteps(), steps + 1) << "only the height changed";
  worker->GetUndoManager()->Undo();
  EXPECT_EQ(image->Size(), QSizeF(100, 100));

  // Counted again because the undo above changed the position in the history.
  steps = UndoSteps();
  Action("Act_ImageComFitToActualSize")->trigger();
  // Width and height both change here, from 100 by 100 to 50 by 30, yet they form one step, and a
  // single undo restores both.
  EXPECT_EQ(image->Size(), QSizeF(50, 30));
  EXPECT_EQ(UndoSteps(), steps + 1);
  worker->GetUndoManager()->Undo();
  EXPECT_EQ(image->Size(), QSizeF(100, 100));
}

}  // namespace
}  // namespace tavlo::app
