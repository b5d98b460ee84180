/*
 * Follows language data from disk to usable texts through three classes: one merges the built-in
 * languages with an XML list, one keeps the user's stored choice and converts an older format, and
 * one turns key=value tables into message texts. Missing table keys are reported through a
 * callback, while unreadable files lead to defaults, a log line or an exception, depending on the
 * loader. The tests prepare files under the names the program itself uses, so the files on disk
 * are the state that loaders within a test share. Built-in tables are checked as embedded
 * resources, and the source tree is scanned for message names that have no identifier.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "foundation/app_folders.h"
#include "foundation/errors.h"
#include "foundation/language_error_strs.h"
#include "foundation/language_loaders.h"
#include "foundation/logger.h"
#include "foundation/message_ids.h"
#include "foundation/message_strs.h"
#include "language_test_support.h"
#include "oversized_file.h"
#include "support/test_environment.h"

namespace tavlo {
namespace {

using test::FakeLocale;
using test::RecordingCallback;

// Reduces a list to its keys, in order, so that one comparison covers content, order and
// duplicates.
QStringList Keys(const std::vector<TFeskLanguageID>& list) {
  QStringList keys;
  for (const auto& id : list) keys << id.LangKey;
  return keys;
}

// The order matters: tests take index 2 as English and expect further languages from index 4 on.
const QStringList kBuiltIn = {QStringLiteral("zh-CN"), QStringLiteral("zh-TW"), QStringLiteral("en-US"),
                              QStringLiteral("ja-JP")};

TEST(LanguageListLoader, ListFileCases) {
  struct Case {
    const char* name;
    QByteArray xml;  // empty: no file
    QStringList expected;
  };
  // Element names do not matter, only the attributes do. In the third case the repeated en-US and
  // the second fr-FR are dropped, so the first entry for a key wins. The literal is split after
  // \xA7 because the following "a" is a hexadecimal digit and would otherwise be read as part of
  // the escape.
  const std::vector<Case> cases = {
      {"no file", {}, kBuiltIn},
      {"root without children", "<languages/>", kBuiltIn},
      {"repeated keys, blanks, other names and node kinds",
       "<?xml version=\"1.0\"?><any><!-- c --><x langKey=\" fr-FR \" langDisplay=\" Fran\xC3\xA7" "ais \"/>"
       "text<y langKey=\"en-US\" langDisplay=\"Again\"/><z langKey=\"fr-FR\" langDisplay=\"Second\"/>"
       "<w langKey=\"de-DE\"/></any>",
       kBuiltIn + QStringList{QStringLiteral("fr-FR"), QStringLiteral("de-DE")}},
      {"keys that cannot name a file are left out",
       "<l><a langKey=\"../../evil\" langDisplay=\"x\"/><b langKey=\"\"/><c langKey=\"pt-BR\"/></l>",
       kBuiltIn + QStringList{QStringLiteral("pt-BR")}},
  };
  FakeLocale locale;
  for (const auto& c : cases) {
    // Removes what the previous case left, so that a case without a file really runs without one.
    QFile::remove(LanguageListFileName());
    if (!c.xml.isEmpty()) test::WriteFileBytes(LanguageListFileName(), c.xml);
    // A loader keeps a list it has read successfully, so each case needs a new one.
    TLanguageListLoader loader(&locale);
    const auto list = loader.GetApplyLanguages();
    EXPECT_EQ(Keys(list), c.expected) << c.name;
    // The size is tested before index 4 is touched, since some cases expect only the four built-in
    // entries. The last case has pt-BR there and skips these checks.
    if (c.expected.size() > 4 && c.expected[4] == QLatin1String("fr-FR")) {
      EXPECT_EQ(list[4].LangDisplay, QStringLiteral("Français"));
      EXPECT_EQ(list[4].LangCode, TFeskLangCode::custom);
      // An entry without a display name is still accepted and simply has an empty one.
      EXPECT_EQ(list[5].LangDisplay, QString());
    }
    // The file also lists en-US with the name "Again"; the built-in name must not be replaced by
    // it.
    EXPECT_EQ(list[2].LangDisplay, QStringLiteral("English")) << c.name;
  }
}

TEST(LanguageListLoader, MalformedFileLogsServesBuiltInsAndIsReadAgainOnceRepaired) {
  auto appender = std::make_shared<test::MemoryAppender>();
  TLogger::GetInstance().AddAppender(appender);
  // The text stops inside a tag, so it is not well-formed XML and reading fails part way.
  test::WriteFileBytes(LanguageListFileName(), "<languages><language langKey=\"fr-FR\"");
  FakeLocale locale;
  TLanguageListLoader loader(&locale);
  EXPECT_FALSE(loader.CheckLanguageExist(QStringLiteral("en-US")));  // nothing read yet
  EXPECT_EQ(Keys(loader.GetApplyLanguages()), kBuiltIn);
  // Exactly one line is expected, so a single failed read must not be logged twice.
  ASSERT_EQ(appender->lines.size(), 1);
  EXPECT_TRUE(appender->lines[0].startsWith(QStringLiteral("TLanguageIDLoader.GetLanguages ")));
  // The built-in languages stay usable while the file is broken.
  EXPECT_TRUE(loader.CheckLanguageExist(QStringLiteral("en-US")));

  // The same loader is used on purpose: a failed read must not be cached, or the repaired file
  // would go unnoticed until a restart.
  test::WriteLanguageList({QStringLiteral("fr-FR")});
  EXPECT_EQ(Keys(loader.GetApplyLanguages()), kBuiltIn + QStringList{QStringLiteral("fr-FR")});
  EXPECT_EQ(loader.GetLanguageID(QStringLiteral("fr-FR")).LangDisplay, QStringLiteral("fr-FR name"));
  // Cached from now on.
  QFile::remove(LanguageListFileName());
  // The file is gone, so the four built-in languages plus fr-FR can only come from memory.
  EXPECT_EQ(loader.GetApplyLanguages().size(), 5u);
  // A try block instead of EXPECT_THROW, because the message is checked as well. ADD_FAILURE is
  // reached only when nothing was thrown.
  try {
    loader.GetLanguageID(QStringLiteral("de-DE"));
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("UnKnown Error."));
  }
  // The logger is shared by the whole process; an appender left in it would go on collecting lines
  // from later tests.
  TLogger::GetInstance().RemoveAppender(QStringLiteral("memory"));
}

TEST(LanguageListLoader, SaveWritesOnlyFurtherLanguagesAndReadsBack) {
  FakeLocale locale;
  TLanguageListLoader writer(&locale);
  std::vector<TFeskLanguageID> list = BuiltInLanguages();
  // The ampersand has to be escaped in XML and restored on reading, which the comparison at the
  // end of the test covers.
  list.push_back({TFeskLangCode::custom, QStringLiteral("fr-FR"), QStringLiteral("Français & co")});
  list.push_back({TFeskLangCode::custom, QStringLiteral("de-DE"), QStringLiteral("Deutsch")});
  writer.SaveLanguageTypes(list);
  const QString text = QString::fromUtf8(test::ReadFileBytes(LanguageListFileName()));
  // The first element after the root is already fr-FR, so no built-in language was written ahead
  // of it.
  EXPECT_TRUE(text.contains(QStringLiteral("<languages>\n  <language langKey=\"fr-FR\"")));
  EXPECT_FALSE(text.contains(QStringLiteral("en-US")));
  TLanguageListLoader reader(&locale);
  // Compares whole entries, not just keys. The built-in ones are absent from the file, so the
  // reader has to supply them itself and put them first.
  EXPECT_EQ(reader.GetApplyLanguages(), list);
}

TEST(LanguageConfig, LegacyChoiceConvertsOnceAndAStoredChoiceWins) {
  struct Case {
    QString legacyKey;
    QString expectedKey;
  };
  // The older format stored names such as ChineseTraditional, which map to language tags. Blanks
  // around a name are ignored, and a value that is already a tag, like fr-FR, passes through
  // unchanged.
  const std::vector<Case> cases = {{QStringLiteral("ChineseTraditional"), QStringLiteral("zh-TW")},
                                   {QStringLiteral(" Chinese "), QStringLiteral("zh-CN")},
                                   {QStringLiteral("English"), QStringLiteral("en-US")},
                                   {QStringLiteral("fr-FR"), QStringLiteral("fr-FR")}};
  for (const auto& c : cases) {
    // Conversion happens only while no choice is stored, so the result of the previous case has to
    // go first.
    QFile::remove(LanguageConfigFileName());
    test::WriteFileBytes(LegacyLanguageConfigFileName(),
                         (QStringLiteral("[Default]\r\nlangKey=") + c.legacyKey +
                          QStringLiteral("\r\nlangDisplay=繁體中文\r\n")).toUtf8());
    TLanguageConfig config;
    EXPECT_EQ(config.GetDefaultLanguageID().LangKey, c.expectedKey) << c.legacyKey.toStdString();
    EXPECT_EQ(config.GetDefaultLanguageID().LangDisplay, QStringLiteral("繁體中文"));
    // The older file is read but left in place, which is why a stored choice has to take
    // precedence over it afterwards.
    EXPECT_TRUE(QFileInfo::exists(LegacyLanguageConfigFileName()));
  }
  // The file is two lines, UTF-8 without byte-order mark, CR LF.
  EXPECT_EQ(test::ReadFileBytes(LanguageConfigFileName()),
            QByteArray("langKey=fr-FR\r\nlangDisplay=\xE7\xB9\x81\xE9\xAB\x94\xE4\xB8\xAD\xE6\x96\x87\r\n"));

  // An existing choice is not overwritten by the legacy file.
  test::WriteStoredChoice(QStringLiteral("en-US"), QStringLiteral("English"));
  // The older file from the last case still says fr-FR, so reading en-US here shows that it was
  // not consulted again.
  TLanguageConfig again;
  EXPECT_EQ(again.GetDefaultLanguageID().LangKey, QStringLiteral("en-US"));
}

TEST(LanguageConfig, MissingOrUnwritableFileGivesEmptyChoiceAndALogLine) {
  TLanguageConfig config;
  // Without a stored choice the result equals a default-constructed identifier; no language is
  // substituted at this level.
  EXPECT_EQ(config.GetDefaultLanguageID(), TFeskLanguageID());

  auto appender = std::make_shared<test::MemoryAppender>();
  TLogger::GetInstance().AddAppender(appender);
  // A folder where the file should be makes the write fail.
  QDir().mkpath(LanguageConfigFileName());
  // The failed write must not throw: the caller sees a normal return and the log line is the only
  // trace.
  config.SaveDefaultLanguage({TFeskLangCode::en_US, QStringLiteral("en-US"), QStringLiteral("English")});
  ASSERT_EQ(appender->lines.size(), 1);
  EXPECT_TRUE(appender->lines[0].startsWith(QStringLiteral("TLanguageConfig.SaveDefaultLanguage")));
  TLogger::GetInstance().RemoveAppender(QStringLiteral("memory"));
}

TEST(LanguageTables, EveryBuiltInTableHoldsEveryIdentifierAndNothingElse) {
  FakeLocale locale;
  RecordingCallback callback;
  TLanguageMessageLoader loader(&locale, &callback);
  for (const auto& language : BuiltInLanguages()) {
    // The language is passed as its own fallback, so a gap in the table could not be filled from
    // another language and would show up as a callback.
    const TFeskMessageStrs strs = loader.LoadLanguage(language, language);
    EXPECT_EQ(callback.calls, 0) << language.LangKey.toStdString() << callback.lastInfo.toStdString();
    EXPECT_FALSE(strs[TFeskMessageID::msgOK].isEmpty());

    QFile resource(QStringLiteral(":/lang/") + BuiltInTableResourceName(language.LangKey).toLower());
    ASSERT_TRUE(resource.open(QIODevice::ReadOnly));
    const QByteArray bytes = resource.readAll();
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF")) << "byte-order mark";
    int keys = 0;
    // The three bytes of the mark are cut off before decoding, so the first line starts with its
    // own text.
    for (const QString& line : QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"))) {
      if (line.isEmpty() || line.startsWith(u';')) continue;
      ++keys;
      EXPECT_TRUE(MessageIDFromKey(line.section(u'=', 0, 0)).has_value()) << line.toStdString();
    }
    // Together with the checks above this makes the table exact: no callback means no identifier
    // is absent, each key found is known, and a duplicate would push the count above the number of
    // identifiers.
    EXPECT_EQ(keys, kMessageIDCount) << language.LangKey.toStdString();
  }
  EXPECT_EQ(loader.LoadLanguage(BuiltInLanguages()[2], BuiltInLanguages()[2])[TFeskMessageID::msgOK],
            QStringLiteral("OK"));
}

TEST(LanguageTables, MessageNamesInTheSourcesExist) {
  // Names looked up at run time by text cannot be checked by the compiler.
  const QString root = QDir::cleanPath(test::FixturePath(QStringLiteral("../..")));
  // Guards against a wrong root: walking a folder that does not exist finds no files, and the test
  // would pass without having looked at anything.
  ASSERT_TRUE(QFileInfo::exists(root + QStringLiteral("/src/foundation/message_ids.h"))) << root.toStdString();
  // A literal followed by "+" is a prefix ("msgComTitle" + type) and is skipped.
  const QRegularExpression name(QStringLiteral("\"(msg[A-Z][A-Za-z0-9_]*)\"\\)?\\s*(\\+)?"));
  QStringList unknown;
  int seen = 0;
  // A std::function, because the lambda calls itself for subfolders and needs a named object it
  // can capture by reference.
  std::function<void(const QString&)> walk = [&](const QString& dir) {
    for (const QFileInfo& info : QDir(dir).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
      if (info.isDir()) {
        walk(info.filePath());
        continue;
      }
      if (!info.fileName().endsWith(QLatin1String(".cpp")) && !info.fileName().endsWith(QLatin1String(".h"))) {
        continue;
      }
      const QString text = QString::fromUtf8(test::ReadFileBytes(info.filePath()));
      for (const auto& m : name.globalMatch(text)) {
        // The second group holds a plus sign after the literal, also when a closing parenthesis
        // stands between them, as in QStringLiteral("msgComTitle") + type. Such a text is only the
        // start of a name and would wrongly be reported as unknown.
        if (m.hasCaptured(2)) continue;
        ++seen;
        if (!MessageIDFromName(m.captured(1))) unknown << info.fileName() + QLatin1Char(':') + m.captured(1);
      }
    }
  };
  walk(root + QStringLiteral("/src"));
  EXPECT_TRUE(unknown.isEmpty()) << unknown.join(QLatin1Char(' ')).toStdString() << " of " << seen;
}

TEST(LanguageMessageLoader, FurtherLanguageTakesEnglishForMissingKeysAndReportsThem) {
  const TFeskLanguageID english = BuiltInLanguages()[2];
  const TFeskLanguageID french{TFeskLangCode::custom, QStringLiteral("fr-FR"), QStringLiteral("Français")};
  // The first list names keys left out of the table, the second gives raw lines that test special
  // cases: trailing blanks, the marker for an intended empty text, an empty value, odd comment
  // lines, an unknown key and escaped line breaks. The remaining texts are the English ones with
  // "FR " in front.
  test::WriteFurtherTable(french.LangKey, QStringLiteral("FR "),
                          {QStringLiteral("Cancel"), QStringLiteral("Help"), QStringLiteral("Exit")},
                          {QStringLiteral("Finish=Terminer\t"), QStringLiteral("Yes=__IgnoreDataValue__"),
                           QStringLiteral("No="), QStringLiteral(" ;Close=Fermer"),
                           QStringLiteral(" ; comment without equals"), QStringLiteral("UnknownKey=x"),
                           QStringLiteral("DragAppendRow=Un\\r\\nDeux")});
  FakeLocale locale;
  RecordingCallback callback;
  TLanguageMessageLoader loader(&locale, &callback);
  // The first argument is the language that fills gaps, the second the one wanted; swapping them
  // would load English.
  const TFeskMessageStrs strs = loader.LoadLanguage(english, french);

  EXPECT_EQ(strs[TFeskMessageID::msgOK], QStringLiteral("FR OK"));
  EXPECT_EQ(strs[TFeskMessageID::msgCancel], QStringLiteral("Cancel"));
  EXPECT_EQ(strs[TFeskMessageID::msgHelp], QStringLiteral("Help"));
  EXPECT_EQ(strs[TFeskMessageID::msgFinish], QStringLiteral("Terminer"));
  // The marker stands for a text that is empty on purpose: it gives an empty string and is not
  // reported. A plain empty value, as for No, counts as missing and takes the English text.
  EXPECT_EQ(strs[TFeskMessageID::msgYes], QString());
  EXPECT_EQ(strs[TFeskMessageID::msgNo], QStringLiteral("No"));
  EXPECT_EQ(strs[TFeskMessageID::msgClose], QStringLiteral("FR Close"));  // not a comment, but no key
  EXPECT_EQ(strs[TFeskMessageID::msgDragAppendRow], QStringLiteral("Un\r\nDeux"));
  // All gaps arrive in a single call, one per line. The keys come in a fixed order rather than the
  // order given above, so No stands between Cancel and Help, and the line break after the last one
  // leaves an empty final piece.
  EXPECT_EQ(callback.calls, 1);
  EXPECT_FALSE(callback.lastIsDefault);
  EXPECT_EQ(callback.lastInfo.split(QStringLiteral("\r\n")),
            (QStringList{QStringLiteral("Keyword: Cancel is missing"), QStringLiteral("Keyword: No is missing"),
                         QStringLiteral("Keyword: Help is missing"), QStringLiteral("Keyword: Exit is missing"),
                         QString()}));

  // The raw form keeps values exactly as stored.
  const TFeskMessageStrs raw = loader.LoadOrignLanguage(french);
  EXPECT_EQ(raw[TFeskMessageID::msgYes], QStringLiteral("__IgnoreDataValue__"));
  EXPECT_EQ(raw[TFeskMessageID::msgDragAppendRow], QStringLiteral("Un\\r\\nDeux"));
  // No fallback takes part in the raw form: a key left out of the table stays empty.
  EXPECT_EQ(raw[TFeskMessageID::msgCancel], QString());
}

TEST(LanguageMessageLoader, MissingUnnamedOrUnsafeTableFilesFail) {
  FakeLocale locale;
  RecordingCallback callback;
  TLanguageMessageLoader loader(&locale, &callback);
  const TFeskLanguageID english = BuiltInLanguages()[2];
  // A file one folder up that a crafted key would reach.
  test::WriteFurtherTable(QStringLiteral("fr-FR"), QString());
  // Puts a real, readable table where "../evil" would lead, so the load can fail only because the
  // key is refused and not because nothing is there.
  QFile::copy(LanguageTableFileName(QStringLiteral("fr-FR")), GetLanguagePath() + QStringLiteral("/../evil.property"));
  // Three ways to fail: a valid key without a file, a key that leaves the folder, and an empty
  // key. Only the empty one may end in an assertion error instead of the usual message.
  for (const QString& key : {QStringLiteral("de-DE"), QStringLiteral("../evil"), QStringLiteral("")}) {
    try {
      loader.LoadLanguage(english, {TFeskLangCode::custom, key, key});
      ADD_FAILURE() << key.toStdString();
    } catch (const EOlvarError& e) {
      EXPECT_EQ(e.Message(), QStringLiteral("Language file not found.")) << key.toStdString();
    } catch (const EAssertionFailed&) {
      EXPECT_TRUE(key.isEmpty());
    }
  }
  EXPECT_THROW(loader.LoadOrignLanguage({TFeskLangCode::custom, QStringLiteral("de-DE"), QString()}), Exception);
  // A table that cannot be loaded at all is signalled by the exception alone, not as a list of
  // missing keys.
  EXPECT_EQ(callback.calls, 0);
}

TEST(LanguageFiles, FarTooLargeFilesAreDamagedKeptAsideAndGiveTheDefaults) {
  FakeLocale locale;
  test::MakeOversizedFile(LanguageListFileName());
  TLanguageListLoader list(&locale);
  // The list and the stored choice have defaults to fall back on, so their oversized files cause
  // no exception here. The message table below has none and must throw. In all three cases the
  // file is kept as a backup.
  EXPECT_EQ(Keys(list.GetApplyLanguages()), kBuiltIn);
  EXPECT_TRUE(test::KeptAsBackup(LanguageListFileName()));

  test::MakeOversizedFile(LanguageConfigFileName());
  EXPECT_EQ(TLanguageConfig().GetDefaultLanguageID(), TFeskLanguageID());
  EXPECT_TRUE(test::KeptAsBackup(LanguageConfigFileName()));

  RecordingCallback callback;
  TLanguageMessageLoader loader(&locale, &callback);
  const QString table = LanguageTableFileName(QStringLiteral("fr-FR"));
  test::MakeOversizedFile(table);
  try {
    loader.LoadLanguage(BuiltInLanguages()[2], {TFeskLangCode::custom, QStringLiteral("fr-FR"), QString()});
    ADD_FAILURE() << "an oversized table was read";
  } catch (const EOlvarError& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("is damaged"))) << e.Message().toStdString();
  }
  EXPECT_TRUE(test::KeptAsBackup(table));
  EXPECT_EQ(callback.calls, 0);
}

TEST(LanguageMessageLoader, ExportWritesUtf16MessagesSectionAndRefusesUnsafeKeys) {
  FakeLocale locale;
  RecordingCallback callback;
  TLanguageMessageLoader loader(&locale, &callback);
  TFeskMessageStrs strs;
  strs[TFeskMessageID::msgOK] = QStringLiteral("D'accord");
  ASSERT_TRUE(loader.SaveOriginLanguage({TFeskLangCode::custom, QStringLiteral("fr-FR"), QString()}, strs));
  const QByteArray bytes = test::ReadFileBytes(LanguageTableFileName(QStringLiteral("fr-FR")));
  ASSERT_TRUE(bytes.startsWith("\xFF\xFE"));
  // Skips the two bytes of the mark and halves the rest, because the length is counted in 16-bit
  // units: 202 bytes in all make 100 units.
  const QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2),
                                          (bytes.size() - 2) / 2);
  // Identifiers without a text are written too, as a key with nothing after the equals sign, so
  // the exported file lists Cancel although only OK was set.
  EXPECT_TRUE(text.startsWith(QStringLiteral("[Messages]\r\nOK=D'accord\r\nCancel=\r\n"))) << text.left(80).toStdString();
  EXPECT_EQ(loader.LoadOrignLanguage({TFeskLangCode::custom, QStringLiteral("fr-FR"), QString()})[TFeskMessageID::msgOK],
            QStringLiteral("D'accord"));

  // Saving reports a refused key by returning false, where loading throws, and the check below
  // makes sure nothing was written outside the language folder.
  EXPECT_FALSE(loader.SaveOriginLanguage({TFeskLangCode::custom, QStringLiteral("../../x"), QString()}, strs));
  EXPECT_FALSE(QFileInfo::exists(GetLanguagePath() + QStringLiteral("/../../x.property")));
}

TEST(LanguageKeys, OnlyPlainLanguageTagsNameFiles) {
  // Two or three letters are accepted alone or followed by further parts, which covers script and
  // region as in zh-Hant-TW.
  for (const char* good : {"en-US", "fr-FR", "zh-Hant-TW", "de", "ast-ES"}) {
    EXPECT_TRUE(IsValidLanguageKey(QString::fromLatin1(good))) << good;
  }
  // Dots, slashes, blanks and underscores are refused, so a key can neither leave the folder nor
  // bring its own file extension. Parts that are empty or too short, as in "en-" and "a-b", fail
  // as well.
  for (const char* bad : {"", "e", "en_US", "../en-US", "en-US/..", "en US", "en-", "a-b", "en-US.property"}) {
    EXPECT_FALSE(IsValidLanguageKey(QString::fromLatin1(bad))) << bad;
  }
}

}  // namespace
}  // namespace tavlo
