// The property side panel in the real main window, on a fixture page holding a
// Button, a Label, an Image, a Timer and a radio group of eight lines.

#include <gtest/gtest.h>

#include <QImage>
#include <QMap>

#include <QAction>
#include <QApplication>
#include <QGraphicsView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <pugixml.hpp>

#include "app/dialogs/create_page_with_link_dialog.h"
#include "app/main_actions.h"
#include "app/main_facade.h"
#include "app/main_form.h"
#include "app/main_manager.h"
#include "app/panels/layout_panel.h"
#include "app/panels/page_link_panel.h"
#include "app/panels/prop_panel_container.h"
#include "app/panels/simple_project_tree.h"
#include "components/base/fesk_group.h"
#include "components/base/fesk_root_group.h"
#include "core/interaction_model.h"
#include "core/prop_map.h"
#include "core/page_links.h"
#include "core/undo_manager.h"
#include "document/com_link_sources.h"
#include "document/page_document.h"
#include "editor/page_work_container.h"
#include "editor/page_work_scroll_area.h"
#include "editor/page_worker.h"
#include "foundation/app_option.h"
#include "foundation/language_manager.h"
#include "foundation/message_strs.h"
#include "main_window_project_fixture.h"
#include "main_window_rig.h"
#include "project_tree_fixture.h"
#include "properties/prop_icon_navigate_bar.h"
#include "properties/prop_layout.h"
#include "properties/page_property_frame.h"
#include "properties/prop_panels.h"
#include "properties/prop_state_manager.h"
#include "properties/state_button.h"
#include "toolkit/across_action.h"
#include "toolkit/alert_forms.h"
#include "toolkit/check_box.h"
#include "toolkit/hint_manager.h"
#include "toolkit/radio_button.h"
#include "toolkit/small_controls.h"
#include "toolkit/speed_button.h"

namespace tavlo::app {
namespace {

using P = TFeskComPropPanelType;
using test::WaitUntil;

// Shared by the fixture page and by the test of the link list, so the expected entry names can't
// drift from the text of G1. The order matters: entry 3 is "Green", counted from zero. The count
// matters too, since one test expects exactly eight entries.
const char* const kLines[] = {"Red", "Orange", "Yellow", "Green", "Blue", "Indigo", "Violet", "Black"};

// The eight lines go into the one text element of G1, joined by an escaped line break. They are
// put in by a single arg call, which doesn't scan what it inserts, so the percent signs of the
// separator stay as they are.
QString FixtureControls() {
  QStringList lines;
  for (const char* line : kLines) lines << QString::fromLatin1(line);
  // Tests rely on these numbers: B1 starts 100 wide, and with the lowest zOrder it begins at index
  // 0 of its group, at the back.
  return QStringLiteral(
             R"(<control controlID="B1" controlTypeID="Button" x="10" y="10" w="100" h="30" zOrder="0"><text>Go</text></control>)"
             R"(<control controlID="L1" controlTypeID="Label" x="10" y="60" w="80" h="20" zOrder="1"><text>Hello</text></control>)"
             R"(<control controlID="I1" controlTypeID="Image" x="200" y="10" w="100" h="80" zOrder="2"/>)"
             R"(<control controlID="T1" controlTypeID="Timer" x="320" y="10" w="40" h="40" zOrder="3"/>)"
             R"(<control controlID="G1" controlTypeID="RadioButtonGroup" x="10" y="120" w="200" h="190" zOrder="4">)"
             R"(<text>%1</text><itemHeight>20</itemHeight></control>)")
      .arg(lines.join(QStringLiteral("%0D%0A")));
}

using test::SetControls;

// Handles every modal window shown while it lives: handle may change it and
// gives the answer; the texts of its labels are kept.
class ModalHandler {
 public:
  // Must exist before the action that opens the dialog. A modal dialog runs its own event loop
  // inside that action, so the test can't go on until this timer, ticking every 10 ms in that
  // loop, has closed it. When the click returns, the answer has been given and shown can be
  // checked without waiting.
  explicit ModalHandler(std::function<int(QWidget*)> handle) : handle_(std::move(handle)) {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      auto* dialog = qobject_cast<TFrmDialogBase*>(QApplication::activeModalWidget());
      // Only dialogs derived from TFrmDialogBase are handled; for others the cast gives null. The
      // null test comes first, so a null dialog is never compared with entries of answered_ that
      // have become null.
      if (dialog == nullptr || answered_.contains(dialog)) return;
      // Noted before handle_ runs, so a further tick that arrives during handle_ or while the
      // dialog is closing doesn't answer it a second time.
      answered_ << dialog;
      QStringList texts;
      for (QLabel* label : dialog->findChildren<QLabel*>()) texts << label->text();
      // One entry per dialog, in the order they were handled, so the size of shown is the number
      // of dialogs. It is filled before handle_ can change the dialog.
      shown << texts.join(u'|');
      const int answer = handle_(dialog);
      dialog->SetFormCanClose(true);
      dialog->done(answer);
    });
    timer_.start();
  }
  QStringList shown;

 private:
  std::function<int(QWidget*)> handle_;
  QTimer timer_;
  // The guarded pointers turn null when a dialog is destroyed. With plain pointers, a later dialog
  // allocated at the same address would count as answered and would stay open.
  QList<QPointer<QWidget>> answered_;
};

