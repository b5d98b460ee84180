/*
 * Reads and writes QObject properties by name through Qt's meta-object system, converting
 * enumerations, sets, colours and held objects to and from plain variants. A name is first
 * resolved to a property index through a per-thread cache; the property's type then picks the
 * conversion, tested in the order object, registered enumeration, colour, anything else.
 * Enumeration names come from a process-wide registry guarded by a mutex, so a type has to be
 * registered before its properties are read or written by name. Searches climb from the given
 * class and stop at the first base outside namespace tavlo.
 */
#include "core/published_props.h"

#include <QMetaObject>
#include <QObject>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/editor_records.h"
#include "core/enum_names.h"
#include "core/undo_object.h"
#include "foundation/errors.h"
#include "foundation/rounding.h"

namespace tavlo {

namespace {

TPublishedEnumInfo BooleanInfo() {
  TPublishedEnumInfo info;
  info.Type = QMetaType::fromType<bool>();
  info.TypeName = QStringLiteral("Boolean");
  // The position in the list is the ordinal, so "False" has to stay first: false is 0 and true is
  // 1.
  info.Names = {QStringLiteral("False"), QStringLiteral("True")};
  info.ToOrdinalOrBits = [](const QVariant& v) { return v.toBool() ? 1 : 0; };
  info.FromOrdinalOrBits = [](int ordinal) { return QVariant(ordinal != 0); };
  return info;
}

class TEnumRegistry {
 public:
  TEnumRegistry() { Add(BooleanInfo()); }

  // The first registration of a type wins. The test and the insertion share one exclusive lock, so
  // two threads adding the same type cannot both insert.
  void Add(TPublishedEnumInfo info) {
    const int id = info.Type.id();
    std::unique_lock lock(mutex_);
    if (infos_.count(id) != 0) return;
    infos_.emplace(id, std::make_unique<const TPublishedEnumInfo>(std::move(info)));
  }

  const TPublishedEnumInfo* Find(QMetaType type) const {
    const int id = type.id();
    std::shared_lock lock(mutex_);
    const auto it = infos_.find(id);
    return it == infos_.end() ? nullptr : it->second.get();
  }

