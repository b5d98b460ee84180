#include "foundation/before_request_callback.h"

#include "foundation/language_manager.h"
#include "foundation/service_settings.h"
#include "foundation/url_helper.h"

namespace tavlo {

void TBeforeRequestCallback::BeforeRequest(TBaseRequest& request) {
  const QString& apiBase = TURLHelper::URLs().FApiBase;
  if (apiBase.isEmpty() || !request.GetURL().contains(apiBase)) return;
  const TServiceSettings& settings = GetServiceSettings();
  request.AddParameter(QStringLiteral("clientversion"), settings.ClientVersion);
  request.AddParameter(QStringLiteral("system"), settings.SystemName);
  request.AddParameter(QStringLiteral("lang"), GetLanguageManager().CurrentLanguageID().LangKey);
}

void RegisterHttpCallback() {
  GetNetworkServiceGroup().RegisterCallback(std::make_shared<TBeforeRequestCallback>());
}

}  // namespace tavlo
