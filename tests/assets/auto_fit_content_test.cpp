// The auto-fit content: unpacking the built package at start-up, reading it,
// and the generators of names, dates, filler text and pictures.

#include <gtest/gtest.h>

#include <QDate>
#include <QFile>
#include <QSet>
#include <QTime>
#include <zip.h>

#include "assets/auto_fit_support.h"
#include "assets/icon_package_writer.h"
#include "foundation/errors.h"

namespace tavlo {
namespace {

using test::AutoFitFolder;

// Checks the auto-fit content from package to generated value. ExtractResource unpacks the zip
// into the content folder when the folder's resource.cfg is missing, unreadable or below version
// 5; TAutoFitCategorys reads that file, and the string and image builders draw their values from
// it. The unpacking tests plant a folder state and look at what is left afterwards, while the
// content tests start from a freshly unpacked folder. The manager and the categories are
// process-wide singletons, so state carries over from case to case unless it is reset.
QStringList FitPackageEntries() {
  QStringList names;
  int error = 0;
  zip_t* archive = zip_open(QFile::encodeName(test::AutoFitPackage()).constData(), ZIP_RDONLY, &error);
  // An archive that cannot be opened yields an empty list, which the caller's check on the entry
  // count turns into a failure.
  if (archive == nullptr) return names;
  for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i)
    names << QString::fromUtf8(zip_get_name(archive, static_cast<zip_uint64_t>(i), 0));
  // Closes the archive without writing anything back, which suits a read-only use.
  zip_discard(archive);
  return names;
}

// Creates the parent folders first, because the cases delete the whole content folder before
// planting.
void PlantFitFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  test::WriteFileBytes(path, bytes);
}

class AutoFitUnpackTest : public testing::Test {
 protected:
  // Not named by the tests, which reach its paths through static methods; gtest builds a new one
  // for each test and destroys it afterwards.
  AutoFitFolder folder;
};

