/*
 * Sets the log path, level and process id before loading fonts and registering the HTTP callback
 * and the project factory, so that anything those later steps log already finds the settings in
 * place.
 */
#include "document/startup_registration.h"

#include <QCoreApplication>

#include "document/project_desktop_factory.h"
#include "foundation/app_folders.h"
#include "foundation/before_request_callback.h"
#include "foundation/font_manager.h"
#include "foundation/logger.h"

namespace tavlo {

void InitLoggerLevel() {
  SetLogPath(GetTavloPath() + QStringLiteral("/logs"));
  SetDefaultLogLevel(TLevel::Info());
  SetLogProcessID(static_cast<qint32>(QCoreApplication::applicationPid()));
}

void InitRegisterClass() {
  InitLoggerLevel();
  GetFontManager().Load();
  RegisterHttpCallback();
  TProjectManagerFactory::RegisterFactoryClass<TProjectDesktopManagerFactory>();
}

}  // namespace tavlo
