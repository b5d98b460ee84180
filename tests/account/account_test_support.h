#pragma once

// What the account tests share: a fresh data root, English texts with the team
// role names, and the services pointed at the loopback stand-in.

#include <QByteArray>

#include "account/enterprise_types.h"
#include "foundation/enum_str_manager.h"
#include "foundation/http_call.h"
#include "foundation/http_request.h"
#include "foundation/language_manager.h"
#include "foundation/service_settings.h"
#include "foundation/url_helper.h"
#include "support/test_environment.h"

namespace tavlo::test {

class AccountEnvironment {
 public:
  AccountEnvironment() : oldData_(qgetenv("XDG_DATA_HOME")), oldConfig_(qgetenv("XDG_CONFIG_HOME")) {
    dataRoot_ = MakeTempFolder(QStringLiteral("acc"));
    qputenv("XDG_DATA_HOME", (dataRoot_ + QStringLiteral("/data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", (dataRoot_ + QStringLiteral("/config")).toUtf8());
    RegisterAccountEnumTexts(EnumStrManager());
    GetLanguageManager().LoadDefaultLanguage();
    EnumStrManager().RegisterEnumStrings();
    SetHttpToken(QString());
  }
  ~AccountEnvironment() {
    WaitUntil([] { return GetNetworkServiceGroup().Count() == 0; });
    DrainPostedEvents();
    SetHttpToken(QString());
    GetServiceSettings() = TServiceSettings::Defaults();
    TURLHelper::RefreshURLs();
    qputenv("XDG_DATA_HOME", oldData_);
    qputenv("XDG_CONFIG_HOME", oldConfig_);
  }
  // Holds the data and config folders of the test.
  const QString& Root() const { return dataRoot_; }

 private:
  QByteArray oldData_;
  QByteArray oldConfig_;
  QString dataRoot_;
};

}  // namespace tavlo::test
