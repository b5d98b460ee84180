// What a user does in the real window is never silently dropped: the font size
// box, the side panel's rows, the link tab's page picker, F2 in the page tree,
// the interaction target list, the library search and the quit key.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QTreeWidget>
#include <QTest>

#include "app/main_actions.h"
#include "app/main_form.h"
#include "app/panels/page_link_panel.h"
#include "app/panels/prop_panel_container.h"
#include "app/panels/simple_project_tree.h"
#include "foundation/app_option.h"
#include "interactions/component_tree_selector.h"
#include "interactions/interactive_panel.h"
#include "properties/prop_icon_navigate_bar.h"
#include "support/interaction_set_answerer.h"
#include "toolkit/search_edit.h"
#include "toolkit/speed_button.h"
#include "components/base/fesk_root_group.h"
#include "properties/prop_layout.h"
#include "properties/prop_panel_base.h"
#include "toolkit/number_edits.h"
#include "project_tree_fixture.h"
#include "window_reach_fixture.h"

namespace tavlo::app {
namespace {

// Drives the shown main window with synthetic mouse and key events, then checks the document or
// the widgets for the outcome. Each test first opens a small web project, which also sets the
// fixture's win pointer; the other helpers dereference that pointer, so opening has to come first.
// ClickOn selects a component on the page, and RowEditor then finds the editor the side panel
// shows for it. Panels and pop-ups catch up after a click, so most input is preceded by a
// WaitUntil on the state it relies on.
class WindowInputTest : public test::WindowReachFixture {
 protected:
  // The pointer is still null when a test fails before opening a project, hence the checks.
  // Closing comes before the base TearDown, which takes the fragment import away.
  void TearDown() override {
    if (win != nullptr && win->ProjectManager() != nullptr) win->CloseProject(false);
    test::WindowReachFixture::TearDown();
  }
  // Stacks the labels 60 apart: i = 0, 1, 2 gives y = 20, 80, 140, and with a height of 30 they
  // never overlap, so a click hits one label. The id doubles as the label's text. The id table has
  // four entries, so count must not exceed 4.
  TFeskPageWorker* OpenLabels(int count) {
    return OpenInWindow(TFeskPlatform::MtWeb, [count](TFeskDocument* document) {
      QString controls;
      static const char* const ids[] = {"l1", "l2", "l3", "l4"};
      for (int i = 0; i < count; ++i) controls += test::LabelControl(ids[i], 20 + 60 * i, ids[i]);
      test::SetControls(document->GetFirstPage(), controls);
    });
  }
  // Takes the point in the item's own coordinates. The ASSERT leaves just this helper: a point out
  // of view is recorded as a failure and no click is sent, but the calling test goes on.
  void ClickOn(const QGraphicsItem* item, QPointF local) {
    const QPoint at = OnView(item, local);
    ASSERT_TRUE(Viewport()->rect().contains(at)) << "the point is in view";
    QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::NoModifier, at);
  }
  // The visible editor of a property row of the side panel, once it shows.
  QWidget* RowEditor(const QString& name) const {
    // Stays null when no such row shows up in time, so the caller has to check the result before
    // using it.
    QWidget* editor = nullptr;
    test::WaitUntil([&] {
      for (TFeskPropPanelBase* panel : win->PropPanelContainer()->findChildren<TFeskPropPanelBase*>()) {
        TPropLayout* row = panel->FindRow(name);
        // The search also reaches panels that are hidden at the moment, which may hold a row of
        // the same name; the visibility check keeps their editors out.
        if (row != nullptr && row->isVisible()) editor = row->Editor();
      }
      return editor != nullptr;
    });
    return editor;
  }
  // Reads the size from the component and not from the box, so a size that was typed but never
  // applied does not count.
  static int TextSize(TFeskComponent* com) { return com->GetComponentPropValue(QStringLiteral("TextSize")).toInt(); }
};

// The box is filled for each label in turn: a size it last applied to another
// label is still a change for this one, typed or picked from the list.
TEST_F(WindowInputTest, FontSizeBoxAppliesASizeItAppliedToAnotherLabel) {
  ASSERT_NE(OpenLabels(3), nullptr);
  // The ASSERTs inside return from the lambda alone, so a failure for one label does not keep the
  // later calls from running.
  auto setSize = [&](const char* id, bool picked) {
    TFeskComponent* label = Com(id);
    ClickOn(label, QPointF(8, 8));
    auto* box = qobject_cast<TNumberComboEdit*>(RowEditor(QStringLiteral("TextSize")));
    ASSERT_NE(box, nullptr);
    // After the first label the box still shows 24 until the new selection fills it. Input sent
    // before that would test the old label's state.
    ASSERT_TRUE(test::WaitUntil([&] { return box->currentText() == QString::number(TextSize(label)); }));
    // With a label already at 24 the final check would pass without any change having been
    // applied.
    ASSERT_NE(TextSize(label), 24);
    if (picked) {
      // The list opened by key and walked to 24; the offscreen platform routes
      // no pointer press into a pop-up.
      QTest::mouseClick(box->lineEdit(), Qt::LeftButton, Qt::NoModifier, QPoint(4, box->height() / 2));
      // Alt+Down is the combo box key that opens the list without changing the current entry.
      QTest::keyClick(box->lineEdit(), Qt::Key_Down, Qt::AltModifier);
      QAbstractItemView* list = box->view();
      ASSERT_TRUE(test::WaitUntil([&] { return list->isVisible(); })) << "the list opens";
      // The row count bounds the walk, so a list that lacks 24 ends the loop and fails at the
      // ASSERT below instead of hanging.
      for (int i = 0; i < box->count() && list->currentIndex().data().toString() != QLatin1String("24"); ++i) {
        QTest::keyClick(list, Qt::Key_Down);
      }
      ASSERT_EQ(list->currentIndex().data().toString(), QStringLiteral("24"));
      QTest::keyClick(list, Qt::Key_Return);
    } else {
      QTest::mouseClick(box->lineEdit(), Qt::LeftButton, Qt::NoModifier, QPoint(4, box->height() / 2));
      ASSERT_TRUE(test::WaitUntil([&] { return box->lineEdit()->hasFocus(); }));
      // End followed by Shift+Home selects the whole text, so the typed digits replace it. Without
      // the selection a box showing 12 would end up as 1224.
      QTest::keyClick(box->lineEdit(), Qt::Key_End);
      QTest::keyClick(box->lineEdit(), Qt::Key_Home, Qt::ShiftModifier);
      QTest::keyClicks(box->lineEdit(), QStringLiteral("24"));
      QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    }
    EXPECT_TRUE(test::WaitUntil([&] { return TextSize(label) == 24; }))
        << id << (picked ? " picked" : " typed") << " stays " << TextSize(label);
  };
  // The order matters: l1 makes 24 the size last applied, l2 then repeats it by typing and l3 by
  // picking from the list.
  setSize("l1", false);
  setSize("l2", false);
  setSize("l3", true);
}

// The link tab's page picker reaches a child page: the expand arrow opens the
// branch and leaves the picker open; Right, + and * open it from the keyboard.
TEST_F(WindowInputTest, LinkPagePickerOpensABranchByArrowAndKeys) {
  // Chosen before the project opens, because the test never clicks the tab itself; it just waits
  // further down for the link bar's label to show.
  GetAppOption().Properties().ComPropertiesShow = TFeskComPropPanelType::PtLink;
  ASSERT_NE(OpenInWindow(TFeskPlatform::MtWeb,
                         [](TFeskDocument* document) {
                           TFeskPage* home = document->GetFirstPage();
                           document->AddPage(home, QStringLiteral("Child"));
                           home->SetTitle(QStringLiteral("Home"));
                           // The branch starts closed, otherwise the arrow click would close it
                           // instead of opening it.
                           home->SetIsExpanded(false);
                           test::SetControls(home, QStringLiteral(R"(<control controlID="b" controlTypeID="Button" )"
                                                                  R"(x="20" y="20" w="80" h="30" zOrder="0"/>)"));
                         }),
            nullptr);
  ClickOn(Com("b"), QPointF(10, 10));
  TPageLinkPanel* links = win->PropPanelContainer()->PageLinkPanel();
  ASSERT_TRUE(test::WaitUntil([&] { return links->LinkSetBar()->FLab_Target->isVisible(); }));
  TTargetPageSelector* picker = links->TargetPageSelector();
  TFeskAbstractNode* home = NodeTitled(Document(), QStringLiteral("Home"));
  ASSERT_NE(home, nullptr);
  // Looked up afresh on each call, since the picker may have no tree until it has been opened.
  auto homeItem = [&] { return picker->Tree() != nullptr ? picker->Tree()->FindTreeViewItem(home) : nullptr; };
  // Clicks the label only while the picker is hidden, so the key loop can call this again with the
  // picker still open. It also waits until the home page is the selected item, because the keys
  // sent later act on the selection.
  auto open = [&] {
    if (!picker->isVisible()) QTest::mouseClick(links->LinkSetBar()->FLab_Target, Qt::LeftButton);
    ASSERT_TRUE(test::WaitUntil([&] {
      return picker->isVisible() && homeItem() != nullptr && picker->Tree()->Selected() == homeItem();
    }, 20000)) << "the picker opens on the page shown: " << picker->isVisible() << " "
                << (picker->Tree() != nullptr && picker->Tree()->Selected() != nullptr
                        ? picker->Tree()->Selected()->text(0).toStdString() : std::string("none"));
  };
  open();
  // A failed ASSERT in the lambda does not end the test; going on here could dereference a null
  // item.
  if (HasFatalFailure()) return;
  TFeskSimpleProjectTree* tree = picker->Tree();
  TFeskTreeViewItem* item = homeItem();
  ASSERT_FALSE(item->isExpanded());
  // A press and release on the item's arrow, as the pointer gives them.
  const QPoint arrow((item->Level() - 1) * tree->indentation() - tree->indentation() / 2,
                     tree->visualItemRect(item).center().y());
  // The arrow's x lies half an indent left of where the item's level begins: Level 2 with an
  // indentation of 20 gives 20 - 10 = 10. Level 1 would give a negative x, so the formula needs a
  // nested item. The release names the left button but reports no button as held, as Qt does for a
  // real one.
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent event(type, arrow, tree->viewport()->mapToGlobal(arrow), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(tree->viewport(), &event);
  }
  EXPECT_TRUE(item->isExpanded()) << "the arrow opens the branch";
  EXPECT_TRUE(picker->isVisible()) << "the arrow leaves the picker open";

  for (Qt::Key key : {Qt::Key_Right, Qt::Key_Plus, Qt::Key_Asterisk}) {
    open();
    if (HasFatalFailure()) return;
    // The arrow, or the key before, left the branch open. Closing it again makes each key prove
    // itself.
    homeItem()->setExpanded(false);
    QTest::keyClick(picker->Tree(), key);
    EXPECT_TRUE(homeItem()->isExpanded()) << "key " << key;
    EXPECT_TRUE(picker->isVisible()) << "key " << key;
  }
  // The last key left the branch expanded, so the child's row can be clicked now.
  TFeskTreeViewItem* child = picker->Tree()->FindTreeViewItem(NodeTitled(Document(), QStringLiteral("Child")));
  ASSERT_NE(child, nullptr);
  test::ProjectTreeFixture::Click(picker->Tree(), child);
  EXPECT_TRUE(test::WaitUntil([&] { return !picker->isVisible(); }));
  // Compares page IDs and not titles: the link stores the ID of the page it leads to.
  EXPECT_EQ(Com("b")->Links()->Items(0)->TargetPageID(), static_cast<TFeskPage*>(child->DataSource())->ID());
}

// The interaction target list names buttons by their texts, and a double
// click (two presses, as a pop-up may get them) picks the row.
TEST_F(WindowInputTest, TargetListNamesButtonsByTextAndADoubleClickPicks) {
  ASSERT_NE(OpenInWindow(TFeskPlatform::MtWeb,
                         [](TFeskDocument* document) {
                           test::SetControls(
                               document->GetFirstPage(),
                               QStringLiteral(R"(<control controlID="b1" controlTypeID="Button" x="20" y="20" w="80" )"
                                              R"(h="30" zOrder="0"><text>Sign in</text></control>)"
                                              R"(<control controlID="b2" controlTypeID="Button" x="20" y="80" w="80" )"
                                              R"(h="30" zOrder="1"><text>Cancel</text></control>)"));
                         }),
            nullptr);
  ClickOn(Com("b1"), QPointF(10, 10));
  TFrame_InteractivePanel* panel = win->PropPanelContainer()->InteractivePanel();
  // The panel has to follow the selection to b1 first, so that the target is added for that
  // button.
  ASSERT_TRUE(test::WaitUntil([&] { return panel->CurrentCom() == Com("b1"); }));
  QTest::mouseClick(win->PropPanelContainer()->SwitchBar()->Rect_Interactive, Qt::LeftButton);
  ASSERT_TRUE(test::WaitUntil([&] { return panel->isVisible() && panel->Btn_Add_Target->isEnabled(); }));
  QTest::mouseClick(panel->Btn_Add_Target, Qt::LeftButton);
  // The selector and its pop-up may not exist before the button is pressed, so each pass checks
  // both for null before asking for visibility.
  ASSERT_TRUE(test::WaitUntil([&] {
    return panel->TargetComSelector() != nullptr && panel->TargetComSelector()->PopupWindow() != nullptr &&
           panel->TargetComSelector()->PopupWindow()->isVisible();
  }));
  TComponentTreeView* tree = panel->TargetComSelector()->Tree();
  QTreeWidgetItem* row = tree->FindItem(Com("b2"));
  ASSERT_NE(row, nullptr);
  EXPECT_TRUE(row->text(0).contains(QStringLiteral("Cancel"))) << row->text(0).toStdString();
  EXPECT_NE(row->text(0), tree->FindItem(Com("b1"))->text(0));

  int dialogs = 0;
  {
    // The answerer is in place before the first press, ready for a dialog that opens while the
    // events are being sent.
    test::InteractionSetAnswerer cancel(2);
    const QPoint at = tree->visualItemRect(row).center();
    // Sends press, release, press, release and no double-click event, so the list has to recognise
    // the pair by itself.
    for (int click = 0; click < 2; ++click) {
      for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, at, tree->viewport()->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(tree->viewport(), &event);
      }
    }
    // Copied out because the answerer ends with this block.
    dialogs = cancel.dialogs;
  }
  EXPECT_EQ(dialogs, 1) << "the double click picks the row: the command dialog asks";
}

