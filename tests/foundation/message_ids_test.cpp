/*
 * Checks that message ids convert to and from their names and keys, and that the installed string
 * table is swapped as a whole. A name is the enumerator's spelling, and a key is that spelling
 * without its msg prefix. The installed table outlives a test, so the last test ends by installing
 * an empty one.
 */
#include <gtest/gtest.h>

#include "foundation/message_ids.h"
#include "foundation/message_strs.h"

namespace tavlo {
namespace {

TEST(MessageIDs, NamesAndKeysConvertBothWays) {
  EXPECT_EQ(static_cast<int>(TFeskMessageID::msgOK), 0);
  EXPECT_EQ(MessageIDName(TFeskMessageID::msgOK), QStringLiteral("msgOK"));
  EXPECT_EQ(MessageIDKey(TFeskMessageID::msgDragAppendRow), QStringLiteral("DragAppendRow"));
  EXPECT_EQ(MessageIDFromName(QStringLiteral("msgComTitleAvatarMobile")),
            TFeskMessageID::msgComTitleAvatarMobile);
  EXPECT_EQ(MessageIDFromKey(QStringLiteral("Cancel")), TFeskMessageID::msgCancel);
  // Every ordinal survives the round trip through its name.
  for (int i = 0; i < kMessageIDCount; ++i) {
    const auto id = static_cast<TFeskMessageID>(i);
    ASSERT_EQ(MessageIDFromName(MessageIDName(id)), id) << i;
  }
}

TEST(MessageIDs, UnknownNamesGiveNothing) {
  // Matching is exact: a lone prefix, a missing prefix, a different case or a trailing space gives
  // no id.
  for (const char* name : {"", "msg", "OK", "msgok", "msgComTitleTop ActionBar", "msgOK "}) {
    EXPECT_FALSE(MessageIDFromName(QString::fromLatin1(name)).has_value()) << name;
  }
  EXPECT_FALSE(MessageIDFromKey(QStringLiteral("msgOK")).has_value());
  // Ordinals run from 0 to kMessageIDCount - 1, so the count itself is the first value without a
  // name.
  EXPECT_TRUE(MessageIDName(static_cast<TFeskMessageID>(kMessageIDCount)).isEmpty());
}

TEST(MessageStrs, EmptyUntilInstalledThenReplacedWhole) {
  EXPECT_TRUE(MessageStrs()[TFeskMessageID::msgOK].isEmpty());
  TFeskMessageStrs strs;
  strs[TFeskMessageID::msgOK] = QStringLiteral("OK");
  InstallMessageStrs(strs);
  EXPECT_EQ(MessageStrs()[TFeskMessageID::msgOK], QStringLiteral("OK"));
  InstallMessageStrs(TFeskMessageStrs());
  EXPECT_TRUE(MessageStrs()[TFeskMessageID::msgOK].isEmpty());
}

}  // namespace
}  // namespace tavlo
