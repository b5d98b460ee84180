// Language files: the input serves at once as a further language's table, the
// list of languages, the stored choice and the older choice file, each read
// by its loader.
#include <QDir>
#include <QFile>

#include "foundation/app_folders.h"
#include "foundation/language_loaders.h"
#include "foundation/message_strs.h"
#include "fuzz_driver.h"

using namespace tavlo;

namespace {

class TBuiltInLocale : public ILanguageDefaultLocale {
 public:
  bool IsDefaultLanguage(const QString& key) const override {
    for (const TFeskLanguageID& id : BuiltInLanguages())
      if (id.LangKey == key) return true;
    return false;
  }
  TFeskLanguageLocale GetLanguageLocale(const QString&) const override { return TFeskLanguageLocale::mslEnglish; }
  QStringList GetDefaultLanguageListByLocale(TFeskLanguageLocale) const override { return {}; }
};

class TIgnoredErrors : public IMessageLoaderErrorCallback {
 public:
  void CallbackLoadErrorInfo(bool, const QString&) override {}
};

}  // namespace

void FuzzSetUp() {}

void FuzzOne(const QByteArray& AData) {
  TBuiltInLocale locale;
  TIgnoredErrors errors;
  const TFeskLanguageID english = BuiltInLanguages()[2];

  fuzz::PutFile(LanguageListFileName(), AData);
  TLanguageListLoader list(&locale);
  for (const TFeskLanguageID& id : list.GetApplyLanguages()) (void)list.CheckLanguageExist(id.LangKey);

  QFile::remove(LanguageConfigFileName());
  fuzz::PutFile(LegacyLanguageConfigFileName(), AData);
  TLanguageConfig config;  // converts the older choice
  fuzz::PutFile(LanguageConfigFileName(), AData);
  (void)config.GetDefaultLanguageID();

  fuzz::PutFile(LanguageTableFileName(QStringLiteral("fr-FR")), AData);
  TLanguageMessageLoader loader(&locale, &errors);
  const TFeskLanguageID french{TFeskLangCode::custom, QStringLiteral("fr-FR"), QStringLiteral("French")};
  (void)loader.LoadLanguage(english, french);
  (void)loader.LoadOrignLanguage(french);
}
