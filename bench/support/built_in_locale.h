#pragma once

#include "foundation/language_loaders.h"

// Loads the built-in tables as an English install would, with no further
// languages and no error reports.
class BuiltInLocale : public tavlo::ILanguageDefaultLocale, public tavlo::IMessageLoaderErrorCallback {
 public:
  bool IsDefaultLanguage(const QString& key) const override { return key == QLatin1String("en-US"); }
  tavlo::TFeskLanguageLocale GetLanguageLocale(const QString&) const override {
    return tavlo::TFeskLanguageLocale::mslEnglish;
  }
  QStringList GetDefaultLanguageListByLocale(tavlo::TFeskLanguageLocale) const override { return {}; }
  void CallbackLoadErrorInfo(bool, const QString&) override {}
};
