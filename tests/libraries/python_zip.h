#pragma once

// Python's zipfile as the peer that writes and reads packages made elsewhere.

#include <gtest/gtest.h>

#include <QProcess>
#include <QString>
#include <QStringList>

namespace tavlo::test {

// Runs python3 -c AScript with AArgs; a failed run fails the test. Returns stdout.
inline QString RunPython(const QString& AScript, const QStringList& AArgs = {}) {
  QProcess python;
  python.start(QStringLiteral("python3"), QStringList{QStringLiteral("-c"), AScript} + AArgs);
  if (!python.waitForFinished(120000) || python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0) {
    ADD_FAILURE() << "python3 failed: " << python.readAllStandardError().toStdString();
    return {};
  }
  return QString::fromUtf8(python.readAllStandardOutput());
}

}  // namespace tavlo::test
