/*
 * Decides which language the program runs in and carries out each change of it. Start-up and user
 * switches both run through RunLoadStep, which turns exceptions into a message and a false result,
 * and DoSwitchLanguage, which loads a table, installs it, announces it and then stores the choice.
 * While a table loads, the loader calls back into the manager to ask which keys are built in and
 * to report missing texts. These wait in FLastErrorInfo until the step ends. The last functions
 * hold the single shared manager and tie it to the enumeration texts.
 */
#include "foundation/language_manager.h"

#include <QCoreApplication>
#include <QLocale>
#include <QMessageBox>

#include "foundation/assertions.h"
#include "foundation/enum_str_manager.h"
#include "foundation/errors.h"
#include "foundation/language_error_strs.h"
#include "foundation/language_loaders.h"
#include "foundation/language_string_error_dialog.h"
#include "foundation/logger.h"
#include "foundation/message_ids.h"
#include "foundation/message_strs.h"
#include "foundation/observer.h"
#include "platform/message_bus.h"

namespace tavlo {

namespace {

const QString kEnglishKey = QStringLiteral("en-US");
const QString kChineseKey = QStringLiteral("zh-CN");
const QString kJapaneseKey = QStringLiteral("ja-JP");

// Returns references to static lists, so they stay valid after the call. These groups define which
// keys count as built in for the whole manager.
const QStringList& LocaleGroup(TFeskLanguageLocale locale) {
  static const QStringList english = {kEnglishKey};
  static const QStringList chinese = {kChineseKey, QStringLiteral("zh-TW")};
  static const QStringList japanese = {kJapaneseKey};
  switch (locale) {
    case TFeskLanguageLocale::mslChinese:
      return chinese;
    case TFeskLanguageLocale::mslJapanese:
      return japanese;
    case TFeskLanguageLocale::mslEnglish:
      break;
  }
  return english;
}

constexpr TFeskLanguageLocale kLocales[] = {TFeskLanguageLocale::mslEnglish,
                                            TFeskLanguageLocale::mslChinese,
                                            TFeskLanguageLocale::mslJapanese};

bool IsChineseCode(TFeskLangCode code) {
  return code == TFeskLangCode::zh_CN || code == TFeskLangCode::zh_TW;
}
bool IsJapaneseCode(TFeskLangCode code) { return code == TFeskLangCode::ja_JP; }

// The pointer leads into the caller's list, which must stay alive and unchanged while it is used.
// An absent key gives nullptr.
const TFeskLanguageID* FindIn(const std::vector<TFeskLanguageID>& list, const QString& key) {
  for (const auto& id : list) {
    if (id.LangKey == key) return &id;
  }
  return nullptr;
}

}  // namespace

TLanguageManager::TLanguageManager(std::shared_ptr<ILanguageFactory> factory) {
  AssertTrue(factory != nullptr, QStringLiteral("TLanguageManager: no language factory"));
  FObservable = CreateObservable();
  // Comes before any language is chosen because creating the configuration may convert a legacy
  // choice that start-up then reads.
  FConfig = factory->CreateConfig();
  // The manager is still under construction here. The loaders from TLanguageFactory just keep the
  // pointer, and must not call back before the constructor ends.
  FLanguageListLoader = factory->CreateListLoader(this);
  FMessageLoader = factory->CreateMessageLoader(this, this);
  FDefaultSystemLangCode = GetSystemDefaultLangCode();
  // Needs FDefaultSystemLangCode, so it follows the line that sets it.
  InitErrorMessages();
}

TLanguageManager::~TLanguageManager() = default;

// Maps the first two letters of the system locale to a code, then turns Chinese and Japanese back
// into English. "zh_TW" gives "zh", then zh_CN, then en_US; as things stand every path ends in
// en_US.
TFeskLangCode TLanguageManager::GetSystemDefaultLangCode() {
  TFeskLangCode code = TFeskLangCode::en_US;
  const QString language = QLocale::system().name().left(2);
  if (language == QLatin1String("zh")) {
    code = TFeskLangCode::zh_CN;
  } else if (language == QLatin1String("ja")) {
    code = TFeskLangCode::ja_JP;
  }
  // Only the English interface is offered for now.
  if (IsChineseCode(code) || IsJapaneseCode(code)) code = TFeskLangCode::en_US;
  return code;
}

void TLanguageManager::InitErrorMessages() { InitLanguageErrorStrs(IsChineseCode(FDefaultSystemLangCode)); }

// ---- locale groups ----

bool TLanguageManager::IsDefaultLanguage(const QString& languageKey) const {
  // "Default" means built in here, not currently selected: "zh-TW" gives true, "fr-FR" false.
  // Callers must rule out an empty key first.
  AssertTrue(!languageKey.isEmpty(), QStringLiteral("IsDefaultLanguage: empty language key"));
  for (auto locale : kLocales) {
    if (LocaleGroup(locale).contains(languageKey)) return true;
  }
  return false;
}

// Raises an error for a further language, which belongs to no group, so callers test
// IsDefaultLanguage beforehand.
TFeskLanguageLocale TLanguageManager::GetLanguageLocale(const QString& languageKey) const {
  for (auto locale : kLocales) {
    if (LocaleGroup(locale).contains(languageKey)) return locale;
  }
  RaiseUnknownError();
}

QStringList TLanguageManager::GetDefaultLanguageListByLocale(TFeskLanguageLocale locale) const {
  return LocaleGroup(locale);
}

// A gap in a built-in table has nothing to fall back on, so the exception ends the load before
// anything is installed. A gap in a further language has been filled already; its report is kept
// for RunLoadStep to show.
void TLanguageManager::CallbackLoadErrorInfo(bool isDefaultLanguage, const QString& errorInfo) {
  if (isDefaultLanguage) throw TLanguageResError(errorInfo);
  FLastErrorInfo = errorInfo;
}

// ---- lists ----

std::vector<TFeskLanguageID> TLanguageManager::LanguageList() const {
  return FLanguageListLoader->GetApplyLanguages();
}

std::vector<TFeskLanguageID> TLanguageManager::ApplyLanugageList() const {
  std::vector<TFeskLanguageID> result;
  for (const auto& id : LanguageList()) {
    // The order of the tests matters: an empty key would trip the assertion in IsDefaultLanguage,
    // and a further language would make GetLanguageLocale raise an error. With the present groups
    // just "en-US" passes.
    if (!id.LangKey.isEmpty() && IsDefaultLanguage(id.LangKey) &&
        GetLanguageLocale(id.LangKey) == TFeskLanguageLocale::mslEnglish) {
      result.push_back(id);
    }
  }
  return result;
}

// ---- start-up ----

void TLanguageManager::CheckLanguageList() const {
  if (LanguageList().empty()) throw EOlvarError(LanguageErrorStr(TLanguageErrorStr::LoadLanguageType));
}

// FLastErrorInfo is emptied on both paths, so a report from one step cannot turn up after the
// next. Missing texts are shown but still count as success.
bool TLanguageManager::RunLoadStep(const std::function<void()>& step) {
  try {
    step();
    if (!FLastErrorInfo.isEmpty()) ShowStringError(FLastErrorInfo);
    FLastErrorInfo.clear();
    return true;
  } catch (...) {
    FLastErrorInfo.clear();
    HandleLoadError(std::current_exception());
    return false;
  }
}

bool TLanguageManager::LoadDefaultLanguage() {
  return RunLoadStep([this] {
    CheckLanguageList();
    SelectDefaultLanguage();
  });
}

// Takes the stored choice if the list has it and it is not Chinese or Japanese, otherwise the
// language for the system code. A stored "zh-CN" is dropped, the key becomes "en-US", and the
// switch then stores that in its place.
void TLanguageManager::SelectDefaultLanguage() {
  const std::vector<TFeskLanguageID> list = LanguageList();
  const TFeskLanguageID stored = FConfig->GetDefaultLanguageID();
  const TFeskLanguageID* chosen = stored.LangKey.isEmpty() ? nullptr : FindIn(list, stored.LangKey);
  if (chosen != nullptr && IsDefaultLanguage(chosen->LangKey)) {
    const auto locale = GetLanguageLocale(chosen->LangKey);
    if (locale == TFeskLanguageLocale::mslChinese || locale == TFeskLanguageLocale::mslJapanese) {
      chosen = nullptr;
    }
  }
  // Worked out before the default is filled in, so that it is true just for a further language the
  // user had stored. That is the one case with a second attempt in English.
  const bool storedFurther = chosen != nullptr && !IsDefaultLanguage(chosen->LangKey);
  if (chosen == nullptr) {
    QString key = kEnglishKey;
    if (IsChineseCode(FDefaultSystemLangCode)) key = kChineseKey;
    if (IsJapaneseCode(FDefaultSystemLangCode)) key = kJapaneseKey;
    chosen = FindIn(list, key);
    if (chosen == nullptr) RaiseUnknownError();
  }
  if (!storedFurther) {
    // A failure here goes straight to RunLoadStep, because a built-in language has no further
    // substitute.
    DoSwitchLanguage(*chosen, true);
    return;
  }
  try {
    DoSwitchLanguage(*chosen, true);
  } catch (const std::exception& e) {
    // A further language whose file went missing or broke must not stop every
    // start: log it and start in English. The stored choice stays, so the
    // language returns once its file is repaired.
    TLogger::GetInstance().Error(
        QStringLiteral("load language %1 error: %2").arg(chosen->LangKey, QString::fromUtf8(e.what())));
    // Drops missing-text reports collected for the language that failed; otherwise they would be
    // shown after English has loaded.
    FLastErrorInfo.clear();
    const TFeskLanguageID* english = FindIn(list, kEnglishKey);
    // Passes on the original error, so the user learns why the stored language failed.
    if (english == nullptr) throw;
    DoSwitchLanguage(*english, false);
  }
}

// ---- switching ----

bool TLanguageManager::SwitchLanguage(const TFeskLanguageID& languageID) {
  return RunLoadStep([this, &languageID] { DoSwitchLanguage(languageID, true); });
}

bool TLanguageManager::SwitchLanguage(const QString& langKey) {
  // The copy has to be held in a local variable because id points into it during the switch.
  const std::vector<TFeskLanguageID> list = LanguageList();
  const TFeskLanguageID* id = FindIn(list, langKey);
  if (id == nullptr) return false;
  return SwitchLanguage(*id);
}

void TLanguageManager::DoSwitchLanguage(const TFeskLanguageID& languageID, bool storeChoice) {
  FLanguageListLoader->GetApplyLanguages();  // the existence check reads the loaded list
  if (!FLanguageListLoader->CheckLanguageExist(languageID.LangKey)) {
    throw EOlvarError(FormatLanguageErrorStr(TLanguageErrorStr::KeywordMissing, languageID.LangKey));
  }
  // Choosing the current language again does nothing: no reload, no announcement and no write.
  if (languageID.LangKey == FCurrenLanguage.LangKey) return;

  // The table that fills gaps in a further language. FCurrentLanguageLocale starts as mslEnglish
  // and is set to it again below, so a switch to "fr-FR" takes its missing texts from "en-US".
  QString fallbackKey = kEnglishKey;
  if (FCurrentLanguageLocale == TFeskLanguageLocale::mslChinese) fallbackKey = kChineseKey;
  if (FCurrentLanguageLocale == TFeskLanguageLocale::mslJapanese) fallbackKey = kJapaneseKey;
  const TFeskLanguageID fallback = FLanguageListLoader->GetLanguageID(fallbackKey);

  // Loading comes before any change of state: if it throws, the installed texts and the current
  // language remain as they were.
  TFeskMessageStrs strs = FMessageLoader->LoadLanguage(fallback, languageID);
  InstallMessageStrs(std::move(strs));
  // Set before the announcement, so a receiver that asks for the current language gets the new
  // one.
  FCurrenLanguage = languageID;
  FCurrentLanguageLocale = TFeskLanguageLocale::mslEnglish;
  DoLanguageChanged();
  // Stored only once everyone took the new language, so a switch that failed
  // half-way is not made permanent.
  if (storeChoice) FConfig->SaveDefaultLanguage(languageID);
}

void TLanguageManager::DoLanguageChanged() {
  platform::MessageBus::Default().Publish(TLanguageChangedMessage{});
  FObservable->NotifyObservers(new TLanguageChangedMessage, true);
}

// ---- failures ----

void TLanguageManager::HandleLoadError(std::exception_ptr error) {
  // Rethrows the error to sort it by type. C++ takes the first handler that matches, so the
  // specific types must stay above the general ones. The first two show the error's own text; the
  // rest show a general one and leave the details to the log.
  try {
    std::rethrow_exception(error);
  } catch (const TLanguageResError& e) {
    TLogger::GetInstance().Error(e.Message());
    ShowStringError(e.Message());
  } catch (const EOlvarError& e) {
    TLogger::GetInstance().Error(e.Message());
    ShowMessage(e.Message());
  } catch (const Exception& e) {
    TLogger::GetInstance().Error(e.Message());
    ShowMessage(LanguageErrorStr(TLanguageErrorStr::LoadDefaultLanguage));
  } catch (const std::exception& e) {
    TLogger::GetInstance().Error(QString::fromUtf8(e.what()));
    ShowMessage(LanguageErrorStr(TLanguageErrorStr::LoadDefaultLanguage));
  } catch (...) {
    TLogger::GetInstance().Error(LanguageErrorStr(TLanguageErrorStr::LoadDefaultLanguage));
    ShowMessage(LanguageErrorStr(TLanguageErrorStr::LoadDefaultLanguage));
  }
}

void TLanguageManager::ShowStringError(const QString& errorText) {
  TFrmLanguageStringError dialog;
  dialog.SetErrorText(errorText);
  // Blocks until the user closes the dialog.
  dialog.exec();
  FLastErrorInfo.clear();
}

void TLanguageManager::ShowMessage(const QString& text) {
  QMessageBox::information(nullptr, QCoreApplication::applicationName(), text);
}

// ---- enumeration text fallback ----

QString TLanguageManager::BuiltInEnglishText(TFeskMessageID id) {
  // Reads the English table once and keeps it, whatever language is installed.
  if (!FEnglishTexts) {
    TFeskLanguageID english;
    english.LangCode = TFeskLangCode::en_US;
    english.LangKey = kEnglishKey;
    try {
      FEnglishTexts = std::make_unique<TFeskMessageStrs>(FMessageLoader->LoadOrignLanguage(english));
    } catch (...) {
      // An empty table is kept after a failure, so the load is not tried again for each text.
      FEnglishTexts = std::make_unique<TFeskMessageStrs>();
    }
  }
  // Works on a trimmed copy and leaves the cache alone. The table was read raw, so the ignore
  // marker and the spelled-out line breaks are dealt with here.
  QString text = (*FEnglishTexts)[id].trimmed();
  if (text == QLatin1String("__IgnoreDataValue__")) return {};
  return text.replace(QLatin1String("\\r\\n"), QLatin1String("\r\n"));
}

namespace {
std::unique_ptr<TLanguageManager>& LanguageManagerInstance() {
  static std::unique_ptr<TLanguageManager> manager;
  return manager;
}
}  // namespace

TLanguageManager& GetLanguageManager() {
  auto& manager = LanguageManagerInstance();
  if (!manager) {
    EnumStrManager();  // subscribed before the first language arrives
    manager = std::make_unique<TLanguageManager>(std::make_shared<TLanguageFactory>());
    TLanguageManager* raw = manager.get();
    // Set after the manager is stored, since the function holds a plain pointer to it.
    // ResetLanguageManager has to remove it again.
    EnumStrManager().SetFallbackText([raw](TFeskMessageID id) { return raw->BuiltInEnglishText(id); });
  }
  return *manager;
}

void ResetLanguageManager() {
  // Must come before the reset below, or the fallback would still point to a destroyed manager.
  EnumStrManager().SetFallbackText({});
  EnumStrManager().ForgetInstalledLanguage();
  LanguageManagerInstance().reset();
}

}  // namespace tavlo
