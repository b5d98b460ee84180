#include "toolkit/across_action.h"

#include <QKeySequence>

#include "toolkit/virtual_keys.h"

namespace tavlo {

namespace {

// The Qt key of a virtual-key code, found through the forward table.
int QtKeyOf(quint16 virtualKey) {
  static const int singles[] = {Qt::Key_Backspace, Qt::Key_Tab, Qt::Key_Return, Qt::Key_Pause,
                                Qt::Key_CapsLock, Qt::Key_Escape, Qt::Key_Space, Qt::Key_PageUp,
                                Qt::Key_PageDown, Qt::Key_End, Qt::Key_Home, Qt::Key_Left,
                                Qt::Key_Up, Qt::Key_Right, Qt::Key_Down, Qt::Key_Insert,
                                Qt::Key_Delete, Qt::Key_Equal, Qt::Key_Comma, Qt::Key_Minus,
                                Qt::Key_Period, Qt::Key_BracketLeft, Qt::Key_BracketRight};
  for (int key : singles)
    if (VirtualKeyFromQt(key) == virtualKey) return key;
  for (int key = Qt::Key_0; key <= Qt::Key_9; ++key)
    if (VirtualKeyFromQt(key) == virtualKey) return key;
  for (int key = Qt::Key_A; key <= Qt::Key_Z; ++key)
    if (VirtualKeyFromQt(key) == virtualKey) return key;
  for (int key = Qt::Key_F1; key <= Qt::Key_F24; ++key)
    if (VirtualKeyFromQt(key) == virtualKey) return key;
  return 0;
}

}  // namespace

QKeySequence ShortcutToKeySequence(TShortCut value) {
  const int key = QtKeyOf(value & 0xFF);
  if (value == 0 || key == 0) return {};
  Qt::KeyboardModifiers mods;
  if (value & shortcut::Shift) mods |= Qt::ShiftModifier;
  if (value & shortcut::Ctrl) mods |= Qt::ControlModifier;
  if (value & shortcut::Alt) mods |= Qt::AltModifier;
  if (value & shortcut::Command) mods |= Qt::MetaModifier;
  return QKeySequence(QKeyCombination(mods, static_cast<Qt::Key>(key)));
}

QString ShortcutToText(TShortCut value) { return ShortcutToKeySequence(value).toString(QKeySequence::NativeText); }

TAcrossAction::TAcrossAction(QObject* parent) : QAction(parent) {}

void TAcrossAction::SetShortCut(TShortCut value) {
  shortCut_ = value;
  if (value == 0 && standardKey_ != QKeySequence::UnknownKey) {
    QList<QKeySequence> keys = QKeySequence::keyBindings(standardKey_);
    // A platform without a binding (no desktop theme) gets the common one.
    if (keys.isEmpty() && standardKey_ == QKeySequence::Quit) keys << QKeySequence(Qt::CTRL | Qt::Key_Q);
    setShortcuts(keys);
    return;
  }
  setShortcut(ShortcutToKeySequence(value));
}

void TAcrossAction::SetStandardKey(QKeySequence::StandardKey value) {
  standardKey_ = value;
  SetShortCut(shortCut_);
}

void TAcrossAction::SetWinShortCut(TShortCut value) {
  winShortCut_ = value;
  if (isUseShortCut_) SetShortCut(value);
}

void TAcrossAction::SetIsUseShortCut(bool value) {
  isUseShortCut_ = value;
  // A shortcut out of use keeps its key, so menus still show it, but no
  // longer works where the window's keys go.
  setShortcutContext(value ? Qt::WindowShortcut : Qt::WidgetShortcut);
  try {
    SetShortCut(winShortCut_);
  } catch (...) {
    // A shortcut that cannot be set leaves the action without one.
  }
}

}  // namespace tavlo
