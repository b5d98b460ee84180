/*
 * Joins the core's command name table with a fixed table of frame and parser classes, and answers
 * lookups by command name from the resulting records. Initialise only subscribes and installs the
 * core's lookups; the records appear when a language message triggers Rebuild, which replaces them
 * as a whole. Editor frame factories live apart from the records, keyed by frame class, so a
 * rebuild does not lose them. All of this is one process-wide state, which Finalise empties so
 * that Initialise can run again.
 */
#include "interactions/command_registry.h"

#include <QHash>
#include <memory>

#include "core/interactive_commands.h"
#include "foundation/language_types.h"
#include "foundation/message_strs.h"
#include "interactions/cmd_parsers.h"
#include "platform/message_bus.h"

namespace tavlo {

namespace {

struct TClasses {
  const char* Name;
  const char* Frame;
  const char* Parser;
  TParserFactory Factory;
};

// Wraps construction of T as a factory returning the base type, so T must be constructible without
// arguments.
template <class T>
TParserFactory Make() {
  return [] { return std::unique_ptr<TFeskInteractiveCmdParser>(std::make_unique<T>()); };
}

// Frame and parser classes by command, in the name table's order.
const QList<TClasses>& Classes() {
  static const QList<TClasses> classes = {
      {"Change Visibility", "TFrame_CmdVisibility", "TParser_CmdVisibility", Make<TParser_CmdVisibility>()},
      {"Move", "TFrame_CmdMove", "TParser_CmdMove", Make<TParser_CmdMove>()},
      {"Resize", "TFrame_CmdResize", "TParser_CmdResizeState", Make<TParser_CmdResizeState>()},
      {"Scale", "TFrame_CmdScale", "TParser_CmdScaleState", Make<TParser_CmdScaleState>()},
      {"Rotate", "TFrame_CmdRotate", "TParser_CmdRotateState", Make<TParser_CmdRotateState>()},
      {"Terminate", "", "TParser_CmdTerminate", Make<TParser_CmdTerminate>()},
      {"Popup State Change", "TFrame_CmdPopup", "TParser_CmdPopupState", Make<TParser_CmdPopupState>()},
      {"Hover", "TFrame_CmdHover", "TParser_CmdHover", Make<TParser_CmdHover>()},
      {"Switch Stack Panel", "TFrame_StackPanelSwitch", "TParser_CmdStackState", Make<TParser_CmdStackState>()},
      {"Scroll Position", "TFrame_CmdScroll", "TParser_CmdScroll", Make<TParser_CmdScroll>()},
      {"Set Color", "TFrame_CmdColor", "TParser_CmdColor", Make<TParser_CmdColor>()},
      {"Set Text Color", "TFrame_CmdColor", "TParser_CmdTextColor", Make<TParser_CmdTextColor>()},
      {"Set Text", "TFrame_CmdText", "TParser_CmdText", Make<TParser_CmdText>()},
  };
  return classes;
}

// Frames are keyed by class name rather than command: Set Color and Set Text Color both name
// TFrame_CmdColor, so one registration serves both.
struct TRegistryState {
  QList<TInteractiveCommandMap> items;
  QHash<QString, TCommandFrameFactory> frames;  // by frame class
  platform::Subscription subscription;
  bool initialised = false;
};

TRegistryState& State() {
  static TRegistryState state;
  return state;
}

// Matches by exact, case-sensitive name, so the order of the table has no effect on the result.
const TClasses* ClassesOf(const QString& AName) {
  for (const TClasses& c : Classes()) {
    if (AName == QLatin1String(c.Name)) return &c;
  }
  return nullptr;
}

}  // namespace

// A repeated call does nothing, which prevents a second subscription. It must run before the
// language message that is meant to fill the records, since it builds none itself.
void TInteractiveCommandRegistry::Initialise() {
  TRegistryState& state = State();
  if (state.initialised) return;
  state.initialised = true;
  state.subscription = platform::Subscription(platform::MessageBus::Default().Subscribe<TLanguageChangedMessage>(
      [](const TLanguageChangedMessage&) { Rebuild(); }));
  SetCommandLookup({&GetRegistryCommandTitle, &GetRegistryCommandIsFire});
}

// The subscription goes first, so no language message can refill the records cleared after it.
// Registered frames are dropped too and have to be registered again after a new Initialise.
void TInteractiveCommandRegistry::Finalise() {
  TRegistryState& state = State();
  state.subscription.Reset();
  state.items.clear();
  state.frames.clear();
  state.initialised = false;
  SetCommandLookup({});
}

// Collects into a local list and swaps it in at the end, so lookups made meanwhile still see the
// old records. Pointers obtained from Find do not survive this.
void TInteractiveCommandRegistry::Rebuild() {
  QList<TInteractiveCommandMap> items;
  for (const TInteractiveCommandName& name : InteractiveCommandNames()) {
    TInteractiveCommandMap item;
    item.Name = name.Name;
    item.Title = MessageStrs()[name.Title];
    item.IsFire = name.IsFire;
    // A command absent from the class table still gets a record with its title and fire flag; its
    // class names stay empty and its parser factory null.
    if (const TClasses* classes = ClassesOf(name.Name)) {
      item.FrameClassName = QLatin1String(classes->Frame);
      item.ParserClassName = QLatin1String(classes->Parser);
      item.ParserClass = classes->Factory;
    }
    items << item;
  }
  State().items = std::move(items);
}

const QList<TInteractiveCommandMap>& TInteractiveCommandRegistry::Items() { return State().items; }

const TInteractiveCommandMap* TInteractiveCommandRegistry::Find(const QString& AName) {
  for (const TInteractiveCommandMap& item : State().items) {
    if (item.Name == AName) return &item;
  }
  return nullptr;
}

// Consults the fixed table, not the records, so frames can be registered before a language is
// known. An unknown command, or one without a frame such as Terminate, is ignored; a second
// registration for the same class replaces the first.
void TInteractiveCommandRegistry::RegisterCommandFrame(const QString& AName, TCommandFrameFactory AFactory) {
  const TClasses* classes = ClassesOf(AName);
  if (classes == nullptr || *classes->Frame == '\0') return;
  State().frames.insert(QLatin1String(classes->Frame), std::move(AFactory));
}

QString GetRegistryCommandTitle(const QString& AName) {
  const TInteractiveCommandMap* item = TInteractiveCommandRegistry::Find(AName);
  return item != nullptr ? item->Title : QString();
}

bool GetRegistryCommandIsFire(const QString& AName) {
  const TInteractiveCommandMap* item = TInteractiveCommandRegistry::Find(AName);
  return item != nullptr && item->IsFire;
}

// Needs both a record and a registered factory; when the class has none, value() yields an empty
// function.
TCommandFrameFactory GetCommandFrameClass(const QString& AName) {
  const TInteractiveCommandMap* item = TInteractiveCommandRegistry::Find(AName);
  if (item == nullptr || item->FrameClassName.isEmpty()) return nullptr;
  return State().frames.value(item->FrameClassName);
}

TParserFactory GetCommandParserClass(const QString& AName) {
  const TInteractiveCommandMap* item = TInteractiveCommandRegistry::Find(AName);
  return item != nullptr ? item->ParserClass : nullptr;
}

}  // namespace tavlo
