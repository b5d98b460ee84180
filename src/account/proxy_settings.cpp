/*
 * Copies the proxy between the options record and the parameters for requests, translating the
 * password on the way.
 */
#include "account/proxy_settings.h"

#include "foundation/app_option.h"
#include "foundation/security_option.h"

namespace tavlo {

TProxyParams ReadProxySettings(TProxyData& AData) {
  TProxyParams params;
  params.ProxyType = AData.ProxyType;
  params.IpAddress = AData.ProxyIpAdress;
  params.Port = AData.ProxyPort;
  params.UserName = AData.ProxyUsername;
  const QString stored = AData.ProxyPassword;
  if (stored.isEmpty()) return params;
  const QString plain = TSecurityOptionBase::DecryptValue(stored);
  // An empty result is taken as a failed decipher. The else branch changes AData in memory only,
  // so the caller has to save the options.
  if (!plain.isEmpty()) {
    params.Password = plain;
  } else {
    params.Password = stored;
    AData.ProxyPassword = TSecurityOptionBase::EncryptValue(stored);
  }
  return params;
}

void WriteProxySettings(const TProxyParams& AParams, TProxyData& AData) {
  AData.ProxyType = AParams.ProxyType;
  AData.ProxyIpAdress = AParams.IpAddress;
  AData.ProxyPort = AParams.Port;
  AData.ProxyUsername = AParams.UserName;
  // Empty stays empty, so ReadProxySettings returns early without trying to decipher it.
  AData.ProxyPassword = AParams.Password.isEmpty() ? QString() : TSecurityOptionBase::EncryptValue(AParams.Password);
}

}  // namespace tavlo
