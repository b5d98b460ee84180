// The interaction tab of the side panel in the real window: a target picked
// from the panel's tree, a command chosen in the dialog, a parameter edited in
// the frame, each saved and read back by another reader, and undone.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QScreen>
#include <QTest>

#include "app/main_form.h"
#include "app/panels/prop_panel_container.h"
#include "components/base/fesk_component.h"
#include "core/interaction_model.h"
#include "core/undo_manager.h"
#include "document/page_tree.h"
#include "editor/page_worker.h"
#include "interactions/cmd_frames_geometry.h"
#include "interactions/component_tree_selector.h"
#include "interactions/interactive_panel.h"
#include "properties/prop_icon_navigate_bar.h"
#include "support/interaction_set_answerer.h"
#include "toolkit/small_controls.h"
#include "toolkit/speed_button.h"
#include "window_reach_fixture.h"

namespace tavlo::app {
namespace {

// Drives the panel by clicks and keys and judges the result in two ways: by the component's
// interaction data in memory and by the saved file. The tests call Com() again at each check, so
// none rests on a component pointer taken before an undo.
class InteractionPanelWindowTest : public test::WindowReachFixture {
 protected:
  // The button b is the source of the interaction and the shape s its target. A null result means
  // the document did not open, so the test asserts on it before going on.
  TFeskPageWorker* OpenButtonAndShape() {
    return OpenInWindow(TFeskPlatform::MtWeb, [](TFeskDocument* document) {
      test::SetControls(document->GetFirstPage(),
                        QStringLiteral(R"(<control controlID="b" controlTypeID="Button" x="20" y="20" w="80" h="30" zOrder="0"/>)") +
                            test::ShapeControl(QStringLiteral("s"), 1, 200, 100));
    });
  }
  TFrame_InteractivePanel* Panel() const { return win->PropPanelContainer()->InteractivePanel(); }
  // Sends the key where a real key press would go, to the widget with the focus. The window stands
  // in when nothing has the focus, since QTest needs a widget to send to.
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : win;
    QTest::keyClick(target, key, modifiers);
  }
  // Handed to InteractionSetAnswerer to make the choice in the open dialog. The row is found by
  // the command name in its item data, so the visible caption does not matter. If no row matches,
  // the selection stays as it was and the later checks for Move fail.
  static void PickMove(TFrm_InteractionSet* dialog) {
    for (int i = 0; i < dialog->CommandList()->count(); ++i) {
      if (dialog->CommandList()->item(i)->data(Qt::UserRole + 1).toString() == QLatin1String("Move")) {
        dialog->CommandList()->setCurrentRow(i);
      }
    }
  }
  // The focus is first moved to the page frame, because Key() sends Ctrl+S to the focused widget,
  // which after an edit may be a field of the panel. A failed ASSERT leaves this helper but not
  // the calling test, which then goes on with the file as it was.
  void Save() {
    ASSERT_TRUE(Offered("Act_ProjectSave"));
    win->FeskPageWorker()->GetSelFrame()->AsControl()->setFocus();
    Key(Qt::Key_S, Qt::ControlModifier);
  }
  // The button's commands in the saved file, as Python's own XML reader sees them.
  QStringList SavedCommands() const {
    // Prints one line for each command of control b, as event, target, command name and then
    // name=value:type for each parameter, all separated by spaces. A byte order mark is stripped
    // before parsing, and archive entries that do not start with "<" are passed over. The callers
    // split on spaces, so this works for values that contain none.
    const QString script = QStringLiteral(
        "import sys, zipfile, xml.etree.ElementTree as ET\n"
        "z = zipfile.ZipFile(sys.argv[1])\n"
        "for name in z.namelist():\n"
        "    data = z.read(name)\n"
        "    if not data.lstrip(b'\\xef\\xbb\\xbf').startswith(b'<'):\n"
        "        continue\n"
        "    root = ET.fromstring(data.lstrip(b'\\xef\\xbb\\xbf'))\n"
        "    for com in root.iter('control'):\n"
        "        if com.get('controlID') != 'b':\n"
        "            continue\n"
        "        for ev in com.iter('event'):\n"
        "            for t in ev.iter('target'):\n"
        "                for c in t.iter('command'):\n"
        "                    params = ['%s=%s:%s' % (p.get('name'), p.get('value'), p.get('varType')) for p in c.iter('param')]\n"
        "                    print(ev.get('eventType'), t.get('targetID'), c.get('name'), ' '.join(params))\n");
    QProcess python;
    python.start(QStringLiteral("python3"), {QStringLiteral("-c"), script, path});
    // A missing interpreter, a timeout and a file Python cannot read all end here. ADD_FAILURE is
    // used because gtest's ASSERT macros cannot leave a function that returns a value.
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
      ADD_FAILURE() << python.readAllStandardError().toStdString();
      return {};
    }
    // Dropping empty parts removes the piece after the last newline, so the size of the list is
    // the number of commands.
    return QString::fromUtf8(python.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
  }
  // Adds up the commands over all events, behaviours and targets of the component's first
  // interactive entry, which must exist. One Move on one target gives 1. After an undo the result
  // is 0 whether the target itself is gone or merely has no commands left.
  static int Commands(TFeskComponent* com) {
    const TInteractiveData* data = com->InteractiveEntries()->Items(0)->Data();
    int count = 0;
    for (const auto& event : data->Events()) {
      for (const auto& behaviour : event->Behaviours()) {
        for (const auto& target : behaviour->Targets()) count += target->Commands().Count();
      }
    }
    return count;
  }
};

TEST_F(InteractionPanelWindowTest, TargetPickedInThePanelIsSavedEditedAndUndone) {
  ASSERT_NE(OpenButtonAndShape(), nullptr);
  // Selecting the button on the page is what points the panel at it. The panel may follow later,
  // hence the wait before it is used.
  QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::NoModifier, OnView(Com("b"), QPointF(10, 10)));
  ASSERT_TRUE(test::WaitUntil([&] { return Panel()->CurrentCom() == Com("b"); }));