// Each test calls OpenFixture before anything else, because the other helpers work on the page
// worker that it creates. Select and Trigger use ASSERT inside a void function: a failure there
// marks the test as failed but returns only from the helper.
class SidePanelTest : public test::MainWindowProjectFixture {
 protected:

  // The shown window editing the fixture page of a new project.
  TFeskPageWorker* OpenFixture(TFeskPlatform platform = TFeskPlatform::MtWeb) {
    TFrm_Main& form = ShownWindow();
    // Static, so each project made in this process gets a name of its own, also when one test
    // opens the fixture twice, as the one on timing rows does.
    static int made = 0;
    const QString path = MakeProject(QStringLiteral("side%1").arg(++made), platform, [&](TFeskDocument* document) {
      SetControls(document->GetFirstPage(), FixtureControls());
    });
    EXPECT_NE(Open(path), nullptr);
    form.SetProjectManager(manager.get());
    GetMain().SetProjectManager(manager.get());
    form.CreatePageWorker(manager->GetDocument()->ProjectParam().Params);
    TFeskPageWorker* worker = form.FeskPageWorker();
    // ASSERT can't be used in a function that returns a value, so the failure is recorded here and
    // null is returned. The tests then stop at their own ASSERT_NE.
    EXPECT_NE(worker, nullptr);
    if (worker == nullptr) return nullptr;
    EXPECT_TRUE(worker->LoadPage(manager->GetDocument()->GetFirstPage(), false, false));
    // The editor starts hidden and a hidden editor takes no clicks; opening a
    // project shows it, which this fixture does on its own.
    form.PageWorkContainer()->ShowWorker();
    return worker;
  }
  TFeskPropPanelContainer& Panel() { return *window->PropPanelContainer(); }
  // Looks the component up anew at each call and gives null once it is gone, which the layout test
  // uses to wait for a deletion.
  TFeskComponent* Com(const char* id) {
    return window->FeskPageWorker()->GetRootGroup()->GetComByID(QString::fromLatin1(id), false);
  }
  // Selects the components as the editor does and waits for the panel to load them.
  void Select(const QList<TFeskComponent*>& coms) {
    // The root group is changed first and the worker is told once at the end, so the panel is
    // meant to load the finished selection and not each step towards it.
    TFeskPageWorker* worker = window->FeskPageWorker();
    TFeskGroup* root = worker->GetRootGroup();
    root->SelNone(false);
    for (TFeskComponent* com : coms) root->AddComToSelItems(com);
    worker->UpdateSelection(true);
    // The lists are compared in order, so the panel must report the components in the order given.
    // If the panel already holds this list, the wait ends at once; a test that needs a fresh load
    // must select something else in between. For an empty list this doesn't prove that the page
    // view is up, so tests wait for IsPageView as well.
    ASSERT_TRUE(WaitUntil([&] { return Panel().CurrentComList() == coms; }));
  }
  // The window's action, once the idle pass has enabled it.
  void Trigger(const char* name) {
    QAction* action = window->Actions()->Action(name);
    // The update is requested on each poll, since the enabled state may depend on an edit or a
    // selection made just before the call.
    ASSERT_TRUE(WaitUntil([&] {
      window->RequestActionsUpdate();
      return action->isEnabled();
    }));
    action->trigger();
  }
  // Ctrl+Z through the window's action.
  void Undo() { Trigger("Act_Undo"); }
  // Tests take this before an edit and compare it afterwards, so only the difference counts and
  // not the steps already recorded.
  int UndoSteps() { return window->FeskPageWorker()->GetUndoManager()->CurrentPage()->Header(); }
  static QStringList Entries(const TLinkListBox* list) {
    QStringList result;
    for (int i = 0; i < list->count(); ++i) result << list->item(i)->text();
    return result;
  }
};

TEST_F(SidePanelTest, ATypedWidthIsOneUndoStepAndUndoShowsTheOldWidthAgain) {
  TFeskPageWorker* worker = OpenFixture();
  ASSERT_NE(worker, nullptr);
  TFeskComponent* button = Com("B1");
  ASSERT_NE(button, nullptr);
  QGraphicsView* view = window->PageWorkContainer()->ScrollArea()->View();
  // The middle of the Button is (50, 15) in its own coordinates. Mapping through the scene to the
  // viewport takes scrolling and zoom into account, so the click lands on the Button wherever the
  // view shows it. This test selects by a real click and not through Select.
  const QPoint at = view->mapFromScene(button->mapToScene(QPointF(button->Width() / 2, button->Height() / 2)));
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
  ASSERT_TRUE(WaitUntil([&] { return Panel().CurrentComList() == QList<TFeskComponent*>{button}; }));
  auto* width = qobject_cast<TLsSpinBox*>(Panel().SizePanel()->FindRow(QStringLiteral("Width"))->Editor());
  ASSERT_NE(width, nullptr);
  EXPECT_EQ(width->value(), 100);
  const int steps = UndoSteps();

  width->setFocus();
  // With the old 100 selected, the typed digits replace it; otherwise they would be inserted
  // beside it.
  width->selectAll();
  QTest::keyClicks(width, QStringLiteral("260"));
  QTest::keyClick(width, Qt::Key_Return);
  EXPECT_EQ(button->Width(), 260);
  // Three digits were typed but only one step may appear. Recording on each keystroke would leave
  // steps for 2, 26 and 260, and one undo would no longer bring back 100.
  EXPECT_EQ(UndoSteps(), steps + 1);

  Undo();
  EXPECT_EQ(button->Width(), 100);
  // The component has its old width as soon as the undo returns, while the panel may reload later,
  // so the spin box is waited for.
  ASSERT_TRUE(WaitUntil([&] { return width->value() == 100; }));
}

