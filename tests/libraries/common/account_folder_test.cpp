/*
 * Checks how an e-mail address becomes a folder name and a path: its UTF-8 bytes go through
 * Base64, with "_" in place of "/" so that the name stays a single path component.
 */
#include "libraries/common/account_folder.h"

#include <gtest/gtest.h>

namespace tavlo::test {
namespace {

TEST(AccountFolder, NamesAreBase64OfTheUtf8AddressOnOneLineWithoutSlashes) {
  // 62 bytes: past the 57 that one 76-column line of Base64 holds.
  const QString longAddress = QString(50, u'x') + QStringLiteral("@example.org");
  // Guards the purpose of the long row: 50 letters and the 12 characters of "@example.org" make 62
  // bytes.
  ASSERT_EQ(longAddress.toUtf8().size(), 62);
  struct Row {
    QString email, folder;
  } rows[] = {
      {QStringLiteral("a@b.c"), QStringLiteral("YUBiLmM=")},
      // The standard alphabet gives "YWI/QGMuZGU=" here.
      {QStringLiteral("ab?@c.de"), QStringLiteral("YWI_QGMuZGU=")},
      {QStringLiteral("\u00fc@b.c"), QStringLiteral("w7xAYi5j")},
      {longAddress, QString::fromLatin1(longAddress.toUtf8().toBase64())},
      {QString(), QString()},
  };
  for (const Row& row : rows) {
    const QString name = AccountFolderName(row.email);
    EXPECT_EQ(name, row.folder) << row.email.toStdString();
    EXPECT_FALSE(name.contains(u'\n') || name.contains(u'/')) << row.email.toStdString();
  }
  EXPECT_EQ(AccountFolderPath(QStringLiteral("/r/user_libs"), QStringLiteral("a@b.c")),
            QStringLiteral("/r/user_libs/YUBiLmM="));
  // No address gives an empty path, not the bare root folder.
  EXPECT_EQ(AccountFolderPath(QStringLiteral("/r/user_libs"), QString()), QString());
}

}  // namespace
}  // namespace tavlo::test
