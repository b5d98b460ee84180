/*
 * Exercises user libraries through real files on disk: importing and exporting packages, importing
 * pictures, and upgrading older asset folders into libraries. Packages are written by Python's
 * zipfile or built as raw bytes, then handed to the library group. A refused import has to return
 * null, raise one toast and leave no library in the group. Toasts and alerts pile up in the
 * fixture across calls, so a test that checks several steps clears them in between. The upgrade
 * tests lay out old folders by hand, run the upgrade, and then look at the folders or load a group
 * to see the result.
 */
#include <QStandardPaths>

#include "document/container_limits.h"
#include "foundation/message_strs.h"
#include "libraries/common/lib_archive.h"
#include "libraries/folder_listing.h"
#include "libraries/python_zip.h"
#include "libraries/userlib/user_assets_compatible.h"
#include "libraries/userlib/user_lib_fixture.h"
#include "support/zip_bytes.h"
#include "support/zip_crafting.h"

namespace tavlo::test {
namespace {

// Python statements, not archive content: each line has four spaces of indent because Zip()
// appends them to the body of its with block. sys.argv[2] is the path of the fixture's picture.
// The last entry uses a backslash as separator (thumbs\C-1.png) and still belongs to a package
// that must import, so a backslash by itself is no ground for refusal.
const QString kSoundEntries = QStringLiteral(
    "    z.writestr('index.xml', '<lib id=\"AB-CD\" name=\"Other\" description=\"Made+%26+shared\" version=\"1\">"
    "<component id=\"C-1\" name=\"Btn\" isdeleted=\"False\" createtime=\"2024-01-02 03:04:05 \"/></lib>')\n"
    "    z.writestr('thumb.png', open(sys.argv[2], 'rb').read())\n"
    "    z.writestr('C-1.xml', '<ComponentLib version=\"5.3\"><control caption=\"Btn\"/></ComponentLib>')\n"
    "    z.writestr('thumbs\\\\C-1.png', open(sys.argv[2], 'rb').read())\n");

class UserLibPackages : public UserLibTest {
 protected:
  void SetUp() override {
    UserLibTest::SetUp();
    group.Load();
    folder = MakeTempFolder(QStringLiteral("packages"));
    png = Picture(QStringLiteral("t.png"));
  }
  // Runs a small script whose with block is filled by the entries text. The argument order
  // matters: the script reads the target archive from argv[1] and the picture from argv[2].
  // Entries without the four-space indent would be a Python syntax error.
  void Zip(const QString& zip, const QString& entries) {
    RunPython(QStringLiteral("import sys, zipfile\nwith zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:\n") +
                  entries,
              {zip, png});
  }
  TFeskUserLibGroup group;
  QString folder;
  QString png;
};

TEST_F(UserLibPackages, ASoundPackageBecomesALibraryNamedAfterItsFile) {
  const QString zip = folder + QStringLiteral("/Buttons.fskl");
  Zip(zip, kSoundEntries);
  // ImportLib() takes no path, so the choice has to be in place before the call.
  chosenPackage = zip;
  TFeskUserLibAsset* lib = group.ImportLib();
  ASSERT_NE(lib, nullptr);
  // The file name wins over the index, which says "Other".
  EXPECT_EQ(lib->Name(), QStringLiteral("Buttons"));
  // The index holds the description in URL form: "Made+%26+shared" has to come back with + as a
  // blank and %26 as an ampersand.
  EXPECT_EQ(lib->UserLibInfo().Description(), QStringLiteral("Made & shared"));
  EXPECT_TRUE(lib->UserLibInfo().IsMotified() && lib->UserLibInfo().IsShow());
  ASSERT_EQ(lib->AssetList().size(), 1);
  EXPECT_EQ(lib->AssetList().first()->Name(), QStringLiteral("Btn"));
  EXPECT_EQ(lib->AssetList().first()->Thumb().size(), QSize(30, 20));
  EXPECT_EQ(ReadFileBytes(lib->GetThumbFile()), ReadFileBytes(png));
  EXPECT_TRUE(toasts.isEmpty());
  EXPECT_EQ(group.ShowUserLibList().size(), 1);
}

TEST_F(UserLibPackages, PackagesThatFailTheirCheckOrCarryABadEntryCreateNothing) {
  // The limits are one shared object that other tests read too. The destructor puts the saved copy
  // back however the test ends.
  struct LimitsGuard {
    TContainerLimits saved = ContainerLimits();
    ~LimitsGuard() { ContainerLimits() = saved; }
  } guard;
  // 64 KiB is 65536 bytes, so the 100000 zero bytes of the Big.fskl row go over it while the small
  // entries of the other rows stay under.
  ContainerLimits().MaxEntrySize = 64 * 1024;
  // Each row has one defect. Rows built on kSoundEntries would import without their last line, and
  // Upper.FSKL differs from a sound package only in the case of its extension. In Link.fskl,
  // creator system 3 (Unix) with mode 0o120777 in the upper 16 bits marks the entry as a symbolic
  // link whose content is its target. Many.fskl adds 20001 empty entries, so it is their number
  // and not their size that counts.
  struct Row {
    const char* file;
    QString entries;
  } rows[] = {
      {"NoDash.fskl",
       "    z.writestr('index.xml', '<lib id=\"ABCD\"/>')\n    z.writestr('thumb.png', 'p')\n"},
      {"Upper.FSKL", kSoundEntries},
      {"NoThumb.fskl", "    z.writestr('index.xml', '<lib id=\"A-B\"/>')\n"},
      {"NotXml.fskl", "    z.writestr('index.xml', '<lib')\n    z.writestr('thumb.png', 'p')\n"},
      {"Kind.fskb", "    z.writestr('zodido.property', 'LibType=LtOther')\n"},
      {"Parent.fskl", kSoundEntries + "    z.writestr('../evil.txt', 'x')\n"},
      {"Absolute.fskl", kSoundEntries + "    z.writestr('/tmp/abs.txt', 'x')\n"},
      {"Backslash.fskl", kSoundEntries + "    z.writestr(zipfile.ZipInfo('..\\\\evil.txt'), 'x')\n"},
      {"Link.fskl", kSoundEntries +
                        "    i = zipfile.ZipInfo('link'); i.create_system = 3; i.external_attr = 0o120777 << 16\n"
                        "    z.writestr(i, '/etc/passwd')\n"},
      {"Many.fskl", kSoundEntries + "    [z.writestr('f%d' % n, '') for n in range(20001)]\n"},
      {"Big.fskl", kSoundEntries + "    z.writestr('big.bin', b'\\0' * 100000)\n"},
  };
  const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  for (const Row& row : rows) {
    const QString zip = folder + u'/' + QLatin1String(row.file);
    Zip(zip, row.entries);
    // Both listings are taken after the package is written, so the package itself cannot show up
    // as a difference.
    const QStringList dataBefore = FolderListing(data);
    const QStringList runBefore = FolderListing(RunFolder());
    // Cleared for each row, because the check below expects exactly one toast.
    toasts.clear();
    EXPECT_EQ(group.ImportLibFile(zip), nullptr) << row.file;
    EXPECT_EQ(toasts, QStringList{Msg(TFeskMessageID::msgUserLibImportLibFailedHint)}) << row.file;
    EXPECT_TRUE(group.UserLibList().isEmpty()) << row.file;
    EXPECT_EQ(FolderListing(data), dataBefore) << row.file;
    EXPECT_EQ(FolderListing(RunFolder()), runBefore) << row.file;
    // This path lies outside both listed folders, so it needs a check of its own.
    EXPECT_FALSE(QFile::exists(QStringLiteral("/tmp/abs.txt"))) << row.file;
    QFile::remove(zip);
  }
}

TEST_F(UserLibPackages, APackageNamingAComponentOutsideItsLibraryIsRefused) {
  // The thumbnail of "../../outside/gone" would be a picture of the user's,
  // the sheet of "../../outside/listed" an XML file beside the libraries.
  const QString png = Account() + QStringLiteral("/outside/gone.png");
  const QString xml = GetMyLibsPath() + QStringLiteral("/outside/listed.xml");
  QDir().mkpath(QFileInfo(png).path());
  QDir().mkpath(QFileInfo(xml).path());
  ASSERT_TRUE(QFile::copy(Picture(QStringLiteral("mine.png")), png));
  QFile sheet(xml);
  ASSERT_TRUE(sheet.open(QIODevice::WriteOnly));
  sheet.write(Sheet({}, QStringLiteral("Outside")).toUtf8());
  sheet.close();
  // Both component ids climb two levels with "../../", and each has a real file waiting at the
  // place it points to. The refusal therefore cannot come from a missing file alone.
  const QString zip = folder + QStringLiteral("/Climbing.fskl");
  // Zip() passes the fixture's own png as argv[2], not the local variable of the same name, so
  // thumb.png is an ordinary picture and the ids are what is under test.
  Zip(zip, QStringLiteral(
               "    z.writestr('index.xml', '<lib id=\"AB-CD\" name=\"Other\" version=\"1\">"
               "<component id=\"../../outside/gone\" name=\"Gone\" isdeleted=\"False\" createtime=\"\"/>"
               "<component id=\"../../outside/listed\" name=\"Listed\" isdeleted=\"False\" createtime=\"\"/></lib>')\n"
               "    z.writestr('thumb.png', open(sys.argv[2], 'rb').read())\n"));

  EXPECT_EQ(group.ImportLibFile(zip), nullptr);
  EXPECT_EQ(toasts, QStringList{Msg(TFeskMessageID::msgUserLibImportLibFailedHint)});
  EXPECT_TRUE(group.UserLibList().isEmpty());
  // The refused import must not take the outside files with it when it clears up.
  EXPECT_TRUE(QFileInfo::exists(png));
  EXPECT_TRUE(QFileInfo::exists(xml));
}

// The element itself is 47 characters long, so a reader that stopped at the declared 200 bytes
// would see well-formed XML and accept it. The mismatch has to be noticed while inflating, not by
// parsing.
TEST_F(UserLibPackages, APackageWhoseIndexInflatesPastItsDeclaredSizeIsRefused) {
  // A sound index followed by 8 MiB of blanks, declared as its first 200 bytes.
  const QByteArray index =
      QByteArray("<lib id=\"AB-CD\" name=\"Other\" version=\"1\"></lib>") + QByteArray(8 << 20, ' ');
  QByteArray bytes = MakeZipBytes({{QStringLiteral("index.xml"), index},
                                   {QStringLiteral("thumb.png"), ReadFileBytes(png)}});
  // Changes the size the archive claims for the entry, while the data still inflates to a little
  // over 8 MiB.
  ASSERT_TRUE(SetDeclaredZipSize(bytes, QStringLiteral("index.xml"), 200));
  const QString zip = folder + QStringLiteral("/Bomb.fskl");
  QFile file(zip);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
  file.close();
  EXPECT_EQ(group.ImportLibFile(zip), nullptr);
  EXPECT_EQ(toasts, QStringList{Msg(TFeskMessageID::msgUserLibImportLibFailedHint)});
  EXPECT_TRUE(group.UserLibList().isEmpty());
}

TEST_F(UserLibPackages, ALegacyTemplatePackageBecomesComponentSheets) {
  const QString zip = folder + QStringLiteral("/Pages.fskb");
  // The property file has blanks around the equals sign and after the value, and must still be
  // read as LtTemplete. This package has no thumb.png and an index id without a dash, either of
  // which is refused in a .fskl package, so the two kinds are checked by different rules.
  Zip(zip, QStringLiteral(
               "    z.writestr('zodido.property', 'Name=x\\nLibType = LtTemplete \\n')\n"
               "    z.writestr('index.xml', '<lib id=\"old\"/>')\n"
               "    z.writestr('T-1.xml', '<template name=\"Home\" createDate=\"2020-01-02 03:04:05\">"
               "<zodido version=\"4.1\" platform=\"MtWeb\"><controls><control controlTypeID=\"Button\"/>"
               "<control controlTypeID=\"Label\"/></controls></zodido></template>')\n"));
  TFeskUserLibAsset* lib = group.ImportLibFile(zip);
  ASSERT_NE(lib, nullptr);
  EXPECT_EQ(lib->Name(), QStringLiteral("Pages"));
  ASSERT_EQ(lib->AssetList().size(), 1);
  const TFeskUserLibComAsset* com = lib->AssetList().first();
  // The component's ID comes from the entry's file name, T-1.xml, while its name and creation time
  // come from attributes of the template element.
  EXPECT_EQ(com->ID(), QStringLiteral("T-1"));
  EXPECT_EQ(com->Name(), QStringLiteral("Home"));
  EXPECT_EQ(com->ComponentInfo().CreateTime(), QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5)));
  const pugi::xml_document sheet = Xml(com->SourcePath());
  const pugi::xml_node root = sheet.child("ComponentLib");
  // The order of the attributes is checked as well as their names.
  EXPECT_EQ(AttributeNames(root), (QStringList{"version", "minAllowVersion", "platform", "pageID", "projectID"}));
  EXPECT_EQ(Attr(root, "version"), QStringLiteral("4.1"));
  // The sheet keeps the old version, 4.1, although the minimum written beside it is higher.
  EXPECT_EQ(Attr(root, "minAllowVersion"), QStringLiteral("4.3"));
  // 36 characters is the length of a UUID with its hyphens and without braces: 32 digits and 4
  // hyphens.
  EXPECT_EQ(Attr(root, "pageID").size(), 36);
  EXPECT_NE(Attr(root, "pageID"), Attr(root, "projectID"));
  // Counts direct children of the root, so the controls element that wrapped them in the template
  // must be gone.
  EXPECT_EQ(std::distance(root.children("control").begin(), root.children("control").end()), 2);
  EXPECT_FALSE(QFile::exists(lib->GetPath() + QStringLiteral("/zodido.property")));
}

