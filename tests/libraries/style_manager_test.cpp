// The style library manager of a logged-in user: default libraries on the
// first login, index repair, adding, removing and applying styles.

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <pugixml.hpp>

#include "account/user_manager.h"
#include "app/modal_recorder.h"
#include "components/base/group_commands.h"
#include "core/prop_map.h"
#include "core/undo_manager.h"
#include "editor/page_load_test_support.h"
#include "foundation/app_folders.h"
#include "foundation/app_option.h"
#include "foundation/message_strs.h"
#include "libraries/common/lib_archive.h"
#include "libraries/stylelib/style_library_manager.h"
#include "support/fake_user_manager.h"
#include "support/log_lines.h"
#include "support/test_environment.h"

namespace tavlo::test {
namespace {

// Each chained arg call fills the lowest-numbered marker still left, so x goes to %2 and z to %3
// although the parameters come as z, x. ManagerButtonXml("b2", 1, 200) gives x="200" and
// zOrder="1".
QString ManagerButtonXml(const char* id, int z, int x) {
  return QStringLiteral(R"(<control controlID="%1" controlTypeID="Button" x="%2" y="10" w="120" h="40" zOrder="%3"/>)")
      .arg(QString::fromLatin1(id))
      .arg(x)
      .arg(z);
}

// Every file below the folder, relative to it.
QStringList StyleFilesBelow(const QString& folder) {
  QStringList files;
  // Hidden entries and subfolders are included, so a stray file at any depth below the folder
  // shows up in a comparison.
  QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString file = QDir(folder).relativeFilePath(it.next());
    if (!file.startsWith(QLatin1String("logs/"))) files << file;  // the log writer's own
  }
  // QDirIterator promises no order. Sorting makes two listings taken at different times
  // comparable.
  files.sort();
  return files;
}

// libID has to equal the id of one of the libraries passed to StyleDefaultPackage; an entry that
// matches none is left out of the archive.
struct StylePackageEntry {
  QString libID, styleID, type;
};

// A default package: an account index naming the libraries, and for each its
// folder with index, style files and thumbnails.
QByteArray StyleDefaultPackage(const QList<QPair<QString, QString>>& libs, const QList<StylePackageEntry>& styles,
                          const QString& extraIndexLib = QString()) {
  QList<TLibArchiveFile> files;
  QString index = QStringLiteral(R"(<?xml version="1.0" encoding="utf-8" standalone="yes"?><libs version="1.0">)");
  for (const auto& [id, name] : libs) {
    // The plus signs are form encoding: the first-login test reads the description back as "from
    // the package".
    index += QStringLiteral(R"(<lib id="%1" name="%2" owner="author@example.com" libid="" version="0" isModify="False" description="from+the+package"/>)")
                 .arg(id, name);
    QString libIndex = QStringLiteral(R"(<lib id="%1" name="%2" description="">)").arg(id, name);
    for (const StylePackageEntry& style : styles) {
      if (style.libID != id) continue;
      // Owner, creation time and isSync are set to values that an installation has to replace, so
      // the first-login test can tell a rewritten entry from one merely copied.
      libIndex += QStringLiteral(R"(<style id="%1" name="" owner="author@example.com" comTypeID="%2" isdeleted="False" createtime="2001-02-03 04:05:06 " isSync="True"/>)")
                      .arg(style.styleID, style.type);
      files.append({id + QStringLiteral("/styles/") + style.styleID + QStringLiteral(".xml"), {},
                    QStringLiteral(R"(<style id="%1" name=""><color>4291572531</color></style>)").arg(style.styleID).toUtf8()});
      files.append({id + QStringLiteral("/thumbs/") + style.styleID + QStringLiteral(".png"), {}, QByteArray("png")});
    }
    libIndex += QStringLiteral("</lib>");
    files.append({id + QStringLiteral("/index.xml"), {}, libIndex.toUtf8()});
  }
  if (!extraIndexLib.isEmpty()) index += extraIndexLib;
  index += QStringLiteral("</libs>");
  // The account index is complete only after the loop, yet it goes in as the first entry of the
  // archive.
  files.prepend({QStringLiteral("index.xml"), {}, index.toUtf8()});
  return BuildLibArchive(files);
}

// Runs the one shared manager against a page with three buttons and a package written for the
// test. Nobody is logged in after SetUp, so a test can prepare the account's folder before it
// calls LogIn.
class StyleManagerTest : public PageEditorTest {
 protected:
  // The manager is reset before it gets its package and its listener, and both are in place before
  // any login, because the login is what installs the package and reports the first action.
  void SetUp() override {
    PageEditorTest::SetUp();
    TPropMap::Initialise();
    TPropMap::Rebuild();
    TComStyleLibraryManager::Reset();
    package = MakeTempFolder(QStringLiteral("package")) + QStringLiteral("/comStyleLibrarys.zip");
    // P1 holds a button and a label style, P2 a button style. Shown together they give two Button
    // entries, s1 and s3, and one Label entry, s2; the counts in the tests rest on this.
    WriteFileBytes(package, StyleDefaultPackage({{"P1", "Pkg one"}, {"P2", "Pkg two"}},
                                           {{"P1", "s1", "Button"}, {"P1", "s2", "Label"}, {"P2", "s3", "Button"}}));
    Manager().SetDefaultPackageFile(package);
    Manager().RegisterChanges(this, [this](TComStyleLibraryManager*, TComStyleLibraryActionType action) {
      actions << action;
    });
    // Every test has its own account.
    email = QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
            QStringLiteral("@example.com");
    page = AddPage(QStringLiteral("P1"), ManagerButtonXml("b1", 0, 10) + ManagerButtonXml("b2", 1, 200) + ManagerButtonXml("b3", 2, 400));
    ASSERT_TRUE(worker.LoadPage(page, false, true));
    worker.OnComPropChange = [this](QObject*, const QStringList& names) { reports << names; };
  }
  // Undoes SetUp in reverse order: the manager first, then the property map, and the base fixture
  // last.
  void TearDown() override {
    TComStyleLibraryManager::Reset();
    TPropMap::Finalise();
    PageEditorTest::TearDown();
  }

