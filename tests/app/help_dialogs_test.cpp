// The help menu's dialogs: the keyboard shortcut list, about and feedback,
// each reached through the real main window.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <functional>

#include "app/dialogs/about_dialog.h"
#include "app/dialogs/help_frame.h"
#include "app/dialogs/short_cuts_dialog.h"
#include "app/dialogs/user_feedback_dialog.h"
#include "app/main_actions.h"
#include "app/short_cut.h"
#include "file_dialog_answer.h"
#include "foundation/language_manager.h"
#include "foundation/language_types.h"
#include "foundation/message_strs.h"
#include "foundation/platform_services.h"
#include "foundation/service_settings.h"
#include "foundation/shell.h"
#include "foundation/url_helper.h"
#include "main_window_rig.h"
#include "modal_recorder.h"
#include "platform/message_bus.h"

namespace tavlo::test {
namespace {

// Runs the check once on the first modal dialog of type T shown while it lives;
// polled, since the dialog runs its own event loop.
template <typename T>
class OnModal {
 public:
  // Must be constructed before the call that opens the dialog, as that call doesn't return while
  // the dialog runs. The check has to close the dialog, or the test would hang there. The slot
  // captures this, which is sound because the timer is a member and dies with the object.
  explicit OnModal(std::function<void(T*)> check) {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this, check] {
      auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
      // The cast gives null both when no modal widget is up and when it is of another type. In
      // either case the timer simply keeps polling.
      if (dialog == nullptr || !dialog->isVisible() || seen_) return;
      // Set before the check runs, so no later tick and no second dialog of the same type can
      // start it again.
      seen_ = true;
      check(dialog);
    });
    timer_.start();
  }
  bool Seen() const { return seen_; }

 private:
  QTimer timer_;
  bool seen_ = false;
};

// Joins each row into one "Name=Value" string, which makes lists easy to search and readable when
// a comparison fails.
QStringList RowTexts(const QList<TKeyValuePair>& rows) {
  QStringList texts;
  for (const TKeyValuePair& row : rows) texts << row.Name + QLatin1Char('=') + row.Value;
  return texts;
}

TEST(ShortCutList, TheResourceGivesSixtyFiveWindowsRowsWithCloudSyncAfterRun) {
  // Called without a key set, the loader gives the Windows one; the Mac set has to be asked for by
  // its own argument.
  const QList<TKeyValuePair> rows = LoadShortCutList(app::ShortCutResource(), QStringLiteral("enUS"));
  ASSERT_EQ(rows.size(), 65);
  EXPECT_EQ(rows.first(), (TKeyValuePair{"New project", "Ctrl + Shift + N"}));
  const qsizetype run = RowTexts(rows).indexOf(QStringLiteral("Run=F5"));
  // indexOf gives -1 for a missing row, so this also guards the two lookups after it, which index
  // from the found position.
  ASSERT_GT(run, 0);
  EXPECT_EQ(rows[run + 1], (TKeyValuePair{"Cloud sync", "Ctrl + F5"}));
  EXPECT_EQ(rows[run + 2].Name, QStringLiteral("Show / Hide grid"));
  EXPECT_EQ(rows.last(), (TKeyValuePair{"View keyboard shortcuts", "Ctrl + F1"}));
  // Key names found on Mac keyboards would show that a row was read from the wrong key set.
  for (const TKeyValuePair& row : rows) {
    EXPECT_FALSE(row.Value.contains(QStringLiteral("Command")) || row.Value.contains(QStringLiteral("Option")))
        << row.Name.toStdString();
  }
  // Cloud sync is one of the four items without a Mac key set.
  EXPECT_EQ(LoadShortCutList(app::ShortCutResource(), QStringLiteral("enUS"), TShortLocaleType::sltMAC).size(), 61);
}

