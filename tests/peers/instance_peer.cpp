// A second program for the process tests: it takes part in the instances' shared
// state and says on stdout what happens to it.
//   hold <folder> <id>  counts itself in, then keeps the shared lock until killed
//   list <project>      counts itself in, lists the project and reports "activate" requests
//   idle                counts itself in with no project (a start page), reports
//                       "open <path>" for each open request and ends with 0 on SIGTERM
//   record <folder> <project>  keeps the record of an instance with the project
//                       open in the folder until killed, or ends with 0 on SIGTERM
#include <QCoreApplication>
#include <cstdio>

#include "app/multi_instance_manager.h"
#include "app/open_project_record.h"
#include "platform/instance_ipc.h"

namespace {
void Say(const char* line) {
  std::fputs(line, stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}
}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() == 4 && args[1] == QLatin1String("hold")) {
    tavlo::TMultiInstanceManager manager(args[2], args[3].toLongLong());
    manager.IncrementProcessCount();
    tavlo::platform::TNamedLock lock(args[2] +
                                     QStringLiteral("/Tavlo-multi-F44386C5-6288-4264-9A42-AA176AFC816E"));
    if (!lock.Lock(60000)) return 3;
    Say("ready");
    return app.exec();
  }
  if (args.size() == 3 && args[1] == QLatin1String("list")) {
    tavlo::TMultiInstanceManager manager;
    manager.IncrementProcessCount();
    manager.SetOpenProject(args[2]);
    manager.SetOnActivate([] { Say("activate"); });
    Say("ready");
    return app.exec();
  }
  if (args.size() == 2 && args[1] == QLatin1String("idle")) {
    tavlo::platform::TTerminationQuit quitOnTerm;
    tavlo::TMultiInstanceManager manager;
    manager.IncrementProcessCount();
    manager.SetOnOpenRequest([](const QString& AFileName) { Say(("open " + AFileName.toUtf8()).constData()); });
    Say("ready");
    return app.exec();
  }
  if (args.size() == 4 && args[1] == QLatin1String("record")) {
    tavlo::platform::TTerminationQuit quitOnTerm;
    tavlo::app::TOpenProjectRecord record(args[2]);
    record.SetProject(args[3]);
    Say("ready");
    return app.exec();
  }
  return 2;
}
