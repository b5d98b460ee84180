/*
 * Starts the application with fresh logging and checks the day's log file for one exact start line
 * and for the absence of a debug message.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QRegularExpression>

#include "app/startup.h"
#include "foundation/logger.h"
#include "platform/data_paths.h"
#include "support/english_texts.h"

TEST(StartUp, LogsApplicationStartAtInfoWithTheProcessNumberAndNoDebugLines) {
  tavlo::ResetLogging();
  tavlo::test::ForgetInstalledTexts();
  tavlo::app::InitialiseUnits();
  tavlo::app::ApplicationStart();
  tavlo::TLogger::GetInstance().Debug(QStringLiteral("debug line"));

  const QString path = tavlo::platform::DataRoot() + QStringLiteral("/logs/") +
                       QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) +
                       QStringLiteral(".log");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
  const QString text = QString::fromUtf8(file.readAll());
  const QString pid = QString::number(QCoreApplication::applicationPid());
  // The line need not be the first in the file, so the pattern also accepts a line break before
  // it. The process number ties it to this run, and the closing \r\n fixes the line ending.
  EXPECT_TRUE(QRegularExpression(QStringLiteral("(^|\\n)") + pid +
                                 QStringLiteral(" \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d Info: "
                                                "application start\\.\\r\\n"))
                  .match(text)
                  .hasMatch())
      << text.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("debug line")));
}
