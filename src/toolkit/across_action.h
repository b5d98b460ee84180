#pragma once

#include <QAction>
#include <QString>

namespace tavlo {

// A shortcut value: the virtual-key code in the low byte plus modifier bits.
using TShortCut = quint16;
namespace shortcut {
constexpr TShortCut Command = 0x1000;
constexpr TShortCut Shift = 0x2000;
constexpr TShortCut Ctrl = 0x4000;
constexpr TShortCut Alt = 0x8000;
}  // namespace shortcut

// The display text of a shortcut, such as "Ctrl+-"; empty for 0.
QString ShortcutToText(TShortCut value);
// The key sequence of a shortcut; empty for 0 or a key Qt does not know.
QKeySequence ShortcutToKeySequence(TShortCut value);

// An action of the main window with a shortcut of its own for this system and one
// kept for the Mac, and a switch that turns the shortcut off.
class TAcrossAction : public QAction {
  Q_OBJECT
 public:
  explicit TAcrossAction(QObject* parent = nullptr);

  TShortCut WinShortCut() const { return winShortCut_; }
  void SetWinShortCut(TShortCut value);
  TShortCut MacShortCut() const { return macShortCut_; }
  void SetMacShortCut(TShortCut value) { macShortCut_ = value; }
  bool IsUseShortCut() const { return isUseShortCut_; }
  void SetIsUseShortCut(bool value);
  // The shortcut in force.
  TShortCut ShortCut() const { return shortCut_; }
  void SetShortCut(TShortCut value);
  QString ShortCutText() const { return ShortcutToText(shortCut_); }
  // The desktop's own keys for the command, in force while no shortcut of the
  // table is.
  void SetStandardKey(QKeySequence::StandardKey value);

 private:
  TShortCut winShortCut_ = 0;
  TShortCut macShortCut_ = 0;
  bool isUseShortCut_ = true;
  TShortCut shortCut_ = 0;
  QKeySequence::StandardKey standardKey_ = QKeySequence::UnknownKey;
};

}  // namespace tavlo
