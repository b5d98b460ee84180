#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QSet>
#include <gtest/gtest.h>

namespace tavlo {
namespace {

// Sizes measured from text in other tests hold only if every machine gives the
// tests the same fonts: a machine with more installed must not show them here.
TEST(TestFonts, OnlyTheFontsTheDependenciesInstallAreSeen) {
  const QSet<QString> installed = {
      QStringLiteral("DejaVu Sans"),    QStringLiteral("DejaVu Sans Mono"),
      QStringLiteral("DejaVu Serif"),   QStringLiteral("Droid Sans Fallback"),
      QStringLiteral("forkawesome"),
      QStringLiteral("Material Icons"), QStringLiteral("Material Design Icons")};
  const QStringList families = QFontDatabase::families();
  EXPECT_TRUE(families.contains(QStringLiteral("DejaVu Sans"))) << families.join(u", ").toStdString();
  // The list holds fontconfig's generic names too: each must land on an installed font.
  for (const QString& family : families) {
    EXPECT_TRUE(installed.contains(QFontInfo(QFont(family)).family())) << family.toStdString();
  }
}

}  // namespace
}  // namespace tavlo