  TFeskPropPanelContainer* container = win->PropPanelContainer();
  // A click on a disabled widget has no effect, so without this check the failure would show up
  // only as a timeout in the wait below.
  ASSERT_TRUE(container->SwitchBar()->Rect_Interactive->isEnabled());
  QTest::mouseClick(container->SwitchBar()->Rect_Interactive, Qt::LeftButton);
  ASSERT_TRUE(test::WaitUntil([&] { return Panel()->isVisible(); }));
  // A button never linked: its triggers are greyed, nothing listed below.
  ASSERT_GT(Panel()->Lst_Events->count(), 0);
  EXPECT_FALSE(Panel()->Lst_Events->item(0)->flags() & Qt::ItemIsEnabled);
  EXPECT_EQ(Panel()->Lst_Targets->count(), 0);
  ASSERT_TRUE(Panel()->Btn_Add_Target->isEnabled());

  QTest::mouseClick(Panel()->Btn_Add_Target, Qt::LeftButton);
  // Selector, pop-up and visibility are tested in this order because each of the first two may
  // still be null while the list is opening.
  ASSERT_TRUE(test::WaitUntil([&] { return Panel()->TargetComSelector() != nullptr && Panel()->TargetComSelector()->PopupWindow() != nullptr && Panel()->TargetComSelector()->PopupWindow()->isVisible(); }));
  QWidget* popup = Panel()->TargetComSelector()->PopupWindow();
  const QRect screen = popup->screen()->availableGeometry();
  EXPECT_TRUE(screen.contains(popup->frameGeometry()))
      << "the list stays on the screen; it lies at " << popup->frameGeometry().y() << " of " << screen.height();
  TComponentTreeView* tree = Panel()->TargetComSelector()->Tree();
  QTreeWidgetItem* shapeRow = tree->FindItem(Com("s"));
  ASSERT_NE(shapeRow, nullptr);
  tree->scrollToItem(shapeRow);
  {
    // Must exist before the signal is emitted: the dialog runs its own modal loop inside that
    // call, and the emit returns only after the dialog has been answered.
    test::InteractionSetAnswerer accept(1, PickMove);
    // The pop-up's own double-click signal: the offscreen platform does not
    // route synthetic presses into a Qt::Popup window's children.
    emit tree->itemDoubleClicked(shapeRow, 0);
    EXPECT_EQ(accept.dialogs, 1);
  }
  ASSERT_EQ(Commands(Com("b")), 1);
  ASSERT_EQ(Panel()->Lst_Targets->count(), 1);
  ASSERT_EQ(Panel()->Lst_Commands->count(), 1);
  // The cast gives null for a frame of another kind, so it checks both that a parameter frame is
  // shown and that it is the one for Move.
  auto* move = qobject_cast<TFrame_CmdMove*>(Panel()->ParamPanel());
  ASSERT_NE(move, nullptr) << "the Move frame shows below the lists";

