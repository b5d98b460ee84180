/*
 * Checks how the static command registry is filled and what it answers for a command's name:
 * title, parser factory, frame factory and fire flag. SetUp installs the message texts and
 * initialises the registry, but the rows appear only once AnnounceLanguage publishes the language
 * change. Texts and registry are shared by the whole process, so TearDown undoes both before the
 * next test.
 */
#include <gtest/gtest.h>

#include <QWidget>

#include "core/interactive_commands.h"
#include "foundation/language_types.h"
#include "foundation/message_strs.h"
#include "interactions/command_registry.h"
#include "platform/message_bus.h"
#include "support/english_texts.h"

namespace tavlo::test {
namespace {

class CommandRegistryTest : public ::testing::Test {
 protected:
  // Table 2 supplies the English titles the rows are compared with.
  void SetUp() override {
    InstallMessageStrs(BuiltInTable(2));
    TInteractiveCommandRegistry::Initialise();
  }
  void TearDown() override {
    TInteractiveCommandRegistry::Finalise();
    ForgetInstalledTexts();
  }
  // The tests read the registry straight after this call, so they rely on the message being
  // handled before Publish returns.
  static void AnnounceLanguage() { platform::MessageBus::Default().Publish(TLanguageChangedMessage{}); }
};

// Lookups on an empty registry must answer with an empty text, false or an empty factory instead
// of failing.
TEST_F(CommandRegistryTest, EmptyUntilTheFirstLanguageThenThirteenRowsInOrder) {
  EXPECT_TRUE(TInteractiveCommandRegistry::Items().isEmpty());
  EXPECT_TRUE(GetCommandTitle("Move").isEmpty());
  // This command reports true once the rows exist, so false here really stands for a missing row.
  EXPECT_FALSE(GetCommandIsFire("Switch Stack Panel"));
  EXPECT_FALSE(GetCommandParserClass("Move"));
  EXPECT_FALSE(GetCommandFrameClass("Move"));

  AnnounceLanguage();
  struct Row {
    const char* name;
    const char* title;
    const char* parser;
    bool isFire;
  };
  const QList<Row> rows = {
      {"Change Visibility", "Show / Hide", "TParser_CmdVisibility", false},
      {"Move", "Move", "TParser_CmdMove", false},
      {"Resize", "Resize", "TParser_CmdResizeState", false},
      {"Scale", "Zoom", "TParser_CmdScaleState", false},
      {"Rotate", "Rotate", "TParser_CmdRotateState", false},
      {"Terminate", "Terminate", "TParser_CmdTerminate", false},
      {"Popup State Change", "Popup / Close", "TParser_CmdPopupState", true},
      {"Hover", "Hover", "TParser_CmdHover", false},
      {"Switch Stack Panel", "Switch content", "TParser_CmdStackState", true},
      {"Scroll Position", "Scroll to", "TParser_CmdScroll", false},
      {"Set Color", "Set Color", "TParser_CmdColor", false},
      {"Set Text Color", "Set Text Color", "TParser_CmdTextColor", false},
      {"Set Text", "Set Text", "TParser_CmdText", false},
  };
  const QList<TInteractiveCommandMap>& items = TInteractiveCommandRegistry::Items();
  // An assertion, because the loop below indexes both lists with the same counter.
  ASSERT_EQ(items.size(), rows.size());
  for (int i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(rows[i].name);
    EXPECT_EQ(items[i].Name, rows[i].name);
    EXPECT_EQ(items[i].Title, rows[i].title);
    EXPECT_EQ(GetCommandTitle(rows[i].name), rows[i].title);
    EXPECT_EQ(items[i].ParserClassName, rows[i].parser);
    EXPECT_TRUE(GetCommandParserClass(rows[i].name));
    EXPECT_EQ(GetCommandIsFire(rows[i].name), rows[i].isFire);
    // Terminate is the one command without a frame class name.
    EXPECT_EQ(items[i].FrameClassName.isEmpty(), QString::fromLatin1(rows[i].name) == "Terminate");
  }
  // Names are compared exactly.
  EXPECT_EQ(TInteractiveCommandRegistry::Find("set color"), nullptr);
  EXPECT_TRUE(GetCommandTitle("set color").isEmpty());
  EXPECT_FALSE(GetCommandParserClass("set color"));
}

TEST_F(CommandRegistryTest, ColourCommandsShareTheFrameButNotTheParser) {
  AnnounceLanguage();
  int made = 0;
  // The factory may return null because only the number of calls counts. Registered under one
  // colour command and called through the other, it proves that both share a frame.
  TInteractiveCommandRegistry::RegisterCommandFrame("Set Color", [&](QWidget*) {
    ++made;
    return static_cast<QWidget*>(nullptr);
  });
  ASSERT_TRUE(GetCommandFrameClass("Set Text Color"));
  GetCommandFrameClass("Set Text Color")(nullptr);
  EXPECT_EQ(made, 1);
  // "Set Text" does name a frame class, but no factory was registered for it, so the lookup stays
  // empty.
  EXPECT_FALSE(GetCommandFrameClass("Set Text"));
  EXPECT_FALSE(GetCommandFrameClass("Terminate"));
  const auto color = GetCommandParserClass("Set Color")();
  const auto textColor = GetCommandParserClass("Set Text Color")();
  // typeid on the dereferenced pointers compares the objects' dynamic types, not the common base.
  EXPECT_NE(typeid(*color), typeid(*textColor));
}

TEST_F(CommandRegistryTest, TitlesFollowTheLanguage) {
  AnnounceLanguage();
  // Works on a copy of the table. Installing it alone changes no title, because the rows keep the
  // texts read at the last announcement.
  TFeskMessageStrs strs = BuiltInTable(2);
  strs[TFeskMessageID::msgMove] = "Bewegen";
  InstallMessageStrs(strs);
  EXPECT_EQ(GetCommandTitle("Move"), "Move");  // until the change is announced
  AnnounceLanguage();
  EXPECT_EQ(GetCommandTitle("Move"), "Bewegen");
  // Frames registered earlier stay.
  TInteractiveCommandRegistry::RegisterCommandFrame("Move", [](QWidget*) { return static_cast<QWidget*>(nullptr); });
  // Fills the rows once more. The frame factory registered in between has to survive that.
  AnnounceLanguage();
  EXPECT_TRUE(GetCommandFrameClass("Move"));
}

}  // namespace
}  // namespace tavlo::test