// The library search says when nothing matches.
TEST_F(WindowInputTest, LibrarySearchSaysThereIsNoMatch) {
  ASSERT_NE(OpenLabels(1), nullptr);
  auto* search = win->findChild<TLsSearchEdit*>(QStringLiteral("Edt_SearchCom"));
  ASSERT_NE(search, nullptr);
  QTest::mouseClick(search, Qt::LeftButton);
  ASSERT_TRUE(test::WaitUntil([&] { return search->hasFocus(); }));
  QTest::keyClicks(search, QStringLiteral("Zzqx"));
  // The search finishes some time after the last key, so its end and the opening of the drop-down
  // are awaited in turn.
  ASSERT_TRUE(test::WaitUntil([&] { return !search->SearchPending(); }));
  ASSERT_TRUE(test::WaitUntil([&] { return search->Popup()->IsOpen(); })) << "the drop-down says something";
  // The message is itself a row of the list, which is why the count is 1 and not 0.
  ASSERT_EQ(search->ListView()->ShowCount(), 1);
  EXPECT_EQ(search->ListView()->GetItem(0)->GetText(), QStringLiteral("No results found"));
  QTest::keyClick(search, Qt::Key_Return);
  // The project was opened with the single label l1, so a size of 1 means that Return on the
  // message added no component.
  EXPECT_EQ(Com("l1")->ParentGroup()->Items().size(), 1) << "choosing the message places nothing";

  // A name that does match still lists its kind.
  search->clear();
  QTest::keyClicks(search, QStringLiteral("Label"));
  // The drop-down may still be open from the search before. Waiting for the pending search as well
  // keeps the old message from being read as the new result.
  ASSERT_TRUE(test::WaitUntil([&] { return !search->SearchPending() && search->Popup()->IsOpen(); }));
  EXPECT_EQ(search->ListView()->GetItem(0)->GetText(), QStringLiteral("Label"));
}