TEST_F(SidePanelTest, TheTopAreaShowsTextPanelsOnlyWhenEverySelectedComponentHasText) {
  ASSERT_NE(OpenFixture(), nullptr);
  // Label and Button both have text and give the tall area. The Image has none, and the Timer
  // spoils the pair with the Button. The order takes the panel from tall to short and back, so
  // both hiding and showing again are covered.
  const struct {
    QList<const char*> ids;
    int top;
  } cases[] = {{{"L1", "B1"}, 172}, {{"I1"}, 110}, {{"B1", "T1"}, 110}, {{"B1"}, 172}};
  for (const auto& c : cases) {
    QList<TFeskComponent*> coms;
    for (const char* id : c.ids) coms << Com(id);
    Select(coms);
    EXPECT_EQ(Panel().LayoutTopProp()->height(), c.top) << c.ids.first();
    // The expected height doubles as the expected visibility: 172 goes with both text panels and
    // 110 with neither. isVisibleTo asks only about the widgets up to the panel, so the state of
    // the window around it doesn't matter.
    EXPECT_EQ(Panel().TextFontNamePanel()->isVisibleTo(&Panel()), c.top == 172) << c.ids.first();
    EXPECT_EQ(Panel().TextPanel2()->isVisibleTo(&Panel()), c.top == 172) << c.ids.first();
  }
}

TEST_F(SidePanelTest, TheLinkPageNeedsOneSourceAndARememberedEntryBeyondTheListShowsTheFirst) {
  ASSERT_NE(OpenFixture(), nullptr);
  // Set before the selection, because the panel takes the stored page when it loads the
  // components.
  GetAppOption().Properties().ComPropertiesShow = P::PtLink;
  Select({Com("B1"), Com("L1")});
  EXPECT_EQ(Panel().SwitchBar()->GetPropType(), P::PtLink);
  // With two components selected the link tab stays chosen, yet neither the link page nor the
  // property page is shown.
  EXPECT_FALSE(Panel().LayoutInteraction()->isVisibleTo(&Panel()));
  EXPECT_FALSE(Panel().LayoutProp()->isVisibleTo(&Panel()));

  TFeskComponent* group = Com("G1");
  TInteractiveEntries* entries = group->InteractiveEntries();
  ASSERT_EQ(entries->GetCount(), 8);
  group->LastInteractiveRec().EntryIndex = 3;
  Select({group});
  EXPECT_TRUE(Panel().LayoutInteraction()->isVisibleTo(&Panel()));
  EXPECT_EQ(Panel().LinkListBox()->currentRow(), 3);
  EXPECT_EQ(Panel().PageLinkPanel()->CurrentLink(), group->Links()->Items(3));

  // Moves the panel off the group, so that its entries are cut down while it isn't loaded and the
  // next Select really loads it again.
  Select({Com("B1")});
  while (entries->GetCount() > 3) entries->Delete(entries->GetCount() - 1);
  // Entries 0 to 2 are left, so 3 is the first index beyond the list. The panel must then fall
  // back to row 0, with the list and the link panel agreeing on it.
  group->LastInteractiveRec().EntryIndex = 3;
  Select({group});
  EXPECT_EQ(Panel().LinkListBox()->currentRow(), 0);
  EXPECT_EQ(Panel().PageLinkPanel()->CurrentLink(), group->Links()->Items(0));
}

TEST_F(SidePanelTest, ThePageViewHidesTheIconBarAndTheNextSelectionShowsTheStoredPage) {
  TFeskPageWorker* worker = OpenFixture();
  ASSERT_NE(worker, nullptr);
  Select({Com("B1")});
  EXPECT_TRUE(Panel().SwitchBar()->isVisibleTo(&Panel()));
  // A user's pick of the link tab is stored.
  QTest::mouseClick(Panel().SwitchBar()->Rect_PageLink, Qt::LeftButton);
  EXPECT_EQ(GetAppOption().Properties().ComPropertiesShow, P::PtLink);
  EXPECT_TRUE(Panel().LayoutInteraction()->isVisibleTo(&Panel()));

  Select({});
  ASSERT_TRUE(WaitUntil([&] { return Panel().IsPageView(); }));
  EXPECT_FALSE(Panel().SwitchBar()->isVisibleTo(&Panel()));
  EXPECT_FALSE(Panel().LayoutInteraction()->isVisibleTo(&Panel()));
  EXPECT_FALSE(Panel().LayoutProp()->isVisibleTo(&Panel()));

  // A different component from the one selected before, so the link page must come from the stored
  // option and not from a state kept for B1.
  Select({Com("L1")});
  EXPECT_TRUE(Panel().SwitchBar()->isVisibleTo(&Panel()));
  EXPECT_EQ(Panel().SwitchBar()->GetPropType(), P::PtLink);
  EXPECT_TRUE(Panel().LayoutInteraction()->isVisibleTo(&Panel()));
}

