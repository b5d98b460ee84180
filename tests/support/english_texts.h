#pragma once

// The built-in language tables as an English install loads them, for tests
// that need the program's own texts.

#include <cstddef>

#include "foundation/language_loaders.h"
#include "foundation/language_manager.h"
#include "foundation/message_strs.h"

namespace tavlo::test {

class EnglishLocale : public ILanguageDefaultLocale, public IMessageLoaderErrorCallback {
 public:
  bool IsDefaultLanguage(const QString&) const override { return true; }
  TFeskLanguageLocale GetLanguageLocale(const QString&) const override {
    return TFeskLanguageLocale::mslEnglish;
  }
  QStringList GetDefaultLanguageListByLocale(TFeskLanguageLocale) const override { return {}; }
  void CallbackLoadErrorInfo(bool, const QString&) override {}
};

// The built-in table of one language, as stored (index into BuiltInLanguages()).
inline TFeskMessageStrs BuiltInTable(std::size_t index) {
  EnglishLocale locale;
  TLanguageMessageLoader loader(&locale, &locale);
  return loader.LoadOrignLanguage(BuiltInLanguages()[index]);
}

// Takes the installed texts away again. The language manager is reset too: it
// would otherwise still think its language loaded and never install it again.
inline void ForgetInstalledTexts() {
  InstallMessageStrs(TFeskMessageStrs());
  ResetLanguageManager();
}

}  // namespace tavlo::test
