/*
 * Drives a project document through building, writing, reopening, editing and upgrading, and
 * judges the result by the container bytes as well as by the document's own state. The fixture
 * registers a factory whose strategy can be told to fail on a chosen entry, so a save can be
 * broken off at a known point. Most tests either build a project in memory and write it, or
 * assemble a container by hand from an index text and page texts, and then open that. The failure
 * switch, the factory registration, the upgrade environment and the message texts are
 * process-wide, so SetUp prepares them before a document is made, and TearDown undoes the first
 * three.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <sstream>
#include <pugixml.hpp>

#include "core/document_image_list.h"
#include "core/stored_values.h"
#include "document/clone_node_hubs.h"
#include "document/com_link_sources.h"
#include "document/container_limits.h"
#include "document/document_globals.h"
#include "document/fesk_document.h"
#include "document/page_document.h"
#include "document/page_upgrade_environment.h"
#include "document/project_default_strategy.h"
#include "document/project_file.h"
#include "document/project_images.h"
#include "document/project_manager.h"
#include "document/project_manager_factory.h"
#include "foundation/app_folders.h"
#include "foundation/errors.h"
#include "foundation/message_ids.h"
#include "foundation/message_strs.h"
#include "container_test_support.h"
#include "support/test_environment.h"

namespace tavlo {
namespace {

// The trailing slash is part of the value: tests append an image key directly to get an entry
// name, and filter entry names by it.
const QString kImageFolder = QStringLiteral("0EDCD3EB-42DB-412B-9411-E5DD751EB4BA/");

using test::ContainerEntry;
using test::ContainerEntryNames;
using test::ExpectPeersAccept;
using test::LimitsGuard;
using test::MakeContainer;
using test::Python;
using test::RawEntries;
using test::RawEntry;
using test::RawEntryOf;
using test::RaisedMessage;
using test::RawPosition;

// Writes an 8 x 6 picture of one colour and returns its path. The folder must exist; a failed save
// is reported as a test failure, yet the path is still returned.
QString WritePicture(const QString& folder, const QString& name, QColor color) {
  QImage image(8, 6, QImage::Format_ARGB32);
  image.fill(color);
  const QString path = folder + QLatin1Char('/') + name;
  // The format is given explicitly because callers pass names such as "logo.p!ng", from whose
  // extension Qt could not choose an encoder.
  EXPECT_TRUE(image.save(path, "PNG"));
  return path;
}

// Appends a component naming a picture to a loaded page.
pugi::xml_node AddPictureControl(TFeskAbstractPage* page, const QString& url, const QString& id) {
  // Goes straight into the page's live XML and leaves the modified flag alone, so a page that was
  // already saved also needs SetIsModified(true) before an incremental write.
  pugi::xml_node control = page->GetAbstractPageDocument()->GetControlsData().append_child("control");
  control.append_attribute("controlID").set_value(id.toUtf8().constData());
  control.append_child("controlProperties").append_child("URL").text().set(url.toUtf8().constData());
  return control;
}

// Reads the picture addresses as the loaded page shows them. An empty URL element yields an empty
// string, so a picture that was blanked still holds its place in the list.
QStringList Urls(TFeskAbstractPage* page) {
  QStringList urls;
  // The leading dot keeps the search below this page's controls data, and the double slash also
  // finds pictures in nested controls.
  for (const pugi::xpath_node& n : page->GetAbstractPageDocument()->GetControlsData().select_nodes(".//URL"))
    urls << QString::fromUtf8(n.node().child_value());
  return urls;
}

// Builds the text of Main.tvlk. Both version arguments also become the matching minAllowVersion,
// and extra lands after the masters, where tests put the project's image list.
QByteArray IndexXml(const QString& projectVersion, const QString& pageVersion, const QString& pages,
                    const QString& extra = QString()) {
  // Tests replace pieces of this text, namely name="Old", projectType= and <masters/>, so changing
  // their spelling would turn those replacements into silent no-ops. The four-argument arg() fills
  // the markers in one pass, so a percent sign inside pages or extra is left as it is.
  return QStringLiteral(
             "<project version=\"%1\" name=\"Old\" ID=\"P-1\"><params>"
             "<pageParam version=\"%2\" minAllowVersion=\"%2\"/>"
             "<projectParam version=\"%1\" minAllowVersion=\"%1\" platform=\"MtWeb\" pageSize=\"(600,1200)\" "
             "backgroundColor=\"4294967295\" fontSize=\"14\" fontFamily=\"Arial\" projectType=\"ptPersonalProject\"/>"
             "</params><pages>%3</pages><trash/><deletes/><masters/>%4</project>")
      .arg(projectVersion, pageVersion, pages, extra)
      .toUtf8();
}

// An element as text with its attributes sorted by name.
QString Canon(const pugi::xml_node& node) {
  // Text nodes end the recursion with their bare value.
  if (node.type() == pugi::node_pcdata) return QString::fromUtf8(node.value());
  QStringList attrs;
  for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute())
    attrs << QStringLiteral("%1=\"%2\"").arg(QString::fromUtf8(a.name()), QString::fromUtf8(a.value()));
  // Sorting makes attribute order irrelevant while child order still counts. For example <a c="1"
  // b="2">x</a> becomes <a b="2" c="1">x</>.
  attrs.sort();
  QString out = QLatin1Char('<') + QString::fromUtf8(node.name()) + QLatin1Char(' ') + attrs.join(QLatin1Char(' ')) +
                QLatin1Char('>');
  // Children follow in document order, so two trees compare equal when names, values and order of
  // children agree.
  for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) out += Canon(c);
  return out + QStringLiteral("</>");
}

// Turns the update callbacks into short strings in the order they arrive, so a test can check both
// content and sequence by looking at log.
class RecordingUpdateNotify : public IDocumentUpdateNotify {
 public:
  // The flag is logged as a digit: "prepare:0" stands for an update that is not a major one.
  void PrepareUpdate(bool isMajorVersion) override { log << QStringLiteral("prepare:%1").arg(isMajorVersion ? 1 : 0); }
  void StartUpdate() override { log << QStringLiteral("start"); }
  void EndUpdate() override { log << QStringLiteral("end"); }
  void ProgressUpdate(TDocumentUpdateEventType type, int percent) override {
    // Gives entries such as "etDocumentUpgradeData:52", the enum's name followed by the
    // percentage.
    log << QStringLiteral("%1:%2").arg(EnumToName(type)).arg(percent);
  }
  QStringList log;
};

// The container strategy with an injectable failure on storing an entry.
class FailingStrategy : public TProjectDefaultDocumentStrategy {
 public:
  // Static because the strategy objects are created by the factory inside the document, where a
  // test cannot reach them. It holds the full entry path, compared case-sensitively; an empty
  // value switches the failure off.
  static inline QString failOn;
  void AddResource(const QString& path, const QByteArray& stream) override {
    // Thrown before the base class sees the entry, so the container is left open and half written
    // at exactly this point, with the earlier entries already added.
    if (!failOn.isEmpty() && path == failOn) throw EOlvarError(QStringLiteral("disk full"));
    TProjectDefaultDocumentStrategy::AddResource(path, stream);
  }
};

// Puts the failing strategy behind the documents the tests create; the other products of the
// default factory are inherited unchanged.
class FailingFactory : public TProjectDefaultFactory {
 public:
  std::unique_ptr<IDocumentStrategy> CreateDocumentStrategy() override { return std::make_unique<FailingStrategy>(); }
};

// Gives each test its own temporary folders and a known global state. Documents must be created
// after SetUp has registered the factory.
class FeskDocument : public ::testing::Test {
 protected:
  void SetUp() override {
    // Reset comes before the registration, so the tests start from the default state and not from
    // what an earlier test left.
    TProjectManagerFactory::Reset();
    TProjectManagerFactory::RegisterFactoryClass<FailingFactory>();
    FailingStrategy::failOn.clear();
    SetCurrentProjectType(TFeskProjectType::ptPersonalProject);
    // Clears the hooks before the ones below are set; the reference taken next changes the global
    // environment in place.
    ResetPageUpgradeEnvironment();
    TPageUpgradeEnvironment& env = PageUpgradeEnvironment();
    env.IsChineseLanguage = [] { return false; };
    env.OldPageBackground = [] { return 0xFFFAFAFAu; };
    env.ResourcePicture = [](const QString&) { return QImage(); };
    upgradeTemp = test::MakeTempFolder(QStringLiteral("converted"));
    // The lambda captures the fixture and reads upgradeTemp when it is called, which is why
    // TearDown has to drop it before the fixture is destroyed.
    env.TempPath = [this] { return upgradeTemp; };
    folder = test::MakeTempFolder(QStringLiteral("doc"));
    // Works on a copy of the current texts and replaces one, so the other messages stay as they
    // were. OpenFailures compares against this wording.
    TFeskMessageStrs strs = MessageStrs();
    strs[TFeskMessageID::msgProjectReadFileError] = QStringLiteral("Failed to read file!");
    InstallMessageStrs(strs);
  }
  void TearDown() override {
    // The switch is static and would otherwise make saves fail in the tests that follow.
    FailingStrategy::failOn.clear();
    TProjectManagerFactory::Reset();
    // Removes the TempPath hook, which points into this fixture object.
    ResetPageUpgradeEnvironment();
  }

  // Three pages (one in a folder), a master, a trashed page and two pictures.
  struct Built {
    // The first five are node IDs; red and blue are image keys, not file paths. Being plain
    // strings, they stay usable after the document that produced them is gone.
    QString home, about, contact, master, trashed, red, blue;
  };
  // Fills a new document and returns the IDs the tests look it up by. The project is left unsaved,
  // so the first write has to store the full set of entries.
  Built BuildProject(TFeskDocument& doc) {
    Built b;
    doc.ProjectParam().Title = QStringLiteral("Shop");
    // The title lives both in the project parameters and in the main module, so both are set to
    // the same text.
    doc.GetMainModule()->SetTitle(QStringLiteral("Shop"));
    doc.ProjectParam().Params.FeskPlatform = TFeskPlatform::MtWeb;
    doc.ProjectParam().Params.FDefaultPageSize = QSize(600, 1200);
    TFeskPage* home = doc.AddPage(doc.GetMainModule(), QStringLiteral("Home"));
    TFeskModule* docs = doc.AddModule(doc.GetMainModule(), QStringLiteral("Docs"));
    TFeskPage* about = doc.AddPage(docs, QStringLiteral("About"));
    TFeskPage* contact = doc.AddPage(doc.GetMainModule(), QStringLiteral("Contact"));
    TFeskMasterPage* master = doc.AddMaster(QStringLiteral("Header"));
    TFeskPage* old = doc.AddPage(doc.GetMainModule(), QStringLiteral("Old"));
    const QString red = WritePicture(folder, QStringLiteral("red.png"), Qt::red);
    const QString blue = WritePicture(folder, QStringLiteral("blue.png"), Qt::blue);
    AddPictureControl(home, red, QStringLiteral("C1"));
    AddPictureControl(about, blue, QStringLiteral("C2"));
    // The red picture is used a second time, so three picture controls lead to two stored images.
    AddPictureControl(contact, red, QStringLiteral("C3"));
    QImage thumb(160, 160, QImage::Format_ARGB32);
    thumb.fill(Qt::green);
    // This is the one page with a thumbnail, which accounts for the single thumbnail entry in the
    // container.
    contact->SetThumb(&thumb);
    // Trashed after creation: its page entry is still stored, but it no longer counts among the
    // three pages.
    old->MoveToTrash();
    b.home = home->ID();
    b.about = about->ID();
    b.contact = contact->ID();
    b.master = master->ID();
    b.trashed = old->ID();
    b.red = MakeImageKey(red);
    b.blue = MakeImageKey(blue);
    return b;
  }

  QString folder;
  QString upgradeTemp;
};

// Saves three times and compares raw entries after each. Since the raw form covers the compressed
// size and a hash of the compressed bytes, an entry that was inflated and packed again could be
// noticed even if its contents were the same.
TEST_F(FeskDocument, SaveReopenEditSaveKeepsUntouchedEntriesAndPeersReadIt) {
  const QString file = folder + QStringLiteral("/Shop.tvlp");
  Built b;
  {
    // The building document is destroyed at the end of this block, so what is checked later comes
    // from the file and not from memory.
    TFeskDocument doc;
    b = BuildProject(doc);
    QByteArray stream;
    doc.Write(stream, true, true);
    EXPECT_FALSE(doc.GetIsModified());
    WriteProjectFile(file, stream);
  }
  ExpectPeersAccept(file);
  const QList<RawEntry> before = RawEntries(file);
  const auto page = [](const QString& id) { return QStringLiteral("TVLB/") + id + QStringLiteral(".tvlb"); };
  const QString thumb = QStringLiteral("9A5BF20F-8912-4F74-9E2A-3A99ECE6F33E/") + b.contact + QStringLiteral(".png");
  QStringList names;
  for (const RawEntry& e : before) names << e.name;
  for (const QString& name : {page(b.home), page(b.about), page(b.contact), page(b.trashed),
                              QStringLiteral("Master/") + b.master + QStringLiteral(".tvlb"), thumb,
                              kImageFolder + b.red, kImageFolder + b.blue, QStringLiteral("Main.tvlk"),
                              QStringLiteral("Config/Preview.xml"), QStringLiteral("Config/Colors.xml"),
                              QStringLiteral("Config/ComLinkSource.xml")})
    EXPECT_TRUE(names.contains(name)) << name.toStdString();
  // Four pages counting the trashed one, one master, one thumbnail, two images, the index and
  // three Config entries make 12. The count catches entries beyond the names checked above.
  EXPECT_EQ(names.size(), 12);

  QByteArray stream = ReadProjectFile(file);
  TFeskDocument doc;
  doc.Open(stream, TDocumentOpenMode::omReadWrite, QStringLiteral("Shop"));
  EXPECT_EQ(doc.ProjectParam().Title, QStringLiteral("Shop"));
  EXPECT_EQ(doc.GetAllPageCount(), 3);
  ASSERT_NE(doc.FindPageByID(b.about), nullptr);
  EXPECT_EQ(doc.FindPageByID(b.about)->ParentNode()->Title(), QStringLiteral("Docs"));
  ASSERT_NE(doc.FindMasterByID(b.master), nullptr);
  ASSERT_EQ(doc.GetTrashModule()->AllNodeItems().size(), 1);
  EXPECT_EQ(doc.GetTrashModule()->AllNodeItems()[0]->ID(), b.trashed);
  // The images are known from the index right after the open, before a page is loaded.
  EXPECT_EQ(doc.ImageList().Count(), 2);
  EXPECT_FALSE(doc.GetIsModified());
  TFeskPage* home = doc.FindPageByID(b.home);
  // Checked before Urls(home) below, because that call loads the page. The next line shows that
  // the page's image list is available without loading it.
  EXPECT_FALSE(home->IsLoaded());
  EXPECT_TRUE(home->ImageList().Contain(b.red));
  // Loaded, the picture is the cache copy of its key.
  EXPECT_EQ(Urls(home), QStringList{ImageCacheFile(b.red)});
  home->GetPageDocument()->SetRemark(QStringLiteral("edited"));
  // Changing the remark is followed by the explicit flag, by which the incremental write picks the
  // pages it has to store again.
  home->SetIsModified(true);
  // With false as the second argument the write updates the existing container instead of building
  // it anew, which is why stream must still hold the bytes the document was opened from.
  doc.Write(stream, false, true);
  EXPECT_FALSE(home->IsModified());
  WriteProjectFile(file, stream);

  ExpectPeersAccept(file);
  const QList<RawEntry> after = RawEntries(file);
  EXPECT_EQ(after.size(), 12);
  for (const QString& untouched : {page(b.about), page(b.contact), page(b.trashed),
                                   QStringLiteral("Master/") + b.master + QStringLiteral(".tvlb"), thumb,
                                   kImageFolder + b.red, kImageFolder + b.blue}) {
    // RawEntryOf returns an empty string for a missing name, so two missing entries would compare
    // equal below; this line rules that out.
    EXPECT_FALSE(RawEntryOf(before, untouched).isEmpty()) << untouched.toStdString();
    EXPECT_EQ(RawEntryOf(after, untouched), RawEntryOf(before, untouched)) << untouched.toStdString();
  }
  // The counterpart of the loop above: the edited page and the index must really have been written
  // again.
  EXPECT_NE(RawEntryOf(after, page(b.home)), RawEntryOf(before, page(b.home)));
  EXPECT_NE(RawEntryOf(after, QStringLiteral("Main.tvlk")), RawEntryOf(before, QStringLiteral("Main.tvlk")));
  // Rewritten entries are added anew, after everything left alone.
  const int lastUntouched = RawPosition(after, page(b.about));
  // The about page stands for the entries left in place. A name that is missing has position -1
  // and fails here as well.
  for (const char* rewritten : {"Main.tvlk", "Config/Preview.xml", "Config/Colors.xml", "Config/ComLinkSource.xml"})
    EXPECT_GT(RawPosition(after, QLatin1String(rewritten)), lastUntouched) << rewritten;

  // The stored page holds the key, not a local path.
  const QByteArray stored = ContainerEntry(stream, page(b.home));
  // While loaded, the page shows the path of the cache copy; what is stored must be the key, which
  // still means something on another machine.
  EXPECT_TRUE(stored.contains(("<URL>" + b.red + "</URL>").toUtf8()));
  EXPECT_TRUE(stored.contains("edited"));

  // The next save goes on from what this one wrote, without reading the
  // archive again: what it wrote and what it left alone stay as they were.
  TFeskPage* about = doc.FindPageByID(b.about);
  // Same document, same stream and no reopening in between, so this save depends on the document's
  // knowledge of the previous one.
  about->GetPageDocument()->SetRemark(QStringLiteral("second"));
  about->SetIsModified(true);
  doc.Write(stream, false, true);
  WriteProjectFile(file, stream);
  ExpectPeersAccept(file);
  const QList<RawEntry> again = RawEntries(file);
  EXPECT_EQ(again.size(), 12);
  // Compared with after and not with before, since the home page got its current bytes in the
  // second save.
  EXPECT_EQ(RawEntryOf(again, page(b.home)), RawEntryOf(after, page(b.home)));
  for (const QString& untouched : {page(b.contact), page(b.trashed), QStringLiteral("Master/") + b.master + QStringLiteral(".tvlb"),
                                   thumb, kImageFolder + b.red, kImageFolder + b.blue})
    EXPECT_EQ(RawEntryOf(again, untouched), RawEntryOf(before, untouched)) << untouched.toStdString();
  EXPECT_TRUE(ContainerEntry(stream, page(b.home)).contains("edited"));
  EXPECT_TRUE(ContainerEntry(stream, page(b.about)).contains("second"));
  // The home page moved to the end in the second save and the about page in the third, so about
  // must now come later.
  EXPECT_GT(RawPosition(again, page(b.about)), RawPosition(again, page(b.home)));
}

// Writes a freshly opened project twice: once into a copy of its own container, where almost
// nothing may change, and once into an empty stream, where the whole set of entries has to be
// produced.
TEST_F(FeskDocument, SaveWithNothingModifiedRewritesIndexAndConfigOnly) {
  QByteArray stream;
  {
    TFeskDocument doc;
    BuildProject(doc);
    doc.Write(stream, true, true);
  }
  TFeskDocument doc;
  doc.Open(stream, TDocumentOpenMode::omReadWrite, QString());
  // A copy, so the container as first written stays available in stream for the comparison.
  QByteArray saved = stream;
  doc.Write(saved, false, true);
  const QString a = folder + QStringLiteral("/a.tvlp"), c = folder + QStringLiteral("/c.tvlp");
  WriteProjectFile(a, stream);
  WriteProjectFile(c, saved);
  const QList<RawEntry> before = RawEntries(a), after = RawEntries(c);
  ASSERT_EQ(before.size(), after.size());
  for (const RawEntry& e : before) {
    if (e.name == QLatin1String("Main.tvlk") || e.name.startsWith(QLatin1String("Config/"))) {
      // The index and the three Config entries are added last. With 12 entries they take positions
      // 8 to 11, hence the lower bound of size minus 4.
      EXPECT_GE(RawPosition(after, e.name), after.size() - 4) << e.name.toStdString();
      continue;
    }
    EXPECT_EQ(RawEntryOf(after, e.name), e.crcSizeSha) << e.name.toStdString();
  }
  // Save As writes every entry again; pages and thumbnails not loaded come
  // from the data store unchanged.
  QByteArray copy;
  // An empty target and true for a full write: the pages were not loaded in this document, so
  // their bytes must be carried over and not produced from an XML tree.
  doc.Write(copy, true, false);
  EXPECT_EQ(ContainerEntryNames(copy).size(), before.size());
  for (const RawEntry& e : before) {
    if (e.name == QLatin1String("Main.tvlk") || e.name.startsWith(QLatin1String("Config/"))) continue;
    // Compares the unpacked contents, because the full write packs the entries again and their
    // position or compressed form is not the point here.
    EXPECT_EQ(ContainerEntry(copy, e.name), ContainerEntry(stream, e.name)) << e.name.toStdString();
  }
}

// Breaks a save at two points, first at the index and then at a page, and checks that the document
// is in a state from which the next save works.
TEST_F(FeskDocument, FailedWriteRestoresModifiedFlagsAndClosesTheContainer) {
  QByteArray stream;
  TFeskDocument doc;
  Built b = BuildProject(doc);
  doc.Write(stream, true, true);
  TFeskPage* about = doc.FindPageByID(b.about);
  about->SetIsModified(true);
  // Both root modules are unflagged before the write, so finding them flagged afterwards shows
  // that the recovery sets them.
  doc.GetMainModule()->SetIsModified(false);
  doc.GetMasterModule()->SetIsModified(false);
  const QByteArray good = stream;

  // The index is stored after the flags were cleared.
  FailingStrategy::failOn = QStringLiteral("Main.tvlk");
  // RaisedMessage also insists on the exact exception type, so the original failure has to come
  // through without being wrapped.
  EXPECT_EQ(RaisedMessage<EOlvarError>([&] { doc.Write(stream, false, true); }), QStringLiteral("disk full"));
  EXPECT_TRUE(about->IsModified());
  EXPECT_TRUE(about->IsSpecialModified());
  // Unlike the home page below, which stays unmodified, the two root modules come back flagged
  // although they were clear before the write.
  EXPECT_TRUE(doc.GetMainModule()->IsModified());
  EXPECT_TRUE(doc.GetMasterModule()->IsModified());
  EXPECT_FALSE(doc.FindPageByID(b.home)->IsModified());
  EXPECT_EQ(doc.DocumentStatus(), TDocumentStatus::dsNormal);
  // omRead is the resting value of the open mode, to which the failed write must return along with
  // the normal status.
  EXPECT_EQ(doc.OpenMode(), TDocumentOpenMode::omRead);

  // The container was closed: the next write works and keeps the old index readable.
  FailingStrategy::failOn.clear();
  doc.Write(stream, false, true);
  EXPECT_FALSE(about->IsModified());
  EXPECT_FALSE(ContainerEntry(stream, QStringLiteral("Main.tvlk")).isEmpty());
  // A failed copy to disk after a good write can still be undone.
  doc.RestoreBeforeSaveNodeModified();
  EXPECT_TRUE(about->IsModified());

  // A page that fails to be stored still shows its pictures from the cache.
  TFeskPage* home = doc.FindPageByID(b.home);
  home->SetIsModified(true);
  // The page's own entry fails this time. Storing a page replaces its picture paths by keys, so
  // this breaks off just where the URLs could be left in their stored form.
  FailingStrategy::failOn = QStringLiteral("TVLB/") + b.home + QStringLiteral(".tvlb");
  EXPECT_EQ(RaisedMessage<EOlvarError>([&] { doc.Write(stream, false, true); }), QStringLiteral("disk full"));
  EXPECT_EQ(Urls(home), QStringList{ImageCacheFile(b.red)});
  EXPECT_TRUE(home->IsModified());
}

// Checks the save that goes through to a file: on success file and stream hold the same bytes, and
// on failure both keep the previous ones.
TEST_F(FeskDocument, WriteFileReplacesTheFileOnlyWithACompleteSave) {
  const QString file = folder + QStringLiteral("/Shop.tvlp");
  // Lists hidden files too, so a temporary file left beside the project under a name starting with
  // Shop would show up.
  const auto files = [&] { return QDir(folder).entryList({QStringLiteral("Shop*")}, QDir::Files | QDir::Hidden); };
  TFeskDocument doc;
  Built b = BuildProject(doc);
  QByteArray stream;
  doc.WriteFile(stream, file, true, true);
  EXPECT_EQ(ReadProjectFile(file), stream);
  ExpectPeersAccept(file);
  // Kept as the reference for both failures below; neither may change the file or the stream.
  const QByteArray good = stream;
  TFeskPage* about = doc.FindPageByID(b.about);
  about->GetPageDocument()->SetRemark(QStringLiteral("edited"));
  about->SetIsModified(true);

  // Failing midway (the index is stored after the pages) or at the file
  // itself, the save leaves the file, the stream and the flags as they were.
  FailingStrategy::failOn = QStringLiteral("Main.tvlk");
  EXPECT_EQ(RaisedMessage<EOlvarError>([&] { doc.WriteFile(stream, file, false, true); }), QStringLiteral("disk full"));
  // Switched off so that the next attempt gets through the container and fails at the missing
  // target folder instead.
  FailingStrategy::failOn.clear();
  EXPECT_THROW(doc.WriteFile(stream, folder + QStringLiteral("/missing/Shop.tvlp"), false, true), EInOutError);
  EXPECT_EQ(ReadProjectFile(file), good);
  EXPECT_EQ(stream, good);
  EXPECT_EQ(files(), QStringList{QStringLiteral("Shop.tvlp")});
  // The flag has to survive both failures, or the retry below would skip the edited page.
  EXPECT_TRUE(about->IsModified());
  EXPECT_EQ(doc.DocumentStatus(), TDocumentStatus::dsNormal);

  doc.WriteFile(stream, file, false, true);
  EXPECT_FALSE(about->IsModified());
  EXPECT_EQ(ReadProjectFile(file), stream);
  EXPECT_TRUE(ContainerEntry(stream, QStringLiteral("TVLB/") + b.about + QStringLiteral(".tvlb")).contains("edited"));
  EXPECT_EQ(files(), QStringList{QStringLiteral("Shop.tvlp")});
}

// Opens a project with old page and index versions and follows the upgrade through the container,
// the document and the notifications. The page is the "before" part of a stored sample, and its
// "after" part is the expected result.
TEST_F(FeskDocument, OldFormatProjectOpensUpgradedAndStamped) {
  pugi::xml_document golden;
  {
    QFile f(test::FixturePath(QStringLiteral("upgrade/page/5_0.xml")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    ASSERT_TRUE(golden.load_buffer(bytes.constData(), size_t(bytes.size())));
  }
  // Takes the first sample in the fixture file; its before and after children each wrap a page
  // root.
  const pugi::xml_node cases = golden.document_element().child("golden");
  pugi::xml_document page;
  // The sample's root becomes the root of a document of its own, and the version attribute added
  // below marks it as a 5.0 page.
  page.append_copy(cases.child("before").first_child());
  page.document_element().append_attribute("version").set_value("5.0");
  std::ostringstream out;
  page.save(out);
  QByteArray stream = MakeContainer({{QStringLiteral("Main.tvlk"),
                                      IndexXml(QStringLiteral("2.8"), QStringLiteral("5.0"),
                                               QStringLiteral("<page name=\"P\" ID=\"PG-1\"/>"))},
                                     {QStringLiteral("TVLB/PG-1.tvlb"), QByteArray::fromStdString(out.str())}});
  RecordingUpdateNotify notify;
  TFeskDocument doc;
  // Registered before Open, because the events checked at the end are sent while it runs.
  doc.RegisterUpdateNotify(&notify);
  doc.Open(stream, TDocumentOpenMode::omReadWrite, QStringLiteral("Old"));
  // The document keeps what it read; the container carries the current versions.
  EXPECT_EQ(doc.PageParam().Version, QStringLiteral("5.0"));
  EXPECT_EQ(doc.ProjectParam().Version, QStringLiteral("2.8"));
  // Both answers follow the versions the document read, so they stay true although the container
  // has been rewritten.
  EXPECT_TRUE(doc.IsNeedUpgradePageData());
  EXPECT_TRUE(doc.IsNeedUpdateIndexData());
  pugi::xml_document index;
  const QByteArray indexBytes = ContainerEntry(stream, QStringLiteral("Main.tvlk"));
  ASSERT_TRUE(index.load_buffer(indexBytes.constData(), size_t(indexBytes.size())));
  const pugi::xml_node params = index.document_element().child("params");
  EXPECT_STREQ(params.child("pageParam").attribute("version").value(), "5.3");
  EXPECT_STREQ(params.child("pageParam").attribute("minAllowVersion").value(), "5.3");
  EXPECT_STREQ(params.child("projectParam").attribute("version").value(), "2.9");
  EXPECT_STREQ(params.child("projectParam").attribute("minAllowVersion").value(), "2.9");
  // The page went through the converter exactly as its golden says.
  pugi::xml_document upgraded;
  const QByteArray pageBytes = ContainerEntry(stream, QStringLiteral("TVLB/PG-1.tvlb"));
  ASSERT_TRUE(upgraded.load_buffer(pageBytes.constData(), size_t(pageBytes.size())));
  EXPECT_STREQ(upgraded.document_element().attribute("version").value(), "5.3");
  // Compares the controls subtree alone, in a form that ignores attribute order; the version on
  // the root is checked separately above.
  EXPECT_EQ(Canon(upgraded.document_element().child("controls")),
            Canon(cases.child("after").first_child().child("controls")));
  EXPECT_EQ(notify.log.first(), QStringLiteral("prepare:0"));
  EXPECT_EQ(notify.log[1], QStringLiteral("start"));
  // The upgrade stage ends at 52 percent and reading takes the bar from there to 100, so both end
  // points must have been reported.
  EXPECT_TRUE(notify.log.contains(QStringLiteral("etDocumentUpgradeData:52")));
  EXPECT_TRUE(notify.log.contains(QStringLiteral("etDocumentReadData:100")));
  EXPECT_EQ(notify.log.last(), QStringLiteral("end"));
  // The upgrade worked on the page, yet it is left unloaded and is read from the store on first
  // use.
  EXPECT_FALSE(doc.FindPageByID(QStringLiteral("PG-1"))->IsLoaded());
}

// Tries a write and a team read while the document's own open has the container.
class NestingNotify : public RecordingUpdateNotify {
 public:
  // Keeps a reference, so the document has to outlive this object; the test therefore declares the
  // document first.
  explicit NestingNotify(TFeskDocument& doc) : doc(doc) {}
  void StartUpdate() override {
    // The base class logs first, so the usual sequence can still be checked.
    RecordingUpdateNotify::StartUpdate();
    // Built by a strategy of its own, independent of the document, so this succeeds while the
    // document's container is open.
    QByteArray other = MakeContainer({{QStringLiteral("Main.tvlk"), "<project/>"}});
    refusal = RaisedMessage<EOlvarError>([&] { doc.Write(other, true, true); });
    // The two operations refuse differently: Write raises an exception, while this read returns an
    // empty optional.
    indexRead = doc.EnterpriseGetMainIndexFilePath(other).has_value();
  }
  TFeskDocument& doc;
  QString refusal;
  // Starts as true so that the check for false also proves that StartUpdate ran.
  bool indexRead = true;
};

// The page version 5.2 lies below the current 5.3, so the open has to upgrade and calls
// StartUpdate in the middle. With a current page the nested attempts would not take place.
TEST_F(FeskDocument, ANestedContainerOperationIsRefusedAndTheOpenCompletes) {
  QByteArray stream = MakeContainer({{QStringLiteral("Main.tvlk"),
                                      IndexXml(QStringLiteral("2.9"), QStringLiteral("5.2"),
                                               QStringLiteral("<page name=\"P\" ID=\"PG-1\"/>"))},
                                     {QStringLiteral("TVLB/PG-1.tvlb"), "<zodido version=\"5.2\"><controls/></zodido>"}});
  TFeskDocument doc;
  NestingNotify notify(doc);
  doc.RegisterUpdateNotify(&notify);
  doc.Open(stream, TDocumentOpenMode::omReadWrite, QString());
  EXPECT_EQ(notify.refusal, QStringLiteral("The project container is already open."));
  EXPECT_FALSE(notify.indexRead);
  EXPECT_EQ(notify.log.last(), QStringLiteral("end"));
  EXPECT_EQ(doc.DocumentStatus(), TDocumentStatus::dsNormal);
  EXPECT_FALSE(doc.GetIsModified());
  // The refused write must not have disturbed the running one: the upgraded page has arrived in
  // the container.
  EXPECT_TRUE(ContainerEntry(stream, QStringLiteral("TVLB/PG-1.tvlb")).contains("version=\"5.3\""));
}

// Knows a single icon and answers other IDs with a null image, so a picture in the result can have
// come from ICON-1 alone.
class FakeIcons : public IPngIconSource {
 public:
  QImage FindPngIcon(const QString& id) override {
    if (id != QLatin1String("ICON-1")) return {};
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::magenta);
    return image;
  }
};

// The icon control of the old page refers to an icon by ID. The upgrade writes it out as a
// picture, which must then be treated like one the user had added: key, image entry, page list and
// cache copy.
TEST_F(FeskDocument, PicturesWrittenByTheUpgradeBecomeProjectImages) {
  FakeIcons icons;
  PageUpgradeEnvironment().IconSource = &icons;
  const QByteArray page =
      "<zodido version=\"4.2\"><controls><control controlTypeID=\"Icon\" controlID=\"I1\"><controlProperties>"
      "<icon><ID>ICON-1</ID><iconFontName/></icon></controlProperties></control></controls></zodido>";
  QByteArray stream = MakeContainer(
      {{QStringLiteral("Main.tvlk"), IndexXml(QStringLiteral("2.9"), QStringLiteral("4.2"),
                                              QStringLiteral("<page name=\"P\" ID=\"PG-1\"/>"))},
       {QStringLiteral("TVLB/PG-1.tvlb"), page}});
  TFeskDocument doc;
  doc.Open(stream, TDocumentOpenMode::omReadWrite, QString());
  // The environment holds a plain pointer to the local object. It is cleared as soon as the open
  // is done, before the first ASSERT that could leave the function.
  PageUpgradeEnvironment().IconSource = nullptr;

  // The index lists no images, so this one comes from the upgrade.
  ASSERT_EQ(doc.ImageList().Count(), 1);
  const QString key = doc.ImageList().Keys().first();
  EXPECT_TRUE(IsImageKey(key));
  // Looks in the stream that was opened: the read-write open itself stores the new picture,
  // without a further save.
  EXPECT_TRUE(ContainerEntryNames(stream).contains(kImageFolder + key));
  TFeskPage* p = doc.FindPageByID(QStringLiteral("PG-1"));
  EXPECT_TRUE(p->ImageList().Contain(key));
  EXPECT_EQ(Urls(p), QStringList{ImageCacheFile(key)});
  QByteArray saved;
  // A full write to a new container, which has to bring along the page with the key in place of
  // the path, and the image.
  doc.Write(saved, true, true);
  EXPECT_TRUE(ContainerEntry(saved, QStringLiteral("TVLB/PG-1.tvlb")).contains(("<URL>" + key + "</URL>").toUtf8()));
  EXPECT_TRUE(ContainerEntryNames(saved).contains(kImageFolder + key));
}

// Both versions are the current ones, so the open has nothing to convert. The stream must stay
// byte for byte the same and the listener must hear nothing.
TEST_F(FeskDocument, ReadOnlyOpenOfCurrentProjectChangesNothing) {
  QByteArray stream = MakeContainer({{QStringLiteral("Main.tvlk"),
                                      IndexXml(QStringLiteral("2.9"), QStringLiteral("5.3"),
                                               QStringLiteral("<page name=\"P\" ID=\"PG-1\"/>"))},
                                     {QStringLiteral("TVLB/PG-1.tvlb"), "<zodido version=\"5.3\"><controls/></zodido>"}});
  const QByteArray original = stream;
  RecordingUpdateNotify notify;
  TFeskDocument doc;
  doc.RegisterUpdateNotify(&notify);
  doc.Open(stream, TDocumentOpenMode::omRead, QStringLiteral("Old"));
  EXPECT_EQ(stream, original);
  EXPECT_TRUE(notify.log.isEmpty());
  EXPECT_EQ(doc.PageParam().Version, QStringLiteral("5.3"));
  EXPECT_EQ(doc.ProjectParam().Version, QStringLiteral("2.9"));
  EXPECT_EQ(doc.OpenMode(), TDocumentOpenMode::omRead);
  EXPECT_EQ(doc.DocumentStatus(), TDocumentStatus::dsNormal);
}

// Covers three failures: an index that is missing, one that is not well-formed, and a file that is
// not there.
TEST_F(FeskDocument, OpenFailures) {
  {
    QByteArray stream = MakeContainer({{QStringLiteral("TVLB/a.tvlb"), "<zodido/>"}});
    TFeskDocument doc;
    // RaisedMessage compares exact types, so this expects the base class Exception itself; a more
    // specific exception would fail the test.
    EXPECT_EQ(RaisedMessage<Exception>([&] { doc.Open(stream, TDocumentOpenMode::omReadWrite, QString()); }),
              QStringLiteral("Project Main.tvlk file not exists."));
    EXPECT_EQ(doc.DocumentStatus(), TDocumentStatus::dsNormal);
    EXPECT_EQ(doc.OpenMode(), TDocumentOpenMode::omRead);
    // The container was closed: the document can be used again.
    QByteArray fresh;
    doc.Write(fresh, true, true);
    EXPECT_TRUE(ContainerEntryNames(fresh).contains(QStringLiteral("Main.tvlk")));
  }
  {
    // Neither element is closed, so the XML parser rejects the index.
    QByteArray stream = MakeContainer({{QStringLiteral("Main.tvlk"), "<project><pages>"}});
    TFeskDocument doc;
    EXPECT_THROW(doc.Open(stream, TDocumentOpenMode::omRead, QString()), EOlvarError);
  }
  {
    TFeskDocument doc;
    // This overload takes a path. The message starts with the text installed in SetUp, followed by
    // a line break and the details, which are not compared.
    const QString message = RaisedMessage<EIngoreInfoError>([&] { doc.Open(folder + QStringLiteral("/missing.tvlp")); });
    EXPECT_TRUE(message.startsWith(QStringLiteral("Failed to read file!\r\n"))) << message.toStdString();
  }
}

// Opens containers with names, sizes or nesting beyond what the program accepts. Each must be
// refused with the matching message, and the pictures must not leave a file outside the cache
// folder.
TEST_F(FeskDocument, CraftedContainersAreRefusedAndWriteNothingOutside) {
  // Declared first, so the lowered limit is put back even when an ASSERT ends the test early.
  LimitsGuard guard;
  // A key that climbs out of the image folder, with an entry of that name (the
  // entry's name alone refuses the open) and without one (the key does).
  const QString evil = QStringLiteral("../../../evil.png");
  const struct {
    const char* entry;
    const char* refusal;
  } variants[] = {{"0EDCD3EB-42DB-412B-9411-E5DD751EB4BA/../../../evil.png", "Invalid project file: unsafe entry name"},
                  {"Other/evil.png", "Invalid project file: image key"}};
  for (const auto& variant : variants) {
    const QString zip = folder + QStringLiteral("/evil.tvlp");
    int code = -1;
    // Written with Python's zipfile, which stores the entry name as given and does not go through
    // the program's own container code.
    const QString out = Python(
        QStringLiteral("import sys, zipfile\nz = zipfile.ZipFile(sys.argv[1], 'w')\n"
                       "z.writestr('Main.tvlk', sys.argv[2])\n"
                       "z.writestr(sys.argv[3], b'owned')\nz.close()\n"),
        {zip,
         QString::fromUtf8(IndexXml(QStringLiteral("2.9"), QStringLiteral("5.3"), QString(),
                                    QStringLiteral("<images><image key=\"%1\"/></images>").arg(evil))),
         QLatin1String(variant.entry)},
        &code);
    ASSERT_EQ(code, 0) << out.toStdString();
    // The refusal may not depend on the mode, so each variant is read afresh and opened both ways.
    for (TDocumentOpenMode mode : {TDocumentOpenMode::omRead, TDocumentOpenMode::omReadWrite}) {
      QByteArray stream = ReadProjectFile(zip);
      TFeskDocument doc;
      const QString message = RaisedMessage<EOlvarError>([&] { doc.Open(stream, mode, QString()); });
      EXPECT_TRUE(message.startsWith(QLatin1String(variant.refusal))) << message.toStdString();
    }
  }
  // This is where the climbing key would lead when resolved from the cache folder.
  EXPECT_FALSE(QFileInfo::exists(QDir(ImageCacheFolder()).absoluteFilePath(evil)));
  EXPECT_FALSE(QFileInfo::exists(test::RunFolder() + QStringLiteral("/evil.png")));

  // An entry larger than the cap (which a write would refuse to make).
  {
    // Made while the normal limit still applies. The page entry has 200 * 1024 = 204800 bytes,
    // above the cap of 65536 set next.
    QByteArray stream = MakeContainer({{QStringLiteral("Main.tvlk"), IndexXml(QStringLiteral("2.9"), QStringLiteral("5.3"), QString())},
                                       {QStringLiteral("TVLB/big.tvlb"), QByteArray(200 * 1024, ' ')}});
    ContainerLimits().MaxEntrySize = 64 * 1024;
    TFeskDocument doc;
    const QString message = RaisedMessage<EOlvarError>([&] { doc.Open(stream, TDocumentOpenMode::omRead, QString()); });
    EXPECT_TRUE(message.startsWith(QStringLiteral("Invalid project file:"))) << message.toStdString();
  }
  // Restored here and not just by the guard: the page built below has about 940000 bytes and would
  // otherwise be refused for its size, hiding the check of the nesting.
  ContainerLimits() = guard.saved;

  // 10,000 nested groups in a page: refused whether the page is upgraded or
  // read to rebuild its links, instead of exhausting the stack.
  QByteArray nested = "<zodido version=\"%V\"><controls>";
  // Each group adds two element levels, so the page ends up about 20000 levels deep.
  for (int i = 0; i < 10000; ++i) nested += "<control controlTypeID=\"Group\"><groupChildrenDescriptors>";
  for (int i = 0; i < 10000; ++i) nested += "</groupChildrenDescriptors></control>";
  nested += "</controls></zodido>";
  // Version 5.0 takes the page through the upgrade, while 5.3 is current and reaches the code that
  // rebuilds the links.
  for (const char* version : {"5.0", "5.3"}) {
    QByteArray page = nested;
    page.replace("%V", version);
    QByteArray stream =
        MakeContainer({{QStringLiteral("Main.tvlk"), IndexXml(QStringLiteral("2.9"), QLatin1String(version),
                                                              QStringLiteral("<page name=\"P\" ID=\"PG-1\"/>"))},
                       {QStringLiteral("TVLB/PG-1.tvlb"), page}});
    TFeskDocument doc;
    const QString message =
        RaisedMessage<EOlvarError>([&] { doc.Open(stream, TDocumentOpenMode::omReadWrite, QString()); });
    EXPECT_TRUE(message.contains(QStringLiteral("nested too deeply"))) << version << ": " << message.toStdString();
    EXPECT_EQ(doc.DocumentStatus(), TDocumentStatus::dsNormal);
  }
}

// Feeds chosen positions to the progress calculation. Rounding happens twice, first to a whole
// percentage of the stage and then after weighting, with halves going to the even neighbour both
// times.
TEST_F(FeskDocument, ProgressStagesRoundHalfToEven) {
  RecordingUpdateNotify notify;
  TFeskDocument doc;
  doc.DocumentUpdateProgress(0, 4, 1);
  EXPECT_TRUE(notify.log.isEmpty());  // nobody listens yet
  doc.RegisterUpdateNotify(&notify);
  doc.DocumentUpdateProgress(0, 4, 1);
  EXPECT_TRUE(notify.log.isEmpty());  // nothing to upgrade
  // An old page version gives the document something to upgrade, which is what makes it report
  // progress at all.
  doc.PageParam().Version = QStringLiteral("5.0");
  // The expected values imply stages starting at 0, 52, 70 and 85 with weights of 52, 18, 15 and
  // 15. For stage 2, position 3 of 10: 30 percent times 0.15 is 4.5, which rounds to 4, and 70 + 4
  // = 74.
  struct Case {
    int stage, total, position;
    const char* expected;
  } cases[] = {
      {0, 0, 0, "etDocumentUpgradeData:52"},  // no total is complete
      {0, 8, 1, "etDocumentUpgradeData:6"},   // 12.5 -> 12, x 0.52 = 6.24
      {0, 4, 1, "etDocumentUpgradeData:13"},  // 25 x 0.52 = 13
      {1, 2, 1, "etDocumentReadData:61"},     // 50 x 0.18 = 9
      {2, 10, 1, "etDocumentReadData:72"},    // 10 x 0.15 = 1.5 -> 2
      {2, 10, 3, "etDocumentReadData:74"},    // 30 x 0.15 = 4.5 -> 4
      {3, 2, 1, "etDocumentReadData:93"},     // 50 x 0.15 = 7.5 -> 8
      {3, 1, 1, "etDocumentReadData:100"},
  };
  for (const Case& c : cases) {
    // Cleared for each row, so the comparison also shows that one call sends exactly one event.
    notify.log.clear();
    doc.DocumentUpdateProgress(c.stage, c.total, c.position);
    EXPECT_EQ(notify.log, QStringList{QLatin1String(c.expected)}) << c.stage << " " << c.position;
  }
  // The stages run from 0 to 3, so 4 is the first value refused.
  EXPECT_EQ(RaisedMessage<Exception>([&] { doc.DocumentUpdateProgress(4, 1, 1); }), QStringLiteral("UnKnown Error."));
}

// A busy status is not replaced by another one: the document has to return to dsNormal before a
// new operation can be entered.
TEST_F(FeskDocument, StatusRule) {
  TFeskDocument doc;
  EXPECT_EQ(doc.DocumentStatus(), TDocumentStatus::dsNormal);
  doc.SetDocumentStatus(TDocumentStatus::dsSaving);
  doc.SetDocumentStatus(TDocumentStatus::dsOpening);
  EXPECT_EQ(doc.DocumentStatus(), TDocumentStatus::dsSaving);
  doc.SetDocumentStatus(TDocumentStatus::dsNormal);
  doc.SetDocumentStatus(TDocumentStatus::dsOpening);
  EXPECT_EQ(doc.DocumentStatus(), TDocumentStatus::dsOpening);
}

TEST_F(FeskDocument, PersonalProjectsTakeTheFileNameAsTitle) {
  // A file name that is given and differs from the recorded old name becomes the title. In the
  // fourth row both are "Converted", so the stored title and the record stay; in the fifth the
  // file is called "Renamed", so the title follows and the record is dropped.
  struct Case {
    const char* fileName;
    const char* legacy;
    const char* expectedTitle;
    const char* expectedLegacy;
  } cases[] = {
      {"Renamed", "", "Renamed", ""},
      {"", "", "Stored", ""},
      {"Stored", "", "Stored", ""},
      {"Converted", "Converted", "Stored", "Converted"},  // the name an old upgrade recorded
      {"Renamed", "Converted", "Renamed", ""},
  };
  for (const Case& c : cases) {
    QByteArray index = IndexXml(QStringLiteral("2.9"), QStringLiteral("5.3"), QString());
    index.replace("name=\"Old\"", "name=\"Stored\"");
    // Inserts the attribute in front of projectType when the row has a recorded name; with an
    // empty one the attribute is left out altogether.
    if (*c.legacy) index.replace("projectType=", QByteArray("filename_2_2_8=\"") + c.legacy + "\" projectType=");
    QByteArray stream = MakeContainer({{QStringLiteral("Main.tvlk"), index}});
    TFeskDocument doc;
    doc.Open(stream, TDocumentOpenMode::omRead, QLatin1String(c.fileName));
    EXPECT_EQ(doc.ProjectParam().Title, QLatin1String(c.expectedTitle)) << c.fileName;
    // The main module's title must follow the parameter, since both carry the project's name.
    EXPECT_EQ(doc.GetMainModule()->Title(), QLatin1String(c.expectedTitle)) << c.fileName;
    EXPECT_EQ(doc.ProjectParam().Filename_2_2_8_version, QLatin1String(c.expectedLegacy)) << c.fileName;
  }
}

// Page A has an entry in different letter case, page B has none, master M has one, and the second
// master has none of its own.
TEST_F(FeskDocument, PagesWithoutDataGetEmptyDocuments) {
  // Masters too: one with its entry, and one that only shares its ID with a
  // page's entry.
  QByteArray index = IndexXml(QStringLiteral("2.9"), QStringLiteral("5.3"),
                              QStringLiteral("<page name=\"A\" ID=\"PG-A\"/><page name=\"B\" ID=\"PG-B\"/>"));
  // The second master deliberately has the ID of page A. The lookup must go by the Master folder
  // and may not take the page's entry for it.
  index.replace("<masters/>", "<masters><master name=\"M\" ID=\"MS-M\"/><master name=\"A\" ID=\"PG-A\"/></masters>");
  QByteArray stream = MakeContainer(
      {{QStringLiteral("Main.tvlk"), index},
       {QStringLiteral("tvlb/pg-a.TVLB"), "<zodido version=\"5.3\"><controls><control controlID=\"X\"/></controls></zodido>"},
       {QStringLiteral("Master/MS-M.tvlb"), "<zodido version=\"5.3\"><controls/></zodido>"},
       {QStringLiteral("Config/ComLinkSource.xml"), "<LinkSources version=\"1.02\"/>"}});
  TFeskDocument doc;
  doc.Open(stream, TDocumentOpenMode::omReadWrite, QString());
  // A differently cased entry is still the page's data.
  TFeskPage* a = doc.FindPageByID(QStringLiteral("PG-A"));
  EXPECT_FALSE(a->IsLoaded());
  // Asking for the document loads the page, and the ID X proves that the data came from the
  // differently cased entry.
  EXPECT_EQ(a->GetPageDocument()->GetAllComIds(), QSet<QString>{QStringLiteral("X")});
  TFeskPage* b = doc.FindPageByID(QStringLiteral("PG-B"));
  EXPECT_FALSE(b->IsLoaded());  // given back to the store after the read-write open
  EXPECT_TRUE(b->GetPageDocument()->GetAllComIds().isEmpty());
  // The empty document made in place of the missing data does not count as an edit.
  EXPECT_FALSE(b->IsModified());
  // Shown empty, but not without a word.
  EXPECT_EQ(doc.PagesWithoutData(), (QStringList{QStringLiteral("PG-B"), QStringLiteral("PG-A")}));
}

// Adds foreign entries to a saved project, edits one page and saves. The foreign entries must come
// through with identical raw bytes, although one of them can no longer be unpacked.
TEST_F(FeskDocument, EntriesTheProgramDoesNotReadAreNotInflatedAndSaveUnchanged) {
  const QString file = folder + QStringLiteral("/Peer.tvlp");
  Built b;
  {
    TFeskDocument doc;
    b = BuildProject(doc);
    QByteArray stream;
    doc.Write(stream, true, true);
    WriteProjectFile(file, stream);
  }
  // A peer's entries: one whose deflated bytes are damaged (reading it fails
  // its check) and a folder entry.
  int code = -1;
  // Append mode leaves the existing entries in place. The loop flips bits in the packed data but
  // spares its first and last 4 bytes; sizes, names and headers stay valid, so the archive still
  // lists normally while unpacking the entry fails.
  const QString out = Python(QStringLiteral(R"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], 'a', zipfile.ZIP_DEFLATED) as z:
    z.writestr('Peer/', b'')
    z.writestr('Peer/notes.bin', b'peer data ' * 500)
data = bytearray(open(sys.argv[1], 'rb').read())
info = zipfile.ZipFile(sys.argv[1]).getinfo('Peer/notes.bin')
start = info.header_offset + 30 + len(info.filename) + len(info.extra)
for i in range(start + 4, start + info.compress_size - 4):
    data[i] ^= 0x55
open(sys.argv[1], 'wb').write(data)
)"),
                             {file}, &code);
  ASSERT_EQ(code, 0) << out.toStdString();
  // Works on the damaged entry as well, because the packed bytes are hashed as they lie in the
  // file and are not unpacked.
  const QList<RawEntry> before = RawEntries(file);

  QByteArray stream = ReadProjectFile(file);
  TFeskDocument doc;
  doc.Open(stream, TDocumentOpenMode::omReadWrite, QStringLiteral("Peer"));
  // The entry was left out of the store instead of being read, which is why its damage does not
  // stop the open.
  EXPECT_FALSE(doc.GetDocumentDataStore()->IsExist(QStringLiteral("Peer/notes.bin")));
  EXPECT_TRUE(doc.PagesWithoutData().isEmpty());
  TFeskPage* home = doc.FindPageByID(b.home);
  home->GetPageDocument()->SetRemark(QStringLiteral("edited"));
  home->SetIsModified(true);
  doc.Write(stream, false, true);
  WriteProjectFile(file, stream);

  const QList<RawEntry> after = RawEntries(file);
  for (const char* name : {"Peer/", "Peer/notes.bin"}) {
    EXPECT_FALSE(RawEntryOf(before, QLatin1String(name)).isEmpty()) << name;
    // Equal raw bytes mean the save copied the entry in its packed form. The other ZIP readers are
    // not asked here, since their test would stumble over the damaged entry.
    EXPECT_EQ(RawEntryOf(after, QLatin1String(name)), RawEntryOf(before, QLatin1String(name))) << name;
  }
  EXPECT_NE(RawEntryOf(after, QStringLiteral("TVLB/") + b.home + QStringLiteral(".tvlb")),
            RawEntryOf(before, QStringLiteral("TVLB/") + b.home + QStringLiteral(".tvlb")));
}

TEST_F(FeskDocument, LinkSourceFileDroppedAboveThirtyPerPage) {
  // With two pages the limit is 2 x 30 = 60 link sources: exactly 60 keeps the file, 61 drops it.
  for (int count : {60, 61}) {
    TFeskDocument doc;
    TFeskPage* a = doc.AddPage(doc.GetMainModule(), QStringLiteral("A"));
    TFeskPage* b = doc.AddPage(doc.GetMainModule(), QStringLiteral("B"));
    for (int i = 0; i < count; ++i) {
      TFeskComLinkSource* source = b->LinkSources().CreateComLinkSource();
      source->SetSourcePageID(a->ID());
      source->SetComID(QStringLiteral("C%1").arg(i));
    }
    QByteArray stream;
    doc.Write(stream, true, true);
    // Beyond the limit the entry is missing while the rest of the configuration is still written,
    // as the next line shows.
    EXPECT_EQ(ContainerEntryNames(stream).contains(QStringLiteral("Config/ComLinkSource.xml")), count == 60) << count;
    EXPECT_TRUE(ContainerEntryNames(stream).contains(QStringLiteral("Config/Preview.xml")));
  }
}

// Follows pictures from a control's path into the container and out again, including paths that
// are not pictures, pictures no longer used, and images whose data cannot be had.
TEST_F(FeskDocument, ImagesFollowThePages) {
  QByteArray stream;
  TFeskDocument doc;
  TFeskPage* page = doc.AddPage(doc.GetMainModule(), QStringLiteral("A"));
  const QString red = WritePicture(folder, QStringLiteral("red.png"), Qt::red);
  // Same bytes, same extension: one key; another extension: another key.
  QFile::copy(red, folder + QStringLiteral("/copy.png"));
  QFile::copy(red, folder + QStringLiteral("/copy.PNG2"));
  // An existing, readable file whose contents are not an image; neither its text nor its name may
  // reach the project.
  QFile secret(folder + QStringLiteral("/secret.txt"));
  ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
  secret.write("not a picture");
  secret.close();
  AddPictureControl(page, red, QStringLiteral("C1"));
  AddPictureControl(page, folder + QStringLiteral("/copy.png"), QStringLiteral("C2"));
  AddPictureControl(page, folder + QStringLiteral("/copy.PNG2"), QStringLiteral("C3"));
  AddPictureControl(page, secret.fileName(), QStringLiteral("C4"));
  AddPictureControl(page, QStringLiteral("../../etc/passwd"), QStringLiteral("C5"));
  doc.Write(stream, true, true);
  // C1 and C2 share a key and C3 has its own through its extension, while C4 and C5 are not
  // accepted, which leaves two images.
  EXPECT_EQ(doc.ImageList().Count(), 2);
  QStringList images = ContainerEntryNames(stream).filter(kImageFolder);
  EXPECT_EQ(images.size(), 2);
  const QString key = MakeImageKey(red);
  EXPECT_TRUE(images.contains(kImageFolder + key));
  // After the write the page has five URLs as before: accepted pictures point to their cache
  // copies and the two refused ones are empty.
  EXPECT_EQ(Urls(page), (QStringList{ImageCacheFile(key), ImageCacheFile(key),
                                     ImageCacheFile(MakeImageKey(folder + QStringLiteral("/copy.PNG2"))), QString(),
                                     QString()}));
  const QByteArray stored = ContainerEntry(stream, QStringLiteral("TVLB/") + page->ID() + QStringLiteral(".tvlb"));
  EXPECT_FALSE(stored.contains("not a picture"));
  EXPECT_FALSE(ContainerEntryNames(stream).join(' ').contains(QStringLiteral("secret")));

  // Removing the last component of a picture drops its entry on the next save.
  pugi::xml_node controls = page->GetPageDocument()->GetControlsData();
  // Both controls have to go, because they share one key and the image stays as long as one of
  // them uses it.
  for (const char* id : {"C1", "C2"}) controls.remove_child(controls.find_child_by_attribute("controlID", id));
  page->SetIsModified(true);
  doc.Write(stream, false, true);
  // What remains is the image of C3, whose key differs by extension.
  EXPECT_EQ(doc.ImageList().Count(), 1);
  EXPECT_FALSE(ContainerEntryNames(stream).contains(kImageFolder + key));

  // An image the index lists without an entry disappears from every list.
  QByteArray broken = MakeContainer(
      {{QStringLiteral("Main.tvlk"),
        IndexXml(QStringLiteral("2.9"), QStringLiteral("5.3"),
                 QStringLiteral("<page name=\"A\" ID=\"PG-A\"><images><image key=\"%1\"/></images></page>").arg(key),
                 QStringLiteral("<images><image key=\"%1\"/></images>").arg(key))}});
  // The index names the key both in the page's list and in the project's, so both lists have to be
  // cleaned.
  TFeskDocument reopened;
  reopened.Open(broken, TDocumentOpenMode::omRead, QString());
  EXPECT_EQ(reopened.ImageList().Count(), 0);
  EXPECT_EQ(reopened.FindPageByID(QStringLiteral("PG-A"))->ImageList().Count(), 0);

  // So does one whose cache copy turned into a link, which could lead anywhere.
  const QString kept = ImageCacheFile(MakeImageKey(folder + QStringLiteral("/copy.PNG2")));
  ASSERT_TRUE(QFile::remove(kept));
  // A link with the cache copy's name now leads to the text file; the open has to give up the
  // image instead of following the link.
  ASSERT_TRUE(QFile::link(secret.fileName(), kept));
  TFeskDocument linked;
  linked.Open(stream, TDocumentOpenMode::omRead, QString());
  EXPECT_EQ(linked.ImageList().Count(), 0);
  EXPECT_EQ(linked.FindPageByID(page->ID())->ImageList().Count(), 0);
  // Removes the link itself, so it does not stay behind in the cache folder.
  EXPECT_TRUE(QFile::remove(kept));
}

// The container still has the picture when its cache copy is deleted. Saving an edited page must
// then take it from there, not drop it as if it could not be found.
TEST_F(FeskDocument, APictureWhoseCacheCopyVanishedStaysInTheProject) {
  struct Case {
    const char* name;
    bool reopen;  // the page is loaded only after the copy went
  } cases[] = {{"while its page was loaded", false}, {"before its page was loaded", true}};
  const QString red = WritePicture(folder, QStringLiteral("red.png"), Qt::red);
  const QString key = MakeImageKey(red);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QByteArray stream;
    TFeskDocument built;
    TFeskPage* page = built.AddPage(built.GetMainModule(), QStringLiteral("A"));
    AddPictureControl(page, red, QStringLiteral("C1"));
    built.Write(stream, true, true);
    TFeskDocument reopened;
    TFeskDocument* doc = &built;
    if (c.reopen) {
      reopened.Open(stream, TDocumentOpenMode::omReadWrite, QString());
      doc = &reopened;
      // The ID is read from the page of the first document before the pointer moves to its
      // counterpart in the reopened one.
      page = reopened.FindPageByID(page->ID());
      ASSERT_NE(page, nullptr);
      // Makes sure the case is what it claims: the page must not have been loaded while the cache
      // copy was still there.
      ASSERT_FALSE(page->IsLoaded());
    }
    ASSERT_TRUE(QFile::remove(ImageCacheFile(key)));

    // In the reopened case this call loads the page, at a time when its picture has no cache copy.
    page->GetPageDocument()->SetRemark(QStringLiteral("edited"));
    page->SetIsModified(true);
    doc->Write(stream, false, true);
    EXPECT_TRUE(ContainerEntryNames(stream).contains(kImageFolder + key));
    EXPECT_TRUE(doc->ImageList().Contain(key));
    EXPECT_TRUE(page->ImageList().Contain(key));
    const QByteArray stored = ContainerEntry(stream, QStringLiteral("TVLB/") + page->ID() + QStringLiteral(".tvlb"));
    EXPECT_TRUE(stored.contains(("<URL>" + key + "</URL>").toUtf8())) << stored.toStdString();
    EXPECT_TRUE(stored.contains("edited"));
    // The copy is made again from the container.
    EXPECT_EQ(Urls(page), QStringList{ImageCacheFile(key)});
    // The file was deleted above, so its presence shows that it was written again and that the URL
    // does not point to nothing.
    EXPECT_TRUE(QFileInfo(ImageCacheFile(key)).isFile());

    TFeskDocument again;
    // A third document reads the saved bytes, so the key must really be in the stored index and
    // not just in memory.
    again.Open(stream, TDocumentOpenMode::omRead, QString());
    EXPECT_TRUE(again.FindPageByID(page->ID())->ImageList().Contain(key));
  }
}

TEST_F(FeskDocument, PicturesKeepTheExtensionsOfTheirFiles) {
  // Extensions with a space, with punctuation, with letters outside ASCII and with 40 characters.
  // The escapes are UTF-8 for a letter with an umlaut and a Chinese character.
  const QStringList names = {QStringLiteral("logo.my pic"), QStringLiteral("logo.p!ng"),
                             QString::fromUtf8("logo.bild-\xc3\xa4\xe5\x9b\xbe"),
                             QStringLiteral("logo.") + QString(40, QLatin1Char('x'))};
  QByteArray stream;
  QString id;
  QStringList keys;
  {
    TFeskDocument doc;
    TFeskPage* page = doc.AddPage(doc.GetMainModule(), QStringLiteral("A"));
    id = page->ID();
    for (const QString& name : names) {
      // Size and colour are the same each time, so it is the extension that has to tell the keys
      // apart.
      const QString path = WritePicture(folder, name, Qt::red);
      AddPictureControl(page, path, name);
      keys << MakeImageKey(path);
    }
    doc.Write(stream, true, true);
  }
  TFeskDocument doc;
  doc.Open(stream, TDocumentOpenMode::omReadWrite, QString());
  TFeskPage* page = doc.FindPageByID(id);
  QStringList cached;
  for (const QString& key : keys) {
    SCOPED_TRACE(key.toStdString());
    EXPECT_TRUE(ContainerEntryNames(stream).contains(kImageFolder + key));
    EXPECT_TRUE(doc.ImageList().Contain(key));
    EXPECT_TRUE(page->ImageList().Contain(key));
    cached << ImageCacheFile(key);
  }
  // The controls were added in the order of names, and cached follows the same order, so the lists
  // can be compared directly.
  EXPECT_EQ(Urls(page), cached);
  for (const QString& path : cached) EXPECT_TRUE(QFileInfo(path).isFile()) << path.toStdString();
}

// A downloaded container is upgraded first and then merged into the local project. The picture
// made by the first step has to travel with its page through the second.
TEST_F(FeskDocument, DownloadedPagesBringThePicturesTheirUpgradeWrote) {
  FakeIcons icons;
  PageUpgradeEnvironment().IconSource = &icons;
  const QByteArray oldPage =
      "<zodido version=\"4.2\"><controls><control controlTypeID=\"Icon\" controlID=\"I1\"><controlProperties>"
      "<icon><ID>ICON-1</ID><iconFontName/></icon></controlProperties></control></controls></zodido>";
  const QString pages = QStringLiteral("<page name=\"P\" ID=\"PG-1\"/><page name=\"Q\" ID=\"PG-2\"/>");
  QByteArray local = MakeContainer(
      {{QStringLiteral("Main.tvlk"), IndexXml(QStringLiteral("2.9"), QStringLiteral("5.3"), pages)},
       {QStringLiteral("TVLB/PG-1.tvlb"), "<zodido version=\"5.3\"><controls/></zodido>"},
       {QStringLiteral("TVLB/PG-2.tvlb"), "<zodido version=\"5.3\"><controls/></zodido>"}});
  // The index claims 5.3 while the page itself says 4.2, so the upgrade has to go by the page's
  // own version. The second page is listed but brings no data.
  QByteArray download = MakeContainer(
      {{QStringLiteral("Main.tvlk"), IndexXml(QStringLiteral("2.9"), QStringLiteral("5.3"), pages)},
       {QStringLiteral("TVLB/PG-1.tvlb"), oldPage}});
  TProjectManager manager;
  // The returned pointer is the argument itself: the download is upgraded in place.
  ASSERT_EQ(manager.UpdatePagesDataToStream(&download), &download);
  PageUpgradeEnvironment().IconSource = nullptr;
  {
    TFeskDocument doc;
    doc.Open(local, TDocumentOpenMode::omReadWrite, QString());
    // Local is the document's open container and receives the pages; download supplies them.
    doc.EnterpriseUpdatePagesData(local, download, false, {});
  }

  // A new document on the local bytes shows that page and picture were stored, not just held by
  // the document that merged them.
  TFeskDocument doc;
  doc.Open(local, TDocumentOpenMode::omReadWrite, QString());
  ASSERT_EQ(doc.ImageList().Count(), 1);
  const QString key = doc.ImageList().Keys().first();
  EXPECT_TRUE(IsImageKey(key));
  EXPECT_TRUE(ContainerEntryNames(local).contains(kImageFolder + key));
  TFeskPage* page = doc.FindPageByID(QStringLiteral("PG-1"));
  EXPECT_TRUE(page->ImageList().Contain(key));
  // PG-2 had no entry in the download and must not pick up the picture of the other page.
  EXPECT_EQ(doc.FindPageByID(QStringLiteral("PG-2"))->ImageList().Count(), 0);
  EXPECT_EQ(Urls(page), QStringList{ImageCacheFile(key)});
  EXPECT_TRUE(QFileInfo(ImageCacheFile(key)).isFile());
}

// Clones a master and follows the creation date of the copy from memory into the index and back
// out.
TEST_F(FeskDocument, ADuplicatedMasterIsStoredWithItsOwnCreationDate) {
  QByteArray stream;
  QString id;
  QDateTime created;
  {
    TFeskDocument doc;
    TFeskMasterPage* master = doc.AddMaster(QStringLiteral("Header"));
    // Dated 30 days back, so a copy that took over the original's date would fall clearly outside
    // the interval measured below.
    master->SetCreateDate(QDateTime::currentDateTime().addDays(-30));
    const QDateTime before = QDateTime::currentDateTime();
    // The hubs are told before and after the cloning, and the clone is made between the two calls.
    doc.GetCloneHubs()->BeforeClone();
    std::unique_ptr<TFeskAbstractNode> clone = master->Clone(true, true);
    doc.GetCloneHubs()->AfterClone();
    const QDateTime after = QDateTime::currentDateTime();
    ASSERT_TRUE(clone);
    created = clone->CreateDate();
    EXPECT_TRUE(created.isValid());
    // The two times taken around the cloning bound the new date, with equality allowed because the
    // clock may not advance in between.
    EXPECT_LE(before, created);
    EXPECT_LE(created, after);
    // Read while clone still owns the node, as the pointer is given up on the next line.
    id = clone->ID();
    // The module receives the released pointer, so the node is no longer tied to this block's
    // unique_ptr.
    doc.GetMasterModule()->AddNode(clone.release(), true, true);
    doc.Write(stream, true, true);
  }
  pugi::xml_document index;
  const QByteArray indexBytes = ContainerEntry(stream, QStringLiteral("Main.tvlk"));
  ASSERT_TRUE(index.load_buffer(indexBytes.constData(), size_t(indexBytes.size())));
  const pugi::xml_node stored =
      index.document_element().child("masters").find_child_by_attribute("master", "ID", id.toUtf8().constData());
  ASSERT_TRUE(stored);
  EXPECT_EQ(QString::fromUtf8(stored.attribute("createDate").value()), DateTimeToStored(created));

  TFeskDocument reopened;
  reopened.Open(stream, TDocumentOpenMode::omRead, QString());
  ASSERT_NE(reopened.FindMasterByID(id), nullptr);
  // Both sides are converted to the stored text, so precision that this form does not keep cannot
  // make equal dates differ.
  EXPECT_EQ(DateTimeToStored(reopened.FindMasterByID(id)->CreateDate()), DateTimeToStored(created));
}

}  // namespace
}  // namespace tavlo