  static TComStyleLibraryManager& Manager() { return TComStyleLibraryManager::I(); }
  // The fake user has to change before the manager is told, so that the manager finds the new user
  // while it handles the message. The message is delivered by a direct call, so the libraries can
  // be checked as soon as this returns.
  void LogIn(const QString& who) {
    users.LogIn(who);
    TUserMessage message(TLoginStatus::LsAlreadyLoggedIn);
    Manager().DoObserverNotify(&message);
  }
  // Same order as LogIn: the user is gone before the manager hears of it. Afterwards the index is
  // empty and the current user is blank.
  void LogOut() {
    users.LogOut();
    TUserMessage message(TLoginStatus::LsLogout);
    Manager().DoObserverNotify(&message);
  }
  // Computed from email on each call, so it follows a test that assigns another address. Callers
  // append a library ID directly, which needs the path to end in a separator.
  QString Folder() const { return StyleAccountFolder(GetComStyleLibraryPath(), email); }
  TFeskComponent* Com(const char* id) { return Root()->GetComByID(QString::fromLatin1(id), false); }
  // A null library and a type without a list both give an empty result, so callers can pass a
  // lookup result unchecked. The list's own order is kept, and entries marked as deleted are
  // included.
  QStringList StyleIDs(TStyleLibrary* lib, const QString& type) {
    QStringList ids;
    if (TComStyleList* list = lib != nullptr ? lib->FilterByComTypeID(type) : nullptr) {
      for (const auto& entry : list->ComStyleEntryList()) ids << entry->StyleID();
    }
    return ids;
  }

