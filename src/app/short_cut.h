#pragma once

#include <QByteArray>

namespace tavlo::app {

// The shortcut help the keyboard-shortcut dialog shows: UTF-8 XML, root
// "shortcut", one "item" per entry in display order, each with a "win" and
// (all but four) a "mac" element holding "zhCN", "zhTW", "enUS" and
// "jaJP", each with "name" and "value".
QByteArray ShortCutResource();

}  // namespace tavlo::app
