// The team synchronisation stand-in as a process, for checks from outside:
//   team_service TOKEN:ID:NAME[:ROLE] ...
// Prints "port <n>" once it listens on 127.0.0.1, then serves until its
// standard input closes. Each request prints "request <path>".

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cstdio>
#include <unistd.h>

#include "document/project_manager_factory.h"
#include "support/team_service_stand_in.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  tavlo::TProjectManagerFactory::RegisterFactoryClass<tavlo::TProjectDefaultFactory>();
  tavlo::test::TeamServiceStandIn service;
  if (!service.IsListening()) return 2;
  for (const QString& argument : app.arguments().mid(1)) {
    const QStringList parts = argument.split(QLatin1Char(':'));
    if (parts.size() < 3) return 2;
    tavlo::test::TeamStandInUser user;
    user.id = parts[1].toInt();
    user.name = parts[2];
    if (parts.size() > 3) user.role = parts[3];
    user.email = parts[2].toLower() + QStringLiteral("@example.org");
    service.AddUser(parts[0], user);
  }
  std::printf("port %d\n", service.Port());
  std::fflush(stdout);
  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, [&] {
    char buffer[256];
    if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) app.quit();
  });
  return app.exec();
}
