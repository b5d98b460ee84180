#pragma once

#include <QtGlobal>

namespace tavlo {

// Virtual-key codes the program's key handling compares against.
namespace vk {
constexpr quint16 Back = 8;
constexpr quint16 Tab = 9;
constexpr quint16 Return = 13;
constexpr quint16 Escape = 27;
constexpr quint16 Space = 32;
constexpr quint16 Delete = 46;
}  // namespace vk

// The virtual-key code of a Qt key; 0 for keys without one.
quint16 VirtualKeyFromQt(int qtKey);

}  // namespace tavlo
