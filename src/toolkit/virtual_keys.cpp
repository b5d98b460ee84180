/*
 * Translates Qt key codes into virtual-key codes: ranges that can be computed come first, then a
 * switch handles single keys, and anything else yields 0.
 */
#include "toolkit/virtual_keys.h"

#include <Qt>

namespace tavlo {

quint16 VirtualKeyFromQt(int qtKey) {
  // Qt numbers letters by their upper-case ASCII codes, which are also the virtual-key codes, so A
  // stays 0x41.
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return static_cast<quint16>(qtKey);
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return static_cast<quint16>(qtKey);
  // The F keys are consecutive in both numberings: F5 lies 4 past F1 and gives 0x74.
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return static_cast<quint16>(0x70 + (qtKey - Qt::Key_F1));
  switch (qtKey) {
    case Qt::Key_Backspace: return vk::Back;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as a key of its own; the shared code leaves the direction to the
    // modifiers.
    case Qt::Key_Backtab: return vk::Tab;
    case Qt::Key_Return:
    case Qt::Key_Enter: return vk::Return;
    case Qt::Key_Shift: return 0x10;
    case Qt::Key_Control: return 0x11;
    case Qt::Key_Alt: return 0x12;
    case Qt::Key_Pause: return 0x13;
    case Qt::Key_CapsLock: return 0x14;
    case Qt::Key_Escape: return vk::Escape;
    case Qt::Key_Space: return vk::Space;
    case Qt::Key_PageUp: return 0x21;
    case Qt::Key_PageDown: return 0x22;
    case Qt::Key_End: return 0x23;
    case Qt::Key_Home: return 0x24;
    case Qt::Key_Left: return 0x25;
    case Qt::Key_Up: return 0x26;
    case Qt::Key_Right: return 0x27;
    case Qt::Key_Down: return 0x28;
    case Qt::Key_Insert: return 0x2D;
    case Qt::Key_Delete: return vk::Delete;
    case Qt::Key_Equal:
    case Qt::Key_Plus: return 0xBB;
    case Qt::Key_Comma: return 0xBC;
    case Qt::Key_Minus: return 0xBD;
    case Qt::Key_Period: return 0xBE;
    case Qt::Key_BracketLeft: return 0xDB;
    case Qt::Key_BracketRight: return 0xDD;
    default: return 0;
  }
}

}  // namespace tavlo
