/*
 * Builds the list of built-in languages once, on the first call, and hands out that same constant
 * list by reference from then on.
 */
#include "foundation/language_types.h"

namespace tavlo {

const std::vector<TFeskLanguageID>& BuiltInLanguages() {
  static const std::vector<TFeskLanguageID> languages = {
      {TFeskLangCode::zh_CN, QStringLiteral("zh-CN"), QStringLiteral("简体中文")},
      {TFeskLangCode::zh_TW, QStringLiteral("zh-TW"), QStringLiteral("繁體中文")},
      {TFeskLangCode::en_US, QStringLiteral("en-US"), QStringLiteral("English")},
      {TFeskLangCode::ja_JP, QStringLiteral("ja-JP"), QStringLiteral("日本語")},
  };
  return languages;
}

}  // namespace tavlo