TEST_F(UserLibPackages, AnExportedPackageReadsInPythonAndAFailedOneLeavesTheOldFile) {
  TFeskUserLibAsset* lib = group.CreateLib(QStringLiteral("Kit"), QString());
  lib->Add(Entry(QStringLiteral("Btn"), {Picture(QStringLiteral("p.png"))}));
  const QString out = folder + QStringLiteral("/Kit.fskl");
  ASSERT_TRUE(group.ExportLib(lib->ID(), out));
  // Python reads the archive independently of the application's own zip code. The script prints
  // one line per check: no absolute, climbing or backslashed names, every entry deflated, a
  // parsable index with a thumbnail beside it, and the top folders. The folder list keeps
  // duplicates, so ['images', 'thumbs'] also means exactly one entry in each.
  const QString seen = RunPython(QStringLiteral(R"(
import sys, zipfile, xml.etree.ElementTree as E
with zipfile.ZipFile(sys.argv[1]) as z:
    names = z.namelist()
    print(all(not n.startswith('/') and '..' not in n and '\\' not in n for n in names))
    print(all(i.compress_type == zipfile.ZIP_DEFLATED for i in z.infolist()))
    print(E.fromstring(z.read('index.xml')).tag, 'thumb.png' in names)
    print(sorted(n.split('/')[0] for n in names if '/' in n))
)"),
                                 {out});
  EXPECT_EQ(seen, QStringLiteral("True\nTrue\nlib True\n['images', 'thumbs']\n"));

  const QByteArray before = ReadFileBytes(out);
  // With its folder gone the library is still known to the group but has nothing to read, so this
  // export fails at a different point than the unknown ID below.
  QDir(lib->GetPath()).removeRecursively();
  EXPECT_FALSE(group.ExportLib(lib->ID(), out));
  EXPECT_FALSE(group.ExportLib(QStringLiteral("unknown"), out));
  // A failed export must leave the earlier package byte for byte as it was, so the target cannot
  // be emptied before the new content is ready.
  EXPECT_EQ(ReadFileBytes(out), before);
}

