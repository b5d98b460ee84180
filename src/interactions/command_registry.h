#pragma once

// The registry of the 13 interaction commands over the core's name table: per
// command its title in the current language, the frame that edits it, its
// parser and whether it completes when fired. Empty until the language
// manager first announces a language; rebuilt at every change.

#include <QList>
#include <QString>
#include <functional>

#include "interactions/interactive_cmd_parser.h"

class QWidget;

namespace tavlo {

// Makes a command's editor frame in the owner.
using TCommandFrameFactory = std::function<QWidget*(QWidget* AOwner)>;

struct TInteractiveCommandMap {
  QString Name;
  QString Title;
  // The editor frame's class; commands sharing a class share the frame.
  QString FrameClassName;
  TCommandFrameFactory FrameClass;
  QString ParserClassName;
  TParserFactory ParserClass;
  bool IsFire = false;
};

class TInteractiveCommandRegistry {
 public:
  // Subscribes to language changes and answers the core's lookups.
  static void Initialise();
  // Drops the subscription and the records.
  static void Finalise();
  // Builds the records from the current language.
  static void Rebuild();

  // The records in order; empty before the first language.
  static const QList<TInteractiveCommandMap>& Items();
  static const TInteractiveCommandMap* Find(const QString& AName);
  // Fills the frame slot of the command's frame class (also for the other
  // commands sharing it); kept across rebuilds.
  static void RegisterCommandFrame(const QString& AName, TCommandFrameFactory AFactory);
};

// Lookups by exact name; empty, false or null when unknown or before the
// first language.
QString GetRegistryCommandTitle(const QString& AName);
bool GetRegistryCommandIsFire(const QString& AName);
TCommandFrameFactory GetCommandFrameClass(const QString& AName);
TParserFactory GetCommandParserClass(const QString& AName);

}  // namespace tavlo