  FakeUserManager users;
  QString email;
  QString package;
  TFeskPage* page = nullptr;
  // Grows from the first login on; tests clear it just before the step whose actions they count.
  QList<TComStyleLibraryActionType> actions;
  // One entry for each call of the worker's change callback, so its size is the number of
  // notifications and not of changed properties.
  QList<QStringList> reports;
};

// The first library of the package is renamed to the default name while the second keeps its own.
// Both get new IDs, and each style is taken over as the user's own, unsynchronised style.
TEST_F(StyleManagerTest, AFirstLoginInstallsTheDefaultsUnderNewIdentifiersAndShowsAllStyles) {
  LogIn(email);
  TStyleLibraryIndex& index = Manager().LibraryIndex();
  ASSERT_EQ(index.Count(), 2);
  EXPECT_EQ(index.Items(0)->Name, QStringLiteral("Default style library"));
  EXPECT_EQ(index.Items(1)->Name, QStringLiteral("Pkg two"));
  EXPECT_EQ(index.Items(1)->Description, QStringLiteral("from the package"));
  for (int i = 0; i < 2; ++i) {
    // 36 characters are a GUID without braces: 32 hexadecimal digits and 4 hyphens.
    EXPECT_EQ(index.Items(i)->ID.size(), 36);
    EXPECT_TRUE(QFile::exists(Folder() + index.Items(i)->ID + QStringLiteral("/index.xml")));
  }
  EXPECT_FALSE(QDir(Folder() + QStringLiteral("P1")).exists());
  ASSERT_NE(Manager().CurrentLibrary(), nullptr);
  // An empty ID stands for the combined list of all libraries and not for a missing library.
  EXPECT_TRUE(Manager().CurrentLibrary()->ID().isEmpty());
  EXPECT_EQ(StyleIDs(Manager().CurrentLibrary(), QStringLiteral("Button")).size(), 2);
  EXPECT_EQ(actions, QList<TComStyleLibraryActionType>{TComStyleLibraryActionType::atLoadLibrarys});

  const TComStyleEntry* style = Manager().CurrentLibrary()->FilterByComTypeID(QStringLiteral("Label"))->GetItemByIndex(0);
  EXPECT_EQ(style->Owner(), email);
  EXPECT_FALSE(style->IsSync());
  // The package says 2001, so a later year shows that the installation wrote its own time.
  EXPECT_GT(style->CreateTime().date().year(), 2001);
  EXPECT_TRUE(QFile::exists(style->FileName()));
  EXPECT_TRUE(QFile::exists(style->ThumbFile()));
  // The saved text is read as well, because the entry in memory alone wouldn't show that the new
  // ID and owner reached the disk.
  const QString written = QString::fromUtf8(ReadFileBytes(Folder() + style->LibID() + QStringLiteral("/index.xml")));
  EXPECT_TRUE(written.contains(QStringLiteral("id=\"") + style->LibID() + QStringLiteral("\"")));
  EXPECT_FALSE(written.contains(QStringLiteral("author@example.com")));
}

// The folders exist before the login but the account's index.xml doesn't. The manager has to
// rebuild the index from the folders; installing the defaults here would hide the user's own
// libraries.
TEST_F(StyleManagerTest, LibraryFoldersWithoutAnAccountIndexAreListedAgainInsteadOfNewDefaults) {
  for (const auto& [id, name] : {std::pair{"kept-one", "My%20first"}, std::pair{"kept-two", "Second"}}) {
    // Both values go in through one arg call, which doesn't scan inserted text, so the %20 in the
    // name isn't taken for a marker. The rebuilt index shows it decoded as a space.
    WriteFileBytes(Folder() + QString::fromLatin1(id) + QStringLiteral("/index.xml"),
                   QStringLiteral(R"(<lib id="%1" name="%2" description="mine"/>)").arg(id, name).toUtf8());
  }
  LogIn(email);
  TStyleLibraryIndex& index = Manager().LibraryIndex();
  ASSERT_EQ(index.Count(), 2);
  EXPECT_EQ(index.Items(0)->ID, QStringLiteral("kept-one"));
  EXPECT_EQ(index.Items(0)->Name, QStringLiteral("My first"));
  EXPECT_EQ(index.Items(1)->Description, QStringLiteral("mine"));
  EXPECT_TRUE(QFile::exists(Folder() + QStringLiteral("index.xml")));
}

// The last library is remembered per address in the application options, outside the manager, and
// so outlives the logout that empties the index.
TEST_F(StyleManagerTest, TheLastUsedLibraryIsShownUnlessItWasDeleted) {
  LogIn(email);
  const QString second = Manager().LibraryIndex().Items(1)->ID;
  Manager().SwitchLibrary(second);
  EXPECT_EQ(GetAppOption().ComStyleLibrary().LastUsedLibrary().Get(email), second);
  LogOut();
  EXPECT_EQ(Manager().LibraryIndex().Count(), 0);
  EXPECT_TRUE(Manager().CurrentUser().isEmpty());
  LogIn(email);  // the same account again: loaded anew
  EXPECT_EQ(Manager().CurrentLibrary()->ID(), second);
  // The index keeps its own selection, which has to point at the same record as the library being
  // shown.
  EXPECT_EQ(Manager().LibraryIndex().SelectedItem(), Manager().LibraryIndex().ItemByID(second));

  // No library has this ID, just as after a deletion. The login then falls back to the list of all
  // styles, recognisable by its empty ID.
  GetAppOption().ComStyleLibrary().LastUsedLibrary().Push(email, QStringLiteral("gone"));
  LogOut();
  LogIn(email);
  EXPECT_TRUE(Manager().CurrentLibrary()->ID().isEmpty());
}

// The combined list has no folder of its own, so a new style needs a real library to be stored in:
// the first one of the index.
TEST_F(StyleManagerTest, AStyleAddedUnderAllStylesGoesToTheFirstLibraryAndTheShownList) {
  LogIn(email);
  const QString first = Manager().LibraryIndex().Items(0)->ID;
  Com("b1")->SetComponentPropValue(QStringLiteral("Color"), QVariant::fromValue<quint32>(0xFFCC3333u));
  actions.clear();
  Manager().AddComStyle(Com("b1"));
  EXPECT_EQ(actions, QList<TComStyleLibraryActionType>{TComStyleLibraryActionType::atAddStyle});
  const QStringList shown = StyleIDs(Manager().CurrentLibrary(), QStringLiteral("Button"));
  ASSERT_EQ(shown.size(), 3);
  // Reading the last entry relies on a new style being appended behind the two from the package.
  const QString added = shown.last();
  auto library = Manager().LibraryIndex().GetStyleLibrary(first);
  EXPECT_TRUE(StyleIDs(library.get(), QStringLiteral("Button")).contains(added));
  const QString file = Folder() + first + QStringLiteral("/styles/") + added + QStringLiteral(".xml");
  // The file holds the colour as a signed 32-bit number: 0xFFCC3333 is 4291572531, and minus
  // 4294967296 that is -3394765.
  EXPECT_TRUE(QString::fromUtf8(ReadFileBytes(file)).contains(QStringLiteral("<color>-3394765</color>")));
  QImage thumb(Folder() + first + QStringLiteral("/thumbs/") + added + QStringLiteral(".png"));
  // Must stop the test, since a null image has width 0 and would pass the width check below.
  ASSERT_FALSE(thumb.isNull());
  EXPECT_LE(thumb.width(), 302);
}

// A synchronised style has to stay in its library marked as deleted, so that the service can still
// be told. A local one can vanish at once, and a style with another owner isn't touched.
TEST_F(StyleManagerTest, RemovingKeepsSynchronisedStylesMarkedAndRefusesOtherPeoplesStyles) {
  LogIn(email);
  TStyleLibrary* shown = Manager().CurrentLibrary();
  TComStyleList* buttons = shown->FilterByComTypeID(QStringLiteral("Button"));
  ASSERT_EQ(buttons->Count(), 2);
  // The first one is held by the service.
  const QString libID = buttons->GetItemByIndex(0)->LibID();
  {
    auto lib = Manager().LibraryIndex().GetStyleLibrary(libID);
    // The result isn't used. The assertion on synced below expects this library's style to read as
    // synchronised after the save. The other button lies in the second library and stays local.
    lib->IsSync();
    lib->Save();
  }
  // Showing all styles again builds the list anew from the saved libraries, so the pointers
  // fetched before must not be used any more and buttons is looked up again.
  Manager().SwitchLibrary(QString());
  buttons = Manager().CurrentLibrary()->FilterByComTypeID(QStringLiteral("Button"));
  TComStyleEntry* synced = buttons->GetItemByIndex(0);
  ASSERT_TRUE(synced->IsSync());
  // ID and path are copied now because they are needed after the entry has been handed to
  // RemoveComStyle.
  const QString syncedID = synced->StyleID();
  const QString syncedFile = synced->FileName();

  // Another person's style: the alert, nothing changes.
  TComStyleEntry* local = buttons->GetItemByIndex(1);
  local->SetOwner(QStringLiteral("someone@else.com"));
  {
    ModalRecorder alerts;
    actions.clear();
    Manager().RemoveComStyle(local);
    ASSERT_EQ(alerts.shown.size(), 1);
    EXPECT_TRUE(alerts.shown[0].contains(QStringLiteral("You cannot delete the style created by other people.")));
  }
  EXPECT_TRUE(actions.isEmpty());
  EXPECT_EQ(buttons->Count(), 2);
  // Gives the style back to the user, otherwise the removal further down would be refused as well.
  local->SetOwner(email);
  const QString localID = local->StyleID();
  const QString localLib = local->LibID();

  Manager().RemoveComStyle(synced);
  EXPECT_FALSE(QFile::exists(syncedFile));
  auto lib = Manager().LibraryIndex().GetStyleLibrary(libID);
  ASSERT_EQ(StyleIDs(lib.get(), QStringLiteral("Button")).count(syncedID), 1);
  // Index 0 is the synchronised style, as this library holds just one Button style.
  EXPECT_TRUE(lib->FilterByComTypeID(QStringLiteral("Button"))->GetItemByIndex(0)->IsDeleted());

  // The local style is still at index 1, so the synchronised entry removed before keeps its place
  // in the shown list.
  Manager().RemoveComStyle(buttons->GetItemByIndex(1));  // the local one, freed by the manager
  EXPECT_FALSE(StyleIDs(Manager().CurrentLibrary(), QStringLiteral("Button")).contains(localID));
  EXPECT_FALSE(StyleIDs(Manager().LibraryIndex().GetStyleLibrary(localLib).get(), QStringLiteral("Button")).contains(localID));
  // The refused removal reported nothing, which leaves one action for each of the two that went
  // through.
  EXPECT_EQ(actions.count(TComStyleLibraryActionType::atRemoveStyle), 2);
}

TEST_F(StyleManagerTest, ApplyingToThreeComponentsIsOneUndoStepTellingOnlyTheLast) {
  LogIn(email);
  Com("b1")->SetComponentPropValue(QStringLiteral("Color"), QVariant::fromValue<quint32>(0xFF123456u));
  Manager().AddComStyle(Com("b1"));
  // The package supplies the Button styles at indexes 0 and 1, so the one just added is at 2.
  TComStyleEntry* style = Manager().CurrentLibrary()->FilterByComTypeID(QStringLiteral("Button"))->GetItemByIndex(2);
  Manager().SetUndoManager(worker.GetUndoManager());
  // Taken after the colour change and the added style, so that the difference counts the steps of
  // the application alone.
  const int steps = worker.GetUndoManager()->CurrentPage()->Header();
  reports.clear();
  Manager().ApplyStyle2Com({Com("b1"), Com("b2"), Com("b3")}, style);
  EXPECT_TRUE(style->Props().empty());  // freed after applying
  TUndoPage* undo = worker.GetUndoManager()->CurrentPage();
  ASSERT_EQ(undo->Header(), steps + 1);
  // Header is the number of recorded steps here, so the newest one lies at Header() - 1.
  auto* step = dynamic_cast<TCmdArray*>(undo->Command(undo->Header() - 1));
  ASSERT_NE(step, nullptr);
  EXPECT_EQ(step->Count(), 3);
  ASSERT_EQ(reports.size(), 1);
  // b1 is left out because it had the colour beforehand and would prove nothing.
  for (const char* id : {"b2", "b3"}) EXPECT_EQ(Com(id)->GetComponentPropValue(QStringLiteral("Color")).toUInt(), 0xFF123456u);
  worker.GetUndoManager()->Undo();
  for (const char* id : {"b2", "b3"}) EXPECT_NE(Com(id)->GetComponentPropValue(QStringLiteral("Color")).toUInt(), 0xFF123456u);

  // A broken style file: logged, nothing applied, nothing recorded.
  ScopedLogLines log(QStringLiteral("apply"));
  // The properties were freed after the first use and have to be read from the file again, which
  // is why breaking the file now has an effect. The text ends inside an attribute and can't be
  // parsed.
  WriteFileBytes(style->FileName(), "<style id=");
  Manager().ApplyStyle2Com({Com("b2")}, style);
  EXPECT_NE(Com("b2")->GetComponentPropValue(QStringLiteral("Color")).toUInt(), 0xFF123456u);
  EXPECT_TRUE(log.Lines().filter(QStringLiteral("TComStyleLibraryManager.ApplyStyle2Com : ")).size() == 1);
}

// A missing package and an unreadable one take the same path: one log line, then a single empty
// library, which is shown itself instead of the combined list.
TEST_F(StyleManagerTest, AMissingOrBrokenPackageStartsWithOneEmptyDefaultLibrary) {
  for (const QByteArray& bytes : {QByteArray(), QByteArray("not a zip")}) {
    TComStyleLibraryManager::Reset();
    // The length tells the accounts apart: broken0 for the missing file and broken9 for "not a
    // zip". Each pass is therefore a first login.
    email = QStringLiteral("broken%1@example.com").arg(bytes.size());
    QFile::remove(package);
    if (!bytes.isEmpty()) WriteFileBytes(package, bytes);
    // The reset manager needs the package path again.
    Manager().SetDefaultPackageFile(package);
    ScopedLogLines log(QStringLiteral("package"));
    LogIn(email);
    EXPECT_EQ(log.Lines().filter(QStringLiteral("Default comStyleLibrarys is not valid zip file!")).size(), 1);
    ASSERT_EQ(Manager().LibraryIndex().Count(), 1);
    EXPECT_EQ(Manager().LibraryIndex().Items(0)->Name, QStringLiteral("Default style library"));
    EXPECT_EQ(Manager().CurrentLibrary()->ID(), Manager().LibraryIndex().Items(0)->ID);
    EXPECT_TRUE(Manager().CurrentLibrary()->ComLibraryList().empty());
  }
}

TEST_F(StyleManagerTest, APackageNamingFoldersOutsideWritesNothingThere) {
  const QString root = QDir(GetComStyleLibraryPath()).absolutePath() + QStringLiteral("/..");
  // A library "../x" and, in a good library, a style "../../y".
  QList<TLibArchiveFile> files{
      {QStringLiteral("index.xml"), {},
       QByteArray(R"(<libs><lib id="../x" name="bad"/><lib id="G" name="good"/></libs>)")},
      {QStringLiteral("G/index.xml"), {},
       QByteArray(R"(<lib id="G"><style id="../../y" comTypeID="Button"/><style id="ok" comTypeID="Button"/></lib>)")},
      {QStringLiteral("G/styles/ok.xml"), {}, QByteArray(R"(<style id="ok" name=""/>)")},
      {QStringLiteral("G/thumbs/ok.png"), {}, QByteArray("png")},
      {QStringLiteral("G/styles/../../y.xml"), {}, QByteArray("escaped")},
  };
  QString error;
  // With the last entry dropped, the index of G still names "../../y", so the manager meets the
  // bad style ID in either case.
  if (!WriteLibArchive(package, files, &error)) {
    // The helper refuses such names itself; a package made elsewhere holds them.
    files.removeLast();
    ASSERT_TRUE(WriteLibArchive(package, files, &error)) << error.toStdString();
  }
  const QStringList before = StyleFilesBelow(root);
  ScopedLogLines log(QStringLiteral("unsafe"));
  LogIn(email);
  QStringList after = StyleFilesBelow(root);
  const QString account = QDir(root).relativeFilePath(Folder());
  // The login may write into the account's own folder, so this folder is taken out of both
  // listings before they are compared.
  after.erase(std::remove_if(after.begin(), after.end(), [&](const QString& f) { return f.startsWith(account); }),
              after.end());
  QStringList expected = before;
  expected.erase(std::remove_if(expected.begin(), expected.end(), [&](const QString& f) { return f.startsWith(account); }),
                 expected.end());
  EXPECT_EQ(after.join(u' ').toStdString(), expected.join(u' ').toStdString());
  const QStringList all = StyleFilesBelow(root);
  // Seen from G/styles, "../../y" lands in the account folder, which the comparison above leaves
  // out. The whole tree is therefore searched for y.xml separately.
  EXPECT_TRUE(all.filter(QRegularExpression(QStringLiteral("(^|/)y\\.xml$"))).isEmpty()) << all.join(' ').toStdString();
  EXPECT_FALSE(QDir(GetComStyleLibraryPath() + QStringLiteral("x")).exists());
  ASSERT_EQ(Manager().LibraryIndex().Count(), 1);
  EXPECT_EQ(Manager().LibraryIndex().Items(0)->Name, QStringLiteral("Default style library"));
  // One bad entry must not cost the rest: G is installed with its style "ok", and just the two bad
  // names are skipped and logged.
  EXPECT_EQ(StyleIDs(Manager().CurrentLibrary(), QStringLiteral("Button")), QStringList{QStringLiteral("ok")});
  EXPECT_FALSE(log.Lines().filter(QStringLiteral("../x")).isEmpty());
  EXPECT_FALSE(log.Lines().filter(QStringLiteral("../../y")).isEmpty());
}

}  // namespace
}  // namespace tavlo::test