 private:
  mutable std::shared_mutex mutex_;
  // Entries are never removed, so the pointers handed out stay valid.
  std::unordered_map<int, std::unique_ptr<const TPublishedEnumInfo>> infos_;
};

// Built on first use, with Boolean already in it, so registrations made during static
// initialisation find a complete registry.
TEnumRegistry& Registry() {
  static TEnumRegistry registry;
  return registry;
}

// Our classes are in namespace tavlo; what lies above them is Qt's.
bool IsOwnClass(const QMetaObject& cls) {
  return QByteArrayView(cls.className()).startsWith("tavlo::");
}

bool IsTextType(const QVariant& value) {
  const int id = value.typeId();
  return id == QMetaType::QString || id == QMetaType::QByteArray || id == QMetaType::QChar;
}

bool IsFloatType(int typeId) { return typeId == QMetaType::Double || typeId == QMetaType::Float; }

bool IsWholeNumberType(int typeId) {
  switch (typeId) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong:
    case QMetaType::ULongLong: case QMetaType::Long: case QMetaType::ULong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Char:
    case QMetaType::SChar: case QMetaType::UChar:
      return true;
    default:
      return false;
  }
}

// A whole number from a number variant; nothing for a fraction or another kind.
std::optional<qint64> WholeNumber(const QVariant& value) {
  if (IsFloatType(value.typeId())) {
    const double d = value.toDouble();
    // Up to 9.0e15, just below 2^53, a double holds each whole number exactly, so the cast loses
    // nothing. 3.0 gives 3, while 3.5, NaN and infinities give nothing.
    if (!std::isfinite(d) || d != std::trunc(d) || std::fabs(d) > 9.0e15) return std::nullopt;
    return static_cast<qint64>(d);
  }
  if (!IsWholeNumberType(value.typeId())) return std::nullopt;
  bool ok = false;
  const qint64 n = value.toLongLong(&ok);
  if (!ok) return std::nullopt;
  return n;
}

// Member bits from "a,b" or "[a,b]"; nothing when a name is not one of names.
std::optional<int> ParseSetText(const QStringList& names, const QString& text) {
  // With the names a, b, c the text "[a, c]" loses its brackets and gives bit 0 and bit 2, that is
  // 5. Empty parts are skipped, so "" and "[]" both give 0, the empty set.
  QString body = text.trimmed();
  if (body.startsWith(QLatin1Char('['))) body.remove(0, 1);
  if (body.endsWith(QLatin1Char(']'))) body.chop(1);
  int bits = 0;
  for (const QString& part : body.split(QLatin1Char(','))) {
    const QString member = part.trimmed();
    if (member.isEmpty()) continue;
    const int i = enum_detail::FindName(names, member);
    if (i < 0) return std::nullopt;
    bits |= 1 << i;
  }
  return bits;
}

// The bare class name for error messages: "tavlo::TSome*" becomes "TSome".
QString PropertyTypeName(const QMetaProperty& prop) {
  QString name = QString::fromLatin1(prop.typeName()).trimmed();
  while (name.endsWith(QLatin1Char('*'))) name = name.chopped(1).trimmed();
  const qsizetype scope = name.lastIndexOf(QLatin1String("::"));
  return scope < 0 ? name : name.mid(scope + 2);
}

// Reading and writing an icon both pick their property here, so a text read from one is written
// back to the same property.
QMetaProperty IconEnumProperty(const TIconEnum& icon, const TPublishedEnumInfo** info) {
  return FirstPublishedEnumProperty(*icon.metaObject(), TPublishedOrder::Declaration, true, info);
}

bool WriteObjectProperty(QObject& object, const QMetaProperty& prop, const QVariant& value) {
  // Changes the held object itself and leaves the owner's pointer as it is. A property that holds
  // no object is refused, since nothing is created here.
  const QVariant current = prop.read(&object);
  QObject* held = PropertyObject(current);
  if (held == nullptr) return false;
  if (auto* undo = dynamic_cast<IUndoObject*>(held)) {
    undo->ParseValue(value);
  } else if (auto* icon = qobject_cast<TIconEnum*>(held)) {
    const TPublishedEnumInfo* info = nullptr;
    const QMetaProperty inner = IconEnumProperty(*icon, &info);
    if (!inner.isValid()) return false;
    // The value is turned to text first, so the inner property is set by name; a number arrives as
    // its digits and is looked up as a name.
    const std::optional<QVariant> innerValue = PublishedEnumValue(*info, value.toString());
    if (!innerValue || !inner.write(icon, *innerValue)) return false;
  } else {
    return false;
  }
  // The same object again, so that the setter's side effects run.
  return prop.write(&object, current);
}

bool WriteColorProperty(QObject& object, const QMetaProperty& prop, const QVariant& value) {
  bool ok = false;
  qint64 wide = 0;
  // Floating values take the strict path because toLongLong would round them: 1.5 is refused here
  // instead of becoming 2. Texts and integers go through toLongLong.
  if (IsFloatType(value.typeId())) {
    const std::optional<qint64> n = WholeNumber(value);
    ok = n.has_value();
    wide = n.value_or(0);
  } else {
    wide = value.toLongLong(&ok);
  }
  if (!ok) return false;
  // The mask keeps the low 32 bits, so a colour stored as a signed number survives: -1 becomes
  // 4294967295.
  return prop.write(&object, QVariant::fromValue(static_cast<TAlphaColor>(wide & 0xFFFFFFFF)));
}

bool WritePlainProperty(QObject& object, const QMetaProperty& prop, const QVariant& value) {
  // Rounds before Qt's own conversion can, so that halves go to the even neighbour: 2.5 is written
  // as 2 and 3.5 as 4. NaN and infinities are refused before the cast, which is undefined for
  // them.
  if (IsWholeNumberType(prop.metaType().id()) && IsFloatType(value.typeId())) {
    const double rounded = RoundHalfEven(value.toDouble());
    if (!std::isfinite(rounded)) return false;
    QVariant whole = QVariant::fromValue(static_cast<qint64>(rounded));
    return prop.write(&object, whole);
  }
  return prop.write(&object, value);
}

}  // namespace

