#pragma once

#include <QtGlobal>
#include <functional>

#include "platform/alpha_color.h"

class QObject;

namespace tavlo {

// A single event handler, raised after the control has updated its own state.
using TNotifyEvent = std::function<void(QObject* sender)>;

// Modal results that dialogs end with and callers compare against.
namespace modal {
constexpr int mrNone = 0;
constexpr int mrOk = 1;
constexpr int mrCancel = 2;
constexpr int mrYes = 6;
constexpr int mrNo = 7;
}  // namespace modal

// The colour's red, green and blue with an opacity byte of opacity x 255, halves to even.
TAlphaColor WithOpacity(TAlphaColor color, double opacity);

// 0.299 R + 0.587 G + 0.114 B above 128.
bool IsLightColor(TAlphaColor color);

}  // namespace tavlo

#include <initializer_list>

namespace tavlo {

// A set of members of a small enumeration (at most 32 members).
template <typename E>
class TEnumSet {
 public:
  constexpr TEnumSet() = default;
  constexpr TEnumSet(std::initializer_list<E> members) {
    for (E m : members) bits_ |= Bit(m);
  }
  constexpr bool Contains(E m) const { return (bits_ & Bit(m)) != 0; }
  constexpr bool Empty() const { return bits_ == 0; }
  constexpr int Count() const { return __builtin_popcount(bits_); }
  constexpr void Include(E m) { bits_ |= Bit(m); }
  constexpr void Exclude(E m) { bits_ &= ~Bit(m); }
  constexpr bool operator==(const TEnumSet&) const = default;

 private:
  static constexpr unsigned Bit(E m) { return 1u << static_cast<unsigned>(m); }
  unsigned bits_ = 0;
};

}  // namespace tavlo