TEST(ShortCutList, ItemsLackingTheKeySetOrTheLanguageGiveNoRow) {
  // The four items differ in what they lack: the first has three languages, the second just a Mac
  // set, the third Japanese alone, and the last a name with a leading blank.
  const QByteArray xml = R"(<shortcut>
    <item><win><enUS><name>A</name><value>Ctrl + A</value></enUS><jaJP><name>A-ja</name><value>J</value></jaJP>
      <zhTW><name>A-tw</name><value>T</value></zhTW></win></item>
    <!-- a comment between items -->
    <item><mac><enUS><name>MacOnly</name><value>Command + M</value></enUS></mac></item>
    <item><win><jaJP><name>B-ja</name><value>Ctrl + B</value></jaJP></win></item>
    <item><win><enUS><name> End editing group</name><value>Esc</value></enUS></win></item>
  </shortcut>)";
  struct Case {
    const char* language;
    QStringList rows;
  };
  // A missing language isn't replaced by another, so zhCN gives nothing although other languages
  // are present. MacOnly never appears, and the blank before "End editing group" is kept by the
  // loader.
  const Case cases[] = {
      {"enUS", {"A=Ctrl + A", " End editing group=Esc"}},
      {"jaJP", {"A-ja=J", "B-ja=Ctrl + B"}},
      {"zhTW", {"A-tw=T"}},
      {"zhCN", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RowTexts(LoadShortCutList(xml, QString::fromLatin1(c.language))), c.rows) << c.language;
  }
  // A damaged resource shows an empty list instead of failing.
  EXPECT_TRUE(LoadShortCutList("<shortcut><item><win>", QStringLiteral("enUS")).isEmpty());
}

// Each test gets the rig's units and, where it asks for it, a shown main window. A modal dialog
// blocks the code that opened it, so the tests set up an OnModal first, then trigger the command,
// and check the collected values once the dialog has closed.
class HelpDialogs : public ::testing::Test, public MainWindowRig {
 protected:
  void SetUp() override { StartUnits(); }
  void TearDown() override {
    // The language manager is shared by the process and several tests switch it, so English is
    // restored for those that compare English texts.
    GetLanguageManager().SwitchLanguage(QStringLiteral("en-US"));
    EndUnits();
  }
  QAction* Act(const char* name) const { return window->Actions()->Action(name); }
  // Waits for the idle update pass to offer the action.
  bool Offered(const char* name) const {
    // The update is requested on each poll rather than once, so a state that changes during the
    // wait is still picked up.
    return WaitUntil([&] {
      window->RequestActionsUpdate();
      return Act(name)->isEnabled();
    });
  }
  // No menu offers feedback, and a hidden action cannot run: show it as a menu would.
  void OfferFeedback() {
    // Visibility comes first, and the wait that follows makes sure the action is enabled as well
    // before a test triggers it.
    window->Actions()->SetRuleVisible(app::MainActionIndex("Act_UserFeedback"), true);
    ASSERT_TRUE(Offered("Act_UserFeedback"));
  }
};

TEST_F(HelpDialogs, CtrlF1ShowsTheShortcutListAndReturnClosesIt) {
  TFrm_Main& form = ShownWindow();
  form.activateWindow();
  // Qt matches a window's shortcuts only while that window is active, so the key press must wait
  // for the activation.
  ASSERT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == &form; }));
  ASSERT_TRUE(Offered("Act_shortCuts"));
  // Filled inside the callback and checked after it, when the dialog itself can no longer be
  // asked.
  QString title;
  int rows = 0;
  QString firstName;
  int panelHeight = 0, screenHeight = 0;
  QStringList strayBlanks, names;
  OnModal<TFrm_ShortCuts> answer([&](TFrm_ShortCuts* dialog) {
    title = dialog->Title();
    rows = dialog->StringGrid1->rowCount();
    firstName = dialog->StringGrid1->item(0, 0)->text();
    EXPECT_EQ(dialog->StringGrid1->item(rows - 1, 1)->text(), QStringLiteral("Ctrl + F1"));
    // The two columns share the grid's width evenly.
    EXPECT_EQ(dialog->StringGrid1->columnWidth(0), dialog->StringGrid1->width() / 2);
    panelHeight = dialog->RectBack()->height();
    screenHeight = dialog->screen()->geometry().height();
    // Looks at both cells of each row, and collects the offending texts so that a failure names
    // them all at once.
    for (int row = 0; row < rows; ++row) {
      for (int column = 0; column < 2; ++column) {
        const QString text = dialog->StringGrid1->item(row, column)->text();
        if (text != text.trimmed()) strayBlanks << text;
      }
      names << dialog->StringGrid1->item(row, 0)->text();
    }
    QTest::keyClick(dialog, Qt::Key_Return);
  });
  // Returns only after the dialog has closed, because the shortcut runs the dialog's event loop
  // inside this call. That is why Seen() can be asserted straight away, without waiting.
  QTest::keyClick(&form, Qt::Key_F1, Qt::ControlModifier);
  ASSERT_TRUE(answer.Seen());
  EXPECT_EQ(title, QStringLiteral("Tavlo Keyboard shortcuts"));
  EXPECT_EQ(rows, 65);
  EXPECT_EQ(firstName, QStringLiteral("New project"));
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  // Adding 2 before dividing by 4 rounds to the nearest whole pixel: a height of 1080 gives 3242 /
  // 4 = 810, and 1050 gives 788 for the exact 787.5.
  EXPECT_EQ(panelHeight, (screenHeight * 3 + 2) / 4) << "three quarters of a screen " << screenHeight << " high";
  // The loader keeps blanks around a name, so they have to be gone by the time the text stands in
  // a cell.
  EXPECT_TRUE(strayBlanks.isEmpty()) << strayBlanks.join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(names.contains(QStringLiteral("Move page or folder up (or down)")));
}

