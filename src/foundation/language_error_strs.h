#pragma once

#include <QString>

namespace tavlo {

// The seven texts of language loading failures, chosen once by the language
// manager: Chinese for a Chinese system, English otherwise.
enum class TLanguageErrorStr {
  LoadDefaultLanguage,  // "Error loading default language."
  SwitchLanguage,
  LoadLanguageType,     // "Error loading language type."
  FileNotFound,         // "Language file not found."
  ResourceMissing,      // "String resource is missing"
  ResourceMissingList,  // "Failed to load Tavlo string resource as ..."
  KeywordMissing,       // "Keyword: %s is missing"
};

const QString& LanguageErrorStr(TLanguageErrorStr index);
void InitLanguageErrorStrs(bool chinese);
// Fills the one "%s" of a load-error text.
QString FormatLanguageErrorStr(TLanguageErrorStr index, const QString& arg);

}  // namespace tavlo