TEST_F(SidePanelTest, WithNothingSelectedThePageFrameShowsThePageAndAppliesToIt) {
  TFeskPageWorker* worker = OpenFixture();
  ASSERT_NE(worker, nullptr);
  // Selecting the Button first makes the following empty selection a real change, so the test sees
  // the panel switch over to the page view.
  Select({Com("B1")});
  Select({});
  ASSERT_TRUE(WaitUntil([&] { return Panel().IsPageView(); }));
  TPagePropertyPanel* pagePanel = Panel().PagePropertyPanel();
  ASSERT_NE(pagePanel, nullptr);
  EXPECT_TRUE(pagePanel->isVisibleTo(&Panel()));
  // Without the icon bar it fills the whole panel.
  ASSERT_TRUE(WaitUntil([&] { return pagePanel->geometry() == Panel().rect(); }));
  TFeskPage* page = worker->GetCurrentPage();
  EXPECT_EQ(pagePanel->Page(), page);
  EXPECT_EQ(pagePanel->MakeScreenshotWithNotScenceScale().size(), pagePanel->size());

  // This page's new width goes through the window's page-apply handler.
  TFrame_PageProperty* frame = pagePanel->Content();
  frame->Rbt_Current->SetIsChecked(true);
  // Only the size is left ticked, so applying can't alter colour or fonts, and the change seen
  // below comes from the width.
  for (TLsCheckBox* box : {frame->Chk_Color, frame->Chk_FontSize, frame->Chk_FontFamily}) box->setChecked(false);
  frame->Chk_Size->setChecked(true);
  frame->Spn_W->setFocus();
  ASSERT_TRUE(WaitUntil([&] { return frame->Spn_W->hasFocus(); }));
  frame->Spn_W->selectAll();
  QTest::keyClicks(frame->Spn_W, QStringLiteral("1400"));
  QTest::keyClick(frame->Spn_W, Qt::Key_Return);
  ASSERT_TRUE(frame->Btn_Apply->isEnabled());
  // Cleared just before the click, so that a modified page afterwards can only be the work of the
  // apply.
  page->SetIsModified(false);
  QTest::mouseClick(frame->Btn_Apply, Qt::LeftButton);
  EXPECT_EQ(page->GetPageDocument()->GetPageSize().width(), 1400);
  EXPECT_TRUE(page->IsModified());

  // A selection takes the page view away and the frame lets go of the page.
  Select({Com("B1")});
  EXPECT_FALSE(pagePanel->isVisibleTo(&Panel()));
  // The frame must not keep a pointer to the page while it is out of use. Going back to an empty
  // selection gives it the current page again, in the same panel object.
  EXPECT_EQ(pagePanel->Page(), nullptr);
  Select({});
  ASSERT_TRUE(WaitUntil([&] { return pagePanel->Page() == worker->GetCurrentPage(); }));
  EXPECT_EQ(Panel().PagePropertyPanel(), pagePanel);
}

TEST_F(SidePanelTest, ALanguageSwitchRetitlesTheRows) {
  ASSERT_NE(OpenFixture(), nullptr);
  Select({Com("B1")});
  TPropLayout* row = Panel().CommonPropPanel()->FindRow(QStringLiteral("ShadowColor"));
  ASSERT_NE(row, nullptr);
  const QString english = row->TextControl()->text();
  ASSERT_EQ(english, TPropMap::GetItem(QStringLiteral("ShadowColor"))->Title);
  ASSERT_TRUE(GetLanguageManager().SwitchLanguage(QStringLiteral("zh-CN")));
  const QString chinese = TPropMap::GetItem(QStringLiteral("ShadowColor"))->Title;
  // Both Chinese texts are copied and the language is switched back before the expectations run.
  // The language is shared by the whole process, so a failed check must not leave the other tests
  // in Chinese.
  const QString shown = row->TextControl()->text();
  ASSERT_TRUE(GetLanguageManager().SwitchLanguage(QStringLiteral("en-US")));
  // Without this the test would also pass if the title had no translation, since the row would
  // then never need to change.
  EXPECT_NE(chinese, english);
  EXPECT_EQ(shown, chinese);
  EXPECT_EQ(row->TextControl()->text(), english);
}

