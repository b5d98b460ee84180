#pragma once

#include <QByteArray>
#include <memory>
#include <optional>

#include "foundation/reflection.h"

namespace tavlo {

// The serialiser's two generic entry points: format 0 is XML, 1 is JSON; any
// other format raises an Exception with an empty message.
std::optional<QByteArray> SerializeValue(const TTypeInfo* type, const TValue& value, int format);
TValue DeserializeValue(const TTypeInfo* type, const QByteArray& stream, int format);

template <class T>
std::optional<QByteArray> SerializeObject(T& object, int format) {
  return SerializeValue(T::StaticType(), TValue::FromObject(T::StaticType(), &object), format);
}

template <class T>
std::unique_ptr<T> DeserializeObject(const QByteArray& stream, int format) {
  return std::unique_ptr<T>(static_cast<T*>(DeserializeValue(T::StaticType(), stream, format).AsObject()));
}

}  // namespace tavlo
