/*
 * Fills a table of captions keyed by message identifier and hands it over in a single
 * InstallMessageStrs call, so tests in this namespace can run dialogs with fixed English wording.
 */
#pragma once

#include "foundation/message_strs.h"

namespace tavlo::test {

// Installs the English captions the toolkit's dialogs show.
inline void InstallToolkitTexts() {
  TFeskMessageStrs strs;
  strs[TFeskMessageID::msgOK] = QStringLiteral("OK");
  strs[TFeskMessageID::msgCancel] = QStringLiteral("Cancel");
  strs[TFeskMessageID::msgYes] = QStringLiteral("Yes");
  strs[TFeskMessageID::msgNo] = QStringLiteral("No");
  strs[TFeskMessageID::msgPrompt] = QStringLiteral("Prompt");
  strs[TFeskMessageID::msgConfirm] = QStringLiteral("Confirm");
  strs[TFeskMessageID::msgText] = QStringLiteral("Text");
  strs[TFeskMessageID::msgPleaseInput] = QStringLiteral("Please input");
  strs[TFeskMessageID::msgDontPromptAgain] = QStringLiteral("Don't prompt me about this again");
  // Comes last, once the table holds all its captions.
  InstallMessageStrs(strs);
}

}  // namespace tavlo::test
