// A second program for the log tests: writes numbered lines into one log file
// through the queue writer, so that two of it share the file.
//   log_writer_peer <file> <lines>
#include <QCoreApplication>

#include "foundation/log_appenders.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  bool ok = false;
  const int lines = args.size() == 3 ? args[2].toInt(&ok) : 0;
  if (!ok || lines < 0) return 2;
  tavlo::TQueuePrintWriter writer(args[1]);
  const QString padding(60, QLatin1Char('y'));
  for (int i = 0; i < lines; ++i) {
    writer.Println(QStringLiteral("process %1 line %2 %3").arg(QCoreApplication::applicationPid()).arg(i).arg(padding));
  }
  return 0;
}
