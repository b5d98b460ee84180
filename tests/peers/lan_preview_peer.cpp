// The phone preview from outside: opens a project, starts the preview on
// 127.0.0.1, writes the panel's QR code to a PNG, prints the run address and
// serves until its standard input closes.
//   lan_preview_peer <project> <png> [port]
// Without a port the program's multi-instance service gives one.
#include <QApplication>
#include <QSocketNotifier>
#include <QWidget>
#include <cstdio>
#include <memory>
#include <unistd.h>

#include "app/panels/simple_project_tree.h"
#include "app/startup.h"
#include "document/project_manager.h"
#include "document/startup_registration.h"
#include "interactions/preview/frame_local_web_server.h"
#include "interactions/preview/local_web_server_manager.h"
#include "interactions/preview/local_web_server_presenter.h"
#include "interactions/preview/qr_code.h"
#include "support/fake_multi_instance_service.h"

// Each failure has its own exit code: 2 for missing arguments, 3 for the language table, 4 for the
// project, 5 for the preview and 6 for the PNG.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() < 3) return 2;
  tavlo::app::InitialiseUnits();
  tavlo::InitRegisterClass();
  tavlo::RegisterProjectTreeDisplay();
  if (!tavlo::app::InitLanguage()) return 3;
  // Set before the preview starts, so that it offers the loopback address and not one of the
  // machine's own.
  tavlo::SetLocalAddressSource([] { return QStringList{QStringLiteral("127.0.0.1")}; });
  std::unique_ptr<tavlo::test::FakeMultiInstanceService> givenPort;
  // Lives outside the block below, so it outlasts the manager and the window.
  if (args.size() > 3) givenPort = std::make_unique<tavlo::test::FakeMultiInstanceService>(args[3].toInt());
  int code = 0;
  {
    QWidget window;
    window.resize(900, 700);
    tavlo::TProjectManager manager;
    if (!manager.OpenProject(&window, nullptr, args[1], false)) return 4;
    auto* presenter = new tavlo::TLocalWebServerPresenter(&window);
    presenter->CreateBinding(&window);
    presenter->Show();
    presenter->SetProjectManager(&manager);
    presenter->SetActive(true);
    auto* panel = window.findChild<tavlo::TFrameLocalWebServer*>();
    if (panel == nullptr || panel->Status() != tavlo::TLocalWebServerStatus::lwLaunchSuccess) return 5;
    if (!panel->QRCode()->grab().toImage().save(args[2])) return 6;
    std::fputs(presenter->GetRunURL().toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
      char buffer[256];
      // Input is read and dropped; left unread, it would trigger the notifier again and again. 0
      // means end of input and a negative result an error, and both end the program.
      if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) app.quit();
    });
    code = app.exec();
    // Deleted by hand because it uses the manager, which is destroyed before the window that would
    // otherwise delete its child.
    delete presenter;
  }
  givenPort.reset();
  tavlo::app::FinaliseUnits();
  return code;
}