  Save();
  const QStringList saved = SavedCommands();
  ASSERT_EQ(saved.size(), 1);
  const QStringList fields = saved.first().split(u' ');
  // Event, target and command name make three fields and the common parameters six. Asking for ten
  // demands at least one parameter of Move's own as well.
  ASSERT_GE(fields.size(), 4 + 6);
  EXPECT_EQ(fields[0], QStringLiteral("atClick"));
  EXPECT_EQ(fields[1], QStringLiteral("s"));
  EXPECT_EQ(fields[2], QStringLiteral("Move"));
  const QStringList common = {"AniInterpolation", "AniDuration", "AniAutoReverse", "AniLoop",
                              "AniInterpolationTypeOut", "Delay"};
  // Fixes the order in the file, from AniInterpolation in field 3 to Delay in field 8. The "=" is
  // needed because AniInterpolation is also the beginning of AniInterpolationTypeOut.
  for (int i = 0; i < common.size(); ++i) EXPECT_TRUE(fields[3 + i].startsWith(common[i] + u'=')) << fields[3 + i].toStdString();

  // A typed ByX is one undo step and is stored as a real.
  QLineEdit* edit = move->Spn_X->findChild<QLineEdit*>();
  ASSERT_NE(edit, nullptr);
  move->Spn_X->setFocus();
  // Typing then replaces the old number instead of adding digits to it; Return commits the value
  // to the command.
  edit->selectAll();
  QTest::keyClicks(edit, QStringLiteral("250"));
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(move->Command()->GetValue(QStringLiteral("ByX")).toDouble(), 250.0);
  Save();
  const QString edited = SavedCommands().join(u' ');
  // The form is name=value:type, so this checks the stored type along with the number.
  EXPECT_TRUE(edited.contains(QStringLiteral("ByX=250:4"))) << edited.toStdString();
  QProcess unzip;
  // A second reader outside the program tests the checksums of the whole archive, including
  // entries that SavedCommands() skips.
  unzip.start(QStringLiteral("unzip"), {QStringLiteral("-t"), path});
  ASSERT_TRUE(unzip.waitForFinished(60000));
  EXPECT_EQ(unzip.exitCode(), 0) << unzip.readAllStandardOutput().toStdString();