TEST_F(HelpDialogs, TheShortcutListReadsTheInterfaceLanguagesElement) {
  struct Case {
    const char* language;
    const char* element;
  };
  // The element names are the language codes without the hyphen. English comes last, after three
  // others, so its result isn't just the starting state.
  for (const Case& c : {Case{"ja-JP", "jaJP"}, Case{"zh-TW", "zhTW"}, Case{"zh-CN", "zhCN"}, Case{"en-US", "enUS"}}) {
    ASSERT_TRUE(GetLanguageManager().SwitchLanguage(QString::fromLatin1(c.language))) << c.language;
    EXPECT_EQ(ShortCutLanguageElement(), QString::fromLatin1(c.element)) << c.language;
  }
}

TEST_F(HelpDialogs, AboutFromTheHelpMenuShowsTheVersionAndNoContributorsInEnglish) {
  TFrm_Main& form = ShownWindow();
  ASSERT_TRUE(Offered("Act_About"));
  bool hidden = false;
  QString version;
  // Starts at -1, so that the 0 expected later can come only from the callback.
  qsizetype names = -1;
  OnModal<TFrm_About> answer([&](TFrm_About* dialog) {
    hidden = dialog->Lab_qqGroup->isHidden() && dialog->Rectangle2->isHidden() &&
             dialog->Lab_AttributeTitle->isHidden() && dialog->Lab_JoinAtributors->isHidden();
    version = dialog->Lab_ver->text();
    names = dialog->NameLabels().size();
    EXPECT_EQ(dialog->Title(), QStringLiteral("About"));
    // Escape ends the dialog's loop; without it the menu command would not return.
    QTest::keyClick(dialog, Qt::Key_Escape);
  });
  // Through the help button's menu, as a user picks it.
  QTest::mouseClick(form.Control(QStringLiteral("Btn_Help")), Qt::LeftButton, {}, QPoint(10, 10));
  ASSERT_TRUE(WaitUntil([&] { return form.HelpPopup()->isVisible(); }));
  QMenu* menu = form.HelpPopup();
  // actionGeometry gives an invalid rectangle for an action the menu doesn't show, so the next
  // check also proves that About is listed there.
  const QRect item = menu->actionGeometry(Act("Act_About"));
  ASSERT_TRUE(item.isValid());
  QTest::mouseClick(menu, Qt::LeftButton, {}, item.center());
  // The dialog may open after the click has returned, so this waits instead of asserting directly.
  ASSERT_TRUE(WaitUntil([&] { return answer.Seen(); }));
  EXPECT_TRUE(hidden);
  EXPECT_EQ(names, 0);
  EXPECT_EQ(version, GetWinPlatform().GetAppVersionStr());
  EXPECT_FALSE(version.isEmpty());
}

TEST_F(HelpDialogs, AboutUnderChineseLaysTheContributorsOutFourARow) {
  ASSERT_TRUE(GetLanguageManager().SwitchLanguage(QStringLiteral("zh-CN")));
  // Copied after the switch, so that the texts not replaced here are those of the Chinese
  // interface.
  TFeskMessageStrs texts = MessageStrs();
  // Six names fill one row of four and start a second, which is the smallest kind of list that
  // shows the wrap.
  texts[TFeskMessageID::msgAttributeNames] = QStringLiteral("A,B,C,D,E,F");
  InstallMessageStrs(texts);
  const QString savedNumber = GetServiceSettings().ChatGroupNumber;
  // The number is read while the dialog is constructed. The saved value goes back right after
  // that, before any assertion could leave the test early.
  GetServiceSettings().ChatGroupNumber = QStringLiteral("123456");
  TFrm_About dialog;
  GetServiceSettings().ChatGroupNumber = savedNumber;
  EXPECT_EQ(dialog.Lab_qqGroup->text(), texts[TFeskMessageID::msgQQGroup] + QStringLiteral(" 123456"));
  EXPECT_FALSE(dialog.Lab_qqGroup->isHidden());
  EXPECT_FALSE(dialog.Lab_AttributeTitle->isHidden());
  EXPECT_TRUE(dialog.Lab_JoinAtributors->isHidden());
  const QList<TNameLabel*> labels = dialog.NameLabels();
  ASSERT_EQ(labels.size(), 6);
  // Name i stands in column i % 4 and row i / 4. Each label is 20 narrower than its column and 24
  // high, so the fifth name, index 4, starts the second row at (0, 24) and the sixth stands at
  // (column, 24).
  const int column = TFrm_About::kLayNameWidth / 4;
  const QList<QRect> expected = {{0, 0, column - 20, 24},          {column, 0, column - 20, 24},
                                 {2 * column, 0, column - 20, 24}, {3 * column, 0, column - 20, 24},
                                 {0, 24, column - 20, 24},         {column, 24, column - 20, 24}};
  for (int i = 0; i < labels.size(); ++i) EXPECT_EQ(labels[i]->geometry(), expected[i]) << i;
  EXPECT_EQ(labels[4]->Text(), QStringLiteral("E"));
}

