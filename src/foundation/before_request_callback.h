#pragma once

#include "foundation/http_request.h"

namespace tavlo {

// Adds the client's identification ("clientversion", "system", "lang") to every
// request whose address contains the service API base.
class TBeforeRequestCallback final : public IBeforeRequestCallback {
 public:
  void BeforeRequest(TBaseRequest& request) override;
};

// Registers one TBeforeRequestCallback with the request registry.
void RegisterHttpCallback();

}  // namespace tavlo
