#pragma once

#include <functional>

#include <QString>
#include <QStringList>
#include <exception>
#include <memory>
#include <vector>

#include "foundation/language_types.h"
#include "foundation/observer.h"

namespace tavlo {

// Owns the current language: picks the start-up language, installs a
// language's table into MessageStrs(), stores the user's choice and announces
// each change, first on the message bus (TLanguageChangedMessage), then to the
// observers of Observable(). Main thread only.
class TLanguageManager : public ILanguageDefaultLocale, public IMessageLoaderErrorCallback {
 public:
  explicit TLanguageManager(std::shared_ptr<ILanguageFactory> factory);
  virtual ~TLanguageManager();
  TLanguageManager(const TLanguageManager&) = delete;
  TLanguageManager& operator=(const TLanguageManager&) = delete;

  // Chooses and installs the start-up language; false when that failed (the
  // failure has been logged and shown). A stored further language that cannot
  // be loaded gives way to the built-in English table.
  bool LoadDefaultLanguage();
  // Installs a language of the list; false when it failed (logged and shown).
  bool SwitchLanguage(const TFeskLanguageID& languageID);
  // False, with nothing logged or shown, when the list lacks the key.
  bool SwitchLanguage(const QString& langKey);

  bool IsDefaultLanguage(const QString& languageKey) const override;
  TFeskLanguageLocale GetLanguageLocale(const QString& languageKey) const override;
  QStringList GetDefaultLanguageListByLocale(TFeskLanguageLocale locale) const override;
  void CallbackLoadErrorInfo(bool isDefaultLanguage, const QString& errorInfo) override;

  const TFeskLanguageID& CurrentLanguageID() const { return FCurrenLanguage; }
  TFeskLangCode CurrentLanguageCode() const { return FCurrenLanguage.LangCode; }
  TFeskLanguageLocale CurrentLocale() const { return FCurrentLanguageLocale; }
  TFeskLangCode DefaultSystemLangCode() const { return FDefaultSystemLangCode; }
  // Every available language.
  std::vector<TFeskLanguageID> LanguageList() const;
  // The languages the language menu offers.
  std::vector<TFeskLanguageID> ApplyLanugageList() const;
  IObservable& Observable() const { return *FObservable; }

  // The built-in English text of a message, read on first use; serves
  // enumeration values whose text is empty in the current table.
  QString BuiltInEnglishText(TFeskMessageID id);

 protected:
  virtual void HandleLoadError(std::exception_ptr error);
  virtual void ShowStringError(const QString& errorText);
  // The plain message box.
  virtual void ShowMessage(const QString& text);

 private:
  static TFeskLangCode GetSystemDefaultLangCode();
  void InitErrorMessages();
  void CheckLanguageList() const;
  void SelectDefaultLanguage();
  void DoSwitchLanguage(const TFeskLanguageID& languageID, bool storeChoice);
  // Runs a load step; reports missing texts after it, or the error it raised.
  bool RunLoadStep(const std::function<void()>& step);
  void DoLanguageChanged();

  std::unique_ptr<IObservable> FObservable;
  std::shared_ptr<ILanguageConfig> FConfig;
  std::shared_ptr<ILanguageListLoader> FLanguageListLoader;
  std::shared_ptr<ILanguageMessageLoader> FMessageLoader;
  TFeskLanguageLocale FCurrentLanguageLocale = TFeskLanguageLocale::mslEnglish;
  TFeskLangCode FDefaultSystemLangCode = TFeskLangCode::en_US;
  TFeskLanguageID FCurrenLanguage;
  QString FLastErrorInfo;
  std::unique_ptr<TFeskMessageStrs> FEnglishTexts;  // read on demand for enumeration texts
};

// The process-wide manager, created on first use with the real loaders.
TLanguageManager& GetLanguageManager();
// Drops the process-wide manager (tests); the next use creates a new one.
// test seam: a fresh language manager for each test.
void ResetLanguageManager();

}  // namespace tavlo
