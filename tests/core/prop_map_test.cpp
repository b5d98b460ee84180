/*
 * Tests the property table against the real language texts. Rows exist only once a language change
 * has been announced on the message bus: after Initialise each announcement rebuilds the whole
 * table from the installed texts, and Finalise frees the rows and unsubscribes. The table, the
 * language manager, the installed texts and the bus are shared by the whole process, so the
 * fixture surrounds each test with Initialise and Finalise and puts the current language's own
 * texts back.
 */
#include <gtest/gtest.h>

#include <QMap>

#include "core/prop_map.h"
#include "foundation/errors.h"
#include "foundation/language_manager.h"
#include "foundation/language_types.h"
#include "foundation/message_ids.h"
#include "foundation/message_strs.h"
#include "platform/message_bus.h"

namespace tavlo {
namespace {

using M = TFeskMessageID;

class PropMapTest : public testing::Test {
 protected:
  void SetUp() override { TPropMap::Initialise(); }
  void TearDown() override {
    // Finalise comes first so that the announcement made by the switch below no longer reaches the
    // table.
    TPropMap::Finalise();
    // A test may have installed a table of its own; later tests get the real one.
    const QString current = GetLanguageManager().CurrentLanguageID().LangKey;
    if (!current.isEmpty()) SwitchTo(current);
  }

  // Loads the language's real table and announces it, also when it is the
  // current language (a switch to that one would announce nothing).
  static void SwitchTo(const QString& key) {
    if (GetLanguageManager().CurrentLanguageID().LangKey == key) {
      // Goes through the other language first: with en-US current, SwitchTo("en-US") switches to
      // zh-CN and then back, so the rows are built twice and end with the en-US texts. A failing
      // ASSERT_TRUE leaves only this helper, and the calling test goes on.
      const QString other = key == QStringLiteral("en-US") ? QStringLiteral("zh-CN")
                                                            : QStringLiteral("en-US");
      ASSERT_TRUE(GetLanguageManager().SwitchLanguage(other));
    }
    ASSERT_TRUE(GetLanguageManager().SwitchLanguage(key)) << key.toStdString();
  }
  static void Announce(const TFeskMessageStrs& strs) {
    // The texts must be installed before the message is published, because the rebuild reads the
    // installed ones. It runs inside Publish, so an exception from the rebuild reaches the caller
    // of Announce.
    InstallMessageStrs(strs);
    platform::MessageBus::Default().Publish(TLanguageChangedMessage{});
  }
};

TEST_F(PropMapTest, HoldsTheRowsInIndexOrderWithTheirEditorsAndFlags) {
  EXPECT_TRUE(TPropMap::GetItems().empty());  // empty until the first language arrives
  SwitchTo(QStringLiteral("en-US"));
  const auto& rows = TPropMap::GetItems();
  ASSERT_EQ(rows.size(), 198u);

  QMap<QString, int> editors;
  int states = 0;
  int styleCopies = 0;
  QList<int> untitled;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const TPropMapEntry& row = *rows[i];
    // Position and Index must agree, since the checks below address rows by number.
    EXPECT_EQ(row.Index, static_cast<int>(i));
    EXPECT_FALSE(row.CategoryID.isEmpty()) << row.Name.toStdString();
    ++editors[row.PropControlClassName];
    states += row.IsSupportState ? 1 : 0;
    styleCopies += row.IsSupportStyleCopy ? 1 : 0;
    if (row.Title.isEmpty()) untitled << row.Index;
  }
  // The eleven counts add up to 198, the number of rows, so a row that moves to another editor
  // class changes two of them.
  const QMap<QString, int> expected{
      {"TCheckBox", 50},      {"TLsComboBox", 49},      {"TLsSpinBox", 46},
      {"TLsComboColorBox", 31}, {"TIconEnumGroup", 11}, {"TEdit", 5},
      {"TButton", 2},         {"TFontSelector", 1},     {"TNumberComboEdit", 1},
      {"TSetPropPanel", 1},   {"TRectangleBorderModeSelector", 1}};
  EXPECT_EQ(editors, expected);
  EXPECT_EQ(states, 46);
  EXPECT_EQ(styleCopies, 161);
  // These rows have no title; a title text that got lost would add its index to this list.
  EXPECT_EQ(untitled, (QList<int>{2, 35, 60, 61, 62, 63, 64, 65, 66}));

