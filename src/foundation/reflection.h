#pragma once

// Type descriptions for the generic serialiser. C++ has no run-time type
// information of the kind the serialiser needs, so every serialisable type
// describes itself once (see type_builder.h): its kind, its fields and
// properties in declaration order with their accessors, its attributes, and
// the few methods the collection code calls.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <variant>
#include <vector>

#include "foundation/errors.h"

namespace tavlo {

// Root of every class the serialiser can create or walk. Records are plain
// structs and do not derive from it.
class TObject {
 public:
  virtual ~TObject();
};

enum class TTypeKind {
  tkUnknown, tkInteger, tkChar, tkEnumeration, tkFloat, tkString, tkSet, tkClass, tkMethod,
  tkWChar, tkLString, tkWString, tkVariant, tkArray, tkRecord, tkInterface, tkInt64,
  tkDynArray, tkUString, tkClassRef, tkPointer, tkProcedure
};
QString TypeKindName(TTypeKind kind);

enum class TFloatType { ftSingle, ftDouble, ftExtended, ftComp, ftCurr };
enum class TMemberVisibility { mvPrivate, mvProtected, mvPublic, mvPublished };

struct TTypeInfo;
struct TMemberInfo;
// Types are referred to lazily so that descriptions may refer to each other.
using TTypeRef = const TTypeInfo* (*)();

// Base of every attribute attached to a type or member.
class TCustomAttribute {
 public:
  virtual ~TCustomAttribute();
};
using TAttributePtr = std::shared_ptr<const TCustomAttribute>;
using TAttributeList = std::vector<TAttributePtr>;

// A tagged value: empty, or a value together with its type.
class TValue {
 public:
  TValue() = default;
  static TValue FromOrdinal(const TTypeInfo* type, qint64 value);
  static TValue FromFloat(const TTypeInfo* type, double value);
  static TValue FromString(const TTypeInfo* type, QString value);
  static TValue FromObject(const TTypeInfo* type, TObject* object);
  // Records and dynamic arrays: the holder shares the data it is given.
  static TValue FromData(const TTypeInfo* type, std::shared_ptr<void> data);

  const TTypeInfo* TypeInfo() const { return type_; }
  TTypeKind Kind() const;
  // Empty: no type, or a nil object.
  bool IsEmpty() const;

  qint64 AsOrdinal() const;
  double AsFloat() const;
  QString AsString() const;
  TObject* AsObject() const;
  void* Data() const;

 private:
  const TTypeInfo* type_ = nullptr;
  std::variant<std::monostate, qint64, double, QString, TObject*, std::shared_ptr<void>> value_;
};

struct TMemberInfo {
  QString Name;
  bool IsProperty = false;
  TMemberVisibility Visibility = TMemberVisibility::mvPublic;
  bool IsReadable = true;
  bool IsWritable = true;
  TTypeRef TypeFn = nullptr;
  TTypeRef DeclaringTypeFn = nullptr;
  TAttributeList Attributes;
  // instance: the object or record holding the member.
  std::function<TValue(const TValue& instance)> Getter;
  std::function<void(const TValue& instance, const TValue& value)> Setter;

  const TTypeInfo* Type() const { return TypeFn ? TypeFn() : nullptr; }
  const TTypeInfo* DeclaringType() const { return DeclaringTypeFn ? DeclaringTypeFn() : nullptr; }
};

struct TMethodInfo {
  QString Name;
  std::vector<TTypeRef> Parameters;
  TTypeRef ReturnType = nullptr;
  bool IsConstructor = false;
  // For a constructor the instance is ignored and the result holds the new object.
  std::function<TValue(const TValue& instance, const std::vector<TValue>& args)> Invoke;
};

// The enumerator a collection's GetEnumerator hands out.
class TCollectionEnumerator {
 public:
  virtual ~TCollectionEnumerator();
  virtual bool MoveNext() = 0;
  virtual TValue Current() const = 0;
};

struct TTypeInfo {
  QString Name;
  QString QualifiedName;
  TTypeKind Kind = TTypeKind::tkUnknown;
  bool IsUnsigned = false;  // unsigned 32-bit ordinal
  TFloatType FloatType = TFloatType::ftDouble;
  QStringList EnumNames;  // value names by ordinal (enumerations)
  TTypeRef ElementTypeFn = nullptr;  // dynamic array element, set element enumeration
  TTypeRef ParentFn = nullptr;  // ancestor class
  std::vector<TMemberInfo> Fields;  // own members, declaration order
  std::vector<TMemberInfo> Properties;
  std::vector<TMethodInfo> Methods;
  TAttributeList Attributes;