TEST_F(AutoFitUnpackTest, AMissingOutdatedOrUnreadableContentFolderIsRebuiltFromThePackageAtVersion5) {
  const QStringList entries = FitPackageEntries();
  // Guards the loop over the entries below: with an empty list it would check nothing and still
  // pass.
  ASSERT_GT(entries.size(), 32);
  struct Case {
    const char* name;
    std::function<void()> plant;
    // The version read before unpacking. 0 stands for a missing folder, a missing or unparsable
    // file, and a version that is not a number: the text "5" reads as 0, so it does not pass for
    // the current version.
    int versionBefore;
  };
  const std::vector<Case> cases{
      {"no folder", [] {}, 0},
      {"no resource.cfg", [] { PlantFitFile(AutoFitFolder::Target() + QStringLiteral("/stale.txt"), "old"); }, 0},
      {"version 4",
       [] {
         PlantFitFile(AutoFitFolder::Config(), R"({"version":4,"categorys":{}})");
         PlantFitFile(AutoFitFolder::Target() + QStringLiteral("/image/old/stale.png"), "old");
       },
       4},
      {"unreadable resource.cfg", [] { PlantFitFile(AutoFitFolder::Config(), "{ not json"); }, 0},
      {"version as text", [] { PlantFitFile(AutoFitFolder::Config(), R"({"version":"5"})"); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The case before left a complete version 5 folder, which would make unpacking unnecessary
    // here.
    QDir(AutoFitFolder::Target()).removeRecursively();
    // Both singletons outlive a case; the reset makes the version and the count checked below come
    // from this unpacking.
    TAutoFitManager::Reset();
    TAutoFitCategorys::Reset();
    c.plant();
    EXPECT_EQ(TAutoFitManager::ReadConfigVersion(AutoFitFolder::Config()), c.versionBefore);
    EXPECT_TRUE(TAutoFitManager::NeedExtract(AutoFitFolder::Target()));
    AutoFitFolder::Unpack();
    EXPECT_EQ(TAutoFitManager::ReadConfigVersion(AutoFitFolder::Config()), 5);
    EXPECT_EQ(TAutoFitCategorys::I().Version(), 5);
    EXPECT_EQ(TAutoFitManager::I().GetResourceCount(), 2);
    // Compares with the package's own list, so a file added to the package is covered without a
    // change here.
    for (const QString& entry : entries)
      EXPECT_TRUE(QFileInfo(AutoFitFolder::Target() + u'/' + entry).isFile()) << entry.toStdString();
    // The planted leftovers must be gone: the folder is replaced, not merged with the package.
    EXPECT_FALSE(QFileInfo::exists(AutoFitFolder::Target() + QStringLiteral("/stale.txt")));
    EXPECT_FALSE(QFileInfo::exists(AutoFitFolder::Target() + QStringLiteral("/image/old")));
  }
}

TEST_F(AutoFitUnpackTest, ACurrentOrNewerContentFolderIsLeftAlone) {
  // 5 is the boundary, equal to the package's version, and 6 lies above it; neither may be
  // overwritten.
  for (const int version : {5, 6}) {
    SCOPED_TRACE(version);
    QDir(AutoFitFolder::Target()).removeRecursively();
    const QByteArray config = QStringLiteral(R"({"version":%1,"categorys":{}})").arg(version).toUtf8();
    PlantFitFile(AutoFitFolder::Config(), config);
    PlantFitFile(AutoFitFolder::Target() + QStringLiteral("/mine.txt"), "kept");
    EXPECT_FALSE(TAutoFitManager::NeedExtract(AutoFitFolder::Target()));
    TAutoFitManager::ExtractResource(test::AutoFitPackage(), AutoFitFolder::Target());
    // Work on the thread pool ends first, then the events it posted to this thread run. Checking
    // sooner could miss a late overwrite and pass wrongly.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(test::ReadFileBytes(AutoFitFolder::Config()), config);
    EXPECT_TRUE(QFileInfo::exists(AutoFitFolder::Target() + QStringLiteral("/mine.txt")));
    // The planted folder has no pictures, so an image folder here could only have come from the
    // package.
    EXPECT_FALSE(QFileInfo::exists(AutoFitFolder::Target() + QStringLiteral("/image")));
  }
}

TEST_F(AutoFitUnpackTest, APackageWithAnEntryLeavingTheFolderIsRefusedAndNothingLandsOutside) {
  const QString packages = test::MakeTempFolder(QStringLiteral("fitzip"));
  // Three ways out of the folder: a climb from its root, an absolute path, and a climb hidden
  // behind a subfolder, since image/../../x comes down to ../x.
  for (const QString& bad : {QStringLiteral("../x"), QStringLiteral("/tmp/fit_abs_x"), QStringLiteral("image/../../x")}) {
    SCOPED_TRACE(bad.toStdString());
    QDir(AutoFitFolder::Target()).removeRecursively();
    TAutoFitManager::Reset();
    // Version 4 makes the unpacking due. With a current version the package would not be unpacked
    // and the refusal would go untested.
    PlantFitFile(AutoFitFolder::Config(), R"({"version":4})");
    const QString package = packages + QStringLiteral("/bad.zip");
    // The harmless entry comes first, so the package is not bad from its very first entry.
    ASSERT_TRUE(test::WriteZip(package, {{QStringLiteral("resource.cfg"), R"({"version":5})"}, {bad, "escaped"}}));
    TAutoFitManager::ExtractResource(package, AutoFitFolder::Target());
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    // Both relative entries would land here, next to the content folder.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(AutoFitFolder::Target()).absolutePath() + QStringLiteral("/x")));
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/fit_abs_x")));
    // The folder kept what it had; the refused entries never reached it.
    EXPECT_EQ(QDir(AutoFitFolder::Target()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("resource.cfg")});
  }
}

TEST_F(AutoFitUnpackTest, WithoutAPackageTheFeatureHasNoCategories) {
  // The temporary folder is new and holds no such zip. The count must then be 0, where a
  // successful unpacking gives 2.
  TAutoFitManager::ExtractResource(test::MakeTempFolder() + QStringLiteral("/none.zip"), AutoFitFolder::Target());
  QThreadPool::globalInstance()->waitForDone();
  QCoreApplication::processEvents();
  EXPECT_EQ(TAutoFitManager::I().GetResourceCount(), 0);
  EXPECT_FALSE(TAutoFitManager::I().IsFirstLoaded());
}

// ---- content and generators ----

class AutoFitContentTest : public testing::Test {
 protected:
  // An ASSERT inside Unpack would merely leave Unpack. The wrapper makes it fatal for SetUp too,
  // and gtest then skips the test body.
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(AutoFitFolder::Unpack()); }

  // Key 0 gives the male names and key 1 the female ones, split from one comma-separated string.
  // The content must be loaded already, as the items are dereferenced without a check.
  static QStringList NameList(int key) {
    auto* text = dynamic_cast<TStringResourceCategory*>(TAutoFitCategorys::I().GetResourceCfg(TAutoFitType::ftText));
    return text->GetItem(TAutoFitTextDataType::dtPeopleName)->GetItem(key)->Info.split(u',');
  }
  // What info means depends on the kind: for names it is 0 for male, 1 for female and 2 for both,
  // for dates it is the format string.
  static TAutoFitParams Text(TAutoFitTextDataType kind, QVariant info = {}) {
    TAutoFitParams params;
    params.StringDataType = kind;
    params.AdditionalInfo = std::move(info);
    return params;
  }

  AutoFitFolder folder;
};

TEST_F(AutoFitContentTest, TheShippedContentHasItsTitlesNamesAddressesUnderExampleDomainsAndPictures) {
  const TAutoFitCategorys& content = TAutoFitCategorys::I();
  ASSERT_EQ(content.GetCount(), 2);
  EXPECT_EQ(content.GetResourceCfg(TAutoFitType::ftText)->Title, QStringLiteral("Text"));
  const TResourceCategory* pictures = content.GetResourceCfg(TAutoFitType::ftImage);
  QStringList folders;
  for (const auto& child : pictures->Items) folders << static_cast<TImageResourceChildCategory*>(child.get())->Category;
  EXPECT_EQ(folders, (QStringList{"avatar", "scenery", "product", "food"}));
  TAutoFitImageResourceBuilder images(content.ImageFolder());
  for (const QString& category : folders) EXPECT_EQ(images.Candidates(category).size(), 8) << category.toStdString();
  EXPECT_GE(NameList(0).size(), 30);
  EXPECT_GE(NameList(1).size(), 30);
  TAutoFitStringResourceBuilder builder(content);
  for (const QString& mail : builder.GetResources(Text(TAutoFitTextDataType::dtEmail), 60)) {
    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^[a-z]+@([a-z]+\.)?example\.(com|net|org)$)")).match(mail).hasMatch())
        << mail.toStdString();
  }
  // The titles follow the language.
  ASSERT_TRUE(GetLanguageManager().SwitchLanguage(QStringLiteral("zh-CN")));
  // Titles are taken over when the content is read, so the switch needs a reload. The reference
  // above names the same singleton and sees the new titles.
  TAutoFitCategorys::I().Reload();
  EXPECT_EQ(content.GetResourceCfg(TAutoFitType::ftText)->Title, QStringLiteral("文本"));
}

