#pragma once

#include <QString>

namespace tavlo {

// The clipboard's plain text; empty when it holds no text or there is no
// clipboard. Never raises.
QString GetClipboardText();
// Replaces the clipboard's content by Text. True also when the process has no
// clipboard to put it on; false only when putting it there failed. Never raises.
bool SetClipboardText(const QString& Text);

}  // namespace tavlo