namespace published_detail {
void RegisterEnumInfo(TPublishedEnumInfo info) { Registry().Add(std::move(info)); }
}  // namespace published_detail

const TPublishedEnumInfo* FindPublishedEnum(QMetaType type) {
  if (!type.isValid()) return nullptr;
  return Registry().Find(type);
}

QString PublishedEnumText(const TPublishedEnumInfo& info, const QVariant& value) {
  const int n = info.ToOrdinalOrBits(value);
  // For a set with the names a, b, c the bits 5 give "a,c", which ParseSetText turns back into 5.
  if (!info.IsSet) return n >= 0 && n < info.Names.size() ? info.Names[n] : QString();
  QStringList members;
  for (int i = 0; i < info.Names.size(); ++i) {
    if ((n & (1 << i)) != 0) members.append(info.Names[i]);
  }
  return members.join(QLatin1Char(','));
}

std::optional<QVariant> PublishedEnumValue(const TPublishedEnumInfo& info, const QVariant& value) {
  // A variant already of the property's type passes unchanged and without a range test. For
  // Boolean properties this also takes bool values, so the Bool branch below serves the other
  // enumerations.
  if (value.metaType() == info.Type) return value;
  const auto count = static_cast<int>(info.Names.size());
  if (IsTextType(value)) {
    if (info.IsSet) {
      const std::optional<int> bits = ParseSetText(info.Names, value.toString());
      if (!bits) return std::nullopt;
      return info.FromOrdinalOrBits(*bits);
    }
    const int i = enum_detail::FindName(info.Names, value.toString().trimmed());
    if (i < 0) return std::nullopt;
    return info.FromOrdinalOrBits(i);
  }
  if (value.typeId() == QMetaType::Bool) {
    if (info.IsSet) return std::nullopt;
    return info.FromOrdinalOrBits(value.toBool() ? 1 : 0);
  }
  const std::optional<qint64> n = WholeNumber(value);
  if (!n || *n < 0) return std::nullopt;
  // The limit is exclusive. With three names an enumeration takes 0 to 2, and a set takes 0 to 7,
  // as 1 << 3 is 8.
  const qint64 limit = info.IsSet ? (qint64{1} << count) : count;
  if (*n >= limit) return std::nullopt;
  return info.FromOrdinalOrBits(static_cast<int>(*n));
}

bool IsColorProperty(const QMetaObject& cls, QByteArrayView propName) {
  for (const QMetaObject* m = &cls; m != nullptr; m = m->superClass()) {
    // Starting at the class's own offset keeps inherited entries out of this pass; the outer loop
    // reaches them at the base that declares them.
    for (int i = m->classInfoOffset(); i < m->classInfoCount(); ++i) {
      const QMetaClassInfo info = m->classInfo(i);
      if (qstrcmp(info.name(), kColorPropertiesClassInfo) != 0) continue;
      for (const QByteArray& listed : QByteArray(info.value()).split(',')) {
        if (listed.trimmed() == propName) return true;
      }
    }
  }
  return false;
}

