#include "app/startup.h"

#include <QMainWindow>
#include <cstdlib>

#include "app/panels/simple_project_tree.h"
#include "core/enum_display_texts.h"
#include "document/startup_registration.h"
#include "foundation/conversions.h"
#include "foundation/enum_str_manager.h"
#include "foundation/app_option.h"
#include "foundation/http_params.h"
#include "foundation/http_request.h"
#include "foundation/language_manager.h"
#include "foundation/logger.h"
#include "foundation/option_types.h"
#include "foundation/service_settings.h"
#include "foundation/url_helper.h"
#include "platform/application.h"

namespace tavlo::app {

// Units set themselves up before anything else runs, in layer order.
void InitialiseUnits() {
  // [invariant number formats]
  InitInvariantFormats();
  // [log levels and logger registry]
  // [request registry and request settings]
  LoadServiceSettings();
  GetHttpRequestSetting();
  GetNetworkServiceGroup();
  // [language manager]
  GetLanguageManager();
  // [endpoint tables]
  TURLHelper::Initialise();
  // [serialiser type registry]
  RegisterAppOptionTypes();
  RegisterOptionEnumStrings();
  // [enumeration display texts of the component model]
  RegisterCoreEnumTexts(EnumStrManager());
}

// The start-up steps that follow, in their fixed order.
void ApplicationStart() {
  // [registration: log path, default level Info, process id; font catalogue;
  //  before-request hook; desktop project factory]
  InitRegisterClass();
  RegisterProjectTreeDisplay();
  // [log "application start."]
  TLogger::GetInstance().Info(QStringLiteral("application start."));
  // [default language]
  if (!GetLanguageManager().LoadDefaultLanguage()) {
    TLogger::GetInstance().Error(QStringLiteral("load default language error."));
    std::exit(EXIT_FAILURE);
  }
  // [settings]
  GetAppOption();
}

int RunApplication(int argc, char** argv) {
  platform::TavloApplication application(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("Tavlo"));
  QCoreApplication::setApplicationVersion(QStringLiteral(TAVLO_VERSION_TEXT));

  // Until the error-feedback manager exists, unhandled exceptions go to the log.
  platform::SetUnhandledExceptionHandler([](std::exception_ptr error) {
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      TLogger::GetInstance().Error(QString::fromUtf8(e.what()));
    } catch (...) {
      TLogger::GetInstance().Error(QStringLiteral("UnKnown Error."));
    }
  });
  InitialiseUnits();
  ApplicationStart();

  // Placeholder until the real main window exists.
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("Tavlo"));
  window.resize(1280, 800);
  window.show();
  // [after the window is shown]
  GetAppOption().Save();
  const int result = application.exec();
  // [on close]
  GetAppOption().Save();
  return result;
}

}  // namespace tavlo::app