  // Records: a new zeroed record.
  std::function<std::shared_ptr<void>()> NewRecord;
  // Text records: their one-text form (empty for every other type).
  std::function<QString(const void*)> RecordToText;
  std::function<std::shared_ptr<void>(const QString&)> RecordFromText;

  // Dynamic arrays.
  std::function<int(const void*)> ArrayLength;
  std::function<TValue(const void*, int)> ArrayItem;
  std::function<std::shared_ptr<void>(const void*, const std::vector<TValue>&)> ArrayAppend;

  // Enumerable classes: GetEnumerator, and the Current property of its result.
  std::function<std::unique_ptr<TCollectionEnumerator>(TObject*)> GetEnumerator;
  std::shared_ptr<TMemberInfo> EnumeratorCurrent;

  const TTypeInfo* ElementType() const { return ElementTypeFn ? ElementTypeFn() : nullptr; }
  const TTypeInfo* Parent() const { return ParentFn ? ParentFn() : nullptr; }
  bool IsInstance() const { return Kind == TTypeKind::tkClass; }
  bool IsRecord() const { return Kind == TTypeKind::tkRecord; }
  // Fields (or properties) of the type itself first, then of each ancestor.
  std::vector<const TMemberInfo*> GetFields() const;
  std::vector<const TMemberInfo*> GetProperties() const;
  std::vector<const TMethodInfo*> GetMethods() const;
};

// Failures of member access and of the collection helpers.
class ERttiMemberHelperException : public Exception {
 public:
  using Exception::Exception;
};

using TConstructorMethod = std::function<TObject*()>;

// Member access, object construction and the shared type context.
class TSvRttiInfo {
 public:
  // Creates the shared context; the registry also fills as types describe themselves.
  static void Initialize();
  static void RegisterType(const TTypeInfo* type);

  static TValue GetValue(const TMemberInfo* member, const TValue& instance);
  static void SetValue(const TMemberInfo* member, const TValue& instance, const TValue& value);
  static const TMethodInfo* GetBasicMethod(const QString& methodName, const TTypeInfo* type);
  static const TMemberInfo* GetEnumeratorType(const TTypeInfo* type);
  static TObject* CreateType(const TTypeInfo* type);
  static void RegisterConstructor(const TTypeInfo* type, TConstructorMethod method);  // test seam: kept for the tests.
  static const TTypeInfo* FindType(const QString& qualifiedName);  // test seam: kept for the tests.
};

// Attribute look-up on a type or member, by attribute class.
class TAttrUtils {
 public:
  template <class A>
  static const A* GetAttribute(const TAttributeList& attributes) {
    for (const auto& a : attributes)
      if (auto* found = dynamic_cast<const A*>(a.get())) return found;
    return nullptr;
  }
  template <class A>
  static std::vector<const A*> GetAttributes(const TAttributeList& attributes) {
    std::vector<const A*> result;
    for (const auto& a : attributes)
      if (auto* found = dynamic_cast<const A*>(a.get())) result.push_back(found);
    return result;
  }
  template <class A>
  static const A* GetAttribute(const TTypeInfo* type) {
    return GetAttribute<A>(Checked(type)->Attributes);
  }
  template <class A>
  static const A* GetAttribute(const TMemberInfo* member) {
    return GetAttribute<A>(Checked(member)->Attributes);
  }
  template <class A, class D>
  static bool HasAttribute(const D* described, const A*& attr) {
    attr = GetAttribute<A>(described);
    return attr != nullptr;
  }

 private:
  template <class D>
  static const D* Checked(const D* described) {
    if (described == nullptr) ThrowNilDescribed();
    return described;
  }
  [[noreturn]] static void ThrowNilDescribed();
};

TValue ReadMemberValue(const TMemberInfo* member, const TValue& instance);
void WriteMemberValue(const TMemberInfo* member, const TValue& instance, const TValue& value);

}  // namespace tavlo