namespace {

// The first property of a class or its own bases by name, exactly, or else by
// case folding.
int SearchPublishedProperty(const QMetaObject& cls, QStringView name) {
  // An exact match anywhere in the chain beats a caseless one, so the first caseless hit, from the
  // most derived class that has one, is only kept until the climb ends.
  int caseless = -1;
  for (const QMetaObject* m = &cls; m != nullptr && IsOwnClass(*m); m = m->superClass()) {
    for (int i = m->propertyOffset(); i < m->propertyCount(); ++i) {
      const QLatin1String propName(m->property(i).name());
      // The index counts from the root of the whole hierarchy, so it is valid for cls even when a
      // base declares the property.
      if (name.compare(propName, Qt::CaseSensitive) == 0) return i;
      if (caseless < 0 && name.compare(propName, Qt::CaseInsensitive) == 0) caseless = i;
    }
  }
  return caseless;
}

// The is_transparent mark, together with std::equal_to<>, lets find take a string view, so a
// remembered name is looked up without allocating a string.
struct TNameHash {
  using is_transparent = void;
  size_t operator()(std::u16string_view name) const { return std::hash<std::u16string_view>()(name); }
};

// The answers per class and name, found names and missing ones alike:
// components ask for the same few names all the time. Names past the cap (a
// file may hold any) are searched each time.
constexpr size_t kMaxRememberedNames = 1024;

int FindPublishedPropertyIndex(const QMetaObject& cls, QStringView name) {
  using TAnswers = std::unordered_map<std::u16string, int, TNameHash, std::equal_to<>>;
  // One cache per thread, so no lock is needed. Meta-objects are keyed by address, and spellings
  // that differ in case are remembered separately.
  thread_local std::unordered_map<const QMetaObject*, TAnswers> answers;
  TAnswers& known = answers[&cls];
  const std::u16string_view key(name.utf16(), static_cast<size_t>(name.size()));
  if (const auto found = known.find(key); found != known.end()) return found->second;
  const int index = SearchPublishedProperty(cls, name);
  // Only here is the name copied; the view in key points into the caller's text and must not
  // outlive the call.
  if (known.size() < kMaxRememberedNames) known.emplace(std::u16string(key), index);
  return index;
}

}  // namespace

QMetaProperty FindPublishedProperty(const QMetaObject& cls, QStringView name) {
  if (name.isEmpty()) return {};
  const int index = FindPublishedPropertyIndex(cls, name);
  return index >= 0 ? cls.property(index) : QMetaProperty();
}

bool HasPublishedProperty(const QMetaObject& cls, QStringView name) {
  return !name.isEmpty() && FindPublishedPropertyIndex(cls, name) >= 0;
}

bool HasPublishedProperty(const QMetaObject& cls, const char* asciiName) {
  const size_t size = std::strlen(asciiName);
  // Names of up to 64 characters are widened on the stack, so asking for a remembered name
  // allocates nothing; longer ones go through a QString.
  std::array<char16_t, 64> name;
  if (size > name.size()) return HasPublishedProperty(cls, QString::fromLatin1(asciiName));
  std::transform(asciiName, asciiName + size, name.begin(),
                 [](char c) { return static_cast<char16_t>(static_cast<unsigned char>(c)); });
  return HasPublishedProperty(cls, QStringView(name.data(), static_cast<qsizetype>(size)));
}

QMetaProperty FirstPublishedEnumProperty(const QMetaObject& cls, TPublishedOrder order, bool withBoolean,
                                         const TPublishedEnumInfo** info) {
  QList<QMetaProperty> props = PublishedProperties(cls);
  if (order == TPublishedOrder::ByName) {
    // The sort is stable, so names that differ only in case stay in declaration order and the
    // choice is repeatable.
    std::stable_sort(props.begin(), props.end(), [](const QMetaProperty& a, const QMetaProperty& b) {
      return qstricmp(a.name(), b.name()) < 0;
    });
  }
  for (const QMetaProperty& p : std::as_const(props)) {
    if (!withBoolean && p.metaType().id() == QMetaType::Bool) continue;
    if (const TPublishedEnumInfo* found = FindPublishedEnum(p.metaType())) {
      // Set only on success; when nothing is found the caller's pointer keeps its value, so
      // callers test the returned property before using it.
      if (info != nullptr) *info = found;
      return p;
    }
  }
  return {};
}

QList<QMetaProperty> PublishedProperties(const QMetaObject& cls) {
  QList<const QMetaObject*> chain;
  for (const QMetaObject* m = &cls; m != nullptr && IsOwnClass(*m); m = m->superClass()) {
    // The climb goes from derived to base, so prepending puts the base class first.
    chain.prepend(m);
  }
  QList<QMetaProperty> props;
  for (const QMetaObject* m : chain) {
    for (int i = m->propertyOffset(); i < m->propertyCount(); ++i) props.append(m->property(i));
  }
  return props;
}

