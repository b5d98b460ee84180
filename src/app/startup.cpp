#include "app/startup.h"

#include <QMainWindow>

#include "foundation/conversions.h"
#include "platform/application.h"

namespace tavlo::app {

namespace {

// Units set themselves up before anything else runs, in layer order.
void InitialiseUnits() {
  // [invariant number formats]
  InitInvariantFormats();
  // [log levels and logger registry]
  // [request registry and request settings]
  // [language manager]
  // [endpoint tables]
  // [serialiser type registry]
}

// The start-up steps that follow, in their fixed order.
void ApplicationStart() {
  // [log path, default level Info, process id]
  // [font catalogue]
  // [before-request hook]
  // [log "application start."]
  // [default language]
  // [settings]
}

}  // namespace

int RunApplication(int argc, char** argv) {
  platform::TavloApplication application(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("Tavlo"));
  QCoreApplication::setApplicationVersion(QStringLiteral(TAVLO_VERSION_TEXT));

  InitialiseUnits();
  ApplicationStart();

  // Placeholder until the real main window exists.
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("Tavlo"));
  window.resize(1280, 800);
  window.show();
  // [after the window is shown]
  const int result = application.exec();
  // [on close]
  return result;
}

}  // namespace tavlo::app
