#pragma once

// The proxy of the application options as the request layer takes it. The
// password is kept enciphered in the options file.

#include "foundation/http_params.h"

namespace tavlo {

class TProxyData;

// The stored settings with the password deciphered. A stored password that
// does not decipher is a plain value from an older version: it is used as it
// is and enciphered in AData, so the next save of the options no longer holds
// it in the clear.
TProxyParams ReadProxySettings(TProxyData& AData);
// Puts AParams into AData with the password enciphered (an empty one stays empty).
void WriteProxySettings(const TProxyParams& AParams, TProxyData& AData);

}  // namespace tavlo