TEST_F(UserLibPackages, PicturesImportUpToAHundredAndStopWhenTheLibraryIsFull) {
  TFeskUserLibAsset* lib = group.CreateLib(QStringLiteral("Pics"), QString());
  QStringList handed;
  // Adds a component for each file, so the library fills up while the import is still running.
  const auto proc = [&](const QString& file) {
    handed << file;
    lib->Add(Entry(QFileInfo(file).completeBaseName()));
  };
  QStringList files;
  for (int i = 0; i < 101; ++i) files << QStringLiteral("/p/%1.png").arg(i);

  // 101 files are one too many, and the whole list is turned down: not even the first hundred are
  // handed over.
  EXPECT_FALSE(lib->ImportPictureFiles(files, proc));
  EXPECT_TRUE(handed.isEmpty());
  EXPECT_EQ(alerts, QStringList{Msg(TFeskMessageID::msgUserLibImportMaxPicturesHint)});

  alerts.clear();
  handed.clear();
  const QStringList hundred = files.mid(0, 100);
  // Only records the files, so the library is still empty when the 499 components are added below.
  const auto count = [&](const QString& file) { handed << file; };
  EXPECT_TRUE(lib->ImportPictureFiles(hundred, count));
  EXPECT_EQ(handed, hundred);
  EXPECT_EQ(toasts, QStringList{Msg(TFeskMessageID::msgImportCompleted)});

  // A library of 499 components takes one more, then says it is full.
  for (int i = 0; i < 499; ++i) lib->Add(Entry(QStringLiteral("c%1").arg(i)));
  handed.clear();
  toasts.clear();
  // 499 + 1 = 500 fills the library, so the second and third file are not handed over. The import
  // still counts as completed because one picture went in, and the user gets both the alert and
  // the completion toast.
  EXPECT_TRUE(lib->ImportPictureFiles(files.mid(0, 3), proc));
  EXPECT_EQ(handed, files.mid(0, 1));
  EXPECT_EQ(lib->GetAvailableComCount(), 500);
  EXPECT_EQ(alerts, QStringList{Msg(TFeskMessageID::msgUserLibExceedMaxComsHint)});
  EXPECT_EQ(toasts, QStringList{Msg(TFeskMessageID::msgImportCompleted)});
  toasts.clear();
  // Nothing can be handed over now, which turns the result into a failure.
  EXPECT_FALSE(lib->ImportPictureFiles(files.mid(0, 1), proc));
  EXPECT_EQ(toasts, QStringList{Msg(TFeskMessageID::msgImportFail)});
  EXPECT_EQ(lib->GetAvailableComCount(), 500);
}

