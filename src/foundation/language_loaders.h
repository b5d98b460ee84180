#pragma once

#include <QString>
#include <memory>
#include <vector>

#include "foundation/language_types.h"

class QByteArray;

namespace tavlo {

// Whether a language key may name a file: "en-US", "fr-FR", "zh-Hant-TW"...
// Keys from the list file and the stored choice become file names, so
// anything else (a path, a blank, "..") is refused.
bool IsValidLanguageKey(const QString& key);

// The available languages: the built-in ones, then those of "language.xml"
// in the language folder.
class TLanguageListLoader : public ILanguageListLoader {
 public:
  explicit TLanguageListLoader(ILanguageDefaultLocale* defaultLocale);

  std::vector<TFeskLanguageID> GetApplyLanguages() override;
  void SaveLanguageTypes(const std::vector<TFeskLanguageID>& languageTypes) override;
  bool CheckLanguageExist(const QString& languageKey) const override;
  TFeskLanguageID GetLanguageID(const QString& languageKey) const override;

 private:
  std::vector<TFeskLanguageID> ReadListFile() const;

  bool FIsLoaded = false;
  std::vector<TFeskLanguageID> FLanguageList;
  ILanguageDefaultLocale* FDefaultLocale;
};

// The stored choice: "language.property" in the configuration folder. Creating
// it converts a legacy "language.ini" once.
class TLanguageConfig : public ILanguageConfig {
 public:
  TLanguageConfig();

  TFeskLanguageID GetDefaultLanguageID() const override;
  void SaveDefaultLanguage(const TFeskLanguageID& languageID) override;

  // Maps the old key names "Chinese", "ChineseTraditional", "English".
  static TFeskLanguageID DoMakeCompatible(const TFeskLanguageID& old);

 private:
  void ConvertLegacyChoice();
};

// Reads language tables: built-in ones from the program's resources, further
// ones from "<key>.property" in the language folder.
class TLanguageMessageLoader : public ILanguageMessageLoader {
 public:
  TLanguageMessageLoader(ILanguageDefaultLocale* defaultLocale,
                         IMessageLoaderErrorCallback* errorCallback);

  TFeskMessageStrs LoadLanguage(const TFeskLanguageID& defaultLanguageID,
                                const TFeskLanguageID& languageID) override;
  TFeskMessageStrs LoadOrignLanguage(const TFeskLanguageID& languageID) override;
  bool SaveOriginLanguage(const TFeskLanguageID& languageID, const TFeskMessageStrs& strs) override;
  QString GetMsgKey(TFeskMessageID msgID) const override;

 private:
  QByteArray OpenTable(const QString& languageKey) const;
  ILanguageDefaultLocale* FDefaultLocale;
  IMessageLoaderErrorCallback* FLoaderErrorCallback;
};

class TLanguageFactory : public ILanguageFactory {
 public:
  std::shared_ptr<ILanguageListLoader> CreateListLoader(ILanguageDefaultLocale* defaultLocale) override;
  std::shared_ptr<ILanguageMessageLoader> CreateMessageLoader(
      ILanguageDefaultLocale* defaultLocale, IMessageLoaderErrorCallback* errorCallback) override;
  std::shared_ptr<ILanguageConfig> CreateConfig() override;
};

// Where the files live.
QString LanguageListFileName();    // <language folder>/language.xml
QString LanguageConfigFileName();  // <config folder>/language.property
QString LegacyLanguageConfigFileName();  // <config folder>/language.ini
QString LanguageTableFileName(const QString& languageKey);  // <language folder>/<key>.property
// The resource name of a built-in table: "language_en_US" for "en-US".
QString BuiltInTableResourceName(const QString& languageKey);

}  // namespace tavlo
