#include "core/fesk_services.h"

#include <algorithm>

namespace tavlo {

std::vector<IServiceBase*>& TFeskServices::List() {
  // Never destroyed: services held by other static objects unregister at exit,
  // after this list's turn to end would have come.
  static auto* const list = new std::vector<IServiceBase*>;
  return *list;
}

bool TFeskServices::RegisterService(IServiceBase* service, int index) {
  auto& list = List();
  if (service == nullptr || std::find(list.begin(), list.end(), service) != list.end()) return false;
  if (index < 0 || index >= static_cast<int>(list.size())) {
    list.push_back(service);
  } else {
    list.insert(list.begin() + index, service);
  }
  return true;
}

bool TFeskServices::UnRegisterService(IServiceBase* service) {
  auto& list = List();
  const auto it = std::find(list.begin(), list.end(), service);
  if (it == list.end()) return false;
  list.erase(it);
  return true;
}

}  // namespace tavlo