TEST_F(AutoFitContentTest, BothNameKindsDrawFromBothListsAndTheMaleKindOnlyFromItsOwn) {
  const QStringList maleList = NameList(0);
  const QStringList femaleList = NameList(1);
  const QSet<QString> male(maleList.begin(), maleList.end());
  const QSet<QString> female(femaleList.begin(), femaleList.end());
  TAutoFitStringResourceBuilder builder(TAutoFitCategorys::I());
  QSet<QString> both;
  // Draws are random, so many are needed: at even odds for the two lists, the chance that one of
  // them is missing from 300 draws is 2 * 0.5^300.
  for (int i = 0; i < 300; ++i) both << builder.GetResource(Text(TAutoFitTextDataType::dtPeopleName, 2));
  EXPECT_TRUE(both.intersects(male));
  EXPECT_TRUE(both.intersects(female));
  EXPECT_TRUE((male + female).contains(both));
  for (int i = 0; i < 100; ++i) {
    const QString name = builder.GetResource(Text(TAutoFitTextDataType::dtPeopleName, 0));
    EXPECT_TRUE(male.contains(name)) << name.toStdString();
  }
  // Fewer than 30 values come distinct.
  const QStringList list = builder.GetResources(Text(TAutoFitTextDataType::dtPeopleName, 1), 25);
  // Duplicates would shrink the set below 25. The check needs a list with at least that many
  // different names.
  EXPECT_EQ(QSet<QString>(list.begin(), list.end()).size(), 25);
}