  // Two undo steps through the window: the edit, then the interaction.
  win->activateWindow();
  // A line edit has an undo of its own for Ctrl+Z, so the focus must be in the view for the key to
  // reach the page's undo. The wait is needed because no widget counts as focused until the window
  // is active.
  View()->setFocus();
  ASSERT_TRUE(test::WaitUntil([&] { return QApplication::focusWidget() == View(); }));
  QTest::keyClick(View(), Qt::Key_Z, Qt::ControlModifier);
  // Looks the target up afresh on each try, as undo may have replaced the objects. ByX back at 200
  // with the command still present shows that the first step took back the edit alone.
  ASSERT_TRUE(test::WaitUntil([&] {
    TInteractiveTarget* t = Com("b")->InteractiveEntries()->Items(0)->Data()->FindTarget(QStringLiteral("atClick"), QStringLiteral("s"));
    return t != nullptr && t->Commands().Count() == 1 && t->Commands().Items(0)->GetValue(QStringLiteral("ByX")).toDouble() == 200.0;
  })) << "the first undo takes the ByX edit back";
  View()->setFocus();
  QTest::keyClick(View(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_TRUE(test::WaitUntil([&] { return Commands(Com("b")) == 0; })) << "the second takes the interaction back";
}

// Two button targets differ by their texts in the panel's target list, as in
// the picker they were chosen from: the rows read and draw differently.
TEST_F(InteractionPanelWindowTest, AddedTargetsAreNamedAsThePickerNamesThem) {
  // The two targets share type and size and differ in their texts, so only the text can tell their
  // rows apart. The source button b has none.
  ASSERT_NE(OpenInWindow(TFeskPlatform::MtWeb, [](TFeskDocument* document) {
              test::SetControls(
                  document->GetFirstPage(),
                  QStringLiteral(R"(<control controlID="b" controlTypeID="Button" x="20" y="20" w="80" h="30" zOrder="0"/>)"
                                 R"(<control controlID="ok" controlTypeID="Button" x="20" y="80" w="80" h="30" zOrder="1"><text>Save</text></control>)"
                                 R"(<control controlID="no" controlTypeID="Button" x="20" y="140" w="80" h="30" zOrder="2"><text>Discard</text></control>)"));
            }),
            nullptr);
  QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::NoModifier, OnView(Com("b"), QPointF(10, 10)));
  ASSERT_TRUE(test::WaitUntil([&] { return Panel()->CurrentCom() == Com("b"); }));
  QTest::mouseClick(win->PropPanelContainer()->SwitchBar()->Rect_Interactive, Qt::LeftButton);
  ASSERT_TRUE(test::WaitUntil([&] { return Panel()->isVisible(); }));

  // Adds one target per round through the same path a user takes. The pop-up, its tree and the row
  // are fetched again each time.
  for (const char* id : {"ok", "no"}) {
    QTest::mouseClick(Panel()->Btn_Add_Target, Qt::LeftButton);
    ASSERT_TRUE(test::WaitUntil([&] {
      return Panel()->TargetComSelector() != nullptr && Panel()->TargetComSelector()->PopupWindow() != nullptr &&
             Panel()->TargetComSelector()->PopupWindow()->isVisible();
    }));
    TComponentTreeView* tree = Panel()->TargetComSelector()->Tree();
    QTreeWidgetItem* row = tree->FindItem(Com(id));
    ASSERT_NE(row, nullptr) << id;
    // A new answerer for each round, so its dialog count is 1 in the second round too.
    test::InteractionSetAnswerer accept(1, PickMove);
    // The pop-up's own double-click signal: the offscreen platform does not
    // route synthetic presses into a Qt::Popup window's children.
    emit tree->itemDoubleClicked(row, 0);
    ASSERT_EQ(accept.dialogs, 1) << id;
  }
  ASSERT_EQ(Panel()->Lst_Targets->count(), 2);
  QListWidget* list = Panel()->Lst_Targets;
  // The rows are expected in the order in which the targets were added: ok first, then no.
  const QString first = list->item(0)->text();
  const QString second = list->item(1)->text();
  EXPECT_TRUE(first.contains(QStringLiteral("Save"))) << first.toStdString();
  EXPECT_TRUE(second.contains(QStringLiteral("Discard"))) << second.toStdString();
  // What the rows draw, not only their strings: two rows that read alike draw alike.
  list->setCurrentRow(-1);
  // Grabbed with no current row, because a highlight on one of them would make the pictures differ
  // whatever the text.
  const QImage drawn = list->viewport()->grab().toImage();
  const QImage firstRow = drawn.copy(list->visualItemRect(list->item(0)));
  const QImage secondRow = drawn.copy(list->visualItemRect(list->item(1)));
  // Images of different size compare as unequal, so without this check the next one could pass on
  // the size alone.
  ASSERT_EQ(firstRow.size(), secondRow.size());
  EXPECT_NE(firstRow, secondRow) << "the two button targets draw the same row";
}

}  // namespace
}  // namespace tavlo::app
