#include <gtest/gtest.h>

#include <pugixml.hpp>

#include "document/deleted_nodes.h"
#include "document/document_globals.h"
#include "document/fesk_document.h"
#include "document/page_document.h"
#include "document/project_manager_factory.h"
#include "foundation/errors.h"
#include "container_test_support.h"

namespace tavlo {
namespace {

using test::ContainerEntries;
using test::MakeContainer;
using test::RaisedMessage;

void Parse(pugi::xml_document& doc, const QByteArray& bytes) {
  ASSERT_TRUE(doc.load_buffer(bytes.constData(), size_t(bytes.size()))) << bytes.toStdString();
}

// The IDs of the element children of the node at path, in order.
QStringList Ids(const QByteArray& index, const char* path) {
  pugi::xml_document doc;
  Parse(doc, index);
  QStringList ids;
  for (pugi::xml_node n : doc.document_element().first_element_by_path(path).children())
    ids << QString::fromUtf8(n.attribute("ID").value());
  return ids;
}

int Count(const QByteArray& index, const char* name) {
  pugi::xml_document doc;
  Parse(doc, index);
  int n = 0;
  for (pugi::xml_node c = doc.document_element().child(name); c; c = c.next_sibling(name)) ++n;
  return n;
}

const QByteArray kDownloaded =
    "<project><pages><page ID=\"P1\"/>"
    "<page ID=\"X\" isdeleted=\"True\" syncversion=\"3\"/><page ID=\"Y\" isdeleted=\"True\" syncversion=\"0\"/>"
    "</pages><trash><page ID=\"THEIRS\"/></trash><masters/></project>";

class TeamOps : public ::testing::Test {
 protected:
  void SetUp() override {
    TProjectManagerFactory::Reset();
    TProjectManagerFactory::RegisterFactoryClass<TProjectDefaultFactory>();
    SetCurrentProjectType(TFeskProjectType::ptPersonalProject);
  }
  void TearDown() override {
    TProjectManagerFactory::Reset();
    SetCurrentProjectType(TFeskProjectType::ptPersonalProject);
  }
};

TEST_F(TeamOps, MainIndexWithDeletedNodesPutBack) {
  QByteArray stream = MakeContainer(
      {{QStringLiteral("Main.tvlk"),
        "<project><pages><page ID=\"P1\"/></pages><deletes><pages><page ID=\"A\"/><page ID=\"B\"/></pages>"
        "<masters><page ID=\"M\"/></masters></deletes></project>"}});
  TFeskDocument doc;
  const std::optional<QByteArray> index = doc.EnterpriseGetMainIndexFilePath(stream);
  ASSERT_TRUE(index.has_value());
  EXPECT_EQ(Ids(*index, "pages"), (QStringList{"P1", "B", "A"}));
  EXPECT_EQ(Ids(*index, "masters"), QStringList{"M"});  // the missing section is added
  EXPECT_TRUE(Ids(*index, "deletes/pages").isEmpty());
  EXPECT_EQ(doc.DocumentStatus(), TDocumentStatus::dsNormal);
  EXPECT_EQ(doc.OpenMode(), TDocumentOpenMode::omRead);

  QByteArray noIndex = MakeContainer({{QStringLiteral("TVLB/a.tvlb"), "<zodido/>"}});
  EXPECT_FALSE(doc.EnterpriseGetMainIndexFilePath(noIndex).has_value());
  QByteArray notZip("not a zip archive");
  EXPECT_FALSE(doc.EnterpriseGetMainIndexFilePath(notZip).has_value());
}

TEST_F(TeamOps, DownloadedIndexKeepsTheLocalTrashOnly) {
  QByteArray stream = MakeContainer(
      {{QStringLiteral("Main.tvlk"), "<project><pages/><trash><page ID=\"MINE\"/></trash></project>"}});
  TFeskDocument doc;
  QByteArray downloaded = kDownloaded;
  doc.EnterpriseUpdateIndexData(stream, downloaded);
  const QByteArray index = ContainerEntries(stream).value(QStringLiteral("Main.tvlk"));
  EXPECT_EQ(index, downloaded);
  EXPECT_EQ(Ids(index, "pages"), QStringList{"P1"});
  // A page the server knows is recorded as deleted; one it never saw is gone.
  EXPECT_EQ(Ids(index, "deletes/pages"), QStringList{"X"});
  // One trash, ours: a second one would be ignored by the reader.
  EXPECT_EQ(Count(index, "trash"), 1);
  EXPECT_EQ(Ids(index, "trash"), QStringList{"MINE"});

  // Without a local trash the downloaded index is stored as converted.
  QByteArray plain = MakeContainer({{QStringLiteral("Main.tvlk"), "<project><pages/></project>"}});
  downloaded = kDownloaded;
  doc.EnterpriseUpdateIndexData(plain, downloaded);
  const QByteArray stored = ContainerEntries(plain).value(QStringLiteral("Main.tvlk"));
  EXPECT_EQ(Ids(stored, "trash"), QStringList{"THEIRS"});
  EXPECT_EQ(Ids(stored, "deletes/pages"), QStringList{"X"});
}

TEST_F(TeamOps, MergeFailures) {
  TFeskDocument doc;
  QByteArray garbage("<project><pages>");
  EXPECT_EQ(RaisedMessage<EOlvarError>([&] { doc.ExtractDeleteData(garbage); }),
            QStringLiteral("TFeskDocument.ExtractDeleteData Error."));
  // A downloaded index nested past the limit is refused before anything walks it.
  QByteArray deep = "<project><pages>";
  for (int i = 0; i < 100000; ++i) deep += "<page ID=\"N\">";
  for (int i = 0; i < 100000; ++i) deep += "</page>";
  deep += "</pages></project>";
  EXPECT_EQ(RaisedMessage<EOlvarError>([&] { doc.ExtractDeleteData(deep); }),
            QStringLiteral("TFeskDocument.ExtractDeleteData Error."));
  QByteArray noIndex = MakeContainer({{QStringLiteral("TVLB/a.tvlb"), "<zodido/>"}});
  QByteArray downloaded = kDownloaded;
  EXPECT_EQ(RaisedMessage<EOlvarError>([&] { doc.EnterpriseUpdateIndexData(noIndex, downloaded); }),
            QStringLiteral("TFeskDocument.MergeLocalTrash main.tvlk missing."));
  QByteArray brokenLocal = MakeContainer({{QStringLiteral("Main.tvlk"), "<project><trash>"}});
  downloaded = kDownloaded;
  EXPECT_EQ(RaisedMessage<EOlvarError>([&] { doc.EnterpriseUpdateIndexData(brokenLocal, downloaded); }),
            QStringLiteral("TFeskDocument.MergeLocalTrash DoMergeIndex Error."));
  // Every failure closed the container again.
  EXPECT_EQ(doc.DocumentStatus(), TDocumentStatus::dsNormal);
  QByteArray notZip("nothing");
  EXPECT_THROW(doc.EnterpriseUpdatePagesData(brokenLocal, notZip, false, {}), EOlvarError);
  EXPECT_TRUE(doc.EnterpriseGetMainIndexFilePath(brokenLocal).has_value());
}

TEST_F(TeamOps, DownloadedPagesReplaceEntriesAndDeletedPagesGoUnlessTrashed) {
  QByteArray stream;
  QString kept, removed, trashed;
  TFeskDocument doc;
  {
    TFeskPage* k = doc.AddPage(doc.GetMainModule(), QStringLiteral("Kept"));
    TFeskPage* r = doc.AddPage(doc.GetMainModule(), QStringLiteral("Removed"));
    TFeskPage* t = doc.AddPage(doc.GetMainModule(), QStringLiteral("Trashed"));
    QImage thumb(160, 160, QImage::Format_ARGB32);
    thumb.fill(Qt::red);
    r->SetThumb(&thumb);
    t->SetThumb(&thumb);
    t->MoveToTrash();
    kept = k->ID();
    removed = r->ID();
    trashed = t->ID();
    doc.Write(stream, true, true);
  }
  const auto page = [](const QString& id) { return QStringLiteral("TVLB/") + id + QStringLiteral(".tvlb"); };
  const auto thumb = [](const QString& id) {
    return QStringLiteral("9A5BF20F-8912-4F74-9E2A-3A99ECE6F33E/") + id + QStringLiteral(".png");
  };
  QByteArray update = MakeContainer({{page(kept), "<zodido version=\"5.3\"><controls>new</controls></zodido>"},
                                     {QStringLiteral("TVLB/NEW.tvlb"), "<zodido/>"},
                                     {QStringLiteral("Main.tvlk"), kDownloaded}});
  doc.EnterpriseUpdatePagesData(stream, update, false, {removed, trashed});
  const QMap<QString, QByteArray> entries = ContainerEntries(stream);
  EXPECT_TRUE(entries.value(page(kept)).contains("new"));
  EXPECT_TRUE(entries.contains(QStringLiteral("TVLB/NEW.tvlb")));
  EXPECT_FALSE(entries.contains(page(removed)));
  EXPECT_FALSE(entries.contains(thumb(removed)));
  EXPECT_TRUE(entries.contains(page(trashed)));
  EXPECT_TRUE(entries.contains(thumb(trashed)));
  const QByteArray index = entries.value(QStringLiteral("Main.tvlk"));
  EXPECT_EQ(Ids(index, "deletes/pages"), QStringList{"X"});
  EXPECT_EQ(Ids(index, "trash"), QStringList{trashed});
  // The data store still holds what was loaded at open.
  EXPECT_EQ(doc.DocumentStatus(), TDocumentStatus::dsNormal);

  // An index alone is merged the same way.
  QByteArray index2 = kDownloaded;
  doc.EnterpriseUpdatePagesData(stream, index2, true, {});
  EXPECT_EQ(Ids(ContainerEntries(stream).value(QStringLiteral("Main.tvlk")), "trash"), QStringList{trashed});
}

TEST_F(TeamOps, ExtractPagesWritesTheListedPagesAndTheIndexOnly) {
  TFeskDocument doc;
  TFeskPage* a = doc.AddPage(doc.GetMainModule(), QStringLiteral("A"));
  TFeskPage* b = doc.AddPage(doc.GetMainModule(), QStringLiteral("B"));
  TFeskMasterPage* m = doc.AddMaster(QStringLiteral("M"));
  QByteArray project;
  doc.Write(project, true, true);
  a->SetIsModified(true);

  QByteArray upload;
  doc.ExtractPagesData(upload, {a->ID(), QStringLiteral("UNKNOWN")}, {m->ID()});
  const QMap<QString, QByteArray> entries = ContainerEntries(upload);
  EXPECT_EQ(entries.keys(), (QStringList{QStringLiteral("Main.tvlk"), QStringLiteral("Master/") + m->ID() + ".tvlb",
                                         QStringLiteral("TVLB/") + a->ID() + ".tvlb"}));
  EXPECT_EQ(Ids(entries.value(QStringLiteral("Main.tvlk")), "pages"), (QStringList{a->ID(), b->ID()}));
  EXPECT_TRUE(a->IsModified());
  EXPECT_FALSE(b->IsModified());
  EXPECT_EQ(doc.OpenMode(), TDocumentOpenMode::omRead);
}

TEST_F(TeamOps, ExtractionOfATeamProjectPutsDeletedNodesBack) {
  SetCurrentProjectType(TFeskProjectType::ptTeamProject);
  TFeskDocument doc;
  doc.ProjectParam().ProjectType = TFeskProjectType::ptTeamProject;
  TFeskPage* a = doc.AddPage(doc.GetMainModule(), QStringLiteral("A"));
  auto record = std::make_unique<TFeskDeletedNodeData>();
  record->ID = QStringLiteral("GONE");
  record->Title = QStringLiteral("Gone");
  record->IsDeleted = true;
  record->SyncVersion = 4;
  doc.GetDeletedModule()->PageItems().push_back(std::move(record));

  QByteArray project;
  doc.Write(project, true, true);
  EXPECT_EQ(Ids(ContainerEntries(project).value(QStringLiteral("Main.tvlk")), "deletes/pages"), QStringList{"GONE"});
  QByteArray upload;
  doc.ExtractPagesData(upload, {a->ID()}, {});
  const QByteArray index = ContainerEntries(upload).value(QStringLiteral("Main.tvlk"));
  EXPECT_EQ(Ids(index, "pages"), (QStringList{a->ID(), QStringLiteral("GONE")}));
  EXPECT_TRUE(Ids(index, "deletes/pages").isEmpty());
}

}  // namespace
}  // namespace tavlo