TEST_F(AutoFitContentTest, DatesFollowTheFormatTheLocaleAndTheChineseForms) {
  // Month, day, minute and second have one digit each, so the expected 03, 05, 05 and 09 also
  // prove the zero padding.
  const QDateTime moment(QDate(2019, 3, 5), QTime(14, 5, 9));
  // Finnish writes times with dots. The colons in the next check show that a format with just a
  // time is followed as written, whatever the locale.
  QLocale::setDefault(QLocale(QLocale::Finnish, QLocale::Finland));
  EXPECT_EQ(FormatDate(QStringLiteral("hh:mm:ss"), moment), QStringLiteral("14:05:09"));
  EXPECT_EQ(FormatDate(QStringLiteral("yyyy-MM-dd"), moment), QStringLiteral("2019-03-05"));
  // With a date and a time the locale's own form stands, "." between the Finnish time parts.
  EXPECT_TRUE(FormatDate(QStringLiteral("yyyy-MM-dd hh:mm:ss"), moment).contains(QStringLiteral("14.05.09")));
  ASSERT_TRUE(GetLanguageManager().SwitchLanguage(QStringLiteral("zh-CN")));
  // The year is converted digit by digit, 2, 0, 1, 9, and not spelled as a counted number.
  EXPECT_EQ(NumToZHNum(2019), QStringLiteral("二〇一九"));
  EXPECT_EQ(FormatDate(QStringLiteral("NR"), moment), QStringLiteral("二〇一九年三月五日"));
  EXPECT_EQ(FormatDate(QStringLiteral("NRX"), moment), QStringLiteral("二〇一九年三月五日星期二"));
  EXPECT_EQ(FormatDate(QStringLiteral("N"), moment), QStringLiteral("二〇一九年三月"));
  ASSERT_TRUE(GetLanguageManager().SwitchLanguage(QStringLiteral("en-US")));
  // Outside Chinese the letters have no special meaning and come back unchanged.
  EXPECT_EQ(FormatDate(QStringLiteral("NR"), moment), QStringLiteral("NR"));
  // A drawn date lies within ten years before now.
  TAutoFitStringResourceBuilder builder(TAutoFitCategorys::I());
  for (int i = 0; i < 50; ++i) {
    // Written and read back with the same format; a draw that ignored it would give an invalid
    // date.
    const QDate date = QDate::fromString(builder.GetResource(Text(TAutoFitTextDataType::dtDates, QStringLiteral("yyyy-MM-dd"))),
                                         QStringLiteral("yyyy-MM-dd"));
    ASSERT_TRUE(date.isValid());
    EXPECT_LE(date, QDate::currentDate());
    // One year wider than the ten-year range, so a draw at its far edge still passes.
    EXPECT_GT(date, QDate::currentDate().addYears(-11));
  }
}

TEST_F(AutoFitContentTest, FillerTextStaysWithinItsLengths) {
  TAutoFitStringResourceBuilder builder(TAutoFitCategorys::I());
  for (const bool multi : {false, true}) {
    TAutoFitParams params = Text(TAutoFitTextDataType::dtText);
    params.NeedMultiText = multi;
    // A single paragraph is held to the upper limit alone; several paragraphs must also keep at
    // least 10 - 4 = 6 characters after trimming.
    params.TextLength = {10, 30};
    for (int i = 0; i < 300; ++i) {
      const QString text = builder.GetResource(params);
      ASSERT_LE(text.size(), 30) << text.toStdString();
      // Several paragraphs reach the length before the four leading blanks are
      // trimmed; one paragraph may end in the blank it was cut at.
      if (multi) {
        ASSERT_GE(text.size(), 10 - 4) << text.toStdString();
        EXPECT_EQ(text, text.trimmed());
      }
    }
  }
  // A short article is never empty, or filling the rest of a length would not end.
  for (int length = 1; length <= 6; ++length) {
    for (int i = 0; i < 50; ++i) {
      const QString article = BuilderLoremIpsumArticle(length);
      ASSERT_FALSE(article.trimmed().isEmpty()) << length;
      // Measured without the blanks around it, so these may come on top of the asked length.
      EXPECT_LE(article.trimmed().size(), length) << article.toStdString();
    }
  }
}

