#pragma once

#include <memory>
#include <vector>

#include "foundation/reflection.h"

namespace tavlo {

// An owning list of objects; the shape the serialiser fills and walks
// (Count, Items, Add, Clear).
template <class T>
class TObjectList : public TObject {
 public:
  using ItemType = T*;

  int Count() const { return static_cast<int>(items_.size()); }
  T* Items(int index) const { return items_.at(static_cast<size_t>(index)).get(); }
  T* operator[](int index) const { return Items(index); }
  // Takes ownership of the item.
  void Add(T* item) { items_.emplace_back(item); }
  void Delete(int index) { items_.erase(items_.begin() + index); }
  void Clear() { items_.clear(); }

  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  std::vector<std::unique_ptr<T>> items_;
};

}  // namespace tavlo
