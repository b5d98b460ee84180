#include "app/startup.h"

#include <QMainWindow>

#include "platform/application.h"

namespace tavlo::app {

int RunApplication(int argc, char** argv) {
  platform::TavloApplication application(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("Tavlo"));
  QCoreApplication::setApplicationVersion(QStringLiteral(TAVLO_VERSION_TEXT));

  // Placeholder until the real main window exists.
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("Tavlo"));
  window.resize(1280, 800);
  window.show();
  return application.exec();
}

}  // namespace tavlo::app
