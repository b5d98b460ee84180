#pragma once

namespace tavlo {

// A cache the program may be asked to empty.
class ICache {
 public:
  virtual ~ICache() = default;
  virtual void Clear() = 0;
};

}  // namespace tavlo