bool IsObjectProperty(const QMetaProperty& prop) {
  return prop.metaType().flags().testFlag(QMetaType::PointerToQObject);
}

QObject* PropertyObject(const QVariant& value) {
  // The flag test has to come first: the cast below reads the variant's storage as a QObject
  // pointer, which holds only for this kind of type. A null pointer comes back as nullptr.
  if (!value.metaType().flags().testFlag(QMetaType::PointerToQObject)) return nullptr;
  return *static_cast<QObject* const*>(value.constData());
}

QStringList PublishedPropertiesOfUnknownType(const QMetaObject& cls) {
  QStringList unknown;
  for (const QMetaProperty& p : PublishedProperties(cls)) {
    const QMetaType type = p.metaType();
    const bool custom = type.flags().testFlag(QMetaType::IsEnumeration) ||
                        (type.id() >= QMetaType::User && !IsObjectProperty(p));
    if (custom && FindPublishedEnum(type) == nullptr) {
      unknown.append(QLatin1String(p.name()) + QLatin1String(": ") + QLatin1String(p.typeName()));
    }
  }
  return unknown;
}

QVariant ReadPropObjectValue(const QMetaProperty& prop, const QObject* propObject,
                             const QString& ownerTypeId) {
  if (propObject == nullptr) return {};
  // IUndoObject is tried before TIconEnum, in the same order as in WriteObjectProperty, so an
  // object that is both is read and written the same way.
  if (const auto* undo = dynamic_cast<const IUndoObject*>(propObject)) return undo->ToValue();
  if (const auto* icon = qobject_cast<const TIconEnum*>(propObject)) {
    const TPublishedEnumInfo* info = nullptr;
    const QMetaProperty inner = IconEnumProperty(*icon, &info);
    if (!inner.isValid()) return {};
    return PublishedEnumText(*info, inner.read(icon));
  }
  throw Exception(QStringLiteral("please check TypeID: ") + ownerTypeId +
                  QStringLiteral(", PropName: ") + PropertyTypeName(prop));
}

QVariant ReadPublishedProperty(const QObject& object, const QString& name,
                               const QString& ownerTypeId) {
  const QMetaProperty prop = FindPublishedProperty(*object.metaObject(), name);
  if (!prop.isValid() || !prop.isReadable()) return {};
  const QVariant value = prop.read(&object);
  if (IsObjectProperty(prop)) return ReadPropObjectValue(prop, PropertyObject(value), ownerTypeId);
  // Boolean is registered too, so a bool property returns the text "True" or "False" and never
  // reaches the last line.
  if (const TPublishedEnumInfo* info = FindPublishedEnum(prop.metaType())) {
    return PublishedEnumText(*info, value);
  }
  // Colour marks are matched exactly, so the declared name is passed; the caller's spelling may
  // differ in case.
  if (IsColorProperty(*object.metaObject(), prop.name())) {
    return QVariant::fromValue(static_cast<TAlphaColor>(value.toUInt()));
  }
  return value;
}

bool WritePublishedProperty(QObject& object, const QString& name, const QVariant& value) {
  const QMetaProperty prop = FindPublishedProperty(*object.metaObject(), name);
  // An invalid variant is stopped here because QMetaProperty::write would take it as a request to
  // reset the property.
  if (!prop.isValid() || !prop.isWritable() || !value.isValid()) return false;
  if (IsObjectProperty(prop)) return WriteObjectProperty(object, prop, value);
  if (const TPublishedEnumInfo* info = FindPublishedEnum(prop.metaType())) {
    const std::optional<QVariant> converted = PublishedEnumValue(*info, value);
    // A value that does not convert ends here without calling the setter, so the property keeps
    // its value.
    return converted && prop.write(&object, *converted);
  }
  if (IsColorProperty(*object.metaObject(), prop.name())) {
    return WriteColorProperty(object, prop, value);
  }
  return WritePlainProperty(object, prop, value);
}

}  // namespace tavlo