  EXPECT_EQ(rows[0]->Name, "Caption");
  EXPECT_EQ(rows[0]->Title, "Caption");
  EXPECT_EQ(rows[0]->CategoryID, "Basic");
  EXPECT_EQ(rows[26]->CategoryID, "Shadow");  // authored English for the shadow group
  EXPECT_EQ(rows[30]->Title, "Angle");
  const TPropMapEntry* x = TPropMap::GetItem(QStringLiteral("X"));
  ASSERT_NE(x, nullptr);
  EXPECT_EQ(x->TitleWidth, 12.0f);
  EXPECT_EQ(x->PropItemSize, 92.0f);
  EXPECT_TRUE(x->IsSupportState);
  EXPECT_FALSE(x->IsSupportStyleCopy);
  // TextSize sets an item size of its own but leaves the title width at 0, while X sets both.
  EXPECT_EQ(TPropMap::GetItem(QStringLiteral("TextSize"))->PropItemSize, 52.0f);
  EXPECT_EQ(TPropMap::GetItem(QStringLiteral("TextSize"))->TitleWidth, 0.0f);
  EXPECT_EQ(rows[197]->Title, QString::fromUtf8("测试颜色属性"));
  EXPECT_EQ(TPropMap::GetFirstItem(), rows[0].get());
}

TEST_F(PropMapTest, LooksUpTheFirstRegistrationIgnoringCase) {
  SwitchTo(QStringLiteral("en-US"));
  for (const char* spelling : {"caption", "CAPTION", "Caption"}) {
    const TPropMapEntry* row = TPropMap::GetItem(QString::fromLatin1(spelling));
    ASSERT_NE(row, nullptr) << spelling;
    EXPECT_EQ(row->Index, 0) << spelling;
  }
  const TPropMapEntry* indicator = TPropMap::GetItem(QStringLiteral("IndicatorColor"));
  ASSERT_NE(indicator, nullptr);
  // The index pins down which registration the lookup finds, and the title shows that its text is
  // the one for msgForeColor, not one named after the property.
  EXPECT_EQ(indicator->Index, 48);
  EXPECT_EQ(indicator->Title, MessageStrs()[M::msgForeColor]);
  EXPECT_EQ(indicator->Title, "ForeColor");
  EXPECT_EQ(TPropMap::GetItem(QStringLiteral("trackcolor"))->Index, 90);
  EXPECT_EQ(TPropMap::GetItem(QStringLiteral("HCurlyDirection"))->Index, 93);

  EXPECT_EQ(TPropMap::FindPropControlClassName(QStringLiteral("textsize")), "TNumberComboEdit");
  EXPECT_EQ(TPropMap::FindPropControlClassName(QStringLiteral("BorderMode")),
            "TRectangleBorderModeSelector");
  EXPECT_TRUE(TPropMap::GetIsSupportStyleCopy(QStringLiteral("COLOR")));
  EXPECT_FALSE(TPropMap::GetIsSupportStyleCopy(QStringLiteral("Caption")));

  // An unknown name is no error: the lookups answer with null, an empty string or false.
  EXPECT_EQ(TPropMap::GetItem(QStringLiteral("NoSuchProperty")), nullptr);
  EXPECT_EQ(TPropMap::FindPropControlClassName(QStringLiteral("NoSuchProperty")), QString());
  EXPECT_FALSE(TPropMap::GetIsSupportStyleCopy(QStringLiteral("NoSuchProperty")));
  EXPECT_EQ(TPropMap::GetItem(QString()), nullptr);
}

TEST_F(PropMapTest, ALanguageChangeRebuildsEveryRowWithTheNewTexts) {
  SwitchTo(QStringLiteral("en-US"));
  // Works on a copy, so the texts in use stay as they are until Announce installs the changed
  // ones.
  TFeskMessageStrs strs = MessageStrs();
  strs[M::msgPropTitleX] = QStringLiteral("Abscissa");
  Announce(strs);
  const TPropMapEntry* x = TPropMap::GetItem(QStringLiteral("x"));
  ASSERT_NE(x, nullptr);
  EXPECT_EQ(x->Title, "Abscissa");
  EXPECT_EQ(x->Index, 7);
  EXPECT_EQ(TPropMap::GetItems().size(), 198u);  // rebuilt whole, not appended

  SwitchTo(QStringLiteral("zh-CN"));
  const TPropMapEntry* shadow = TPropMap::GetItem(QStringLiteral("UseShadowEffect"));
  ASSERT_NE(shadow, nullptr);
  EXPECT_EQ(shadow->Index, 26);
  EXPECT_EQ(shadow->Title, QString::fromUtf8("阴影"));
  // In zh-CN the title and the category of this row are the same word, so both must have been read
  // again.
  EXPECT_EQ(shadow->CategoryID, QString::fromUtf8("阴影"));
  EXPECT_EQ(TPropMap::GetItem(QStringLiteral("X"))->Title, "X");
  EXPECT_EQ(TPropMap::GetItem(QStringLiteral("X"))->Index, 7);
  // The fixed titles stay the same in every language.
  EXPECT_EQ(TPropMap::GetItem(QStringLiteral("ScrollDirection"))->Title,
            QString::fromUtf8("滚动方向"));
  SwitchTo(QStringLiteral("en-US"));
  EXPECT_EQ(TPropMap::GetItem(QStringLiteral("ScrollSpeed"))->Title,
            QString::fromUtf8("滚动速度(px/s)"));
  EXPECT_EQ(TPropMap::GetItem(QStringLiteral("UseShadowEffect"))->Title, "Shadow");
}

TEST_F(PropMapTest, ATableWithoutACategoryTextFailsTheCheckAndKeepsTheRows) {
  SwitchTo(QStringLiteral("en-US"));
  TFeskMessageStrs strs = MessageStrs();
  // Empties a single category text; the rows of that group are then built without a category.
  strs[M::msgPropGroupIdText] = QString();
  try {
    Announce(strs);
    FAIL() << "no assertion failure";
  } catch (const EAssertionFailed& e) {
    EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("Assertion failure")));
    EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("row 58 (Text)")))
        << e.what();  // the first row of the text group
  }
  // The check fires when the new rows are already in place: there are still 198, and the Text row
  // shows the empty category. TearDown then reloads the real texts for the tests that follow.
  EXPECT_EQ(TPropMap::GetItems().size(), 198u);
  EXPECT_TRUE(TPropMap::GetItem(QStringLiteral("Text"))->CategoryID.isEmpty());
}

TEST_F(PropMapTest, FinaliseFreesTheRowsAndStopsListening) {
  SwitchTo(QStringLiteral("en-US"));
  // The count is compared with its earlier value because others may listen for the same message.
  const int before =
      platform::MessageBus::Default().SubscriberCount(typeid(TLanguageChangedMessage));
  TPropMap::Finalise();
  EXPECT_TRUE(TPropMap::GetItems().empty());
  EXPECT_EQ(TPropMap::GetFirstItem(), nullptr);
  EXPECT_EQ(platform::MessageBus::Default().SubscriberCount(typeid(TLanguageChangedMessage)),
            before - 1);
  // With the subscription gone, this announcement must not fill the table again.
  Announce(MessageStrs());
  EXPECT_TRUE(TPropMap::GetItems().empty());
}

}  // namespace
}  // namespace tavlo