// No command shows the help panel; the window's switch does, in place of the
// property panel.
TEST_F(HelpDialogs, TheHelpPanelRelabelsItsLinksNotItsTitle) {
  TFrm_Main& form = ShownWindow();
  auto* help = form.Control(QStringLiteral("Pnl_Help"))->findChild<TFrame_Help*>();
  ASSERT_NE(help, nullptr);
  // Without a project the whole editing layout is hidden: the panels' own state counts.
  EXPECT_TRUE(form.Control(QStringLiteral("Pnl_Help"))->isHidden());
  form.SwitchFuncPanel(TFrm_Main::TFuncPanelType::fpHelp);
  EXPECT_FALSE(form.Control(QStringLiteral("Pnl_Help"))->isHidden());
  // The two panels take turns in the same place, so showing help has to hide the right one.
  EXPECT_TRUE(form.Control(QStringLiteral("Pnl_Right"))->isHidden());
  EXPECT_TRUE(help->Lab_homepage->isHidden());

  const QString title = help->Label1->text();
  EXPECT_EQ(title, QStringLiteral("Help"));
  EXPECT_EQ(help->Lab_Tutorial->text(), QStringLiteral("Tutorials"));
  TFeskMessageStrs texts = MessageStrs();
  // Replaced too, although no link is expected to change with it: the title must stay as it was
  // even when its text has a new translation.
  texts[TFeskMessageID::msgHelp] = QStringLiteral("Hilfe");
  texts[TFeskMessageID::msgTutorials] = QStringLiteral("Anleitungen");
  texts[TFeskMessageID::msgAskQuestionsinCommunity] = QStringLiteral("Gemeinschaft");
  texts[TFeskMessageID::msgSearch] = QStringLiteral("Suchen");
  ASSERT_TRUE(GetLanguageManager().SwitchLanguage(QStringLiteral("ja-JP")));
  // The made-up texts go in after the switch and before the message. The panel reads the installed
  // texts when the message arrives, so both steps have to precede it.
  InstallMessageStrs(texts);
  platform::MessageBus::Default().Publish(TLanguageChangedMessage{});
  EXPECT_EQ(help->Lab_Tutorial->text(), QStringLiteral("Anleitungen"));
  EXPECT_EQ(help->Lab_GetSupport->text(), QStringLiteral("Gemeinschaft"));
  EXPECT_EQ(help->Lab->text(), QStringLiteral("Suchen"));
  // Compared with the text saved before the switch, which shows that the message left the title
  // alone.
  EXPECT_EQ(help->Label1->text(), title);

  EXPECT_FALSE(help->Lab->isHidden());
}

TEST_F(HelpDialogs, FeedbackSubmitFollowsTheDescriptionLength) {
  TFrm_UserFeedback dialog;
  struct Case {
    int length;
    bool enabled;
  };
  // The lengths sit on both sides of each limit: 10 is still too short and 11 is enough, 999 is
  // accepted and 1000 is too long.
  for (const Case& c : {Case{0, false}, Case{10, false}, Case{11, true}, Case{999, true}, Case{1000, false}}) {
    dialog.Mem_Description->setPlainText(QString(c.length, QLatin1Char('x')));
    EXPECT_EQ(dialog.Btn_Submit->isEnabled(), c.enabled) << c.length;
    // The hint gives way as soon as there is any text. isHidden() is used because this dialog is
    // never shown, so isVisible() would be false throughout.
    EXPECT_EQ(dialog.Lab_DescriptionHint->isHidden(), c.length > 0) << c.length;
  }
}

