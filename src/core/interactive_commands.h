#pragma once

// The 13 interaction commands by their stored names, with the language
// messages of their titles. The editor frames and run-time parsers of each
// command are registered by their own libraries.

#include <QList>
#include <QString>
#include <functional>

#include "foundation/message_ids.h"

namespace tavlo {

struct TInteractiveCommandName {
  QString Name;
  TFeskMessageID Title;
  // The command completes when the run time fires it, not when it ends.
  bool IsFire;
};

// In registry order; names are compared exactly.
const QList<TInteractiveCommandName>& InteractiveCommandNames();
// The title in the current language; empty for an unknown name or before the
// first language is loaded.
QString GetCommandTitle(const QString& AName);
bool GetCommandIsFire(const QString& AName);

// The command registry answers both lookups once it registers here (it is
// empty until the first language announcement); without it the name table
// answers. Empty functions go back to the name table.
struct TCommandLookup {
  std::function<QString(const QString&)> Title;
  std::function<bool(const QString&)> IsFire;
};
void SetCommandLookup(TCommandLookup ALookup);

}  // namespace tavlo
