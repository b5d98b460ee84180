#include "support/test_environment.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QThread>
#include <QUuid>
#include <clocale>

namespace tavlo::test {

namespace {
QString& RunFolderRef() {
  static QString folder;
  return folder;
}
}  // namespace

void SetRunFolder(const QString& folder) { RunFolderRef() = folder; }

QString RunFolder() { return RunFolderRef(); }

QString MakeTempFolder(const QString& hint) {
  const QString path = RunFolder() + QStringLiteral("/") + hint + QStringLiteral("-") +
                       QUuid::createUuid().toString(QUuid::Id128).left(8);
  QDir().mkpath(path);
  return path;
}

QString OutputFolder() {
  const QString path = QStringLiteral(TAVLO_TEST_OUTPUT_DIR);
  QDir().mkpath(path);
  return path;
}

QString FixturePath(const QString& relative) {
  return QStringLiteral(TAVLO_FIXTURES_DIR) + QStringLiteral("/") + relative;
}

QString ProgramPath() { return QStringLiteral(TAVLO_PROGRAM); }

QString FontsConfigPath() { return QStringLiteral(TAVLO_FONTS_CONFIG); }

QString InstancePeerPath() { return QStringLiteral(TAVLO_INSTANCE_PEER); }

void WriteFileBytes(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    ADD_FAILURE() << "cannot write " << path.toStdString();
    return;
  }
  file.write(bytes);
}

QByteArray ReadFileBytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

bool WaitUntil(const std::function<bool()>& pred, int timeoutMs) {
  QDeadlineTimer deadline(timeoutMs);
  while (!pred()) {
    if (deadline.hasExpired()) return pred();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(1);
  }
  return true;
}

void DrainPostedEvents() {
  for (int round = 0; round < 10; ++round) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  }
}

CommaDecimalLocale::CommaDecimalLocale() {
  previousC_ = QString::fromLatin1(std::setlocale(LC_NUMERIC, nullptr));
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "de_DE"}) {
    if (std::setlocale(LC_NUMERIC, name) != nullptr) {
      switched_ = true;
      break;
    }
  }
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
}

CommaDecimalLocale::~CommaDecimalLocale() {
  std::setlocale(LC_NUMERIC, previousC_.toLatin1().constData());
  QLocale::setDefault(QLocale::c());
}

}  // namespace tavlo::test
