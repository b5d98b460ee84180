#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "foundation/errors.h"
#include "foundation/observer.h"

namespace tavlo {

class TFeskMessageStrs;
enum class TFeskMessageID : int;

// The built-in languages, in menu order. A further language of the list file
// carries `custom`: the file does not say which language it is.
enum class TFeskLangCode { zh_CN, zh_TW, en_US, ja_JP, custom };

enum class TFeskLanguageLocale { mslEnglish, mslChinese, mslJapanese };

struct TFeskLanguageID {
  TFeskLangCode LangCode = TFeskLangCode::custom;
  QString LangKey;      // "en-US"
  QString LangDisplay;  // text of the language menu
  bool operator==(const TFeskLanguageID&) const = default;
};

// A built-in table lacks texts; the message lists them, one line each.
class TLanguageResError : public EOlvarError {
 public:
  using EOlvarError::EOlvarError;
};

// Published on platform::MessageBus::Default() after the current language
// changed, then handed to the language manager's observers.
class TLanguageChangedMessage : public TMessage {};

// Answers about the built-in languages; implemented by the language manager.
class ILanguageDefaultLocale {
 public:
  virtual ~ILanguageDefaultLocale() = default;
  virtual bool IsDefaultLanguage(const QString& languageKey) const = 0;
  virtual TFeskLanguageLocale GetLanguageLocale(const QString& languageKey) const = 0;
  virtual QStringList GetDefaultLanguageListByLocale(TFeskLanguageLocale locale) const = 0;
};

// Receives the list of texts a table lacks (one line per key).
class IMessageLoaderErrorCallback {
 public:
  virtual ~IMessageLoaderErrorCallback() = default;
  virtual void CallbackLoadErrorInfo(bool isDefaultLanguage, const QString& errorInfo) = 0;
};

class ILanguageListLoader {
 public:
  virtual ~ILanguageListLoader() = default;
  // Built-in languages first, then those of the list file; read once.
  virtual std::vector<TFeskLanguageID> GetApplyLanguages() = 0;
  virtual void SaveLanguageTypes(const std::vector<TFeskLanguageID>& languageTypes) = 0;
  virtual bool CheckLanguageExist(const QString& languageKey) const = 0;
  virtual TFeskLanguageID GetLanguageID(const QString& languageKey) const = 0;
};

class ILanguageMessageLoader {
 public:
  virtual ~ILanguageMessageLoader() = default;
  virtual TFeskMessageStrs LoadLanguage(const TFeskLanguageID& defaultLanguageID,
                                        const TFeskLanguageID& languageID) = 0;
  virtual TFeskMessageStrs LoadOrignLanguage(const TFeskLanguageID& languageID) = 0;
  virtual bool SaveOriginLanguage(const TFeskLanguageID& languageID,
                                  const TFeskMessageStrs& strs) = 0;
  virtual QString GetMsgKey(TFeskMessageID msgID) const = 0;
};

// The stored choice of language.
class ILanguageConfig {
 public:
  virtual ~ILanguageConfig() = default;
  virtual TFeskLanguageID GetDefaultLanguageID() const = 0;
  virtual void SaveDefaultLanguage(const TFeskLanguageID& languageID) = 0;
};

class ILanguageFactory {
 public:
  virtual ~ILanguageFactory() = default;
  virtual std::shared_ptr<ILanguageListLoader> CreateListLoader(
      ILanguageDefaultLocale* defaultLocale) = 0;
  virtual std::shared_ptr<ILanguageMessageLoader> CreateMessageLoader(
      ILanguageDefaultLocale* defaultLocale, IMessageLoaderErrorCallback* errorCallback) = 0;
  virtual std::shared_ptr<ILanguageConfig> CreateConfig() = 0;
};

// The four built-in languages in their fixed order.
const std::vector<TFeskLanguageID>& BuiltInLanguages();

}  // namespace tavlo
