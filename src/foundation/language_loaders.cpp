/*
 * Finds, reads and writes the language files and hands their contents to the language manager as
 * lists, a stored choice and message tables. The factory at the end builds three objects for the
 * manager: the list loader, the store of the user's choice and the table loader. A language key
 * links them: it is matched against the cached list, written to the choice file and turned into
 * the name of a resource or file. The list must be fetched once before keys are looked up in it.
 * Two loaders ask the manager, through a raw pointer, which languages are built in.
 */
#include "foundation/language_loaders.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <pugixml.hpp>
#include <sstream>

#include "foundation/app_folders.h"
#include "foundation/assertions.h"
#include "foundation/errors.h"
#include "foundation/file_utils.h"
#include "foundation/ini_file.h"
#include "foundation/language_error_strs.h"
#include "foundation/logger.h"
#include "foundation/message_ids.h"
#include "foundation/message_strs.h"
#include "foundation/properties_file.h"
#include "foundation/save_file.h"
#include "foundation/settings_files.h"

// Outside any namespace, as the resource initialiser requires; the tables live
// in a static library, so nothing registers them unless this runs.
static void InitLanguageTableResources() { Q_INIT_RESOURCE(language_tables); }

namespace tavlo {

namespace {

// A table entry with this value is empty on purpose. It is neither reported as missing nor
// replaced by the fallback text.
const QString kIgnoreDataValue = QStringLiteral("__IgnoreDataValue__");
const QString kLangKey = QStringLiteral("langKey");
const QString kLangDisplay = QStringLiteral("langDisplay");

// Compares exactly, case included: a key that differs from a built-in one in any letter gets the
// code custom.
TFeskLangCode BuiltInCode(const QString& key) {
  for (const auto& id : BuiltInLanguages()) {
    if (id.LangKey == key) return id.LangCode;
  }
  return TFeskLangCode::custom;
}

}  // namespace

bool IsValidLanguageKey(const QString& key) {
  // Two or three letters, then any number of groups of two to eight letters or digits, each led by
  // a hyphen. "fr" and "zh-Hant-TW" match; "en_US" does not, because the underscore belongs to
  // neither part.
  static const QRegularExpression pattern(
      QStringLiteral("^[A-Za-z]{2,3}(-[A-Za-z0-9]{2,8})*$"));
  return pattern.match(key).hasMatch();
}

QString LanguageListFileName() { return GetLanguagePath() + QStringLiteral("/language.xml"); }
QString LanguageConfigFileName() { return GetConfigPath() + QStringLiteral("/language.property"); }
QString LegacyLanguageConfigFileName() { return GetConfigPath() + QStringLiteral("/language.ini"); }
QString LanguageTableFileName(const QString& languageKey) {
  return GetLanguagePath() + QLatin1Char('/') + languageKey + QStringLiteral(".property");
}
QString BuiltInTableResourceName(const QString& languageKey) {
  // The key is copied first because replace() changes the string it is called on.
  return QStringLiteral("language_") + QString(languageKey).replace(QLatin1Char('-'), QLatin1Char('_'));
}

// ---- TLanguageListLoader ----

TLanguageListLoader::TLanguageListLoader(ILanguageDefaultLocale* defaultLocale)
    : FDefaultLocale(defaultLocale) {
  AssertTrue(FDefaultLocale != nullptr, QStringLiteral("TLanguageListLoader: no default locale"));
}

// Returns an empty list when there is no file, which the caller turns into the built-in languages.
// A file that is too large, does not parse or has no root element raises an error instead, so that
// the caller can log it.
std::vector<TFeskLanguageID> TLanguageListLoader::ReadListFile() const {
  std::vector<TFeskLanguageID> result;
  const QString fileName = LanguageListFileName();
  if (!QFileInfo::exists(fileName)) return result;
  if (IsOversizedSettingsFile(fileName)) {
    KeepDamagedFile(fileName);
    throw EOlvarError(QStringLiteral("The language list \"%1\" is damaged: it is larger than %2 bytes.")
                          .arg(fileName)
                          .arg(kMaxSettingsFileSize));
  }
  const QByteArray bytes = ReadSettingsFile(fileName);
  pugi::xml_document doc;
  const pugi::xml_parse_result parsed = doc.load_buffer(bytes.constData(), static_cast<size_t>(bytes.size()));
  if (!parsed) throw EOlvarError(QString::fromUtf8(parsed.description()));
  const pugi::xml_node root = doc.document_element();
  if (!root) throw EOlvarError(QStringLiteral("no root element"));

  // The built-in languages go in first, so a file entry that repeats one of their keys counts as
  // known below and cannot change its display name.
  result = BuiltInLanguages();
  for (pugi::xml_node node = root.first_child(); node; node = node.next_sibling()) {
    // Text between the elements also forms nodes; these carry no attributes and are passed over.
    if (node.type() != pugi::node_element) continue;
    TFeskLanguageID entry;
    // A missing attribute reads as an empty string, so an element without langKey ends up at the
    // validity check and is ignored with a warning.
    entry.LangKey = QString::fromUtf8(node.attribute("langKey").value()).trimmed();
    entry.LangDisplay = QString::fromUtf8(node.attribute("langDisplay").value()).trimmed();
    entry.LangCode = BuiltInCode(entry.LangKey);
    const bool known = std::any_of(result.begin(), result.end(), [&](const TFeskLanguageID& id) {
      return id.LangKey == entry.LangKey;
    });
    // Repeated keys are dropped silently and the first one wins. This covers built-in keys as well
    // as duplicates within the file.
    if (known) continue;
    if (!IsValidLanguageKey(entry.LangKey)) {
      TLogger::GetInstance().Warn(QStringLiteral("language.xml: language key \"%1\" ignored").arg(entry.LangKey));
      continue;
    }
    result.push_back(entry);
  }
  return result;
}

// Reads the file until one attempt succeeds, then answers from FLanguageList. After a logged
// failure FIsLoaded stays false, so the next call tries the file again.
std::vector<TFeskLanguageID> TLanguageListLoader::GetApplyLanguages() {
  if (FIsLoaded) return FLanguageList;
  try {
    std::vector<TFeskLanguageID> result = ReadListFile();
    // A missing file counts as a successful load: the built-in list is cached and the file is not
    // looked for again by this object.
    if (result.empty()) result = BuiltInLanguages();
    FLanguageList = result;
    FIsLoaded = true;
    return result;
  } catch (const std::exception& e) {
    const QString message = QString::fromUtf8(e.what());
    TLogger::GetInstance().Error(message.isEmpty()
                                     ? QStringLiteral("TLanguageIDLoader.GetLanguages error.")
                                     : QStringLiteral("TLanguageIDLoader.GetLanguages ") + message);
  }
  // The built-in languages serve until the file can be read; they are kept for
  // the existence checks, so a broken list file cannot stop a switch to them.
  FLanguageList = BuiltInLanguages();
  return FLanguageList;
}

// Writes just the further languages, since ReadListFile adds the built-in ones itself. Failure to
// save raises an error with the text from SaveFileAtomically.
void TLanguageListLoader::SaveLanguageTypes(const std::vector<TFeskLanguageID>& languageTypes) {
  pugi::xml_document doc;
  pugi::xml_node root = doc.append_child("languages");
  for (const auto& id : languageTypes) {
    // The validity test has to come first: the manager's IsDefaultLanguage asserts that the key is
    // not empty, and an empty key is already turned away here.
    if (!IsValidLanguageKey(id.LangKey) || FDefaultLocale->IsDefaultLanguage(id.LangKey)) continue;
    pugi::xml_node node = root.append_child("language");
    node.append_attribute("langKey").set_value(id.LangKey.toUtf8().constData());
    node.append_attribute("langDisplay").set_value(id.LangDisplay.toUtf8().constData());
  }
  std::ostringstream out;
  doc.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
  ForceDirectory(GetLanguagePath());
  QString error;
  if (!SaveFileAtomically(LanguageListFileName(), QByteArray::fromStdString(out.str()), &error)) {
    throw EOlvarError(error);
  }
}

// Looks at the cached list without loading it. Before the first GetApplyLanguages call that list
// is empty and every key is reported as absent.
bool TLanguageListLoader::CheckLanguageExist(const QString& languageKey) const {
  return std::any_of(FLanguageList.begin(), FLanguageList.end(),
                     [&](const TFeskLanguageID& id) { return id.LangKey == languageKey; });
}

// Needs the loaded list too. An absent key raises an error rather than giving an empty entry, so
// callers with an uncertain key should use CheckLanguageExist first.
TFeskLanguageID TLanguageListLoader::GetLanguageID(const QString& languageKey) const {
  for (const auto& id : FLanguageList) {
    if (id.LangKey == languageKey) return id;
  }
  RaiseUnknownError();
}

// ---- TLanguageConfig ----

TLanguageConfig::TLanguageConfig() { ConvertLegacyChoice(); }

void TLanguageConfig::ConvertLegacyChoice() {
  try {
    // Once the new file exists the old one is not consulted again, so a later choice cannot be
    // overwritten by the legacy one.
    if (QFileInfo::exists(LanguageConfigFileName()) || !QFileInfo::exists(LegacyLanguageConfigFileName())) {
      return;
    }
    TMemoryIniFile ini;
    ini.LoadFromFile(LegacyLanguageConfigFileName());
    TFeskLanguageID old;
    old.LangKey = ini.ReadString(QStringLiteral("Default"), kLangKey, QString());
    old.LangDisplay = ini.ReadString(QStringLiteral("Default"), kLangDisplay, QString());
    SaveDefaultLanguage(DoMakeCompatible(old));
  } catch (...) {
    // The legacy file stays; the choice is simply not carried over.
  }
}

// Trims the key for the comparison but returns an unmatched key exactly as it came. " English "
// becomes "en-US", while "fr-FR" passes through. The display name and LangCode are left alone.
TFeskLanguageID TLanguageConfig::DoMakeCompatible(const TFeskLanguageID& old) {
  TFeskLanguageID result = old;
  const QString key = old.LangKey.trimmed();
  if (key == QLatin1String("Chinese")) {
    result.LangKey = QStringLiteral("zh-CN");
  } else if (key == QLatin1String("ChineseTraditional")) {
    result.LangKey = QStringLiteral("zh-TW");
  } else if (key == QLatin1String("English")) {
    result.LangKey = QStringLiteral("en-US");
  }
  return result;
}

// An empty LangKey stands for "no stored choice". A missing, oversized or unreadable file gives
// that result, and the manager then picks the start-up language itself.
TFeskLanguageID TLanguageConfig::GetDefaultLanguageID() const {
  TFeskLanguageID result;
  try {
    if (!QFileInfo::exists(LanguageConfigFileName())) return result;
    if (IsOversizedSettingsFile(LanguageConfigFileName())) {
      KeepDamagedFile(LanguageConfigFileName());
      return result;
    }
    TProperties properties;
    properties.SetDefaultEncoding(TTextEncoding::Utf8);
    properties.LoadFromFile(LanguageConfigFileName());
    result.LangKey = properties.GetProperty(kLangKey, QString());
    result.LangDisplay = properties.GetProperty(kLangDisplay, QString());
    // The code is not stored in the file; it is worked out from the key, and a further language
    // gets custom.
    result.LangCode = BuiltInCode(result.LangKey);
  } catch (...) {
    // Returns a fresh value because result may already be partly filled when the exception
    // arrives.
    return TFeskLanguageID();
  }
  return result;
}

// A failure is logged and not passed on. The manager calls this last in a switch, when the new
// language is already in use, so a choice that cannot be written does not make the switch fail.
void TLanguageConfig::SaveDefaultLanguage(const TFeskLanguageID& languageID) {
  try {
    TProperties properties;
    properties.SetProperty(kLangKey, languageID.LangKey);
    properties.SetProperty(kLangDisplay, languageID.LangDisplay);
    ForceDirectory(GetConfigPath());
    properties.SaveToFile(LanguageConfigFileName());
  } catch (const std::exception& e) {
    TLogger::GetInstance().Error(QStringLiteral("TLanguageConfig.SaveDefaultLanguage") +
                                 QString::fromUtf8(e.what()));
  } catch (...) {
    TLogger::GetInstance().Error(QStringLiteral("TLanguageConfig.SaveDefaultLanguage"));
  }
}

// ---- TLanguageMessageLoader ----

TLanguageMessageLoader::TLanguageMessageLoader(ILanguageDefaultLocale* defaultLocale,
                                               IMessageLoaderErrorCallback* errorCallback)
    : FDefaultLocale(defaultLocale), FLoaderErrorCallback(errorCallback) {
  AssertTrue(FDefaultLocale != nullptr && FLoaderErrorCallback != nullptr,
             QStringLiteral("TLanguageMessageLoader: missing locale or error callback"));
  // Must run before OpenTable looks for a path under ":/lang/".
  InitLanguageTableResources();
}

// Returns the raw bytes of a table, from the resources for a built-in key and from the language
// folder otherwise. Problems are raised as errors, so an empty result means an empty table.
QByteArray TLanguageMessageLoader::OpenTable(const QString& languageKey) const {
  if (FDefaultLocale->IsDefaultLanguage(languageKey)) {
    // For "zh-CN" the name is "language_zh_CN" and the path opened is ":/lang/language_zh_cn".
    const QString name = BuiltInTableResourceName(languageKey);
    // Resource names are matched without regard to case.
    QFile resource(QStringLiteral(":/lang/") + name.toLower());
    if (!resource.open(QIODevice::ReadOnly)) {
      // The type matters: for a plain Exception the manager logs this text but shows the user its
      // general load error, whereas an EOlvarError is shown with its own text.
      throw Exception(QStringLiteral("Resource %1 not found").arg(name));
    }
    return resource.readAll();
  }
  // The key is about to become part of a path, so this check has to stay ahead of
  // LanguageTableFileName.
  if (!IsValidLanguageKey(languageKey)) {
    TLogger::GetInstance().Warn(QStringLiteral("Language key \"%1\" cannot name a file").arg(languageKey));
    throw EOlvarError(LanguageErrorStr(TLanguageErrorStr::FileNotFound));
  }
  const QString fileName = LanguageTableFileName(languageKey);
  if (!QFileInfo::exists(fileName)) throw EOlvarError(LanguageErrorStr(TLanguageErrorStr::FileNotFound));
  if (IsOversizedSettingsFile(fileName)) {
    KeepDamagedFile(fileName);
    throw EOlvarError(QStringLiteral("The language file \"%1\" is damaged: it is larger than %2 bytes.")
                          .arg(fileName)
                          .arg(kMaxSettingsFileSize));
  }
  try {
    return ReadSettingsFile(fileName);
  } catch (const EOlvarError&) {
    RaiseUnknownError();
  }
}

namespace {
// Takes the bytes by value because QBuffer works on a modifiable array, which must outlive the
// buffer.
void ParseTable(QByteArray bytes, TProperties& properties) {
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  properties.SetDefaultEncoding(TTextEncoding::Utf8);
  properties.LoadFromStream(buffer);
}
}  // namespace

// Builds a complete table, filling gaps in a further language from the default one.
// defaultLanguageID must be built in: the nested call then stops after one level, whereas a
// further language there would recurse without end.
TFeskMessageStrs TLanguageMessageLoader::LoadLanguage(const TFeskLanguageID& defaultLanguageID,
                                                      const TFeskLanguageID& languageID) {
  const bool builtIn = FDefaultLocale->IsDefaultLanguage(languageID.LangKey);
  TFeskMessageStrs fallback;
  if (!builtIn) fallback = LoadLanguage(defaultLanguageID, defaultLanguageID);

  TProperties properties;
  ParseTable(OpenTable(languageID.LangKey), properties);

  TFeskMessageStrs strs;
  QString missing;
  for (int i = 0; i < kMessageIDCount; ++i) {
    const auto id = static_cast<TFeskMessageID>(i);
    const QString key = GetMsgKey(id);
    QString text = properties.GetProperty(key, QString());
    // A blank entry counts as missing, just like an absent one. All gaps are collected, one line
    // per key, so that they can be reported together after the loop.
    if (text.trimmed().isEmpty()) {
      missing += FormatLanguageErrorStr(TLanguageErrorStr::KeywordMissing, key) + QStringLiteral("\r\n");
      if (!builtIn) text = fallback[id];
    } else if (text.trimmed() == kIgnoreDataValue) {
      text.clear();
    }
    // The table spells a line break as the four characters \r\n on one line; here they become a
    // real carriage return and line feed.
    text.replace(QLatin1String("\\r\\n"), QLatin1String("\r\n"));
    strs[id] = text;
  }
  // For a built-in table the manager's callback throws, so strs is not returned. For a further
  // language it keeps the report and the filled table goes back to the caller.
  if (!missing.isEmpty()) FLoaderErrorCallback->CallbackLoadErrorInfo(builtIn, missing);
  return strs;
}

// Gives the texts as they stand in the table: blanks, the ignore marker and spelled-out line
// breaks are kept, and nothing is reported. The caller has to clean them up, as BuiltInEnglishText
// does.
TFeskMessageStrs TLanguageMessageLoader::LoadOrignLanguage(const TFeskLanguageID& languageID) {
  QByteArray bytes;
  try {
    bytes = OpenTable(languageID.LangKey);
  } catch (...) {
    RaiseUnknownError();
  }
  TProperties properties;
  ParseTable(bytes, properties);
  TFeskMessageStrs strs;
  for (int i = 0; i < kMessageIDCount; ++i) {
    const auto id = static_cast<TFeskMessageID>(i);
    strs[id] = properties.GetProperty(GetMsgKey(id), QString());
  }
  return strs;
}

bool TLanguageMessageLoader::SaveOriginLanguage(const TFeskLanguageID& languageID,
                                                const TFeskMessageStrs& strs) {
  // The key names the file to be written, so an unfit one is refused before any folder is created.
  if (!IsValidLanguageKey(languageID.LangKey)) return false;
  try {
    ForceDirectory(GetLanguagePath());
    TMemoryIniFile ini(TTextEncoding::Utf16LE);
    ini.SetCaseSensitive(true);
    const QString section = QStringLiteral("Messages");
    for (int i = 0; i < kMessageIDCount; ++i) {
      const auto id = static_cast<TFeskMessageID>(i);
      ini.WriteString(section, GetMsgKey(id), strs[id]);
    }
    ini.SaveToFile(LanguageTableFileName(languageID.LangKey));
    return true;
  } catch (...) {
    return false;
  }
}

QString TLanguageMessageLoader::GetMsgKey(TFeskMessageID msgID) const { return MessageIDKey(msgID); }

// ---- TLanguageFactory ----

std::shared_ptr<ILanguageListLoader> TLanguageFactory::CreateListLoader(ILanguageDefaultLocale* defaultLocale) {
  return std::make_shared<TLanguageListLoader>(defaultLocale);
}

// The loader keeps both raw pointers without owning them, so the objects behind them must outlive
// it.
std::shared_ptr<ILanguageMessageLoader> TLanguageFactory::CreateMessageLoader(
    ILanguageDefaultLocale* defaultLocale, IMessageLoaderErrorCallback* errorCallback) {
  return std::make_shared<TLanguageMessageLoader>(defaultLocale, errorCallback);
}

// Creating the object already touches the disk: its constructor may convert the legacy choice.
std::shared_ptr<ILanguageConfig> TLanguageFactory::CreateConfig() {
  return std::make_shared<TLanguageConfig>();
}

}  // namespace tavlo
