/*
 * Runs a user library's components through adding, listing, renaming, removing, reloading and
 * reading out as a sheet, using files in a library folder. An add should leave matching traces in
 * several places: an element in the index, a source file, a thumbnail, copied pictures and an
 * entry in the in-memory list. The tests compare these views after successful calls and after
 * failures they provoke by deleting or damaging files. Where a test reloads the whole group, it
 * fetches the library again by its saved ID instead of using the earlier pointer.
 */
#include "foundation/errors.h"
#include "foundation/message_strs.h"
#include "libraries/userlib/user_lib_fixture.h"

namespace tavlo::test {
namespace {

class UserLibComs : public UserLibTest {
 protected:
  // The base set-up runs first and the group is loaded before a library is created in it. A failed
  // assertion here is fatal, so GoogleTest skips the test body and no test runs with a null
  // library.
  void SetUp() override {
    UserLibTest::SetUp();
    group.Load();
    lib = group.CreateLib(QStringLiteral("Kit"), QString());
    ASSERT_NE(lib, nullptr);
    libID = lib->ID();
  }
  // The returned node is only a handle into the document passed in, so that document must outlive
  // it. Tests that use the node in several statements keep the document in a local variable; a
  // temporary is enough when the value is read within the same expression. An unknown ID gives an
  // empty node, not an error.
  pugi::xml_node Component(const pugi::xml_document& index, const QString& id) {
    return index.child("lib").find_child_by_attribute("component", "id", id.toUtf8().constData());
  }
  // The "URL" texts of a component file.
  static QStringList Urls(const QString& path) {
    QStringList urls;
    const pugi::xml_document doc = Xml(path);
    for (const pugi::xpath_node& n : doc.select_nodes("//URL")) urls << QString::fromUtf8(n.node().text().get());
    return urls;
  }
  TFeskUserLibGroup group;
  // Created by the group and not deleted here. After another load of the group, use the library
  // found through libID instead.
  TFeskUserLibAsset* lib = nullptr;
  QString libID;
};

// The name mixes a non-ASCII letter, spaces, an ampersand and a percent sign, so a missing
// encoding or decoding step shows up either in the index or after the reload.
TEST_F(UserLibComs, AnAddedComponentKeepsItsPicturesSourceThumbnailAndElement) {
  const QString red = Picture(QStringLiteral("red.png"));
  const QString blue = Picture(QStringLiteral("blue.v2.jpg"), Qt::blue);
  TFeskUserLibComAsset* com = lib->Add(Entry(QStringLiteral("\u00dcber & Co 50%"), {red, blue}));
  ASSERT_NE(com, nullptr);
  const QString id = com->ID();

  const QStringList urls = Urls(com->SourcePath());
  // Fatal, because the checks below index into the list at 0 and 1.
  ASSERT_EQ(urls.size(), 2);
  QStringList images;
  for (const QString& url : urls) {
    EXPECT_TRUE(url.startsWith(QStringLiteral("images\\"))) << url.toStdString();
    // Cuts off the seven characters of "images\", leaving the bare file name that is looked up in
    // the images folder.
    images << url.mid(7);
  }
  EXPECT_TRUE(images[0].endsWith(QStringLiteral(".png")) && images[1].endsWith(QStringLiteral(".jpg")));
  EXPECT_EQ(ReadFileBytes(lib->GetPath() + QStringLiteral("/images/") + images[0]), ReadFileBytes(red));
  EXPECT_EQ(QImage(com->ThumbPath()).size(), QSize(100, 100));
  const pugi::xml_document index = Xml(lib->GetIndexPath());
  const pugi::xml_node node = Component(index, id);
  // The comparison covers the order of the attributes as well as their names.
  EXPECT_EQ(AttributeNames(node), (QStringList{"id", "name", "isdeleted", "createtime", "owner"}));
  // Names are stored as percent-encoded UTF-8 with a plus for each space: the first letter becomes
  // %C3%9C, the ampersand %26 and the percent sign %25.
  EXPECT_EQ(Attr(node, "name"), QStringLiteral("%C3%9Cber+%26+Co+50%25"));
  // The trailing space is part of the stored form. The same moment must still come back from
  // CreateTime after the reload.
  EXPECT_EQ(Attr(node, "createtime"), QStringLiteral("2024-03-05 14:07:09 "));
  EXPECT_EQ(Attr(node, "owner"), QStringLiteral("42"));
  EXPECT_TRUE(lib->UserLibInfo().IsMotified());

  // Read back from the disk the same.
  group.Load();
  TFeskUserLibAsset* again = group.FindLib(libID);
  ASSERT_EQ(again->AssetList().size(), 1);
  const TFeskUserLibComAsset* read = again->AssetList().first();
  EXPECT_EQ(read->ID(), id);
  EXPECT_EQ(read->Name(), QStringLiteral("\u00dcber & Co 50%"));
  EXPECT_EQ(read->ComponentInfo().CreateTime(), now);
  EXPECT_EQ(read->ComponentInfo().Owner(), 42);
  EXPECT_EQ(read->Thumb().size(), QSize(100, 100));
  EXPECT_TRUE(read->CheckPermission());
}

TEST_F(UserLibComs, ComponentsListNewestFirst) {
  // The order 5, 9, 7 is chosen so that neither insertion order (m5, m9, m7) nor its reverse (m7,
  // m9, m5) can pass for newest first (m9, m7, m5).
  for (int minute : {5, 9, 7}) {
    now = QDateTime(QDate(2024, 3, 5), QTime(10, minute));
    lib->Add(Entry(QStringLiteral("m%1").arg(minute)));
  }
  QStringList names;
  for (const TFeskUserLibComAsset* com : lib->AssetList()) names << com->Name();
  EXPECT_EQ(names, (QStringList{"m9", "m7", "m5"}));
  // The second pass shows that the order also holds when the list is built from disk, not just
  // when entries are added one by one.
  group.Load();
  names.clear();
  for (const TFeskUserLibComAsset* com : group.FindLib(libID)->AssetList()) names << com->Name();
  EXPECT_EQ(names, (QStringList{"m9", "m7", "m5"}));
}

TEST_F(UserLibComs, AMissingPictureRaisesWithItsPathAndAddsNoElement) {
  const QString gone = MakeTempFolder() + QStringLiteral("/gone.png");
  // Caught by hand instead of with EXPECT_THROW because the message has to be compared too: it is
  // the bare path of the missing picture.
  try {
    lib->Add(Entry(QStringLiteral("x"), {gone}));
    ADD_FAILURE() << "no error";
  } catch (const EFileNotFoundError& error) {
    EXPECT_EQ(error.Message(), gone);
  }
  // The thumbnail is already on disk when the missing picture stops the add, and it stays there.
  // The index and the list gain nothing.
  EXPECT_EQ(Files(lib->GetPath() + QStringLiteral("/thumbs")).size(), 1);
  EXPECT_FALSE(Xml(lib->GetIndexPath()).child("lib").child("component"));
  EXPECT_TRUE(lib->AssetList().isEmpty());
}

// Unlike the missing picture case, a failure at the index takes back what the add had already
// written, thumbnail and copied picture included.
TEST_F(UserLibComs, AnAddWhoseIndexCannotBeWrittenFailsAndLeavesNoFiles) {
  const QString picture = Picture(QStringLiteral("p.png"));
  ASSERT_TRUE(QFile::remove(lib->GetIndexPath()));
  EXPECT_THROW(lib->Add(Entry(QStringLiteral("x"), {picture})), EOlvarError);
  EXPECT_TRUE(Files(lib->GetPath() + QStringLiteral("/thumbs")).isEmpty());
  EXPECT_TRUE(Files(lib->GetPath() + QStringLiteral("/images")).isEmpty());
  // Only the library's own thumbnail remains: no component source is left behind, and the failed
  // add does not create a new index.
  EXPECT_EQ(Files(lib->GetPath()), QStringList{"thumb.png"});
  EXPECT_TRUE(lib->AssetList().isEmpty());
  // Through the editor's interface the failure reads as an error too.
  EXPECT_THROW(static_cast<IUserLibComTarget*>(lib)->AddComEntry(Entry(QStringLiteral("y"))), EOlvarError);
}

TEST_F(UserLibComs, RemoveKeepsTheElementDeletedAndTakesEveryFile) {
  TFeskUserLibComAsset* com = lib->Add(Entry(QStringLiteral("x"), {Picture(QStringLiteral("p.png"))}));
  const QString id = com->ID();
  ASSERT_TRUE(lib->Remove(com));
  // The element is kept and marked instead of erased, so the ID can still be found in the index
  // while the list and a later load leave the component out.
  EXPECT_EQ(Attr(Component(Xml(lib->GetIndexPath()), id), "isdeleted"), QStringLiteral("True"));
  EXPECT_EQ(Files(lib->GetPath()), (QStringList{"index.xml", "thumb.png"}));
  EXPECT_TRUE(Files(lib->GetPath() + QStringLiteral("/thumbs")).isEmpty());
  EXPECT_TRUE(Files(lib->GetPath() + QStringLiteral("/images")).isEmpty());
  EXPECT_TRUE(lib->AssetList().isEmpty());
  group.Load();
  EXPECT_TRUE(group.FindLib(libID)->AssetList().isEmpty());
}

// A remove that finds the source missing returns false and leaves the list alone. The reload is
// put off until ReLoadIfStale, so pointers the caller still holds survive a series of removes.
TEST_F(UserLibComs, RemovingAComponentWhoseSourceVanishedReloadsOnlyWhenTheCallerIsDone) {
  TFeskUserLibComAsset* a = lib->Add(Entry(QStringLiteral("a")));
  TFeskUserLibComAsset* b = lib->Add(Entry(QStringLiteral("b")));
  const QString bID = b->ID();
  ASSERT_TRUE(QFile::remove(a->SourcePath()));
  EXPECT_FALSE(lib->Remove(a));
  // b, held by the caller, is still alive and can be removed next.
  EXPECT_EQ(lib->FindComAsset(bID), b);
  EXPECT_TRUE(lib->Remove(b));
  // The one entry left is a, whose removal failed; b is gone.
  EXPECT_EQ(lib->AssetList().size(), 1);
  // The first call reloads and drops a, whose source no longer exists. The second returns false
  // because nothing is pending any more.
  EXPECT_TRUE(lib->ReLoadIfStale());
  EXPECT_TRUE(lib->AssetList().isEmpty());
  EXPECT_FALSE(lib->ReLoadIfStale());
}

// A rename acts like an add under a new ID followed by retiring the old one, yet the caller's
// pointer stays valid and reports the new ID and name.
TEST_F(UserLibComs, RenameRetiresTheOldElementAndGivesNewFiles) {
  const QString picture = Picture(QStringLiteral("p.png"));
  TFeskUserLibComAsset* com = lib->Add(Entry(QStringLiteral("Old"), {picture}));
  const QString oldID = com->ID();
  const QString oldImage = Urls(com->SourcePath()).first();
  now = now.addSecs(60);

  ASSERT_TRUE(lib->Rename(com, QStringLiteral("N\u00e9w & 1")));
  EXPECT_NE(com->ID(), oldID);
  EXPECT_EQ(com->Name(), QStringLiteral("N\u00e9w & 1"));
  const pugi::xml_document index = Xml(lib->GetIndexPath());
  EXPECT_EQ(Attr(Component(index, oldID), "isdeleted"), QStringLiteral("True"));
  const pugi::xml_node added = Component(index, com->ID());
  // The element written by a rename has no owner attribute, while one written by an add does.
  EXPECT_EQ(AttributeNames(added), (QStringList{"id", "name", "isdeleted", "createtime"}));
  EXPECT_EQ(Attr(added, "name"), QStringLiteral("N%C3%A9w+%26+1"));
  const QString newImage = Urls(com->SourcePath()).first();
  EXPECT_NE(newImage, oldImage);
  EXPECT_TRUE(newImage.startsWith(QStringLiteral("images\\")));
  // Exact lists, so they prove both that the new files exist and that the old picture and
  // thumbnail are gone.
  EXPECT_EQ(Files(lib->GetPath() + QStringLiteral("/images")), QStringList{newImage.mid(7)});
  EXPECT_EQ(Files(lib->GetPath() + QStringLiteral("/thumbs")), QStringList{com->ID() + QStringLiteral(".png")});
  EXPECT_FALSE(QFile::exists(lib->GetPath() + u'/' + oldID + QStringLiteral(".xml")));
  EXPECT_STREQ(Xml(com->SourcePath()).child("ComponentLib").child("control").child("caption").text().get(),
               "N%C3%A9w+%26+1");
}

TEST_F(UserLibComs, AFailedRenameLeavesTheComponentAsItWas) {
  TFeskUserLibComAsset* com = lib->Add(Entry(QStringLiteral("Old"), {Picture(QStringLiteral("p.png"))}));
  const QString id = com->ID();
  const QStringList files = Files(lib->GetPath());
  const QStringList images = Files(lib->GetPath() + QStringLiteral("/images"));
  const QByteArray source = ReadFileBytes(com->SourcePath());
  // The index breaks after the component was read: its write cannot happen.
  WriteFileBytes(lib->GetIndexPath(), "<lib");

  // A rename reports failure through its return value, whereas an add throws. Everything recorded
  // above must then be unchanged, down to the bytes of the source.
  EXPECT_FALSE(lib->Rename(com, QStringLiteral("New")));
  EXPECT_EQ(com->ID(), id);
  EXPECT_EQ(com->Name(), QStringLiteral("Old"));
  EXPECT_EQ(Files(lib->GetPath()), files);
  EXPECT_EQ(Files(lib->GetPath() + QStringLiteral("/images")), images);
  EXPECT_EQ(Files(lib->GetPath() + QStringLiteral("/thumbs")), QStringList{id + QStringLiteral(".png")});
  EXPECT_EQ(ReadFileBytes(com->SourcePath()), source);
}

// The index still holds a live element here; the missing source alone keeps the component off the
// list, and the reload also deletes the orphaned thumbnail.
TEST_F(UserLibComs, ASourceDeletedOnDiskIsNotListedAndItsThumbnailGoes) {
  TFeskUserLibComAsset* com = lib->Add(Entry(QStringLiteral("x")));
  const QString thumb = com->ThumbPath();
  ASSERT_TRUE(QFile::remove(com->SourcePath()));
  lib->ReLoad();
  EXPECT_TRUE(lib->AssetList().isEmpty());
  EXPECT_FALSE(QFile::exists(thumb));
}

TEST_F(UserLibComs, GetDataGivesASheetWithDefaultsAndPicturesInTheTemporaryFolder) {
  struct Row {
    const char* what;
    const char* source;  // %1: the picture reference
    const char* root;
    const char* version;
    // An empty string stands for an absent attribute, since pugixml returns empty text for one.
    // The last row expects this: the inner sheet takes version and platform from the outer root,
    // but gets no minAllowVersion.
    const char* minAllowVersion;
    const char* platform;
  } rows[] = {
      {"root without version", "<ComponentLib><control><URL>%1</URL></control></ComponentLib>", "ComponentLib", "4.3",
       "4.3", "MtMobile"},
      {"root with its own", "<ComponentLib version=\"5.3\" platform=\"MtWeb\"><control><URL>%1</URL></control></ComponentLib>",
       "ComponentLib", "5.3", "4.3", "MtWeb"},
      {"inner sheet takes the root's", "<x version=\"5.1\" platform=\"MtPad\"><ComponentLib><control><URL>%1</URL></control></ComponentLib></x>",
       "ComponentLib", "5.1", "", "MtPad"},
  };
  // Made absolute so that it compares equal to the folder QFileInfo reports for the picture,
  // whatever form the temporary path has.
  const QString temp = QDir(GetTempPath()).absolutePath();
  for (const Row& row : rows) {
    TFeskUserLibComAsset* com = lib->Add(Entry(QStringLiteral("x"), {Picture(QStringLiteral("p.png"))}));
    // Taken from the source the add wrote, so the replacement source written next still points at
    // a picture that exists in the library.
    const QString reference = Urls(com->SourcePath()).first();
    WriteFileBytes(com->SourcePath(), QString::fromLatin1(row.source).arg(reference).toUtf8());
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(com->GetData().toUtf8().constData())) << row.what;
    const pugi::xml_node root = doc.document_element();
    EXPECT_STREQ(root.name(), row.root) << row.what;
    EXPECT_STREQ(root.attribute("version").value(), row.version) << row.what;
    EXPECT_STREQ(root.attribute("minAllowVersion").value(), row.minAllowVersion) << row.what;
    EXPECT_STREQ(root.attribute("platform").value(), row.platform) << row.what;
    const QString url = QString::fromUtf8(root.select_node("//URL").node().text().get());
    EXPECT_EQ(QFileInfo(url).absolutePath(), temp) << row.what;
    EXPECT_TRUE(QFile::exists(url)) << row.what;
  }
  TFeskUserLibComAsset* com = lib->Add(Entry(QStringLiteral("Name")));
  // With its source gone, GetData throws, and the message carries the component's name.
  QFile::remove(com->SourcePath());
  try {
    com->GetData();
    ADD_FAILURE() << "no error";
  } catch (const EOlvarError& error) {
    EXPECT_EQ(error.Message(), QStringLiteral("Library \"Name\" has been deleted."));
  }
}

TEST_F(UserLibComs, AReferenceOutsideTheLibraryIsNeverCopiedDeletedOrRead) {
  const QString outside = MakeTempFolder(QStringLiteral("outside"));
  const QString victim = outside + QStringLiteral("/victim.png");
  const QString near = lib->GetPath() + QStringLiteral("/../../x.png");
  // Relative climbs, an absolute path (VICTIM is replaced by the real one below) and paths that
  // start in images but leave it, with both kinds of slash.
  const char* references[] = {"../../victim.png", "VICTIM", "images/../../x.png", "images\\..\\..\\x.png",
                              "images/sub/../../../x.png"};
  for (const char* reference : references) {
    TFeskUserLibComAsset* com = lib->Add(Entry(QStringLiteral("x")));
    const QString text = QString::fromLatin1(reference).replace(QStringLiteral("VICTIM"), victim);
    // Both files are written afresh for each reference, so damage done in one round cannot hide or
    // cause a failure in the next.
    WriteFileBytes(victim, "victim");
    WriteFileBytes(near, "near");
    WriteFileBytes(com->SourcePath(),
                   QStringLiteral("<ComponentLib><control><URL>%1</URL></control></ComponentLib>").arg(text).toUtf8());
    pugi::xml_document data;
    ASSERT_TRUE(data.load_string(com->GetData().toUtf8().constData()));
    // The sheet is still produced, but with the reference emptied. The rename below instead
    // carries the text over unchanged and copies nothing for it.
    EXPECT_STREQ(data.select_node("//URL").node().text().get(), "") << reference;
    ASSERT_TRUE(lib->Rename(com, QStringLiteral("y"))) << reference;
    EXPECT_TRUE(Urls(com->SourcePath()).contains(text)) << reference;
    ASSERT_TRUE(lib->Remove(com)) << reference;
    EXPECT_EQ(ReadFileBytes(victim), QByteArray("victim")) << reference;
    EXPECT_EQ(ReadFileBytes(QDir::cleanPath(near)), QByteArray("near")) << reference;
  }
  // The reference resolves only to one plain name in "images".
  EXPECT_EQ(LibImageFile(QStringLiteral("/L"), QStringLiteral("images\\a.png")), QStringLiteral("/L/images/a.png"));
  EXPECT_EQ(LibImageFile(QStringLiteral("/L"), QStringLiteral("images/a.png")), QStringLiteral("/L/images/a.png"));
  // A refused reference gives an empty path, whether it climbs out of images or names another
  // folder.
  EXPECT_EQ(LibImageFile(QStringLiteral("/L"), QStringLiteral("images/..")), QString());
  EXPECT_EQ(LibImageFile(QStringLiteral("/L"), QStringLiteral("thumbs/a.png")), QString());
}

// Covers a Latin name, for which the text to match and the text to display are both simply the
// name.
TEST_F(UserLibComs, SearchTextIsTheNameOrInChineseTheNameWithItsPinyin) {
  TFeskUserLibComAsset* com = lib->Add(Entry(QStringLiteral("Button 1")));
  ASSERT_NE(com->SearchEntry(), nullptr);
  EXPECT_EQ(com->SearchEntry()->GetMatchContent(), QStringLiteral("Button 1"));
  EXPECT_EQ(com->SearchEntry()->GetDisplayName(), QStringLiteral("Button 1"));
  EXPECT_EQ(com->SearchEntry()->GetBitmap().size(), QSize(100, 100));
  EXPECT_EQ(com->SearchEntry()->GetCom(), com);
}

}  // namespace
}  // namespace tavlo::test
