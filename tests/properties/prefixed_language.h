#pragma once

// A further language whose texts are the English ones behind "FR ", so a test
// can tell which language a control took its captions from.

#include <QFile>
#include <QString>
#include <QStringList>

#include "foundation/language_loaders.h"
#include "foundation/language_manager.h"
#include "support/english_texts.h"
#include "support/test_environment.h"

namespace tavlo::test {

inline const QString kPrefixedKey = QStringLiteral("fr-FR");
inline const QString kPrefix = QStringLiteral("FR ");

inline bool WritePrefixedLanguage() {
  {
    EnglishLocale locale;
    TLanguageMessageLoader loader(&locale, &locale);  // registers the built-in tables
  }
  QFile english(QStringLiteral(":/lang/language_en_us"));
  if (!english.open(QIODevice::ReadOnly)) return false;
  QStringList out;
  for (QString line : QString::fromUtf8(english.readAll()).split(QStringLiteral("\r\n"))) {
    if (line.startsWith(QChar(0xFEFF))) line.remove(0, 1);
    const qsizetype eq = line.indexOf(u'=');
    if (line.isEmpty() || line.startsWith(u';') || eq < 0) continue;
    out << line.left(eq + 1) + kPrefix + line.mid(eq + 1);
  }
  WriteFileBytes(LanguageTableFileName(kPrefixedKey), out.join(QStringLiteral("\r\n")).toUtf8());
  WriteFileBytes(LanguageListFileName(),
                 QStringLiteral("<languages>\n  <language langKey=\"%1\" langDisplay=\"%1 name\"/>\n</languages>\n")
                     .arg(kPrefixedKey)
                     .toUtf8());
  return true;
}

// The language manager set up for switching, with the English texts in place
// even when an earlier suite of this process emptied them. Each test has fresh
// user folders, so the further language is written for each.
inline bool LoadEnglish() {
  if (!WritePrefixedLanguage() || !GetLanguageManager().LoadDefaultLanguage()) return false;
  if (MessageStrs()[TFeskMessageID::msgOK].isEmpty()) InstallMessageStrs(BuiltInTable(2));
  return true;
}

inline bool SwitchToPrefixedLanguage() { return GetLanguageManager().SwitchLanguage(kPrefixedKey); }
inline bool SwitchToEnglish() { return GetLanguageManager().SwitchLanguage(QStringLiteral("en-US")); }

}  // namespace tavlo::test