class UserLibUpgrade : public UserLibTest {
 protected:
  static QString First() { return TUserAssetsCompatible::FirstGenerationPath(); }
  static QString Second() { return TUserAssetsCompatible::SecondGenerationPath(); }
  // Fills in the account that the upgrade works for. The user ID matters later: an upgraded
  // library must have "42" as its owner.
  TUserAssetsCompatible Compatible() {
    TUserAssetsCompatible compatible;
    compatible.FUserEmail = QStringLiteral("a@b.c");
    compatible.FUserID = QStringLiteral("42");
    compatible.FUserName = QStringLiteral("Ann");
    return compatible;
  }
};

TEST_F(UserLibUpgrade, FirstGenerationFoldersAreCopiedUnderFreeMergeNames) {
  TUserAssetsCompatible compatible = Compatible();
  EXPECT_FALSE(compatible.CanUpdateAsset());
  WriteFileBytes(First() + QStringLiteral("/coms/Tabs/A.xml"), "<c name=\"A\"/>");
  EXPECT_TRUE(compatible.CanUpdateAsset());
  compatible.ExecUpdateAsset();
  // Runs a second time on purpose. The source folder is copied, not moved, so it is found again,
  // and as "Tabs Merge" is taken the second copy becomes "Tabs Merge1".
  compatible.ExecUpdateAsset();
  EXPECT_EQ(QDir(Second() + QStringLiteral("/coms")).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
            (QStringList{"Tabs Merge", "Tabs Merge1"}));
  EXPECT_EQ(ReadFileBytes(Second() + QStringLiteral("/coms/Tabs Merge1/A.xml")), QByteArray("<c name=\"A\"/>"));
}

