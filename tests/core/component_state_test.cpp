/*
 * Covers three separate pieces: the list of a component's state edits, a property row that picks
 * up hidden enum ids, and the input validators. In the list, an edit is keyed by property name and
 * state type together, and UpdateItem takes the checked flag as its command: a checked state is
 * added or merged into its pair, an unchecked one removes it. Edited() builds the states for those
 * calls.
 */
#include <gtest/gtest.h>

#include <QObject>

#include "core/component_state.h"
#include "core/editor_records.h"
#include "core/input_validators.h"
#include "core/prop_object.h"
#include "foundation/errors.h"

namespace tavlo {
namespace {

TFeskComState Edited(const char* prop, const char* type, const QVariant& value, bool checked) {
  TFeskComState s(QString::fromUtf8(prop), QString::fromUtf8(type));
  s.SetValue(value);
  s.SetIsChecked(checked);
  return s;
}

TEST(ComponentState, UpdateItemMergesCopiesAndRemoves) {
  QObject com;
  TFeskComStateList list(&com);
  TFeskComState fresh("Color", "MouseOver");
  EXPECT_TRUE(fresh.Value().isNull());
  EXPECT_TRUE(fresh.OldValue().isNull());
  EXPECT_TRUE(fresh.PropValue().isNull());

  TFeskComState over = Edited("Color", "MouseOver", 1, true);
  list.UpdateItem(&over);
  // The list holds its own copy, so the 2 reaches it only through the next UpdateItem, which
  // overwrites the stored 1 instead of adding an entry.
  over.SetValue(2);
  list.UpdateItem(&over);
  const TFeskComState down = Edited("Color", "MouseDown", 3, true);
  list.UpdateItem(&down);
  ASSERT_EQ(list.Count(), 2);
  TFeskComState* kept = list.FindItem("Color", "MouseOver");
  ASSERT_NE(kept, nullptr);
  EXPECT_NE(kept, &over);  // a copy, not the edited object
  EXPECT_EQ(kept->Value(), QVariant(2));
  EXPECT_TRUE(kept->IsChecked());

  // Both halves of the key are case-sensitive.
  EXPECT_EQ(list.FindItem("color", "MouseOver"), nullptr);
  EXPECT_EQ(list.FindItem("Color", "mouseover"), nullptr);
  // ExistItem looks at the property name alone, so it stays true as long as one state of that
  // property is left.
  EXPECT_TRUE(list.ExistItem("Color"));
  EXPECT_FALSE(list.ExistItem("Text"));

  // Unchecked: removes its own pair only; an absent pair changes nothing.
  const TFeskComState absent = Edited("Text", "MouseDown", 9, false);
  list.UpdateItem(&absent);
  EXPECT_EQ(list.Count(), 2);
  // Only the names select what is removed: the 9 here does not match the stored 3, and the entry
  // still goes.
  const TFeskComState off = Edited("Color", "MouseDown", 9, false);
  list.UpdateItem(&off);
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.FindItem("Color", "MouseDown"), nullptr);
  EXPECT_TRUE(list.ExistItem("Color"));

  list.DisposeAll();
  EXPECT_EQ(list.Count(), 0);
}

TEST(ComponentState, UpdateItemRejectsMissingOwnerOrState) {
  // A null owner is accepted on construction; the error comes with the first UpdateItem.
  TFeskComStateList orphan(nullptr);
  const TFeskComState s = Edited("Color", "MouseOver", 1, true);
  // The exception is caught by hand because its message is compared; FAIL() reports the case where
  // nothing is thrown.
  try {
    orphan.UpdateItem(&s);
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Acom must be a TFeskComponent type.");
  }
  QObject com;
  TFeskComStateList list(&com);
  try {
    list.UpdateItem(nullptr);
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "AState can not be nil.");
  }
}

TEST(PropObject, HiddenEnumEntry) {
  TFeskPropObject link("LinkEvent");
  EXPECT_TRUE(link.Visible());
  EXPECT_FALSE(link.Enabled());
  EXPECT_EQ(link.State(), nullptr);
  // The ids come as comma-separated text and keep their order, so "2,1" gives {2, 1}.
  link.SetPropHiddenEnumEntry({"LinkEvent", "2,1"});
  EXPECT_EQ(link.PropHiddenEnumRecord().PropName, "LinkEvent");
  EXPECT_EQ(link.PropHiddenEnumRecord().Ids, (QList<int>{2, 1}));
  // A matching entry replaces the ids held before instead of adding to them.
  link.SetPropHiddenEnumEntry({"LinkEventType", "0"});  // begins with the row's name
  EXPECT_EQ(link.PropHiddenEnumRecord().Ids, (QList<int>{0}));
  link.SetPropHiddenEnumEntry({"linkevent", "5"});  // case matters
  EXPECT_EQ(link.PropHiddenEnumRecord().Ids, (QList<int>{0}));
  EXPECT_THROW(link.SetPropHiddenEnumEntry({"LinkEvent", "1,x"}), EConvertError);

  // "LinkEvent" does not begin with "Text", so this row ignores the entry and its record stays
  // empty.
  TFeskPropObject text("Text");
  text.SetPropHiddenEnumEntry({"LinkEvent", "2,1"});
  EXPECT_TRUE(text.PropHiddenEnumRecord().PropName.isEmpty());
  EXPECT_TRUE(text.PropHiddenEnumRecord().Ids.isEmpty());
}

TEST(InputValidators, Cases) {
  const QString local50 = QString(41, QLatin1Char('a'));  // + "@mail.com" = 50
  struct Case {
    bool (*check)(const QString&);
    QString text;
    bool valid;
  };
  // One more character than the 50 makes the address too long. The cases ending in a line break
  // matter because a pattern's $ can match before a final newline. IsDigitsText wants at least one
  // digit, not digits alone, so "abc1" passes. Passwords need six characters.
  const Case cases[] = {
      {IsValidEmail, local50 + "@mail.com", true},
      {IsValidEmail, local50 + "a@mail.com", false},
      {IsValidEmail, "ann@b.cn", true},
      {IsValidEmail, "ann@b.c", false},
      {IsValidEmail, "ann.lee@mail.example.org", true},
      {IsValidEmail, "\"ann lee\"@mail.com", true},
      {IsValidEmail, "ann@[10.0.0.1]", true},
      {IsValidEmail, "ann..lee@mail.com", false},
      {IsValidEmail, "ann@mail.com\n", false},
      {IsValidEmail, "", false},
      {IsValidMobileNumber, "13800138000", true},
      {IsValidMobileNumber, "23800138000", false},
      {IsValidMobileNumber, "1380013800", false},
      {IsValidMobileNumber, "13800138000\n", false},
      {IsDigitsText, "abc1", true},
      {IsDigitsText, "abc", false},
      {IsDigitsText, "", false},
      {IsPasswordLengthValid, "12345", false},
      {IsPasswordLengthValid, "123456", true},
  };
  for (const Case& c : cases) EXPECT_EQ(c.check(c.text), c.valid) << c.text.toStdString();
}

}  // namespace
}  // namespace tavlo
