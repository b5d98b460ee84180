/*
 * Checks how enumeration values get their display texts. Types are registered with message ids or
 * fixed texts; a language-changed message on the bus then makes the manager refill its texts from
 * the installed message table. Look-ups raise an error until the first change, and for types or
 * values that are not registered. Registration after a change is filled at once. The last test
 * registers the whole built-in table and loads English through the real loader.
 */
#include <gtest/gtest.h>

#include "foundation/enum_str_manager.h"
#include "foundation/enum_str_table.h"
#include "foundation/errors.h"
#include "foundation/language_loaders.h"
#include "foundation/language_types.h"
#include "foundation/message_ids.h"
#include "foundation/message_strs.h"
#include "language_test_support.h"
#include "platform/message_bus.h"

// The sample enumerations bear real type names: a namespace of their own keeps
// them apart from the real ones where files are compiled together.
namespace tavlo::enum_str_test {
namespace {

enum class TFeskPlatform { MtMobile, MtPad, MtWeb, MtDesktop, MtBlank, MtCustom };
enum class TFeskAvatarStyle { Contact, Person, User, Profile, Doctor, Secret };
enum class TAssetSortType { stSortByName, stSortByDate };
enum class TNeverRegistered { nrOne, nrTwo };
// TAVLO_ENUM makes the value names known to the program. An error about the unregistered
// TDeclaredOnly can therefore say doSecond, while one about the plain TNeverRegistered can give
// just the ordinal.
TAVLO_ENUM(TFeskComStatus1, CsEnabled, CsInFocus, CsDisabled)
TAVLO_ENUM(TDeclaredOnly, doFirst, doSecond)

using M = TFeskMessageID;

// Covers the ways to register a type: from the built-in table with the names passed in, from the
// table with the names TAVLO_ENUM declared, and from an explicit list of fixed texts or message
// ids.
void RegisterSamples(TEnumStrManager& m) {
  m.RegisterEnumTypeFromTable<TFeskPlatform>(
      QStringLiteral("TFeskPlatform"), {QStringLiteral("MtMobile"), QStringLiteral("MtPad"), QStringLiteral("MtWeb"),
                                        QStringLiteral("MtDesktop"), QStringLiteral("MtBlank"),
                                        QStringLiteral("MtCustom")});
  // The third field is a plain text here, not a message id, so a language change leaves these
  // texts as they are.
  m.RegisterEnumType<TFeskAvatarStyle>(
      QStringLiteral("TFeskAvatarStyle"),
      {{TFeskAvatarStyle::Contact, "Contact", "Contact"}, {TFeskAvatarStyle::Person, "Person", "Person"},
       {TFeskAvatarStyle::User, "User", "User"}, {TFeskAvatarStyle::Profile, "Profile", "Profile"},
       {TFeskAvatarStyle::Doctor, "Doctor", "Doctor"}, {TFeskAvatarStyle::Secret, "Secret", "Secret"}});
  m.RegisterEnumTypeFromTable<TFeskComStatus1>();
  // Listed out of order on purpose: ordinals, not list positions, decide.
  m.RegisterEnumType<TAssetSortType>(QStringLiteral("TAssetSortType"),
                                     {{TAssetSortType::stSortByDate, "stSortByDate", M::msgSortByTime},
                                      {TAssetSortType::stSortByName, "stSortByName", M::msgSortByName}});
}

// Gives each message id a text made from its key, so that a look-up reveals which id it went
// through. The web text is a parameter so that a test can tell one language change from the next.
TFeskMessageStrs SampleTable(const QString& web) {
  TFeskMessageStrs strs;
  for (int i = 0; i < kMessageIDCount; ++i) {
    strs[static_cast<M>(i)] = QStringLiteral("text of ") + MessageIDKey(static_cast<M>(i));
  }
  strs[M::msgNewProjectWeb] = web;
  strs[M::msgSortByTime] = QStringLiteral("Sort by time");
  return strs;
}

// Installs before publishing, because the manager takes its texts from the installed table when
// the message reaches it. The tests look texts up directly afterwards, so delivery has to be
// complete when Publish returns.
void ChangeLanguage(const TFeskMessageStrs& strs) {
  InstallMessageStrs(strs);
  platform::MessageBus::Default().Publish(TLanguageChangedMessage{});
}

// Returns the message of the Exception that f raises, or a marker if it raises none, so a missing
// error shows up as a plain text mismatch. Exceptions of other types pass through.
QString ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const Exception& e) {
    return e.Message();
  }
  return QStringLiteral("(no error)");
}

