#include "language_test_support.h"

#include <QFile>

#include "foundation/app_folders.h"
#include "foundation/language_loaders.h"

namespace tavlo::test {

QStringList EnglishTableLines() {
  FakeLocale locale;
  RecordingCallback callback;
  TLanguageMessageLoader loader(&locale, &callback);  // registers the resources
  QFile resource(QStringLiteral(":/lang/language_en_us"));
  if (!resource.open(QIODevice::ReadOnly)) qFatal("built-in en-US table missing");
  QStringList lines;
  for (const QString& line : QString::fromUtf8(resource.readAll()).split(QStringLiteral("\r\n"))) {
    QString l = line;
    // The mark goes before the two checks below, or a marked comment or blank line would be kept.
    if (l.startsWith(QChar(0xFEFF))) l.remove(0, 1);
    if (l.isEmpty() || l.startsWith(u';')) continue;
    lines << l;
  }
  return lines;
}

void WriteFurtherTable(const QString& key, const QString& prefix, const QStringList& drop,
                       const QStringList& extraLines) {
  QStringList out;
  for (const QString& line : EnglishTableLines()) {
    const qsizetype eq = line.indexOf(u'=');
    if (drop.contains(line.left(eq))) continue;
    // With prefix "X-", "Key=Text" has eq 3 and becomes "Key=X-Text". A line without "=" gives eq
    // -1, so the prefix lands before the whole line.
    out << line.left(eq + 1) + prefix + line.mid(eq + 1);
  }
  out << extraLines;
  WriteFileBytes(LanguageTableFileName(key), out.join(QStringLiteral("\r\n")).toUtf8());
}

void WriteLanguageList(const QStringList& keys) {
  QString xml = QStringLiteral("<languages>\n");
  for (const QString& key : keys) {
    xml += QStringLiteral("  <language langKey=\"%1\" langDisplay=\"%1 name\"/>\n").arg(key);
  }
  xml += QStringLiteral("</languages>\n");
  WriteFileBytes(LanguageListFileName(), xml.toUtf8());
}

void WriteStoredChoice(const QString& key, const QString& display) {
  WriteFileBytes(LanguageConfigFileName(),
                 QStringLiteral("langKey=%1\r\nlangDisplay=%2\r\n").arg(key, display).toUtf8());
}

bool FakeLocale::IsDefaultLanguage(const QString& key) const {
  return key == QLatin1String("zh-CN") || key == QLatin1String("zh-TW") ||
         key == QLatin1String("en-US") || key == QLatin1String("ja-JP");
}

TFeskLanguageLocale FakeLocale::GetLanguageLocale(const QString& key) const {
  // Covers zh-CN and zh-TW; an unlisted key such as fr-FR falls through to English.
  if (key.startsWith(QLatin1String("zh"))) return TFeskLanguageLocale::mslChinese;
  if (key == QLatin1String("ja-JP")) return TFeskLanguageLocale::mslJapanese;
  return TFeskLanguageLocale::mslEnglish;
}

QStringList FakeLocale::GetDefaultLanguageListByLocale(TFeskLanguageLocale) const { return {}; }

}  // namespace tavlo::test
