// The cloud stand-in as a process of its own: prints its API base address on
// the first line and serves until it is ended.
#include <QCoreApplication>
#include <cstdio>

#include "support/cloud_service_stand_in.h"
#include "support/service_stand_in.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  tavlo::test::ServiceStandIn server;
  if (!server.IsListening()) {
    std::fputs("cannot listen\n", stderr);
    return 1;
  }
  tavlo::test::CloudServiceStandIn cloud(server);
  std::printf("%s\n", server.ApiBase().toUtf8().constData());
  std::fflush(stdout);
  return QCoreApplication::exec();
}