TEST_F(SidePanelTest, ASelectionChangeClosesTheStatePopup) {
  ASSERT_NE(OpenFixture(), nullptr);
  TFeskPropStateManager& states = GetPropStateManager();
  // Two ways out of the selection: to another component, and to none, which brings up the page
  // view. The popup must close in both.
  for (const QList<TFeskComponent*>& next : {QList<TFeskComponent*>{Com("L1")}, QList<TFeskComponent*>{}}) {
    Select({Com("B1")});
    TStateButton* stateButton = nullptr;
    for (TStateButton* button : Panel().CommonPropPanel()->findChildren<TStateButton*>()) {
      // Hidden rows have state buttons too, and a click needs a visible one. When several are
      // visible, the last one found is used.
      if (button->isVisibleTo(Panel().CommonPropPanel())) stateButton = button;
    }
    ASSERT_NE(stateButton, nullptr);
    QTest::mouseClick(stateButton, Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_TRUE(WaitUntil([&] { return states.IsPopup(); }));
    Select(next);
    // No waiting here: by the time Select returns the panel has taken the new selection, and the
    // popup must be closed by then.
    EXPECT_FALSE(states.IsPopup()) << next.size();
  }
}

TEST_F(SidePanelTest, TheLayoutButtonsFollowTheSelectionAndTheStacking) {
  ASSERT_NE(OpenFixture(), nullptr);
  TLayoutPanel* bar = Panel().LayoutPanel();
  // Gives the names in the order of Buttons(), so the lists expected below depend on that order as
  // well as on the enabled state.
  const auto enabled = [&] {
    QStringList names;
    for (TLSSpeedButton* button : bar->Buttons())
      if (button->isEnabled()) names << button->objectName();
    return names;
  };
  Select({Com("B1"), Com("G1")});
  EXPECT_EQ(enabled().size(), 16);

  // At the back of its group the Button can only come forward; a step
  // forward frees all four.
  TFeskComponent* button = Com("B1");
  TFeskGroup* root = button->ParentGroup();
  Select({button});
  ASSERT_EQ(root->Items().indexOf(button), 0);
  EXPECT_EQ(enabled(), (QStringList{"Spd_BringtoFront", "Spd_BringForward"}));
  QTest::mouseClick(bar->Spd_BringForward, Qt::LeftButton);
  ASSERT_GT(root->Items().indexOf(button), 0);
  EXPECT_EQ(enabled(), (QStringList{"Spd_BringtoFront", "Spd_SendToBack", "Spd_BringForward", "Spd_BackForward"}));
  QTest::mouseClick(bar->Spd_SendToBack, Qt::LeftButton);
  EXPECT_EQ(enabled(), (QStringList{"Spd_BringtoFront", "Spd_BringForward"}));
  // The Timer, like every component without a body, stays in front of the
  // others, so "to front" leaves the Button just behind it.
  QTest::mouseClick(bar->Spd_BringtoFront, Qt::LeftButton);
  // With the five controls of the fixture this is index 3, with the Timer at 4. As the Timer is
  // still in front, all four stacking buttons stay enabled, which the count below checks.
  EXPECT_EQ(root->Items().indexOf(button), root->Items().size() - 2);
  EXPECT_EQ(root->Items().last(), Com("T1"));
  EXPECT_EQ(enabled().size(), 4);

  Select({Com("T1")});
  EXPECT_TRUE(enabled().isEmpty());
  // Without it the Button is the front-most and can only go back, until it has.
  Trigger("Act_DeleteCom");
  ASSERT_TRUE(WaitUntil([&] { return Com("T1") == nullptr; }));
  Select({button});
  ASSERT_EQ(root->Items().last(), button);
  EXPECT_EQ(enabled(), (QStringList{"Spd_SendToBack", "Spd_BackForward"}));
  QTest::mouseClick(bar->Spd_SendToBack, Qt::LeftButton);
  EXPECT_EQ(root->Items().first(), button);
  EXPECT_EQ(enabled(), (QStringList{"Spd_BringtoFront", "Spd_BringForward"}));

  // A button with a shortcut shows it in brackets after its text. The four grow and shrink buttons
  // have none, so their hints must not contain an opening bracket.
  EXPECT_EQ(bar->Spd_Left->property(kHintProperty).toString(), QStringLiteral("Align left (Ctrl+Alt+L)"));
  for (TLSSpeedButton* button : {bar->Spd_HoriGrow, bar->Spd_HoriShrink, bar->Spd_VertGrow, bar->Spd_VertShrink}) {
    EXPECT_FALSE(button->property(kHintProperty).toString().contains(QLatin1Char('('))) << button->objectName().toStdString();
  }
}

// Each of the sixteen layout buttons draws a picture of its own.
TEST_F(SidePanelTest, EveryLayoutButtonDrawsAPictureOfItsOwn) {
  ASSERT_NE(OpenFixture(), nullptr);
  Select({Com("B1"), Com("G1")});
  TLayoutPanel* bar = Panel().LayoutPanel();
  ASSERT_TRUE(WaitUntil([&] { return bar->isVisible(); }));
  QMap<QByteArray, QString> drawn;  // picture bytes -> the button that drew them
  for (TLSSpeedButton* button : bar->Buttons()) {
    const QString name = button->objectName();
    ASSERT_TRUE(button->isVisible() && button->isEnabled()) << name.toStdString();
    // What the window shows at the button: the bar's own pixels there.
    const QImage shot = bar->grab(QRect(button->mapTo(bar, QPoint(0, 0)), button->size()))
                            .toImage()
                            .convertToFormat(QImage::Format_RGB32);
    // The corner pixel stands for the background, so the test doesn't depend on the colours of the
    // theme.
    const QColor ground = shot.pixelColor(0, 0);
    // Counts pixels more than 60 grey levels darker than the background: on a ground of 240, those
    // below 180. Faint shading is left out, and twelve such pixels are enough to count as a
    // picture.
    int ink = 0;
    for (int y = 0; y < shot.height(); ++y)
      for (int x = 0; x < shot.width(); ++x)
        if (qGray(shot.pixel(x, y)) < qGray(ground.rgb()) - 60) ++ink;
    EXPECT_GE(ink, 12) << name.toStdString() << " draws no picture";
    // The byte array copies the pixels, so it can serve as a key after shot is gone. All images
    // are in one format, so equal pictures of equal size give equal keys.
    const QByteArray bytes(reinterpret_cast<const char*>(shot.constBits()), shot.sizeInBytes());
    EXPECT_FALSE(drawn.contains(bytes)) << name.toStdString() << " draws the picture of "
                                        << drawn.value(bytes).toStdString();
    drawn.insert(bytes, name);
  }
}

TEST_F(SidePanelTest, TheLinkListNamesEntriesByLinesOrByTheDisplayName) {
  ASSERT_NE(OpenFixture(), nullptr);
  Select({Com("G1")});
  QStringList lines;
  for (const char* line : kLines) lines << QString::fromLatin1(line);
  EXPECT_EQ(Entries(Panel().LinkListBox()), lines);
  // One entry takes a height of 20, as the Button shows below, but eight take 120 and not 160: the
  // list doesn't grow with every entry.
  EXPECT_EQ(Panel().LinkListBox()->height(), 120);

  Select({Com("B1")});
  EXPECT_EQ(Entries(Panel().LinkListBox()), QStringList{Com("B1")->GetDisplayName()});
  EXPECT_EQ(Panel().LinkListBox()->height(), 20);
}

TEST_F(SidePanelTest, TheTimingRowsOfLinksAreEditableOnPhonesOnly) {
  for (const TFeskPlatform platform : {TFeskPlatform::MtWeb, TFeskPlatform::MtMobile}) {
    ASSERT_NE(OpenFixture(platform), nullptr);
    Select({Com("B1")});
    TLinkPropertyPanel* rows = Panel().PageLinkPanel()->LinkPropPanel();
    for (const char* name : {"LinkAniAutoDelay", "LinkAniDuration"}) {
      TPropLayout* row = rows->FindRow(QString::fromLatin1(name));
      ASSERT_NE(row, nullptr) << name;
      EXPECT_EQ(row->isEnabled(), platform == TFeskPlatform::MtMobile) << name;
    }
    // Enabled on both platforms, which shows that the web page disables single rows and not the
    // whole link panel.
    EXPECT_TRUE(rows->FindRow(QStringLiteral("LinkEvent"))->isEnabled());
  }
}

TEST_F(SidePanelTest, PickingTheCurrentTargetRaisesNothingAnotherPageLinksItAndRemoveEmptiesIt) {
  ASSERT_NE(OpenFixture(), nullptr);
  auto* p1 = static_cast<TFeskPage*>(Node(QStringLiteral("P1")));
  auto* p2 = static_cast<TFeskPage*>(Node(QStringLiteral("P2")));
  TFeskComponent* button = Com("B1");
  __TFeskLink* link = button->Links()->Items(0);
  // Set on the link itself before the selection, so the panel loads with P2 as the current target.
  link->SetTargetPageID(p2->ID());
  GetAppOption().Properties().ComPropertiesShow = P::PtLink;
  Select({button});
  TPageLinkPanel* links = Panel().PageLinkPanel();
  QLabel* target = links->LinkSetBar()->FLab_Target;
  EXPECT_EQ(target->text(), QStringLiteral("P2"));
  QList<TFeskPage*> reported;
  // The window's own handler is kept and called from the new one, so the reports can be recorded
  // while the change is still applied to the link.
  const TLinkTargetPageChangeEvent handler = links->FOnTargetLinkSelected;
  links->FOnTargetLinkSelected = [&](QObject* sender, __TFeskLink* changed, TFeskPage* page) {
    reported << page;
    handler(sender, changed, page);
  };
  TTargetPageSelector* picker = links->TargetPageSelector();
  // Opens the picker and clicks a page. shownFirst is the page the tree must have selected on
  // opening, that is, the link's current target; waiting for it makes sure the tree is loaded
  // before the click.
  const auto pick = [&](TFeskPage* page, TFeskPage* shownFirst) {
    QTest::mouseClick(target, Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([&] {
      return picker->isVisible() && picker->Tree() != nullptr && picker->Tree()->Selected() != nullptr &&
             picker->Tree()->Selected()->DataSource() == shownFirst;
    }));
    EXPECT_TRUE(links->LinkSetBar()->FRect_Target->IsPopuped());
    Click(picker->Tree(), Item(picker->Tree(), page->Title()));
    ASSERT_TRUE(WaitUntil([&] { return !picker->isVisible(); }));
    EXPECT_FALSE(links->LinkSetBar()->FRect_Target->IsPopuped());
  };
  pick(p2, p2);
  EXPECT_TRUE(reported.isEmpty());
  EXPECT_EQ(link->TargetPageID(), p2->ID());

  // Counted after the first pick, so exactly one step must come from the change to P1.
  const int steps = UndoSteps();
  pick(p1, p2);
  EXPECT_EQ(reported, QList<TFeskPage*>{p1});
  EXPECT_EQ(link->TargetPageID(), p1->ID());
  EXPECT_EQ(link->Title, QStringLiteral("P1"));
  EXPECT_EQ(target->text(), QStringLiteral("P1"));
  EXPECT_EQ(UndoSteps(), steps + 1);

  QTest::mouseClick(links->Toolbar()->FBtn_Remove, Qt::LeftButton);
  // Removing is reported through the same event, with a null page.
  EXPECT_EQ(reported.last(), nullptr);
  EXPECT_TRUE(link->TargetPageID().isEmpty());
  EXPECT_EQ(target->text(), MessageStrs()[TFeskMessageID::msgNone]);
  Undo();
  // The link is fetched from the component again, so the check doesn't depend on the old pointer
  // outliving the undo.
  EXPECT_EQ(button->Links()->Items(0)->TargetPageID(), p1->ID());
}

TEST_F(SidePanelTest, ARecordedTextOrLinkChangeShowsItsPageOfTheSidePanel) {
  ASSERT_NE(OpenFixture(), nullptr);
  TFeskComponent* button = Com("B1");
  const struct {
    const char* name;
    QVariant value;
    bool record;
    // The page stored before the change and the one expected after it. Recorded changes switch to
    // the page they belong to; the last case differs by not being recorded, and the panel stays on
    // the link page.
    P before, after;
  } cases[] = {
      {"LinkContent", QVariant(), true, P::PtProperty, P::PtLink},
      {"Text", QStringLiteral("Stop"), true, P::PtLink, P::PtProperty},
      {"Text", QStringLiteral("Wait"), false, P::PtLink, P::PtLink},
  };
  for (const auto& c : cases) {
    GetAppOption().Properties().ComPropertiesShow = c.before;
    Select({button});
    const int steps = UndoSteps();
    // An invalid value stands for the Button's own links as they are now, which can't be written
    // in the table. Applying them unchanged still counts as a recorded step.
    const QVariant value = c.value.isValid() ? c.value : QVariant(button->GetLinkListXMLStr());
    TMainManager(*window).ApplyPropertyValueChange({button}, QString::fromLatin1(c.name), c.record, nullptr, nullptr,
                                                   value);
    EXPECT_EQ(Panel().SwitchBar()->GetPropType(), c.after) << c.name << c.record;
    if (c.record) {
      EXPECT_EQ(UndoSteps(), steps + 1) << c.name;
    }
  }
}

TEST_F(SidePanelTest, ANewPageFromALinkNeedsATitleWithCharactersAllowedInFileNames) {
  ASSERT_NE(OpenFixture(), nullptr);
  TFeskComponent* button = Com("B1");
  GetAppOption().Properties().ComPropertiesShow = P::PtLink;
  Select({button});
  const auto pages = [&] { return manager->GetDocument()->GetAllPages().size(); };
  const qsizetype before = pages();
  // Nine characters and nothing else, none of them allowed, so no title is left and no page may be
  // made. The dialog captures title by reference, so the new text assigned further down is used
  // for the second click.
  QString title = QStringLiteral("\\/:*?\"<>|");
  ModalHandler dialogs([&](QWidget* dialog) {
    qobject_cast<TFrm_CreateNewPageWithLink*>(dialog)->EdtPageTitle()->setText(title);
    return modal::mrOk;
  });
  QTest::mouseClick(Panel().PageLinkPanel()->Toolbar()->FBtn_NewPage, Qt::LeftButton);
  EXPECT_EQ(dialogs.shown.size(), 1);
  EXPECT_EQ(pages(), before);
  EXPECT_TRUE(button->Links()->Items(0)->TargetPageID().isEmpty());
  // The title is remembered as it was typed, even though no page came of it.
  EXPECT_EQ(GetAppOption().CreatePageWithLinkTitle, title);

  title = QStringLiteral("Next:");
  QTest::mouseClick(Panel().PageLinkPanel()->Toolbar()->FBtn_NewPage, Qt::LeftButton);
  ASSERT_EQ(pages(), before + 1);
  TFeskPage* made = manager->GetDocument()->FindPageByID(button->Links()->Items(0)->TargetPageID());
  ASSERT_NE(made, nullptr);
  // The colon is dropped and the rest is kept, so a title needs only one allowed character to make
  // a page.
  EXPECT_EQ(made->Title(), QStringLiteral("Next"));
  ASSERT_EQ(made->LinkSources().ComLinkSources().size(), 1u);
  EXPECT_EQ(made->LinkSources().ComLinkSources()[0]->ComID(), QStringLiteral("B1"));
  EXPECT_EQ(made->LinkSources().ComLinkSources()[0]->SourcePageID(), window->FeskPageWorker()->GetCurrentPage()->ID());
}

TEST_F(SidePanelTest, AGoBackLinkAsksUntilToldNotToAndNeedsOneSelectedComponent) {
  ASSERT_NE(OpenFixture(), nullptr);
  TFeskComponent* button = Com("B1");
  __TFeskLink* link = button->Links()->Items(0);
  // The option is shared and this test turns it off through the prompt, so it is set explicitly
  // first.
  GetAppOption().IsPromptShowLinkedSourcePage = true;
  ModalHandler dialogs([](QWidget* dialog) {
    if (auto* prompt = qobject_cast<TFrm_PromptAgain*>(dialog)) prompt->CheckBox()->setChecked(true);
    return modal::mrOk;
  });
  Select({button, Com("L1")});
  const int steps = UndoSteps();
  TMainManager(*window).OnCreateGoBackLink(button, link);
  ASSERT_EQ(dialogs.shown.size(), 1);
  EXPECT_TRUE(dialogs.shown[0].contains(MessageStrs()[TFeskMessageID::msgLinkLinkedSourcePageWill]));
  EXPECT_FALSE(GetAppOption().IsPromptShowLinkedSourcePage);
  EXPECT_TRUE(link->TargetPageID().isEmpty());
  // With two components selected the prompt still appears and its tick is stored, but the link and
  // the undo steps stay untouched.
  EXPECT_EQ(UndoSteps(), steps);

  Select({button});
  QTest::mouseClick(Panel().PageLinkPanel()->Toolbar()->FBtn_Back, Qt::LeftButton);
  // Still the one dialog from before: the stored tick suppresses the second prompt, and now, with
  // a single component, the link is set.
  EXPECT_EQ(dialogs.shown.size(), 1);
  EXPECT_EQ(link->TargetPageID(), kLinkCommandBack);
  EXPECT_EQ(UndoSteps(), steps + 1);
}

TEST_F(SidePanelTest, SkippingOpensAnExistingTargetOnlyAndALinkWithoutTargetIsEmptied) {
  ASSERT_NE(OpenFixture(), nullptr);
  auto* p2 = static_cast<TFeskPage*>(Node(QStringLiteral("P2")));
  TFeskPage* shown = manager->Display()->GetCurrentOpenPage();
  TFeskComponent* button = Com("B1");
  __TFeskLink* link = button->Links()->Items(0);
  ModalHandler dialogs([](QWidget*) { return modal::mrOk; });

  // A target that is set but matches no page: nothing opens, no message appears and the link keeps
  // its target. The empty target below is treated differently.
  link->SetTargetPageID(QStringLiteral("gone"));
  TMainManager(*window).OnSkipToTargetPage(QStringLiteral("B1"), QStringLiteral("gone"));
  EXPECT_EQ(manager->Display()->GetCurrentOpenPage(), shown);
  EXPECT_TRUE(dialogs.shown.isEmpty());
  EXPECT_EQ(link->TargetPageID(), QStringLiteral("gone"));

  link->SetTargetPageID(QString());
  // Makes sure there is an area to lose; otherwise finding it empty afterwards would prove
  // nothing.
  ASSERT_FALSE(link->Area().Coords.isEmpty());
  TMainManager(*window).OnSkipToTargetPage(QStringLiteral("B1"), QString());
  ASSERT_EQ(dialogs.shown.size(), 1);
  EXPECT_TRUE(dialogs.shown[0].contains(MessageStrs()[TFeskMessageID::msgPreviewPageNotExist]));
  EXPECT_TRUE(link->Area().Coords.isEmpty());

  // The panel's skip runs a moment later.
  button->Links()->Items(0)->SetTargetPageID(p2->ID());
  // The area was emptied above, so it is set up again along with the new target before the panel
  // loads the link.
  button->UpdateDefaultLinkArea();
  GetAppOption().Properties().ComPropertiesShow = P::PtLink;
  Select({button});
  QTest::mouseClick(Panel().PageLinkPanel()->Toolbar()->FBtn_Skip, Qt::LeftButton);
  // Checked right after the click, when the old page must still be open; the wait that follows
  // covers the delayed switch to P2.
  EXPECT_EQ(manager->Display()->GetCurrentOpenPage(), shown);
  ASSERT_TRUE(WaitUntil([&] { return manager->Display()->GetCurrentOpenPage() == p2; }));
}

TEST_F(SidePanelTest, SuspendingShortcutsSparesTheNamedActionsWhateverTheirCase) {
  ASSERT_NE(OpenFixture(), nullptr);
  TMainActions* actions = window->Actions();
  // Turned off beforehand, so that the restore can be told apart from simply switching every
  // shortcut on: this one must stay off.
  actions->AcrossAction("Act_CutCom")->SetIsUseShortCut(false);
  // A local that hides the fixture's project manager of the same name for the rest of this test.
  TMainManager manager(*window);
  manager.SuspendActionShortCuts({QStringLiteral("Act_Undo"), QStringLiteral("act_redo")});
  EXPECT_TRUE(actions->AcrossAction("Act_Undo")->IsUseShortCut());
  EXPECT_TRUE(actions->AcrossAction("Act_Redo")->IsUseShortCut());
  EXPECT_FALSE(actions->AcrossAction("Act_CopyCom")->IsUseShortCut());
  EXPECT_FALSE(actions->AcrossAction("Act_SelAllCom")->IsUseShortCut());
  // A restore gives back what was recorded, again on a second restore.
  for (int round = 0; round < 2; ++round) {
    manager.RestoreActionShortCuts();
    EXPECT_TRUE(actions->AcrossAction("Act_CopyCom")->IsUseShortCut());
    EXPECT_FALSE(actions->AcrossAction("Act_CutCom")->IsUseShortCut());
    // Undoes the restore by hand for the next round, which can only pass if the recorded states
    // are kept after their first use.
    actions->AcrossAction("Act_CopyCom")->SetIsUseShortCut(false);
  }
}

}  // namespace
}  // namespace tavlo::app
