#pragma once

#include <vector>

namespace tavlo {

// Base of the process-wide services other subsystems look up by interface.
class IServiceBase {
 public:
  virtual ~IServiceBase() = default;
};

// The registry through which a subsystem finds a service of a higher layer
// without linking it. Services are not owned: each registers itself when made
// and unregisters before it goes. Main thread only.
class TFeskServices {
 public:
  // Adds the service at index (-1 or past the end appends); false for no service
  // or one already registered.
  static bool RegisterService(IServiceBase* service, int index = -1);
  // Removes the service; false when it was not registered.
  static bool UnRegisterService(IServiceBase* service);
  // The first registered service that supports interface I, or false when none does.
  template <typename I>
  static bool Support(I*& service) {
    for (IServiceBase* candidate : List()) {
      if (auto* found = dynamic_cast<I*>(candidate)) {
        service = found;
        return true;
      }
    }
    service = nullptr;
    return false;
  }

 private:
  static std::vector<IServiceBase*>& List();
};

}  // namespace tavlo
