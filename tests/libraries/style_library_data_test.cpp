// Style library files: both indexes, style files against the type defaults,
// loading one library or all of them, and the library package.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <pugixml.hpp>

#include "components/base/com_default_data.h"
#include "foundation/message_strs.h"
#include "libraries/stylelib/style_library_data.h"
#include "support/english_texts.h"
#include "support/log_lines.h"
#include "support/test_environment.h"

namespace tavlo::test {
namespace {

// Gives the raw text on disk, so that tests can check how a value is written and not just what it
// reads back as.
QString StyleFileText(const QString& path) { return QString::fromUtf8(ReadFileBytes(path)); }

// A style of the type with its style file written.
std::unique_ptr<TComStyleEntry> WrittenStyleEntry(TStyleLibrary& lib, const QString& id, const QString& type,
                                             const QList<QPair<QString, QVariant>>& values = {}) {
  // The entry keeps a pointer to the library, from which its file paths follow, so the library
  // must outlive it.
  auto entry = std::make_unique<TComStyleEntry>(&lib);
  entry->SetStyleID(id);
  entry->SetComTypeID(type);
  entry->SetOwner(QStringLiteral("me@example.com"));
  for (const auto& [key, value] : values) entry->AppendProp(key, value);
  QDir().mkpath(lib.StylesPath());
  // Saving also frees the entry's properties. The returned entry therefore holds none until
  // LoadFromFile is called.
  entry->SaveToFile();
  return entry;
}

class StyleLibraryDataTest : public ::testing::Test {
 protected:
  // The installed texts are global, so they are set once for the whole suite and forgotten after
  // its last test.
  static void SetUpTestSuite() { InstallMessageStrs(BuiltInTable(2)); }
  static void TearDownTestSuite() { ForgetInstalledTexts(); }
  // The folder ends in a slash, so tests can append a library identifier or a file name directly.
  void SetUp() override { folder = MakeTempFolder(QStringLiteral("stylelib")) + QLatin1Char('/'); }

  // A library folder below the test's folder, saved with the given styles.
  std::unique_ptr<TStyleLibrary> MakeLibrary(const QString& id) {
    // Nothing is read or written here; Load and Save are left to the caller. Calling it again with
    // the same identifier gives an empty object over the same folder, which is how tests read back
    // what an earlier object saved.
    auto lib = std::make_unique<TStyleLibrary>();
    lib->SetID(id);
    lib->SetName(QStringLiteral("Lib ") + id);
    lib->SetLibraryPath(folder + id);
    return lib;
  }

