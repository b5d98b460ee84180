#include "foundation/before_request_callback.h"

#include <QUrl>

#include "foundation/language_manager.h"
#include "foundation/service_settings.h"
#include "foundation/url_helper.h"

namespace tavlo {

namespace {

// True when url lies under base: same scheme, host and port, and a path that
// is base's path or continues it after a "/". An address merely mentioning the
// base (in its query, or as a longer path segment) does not count.
bool IsUnderBase(const QString& url, const QString& base) {
  const QUrl target(url, QUrl::TolerantMode);
  const QUrl root(base, QUrl::StrictMode);
  if (!target.isValid() || !root.isValid() || root.host().isEmpty()) return false;
  if (target.scheme().compare(root.scheme(), Qt::CaseInsensitive) != 0) return false;
  if (target.host().compare(root.host(), Qt::CaseInsensitive) != 0) return false;
  const int defaultPort = root.scheme().compare(QStringLiteral("https"), Qt::CaseInsensitive) == 0 ? 443 : 80;
  if (target.port(defaultPort) != root.port(defaultPort)) return false;
  QString prefix = root.path();
  while (prefix.endsWith(QLatin1Char('/'))) prefix.chop(1);
  if (prefix.isEmpty()) return true;
  const QString path = target.path();
  return path == prefix || path.startsWith(prefix + QLatin1Char('/'));
}

}  // namespace

void TBeforeRequestCallback::BeforeRequest(TBaseRequest& request) {
  const QString& apiBase = TURLHelper::URLs().FApiBase;
  if (apiBase.isEmpty() || !IsUnderBase(request.GetURL(), apiBase)) return;
  const TServiceSettings& settings = GetServiceSettings();
  // A request that names the version already keeps it in its own place.
  const TParamHeaders* own = request.GetParameter();
  if (own == nullptr || !own->Contains(QStringLiteral("clientversion")))
    request.AddParameter(QStringLiteral("clientversion"), settings.ClientVersion);
  request.AddParameter(QStringLiteral("system"), settings.SystemName);
  request.AddParameter(QStringLiteral("lang"), GetLanguageManager().CurrentLanguageID().LangKey);
}

void RegisterHttpCallback() {
  GetNetworkServiceGroup().RegisterCallback(std::make_shared<TBeforeRequestCallback>());
}

}  // namespace tavlo
