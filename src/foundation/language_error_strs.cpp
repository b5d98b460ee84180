/*
 * Keeps the language error texts built in, in Chinese and English, so they need no language file.
 * Lookups read a current set, which is English until InitLanguageErrorStrs copies one of the two
 * tables over it.
 */
#include "foundation/language_error_strs.h"

#include <array>

#include "foundation/conversions.h"

namespace tavlo {

namespace {

// Both tables must list their texts in the order of TLanguageErrorStr; a missing entry would
// compile and leave an empty string at the end.
constexpr int kCount = 7;

const std::array<QString, kCount>& ChineseTexts() {
  static const std::array<QString, kCount> texts = {
      QStringLiteral("加载默认语言出错"),
      QStringLiteral("Tavlo切换语言环境出错"),
      QStringLiteral("获取语言类型出错"),
      QStringLiteral("语言文件未找到"),
      QStringLiteral("字符串资源缺失"),
      QStringLiteral("获取Tavlo所需要的字符串资源失败，以下字符串资源缺失："),
      QStringLiteral("关键字:  %s 缺失"),
  };
  return texts;
}

const std::array<QString, kCount>& EnglishTexts() {
  static const std::array<QString, kCount> texts = {
      QStringLiteral("Error loading default language."),
      QStringLiteral("Error switching language."),
      QStringLiteral("Error loading language type."),
      QStringLiteral("Language file not found."),
      QStringLiteral("String resource is missing"),
      QStringLiteral("Failed to load Tavlo string resource as the following resource is missing:"),
      QStringLiteral("Keyword: %s is missing"),
  };
  return texts;
}

std::array<QString, kCount>& Current() {
  static std::array<QString, kCount> texts = EnglishTexts();
  return texts;
}

}  // namespace

const QString& LanguageErrorStr(TLanguageErrorStr index) {
  // The index is not checked, so its value must lie in 0 to 6.
  return Current()[static_cast<std::size_t>(index)];
}

// Assigns into the same array, so references returned earlier by LanguageErrorStr show the new
// language afterwards.
void InitLanguageErrorStrs(bool chinese) { Current() = chinese ? ChineseTexts() : EnglishTexts(); }

QString FormatLanguageErrorStr(TLanguageErrorStr index, const QString& arg) {
  return FormatArgs(LanguageErrorStr(index), {arg});
}

}  // namespace tavlo
