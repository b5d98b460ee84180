/*
 * Runs the two start-up calls in their order, InitialiseUnits and then ApplicationStart, over
 * language files written beforehand, and reads the outcome from the message table, the language
 * manager and the day's log. Logging and installed texts are reset first, because both belong to
 * the whole process and earlier tests may have filled them.
 */
#include <gtest/gtest.h>

#include <QDate>
#include <QFile>

#include "app/startup.h"
#include "foundation/app_folders.h"
#include "foundation/language_manager.h"
#include "foundation/logger.h"
#include "foundation/message_strs.h"
#include "platform/data_paths.h"
#include "support/test_environment.h"
#include "support/english_texts.h"

namespace {

// A stored further language whose table file is gone: start-up goes on in
// English and says why in the log.
TEST(StartUp, LoadsTheDefaultLanguageAfterTheLoggerAndSurvivesAMissingLanguageFile) {
  tavlo::test::WriteFileBytes(
      tavlo::GetLanguagePath() + QStringLiteral("/language.xml"),
      "<languages><language langKey=\"fr-FR\" langDisplay=\"Fran\xC3\xA7" "ais\"/></languages>");
  tavlo::test::WriteFileBytes(tavlo::GetConfigPath() + QStringLiteral("/language.property"),
                              "langKey=fr-FR\r\nlangDisplay=Fran\xC3\xA7" "ais\r\n");
  tavlo::ResetLogging();
  tavlo::test::ForgetInstalledTexts();
  tavlo::app::InitialiseUnits();
  EXPECT_TRUE(tavlo::MessageStrs()[tavlo::TFeskMessageID::msgOK].isEmpty());
  tavlo::app::ApplicationStart();

  EXPECT_EQ(tavlo::MessageStrs()[tavlo::TFeskMessageID::msgOK], QStringLiteral("OK"));
  EXPECT_EQ(tavlo::GetLanguageManager().CurrentLanguageID().LangKey, QStringLiteral("en-US"));
  QFile log(tavlo::platform::DataRoot() + QStringLiteral("/logs/") +
            QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".log"));
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(log.readAll());
  const qsizetype start = text.indexOf(QStringLiteral("application start."));
  const qsizetype failure = text.indexOf(QStringLiteral("Language file not found."));
  EXPECT_GE(start, 0);
  // A missing failure line gives -1 and fails here too.
  EXPECT_GT(failure, start) << text.toStdString();
}

}  // namespace
