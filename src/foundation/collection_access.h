#pragma once

// Walking and filling collections described by reflection.h: dynamic arrays,
// and classes with GetEnumerator (MoveNext/Current) and a one-parameter Add.

#include <memory>
#include <vector>

#include "foundation/reflection.h"

namespace tavlo {

class EEnumerableFactoryException : public Exception {
 public:
  using Exception::Exception;
};
class EElementAddException : public Exception {
 public:
  using Exception::Exception;
};
class ERttiElementAddException : public EElementAddException {
 public:
  using EElementAddException::EElementAddException;
};
class EArrayElementAddException : public EElementAddException {
 public:
  using EElementAddException::EElementAddException;
};

// Yields the elements of a collection value in order.
class TEnumerableFactory {
 public:
  explicit TEnumerableFactory(TValue value) : FValue(std::move(value)) {}
  static bool IsTypeSupported(const TTypeInfo* type);
  // The enumerator of the collection; raises for an empty or unsupported value.
  std::unique_ptr<TCollectionEnumerator> GetEnumerator() const;
  // All elements, in order.
  std::vector<TValue> Elements() const;  // test seam: kept for the tests.

 private:
  TValue FValue;
};

class TArrayEnumerator : public TCollectionEnumerator {
 public:
  explicit TArrayEnumerator(TValue array) : FArray(std::move(array)) {}
  bool MoveNext() override;
  TValue Current() const override;

 private:
  TValue FArray;
  int FIndex = -1;
};

class TElementAdd {
 public:
  explicit TElementAdd(TValue list);
  virtual ~TElementAdd();
  virtual void Add(const TValue& element) = 0;
  virtual void AddFinalize() {}
  // The collection (for an array, the grown array after AddFinalize).
  const TValue& List() const { return FList; }

 protected:
  TValue FList;
};

class TRttiElementAdd : public TElementAdd {
 public:
  explicit TRttiElementAdd(TValue list);
  void Add(const TValue& element) override;
  static bool TypeSupported(const TTypeInfo* type);
  static const TTypeInfo* GetAddType(const TTypeInfo* type);

 private:
  const TMethodInfo* FAddMethod = nullptr;
};

class TArrayElementAdd : public TElementAdd {
 public:
  explicit TArrayElementAdd(TValue list);
  void Add(const TValue& element) override;
  void AddFinalize() override;
  static bool TypeSupported(const TTypeInfo* type);
  // For a class, the class itself; for a dynamic array, its element type.
  static const TTypeInfo* GetAddType(const TTypeInfo* type);

 private:
  std::vector<TValue> FTempList;
};

class TElementAddFactory {
 public:
  static bool TypeSupported(const TTypeInfo* type);
  static const TTypeInfo* GetAddType(const TTypeInfo* listType);
  static std::unique_ptr<TElementAdd> CreateElementAdd(const TValue& value);  // test seam: kept for the tests.
};

}  // namespace tavlo
