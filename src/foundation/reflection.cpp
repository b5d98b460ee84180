/*
 * Carries typed values, walks type descriptions and creates objects for code that does not know
 * the C++ type it handles. A TValue pairs a type pointer with one alternative of a variant, and
 * its As methods read that alternative back. Member lists run from a type up through its
 * ancestors, and member reads and writes go through the accessor functions stored in TMemberInfo.
 * Registered types and constructors share one process-wide context behind a mutex; it holds
 * descriptions by raw pointer, so they must outlive their use there.
 */
#include "foundation/reflection.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <map>

#include "foundation/assertions.h"

namespace tavlo {

TObject::~TObject() = default;
TCustomAttribute::~TCustomAttribute() = default;
TCollectionEnumerator::~TCollectionEnumerator() = default;

// The enum value indexes the table, so both must keep the same order: tkClass is 7 and picks the
// eighth name. A new kind needs its name at the matching position.
QString TypeKindName(TTypeKind kind) {
  static const char* const names[] = {
      "tkUnknown", "tkInteger", "tkChar",      "tkEnumeration", "tkFloat",   "tkString",
      "tkSet",     "tkClass",   "tkMethod",    "tkWChar",       "tkLString", "tkWString",
      "tkVariant", "tkArray",   "tkRecord",    "tkInterface",   "tkInt64",   "tkDynArray",
      "tkUString", "tkClassRef", "tkPointer",  "tkProcedure"};
  return QString::fromLatin1(names[static_cast<int>(kind)]);
}

// ---- TValue

TValue TValue::FromOrdinal(const TTypeInfo* type, qint64 value) {
  TValue v;
  v.type_ = type;
  v.value_ = value;
  return v;
}

TValue TValue::FromFloat(const TTypeInfo* type, double value) {
  TValue v;
  v.type_ = type;
  v.value_ = value;
  return v;
}

TValue TValue::FromString(const TTypeInfo* type, QString value) {
  TValue v;
  v.type_ = type;
  v.value_ = std::move(value);
  return v;
}

TValue TValue::FromObject(const TTypeInfo* type, TObject* object) {
  TValue v;
  v.type_ = type;
  v.value_ = object;
  return v;
}

TValue TValue::FromData(const TTypeInfo* type, std::shared_ptr<void> data) {
  TValue v;
  v.type_ = type;
  v.value_ = std::move(data);
  return v;
}

TTypeKind TValue::Kind() const { return type_ ? type_->Kind : TTypeKind::tkUnknown; }

// Zero and the empty string are values: only a missing type, a null object, or a class type
// holding no object pointer counts as empty.
bool TValue::IsEmpty() const {
  if (type_ == nullptr) return true;
  if (auto* o = std::get_if<TObject*>(&value_)) return *o == nullptr;
  if (type_->Kind == TTypeKind::tkClass) return true;
  return false;
}

qint64 TValue::AsOrdinal() const {
  if (auto* v = std::get_if<qint64>(&value_)) return *v;
  throw EConvertError(QStringLiteral("Invalid class typecast"));
}

// Widens an ordinal, so an integer 3 reads as 3.0; beyond 2^53 the result may be rounded.
// AsOrdinal does not convert the other way and throws on a float.
double TValue::AsFloat() const {
  if (auto* v = std::get_if<double>(&value_)) return *v;
  if (auto* i = std::get_if<qint64>(&value_)) return static_cast<double>(*i);
  throw EConvertError(QStringLiteral("Invalid class typecast"));
}

QString TValue::AsString() const {
  if (auto* v = std::get_if<QString>(&value_)) return *v;
  throw EConvertError(QStringLiteral("Invalid class typecast"));
}

// A value of another sort gives null here instead of the exception AsOrdinal and AsString raise,
// so callers must test the result.
TObject* TValue::AsObject() const {
  if (auto* v = std::get_if<TObject*>(&value_)) return *v;
  return nullptr;
}

// The pointer is borrowed: it stays valid only while this value or another holder shares the data.
void* TValue::Data() const {
  if (auto* v = std::get_if<std::shared_ptr<void>>(&value_)) return v->get();
  return nullptr;
}

// ---- TTypeInfo

std::vector<const TMemberInfo*> TTypeInfo::GetFields() const {
  // The result points into the Fields vectors of the descriptions, so adding or removing fields
  // there later leaves the pointers dangling.
  std::vector<const TMemberInfo*> result;
  for (const TTypeInfo* t = this; t != nullptr; t = t->Parent())
    for (const auto& m : t->Fields) result.push_back(&m);
  return result;
}

std::vector<const TMemberInfo*> TTypeInfo::GetProperties() const {
  std::vector<const TMemberInfo*> result;
  for (const TTypeInfo* t = this; t != nullptr; t = t->Parent())
    for (const auto& m : t->Properties) result.push_back(&m);
  return result;
}

std::vector<const TMethodInfo*> TTypeInfo::GetMethods() const {
  std::vector<const TMethodInfo*> result;
  for (const TTypeInfo* t = this; t != nullptr; t = t->Parent())
    for (const auto& m : t->Methods) result.push_back(&m);
  return result;
}

// ---- the shared context

namespace {

// The mutex guards the other members. Constructors are keyed by the address of the description,
// types by qualified name.
struct TContext {
  QMutex mutex;
  QHash<QString, const TTypeInfo*> types;
  std::vector<const TTypeInfo*> order;
  std::map<const TTypeInfo*, TConstructorMethod> constructors;
};

TContext& Context() {
  // Built on first use, so a registration that runs during static initialisation finds it ready.
  static TContext context;
  return context;
}

}  // namespace

void TSvRttiInfo::Initialize() { Context(); }

void TSvRttiInfo::RegisterType(const TTypeInfo* type) {
  TContext& c = Context();
  QMutexLocker lock(&c.mutex);
  if (!c.types.contains(type->QualifiedName)) c.order.push_back(type);
  // Registering the same qualified name again makes look-ups return the newer description.
  c.types.insert(type->QualifiedName, type);
}

TValue TSvRttiInfo::GetValue(const TMemberInfo* member, const TValue& instance) {
  return ReadMemberValue(member, instance);
}

void TSvRttiInfo::SetValue(const TMemberInfo* member, const TValue& instance, const TValue& value) {
  WriteMemberValue(member, instance, value);
}

const TMethodInfo* TSvRttiInfo::GetBasicMethod(const QString& methodName, const TTypeInfo* type) {
  const TMethodInfo* remembered = nullptr;
  int counter = 0;
  for (const TMethodInfo* m : type->GetMethods()) {
    // Names match without regard to case, and a type's own methods come before inherited ones.
    if (m->Name.compare(methodName, Qt::CaseInsensitive) != 0) continue;
    const int count = static_cast<int>(m->Parameters.size());
    // Nothing beats a match without parameters, so it ends the search: overloads with 2 and then 0
    // parameters give the second.
    if (count == 0 || count < counter) return m;
    if (remembered != nullptr && count > static_cast<int>(remembered->Parameters.size())) ++counter;
    remembered = m;
  }
  return remembered;
}

// Hands back the description of the enumerator's Current member, whose Type() is the item type;
// null when the class cannot be enumerated.
const TMemberInfo* TSvRttiInfo::GetEnumeratorType(const TTypeInfo* type) {
  if (type == nullptr || !type->GetEnumerator) return nullptr;
  return type->EnumeratorCurrent.get();
}

// A registered constructor for exactly this type wins; otherwise the first described constructor
// without parameters is invoked. Null means neither was found or no object came back.
TObject* TSvRttiInfo::CreateType(const TTypeInfo* type) {
  if (type == nullptr) return nullptr;
  {
    TContext& c = Context();
    QMutexLocker lock(&c.mutex);
    auto it = c.constructors.find(type);
    if (it != c.constructors.end()) {
      // Copied before unlocking, since another thread may replace the entry once the lock is gone.
      // The call itself must run unlocked: the mutex is not recursive, and a constructor that
      // registers or creates another type would deadlock.
      TConstructorMethod make = it->second;
      lock.unlock();
      return make();
    }
  }
  if (!type->IsInstance()) return nullptr;
  for (const TMethodInfo* m : type->GetMethods()) {
    if (m->IsConstructor && m->Parameters.empty() && m->Invoke)
      return m->Invoke(TValue(), {}).AsObject();
  }
  return nullptr;
}

void TSvRttiInfo::RegisterConstructor(const TTypeInfo* type, TConstructorMethod method) {
  TContext& c = Context();
  QMutexLocker lock(&c.mutex);
  c.constructors[type] = std::move(method);
}

const TTypeInfo* TSvRttiInfo::FindType(const QString& qualifiedName) {
  TContext& c = Context();
  QMutexLocker lock(&c.mutex);
  return c.types.value(qualifiedName, nullptr);
}

void TAttrUtils::ThrowNilDescribed() {
  TAVLO_ASSERTION_FAILED(QStringLiteral("Described object must not be nil"));
}

// The presence of a Getter decides whether the member can be read; the IsReadable flag is not
// consulted.
TValue ReadMemberValue(const TMemberInfo* member, const TValue& instance) {
  if (member == nullptr || !member->Getter)
    throw ERttiMemberHelperException(QStringLiteral("Expecting Property or Field, found: %1")
                                         .arg(member ? member->Name : QStringLiteral("nil")));
  return member->Getter(instance);
}

void WriteMemberValue(const TMemberInfo* member, const TValue& instance, const TValue& value) {
  if (member == nullptr || !member->Setter)
    throw ERttiMemberHelperException(QStringLiteral("Expecting Property or Field"));
  member->Setter(instance, value);
}

}  // namespace tavlo
