#pragma once

#include "foundation/http_request.h"

namespace tavlo {

// Adds the client's identification ("clientversion", "system", "lang") to every
// request addressed to the service API: same scheme, host and port as its base,
// and a path below the base's path.
class TBeforeRequestCallback final : public IBeforeRequestCallback {
 public:
  void BeforeRequest(TBaseRequest& request) override;
};

// Registers one TBeforeRequestCallback with the request registry.
void RegisterHttpCallback();

}  // namespace tavlo
