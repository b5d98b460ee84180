// What the library service's answers mean for one library on disk: packages,
// patches and the bookkeeping of the account index.
#include <QFile>
#include <functional>

#include "libraries/python_zip.h"
#include "libraries/userlib/user_lib_com_asset.h"
#include "support/zip_bytes.h"
#include "support/zip_crafting.h"
#include "user_lib_sync_fixture.h"

namespace tavlo::test {
namespace {

// Entry names of a ZIP file as Python's zipfile reads them, one per line.
QStringList PythonNames(const QString& AZip) {
  // The path arrives in the script as sys.argv[1]. Reading the package with Python checks it with
  // a ZIP reader that is independent of the code under test.
  return RunPython(QStringLiteral("import sys, zipfile\n"
                                  "for n in zipfile.ZipFile(sys.argv[1]).namelist(): print(n)"),
                   {AZip})
      .split(u'\n', Qt::SkipEmptyParts);
}

// Creates the parent folders and replaces an existing file. A failed ASSERT leaves this helper
// only; the calling test runs on.
void Write(const QString& APath, const QByteArray& AData) {
  QDir().mkpath(QFileInfo(APath).path());
  QFile file(APath);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(AData);
}

// Calls the group's and the library's "After..." methods directly with made-up answers, so what an
// answer does to the disk is tested without a round trip to the server.
class UserLibRecordsTest : public UserLibSyncTest {
 protected:
  // A library "Kit" of copy A with one component "One" that shows a picture.
  TFeskUserLibAsset* Kit() {
    TFeskUserLibAsset* kit = a.group->CreateLib(QStringLiteral("Kit"), QString());
    EXPECT_NE(kit, nullptr);
    one = kit->Add(Entry(QStringLiteral("One"), {Picture(QStringLiteral("one.png"))}));
    EXPECT_NE(one, nullptr);
    return kit;
  }
  // Null until Kit() has run. It points into the library, so a test that removes or reloads
  // components must copy the identifier first.
  TFeskUserLibComAsset* one = nullptr;
};

// Packs a library whose path already contains the folder names that packing treats specially. If
// the packer looked for "thumbs" or "images" in the absolute path instead of the path inside the
// library, files would end up under wrong entry names.
TEST_F(UserLibRecordsTest, APackageFlattensFoldersLeavesOutZipsAndIgnoresTheFoldersAbove) {
  // The data root itself lies below folders named "thumbs" and "images".
  const QString root = MakeTempFolder(QStringLiteral("thumbs")) + QStringLiteral("/images/data");
  QDir().mkpath(root);
  pugi::xml_document doc;
  doc.append_child("libs");
  ASSERT_TRUE(SaveUserLibXml(doc, root + QStringLiteral("/index.xml")));
  TFeskUserLibGroup group(true);
  group.SetTestModeFeskData(root);
  group.Load();
  TFeskUserLibAsset* kit = group.CreateLib(QStringLiteral("Kit"), QString());
  ASSERT_NE(kit, nullptr);
  TFeskUserLibComAsset* com = kit->Add(Entry(QStringLiteral("One"), {Picture(QStringLiteral("p.png"))}));
  ASSERT_NE(com, nullptr);
  // Three extra files, one per rule: the picture in a sub-folder comes out as "images/x.png", the
  // ZIP is left out, and the unrelated text file is kept at the root.
  Write(kit->GetPath() + QStringLiteral("/images/sub/x.png"), "x");
  Write(kit->GetPath() + QStringLiteral("/upload.zip"), "old");
  Write(kit->GetPath() + QStringLiteral("/notes.txt"), "n");
  const QString package = group.CompressLib(kit->ID());
  // The package is written into the folder being packed, so it must not contain itself; the
  // expected names below have no "templib.zip".
  ASSERT_EQ(package, kit->GetPath() + QStringLiteral("/templib.zip"));
  QStringList names = PythonNames(package);
  names.sort();
  QStringList expected{QStringLiteral("images/x.png"), QStringLiteral("index.xml"), QStringLiteral("notes.txt"),
                       QStringLiteral("thumb.png"), QStringLiteral("thumbs/") + com->ID() + QStringLiteral(".png"),
                       com->ID() + QStringLiteral(".xml")};
  // The file name a picture gets inside the library is not assumed but read from the folder.
  // entryList does not descend, so "sub/x.png" is not added a second time here.
  for (const QString& file : QDir(kit->GetPath() + QStringLiteral("/images")).entryList(QDir::Files))
    expected << QStringLiteral("images/") + file;
  expected.sort();
  EXPECT_EQ(names, expected);
}

// Removals are applied in the order of the list and stop at the first unknown identifier. With
// One, absent, Two, the first is gone, the second fails the call and Two is still there. What was
// removed before the failure is not restored, and no patch package is left.
TEST_F(UserLibRecordsTest, ASyncAnswerNamingAnAbsentComponentFailsAfterTheRemovalsBefore) {
  TFeskUserLibAsset* kit = Kit();
  TFeskUserLibComAsset* two = kit->Add(Entry(QStringLiteral("Two")));
  ASSERT_NE(two, nullptr);
  // Copied as values, because the component behind the pointer is removed by the call below.
  const QString oneID = one->ID();
  const QString twoID = two->ID();
  const QString index = QStringLiteral("<lib name=\"Kit\"/>");
  EXPECT_FALSE(a.group->AfterGetUserLibSyncInfoComplete(kit->ID(), QStringLiteral("2"), {},
                                                        {oneID, QStringLiteral("absent"), twoID}, index));
  EXPECT_EQ(kit->FindComAsset(oneID), nullptr);
  EXPECT_NE(kit->FindComAsset(twoID), nullptr);
  EXPECT_FALSE(QFileInfo::exists(kit->GetUploadPatchPath()));
}

// Runs three answers on the same library, from nothing to send, through the thumbnail only, to one
// component. The thumbnail flag is set by hand before each answer, since it decides whether
// "thumb.png" goes into the package.
TEST_F(UserLibRecordsTest, ThePatchPackageHoldsWhatTheAnswerAsksFor) {
  TFeskUserLibAsset* kit = Kit();
  const QString index = QStringLiteral("<lib name=\"Kit\"/>");
  // Nothing to send and the thumbnail unchanged: an old package goes, none comes.
  Write(kit->GetUploadPatchPath(), "old");
  kit->UserLibInfo().FIsThumbMotified = false;
  ASSERT_TRUE(a.group->AfterGetUserLibSyncInfoComplete(kit->ID(), QStringLiteral("2"), {}, {}, index));
  EXPECT_FALSE(QFileInfo::exists(kit->GetUploadPatchPath()));
  // A new thumbnail only: the index without components and "thumb.png".
  kit->UserLibInfo().FIsThumbMotified = true;
  ASSERT_TRUE(a.group->AfterGetUserLibSyncInfoComplete(kit->ID(), QStringLiteral("2"), {}, {}, index));
  // The entries are read back in package order as pairs of name and bytes, so the position of
  // "index.xml" can be checked as well as its content.
  ZipEntries entries = ReadZipBytes([&] {
    QFile f(kit->GetUploadPatchPath());
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }());
  ASSERT_EQ(entries.size(), 2);
  EXPECT_EQ(entries[0].first, QStringLiteral("index.xml"));
  EXPECT_FALSE(entries[0].second.contains("<component"));
  EXPECT_EQ(entries[1].first, QStringLiteral("thumb.png"));
  // A component to send: its index entry, picture, thumbnail and source.
  kit->UserLibInfo().FIsThumbMotified = false;
  ASSERT_TRUE(a.group->AfterGetUserLibSyncInfoComplete(kit->ID(), QStringLiteral("2"), {one->ID()}, {}, index));
  QStringList names = PythonNames(kit->GetUploadPatchPath());
  // One component with one picture makes four entries: index, picture, thumbnail and source.
  // "thumb.png" is absent because the flag was cleared again.
  ASSERT_EQ(names.size(), 4) << names.join(u',').toStdString();
  EXPECT_EQ(names[0], QStringLiteral("index.xml"));
  EXPECT_TRUE(names[1].startsWith(QLatin1String("images/")));
  EXPECT_EQ(names[2], QStringLiteral("thumbs/") + one->ID() + QStringLiteral(".png"));
  EXPECT_EQ(names[3], one->ID() + QStringLiteral(".xml"));
}

// A component's source decides which pictures travel with it, so a source that names files
// elsewhere must not pull them into the upload.
TEST_F(UserLibRecordsTest, APatchCarriesOnlyPicturesOfTheLibrary) {
  TFeskUserLibAsset* kit = Kit();
  const QString outside = a.root + QStringLiteral("/secret.png");
  Write(outside, "secret");
  Write(kit->GetPath() + QStringLiteral("/images/sub/deep.png"), "deep");
  // The source names pictures outside the library and below a sub-folder of "images".
  QFile source(one->SourcePath());
  ASSERT_TRUE(source.open(QIODevice::ReadOnly));
  QByteArray xml = source.readAll();
  source.close();
  // Three ways to name a wrong file: a relative path that climbs out through "images", an absolute
  // path, and a file that does lie in the library but one folder too deep.
  xml.replace("</control>", "<URL>images/../../secret.png</URL><URL>" + outside.toUtf8() +
                                "</URL><URL>images/sub/deep.png</URL></control>");
  Write(one->SourcePath(), xml);
  ASSERT_TRUE(a.group->AfterGetUserLibSyncInfoComplete(kit->ID(), QStringLiteral("2"), {one->ID()}, {},
                                                       QStringLiteral("<lib/>")));
  const QStringList names = PythonNames(kit->GetUploadPatchPath());
  // The one picture left is the component's own "One" picture. The two checks after it use the
  // flattened names, the form in which a wrongly accepted file would appear.
  EXPECT_EQ(names.filter(QStringLiteral("images/")).size(), 1) << names.join(u',').toStdString();
  EXPECT_FALSE(names.contains(QStringLiteral("images/secret.png")));
  EXPECT_FALSE(names.contains(QStringLiteral("images/deep.png")));
}

// Applies the same patch twice, as can happen when a sync is repeated, and then a patch with a bad
// entry name. The library must come out with one element per component and with its own thumbnail.
TEST_F(UserLibRecordsTest, APatchAddsNoComponentTwiceAndNeverReplacesTheLibraryThumbnail) {
  TFeskUserLibAsset* kit = Kit();
  const QString oneID = one->ID();  // a merge reloads the components
  QFile thumb(kit->GetThumbFile());
  ASSERT_TRUE(thumb.open(QIODevice::ReadOnly));
  const QByteArray ownThumb = thumb.readAll();
  thumb.close();
  // The index names One, which the library has already, and new1, which it has not. Only new1
  // comes with a sheet, so One has to be matched by its identifier and left as it is.
  const QString index = QStringLiteral(
                            "<lib><component id=\"%1\" name=\"One\" isdeleted=\"False\" createtime=\"\" owner=\"42\"/>"
                            "<component id=\"new1\" name=\"New\" isdeleted=\"False\" createtime=\"\" owner=\"7\"/></lib>")
                            .arg(oneID);
  const QByteArray patch = MakeZipBytes({{QStringLiteral("index.xml"), index.toUtf8()},
                                         {QStringLiteral("thumb.png"), "not-ours"},
                                         {QStringLiteral("new1.xml"), Sheet({}, QStringLiteral("New")).toUtf8()}});
  ASSERT_TRUE(kit->AfterDownloadUserLibPatch(patch));
  ASSERT_TRUE(kit->AfterDownloadUserLibPatch(patch));
  const pugi::xml_document doc = Xml(kit->GetIndexPath());
  QStringList ids;
  for (const pugi::xml_node& node : doc.document_element().children("component")) ids << Attr(node, "id");
  // The order counts too: the component that was there stays first and the new one follows it.
  EXPECT_EQ(ids, (QStringList{oneID, QStringLiteral("new1")}));
  QFile after(kit->GetThumbFile());
  ASSERT_TRUE(after.open(QIODevice::ReadOnly));
  EXPECT_EQ(after.readAll(), ownThumb);
  // A patch holding "../x" is refused whole.
  const QStringList before = TreeHash(kit->GetPath());
  // The valid "new2.xml" stands before the bad entry. If entries were written while the names were
  // still being checked, it would show up as a difference in the tree.
  EXPECT_FALSE(kit->AfterDownloadUserLibPatch(
      MakeZipBytes({{QStringLiteral("new2.xml"), "<a/>"}, {QStringLiteral("../x"), "x"}})));
  EXPECT_EQ(TreeHash(kit->GetPath()), before);
  EXPECT_FALSE(QFileInfo::exists(a.root + QStringLiteral("/x")));
}

// Sends the same two climbing identifiers through four entrances: a patch, the index after an
// upload, the names in a sync answer, and the index file itself. Each time the library must refuse
// them and leave the files outside untouched.
TEST_F(UserLibRecordsTest, AComponentIdentifierThatLeavesTheLibraryIsRefusedWhereverItEnters) {
  // Where a thumbnail of "../../outside/gone" would be lies a picture of the
  // user's; where the sheet of "../../outside/listed" would be, an XML file.
  const QString gone = QStringLiteral("../../outside/gone");
  const QString listed = QStringLiteral("../../outside/listed");
  const QString index = QStringLiteral(
                            "<lib><component id=\"%1\" name=\"Gone\" isdeleted=\"False\" createtime=\"\" owner=\"42\"/>"
                            "<component id=\"%2\" name=\"Listed\" isdeleted=\"False\" createtime=\"\" owner=\"42\"/></lib>")
                            .arg(gone, listed);
  struct Case {
    const char* name;
    std::function<bool(TFeskUserLibAsset*)> enter;  // true when the library took it
  } cases[] = {
      {"patch", [&](TFeskUserLibAsset* ALib) {
         return ALib->AfterDownloadUserLibPatch(MakeZipBytes({{QStringLiteral("index.xml"), index.toUtf8()}}));
       }},
      {"index in an answer", [&](TFeskUserLibAsset* ALib) {
         return a.group->AfterUploadUserLibPatchComplete(ALib->ID(), QStringLiteral("2"), index);
       }},
      {"names in a sync answer", [&](TFeskUserLibAsset* ALib) {
         return a.group->AfterGetUserLibSyncInfoComplete(ALib->ID(), QStringLiteral("2"), {gone, listed}, {},
                                                        QStringLiteral("<lib/>"));
       }},
      {"index on disk", [&](TFeskUserLibAsset* ALib) {
         // This entrance has no return value to test, so the index is written straight to disk and
         // reloaded; a component in the list counts as taken.
         pugi::xml_document doc;
         doc.load_string(index.toUtf8().constData());
         EXPECT_TRUE(SaveUserLibXml(doc, ALib->GetIndexPath()));
         ALib->ReLoad();
         return !ALib->AssetList().isEmpty();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TFeskUserLibAsset* lib = a.group->CreateLib(QString::fromLatin1(c.name), QString());
    ASSERT_NE(lib, nullptr);
    // The two targets differ in depth. From "thumbs", "../../outside/gone.png" ends beside the
    // library folder; from the library folder itself, "../../outside/listed.xml" ends one level
    // higher.
    const QString png = QDir::cleanPath(lib->GetPath() + QStringLiteral("/thumbs/") + gone + QStringLiteral(".png"));
    const QString xml = QDir::cleanPath(lib->GetPath() + u'/' + listed + QStringLiteral(".xml"));
    // Guards the test itself: if the path resolved to a place inside the library, the checks below
    // would prove nothing.
    ASSERT_FALSE(png.startsWith(lib->GetPath()));
    Write(png, ReadFileBytes(Picture(QStringLiteral("mine.png"))));
    Write(xml, Sheet({}, QStringLiteral("Outside")).toUtf8());
    const QStringList before = TreeHash(lib->GetPath());

    EXPECT_FALSE(c.enter(lib));
    // Reads the library again, so an identifier that was refused in memory but saved to the index
    // would still be noticed.
    lib->ReLoad();
    EXPECT_TRUE(QFileInfo::exists(png));
    EXPECT_TRUE(QFileInfo::exists(xml));
    EXPECT_TRUE(lib->AssetList().isEmpty());
    EXPECT_EQ(lib->FindComAsset(listed), nullptr);
    // The disk case has replaced the index itself, so its tree differs from the snapshot by
    // design.
    if (QLatin1String(c.name) != QLatin1String("index on disk")) {
      EXPECT_EQ(TreeHash(lib->GetPath()), before);
    }
  }
}

// The size in a ZIP header is a claim of the sender. A limit that trusts it would let these sheets
// through, so the real inflated length has to count.
TEST_F(UserLibRecordsTest, APatchWhoseEntriesInflatePastTheirDeclaredSizesIsRefusedUnwritten) {
  TFeskUserLibAsset* kit = Kit();
  // Each sheet says it is 100 bytes and inflates to 2 MiB.
  const QString index = QStringLiteral(
      "<lib><component id=\"p1\" name=\"P1\" isdeleted=\"False\" createtime=\"\" owner=\"7\"/>"
      "<component id=\"p2\" name=\"P2\" isdeleted=\"False\" createtime=\"\" owner=\"7\"/></lib>");
  // The padding is 2 << 20 = 2097152 spaces after the closing tag. That is still well-formed XML,
  // so the sheet cannot be refused for its syntax.
  const QByteArray sheet = Sheet({}, QStringLiteral("P")).toUtf8() + QByteArray(2 << 20, ' ');
  QByteArray patch = MakeZipBytes({{QStringLiteral("index.xml"), index.toUtf8()},
                                   {QStringLiteral("p1.xml"), sheet},
                                   {QStringLiteral("p2.xml"), sheet}});
  ASSERT_TRUE(SetDeclaredZipSize(patch, QStringLiteral("p1.xml"), 100));
  ASSERT_TRUE(SetDeclaredZipSize(patch, QStringLiteral("p2.xml"), 100));
  const QStringList before = TreeHash(kit->GetPath());
  EXPECT_FALSE(kit->AfterDownloadUserLibPatch(patch));
  // The index comes before the sheets in the package, yet it must not have been merged either.
  EXPECT_EQ(TreeHash(kit->GetPath()), before);
  EXPECT_EQ(kit->FindComAsset(QStringLiteral("p1")), nullptr);
}

TEST_F(UserLibRecordsTest, ThePublicListCreatesOthersLibrariesHiddenAndOwnOnesShown) {
  TFeskPublicLibInfo theirs;
  theirs.LibID = QStringLiteral("p1");
  theirs.Name = QStringLiteral("Theirs");
  theirs.OwnerEmail = QStringLiteral("c@d.e");
  theirs.OwnerName = QStringLiteral("Cy & Co");
  TFeskPublicLibInfo mine = theirs;
  mine.LibID = QStringLiteral("p2");
  mine.Name = QStringLiteral("Mine");
  mine.OwnerEmail = QStringLiteral("a@b.c");
  ASSERT_TRUE(a.group->AfterGetAllPublicLibInfoComplete({theirs, mine}));
  ASSERT_EQ(a.group->UserLibList().size(), 2);
  for (const TFeskUserLibAsset* lib : a.group->UserLibList()) {
    // The libraries are told apart by cloud identifier, because the test does not rely on their
    // order in the list.
    const bool own = lib->UserLibInfo().FLibID == QLatin1String("p2");
    SCOPED_TRACE(lib->Name().toStdString());
    EXPECT_EQ(lib->UserLibInfo().FIsShow, own);
    EXPECT_EQ(a.group->ShowUserLibList().contains(const_cast<TFeskUserLibAsset*>(lib)), own);
    EXPECT_TRUE(lib->UserLibInfo().FIsNeedDownLoad);
    EXPECT_TRUE(lib->UserLibInfo().FIsPublicLib);
    EXPECT_EQ(IndexAttr(a, lib->ID(), "show"), own ? QStringLiteral("True") : QStringLiteral("False"));
  }
  const TFeskUserLibAsset* other = a.group->UserLibList().last();
  if (other->UserLibInfo().FLibID != QLatin1String("p1")) other = a.group->UserLibList().first();
  // The owner's name is stored form-encoded in the index: in "Cy & Co" the spaces become "+" and
  // the ampersand "%26".
  EXPECT_EQ(IndexAttr(a, other->ID(), "ownername"), QStringLiteral("Cy+%26+Co"));
}

}  // namespace
}  // namespace tavlo::test