TEST_F(UserLibUpgrade, SecondGenerationFoldersBecomeLibrariesOnce) {
  // Kit covers the cases within one folder: a sheet without a date and with an escaped name, one
  // with a date, one that does not parse, and a picture in a subfolder.
  WriteFileBytes(Second() + QStringLiteral("/coms/Kit/A-1.xml"), "<c name=\"Alpha &amp; B\"/>");
  WriteFileBytes(Second() + QStringLiteral("/coms/Kit/B-1.xml"), "<c name=\"Beta\" createDate=\"2019-05-06 07:08:09\"/>");
  WriteFileBytes(Second() + QStringLiteral("/coms/Kit/Bad.xml"), "<c");
  WriteFileBytes(Second() + QStringLiteral("/coms/Kit/images/p.png"), "png");
  WriteFileBytes(Second() + QStringLiteral("/coms/Done/A.xml"), "<c/>");
  // A compatible.dat marks a folder as already upgraded, so Done must be passed over.
  WriteFileBytes(Second() + QStringLiteral("/coms/Done/compatible.dat"), "<lib/>");
  TUserAssetsCompatible compatible = Compatible();
  ASSERT_TRUE(compatible.CanUpdateAsset());
  compatible.ExecUpdateAsset();
  // Kit has its own compatible.dat by now, so nothing is left to upgrade.
  EXPECT_FALSE(compatible.CanUpdateAsset());

  TFeskUserLibGroup group;
  group.Load();
  ASSERT_EQ(group.UserLibList().size(), 1);
  const TFeskUserLibAsset* lib = group.UserLibList().first();
  EXPECT_EQ(lib->Name(), QStringLiteral("Kit"));
  EXPECT_EQ(lib->UserLibInfo().OwnerID(), QStringLiteral("42"));
  QStringList names;
  for (const TFeskUserLibComAsset* com : lib->AssetList()) {
    names << com->Name() + u' ' + com->ComponentInfo().CreateTime().toString(Qt::ISODate);
  }
  // Beta keeps the createDate from its sheet. Alpha has none and gets a time from elsewhere.
  // Bad.xml yields no component.
  EXPECT_EQ(names, (QStringList{"Alpha & B 2024-03-05T14:07:09", "Beta 2019-05-06T07:08:09"}));
  EXPECT_EQ(ReadFileBytes(lib->GetPath() + QStringLiteral("/images/p.png")), QByteArray("png"));
  const QString old = Second() + QStringLiteral("/coms/Kit");
  EXPECT_FALSE(QFile::exists(old + QStringLiteral("/Bad.xml")));
  EXPECT_FALSE(QFile::exists(old + QStringLiteral("/index.xml")));
  // The marker left in the old folder records the ID of the library made from it.
  EXPECT_EQ(Attr(Xml(old + QStringLiteral("/compatible.dat")).child("lib"), "id"), lib->ID());
}

}  // namespace
}  // namespace tavlo::test