  QString folder;
};

TEST_F(StyleLibraryDataTest, TheAccountIndexReadsLenientlyAndKeepsFreeTextsThroughEncoding) {
  // Stored without "version"; "isModify" stands only beside a cloud identifier.
  WriteFileBytes(folder + QStringLiteral("index.xml"),
                 R"(<libs><lib id="A" name="one" isModify="True"/><lib id="B" libid="c9" isModify="True" version="3"/></libs>)");
  // The index reads from its folder only on Load. The file lacks a version, so "1.0" is filled in;
  // library A loses its isModify mark for want of a libid, and B keeps both its mark and its
  // version 3.
  TStyleLibraryIndex index(folder);
  index.Load();
  EXPECT_EQ(index.Version(), QStringLiteral("1.0"));
  ASSERT_EQ(index.Count(), 2);
  EXPECT_FALSE(index.Items(0)->IsModify());
  EXPECT_TRUE(index.Items(1)->IsModify());
  EXPECT_EQ(index.Items(1)->Version, 3);

  // The texts cover characters that XML must escape, letters outside ASCII, and blanks at both
  // ends that careless reading would trim.
  const QStringList texts{QStringLiteral("my \"blue\" & <grey> set"), QStringLiteral("按钮 样式"),
                          QStringLiteral("  edges  ")};
  for (const QString& text : texts) {
    SCOPED_TRACE(text.toStdString());
    index.Items(0)->Name = text;
    index.Items(0)->Description = text + QStringLiteral(" described");
    index.Save();
    const QString saved = StyleFileText(index.IndexFileName());
    EXPECT_TRUE(saved.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>")));
    EXPECT_FALSE(saved.contains(text));  // stored encoded
    // A second object reads the file afresh, so equal texts cannot come from the memory of the
    // first.
    TStyleLibraryIndex again(folder);
    again.Load();
    EXPECT_EQ(again.Items(0)->Name, text);
    EXPECT_EQ(again.Items(0)->Description, text + QStringLiteral(" described"));

    // The library's own index follows other rules than the account index: it has no XML
    // declaration, and its style names carry no encoding beyond XML escaping.
    auto lib = MakeLibrary(QStringLiteral("L1"));
    lib->SetName(text);
    lib->SetDescription(text);
    auto style = WrittenStyleEntry(*lib, QStringLiteral("S1"), QStringLiteral("Button"));
    // The style file was already written without this name, so the name read back below must come
    // from the library's index.
    style->SetStyleName(text);
    // The library takes over the entry, so it may not be used through this pointer afterwards.
    lib->AppendComStyle(std::move(style));
    lib->Save();
    const QString libText = StyleFileText(lib->IndexFile());
    EXPECT_FALSE(libText.startsWith(QStringLiteral("<?xml")));
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(libText.toUtf8().constData()));
    // The parser undoes XML escaping and nothing else; equality here shows that no further
    // encoding was applied.
    EXPECT_EQ(QString::fromUtf8(doc.child("lib").child("style").attribute("name").value()), text);  // unencoded
    auto loaded = MakeLibrary(QStringLiteral("L1"));
    loaded->Load();
    EXPECT_EQ(loaded->Name(), text);
    EXPECT_EQ(loaded->Description(), text);
    ASSERT_NE(loaded->FilterByComTypeID(QStringLiteral("Button")), nullptr);
    EXPECT_EQ(loaded->FilterByComTypeID(QStringLiteral("Button"))->GetItemByIndex(0)->StyleName(), text);
  }
}

TEST_F(StyleLibraryDataTest, AStyleFileHoldsOnlyWhatDiffersFromTheTypeDefaults) {
  auto lib = MakeLibrary(QStringLiteral("L1"));
  const TFeskComDefaultData* defaults = ComDefaultDataMaps().GetComDefaultData(QStringLiteral("Button"));
  ASSERT_NE(defaults, nullptr);
  const QString defaultColor = defaults->GetDefault(QStringLiteral("color"));
  // With an empty default the colour checks below would prove nothing, so the test stops here.
  ASSERT_FALSE(defaultColor.isEmpty());

  // Only "id" and "name": every default of the type.
  WriteFileBytes(lib->StylesPath() + QStringLiteral("bare.xml"), R"(<style id="bare" name=""/>)");
  TComStyleEntry bare(lib.get());
  // The identifier selects the file, here bare.xml, and the type selects the defaults that fill
  // whatever the file does not mention.
  bare.SetStyleID(QStringLiteral("bare"));
  bare.SetComTypeID(QStringLiteral("Button"));
  bare.LoadFromFile();
  // The file names no property, so the count must equal the number of defaults of the type.
  EXPECT_EQ(static_cast<int>(bare.Props().size()), defaults->size());
  QVariant value;
  ASSERT_TRUE(bare.TryGetValue(QStringLiteral("color"), value));
  EXPECT_EQ(value.toString(), defaultColor);

  // A default value is left out and reads back the same; others are written
  // encoded, integer kinds as signed 32-bit numbers.
  auto entry = WrittenStyleEntry(*lib, QStringLiteral("S1"), QStringLiteral("Button"),
                            {{QStringLiteral("color"), defaultColor},
                             {QStringLiteral("borderColor"), QVariant(qint32(-16777216))},
                             {QStringLiteral("textFontFamily"), QStringLiteral("Noto Sans")}});
  EXPECT_TRUE(entry->Props().empty());  // freed after writing
  const QString file = StyleFileText(entry->FileName());
  EXPECT_FALSE(file.contains(QStringLiteral("<color>")));
  // The signed number is 0xFF000000 read as 32 bits: 4278190080 - 4294967296 = -16777216.
  EXPECT_TRUE(file.contains(QStringLiteral("<borderColor>-16777216</borderColor>")));
  // Texts are stored encoded, with a blank written as a plus sign.
  EXPECT_TRUE(file.contains(QStringLiteral("<textFontFamily>Noto+Sans</textFontFamily>")));
  // The properties were freed by saving, so this reads them from the file again and restores the
  // omitted colour from the defaults.
  entry->LoadFromFile();
  ASSERT_TRUE(entry->TryGetValue(QStringLiteral("color"), value));
  EXPECT_EQ(value.toString(), defaultColor);
  ASSERT_TRUE(entry->TryGetValue(QStringLiteral("textFontFamily"), value));
  EXPECT_EQ(value.toString(), QStringLiteral("Noto Sans"));

  // A second read keeps the values it holds.
  entry->AppendProp(QStringLiteral("color"), QStringLiteral("1"));
  // The entry already holds properties, so the file must not replace them; otherwise the unsaved
  // colour "1" would be lost.
  entry->LoadFromFile();
  ASSERT_TRUE(entry->TryGetValue(QStringLiteral("color"), value));
  EXPECT_EQ(value.toString(), QStringLiteral("1"));
}

TEST_F(StyleLibraryDataTest, LoadingKeepsStylesWithFilesAndAllLibrariesPointToTheirOwnFolders) {
  for (const char* raw : {"LA", "LB"}) {
    const QString id = QString::fromLatin1(raw);
    auto lib = MakeLibrary(id);
    // Style identifiers begin with the library's identifier, which lets the checks below tell
    // whether an entry was assigned to the right library.
    lib->AppendComStyle(WrittenStyleEntry(*lib, id + QStringLiteral("-s1"), QStringLiteral("Button")));
    lib->AppendComStyle(WrittenStyleEntry(*lib, id + QStringLiteral("-s2"), QStringLiteral("Label")));
    // Listed without a file: dropped unless marked deleted.
    auto gone = std::make_unique<TComStyleEntry>(lib.get());
    gone->SetStyleID(id + QStringLiteral("-gone"));
    gone->SetComTypeID(QStringLiteral("Button"));
    lib->AppendComStyle(std::move(gone));
    auto deleted = std::make_unique<TComStyleEntry>(lib.get());
    deleted->SetStyleID(id + QStringLiteral("-deleted"));
    deleted->SetComTypeID(QStringLiteral("Button"));
    deleted->SetIsDeleted(true);
    lib->AppendComStyle(std::move(deleted));
    lib->Save();
  }
  QDir().mkpath(folder + QStringLiteral("LC/styles"));  // a third folder without index
  WriteFileBytes(folder + QStringLiteral("LAA/index.xml"), "<lib id=\"LAA\"><style");  // a damaged one
  // Starts capturing before anything is loaded, so the message about the damaged index is caught.
  ScopedLogLines log(QStringLiteral("all-libraries"));

  auto one = MakeLibrary(QStringLiteral("LA"));
  one->Load();
  EXPECT_FALSE(one->IsAll());
  // Of the three Button styles s1 and the deleted one remain, while the one without a file is
  // dropped. The order of the index is kept, so the deleted style moves up to position 1.
  ASSERT_EQ(one->FilterByComTypeID(QStringLiteral("Button"))->Count(), 2);
  EXPECT_EQ(one->FilterByComTypeID(QStringLiteral("Button"))->GetItemByIndex(1)->StyleID(), QStringLiteral("LA-deleted"));

  TStyleLibraryIndex index(folder);
  // An empty identifier asks for the styles of all libraries in the folder, gathered into one
  // object whose own identifier stays empty.
  auto all = index.GetStyleLibrary(QString());
  ASSERT_NE(all, nullptr);
  EXPECT_TRUE(all->IsAll());
  EXPECT_TRUE(all->ID().isEmpty());
  QStringList seen;
  for (const auto& list : all->ComLibraryList()) {
    for (const auto& entry : list->ComStyleEntryList()) {
      seen << entry->StyleID();
      // Paths must follow the library an entry came from. The combined object has no identifier,
      // so paths built from it would miss the files.
      EXPECT_EQ(entry->FileName(), folder + entry->LibID() + QStringLiteral("/styles/") + entry->StyleID() + ".xml");
      EXPECT_EQ(entry->ThumbFile(), folder + entry->LibID() + QStringLiteral("/thumbs/") + entry->StyleID() + ".png");
      EXPECT_TRUE(entry->StyleID().startsWith(entry->LibID()));
    }
  }
  // Sorted because the entries arrive grouped by type, and that order is not what is being
  // checked.
  seen.sort();
  EXPECT_EQ(seen, QStringList({"LA-deleted", "LA-s1", "LA-s2", "LB-deleted", "LB-s1", "LB-s2"}));
  // Just the damaged index is reported; the folder without an index does not add a second line.
  EXPECT_EQ(log.Lines().filter(QStringLiteral("Style library skipped, its index does not read: ")).size(), 1);
  EXPECT_EQ(index.GetStyleLibrary(QStringLiteral("missing")), nullptr);
  // Taken as a folder name, ".." would lead out of the account folder, so it gets the same null as
  // an unknown identifier.
  EXPECT_EQ(index.GetStyleLibrary(QStringLiteral("..")), nullptr);
}

TEST_F(StyleLibraryDataTest, ListsKeepTheFirstOfAnIdentifierAndRemoveBySyncState) {
  auto lib = MakeLibrary(QStringLiteral("L1"));
  auto first = std::make_unique<TComStyleEntry>(lib.get());
  first->SetStyleID(QStringLiteral("S"));
  first->SetComTypeID(QStringLiteral("Button"));
  first->SetStyleName(QStringLiteral("first"));
  TComStyleList* list = lib->AppendComStyle(std::move(first));
  auto twin = std::make_unique<TComStyleEntry>(lib.get());
  twin->SetStyleID(QStringLiteral("S"));
  twin->SetComTypeID(QStringLiteral("Button"));
  // The twin is dropped because its identifier is taken, yet the call still returns the list of
  // the type. Ownership was passed on either way, so the caller no longer has the twin.
  EXPECT_EQ(lib->AppendComStyle(std::move(twin)), list);
  ASSERT_EQ(list->Count(), 1);
  EXPECT_EQ(list->GetItemByIndex(0)->StyleName(), QStringLiteral("first"));

  auto local = std::make_unique<TComStyleEntry>(lib.get());
  local->SetStyleID(QStringLiteral("L"));
  local->SetComTypeID(QStringLiteral("Button"));
  lib->AppendComStyle(std::move(local));
  // Position 0 is style "S"; marking it as synchronized decides how the removal below treats it.
  list->GetItemByIndex(0)->SetIsSync(true);
  std::unique_ptr<TComStyleEntry> taken;
  EXPECT_TRUE(list->RemoveStyle(QStringLiteral("S"), &taken));
  // A synchronized style is not handed out: it stays in the list marked as deleted, so the removal
  // is still on record. An unsynchronized one leaves the list at once and goes to the caller.
  EXPECT_EQ(taken, nullptr);
  EXPECT_TRUE(list->GetItemByIndex(0)->IsDeleted());
  EXPECT_TRUE(list->RemoveStyle(QStringLiteral("L"), &taken));
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(taken->StyleID(), QStringLiteral("L"));
  // The remaining entry is "S" with its deletion mark; deleted styles still count.
  EXPECT_EQ(list->Count(), 1);
  EXPECT_FALSE(list->RemoveStyle(QStringLiteral("nothing")));
}

TEST_F(StyleLibraryDataTest, ThePackageListsTheIndexThenThumbAndStyleOfEachStyle) {
  auto lib = MakeLibrary(QStringLiteral("L1"));
  // The styles are added as b1, l1, b2, but the package follows the lists per type: both Buttons
  // come first, then the Label.
  for (const auto& [id, type] : {std::pair{"b1", "Button"}, std::pair{"l1", "Label"}, std::pair{"b2", "Button"}}) {
    auto entry = WrittenStyleEntry(*lib, QString::fromLatin1(id), QString::fromLatin1(type));
    // The content is no real picture, which suffices because packing does not decode it.
    WriteFileBytes(entry->ThumbFile(), "png");
    lib->AppendComStyle(std::move(entry));
  }
  // The package begins with index.xml, so the index has to be on disk before Zip is called.
  lib->Save();
  const QString zip = lib->Zip(folder);
  EXPECT_EQ(zip, folder + QStringLiteral("comStyleLibrary_L1.zip"));
  QProcess unzip;
  // Reads the archive with Python's zipfile, independently of the code that wrote it; python3 must
  // be found on the search path.
  unzip.start(QStringLiteral("python3"),
              {QStringLiteral("-c"),
               QStringLiteral("import sys,zipfile\nfor i in zipfile.ZipFile(sys.argv[1]).infolist(): "
                              "print(i.filename, i.compress_type)"),
               zip});
  ASSERT_TRUE(unzip.waitForFinished(60000));
  const QStringList lines = QString::fromUtf8(unzip.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
  // The 8 is the zip method number for deflate. Style files lie at the root of the archive
  // although they are kept in a styles folder on disk, while thumbs keep their folder.
  EXPECT_EQ(lines, QStringList({"index.xml 8", "thumbs/b1.png 8", "b1.xml 8", "thumbs/b2.png 8", "b2.xml 8",
                                "thumbs/l1.png 8", "l1.xml 8"}));
  // A listed file that is missing fails the package.
  QFile::remove(lib->ThumbsPath() + QStringLiteral("l1.png"));
  EXPECT_ANY_THROW(lib->Zip(folder));
}

TEST_F(StyleLibraryDataTest, CreateTimeTextsAndRemovalOfLibraryFolders) {
  // A time other than midnight is written with a trailing blank, and midnight without one; both
  // forms must read back to the same moment.
  EXPECT_EQ(StyleCreateTimeToText(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7))), QStringLiteral("2026-03-04 05:06:07 "));
  EXPECT_EQ(StyleCreateTimeToText(QDateTime(QDate(2026, 3, 4), QTime(0, 0))), QStringLiteral("2026-03-04 00:00:00"));
  EXPECT_EQ(StyleCreateTimeFromText(QStringLiteral("2026-03-04 05:06:07 ")),
            QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)));
  EXPECT_EQ(StyleCreateTimeFromText(QStringLiteral("2026-03-04 00:00:00")), QDateTime(QDate(2026, 3, 4), QTime(0, 0)));
  // Unreadable texts give the current time. The one second of slack allows for a result cut to
  // whole seconds.
  const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
  // Covers a word, a day that does not exist, a "T" between date and time, an hour past 23 and an
  // empty text.
  for (const char* unreadable : {"yesterday", "2026-02-30 01:02:03", "2026-03-04T05:06:07", "2026-03-04 25:06:07", ""}) {
    EXPECT_GE(StyleCreateTimeFromText(QString::fromLatin1(unreadable)), before) << unreadable;
  }

  // An empty identifier would name the account folder itself.
  WriteFileBytes(folder + QStringLiteral("index.xml"), R"(<libs><lib id=""/><lib id="K"/></libs>)");
  WriteFileBytes(folder + QStringLiteral("K/index.xml"), "<lib/>");
  TStyleLibraryIndex index(folder);
  index.Load();
  // Must do nothing, even though the index has an entry whose identifier is empty: both entries
  // and the index file stay.
  index.DeleteLibSource(QString());
  EXPECT_EQ(index.Count(), 2);
  EXPECT_TRUE(QFile::exists(folder + QStringLiteral("index.xml")));
  // Removes the entry together with its folder and contents, but leaves the account's own index
  // file in place.
  index.DeleteLibSource(QStringLiteral("K"));
  EXPECT_EQ(index.Count(), 1);
  EXPECT_FALSE(QDir(folder + QStringLiteral("K")).exists());
  EXPECT_TRUE(QFile::exists(folder + QStringLiteral("index.xml")));

  // Account folders never nest, whatever the address.
  EXPECT_EQ(StyleAccountFolder(folder, QStringLiteral("a?>b@x.io")).count(QLatin1Char('/')), folder.count('/') + 1);
}

}  // namespace
}  // namespace tavlo::test