TEST_F(AutoFitContentTest, ListRequestsEndEvenWhenTheSourceIsShorterThanTheCount) {
  const QString config = test::MakeTempFolder(QStringLiteral("fitcfg")) + QStringLiteral("/resource.cfg");
  test::WriteFileBytes(config, R"({"version":5,"categorys":{"ftText":{"items":{"dtPeopleName":{"items":{
      "ptMale":{"items":{"en":"Ann,Bob,Cid"}}}}}}}})");
  // An instance of its own, read from the given file; the shipped content in the singleton stays
  // as it is.
  TAutoFitCategorys small(config);
  ASSERT_TRUE(small.IsLoaded());
  TAutoFitStringResourceBuilder builder(small);
  const TAutoFitParams names = Text(TAutoFitTextDataType::dtPeopleName, 0);
  const QStringList fifty = builder.GetResources(names, 50);
  // Three names cannot give 50 different values, so the builder has to start repeating to reach
  // the count.
  EXPECT_EQ(fifty.size(), 50);
  EXPECT_EQ(QSet<QString>(fifty.begin(), fifty.end()), (QSet<QString>{"Ann", "Bob", "Cid"}));
  // A source that always draws the same value still ends.
  SetAutoFitRandomSource([](quint32) { return 0u; });
  // Each draw is 0 and yields the first name. Three names would suffice for three distinct values,
  // so a builder that insisted on distinct ones would never finish here.
  EXPECT_EQ(builder.GetResources(names, 3), (QStringList{"Ann", "Ann", "Ann"}));
}

TEST_F(AutoFitContentTest, PicturesAskedForMoreThanTheCategoryHoldsComeOnceEachFirst) {
  const QString images = test::MakeTempFolder(QStringLiteral("fitimg"));
  QDir().mkpath(images + QStringLiteral("/pair"));
  // Pictures of the folder with the _e suffix belong to the same category, so "pair" has two
  // candidates from two folders.
  QDir().mkpath(images + QStringLiteral("/pair_e"));
  test::WriteFileBytes(images + QStringLiteral("/pair/a.png"), test::PngBytes(0xFF0000FF));
  test::WriteFileBytes(images + QStringLiteral("/pair_e/b.png"), test::PngBytes(0xFF00FF00));
  // Must not be offered: the two pictures alone have to fill the first two places.
  test::WriteFileBytes(images + QStringLiteral("/pair/notes.txt"), "not a picture");
  TAutoFitImageResourceBuilder builder(images);
  TAutoFitParams params;
  params.FitType = TAutoFitType::ftImage;
  params.ImageCategory = QStringLiteral("pair");
  for (int i = 0; i < 20; ++i) {
    const QStringList five = builder.GetResources(params, 5);
    ASSERT_EQ(five.size(), 5);
    // The order is random, so the first two are compared as a set; the remaining three are repeats
    // and are left unchecked.
    EXPECT_EQ(QSet<QString>(five.begin(), five.begin() + 2),
              (QSet<QString>{images + QStringLiteral("/pair/a.png"), images + QStringLiteral("/pair_e/b.png")}));
  }
  params.ImageCategory = QStringLiteral("missing");
  // An unknown category ends with an empty list instead of looping for the three values asked for.
  EXPECT_TRUE(builder.GetResources(params, 3).isEmpty());
  EXPECT_EQ(builder.GetResource(params), QString());
}

TEST_F(AutoFitContentTest, AnUnknownFitTypeIsRefused) {
  try {
    // 7 is none of the fit types, so the call has to throw; reaching the line after it is the
    // failure.
    GetAutoFitResourceBuilder(static_cast<TAutoFitType>(7));
    FAIL() << "no error";
  } catch (const EOlvarError& e) {
    // Compared character for character, so the message text is fixed by this check.
    EXPECT_STREQ(e.what(), "Unkown fitType");
  }
  // The temporary owner lives until the end of the full expression, so the raw pointer is still
  // valid during the cast.
  EXPECT_NE(dynamic_cast<TAutoFitImageResourceBuilder*>(GetAutoFitResourceBuilder(TAutoFitType::ftImage).get()), nullptr);
}

}  // namespace
}  // namespace tavlo
