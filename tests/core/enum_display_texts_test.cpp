/*
 * Checks that display texts registered with a TEnumStrManager can be read by enum value, by type
 * name plus ordinal, and as a key. The test fills a message table with marked id names, installs
 * it, announces the language change on the default bus and reads texts back. It then changes one
 * string and goes through install and publish again, because a new table shows up in the texts
 * only after both steps.
 */
#include <gtest/gtest.h>

#include "core/document_types.h"
#include "core/editor_types.h"
#include "core/enum_display_texts.h"
#include "core/interaction_types.h"
#include "foundation/enum_str_manager.h"
#include "foundation/language_types.h"
#include "foundation/message_ids.h"
#include "foundation/message_strs.h"
#include "platform/message_bus.h"

namespace tavlo {
namespace {

// Display texts are found under the stored names of the values, for every
// registered type, and follow a language change.
TEST(EnumDisplayTexts, RegisteredUnderStoredNames) {
  TEnumStrManager manager;
  RegisterCoreEnumTexts(manager);
  TFeskMessageStrs strs;
  for (int i = 0; i < kMessageIDCount; ++i) {
    const auto id = static_cast<TFeskMessageID>(i);
    // The brackets mark a text that came from the message table: McChart reads as msgChart in
    // brackets, while Doctor comes back bare.
    strs[id] = QStringLiteral("<") + MessageIDName(id) + QStringLiteral(">");
  }
  InstallMessageStrs(strs);
  platform::MessageBus::Default().Publish(TLanguageChangedMessage{});

  EXPECT_EQ(manager.GetEnumStr(TFeskComsClassify::McChart), "<msgChart>");
  EXPECT_EQ(manager.GetEnumNameStr("TBackupMode", Ord(TBackupMode::bmProjectCovert)),
            "<msgBackupProjectConvertMode>");
  EXPECT_EQ(manager.GetEnumKey("TBackupMode", 1), "TBackupMode.bmProjectCovert");
  EXPECT_EQ(manager.GetEnumStr(TFeskAvatarStyle::Doctor), "Doctor");
  EXPECT_EQ(manager.GetEnumStr(TPopupPanelAniType_Mobile::aniExpandRight),
            "<msgInteractionExpandRight>");
  EXPECT_EQ(manager.GetEnumStr(TFeskComStatus1::CsInFocus), "<msgPropInfoucs>");
  EXPECT_TRUE(manager.IsRegistered("TScrollPosition"));
  EXPECT_FALSE(manager.IsRegistered("TSyncState"));

  strs[TFeskMessageID::msgChart] = QStringLiteral("Diagramme");
  InstallMessageStrs(strs);
  platform::MessageBus::Default().Publish(TLanguageChangedMessage{});
  EXPECT_EQ(manager.GetEnumStr(TFeskComsClassify::McChart), "Diagramme");
}

}  // namespace
}  // namespace tavlo
