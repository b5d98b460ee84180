/*
 * Chooses by runtime type information how a collection is read or filled. Reading asks the factory
 * for an enumerator, which walks arrays by index and classes through the enumerator their type
 * info supplies. Filling needs a fixed order: create the adder, call Add per element, call
 * AddFinalize, then take List(). A class receives each element at once, while an array is buffered
 * and grown only by AddFinalize.
 */
#include "foundation/collection_access.h"

namespace tavlo {

namespace {

// The first method with this name decides, ignoring case. If that one takes two parameters, a
// later one-parameter overload is not considered and the type counts as unsupported. The type must
// not be null.
const TMethodInfo* FindAdd(const TTypeInfo* type) {
  for (const TMethodInfo* m : type->GetMethods())
    if (m->Name.compare(QLatin1String("Add"), Qt::CaseInsensitive) == 0) return m;
  return nullptr;
}

bool HasOneParameterAdd(const TTypeInfo* type) {
  const TMethodInfo* add = FindAdd(type);
  return add != nullptr && add->Parameters.size() == 1;
}

}  // namespace

bool TEnumerableFactory::IsTypeSupported(const TTypeInfo* type) {
  if (type == nullptr) return false;
  if (!type->IsInstance()) return type->Kind == TTypeKind::tkDynArray;
  // Both members are required because GetEnumerator raises when either is missing.
  return static_cast<bool>(type->GetEnumerator) && type->EnumeratorCurrent != nullptr;
}

std::unique_ptr<TCollectionEnumerator> TEnumerableFactory::GetEnumerator() const {
  if (FValue.IsEmpty())
    throw EEnumerableFactoryException(
        QStringLiteral("Value Specified is Empty, DoGetEnumerator requires an assigned TValue"));
  const TTypeInfo* type = FValue.TypeInfo();
  if (type->Kind == TTypeKind::tkDynArray) return std::make_unique<TArrayEnumerator>(FValue);
  if (type->IsInstance()) {
    if (!type->GetEnumerator)
      throw EEnumerableFactoryException(
          QStringLiteral("No Enumerator Adapter avalable for Value Specified: %1").arg(type->Name));
    if (type->EnumeratorCurrent == nullptr)
      throw EEnumerableFactoryException(
          QStringLiteral("GetEnumerator did not return a property named Current"));
    return type->GetEnumerator(FValue.AsObject());
  }
  throw EEnumerableFactoryException(
      QStringLiteral("No Enumerator Adapter avalable for Value Type Specified: %1").arg(type->Name));
}

std::vector<TValue> TEnumerableFactory::Elements() const {
  std::vector<TValue> result;
  auto enumerator = GetEnumerator();
  while (enumerator->MoveNext()) result.push_back(enumerator->Current());
  return result;
}

bool TArrayEnumerator::MoveNext() {
  // The index starts at -1, so the first call moves to element 0. For three elements the calls
  // give true at 0, 1 and 2, then false at 3; Current may be read only after a true result.
  ++FIndex;
  return FIndex < FArray.TypeInfo()->ArrayLength(FArray.Data());
}

TValue TArrayEnumerator::Current() const { return FArray.TypeInfo()->ArrayItem(FArray.Data(), FIndex); }

TElementAdd::TElementAdd(TValue list) : FList(std::move(list)) {
  // Checked in the base constructor, before the derived constructors look at the type of the
  // value.
  if (FList.IsEmpty()) throw EElementAddException(QStringLiteral("Empty TValue passed to TElementAdd.Create"));
}

TElementAdd::~TElementAdd() = default;

TRttiElementAdd::TRttiElementAdd(TValue list) : TElementAdd(std::move(list)) {
  // Called only for its exceptions: once it returns, FindAdd is sure to give a method with one
  // parameter, which Add relies on without a null check.
  GetAddType(FList.TypeInfo());
  FAddMethod = FindAdd(FList.TypeInfo());
}

void TRttiElementAdd::Add(const TValue& element) { FAddMethod->Invoke(FList, {element}); }

bool TRttiElementAdd::TypeSupported(const TTypeInfo* type) {
  return type != nullptr && type->IsInstance() && HasOneParameterAdd(type);
}

const TTypeInfo* TRttiElementAdd::GetAddType(const TTypeInfo* type) {
  const TMethodInfo* add = FindAdd(type);
  if (add == nullptr) throw ERttiElementAddException(QStringLiteral("Expected Add Method not found"));
  if (add->Parameters.size() != 1)
    throw ERttiElementAddException(QStringLiteral("Add Method with only one Parameter expected"));
  // The parameter entry is a callable that yields the type, hence the second pair of parentheses.
  return add->Parameters[0]();
}

TArrayElementAdd::TArrayElementAdd(TValue list) : TElementAdd(std::move(list)) {
  if (FList.Kind() != TTypeKind::tkDynArray)
    throw EArrayElementAddException(QStringLiteral("Expected an Dynamic array Type"));
}

void TArrayElementAdd::Add(const TValue& element) { FTempList.push_back(element); }

void TArrayElementAdd::AddFinalize() {
  const TTypeInfo* type = FList.TypeInfo();
  FList = TValue::FromData(type, type->ArrayAppend(FList.Data(), FTempList));
  // Emptying the buffer keeps a second AddFinalize from appending the same elements again.
  FTempList.clear();
}

bool TArrayElementAdd::TypeSupported(const TTypeInfo* type) {
  return type != nullptr && type->Kind == TTypeKind::tkDynArray;
}

const TTypeInfo* TArrayElementAdd::GetAddType(const TTypeInfo* type) {
  if (type == nullptr) return nullptr;
  // TElementAddFactory comes here only for dynamic arrays, so this branch serves direct callers;
  // the factory sends classes to TRttiElementAdd, which gives the parameter type of Add instead.
  if (type->IsInstance()) return type;
  if (type->Kind == TTypeKind::tkDynArray) return type->ElementType();
  return nullptr;
}

bool TElementAddFactory::TypeSupported(const TTypeInfo* type) {
  return TArrayElementAdd::TypeSupported(type) || TRttiElementAdd::TypeSupported(type);
}

const TTypeInfo* TElementAddFactory::GetAddType(const TTypeInfo* listType) {
  if (TArrayElementAdd::TypeSupported(listType)) return TArrayElementAdd::GetAddType(listType);
  if (TRttiElementAdd::TypeSupported(listType)) return TRttiElementAdd::GetAddType(listType);
  return nullptr;
}

std::unique_ptr<TElementAdd> TElementAddFactory::CreateElementAdd(const TValue& value) {
  const TTypeInfo* type = value.TypeInfo();
  if (TArrayElementAdd::TypeSupported(type)) return std::make_unique<TArrayElementAdd>(value);
  if (TRttiElementAdd::TypeSupported(type)) return std::make_unique<TRttiElementAdd>(value);
  // A null type fails both tests above and ends here too, with an empty name in the message.
  throw EElementAddException(QStringLiteral("Unsupported TValue type: %1")
                                 .arg(type ? type->Name : QString()));
}

}  // namespace tavlo