// The tests install texts process-wide; each leaves none behind.
class EnumStrManager : public testing::Test {
 protected:
  void TearDown() override { InstallMessageStrs(TFeskMessageStrs()); }
};
// Adds nothing but a suite name of its own; the clean-up is inherited.
class EnumStrTable : public EnumStrManager {};

TEST_F(EnumStrManager, LookUpsFailUntilTheFirstLanguageChange) {
  TEnumStrManager m;
  RegisterSamples(m);
  // The type is registered but has no texts yet. That gives the same error as an unknown type,
  // though with the value's name instead of its number.
  EXPECT_EQ(ErrorOf([&] { m.GetEnumStr(TFeskComStatus1::CsInFocus); }),
            QStringLiteral("枚举类型: TFeskComStatus1.CsInFocus未注册"));
  EXPECT_EQ(ErrorOf([&] { m.GetEnumStr(TFeskPlatform::MtWeb); }),
            QStringLiteral("枚举类型: TFeskPlatform.MtWeb未注册"));
  ChangeLanguage(SampleTable(QStringLiteral("Web")));
  // The expected spelling comes from the message key, not from the enumeration.
  EXPECT_EQ(m.GetEnumStr(TFeskComStatus1::CsInFocus), QStringLiteral("text of PropInfoucs"));
  EXPECT_EQ(m.GetEnumStr(TFeskPlatform::MtWeb), QStringLiteral("Web"));
  EXPECT_EQ(m.GetEnumNameStr(QStringLiteral("TFeskPlatform"), 0), QStringLiteral("text of NewProjectMobile"));
  EXPECT_EQ(m.GetEnumStr(TAssetSortType::stSortByDate), QStringLiteral("Sort by time"));
  // Ordinal 1 is stSortByDate although RegisterSamples lists it first.
  EXPECT_EQ(m.GetEnumKey(QStringLiteral("TAssetSortType"), 1), QStringLiteral("TAssetSortType.stSortByDate"));

  // Each change refills the texts; fixed texts stay as they are.
  ChangeLanguage(SampleTable(QStringLiteral("Toile")));
  EXPECT_EQ(m.GetEnumStr(TFeskPlatform::MtWeb), QStringLiteral("Toile"));
  EXPECT_EQ(m.GetEnumStr(TFeskAvatarStyle::Doctor), QStringLiteral("Doctor"));
}

TEST_F(EnumStrManager, UnregisteredTypesAndValuesRaiseTheNotRegisteredError) {
  TEnumStrManager m;
  RegisterSamples(m);
  ChangeLanguage(SampleTable(QStringLiteral("Web")));
  EXPECT_EQ(ErrorOf([&] { m.GetEnumStr(TNeverRegistered::nrTwo); }),
            QStringLiteral("枚举类型: TNeverRegistered.1未注册"));
  EXPECT_EQ(ErrorOf([&] { m.GetEnumStr(TDeclaredOnly::doSecond); }),
            QStringLiteral("枚举类型: TDeclaredOnly.doSecond未注册"));
  // The six values have the ordinals 0 to 5, so 6 is the first one past the end; having no name,
  // it appears as a number.
  EXPECT_EQ(ErrorOf([&] { m.GetEnumNameStr(QStringLiteral("TFeskPlatform"), 6); }),
            QStringLiteral("枚举类型: TFeskPlatform.6未注册"));
  // Type names are case-sensitive: ordinal 2 exists in TFeskPlatform, but the lower-case name
  // finds no type.
  EXPECT_EQ(ErrorOf([&] { m.GetEnumNameStr(QStringLiteral("tfeskplatform"), 2); }),
            QStringLiteral("枚举类型: tfeskplatform.2未注册"));
}

TEST_F(EnumStrManager, EmptyTextTakesTheFallbackAndNeverBreaksTheChange) {
  TEnumStrManager m;
  RegisterSamples(m);
  TFeskMessageStrs strs = SampleTable(QStringLiteral("Web"));
  strs[M::msgSortByTime] = QString();
  // A text of blanks alone is treated like an empty one.
  strs[M::msgNewProjectWeb] = QStringLiteral("  ");

  // No fallback source: the symbolic name is shown.
  ChangeLanguage(strs);
  EXPECT_EQ(m.GetEnumStr(TAssetSortType::stSortByDate), QStringLiteral("stSortByDate"));
  EXPECT_EQ(m.GetEnumStr(TFeskPlatform::MtWeb), QStringLiteral("MtWeb"));

  // The source answers for one of the two ids. For the other it returns an empty text, and the
  // look-up goes on to the symbolic name, which is why MtWeb stays below.
  m.SetFallbackText([](M id) {
    return id == M::msgSortByTime ? QStringLiteral("Sort by time") : QString();
  });
  // Same table as before; the repeated change refills the texts, now with the fallback source in
  // place.
  ChangeLanguage(strs);
  EXPECT_EQ(m.GetEnumStr(TAssetSortType::stSortByDate), QStringLiteral("Sort by time"));
  EXPECT_EQ(m.GetEnumStr(TFeskPlatform::MtWeb), QStringLiteral("MtWeb"));
  EXPECT_NO_THROW(m.CheckEnumType(QStringLiteral("TAssetSortType")));

  // The check step itself still reports an empty text.
  m.AddEnumStr(QStringLiteral("TAssetSortType.stSortByDate"), QString());
  EXPECT_EQ(ErrorOf([&] { m.CheckEnumType(QStringLiteral("TAssetSortType")); }),
            QStringLiteral("Key: TAssetSortType.stSortByDate not set data values."));
}

