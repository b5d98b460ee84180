#pragma once

// Published properties: the Q_PROPERTY declarations of our own classes (those in
// namespace tavlo). Qt's base classes publish properties too (objectName, x,
// opacity...); those are not published in this sense and are never reached by
// name. Names are looked up exactly first, then ignoring letter case, as stored
// names are elsewhere.
//
// Enumeration and set properties keep their TAVLO_ENUM types; the registry below
// knows their names. Booleans are known from the start as the enumeration
// "Boolean" with the names "False" and "True". A class marks its colour
// (TAlphaColor) properties with
//   Q_CLASSINFO("ColorProperties", "Color,BorderColor")
// and inherits the marks of its base classes.

#include <QByteArrayView>
#include <QList>
#include <QMetaProperty>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariant>
#include <functional>
#include <optional>

#include "foundation/named_enum.h"
#include "toolkit/toolkit_types.h"

class QObject;
struct QMetaObject;

namespace tavlo {

inline constexpr char kColorPropertiesClassInfo[] = "ColorProperties";

struct TPublishedEnumInfo {
  QMetaType Type;       // the property type: E, TEnumSet<E> or bool
  QString TypeName;     // EnumTypeName<E>(), "Boolean" for bool
  QStringList Names;    // EnumNames<E>()
  bool IsSet = false;   // true for TEnumSet<E>
  // Between a variant of Type and the ordinal (enumerations) or the member bits
  // (sets, bit i for ordinal i).
  std::function<int(const QVariant&)> ToOrdinalOrBits;
  std::function<QVariant(int)> FromOrdinalOrBits;
};

namespace published_detail {
// Keeps info under info.Type unless that type is known already.
void RegisterEnumInfo(TPublishedEnumInfo info);
}  // namespace published_detail

// Makes E and TEnumSet<E> known to the registry. Idempotent and thread-safe.
template <TReflectedEnum E>
void RegisterPublishedEnum() {
  static const bool registered = [] {
    const int count = static_cast<int>(EnumNames<E>().size());
    TPublishedEnumInfo info;
    info.Type = QMetaType::fromType<E>();
    info.TypeName = EnumTypeName<E>();
    info.Names = EnumNames<E>();
    info.ToOrdinalOrBits = [](const QVariant& v) { return static_cast<int>(v.value<E>()); };
    info.FromOrdinalOrBits = [](int ordinal) { return QVariant::fromValue(static_cast<E>(ordinal)); };
    published_detail::RegisterEnumInfo(info);

    info.Type = QMetaType::fromType<TEnumSet<E>>();
    info.IsSet = true;
    info.ToOrdinalOrBits = [count](const QVariant& v) {
      const auto set = v.value<TEnumSet<E>>();
      int bits = 0;
      for (int i = 0; i < count; ++i) {
        if (set.Contains(static_cast<E>(i))) bits |= 1 << i;
      }
      return bits;
    };
    info.FromOrdinalOrBits = [count](int bits) {
      TEnumSet<E> set;
      for (int i = 0; i < count; ++i) {
        if ((bits & (1 << i)) != 0) set.Include(static_cast<E>(i));
      }
      return QVariant::fromValue(set);
    };
    published_detail::RegisterEnumInfo(std::move(info));
    return true;
  }();
  (void)registered;
}

template <TReflectedEnum... Es>
void RegisterPublishedEnums() {
  (RegisterPublishedEnum<Es>(), ...);
}

// nullptr when the type is not registered.
const TPublishedEnumInfo* FindPublishedEnum(QMetaType type);

// The value as text: an enumeration as its value name (empty for an ordinal
// outside the type), a set as its member names in ordinal order joined by ","
// without brackets (an empty set is an empty text).
QString PublishedEnumText(const TPublishedEnumInfo& info, const QVariant& value);
// A variant of info.Type from a variant of that type, a name (a set: names
// separated by ",", with or without brackets), a Boolean (ordinal 0 or 1) or a
// whole number (ordinal or member bits). Nothing when an unknown name or an
// ordinal or bit outside the type is given, or the value is of another kind.
std::optional<QVariant> PublishedEnumValue(const TPublishedEnumInfo& info, const QVariant& value);

// True when the class or one of its bases lists propName under "ColorProperties"
// (exact names).
bool IsColorProperty(const QMetaObject& cls, QByteArrayView propName);

// The published property of that name, exact match first, then ignoring case;
// an invalid property when there is none.
QMetaProperty FindPublishedProperty(const QMetaObject& cls, QStringView name);
// Whether the class publishes the property; cheaper than FindPublishedProperty,
// which builds the property's description.
bool HasPublishedProperty(const QMetaObject& cls, QStringView name);
// The same for an ASCII name, without making a string of it.
bool HasPublishedProperty(const QMetaObject& cls, const char* asciiName);
// Every published property, base class first, each class in declaration order.
QList<QMetaProperty> PublishedProperties(const QMetaObject& cls);
// The first published enumeration or set property of the class, with its
// registry entry (info); invalid when there is none. Reading and writing an
// icon enumeration by name go in declaration order, Booleans counted; the icon
// group goes by name and skips Booleans.
enum class TPublishedOrder { Declaration, ByName };
QMetaProperty FirstPublishedEnumProperty(const QMetaObject& cls, TPublishedOrder order, bool withBoolean,
                                         const TPublishedEnumInfo** info);
// True when the property holds a QObject (a pointer to a QObject class).
bool IsObjectProperty(const QMetaProperty& prop);
// The object a value of an object-valued property holds; nullptr otherwise.
QObject* PropertyObject(const QVariant& value);
// Published properties whose type is an enumeration or a class type the
// registry does not know ("Name: type"); a class with such properties has not
// registered its enumerations.
QStringList PublishedPropertiesOfUnknownType(const QMetaObject& cls);  // test seam: kept for the tests.

// The value of an object-valued property holding propObject: unassigned for no
// object, IUndoObject::ToValue, or the text of a TIconEnum's first published
// enumeration or set property. Any other object raises Exception
// "please check TypeID: " + ownerTypeId + ", PropName: " + the property's type name.
QVariant ReadPropObjectValue(const QMetaProperty& prop, const QObject* propObject,
                             const QString& ownerTypeId);

// The published property's value by name: unassigned when there is no such
// property; enumerations (Booleans too) and sets as PublishedEnumText; object
// values as ReadPropObjectValue (which may raise); colours as the unsigned
// number; others as they are.
QVariant ReadPublishedProperty(const QObject& object, const QString& name,
                               const QString& ownerTypeId);

// Writes the published property by name; false when there is no such writable
// property or the value is unassigned or does not convert (the property keeps its
// value). Enumerations and sets go through PublishedEnumValue. An object value
// is changed in place (IUndoObject::ParseValue, or a TIconEnum's first
// enumeration or set property from the value's text) and the same object is then
// written back so that the property's setter runs. A colour takes the low 32
// bits of the value as a 64-bit integer. A whole-number property given a
// fraction rounds it halves to even. Exceptions of setters pass through.
bool WritePublishedProperty(QObject& object, const QString& name, const QVariant& value);

}  // namespace tavlo
