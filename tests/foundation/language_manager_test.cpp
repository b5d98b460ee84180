/*
 * Drives the language manager through start-up and switching, with real files and mostly real
 * loaders. A successful change loads the table, installs the process-wide message texts, tells bus
 * subscribers, then registered observers, and stores the choice last; the tests stop this chain at
 * different points and check what stayed untouched. Dialogs are replaced by recorded strings.
 * Because the texts, the bus and the default manager belong to the process, a fixture resets the
 * texts and the manager around each test, and tests take down their own subscriptions and
 * observers.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTimer>

#include "foundation/enum_str_manager.h"
#include "foundation/errors.h"
#include "foundation/language_loaders.h"
#include "foundation/language_manager.h"
#include "foundation/language_string_error_dialog.h"
#include "foundation/logger.h"
#include "foundation/message_ids.h"
#include "foundation/message_strs.h"
#include "foundation/observer.h"
#include "language_test_support.h"
#include "platform/message_bus.h"

namespace tavlo {
namespace {

using M = TFeskMessageID;

// Records what the real manager would show in dialogs.
class TestLanguageManager : public TLanguageManager {
 public:
  // The factory can be replaced to inject a faulty loader; by default the real one is used, so
  // most tests cover the loaders as well.
  explicit TestLanguageManager(std::shared_ptr<ILanguageFactory> factory = std::make_shared<TLanguageFactory>())
      : TLanguageManager(std::move(factory)) {}
  QStringList stringErrors;
  QStringList messages;

 protected:
  // Keeps missing-key reports apart from general error messages, so a test can tell which of the
  // two the user would have seen. Recording also avoids a dialog that would wait for input.
  void ShowStringError(const QString& text) override { stringErrors << text; }
  void ShowMessage(const QString& text) override { messages << text; }
};

// Every test starts without texts and with no process-wide manager, and leaves none.
class LanguageManager : public testing::Test {
 protected:
  void SetUp() override { Clear(); }
  void TearDown() override { Clear(); }
  // Runs before and after each test. Texts left installed would make a failed load look like a
  // success, since the checks read them through the process-wide MessageStrs.
  static void Clear() {
    ResetLanguageManager();
    InstallMessageStrs(TFeskMessageStrs());
  }
};

// Builds a new configuration object on each call, so the answer does not come from an instance the
// manager holds.
QString StoredKey() { return TLanguageConfig().GetDefaultLanguageID().LangKey; }

TEST_F(LanguageManager, EmptyConfigurationStartsInEnglish) {
  TestLanguageManager manager;
  EXPECT_TRUE(MessageStrs()[M::msgOK].isEmpty());
  EXPECT_TRUE(manager.CurrentLanguageID().LangKey.isEmpty());
  ASSERT_TRUE(manager.LoadDefaultLanguage());
  EXPECT_EQ(MessageStrs()[M::msgOK], QStringLiteral("OK"));
  EXPECT_EQ(MessageStrs()[M::msgDragAppendRow],
            QStringLiteral("Click to insert a row\r\ndrag to insert multiple rows"));
  EXPECT_EQ(manager.CurrentLanguageID().LangKey, QStringLiteral("en-US"));
  EXPECT_EQ(manager.CurrentLanguageCode(), TFeskLangCode::en_US);
  EXPECT_EQ(manager.CurrentLocale(), TFeskLanguageLocale::mslEnglish);
  // The fallback to English is also written back, so the next start finds an explicit choice.
  EXPECT_EQ(StoredKey(), QStringLiteral("en-US"));
  EXPECT_TRUE(manager.stringErrors.isEmpty());
  EXPECT_TRUE(manager.messages.isEmpty());
}

TEST_F(LanguageManager, StoredChoiceAtStartUp) {
  struct Case {
    QString stored;
    QString expected;
  };
  // The other built-in languages are turned into English at start-up, while fr-FR is kept because
  // it is both listed and has a table. de-DE has a table but no list entry, so it gives way to
  // English too.
  const std::vector<Case> cases = {{QStringLiteral("zh-TW"), QStringLiteral("en-US")},
                                   {QStringLiteral("zh-CN"), QStringLiteral("en-US")},
                                   {QStringLiteral("ja-JP"), QStringLiteral("en-US")},
                                   {QStringLiteral("en-US"), QStringLiteral("en-US")},
                                   {QStringLiteral("fr-FR"), QStringLiteral("fr-FR")},
                                   {QStringLiteral("de-DE"), QStringLiteral("en-US")}};  // not listed
  test::WriteLanguageList({QStringLiteral("fr-FR")});
  test::WriteFurtherTable(QStringLiteral("fr-FR"), QStringLiteral("FR "));
  test::WriteFurtherTable(QStringLiteral("de-DE"), QStringLiteral("DE "));
  for (const auto& c : cases) {
    // The display name is deliberately meaningless: the key alone decides which language is
    // loaded.
    test::WriteStoredChoice(c.stored, QStringLiteral("whatever"));
    TestLanguageManager manager;
    ASSERT_TRUE(manager.LoadDefaultLanguage()) << c.stored.toStdString();
    EXPECT_EQ(manager.CurrentLanguageID().LangKey, c.expected) << c.stored.toStdString();
    EXPECT_EQ(MessageStrs()[M::msgOK], c.expected == QLatin1String("fr-FR") ? QStringLiteral("FR OK")
                                                                               : QStringLiteral("OK"));
    // The replaced choice is stored as well: zh-TW starts as en-US and the file then says en-US. A
    // listed language whose table is merely absent is treated differently in a later test.
    EXPECT_EQ(StoredKey(), c.expected);
  }
}

TEST_F(LanguageManager, FurtherLanguageMissingThreeKeysSwitchesWithEnglishAndReportsThem) {
  test::WriteLanguageList({QStringLiteral("fr-FR")});
  test::WriteFurtherTable(QStringLiteral("fr-FR"), QStringLiteral("FR "),
                          {QStringLiteral("Cancel"), QStringLiteral("Help"), QStringLiteral("Close")});
  TestLanguageManager manager;
  ASSERT_TRUE(manager.LoadDefaultLanguage());
  ASSERT_TRUE(manager.SwitchLanguage(QStringLiteral("fr-FR")));
  EXPECT_EQ(MessageStrs()[M::msgOK], QStringLiteral("FR OK"));
  // Gaps are filled with English and do not stop the switch; the texts are installed and the
  // choice is stored although a report is shown.
  EXPECT_EQ(MessageStrs()[M::msgCancel], QStringLiteral("Cancel"));
  EXPECT_EQ(MessageStrs()[M::msgClose], QStringLiteral("Close"));
  EXPECT_EQ(manager.CurrentLanguageCode(), TFeskLangCode::custom);
  ASSERT_EQ(manager.stringErrors.size(), 1);
  // One report holds all three keys, each line ending in CR LF, so the user gets a single dialog
  // instead of three.
  EXPECT_EQ(manager.stringErrors[0], QStringLiteral("Keyword: Cancel is missing\r\nKeyword: Help is missing\r\n"
                                                    "Keyword: Close is missing\r\n"));
  EXPECT_EQ(StoredKey(), QStringLiteral("fr-FR"));

  // The next switch shows nothing.
  ASSERT_TRUE(manager.SwitchLanguage(QStringLiteral("en-US")));
  // The count staying at one shows that the collected report was cleared; otherwise the French
  // gaps would appear again on a switch to a complete table.
  EXPECT_EQ(manager.stringErrors.size(), 1);

  // The dialog shows one memo line per key and an empty last line.
  TFrmLanguageStringError dialog;
  dialog.SetErrorText(manager.stringErrors[0]);
  // Must be queued before exec, which runs its own event loop until the dialog closes. The timer
  // fires inside that loop and accepts the dialog; without it the test would hang.
  QTimer::singleShot(0, &dialog, &QDialog::accept);
  dialog.exec();
  // Three lines that each end in a line break make four blocks, the last one empty. Block numbers
  // start at 0, so block 1 is the second line, Help.
  EXPECT_EQ(dialog.ErrorMemo()->blockCount(), 4);
  EXPECT_EQ(dialog.ErrorMemo()->document()->findBlockByNumber(1).text(), QStringLiteral("Keyword: Help is missing"));
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("String resource is missing"));
  EXPECT_EQ(dialog.size(), QSize(500, 300));
}

TEST_F(LanguageManager, StoredFurtherLanguageWithMissingFileFallsBackToEnglish) {
  test::WriteLanguageList({QStringLiteral("fr-FR")});
  // The language is listed and chosen, but no table is written for it yet.
  test::WriteStoredChoice(QStringLiteral("fr-FR"), QStringLiteral("Français"));
  auto appender = std::make_shared<test::MemoryAppender>();
  TLogger::GetInstance().AddAppender(appender);
  TestLanguageManager manager;
  ASSERT_TRUE(manager.LoadDefaultLanguage());
  EXPECT_EQ(manager.CurrentLanguageID().LangKey, QStringLiteral("en-US"));
  EXPECT_EQ(MessageStrs()[M::msgOK], QStringLiteral("OK"));
  // At start-up this failure goes only to the log. An explicit switch to such a language shows the
  // message instead, as the next test expects.
  EXPECT_TRUE(manager.messages.isEmpty());
  ASSERT_FALSE(appender->lines.isEmpty());
  EXPECT_TRUE(appender->lines.join(u'|').contains(QStringLiteral("Language file not found.")));
  // The choice survives, so a repaired file is used on the next start.
  EXPECT_EQ(StoredKey(), QStringLiteral("fr-FR"));
  test::WriteFurtherTable(QStringLiteral("fr-FR"), QStringLiteral("FR "));
  // A second manager stands for the next program start and reads the stored choice afresh.
  TestLanguageManager next;
  ASSERT_TRUE(next.LoadDefaultLanguage());
  EXPECT_EQ(MessageStrs()[M::msgOK], QStringLiteral("FR OK"));
  TLogger::GetInstance().RemoveAppender(QStringLiteral("memory"));
}

TEST_F(LanguageManager, FailedSwitchesChangeNothingAndReportTheirError) {
  TestLanguageManager manager;
  ASSERT_TRUE(manager.LoadDefaultLanguage());
  test::WriteLanguageList({QStringLiteral("fr-FR")});  // read already: not in the cached list
  EXPECT_FALSE(manager.SwitchLanguage(QStringLiteral("fr-FR")));
  // A key that is not in the list makes the switch return false without any message.
  EXPECT_TRUE(manager.messages.isEmpty());

  // Listed but without a file.
  TestLanguageManager other;
  // This manager is created after the list was written, so it knows fr-FR and gets as far as
  // looking for the table.
  ASSERT_TRUE(other.LoadDefaultLanguage());
  EXPECT_FALSE(other.SwitchLanguage(QStringLiteral("fr-FR")));
  EXPECT_EQ(other.messages, QStringList{QStringLiteral("Language file not found.")});
  // Switching by a whole identifier, unlike switching by key, does report a language that is not
  // listed.
  EXPECT_FALSE(other.SwitchLanguage(TFeskLanguageID{TFeskLangCode::custom, QStringLiteral("it-IT"), QString()}));
  EXPECT_EQ(other.messages.last(), QStringLiteral("Keyword: it-IT is missing"));
  // After both failures the current language, the installed texts and the stored choice are
  // checked one by one, since a switch changes all three and a partial change would leave them in
  // disagreement.
  EXPECT_EQ(other.CurrentLanguageID().LangKey, QStringLiteral("en-US"));
  EXPECT_EQ(MessageStrs()[M::msgOK], QStringLiteral("OK"));
  EXPECT_EQ(StoredKey(), QStringLiteral("en-US"));

  try {
    other.GetLanguageLocale(QStringLiteral("fr-FR"));
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("UnKnown Error."));
  }
  // The menu offers English only; the list holds everything.
  ASSERT_EQ(other.ApplyLanugageList().size(), 1u);
  EXPECT_EQ(other.ApplyLanugageList()[0].LangDisplay, QStringLiteral("English"));
  // Four built-in languages plus fr-FR make five, while the list offered for choosing is narrowed
  // to English.
  EXPECT_EQ(other.LanguageList().size(), 5u);
}

// A loader whose built-in table lacks a text.
class BrokenBuiltInFactory : public TLanguageFactory {
 public:
  class Loader : public ILanguageMessageLoader {
   public:
    // The callback is borrowed: the loader neither owns nor deletes it, so it has to outlive the
    // loader.
    explicit Loader(IMessageLoaderErrorCallback* cb) : cb_(cb) {}
    TFeskMessageStrs LoadLanguage(const TFeskLanguageID&, const TFeskLanguageID&) override {
      // The first argument marks the gap as one in the default language, for which there is
      // nothing left to fall back on. The empty table returned next must therefore never be
      // installed.
      cb_->CallbackLoadErrorInfo(true, QStringLiteral("Keyword: OK is missing\r\n"));
      return {};
    }
    TFeskMessageStrs LoadOrignLanguage(const TFeskLanguageID&) override { return {}; }
    bool SaveOriginLanguage(const TFeskLanguageID&, const TFeskMessageStrs&) override { return false; }
    QString GetMsgKey(TFeskMessageID id) const override { return MessageIDKey(id); }

   private:
    IMessageLoaderErrorCallback* cb_;
  };
  // Only the message loader is replaced; the other parts still come from the real factory.
  std::shared_ptr<ILanguageMessageLoader> CreateMessageLoader(ILanguageDefaultLocale*,
                                                              IMessageLoaderErrorCallback* cb) override {
    return std::make_shared<Loader>(cb);
  }
};

TEST_F(LanguageManager, BuiltInTableLackingATextFailsStartUpWithTheList) {
  TestLanguageManager manager(std::make_shared<BrokenBuiltInFactory>());
  EXPECT_FALSE(manager.LoadDefaultLanguage());
  EXPECT_EQ(manager.stringErrors, QStringList{QStringLiteral("Keyword: OK is missing\r\n")});
  // Failing at this point must leave everything as before the call: no texts, no current language
  // and no configuration file, which would otherwise record a start that never succeeded.
  EXPECT_TRUE(MessageStrs()[M::msgOK].isEmpty());
  EXPECT_TRUE(manager.CurrentLanguageID().LangKey.isEmpty());
  EXPECT_FALSE(QFileInfo::exists(LanguageConfigFileName()));
}

class RecordingObserver : public IObserver {
 public:
  explicit RecordingObserver(QStringList* log) : log_(log) {}
  void DoObserverNotify(TMessage* message) override {
    // An observer is handed the general message type, so the cast picks out language changes and
    // ignores other messages.
    if (dynamic_cast<TLanguageChangedMessage*>(message) != nullptr) {
      *log_ << QStringLiteral("observer");
    }
  }

 private:
  // Borrowed from the test, which lets the bus handler write into the same list; the relative
  // order of both kinds of notification shows only in a shared log.
  QStringList* log_;
};

TEST_F(LanguageManager, BusSubscribersThenObserversAreToldOncePerSwitch) {
  test::WriteLanguageList({QStringLiteral("fr-FR")});
  test::WriteFurtherTable(QStringLiteral("fr-FR"), QStringLiteral("FR "));
  TestLanguageManager manager;
  QStringList log;
  // Logs the OK text as it stands during the call, which proves that the new texts are installed
  // before anyone is told. The log is declared before the subscription and so outlives it.
  platform::Subscription sub(platform::MessageBus::Default().Subscribe<TLanguageChangedMessage>(
      [&](const TLanguageChangedMessage&) { log << QStringLiteral("bus ") + MessageStrs()[M::msgOK]; }));
  RecordingObserver observer(&log);
  manager.Observable().RegObserver(&observer);

  ASSERT_TRUE(manager.LoadDefaultLanguage());
  ASSERT_TRUE(manager.SwitchLanguage(QStringLiteral("en-US")));  // already current: nothing
  ASSERT_TRUE(manager.SwitchLanguage(QStringLiteral("fr-FR")));
  // Three successful calls leave only two pairs of entries: start-up and the switch to French each
  // give one, and the switch to the language already in use gives none.
  EXPECT_EQ(log, (QStringList{QStringLiteral("bus OK"), QStringLiteral("observer"), QStringLiteral("bus FR OK"),
                              QStringLiteral("observer")}));
  // The observer is declared after the manager and destroyed before it, so it has to be taken out
  // first or the manager would keep a pointer to a dead object.
  manager.Observable().UnRegObserver(&observer);
}

TEST_F(LanguageManager, EmptyEnumerationTextNeverBreaksASwitchAndAFailingSubscriberStoresNothing) {
  enum class TAssetSortType { stSortByName, stSortByDate };
  GetLanguageManager();  // the process-wide pair: enumeration texts fall back to English
  EnumStrManager().RegisterEnumType<TAssetSortType>(
      QStringLiteral("TAssetSortType"), {{TAssetSortType::stSortByName, "stSortByName", M::msgSortByName},
                                         {TAssetSortType::stSortByDate, "stSortByDate", M::msgSortByTime}});
  test::WriteLanguageList({QStringLiteral("fr-FR")});
  // The marker makes the French text for SortByTime empty on purpose, so it is installed as empty
  // and not filled from English.
  test::WriteFurtherTable(QStringLiteral("fr-FR"), QStringLiteral("FR "), {},
                          {QStringLiteral("SortByTime=__IgnoreDataValue__")});
  test::WriteStoredChoice(QStringLiteral("fr-FR"), QStringLiteral("Français"));
  ASSERT_TRUE(GetLanguageManager().LoadDefaultLanguage());
  EXPECT_EQ(MessageStrs()[M::msgSortByTime], QString());
  // The message itself stays empty, but the enumeration text falls back to English for that one
  // value. The other value still shows the French table's text, so the fallback works per value
  // and not per language.
  EXPECT_EQ(GetEnumStr(TAssetSortType::stSortByDate), QStringLiteral("Sort by time"));
  EXPECT_EQ(GetEnumStr(TAssetSortType::stSortByName), QStringLiteral("FR Sort by name"));

  // A subscriber that fails: the switch reports it and the choice is not stored.
  TestLanguageManager manager;
  // Loads before the failing subscriber is registered, so start-up succeeds and fr-FR is the
  // current language when the switch is tried.
  ASSERT_TRUE(manager.LoadDefaultLanguage());
  QStringList log;
  RecordingObserver observer(&log);
  manager.Observable().RegObserver(&observer);
  platform::Subscription sub(platform::MessageBus::Default().Subscribe<TLanguageChangedMessage>(
      [](const TLanguageChangedMessage&) { throw EOlvarError(QStringLiteral("subscriber failed")); }));
  // The exception must not escape from the switch: it becomes a false result and a message
  // carrying the subscriber's own text.
  EXPECT_FALSE(manager.SwitchLanguage(QStringLiteral("en-US")));
  EXPECT_EQ(manager.messages, QStringList{QStringLiteral("subscriber failed")});
  // The subscriber on the bus throws before the observers have their turn, so the observer's log
  // stays empty.
  EXPECT_TRUE(log.isEmpty());
  // Storing comes after the notifications, so a failure there leaves fr-FR as the choice for the
  // next start.
  EXPECT_EQ(StoredKey(), QStringLiteral("fr-FR"));
  manager.Observable().UnRegObserver(&observer);
}

}  // namespace
}  // namespace tavlo