// A page chosen in the tree keeps the focus when the user leaves the window
// and comes back: F2 then opens the page's name for editing.
TEST_F(WindowInputTest, TreeKeepsTheFocusWhenTheWindowIsActivatedAgain) {
  ASSERT_NE(OpenLabels(1), nullptr);
  ASSERT_TRUE(test::WaitUntil([&] { return QApplication::activeWindow() == win; }));
  TFeskTreeViewItem* page = Tree()->FindTreeViewItem(Document()->GetFirstPage());
  ASSERT_NE(page, nullptr);
  test::ProjectTreeFixture::Click(Tree(), page);
  ASSERT_TRUE(test::WaitUntil([&] { return Tree()->hasFocus(); }));
  // A second top-level window takes the activation away, standing in for the user's switch to
  // another program.
  QWidget other;
  other.resize(200, 100);
  other.show();
  other.activateWindow();
  ASSERT_TRUE(test::WaitUntil([&] { return QApplication::activeWindow() == &other; }));
  win->activateWindow();
  ASSERT_TRUE(test::WaitUntil([&] { return QApplication::activeWindow() == win; }));
  ASSERT_NE(QApplication::focusWidget(), nullptr);
  // The key goes to whichever widget holds the focus, not straight to the tree, so a focus lost on
  // the way back makes the test fail.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
  auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  ASSERT_TRUE(test::WaitUntil([&] {
    editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    // The window has other line edits, such as the library search, so the editor must also lie
    // inside the tree.
    return editor != nullptr && Tree()->isAncestorOf(editor);
  })) << "the focus is on " << (QApplication::focusWidget() != nullptr
                                    ? QApplication::focusWidget()->metaObject()->className() : "nothing");
  EXPECT_EQ(editor->text(), page->text(0));
}

// Exit answers the desktop's quit key: the window closes.
TEST_F(WindowInputTest, QuitKeyClosesTheWindow) {
  ASSERT_NE(OpenLabels(1), nullptr);
  QAction* exit = win->Actions()->Action("Act_Exit");
  ASSERT_NE(exit, nullptr);
  // A platform may define no quit key, which leaves the list empty; value() then falls back to
  // Ctrl+Q.
  const QKeySequence quit = QKeySequence::keyBindings(QKeySequence::Quit).value(0, QKeySequence(Qt::CTRL | Qt::Key_Q));
  EXPECT_TRUE(exit->shortcuts().contains(quit));
  // Sent to the window as a key press instead of triggering the action, so the shortcut itself is
  // put to the test.
  QTest::keySequence(win->windowHandle(), quit);
  EXPECT_TRUE(test::WaitUntil([&] { return !win->isVisible(); }));
}

}  // namespace
}  // namespace tavlo::app