TEST_F(EnumStrManager, LateRegistrationIsFilledAtOnceAndBadOrdinalsAreRefused) {
  TEnumStrManager m;
  // Published while the manager has no types, so the text found below must have been filled in by
  // the registration itself.
  ChangeLanguage(SampleTable(QStringLiteral("Web")));
  RegisterSamples(m);
  EXPECT_EQ(m.GetEnumStr(TFeskPlatform::MtWeb), QStringLiteral("Web"));

  // Both entries carry ordinal 0, so ordinal 1 is missing even though the two names differ.
  EXPECT_THROW(m.RegisterEnumType<TAssetSortType>(
                   QStringLiteral("TAssetSortType"),
                   {{TAssetSortType::stSortByName, "stSortByName", M::msgSortByName},
                    {TAssetSortType::stSortByName, "stSortByDate", M::msgSortByTime}}),
               EAssertionFailed);
  // One value out of six: an incomplete list is refused too.
  EXPECT_THROW(m.RegisterEnumType<TFeskPlatform>(QStringLiteral("TFeskPlatform"),
                                                 {{TFeskPlatform::MtWeb, "MtWeb", M::msgNewProjectWeb}}),
               EAssertionFailed);
  // A refused registration leaves the earlier one in place.
  EXPECT_EQ(m.GetEnumStr(TAssetSortType::stSortByDate), QStringLiteral("Sort by time"));
}

TEST_F(EnumStrTable, EveryListedTypeGetsANonEmptyEnglishTextAndNamesMustMatch) {
  TEnumStrManager m;
  int keys = 0;
  for (const auto& entry : tavlo::EnumStrTable()) {
    QStringList names;
    for (const auto& value : entry.Values) names << value.Name;
    m.RegisterFromTable(entry.TypeName, names);
    keys += static_cast<int>(names.size());
  }
  // Both totals must be updated together with the table; a type or value added there fails here
  // first.
  EXPECT_EQ(tavlo::EnumStrTable().size(), 62u);
  EXPECT_EQ(keys, 227);

  test::FakeLocale locale;
  test::RecordingCallback callback;
  TLanguageMessageLoader loader(&locale, &callback);
  // The entry at index 2 has to stay English, since the texts expected below are.
  const TFeskLanguageID english = BuiltInLanguages()[2];
  ChangeLanguage(loader.LoadLanguage(english, english));
  // Needs its own loop after the language change, because before it no type has texts to check.
  for (const auto& entry : tavlo::EnumStrTable()) {
    EXPECT_NO_THROW(m.CheckEnumType(entry.TypeName)) << entry.TypeName.toStdString();
  }
  EXPECT_EQ(m.GetEnumNameStr(QStringLiteral("TFeskPlatform"), 2), QStringLiteral("Web"));
  EXPECT_EQ(m.GetEnumNameStr(QStringLiteral("TFeskAvatarStyle"), 4), QStringLiteral("Doctor"));
  EXPECT_EQ(m.GetEnumNameStr(QStringLiteral("TEnterpriseRole"), 0), QStringLiteral("Owner"));
  EXPECT_EQ(m.GetEnumNameStr(QStringLiteral("TDirection"), 1), QStringLiteral("Vertical"));

  // The right names in the wrong order are refused, since a name's position stands for its
  // ordinal.
  EXPECT_THROW(m.RegisterFromTable(QStringLiteral("TAssetSortType"),
                                   {QStringLiteral("stSortByDate"), QStringLiteral("stSortByName")}),
               EAssertionFailed);
  EXPECT_THROW(m.RegisterFromTable(QStringLiteral("TNotListed"), {QStringLiteral("a")}), EAssertionFailed);
}

}  // namespace
}  // namespace tavlo::enum_str_test