// The hidden action, run as the window runs it: a service that cannot send
// says so and keeps the dialog with what was typed; one that can closes it.
TEST_F(HelpDialogs, FeedbackHandsItsFieldsToTheServiceAndStaysOpenWhenNotSent) {
  // Set before the dialog opens, since its welcome line contains the name.
  users.nickName = QStringLiteral("Ann");
  const QString attachment = MakeTempFolder(QStringLiteral("feedback")) + QStringLiteral("/log.txt");
  WriteFileBytes(attachment, "log");
  TFrm_Main& form = ShownWindow();
  OfferFeedback();
  // Declared outside the callback so that it outlives it: the alert from the second submit is
  // counted after the dialog has closed.
  std::unique_ptr<ModalRecorder> alerts;
  QString welcome;
  bool stayedOpen = false;
  OnModal<TFrm_UserFeedback> answer([&](TFrm_UserFeedback* dialog) {
    welcome = dialog->Lab_Welcom->text();
    QTest::keyClicks(dialog->Mem_Description, QStringLiteral("The grid vanished"));
    QTest::keyClicks(dialog->Edt_Contact, QStringLiteral("ann@example.org"));
    {
      // Has to exist before the click, because the file dialog blocks the click until it is
      // answered.
      FileDialogAnswer file(attachment);
      QTest::mouseClick(dialog->Btn_FileChoice, Qt::LeftButton);
      EXPECT_TRUE(file.Answered());
    }
    EXPECT_EQ(dialog->Lab_FilePath->text(), attachment);
    // Becomes null if the submit deletes the dialog, so the check below can ask without touching a
    // destroyed object.
    QPointer<TFrm_UserFeedback> guard(dialog);
    {
      // Covers the failed attempt alone. Its scope ends before the second recorder is made, which
      // keeps the two attempts' alerts apart.
      ModalRecorder failure;
      QTest::mouseClick(dialog->Btn_Submit, Qt::LeftButton);
      EXPECT_EQ(failure.shown.size(), 1);
      // value(0) gives an empty string for an empty list, so a missing alert fails the check
      // instead of reading out of range.
      EXPECT_TRUE(failure.shown.value(0).contains(GetServiceSettings().SupportMail));
    }
    // The null test stands first, so the later parts are evaluated only while the dialog still
    // exists. The submit button must also be enabled again for another try.
    stayedOpen = guard != nullptr && guard->isVisible() && guard->Btn_Submit->isEnabled() &&
                 guard->Mem_Description->toPlainText() == QStringLiteral("The grid vanished");
    // From here on the service reports success, and the same click that just failed is expected to
    // close the dialog.
    users.feedbackSent = true;
    alerts = std::make_unique<ModalRecorder>();
    QTest::mouseClick(dialog->Btn_Submit, Qt::LeftButton);
  });
  form.Actions()->Action("Act_UserFeedback")->trigger();
  ASSERT_TRUE(answer.Seen());
  EXPECT_TRUE(stayedOpen);
  // A non-const copy, because QString::replace changes the string it is called on.
  QString expectedWelcome = MessageStrs()[TFeskMessageID::msgUserFeedbackWelcom];
  EXPECT_EQ(welcome, expectedWelcome.replace(QStringLiteral("%s"), QStringLiteral("Ann")));
  // The failed attempt reaches the service as well, so two entries are recorded. The first one is
  // examined, which shows that the fields were handed over before the refusal.
  ASSERT_EQ(users.feedbacks.size(), 2);
  EXPECT_EQ(users.feedbacks[0].Description, QStringLiteral("The grid vanished"));
  EXPECT_EQ(users.feedbacks[0].Contact, QStringLiteral("ann@example.org"));
  EXPECT_EQ(users.feedbacks[0].AttachmentPath, attachment);
  EXPECT_EQ(alerts->shown.size(), 1);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(HelpDialogs, FeedbackNeedsALoggedInUser) {
  users.LogOut();
  TFrm_Main& form = ShownWindow();
  OfferFeedback();
  // If the dialog did open, this would close it at once, so the test would fail at the Seen()
  // check instead of hanging.
  OnModal<TFrm_UserFeedback> never([](TFrm_UserFeedback* dialog) { dialog->done(0); });
  form.Actions()->Action("Act_UserFeedback")->trigger();
  QApplication::processEvents();
  EXPECT_FALSE(never.Seen());
  EXPECT_TRUE(users.LastAlert());
}

}  // namespace
}  // namespace tavlo::test
