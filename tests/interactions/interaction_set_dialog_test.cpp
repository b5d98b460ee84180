// The trigger-and-command dialog on real kinds, and Done answering it through
// the modal loop the way a user would.

#include "interactions/interaction_set_dialog.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QLabel>
#include <QListWidget>
#include <QTimer>
#include <functional>

#include "components/basic/text_kinds.h"
#include "core/editor_messages.h"
#include "foundation/app_option.h"
#include "interactions/interaction_pictures.h"
#include "page_root_test_support.h"
#include "platform/message_bus.h"
#include "support/english_texts.h"
#include "support/fake_container_kinds.h"
#include "support/interaction_set_answerer.h"

namespace tavlo::test {
namespace {

// A content panel as Done sees it.
class FakeContentPanel : public TFeskComponent, public IStackCom, public IMultiPanelContainer {
 public:
  using TFeskComponent::TFeskComponent;
  // Fixed answers: three items with the first selected, and a setter that drops its argument.
  // Tests on the switch index therefore read it from the recorded command, never from this panel.
  int GetItemCount() override { return 3; }
  int GetSelectedIndex() override { return 0; }
  void SetSelectedIndex(int) override {}
  void Refresh() override {}
};

// The remembered trigger and command live in the application options, not in the dialog, so they
// outlast a test. The fixture empties both maps on either side of each test; otherwise a choice
// accepted in one test would be preselected in the next.
class InteractionSetTest : public PageRootTest {
 protected:
  void SetUp() override {
    PageRootTest::SetUp();
    GetAppOption().Worker().InteractiveEventType().Clear();
    GetAppOption().Worker().InteractiveCmdName().Clear();
    selector.SetPageWorker(&worker);
  }
  void TearDown() override {
    GetAppOption().Worker().InteractiveEventType().Clear();
    GetAppOption().Worker().InteractiveCmdName().Clear();
    PageRootTest::TearDown();
  }
  // Reads the command name kept at Qt::UserRole + 1 instead of the shown title, so tests don't
  // depend on the language. The order is that of the rows, so an indexOf on the result can go
  // straight to setCurrentRow; a command that is not offered gives -1, which is no row.
  static QStringList Offered(TFrm_InteractionSet& dialog) {
    QStringList names;
    for (int i = 0; i < dialog.CommandList()->count(); ++i) {
      names << dialog.CommandList()->item(i)->data(Qt::UserRole + 1).toString();
    }
    return names;
  }
  // Needs a component with at least one entry; the helpers and tests here work on the first one
  // only.
  static TInteractiveEntry* Entry(TFeskComponent* com) { return com->InteractiveEntries()->Items(0); }
  // Walks events, behaviours and targets of the first entry and adds up the commands at the
  // bottom. One event with one behaviour and two targets of one command each gives 2. Commands
  // under other entries are not counted.
  static int CommandCount(TFeskComponent* com) {
    int count = 0;
    const TInteractiveData* data = Entry(com)->Data();
    for (int e = 0; e < data->Events().Count(); ++e) {
      const auto& behaviours = data->Events().Items(e)->Behaviours();
      for (int b = 0; b < behaviours.Count(); ++b) {
        const auto& targets = behaviours.Items(b)->Targets();
        for (int t = 0; t < targets.Count(); ++t) count += targets.Items(t)->Commands().Count();
      }
    }
    return count;
  }
  TInteractiveTargetComSelector selector;
};

// The four commands are first put on all five components, so a name missing from the list was
// filtered out by the dialog and not simply unknown to the kind.
TEST_F(InteractionSetTest, CommandsOfferedByTheTarget) {
  auto* button = Put("Button", QRectF(0, 0, 80, 30));
  auto* other = Put("Button", QRectF(0, 50, 80, 30));
  auto* label = Put("Label", QRectF(0, 100, 80, 30));
  auto* labelInput = Put("LabelTextInput", QRectF(0, 150, 80, 30));
  auto* bare = PutFake<FakeStackPanel>(QRectF(0, 200, 80, 30));  // no Color property
  const QString none;
  // Commands the filter decides on, whether or not the kind lists them itself.
  for (TFeskComponent* com : {button, other, label, labelInput, static_cast<TFeskComponent*>(bare)}) {
    com->InteractiveCmdsSupported()->AssignParam(QStringLiteral("Popup State Change"), QStringLiteral("Value"), none, 0);
    com->InteractiveCmdsSupported()->AssignParam(QStringLiteral("Hover"), QStringLiteral("Value"), none, 0);
    com->InteractiveCmdsSupported()->AssignParam(QStringLiteral("Set Color"), QStringLiteral("ToValue"), none, 0u);
    com->InteractiveCmdsSupported()->AssignParam(QStringLiteral("Set Text"), QStringLiteral("ToValue"), none, none);
  }
  // Both lists are partial: names in offered must appear, names in absent must not, and anything
  // else is left open. The "text kind" row, for example, says nothing about Set Color.
  struct Case {
    const char* name;
    TFeskComponent* source;
    TFeskComponent* target;
    QStringList offered;
    QStringList absent;
  } cases[] = {
      {"linked to itself", button, button, {"Set Color"}, {"Popup State Change", "Hover"}},
      {"to another", button, other, {"Popup State Change", "Hover", "Set Color"}, {}},
      {"text kind", button, label, {"Set Text"}, {}},
      {"no Color property", button, bare, {}, {"Set Color", "Set Text"}},
      {"LabelTextInput", button, labelInput, {}, {"Set Text"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TFrm_InteractionSet dialog;
    dialog.SetCom(c.source, c.target);
    const QStringList offered = Offered(dialog);
    for (const QString& name : c.offered) EXPECT_TRUE(offered.contains(name)) << name.toStdString();
    for (const QString& name : c.absent) EXPECT_FALSE(offered.contains(name)) << name.toStdString();
    // Every offered item shows the registry's title.
    for (int i = 0; i < offered.size(); ++i) {
      EXPECT_FALSE(dialog.CommandList()->item(i)->text().isEmpty());
    }
  }
}

// Merely giving a dialog its source and target must leave the target's present colour or text as
// the starting value of a new command. No dialog is run or accepted here, and each is destroyed
// before the commands are added, so the values have to outlive it.
TEST_F(InteractionSetTest, NewSetColorAndSetTextStartFromTheTarget) {
  auto* source = Put("Button", QRectF(0, 0, 80, 30));
  auto* shape = Put("Button", QRectF(0, 50, 80, 30));
  auto* label = Put<TFeskTextComponent>("Label", QRectF(0, 100, 80, 30));
  shape->SetColor(0xFF123456);
  label->SetMultilineText(QStringLiteral("hello"));
  const QString none;
  // ToValue is assigned as a null string, so the "hello" read at the end must have been put there
  // after this line.
  label->InteractiveCmdsSupported()->AssignParam(QStringLiteral("Set Text"), QStringLiteral("ToValue"), none, none);
  {
    TFrm_InteractionSet dialog;
    dialog.SetCom(source, shape);
  }
  {
    TFrm_InteractionSet dialog;
    dialog.SetCom(source, label);
  }
  TInteractiveRecord color = source->AddInteractiveCmd(Entry(source), "atClick", true, "Set Color", shape);
  // Read as unsigned because the alpha byte sets the top bit: 0xFF123456 is 4279383126, which does
  // not fit a signed 32-bit int.
  EXPECT_EQ(color.Command->GetValue("ToValue").toUInt(), 0xFF123456u);
  TInteractiveRecord text = source->AddInteractiveCmd(Entry(source), "atClick", true, "Set Text", label);
  EXPECT_EQ(text.Command->GetValue("ToValue").toString(), QStringLiteral("hello"));
}

// The general choice under "_Default_" wins, then the one kept for the target's type, then the
// first row. A remembered name that isn't offered is passed over: "No Such Command" with "Resize"
// for the type selects Resize.
TEST_F(InteractionSetTest, InitialChoiceFollowsTheRememberedMaps) {
  auto* source = Put("Button", QRectF(0, 0, 80, 30));
  auto* target = Put("Shape", QRectF(0, 50, 80, 30));
  TWorkerData& settings = GetAppOption().Worker();
  struct Case {
    const char* name;
    // An empty string means that nothing is stored under that key, not that an empty name is
    // stored.
    QString defaultCmd, typeCmd;
    QString expected;  // empty: the first item
  } cases[] = {
      {"nothing remembered", {}, {}, {}},
      {"general choice offered", "Move", "Resize", "Move"},
      {"general not offered, type's is", "No Such Command", "Resize", "Resize"},
      {"neither offered", "No Such Command", "Also Missing", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The options outlive the dialog of each row, so names pushed for the previous row have to go
    // first.
    settings.InteractiveCmdName().Clear();
    if (!c.defaultCmd.isEmpty()) settings.InteractiveCmdName().Push("_Default_", c.defaultCmd);
    if (!c.typeCmd.isEmpty()) settings.InteractiveCmdName().Push("Shape", c.typeCmd);
    TFrm_InteractionSet dialog;
    dialog.SetCom(source, target);
    // With a single command the first row and a remembered one would be the same, and the
    // comparison below would prove nothing.
    ASSERT_GT(dialog.CommandList()->count(), 1);
    const QString first = Offered(dialog).first();
    EXPECT_EQ(dialog.GetSelCommandName(), c.expected.isEmpty() ? first : c.expected);
    // No trigger is remembered in any row, so atClick is the expected start whenever the list has
    // triggers, and an empty string when it has none.
    EXPECT_EQ(dialog.GetSelEventType(), dialog.EventList()->count() > 0 ? QStringLiteral("atClick") : QString());
  }
}

// The number of %s marks in the text decides what is filled in: two take the trigger and then the
// command title, one takes the trigger alone, and none leaves the text as it is. A translation may
// therefore drop marks.
TEST_F(InteractionSetTest, InfoLineFormatsWhatTheTextHolds) {
  auto* source = Put("Button", QRectF(0, 0, 80, 30));
  auto* target = Put("Shape", QRectF(0, 50, 80, 30));
  TFeskMessageStrs table = BuiltInTable(2);
  struct Case {
    QString text;
    QString expected;  // %T trigger, %C command title
  } cases[] = {
      {QStringLiteral("%s to execute the command of \"%s\""), QStringLiteral("%T to execute the command of \"%C\"")},
      {QStringLiteral("Only %s"), QStringLiteral("Only %T")},
      {QStringLiteral("No marks"), QStringLiteral("No marks")},
  };
  for (const Case& c : cases) {
    table[TFeskMessageID::msgInteractionInputDlgInfo] = c.text;
    // Installed before the dialog is created, so that its line is built from this row's text.
    InstallMessageStrs(table);
    TFrm_InteractionSet dialog;
    dialog.SetCom(source, target);
    // Relies on SetCom having made a row current in both lists; without one, currentItem is null.
    const QString trigger = dialog.EventList()->currentItem()->text();
    const QString title = dialog.CommandList()->currentItem()->text();
    QString expected = c.expected;
    expected.replace("%T", trigger).replace("%C", title);
    EXPECT_EQ(dialog.InfoLabel()->text(), expected);
  }
  // Message texts are shared by the whole process, so the built-in table goes back for later
  // tests. The loop uses EXPECT only, so a mismatch still reaches this line.
  InstallMessageStrs(BuiltInTable(2));
}

// Closes the same choice with 2, the cancel, and then with 1, the OK. The order matters: the maps
// start empty, and after an OK they hold Move, so a cancel tried second could no longer be seen to
// leave them untouched.
TEST_F(InteractionSetTest, OkRemembersTheChoiceCancelDoesNot) {
  auto* source = Put("Button", QRectF(0, 0, 80, 30));
  auto* target = Put("Shape", QRectF(0, 50, 80, 30));
  TWorkerData& settings = GetAppOption().Worker();
  for (int result : {2, 1}) {
    TFrm_InteractionSet dialog;
    dialog.SetCom(source, target);
    const int move = Offered(dialog).indexOf("Move");
    ASSERT_GE(move, 0);
    dialog.CommandList()->setCurrentRow(move);
    dialog.done(result);
    EXPECT_EQ(settings.InteractiveCmdName().Get("_Default_"), result == 1 ? "Move" : "");
    // An accepted command is kept twice, under the general key and under the target's type, which
    // are the two places the initial choice looks in.
    EXPECT_EQ(settings.InteractiveCmdName().Get("Shape"), result == 1 ? "Move" : "");
    EXPECT_EQ(settings.InteractiveEventType().Get("_Default_"), result == 1 ? "atClick" : "");
  }
}

// Follows one accepted choice from the dialog into the record that Done fills in, the source's
// entry and the published message.
TEST_F(InteractionSetTest, DoneAddsTheChosenCommand) {
  auto* source = Put("Button", QRectF(0, 0, 80, 30));
  auto* target = Put("Shape", QRectF(0, 50, 80, 30));
  QList<int> entryMessages;
  // Declared after the list its handler writes to, so it is destroyed before that list.
  platform::Subscription sub(platform::MessageBus::Default().Subscribe<TFeskEntryIndexChangedMessage>(
      [&](const TFeskEntryIndexChangedMessage& m) { entryMessages << m.FEntryIndex; }));
  // Must exist before Done is called: Done returns only once its modal dialog is closed, so
  // nothing after the call could answer it. The callback picks the row, then the dialog is closed
  // with 1, the OK result.
  InteractionSetAnswerer answerer(1, [](TFrm_InteractionSet* dialog) {
    dialog->CommandList()->setCurrentRow(int(Offered(*dialog).indexOf("Move")));
  });
  TInteractiveRecord record;
  ASSERT_TRUE(selector.Done(source, Entry(source), record, QVariant(), QString(), target->ID()));
  EXPECT_EQ(answerer.dialogs, 1);
  ASSERT_NE(record.Command, nullptr);
  EXPECT_EQ(record.Command->CmdName, "Move");
  EXPECT_EQ(record.Target->TargetID, target->ID());
  EXPECT_EQ(record.Event->EventType, "atClick");
  // Published exactly once, carrying 0 because the command went into the first entry.
  EXPECT_EQ(entryMessages, QList<int>{0});
  EXPECT_EQ(CommandCount(source), 1);
}

// The blocks share one source, and the count at the end covers them all: whichever way Done is
// turned down, it returns false and the entry stays empty.
TEST_F(InteractionSetTest, DoneChangesNothingWhenNotAccepted) {
  auto* source = Put("Button", QRectF(0, 0, 80, 30));
  auto* target = Put("Shape", QRectF(0, 50, 80, 30));
  TInteractiveRecord record;
  {
    SCOPED_TRACE("unknown target: no dialog");
    InteractionSetAnswerer answerer(1);
    EXPECT_FALSE(selector.Done(source, Entry(source), record, QVariant(), QString(), "no-such-id"));
    EXPECT_EQ(answerer.dialogs, 0);
  }
  {
    SCOPED_TRACE("cancel");
    InteractionSetAnswerer answerer(2);
    // A cancel is a normal answer: the dialog was shown once and no alert follows.
    EXPECT_FALSE(selector.Done(source, Entry(source), record, QVariant(), QString(), target->ID()));
    EXPECT_EQ(answerer.dialogs, 1);
    EXPECT_TRUE(answerer.alerts.isEmpty());
  }
  {
    SCOPED_TRACE("a refusal");
    // The refusal comes late: the dialog still opens and is accepted, and only then does a single
    // alert say that the component can't be a target.
    target->SetIsSupportSetAsTarget(false);
    InteractionSetAnswerer answerer(1);
    EXPECT_FALSE(selector.Done(source, Entry(source), record, QVariant(), QString(), target->ID()));
    EXPECT_EQ(answerer.dialogs, 1);
    ASSERT_EQ(answerer.alerts.size(), 1);
    EXPECT_TRUE(answerer.alerts.first().contains(Msg(TFeskMessageID::msgInteractionNotSuportAsTarget)));
    // Restored so that the next call can fail only for its missing source.
    target->SetIsSupportSetAsTarget(true);
  }
  {
    SCOPED_TRACE("no source");
    // No answerer is waiting here, so Done has to return without opening a dialog.
    EXPECT_FALSE(selector.Done(nullptr, Entry(source), record, QVariant(), QString(), target->ID()));
  }
  EXPECT_EQ(CommandCount(source), 0);
}

// Move has no SelecedIndex parameter. Done has to report this with one alert and a false result,
// let no exception out and leave no half-made command in the entry.
TEST_F(InteractionSetTest, ParameterTheCommandLacksAddsNothingAndAlerts) {
  auto* source = Put("Button", QRectF(0, 0, 80, 30));
  auto* target = Put("Shape", QRectF(0, 50, 80, 30));
  InteractionSetAnswerer answerer(1, [](TFrm_InteractionSet* dialog) {
    dialog->CommandList()->setCurrentRow(int(Offered(*dialog).indexOf("Move")));
  });
  TInteractiveRecord record;
  // Starts as true so that the check for false can't pass on a leftover value if Done throws
  // before the assignment.
  bool done = true;
  EXPECT_NO_THROW(done = selector.Done(source, Entry(source), record, 2, "SelecedIndex", target->ID()));
  EXPECT_FALSE(done);
  EXPECT_EQ(CommandCount(source), 0);
  ASSERT_EQ(answerer.alerts.size(), 1);
  EXPECT_TRUE(answerer.alerts.first().contains(InteractionParamMissText()));

  // A parameter the command has takes the value.
  InteractionSetAnswerer again(1, [](TFrm_InteractionSet* dialog) {
    dialog->CommandList()->setCurrentRow(int(Offered(*dialog).indexOf("Move")));
  });
  ASSERT_TRUE(selector.Done(source, Entry(source), record, 42.5, "ByX", target->ID()));
  EXPECT_DOUBLE_EQ(record.Command->GetValue("ByX").toDouble(), 42.5);
}

// Done runs twice per target, with index 1 and then 2. The content panel ends with one command
// whose value has become 2; the other target ends with two separate commands.
TEST_F(InteractionSetTest, ContentPanelReusesItsSwitchCommand) {
  auto* source = Put("Button", QRectF(0, 0, 80, 30));
  auto* panel = PutFake<FakeContentPanel>(QRectF(0, 50, 200, 100));
  auto* plain = PutFake<FakeStackPanel>(QRectF(0, 200, 200, 100));
  const QString none;
  for (TFeskComponent* com : {static_cast<TFeskComponent*>(panel), static_cast<TFeskComponent*>(plain)}) {
    com->InteractiveCmdsSupported()->AssignParam(QStringLiteral("Switch Stack Panel"), QStringLiteral("SelecedIndex"),
                                                none, 0);
  }
  // Looks the row up by name on each call, since its position may differ between the two targets.
  auto pickSwitch = [](TFrm_InteractionSet* dialog) {
    dialog->CommandList()->setCurrentRow(int(Offered(*dialog).indexOf("Switch Stack Panel")));
  };
  struct Case {
    const char* name;
    TFeskComponent* target;
    int commandsAfterTwo;
  } cases[] = {{"content panel", panel, 1}, {"any other target", plain, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both rows use the same source. Without this, the content panel's one command would be
    // counted with the plain panel's two, giving 3 instead of 2.
    Entry(source)->Clear();
    TInteractiveRecord first;
    TInteractiveRecord second;
    {
      InteractionSetAnswerer answerer(1, pickSwitch);
      ASSERT_TRUE(selector.Done(source, Entry(source), first, 1, "SelecedIndex", c.target->ID()));
    }
    {
      InteractionSetAnswerer answerer(1, pickSwitch);
      ASSERT_TRUE(selector.Done(source, Entry(source), second, 2, "SelecedIndex", c.target->ID()));
    }
    EXPECT_EQ(CommandCount(source), c.commandsAfterTwo);
    EXPECT_EQ(second.Command->GetValue("SelecedIndex").toInt(), 2);
    // Compares the pointers: equal means that the second call returned the very command made by
    // the first, not a copy of it.
    EXPECT_EQ(first.Command == second.Command, c.commandsAfterTwo == 1);
  }
}

// The command pictures are files named as the command table says, 32 x 32;
// a command outside the table has none.
TEST(InteractionPictures, EveryCommandOfTheTableHasItsPicture) {
  // Written out by hand, so a command added to the table is not checked until its name is added
  // here.
  const char* const commands[] = {"Popup State Change", "Switch Stack Panel", "Hover", "Change Visibility",
                                  "Move", "Rotate", "Scale", "Resize", "Set Image", "Set Text", "Set Color",
                                  "Set Text Color", "Terminate", "Scroll Position"};
  QList<QImage> seen;
  for (const char* command : commands) {
    SCOPED_TRACE(command);
    const QPixmap picture = InteractionCommandPicture(QString::fromLatin1(command));
    ASSERT_FALSE(picture.isNull());
    // The size is taken after dividing by the device pixel ratio, so a 64 x 64 pixmap at ratio 2
    // also counts as 32 x 32.
    EXPECT_EQ(picture.deviceIndependentSize(), QSizeF(32, 32));
    const QImage image = picture.toImage();
    int drawn = 0;
    for (int y = 0; y < image.height(); ++y) {
      // Counts every pixel that isn't fully transparent, however faint.
      for (int x = 0; x < image.width(); ++x) drawn += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    }
    EXPECT_GT(drawn, 20) << "something is drawn";
    // Compares contents, and before the image is added to the list; afterwards it would match
    // itself.
    EXPECT_FALSE(seen.contains(image)) << "each command looks its own";
    seen << image;
  }
  EXPECT_TRUE(InteractionCommandPicture(QStringLiteral("Play Sound")).isNull());
  // The tree marker and the panel's tool-bar icons come from files too.
  for (const char* name : {"tree_circle", "interaction_add", "interaction_menu", "interaction_parallel",
                           "interaction_autorecovery"}) {
    EXPECT_FALSE(InteractionPicture(QString::fromLatin1(name)).isNull()) << name;
  }
}

}  // namespace
}  // namespace tavlo::test
