/*
 * Writes a services.ini into the data root, loads it, and checks that the values in its services
 * section replace the built-in defaults unchanged. The file has to be complete before
 * LoadServiceSettings runs, because the settings object is inspected right after that call.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "foundation/service_settings.h"
#include "platform/data_paths.h"

namespace tavlo {
namespace {

TEST(ServiceSettings, OverrideFileValuesAreTakenAsWritten) {
  ASSERT_TRUE(QDir().mkpath(platform::DataRoot()));
  const QString agent = QStringLiteral(
      "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0");
  {
    // The file object lives in its own block, so it is flushed and closed before the load.
    QFile file(platform::DataRoot() + QStringLiteral("/services.ini"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("; deployment\n[services]\nApiBase = https://api.example.org/v6\n"
                              "UserAgent=%1\nSupportMail=help@example.org, sales@example.org\n"
                              "[other]\nWebBase=https://wrong.example.org\n")
                   .arg(agent)
                   .toUtf8());
  }
  LoadServiceSettings();
  const TServiceSettings& settings = GetServiceSettings();
  EXPECT_EQ(settings.ApiBase, QStringLiteral("https://api.example.org/v6"));
  EXPECT_EQ(settings.UserAgent, agent);
  EXPECT_EQ(settings.SupportMail, QStringLiteral("help@example.org, sales@example.org"));
  // Keys the file does not set keep their defaults.
  EXPECT_EQ(settings.WebBase, TServiceSettings::Defaults().WebBase);
  EXPECT_EQ(settings.SigningSecret, TServiceSettings::Defaults().SigningSecret);
}

}  // namespace
}  // namespace tavlo
