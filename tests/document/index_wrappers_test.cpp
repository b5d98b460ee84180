/*
 * Exercises the wrappers that move a project between its XML index and the in-memory document. A
 * typical test parses a literal into the fixture's index, hands the root element and a document or
 * parameter object to a wrapper, calls ReadParams or WriteParams, and then inspects the object or
 * the XML. The message strings, current project type and container limits are shared outside any
 * one document, so the fixture sets or resets them around the tests. When a whole project is read
 * back, the order counts: project parameters first, then the image list, then the page trees that
 * refer to both.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QStringList>
#include <pugixml.hpp>

#include "core/document_image_list.h"
#include "core/document_params.h"
#include "core/stored_values.h"
#include "document/container_limits.h"
#include "document/deleted_nodes.h"
#include "document/index_wrappers.h"
#include "document/page_document.h"
#include "foundation/errors.h"
#include "foundation/message_strs.h"
#include "foundation/xml_utils.h"
#include "container_test_support.h"
#include "memory_document.h"

namespace tavlo::test {
namespace {

const QString kHighVersion = QStringLiteral("This file is made by a higher version.");
const QString kConfigInfo = QStringLiteral("Error in configuration information.");
// Both keys are 32 hex digits plus an extension. The shape matters, because the tree test shows
// that a key such as "../../x.png" never reaches the image callback.
const QString kKeyA = QStringLiteral("0123456789ABCDEF0123456789ABCDEF.png");
const QString kKeyB = QStringLiteral("FEDCBA9876543210FEDCBA9876543210.jpg");

// Gives each test an empty index and known message texts, so a refusal can be recognised by its
// exact wording.
class IndexWrappersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TFeskMessageStrs strs = MessageStrs();
    strs[TFeskMessageID::msgProjectOpenErrorByHighVersion] = kHighVersion;
    strs[TFeskMessageID::msgProjectOpenErrorByConfigInfo] = kConfigInfo;
    InstallMessageStrs(strs);
  }
  // MakeTeam changes the current project type outside the document, so it is put back here.
  // Without that, a personal-project test running after a team one would start in team mode.
  void TearDown() override {
    SetCurrentProjectType(TFeskProjectType::ptPersonalProject);
    ContainerLimits() = TContainerLimits();
  }

  // Loading replaces the whole tree, so node handles taken from an earlier Parse must not be used
  // afterwards. The ASSERT leaves only this helper on malformed XML; the calling test carries on.
  void Parse(const std::string& xml) {
    ASSERT_TRUE(index.load_string(xml.c_str())) << xml;
  }
  pugi::xml_node Root() { return index.document_element(); }

  // Sets the type both in the document's own parameters and as the current project type, so that
  // the two agree whichever one a wrapper consults.
  void MakeTeam(MemoryDocument& d) {
    d.ProjectParam().ProjectType = TFeskProjectType::ptTeamProject;
    SetCurrentProjectType(TFeskProjectType::ptTeamProject);
  }

  // Owns the nodes that Root() and the handles derived from it point to; a handle is valid only
  // while this tree keeps its node.
  pugi::xml_document index;
};

// The text of every node below a module, for comparing trees.
QString Dump(const TFeskAbstractNode* node, bool team) {
  // Siblings are appended in list order, so two trees give the same text only if their order
  // matches too.
  QString s;
  for (const TFeskAbstractNode* n : node->AllNodeItems()) {
    // The first arg call fills %1; the second fills %2 to %6 in a single pass, so a percent sign
    // followed by a digit in an ID or title is not taken for a placeholder of a later value.
    s += QStringLiteral("[%1 %2 '%3' exp=%4 %5 show=%6")
             .arg(static_cast<int>(n->NodeDataType()))
             .arg(n->ID(), n->Title(), BoolToStored(n->IsExpanded()), EnumToStored(n->PageStatus()),
                  BoolToStored(n->IsShowNode()));
    // Folders keep no code in the index.
    if (const auto* page = dynamic_cast<const TFeskAbstractPage*>(n)) {
      s += " code=" + page->RandomCode();
      // Sorted so that the comparison covers which images a page has and not the order in which
      // they were added.
      QStringList keys = page->ImageList().Keys();
      keys.sort();
      s += QStringLiteral(" thumb=%1 images=%2").arg(page->ThumbCode(), keys.join(','));
    }
    if (const auto* page = dynamic_cast<const TFeskPage*>(n)) s += QStringLiteral(" last=") + BoolToStored(page->IsLastOpen());
    if (const auto* master = dynamic_cast<const TFeskMasterPage*>(n)) {
      QStringList refs;
      // PageReferences is a QHash, whose iteration order is unspecified. Without the sort below,
      // equal reference counts could still give different texts.
      for (auto it = master->PageReferences().cbegin(); it != master->PageReferences().cend(); ++it)
        refs.append(it.key() + "=" + QString::number(it.value()));
      refs.sort();
      s += QStringLiteral(" created=%1 refs=%2").arg(DateTimeToStored(n->CreateDate()), refs.join(','));
    }
    // Personal projects store none of these values, so comparing them there would report
    // differences that are expected.
    if (team)
      s += QStringLiteral(" team=%1,%2,%3,%4,%5,%6,%7")
               .arg(n->Author())
               .arg(DateTimeToStored(n->CreateDate()), DateTimeToStored(n->ModifiedDate()),
                    BoolToStored(n->IsDeleted()), BoolToStored(n->IsDataModified()))
               .arg(n->SyncVersion())
               .arg(n->LastEditor());
    // The children go before the closing bracket, so nesting shows in the text: a child gives
    // "[a[b]]" where a sibling gives "[a][b]".
    s += Dump(n, team) + "]";
  }
  return s;
}

// Reads the image keys into the pages as the document does: only keys the
// document's list holds.
TImageReadCallback AddKnownImages(const TDocumentImageList& images) {
  // The list is captured by reference and must outlive the callback. The page receives the same
  // entity pointer that the document's list holds, and the Contain check keeps a key repeated
  // within one page from being added twice.
  return [&images](const QString& key, TFeskAbstractPage* page) {
    if (TImageCacheEntity* entity = images.GetItems(key); entity != nullptr && !page->ImageList().Contain(key))
      page->ImageList().Add(key, entity);
  };
}

// One index header and its expected outcome. A case with opens set to false must be refused with
// the higher-version message, whichever of the two elements causes it.
struct GateCase {
  const char* pageParam;     // attributes of pageParam, or nullptr for none
  const char* projectParam;  // attributes of projectParam
  bool opens;
};

// The gate looks at minAllowVersion, not version: a project at 10.0 that allows 2.9 opens, while
// one that demands 3.0 does not. The parts are compared as whole numbers, so 2.10 is newer than
// 2.9 and is refused, though as a decimal it would be smaller. As text, "10.0" would sort before
// "2.9" and slip through. A missing minAllowVersion does not block opening.
TEST_F(IndexWrappersTest, VersionGateComparesVersionsNumerically) {
  const GateCase cases[] = {
      {R"x(version="5.3" minAllowVersion="5.3")x", R"x(version="3.0" minAllowVersion="2.9")x", true},
      {R"x(version="5.3" minAllowVersion="5.3")x", R"x(version="3.0" minAllowVersion="3.0")x", false},
      {R"x(version="5.3" minAllowVersion="5.3")x", R"x(version="10.0" minAllowVersion="2.9")x", true},
      {R"x(version="5.3" minAllowVersion="5.3")x", R"x(version="10.0" minAllowVersion="10.0")x", false},
      {R"x(version="5.3" minAllowVersion="5.3")x", R"x(version="2.10" minAllowVersion="2.10")x", false},
      {R"x(version="5.3" minAllowVersion="5.3")x", R"x(version="1.5")x", true},
      {nullptr, R"x(version="2.9" minAllowVersion="2.9")x", true},
      {R"x(version="5.4" minAllowVersion="5.4")x", R"x(version="2.9" minAllowVersion="2.9")x", false},
      {R"x(version="6.0" minAllowVersion="5.2")x", R"x(version="2.9" minAllowVersion="2.9")x", true},
  };
  for (const GateCase& c : cases) {
    std::string xml = "<project ID=\"P\" name=\"N\"><params>";
    if (c.pageParam != nullptr) xml += std::string("<pageParam ") + c.pageParam + "/>";
    xml += std::string("<projectParam platform=\"MtWeb\" ") + c.projectParam + "/></params></project>";
    SCOPED_TRACE(xml);
    Parse(xml);
    TFeskPageParam page;
    TFeskProjectParam project;
    // Success is recorded only after both reads, since either one may refuse. An exception of
    // another type is not caught here and fails the test.
    try {
      TFeskPageParamWrapper(&page, Root()).ReadParams();
      TFeskProjectParamWrapper(&project, Root()).ReadParams();
      EXPECT_TRUE(c.opens);
    } catch (const EIngoreInfoError& e) {
      EXPECT_FALSE(c.opens);
      EXPECT_EQ(e.Message(), kHighVersion);
    }
    // Without a pageParam element the defaults apply: version 1.0, with a minimum of 5.3, which
    // still passes the gate.
    if (c.pageParam == nullptr) {
      EXPECT_EQ(page.Version, "1.0");
      EXPECT_EQ(page.MinAllowVersion, "5.3");
      // The missing element is added, so later writers find it.
      EXPECT_TRUE(Root().child("params").child("pageParam"));
    }
  }
}

// A platform's default size applies when pageSize is absent or "(0,0)"; an explicit size wins, as
// with MtWeb at 600 by 1200. With no platform attribute the result is the phone size, 360 by 640.
// Spaces around the brackets and numbers are tolerated.
TEST_F(IndexWrappersTest, PageSizesDefaultByPlatform) {
  struct SizeCase {
    const char* attributes;
    QSize size;
  };
  const SizeCase cases[] = {
      {R"x(platform="MtWeb")x", {1100, 6000}},
      {R"x(platform="MtBlank" pageSize="(0,0)")x", {6000, 6000}},
      {R"x(platform="MtDesktop")x", {800, 600}},
      {R"x(platform="MtMobile")x", {360, 640}},
      {R"x(platform="MtPad")x", {360, 640}},
      {"", {360, 640}},
      {R"x(platform="MtCustom" pageSize=" ( 640 , 480 ) ")x", {640, 480}},
      {R"x(platform="MtWeb" pageSize="(600,1200)")x", {600, 1200}},
  };
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(c.attributes);
    Parse(std::string("<project><params><projectParam ") + c.attributes + "/></params></project>");
    TFeskProjectParam project;
    TFeskProjectParamWrapper(&project, Root()).ReadParams();
    EXPECT_EQ(project.Params.FDefaultPageSize, c.size);
  }

  // MtCustom has no default to fall back on, so a missing size is a configuration error. A size
  // that is present but not numeric fails differently, with a conversion error, as the next case
  // shows.
  Parse(R"x(<project><params><projectParam platform="MtCustom"/></params></project>)x");
  TFeskProjectParam custom;
  EXPECT_EQ(RaisedMessage<EOlvarError>([&] { TFeskProjectParamWrapper(&custom, Root()).ReadParams(); }), kConfigInfo);

  Parse(R"x(<project><params><projectParam platform="MtWeb" pageSize="(wide,10)"/></params></project>)x");
  EXPECT_THROW(TFeskProjectParamWrapper(&custom, Root()).ReadParams(), EConvertError);
}

TEST_F(IndexWrappersTest, ProjectParametersReadAndWriteTheirAttributes) {
  // The ID and name sit on the root element and carry spaces to show that reading trims them. The
  // orientation and mobile attributes are present although the platform is MtWeb, so that the
  // reader has something to ignore.
  Parse(R"x(<project version="2.9" ID="  ABC  " name=" My app ">
  <params><projectParam version="2.9" minAllowVersion="2.9" platform="MtWeb" orientation="MoLandscape"
    mobileScreenScale="2" mobileType="mmtIOS" pageSize="(600,1200)" backgroundColor="4294967295" fontSize="14"
    fontFamily="Arial" projectType="ptPersonalProject" isShowTitleIndex="True" filename_2_2_8="old"/></params>
</project>)x");
  TFeskProjectParam web;
  TFeskProjectParamWrapper(&web, Root()).ReadParams();
  EXPECT_EQ(web.ID, "ABC");
  EXPECT_EQ(web.Title, "My app");
  // Orientation and the mobile values belong to phones and pads only.
  EXPECT_EQ(web.Params.ScreenOrientation, TFeskScreenOrientation::MoPortrait);
  EXPECT_EQ(web.Params.PageRatio, 0.0f);
  EXPECT_EQ(web.Params.FMobileType, TFeskMobileType::mmtNone);
  // 4294967295 is the largest unsigned 32-bit value and does not fit a signed int, so the colour
  // has to be parsed as unsigned.
  EXPECT_EQ(web.Params.FBackgroundColor, 0xFFFFFFFFu);
  EXPECT_EQ(web.Params.FDefaultFontSize, 14);
  EXPECT_EQ(web.Params.FDefaultFontFamily, "Arial");
  EXPECT_TRUE(web.Params.FIsShowIndexTitle);
  EXPECT_EQ(web.Filename_2_2_8_version, "old");

  // Writes into the element that was just read. The orientation and mobile attributes must
  // disappear from it, so writing has to remove what does not apply to the platform and not merely
  // overwrite what does.
  TFeskProjectParamWrapper(&web, Root()).WriteParams();
  // This handle is used again after the second write below, which relies on the writer reusing the
  // projectParam element instead of replacing it.
  pugi::xml_node e = Root().child("params").child("projectParam");
  QStringList names;
  for (pugi::xml_attribute a : e.attributes()) names.append(QString::fromUtf8(a.name()));
  EXPECT_EQ(names, (QStringList{"version", "minAllowVersion", "platform", "pageSize", "backgroundColor", "fontSize",
                                "fontFamily", "projectType", "isShowTitleIndex", "filename_2_2_8"}));
  EXPECT_STREQ(Root().attribute("ID").value(), "ABC");

  // The same element now goes from web to pad: the orientation and screen scale must come back,
  // and filename_2_2_8, for which this object was given no value, must go.
  TFeskProjectParam pad;
  pad.Params.FeskPlatform = TFeskPlatform::MtPad;
  pad.Params.ScreenOrientation = TFeskScreenOrientation::MoLandscape;
  pad.Params.PageRatio = 1.5f;
  pad.Params.FMobileType = TFeskMobileType::mmtPad;
  pad.Params.FDefaultPageSize = QSize(768, 1024);
  pad.ProjectType = TFeskProjectType::ptTeamProject;
  TFeskProjectParamWrapper(&pad, Root()).WriteParams();
  EXPECT_STREQ(e.attribute("orientation").value(), "MoLandscape");
  EXPECT_STREQ(e.attribute("mobileScreenScale").value(), "1.5");
  EXPECT_FALSE(e.attribute("filename_2_2_8"));
  TFeskProjectParam back;
  TFeskProjectParamWrapper(&back, Root()).ReadParams();
  EXPECT_TRUE(back.Params.IsEqual(pad.Params));
  EXPECT_EQ(back.ProjectType, TFeskProjectType::ptTeamProject);
  // The test never gives pad a version, yet 2.9 is what the index holds after writing.
  EXPECT_EQ(back.Version, "2.9");
}

TEST_F(IndexWrappersTest, PageTreeDropsRepeatedIDsPerSection) {
  // The first node with an ID wins, in document order. "Again" repeats A and is dropped together
  // with its child G, so the later "Sub" may use G. The trash counts separately: its first A is
  // kept although the main tree has one, and only "Dup" is dropped.
  Parse(R"x(<project><pages>
    <page name=" Home " ID="A" isLastOpen="True" code="CODEA00000" thumbCode="THUMBA0000">
      <images><image key="0123456789ABCDEF0123456789ABCDEF.png"/><image key=""/><image key="../../x.png"/></images>
      <page name="Child" ID="C"/>
    </page>
    <page name="Folder" ID="F" isfolder="True" expanded="True" status="psRed" isshownode="False">
      <page name="Again" ID="A" isLastOpen="True"><page name="Grandchild" ID="G"/></page>
      <page name="Later" ID="L" isLastOpen="True"/>
    </page>
    <page name="Sub" ID="G" expanded=" true " isshownode="0"/>
  </pages>
  <trash><page name="Home copy" ID="A"/><page name="Dup" ID="A"/></trash></project>)x");
  MemoryDocument doc;
  TDocumentImageList images(true);
  auto* entity = new TImageCacheEntity();
  entity->Key = kKeyA;
  images.Add(kKeyA, entity);
  // Records the keys that reach the callback. The empty key and "../../x.png" must be filtered out
  // before it, so a single entry is expected even though the page lists three images.
  QStringList asked;
  TFeskMainDataWrapper(&doc, Root()).ReadParams([&](const QString& key, TFeskAbstractPage* page) {
    asked.append(page->ID() + ":" + key);
    AddKnownImages(images)(key, page);
  });
  // The trash is read without a callback, which is optional.
  TFeskMainRecoveryDataWrapper(&doc, Root()).ReadParams();

  // The repeated "A" goes with its subtree, so "G" is free for the later page.
  EXPECT_EQ(Titles(doc.GetMainModule()->AllNodeItems()), (QStringList{"Home", "Folder", "Sub"}));
  TFeskAbstractNode* folder = doc.FindNodeByID("F");
  ASSERT_NE(folder, nullptr);
  EXPECT_EQ(Titles(folder->AllNodeItems()), QStringList{"Later"});
  EXPECT_EQ(folder->NodeDataType(), TNodeDataType::ndtModuleData);
  EXPECT_TRUE(folder->IsFolder());
  EXPECT_TRUE(folder->IsExpanded());
  EXPECT_FALSE(folder->IsShowNode());
  EXPECT_EQ(folder->PageStatus(), TFeskPageStatus::psRed);
  EXPECT_EQ(doc.FindNodeByID("G")->Title(), "Sub");
  // Flags written by other hands read as the stored-value rules say.
  EXPECT_TRUE(doc.FindNodeByID("G")->IsExpanded());
  // "0" reads as false, while the child C, which has no isshownode attribute at all, reads as
  // shown.
  EXPECT_FALSE(doc.FindNodeByID("G")->IsShowNode());
  EXPECT_TRUE(doc.FindNodeByID("C")->IsShowNode());
  EXPECT_EQ(Titles(doc.GetTrashModule()->AllNodeItems()), QStringList{"Home copy"});

  // The main tree and the trash both hold an A at this point; the code checked below shows that
  // the lookup returns the page from the main tree.
  auto* home = doc.FindPageByID("A");
  ASSERT_NE(home, nullptr);
  EXPECT_EQ(home->RandomCode(), "CODEA00000");
  EXPECT_EQ(home->ThumbCode(), "THUMBA0000");
  EXPECT_EQ(home->ImageList().Keys(), QStringList{kKeyA});
  EXPECT_EQ(asked, QStringList{"A:" + kKeyA});
  // This page has no thumbCode in the index, and ends up with a ten-character one instead of an
  // empty string.
  EXPECT_EQ(doc.FindPageByID("C")->ThumbCode().size(), 10);
  // The last page read with the mark keeps it.
  EXPECT_FALSE(home->IsLastOpen());
  EXPECT_TRUE(doc.FindPageByID("L")->IsLastOpen());
}

TEST_F(IndexWrappersTest, PageTreeRefusesUnknownElementsAndDeepNesting) {
  Parse(R"x(<project><pages><page name="P" ID="P"><folder name="X" ID="X"/></page></pages></project>)x");
  MemoryDocument doc;
  EXPECT_EQ(RaisedMessage<Exception>([&] { TFeskMainDataWrapper(&doc, Root()).ReadParams(); }), "UnKnown Error.");

  // Builds a single chain of pages, N0 outermost. A depth of 3 gives N0, N1 and N2, so the
  // innermost ID is always depth minus one.
  auto nested = [](int depth) {
    std::string xml = "<project><pages>";
    for (int i = 0; i < depth; ++i) xml += "<page name=\"n\" ID=\"N" + std::to_string(i) + "\">";
    for (int i = 0; i < depth; ++i) xml += "</page>";
    return xml + "</pages></project>";
  };
  // Taken from the limits in force, so the test follows a change of the default. Exactly this many
  // levels must load; one more is refused with a message that quotes the limit.
  const int limit = ContainerLimits().MaxNestingDepth;
  Parse(nested(limit));
  MemoryDocument deepest;
  TFeskMainDataWrapper(&deepest, Root()).ReadParams();
  EXPECT_NE(deepest.FindNodeByID("N" + QString::number(limit - 1)), nullptr);

  Parse(nested(limit + 1));
  MemoryDocument tooDeep;
  const QString message = RaisedMessage<EOlvarError>([&] { TFeskMainDataWrapper(&tooDeep, Root()).ReadParams(); });
  EXPECT_TRUE(message.contains(QString::number(limit))) << message.toStdString();
}

// An ID counts as missing when it is absent, empty, only spaces, or stored under another name such
// as IDx. The message names the kind of node that lacked it.
TEST_F(IndexWrappersTest, NodesWithoutAnIDAreRefusedAsADamagedIndex) {
  const struct {
    const char* xml;
    const char* refusal;
  } cases[] = {
      {R"x(<project><pages><page name="P"/></pages></project>)x", "page"},
      {R"x(<project><pages><page name="P" ID="P"><page name="C" ID="  "/></page></pages></project>)x", "page"},
      {R"x(<project><pages><page name="F" isfolder="True" IDx="F"/></pages></project>)x", "folder"},
      {R"x(<project><trash><page name="T" ID=""/></trash></project>)x", "page"},
      {R"x(<project><masters><master name="M"/></masters></project>)x", "master"},
  };
  for (const auto& c : cases) {
    Parse(c.xml);
    MemoryDocument doc;
    // The three sections are read in turn and the first refusal ends the sequence. For the trash
    // and master cases the earlier reads find no section of their own and must pass quietly, or
    // the wrong message would be reported.
    const QString message = RaisedMessage<EOlvarError>([&] {
      TFeskMainDataWrapper(&doc, Root()).ReadParams();
      TFeskMainRecoveryDataWrapper(&doc, Root()).ReadParams();
      TFeskMasterDataWrapper(&doc, Root()).ReadParams();
    });
    EXPECT_EQ(message, QStringLiteral("The project index holds a %1 without an ID.").arg(QLatin1String(c.refusal)))
        << c.xml;
    // Reading holds the document's notifications; a refusal midway gives them back.
    EXPECT_TRUE(doc.GetCanUpdate()) << c.xml;
  }
}

TEST_F(IndexWrappersTest, PersonalProjectsWriteNoTeamData) {
  MemoryDocument doc;
  TFeskPage* page = doc.AddPage(doc.GetMainModule(), "Home");
  TFeskPage* gone = doc.AddPage(doc.GetMainModule(), "Gone");
  doc.AddPage(gone, "Under gone");
  // Only the parent is marked as deleted; its child must vanish from the index with it instead of
  // being written on its own.
  gone->SetIsDeleted(true);
  TFeskMasterPage* master = doc.AddMaster("Header");
  // The single-digit hour parts and the leap day check the stored form, which pads every field:
  // 23:05:09.
  master->SetCreateDate(QDateTime(QDate(2024, 2, 29), QTime(23, 5, 9)));
  // A deletion record in a personal project must not be written, although the deletes element
  // itself still is.
  doc.GetDeletedModule()->PageItems().push_back(std::make_unique<TFeskDeletedNodeData>());

  // Only a bare root is supplied; the wrappers add the section elements they need.
  pugi::xml_node root = index.append_child("project");
  TFeskMainDataWrapper(&doc, root).WriteParams();
  TFeskMasterDataWrapper(&doc, root).WriteParams();
  TFeskDeletedDataWrapper(&doc, root).WriteParams();

  pugi::xml_node p = root.child("pages").child("page");
  EXPECT_STREQ(p.attribute("ID").value(), page->ID().toUtf8().constData());
  EXPECT_FALSE(p.next_sibling()) << "a deleted page was written";
  EXPECT_FALSE(p.attribute("isLastOpen"));
  EXPECT_FALSE(p.child("images")) << "a page without images has no images child";
  for (const char* name : {"author", "createdate", "modifieddate", "isdeleted", "ismodified", "syncversion",
                           "lasteditor"}) {
    EXPECT_FALSE(p.attribute(name)) << name;
    EXPECT_FALSE(root.child("masters").child("master").attribute(name)) << name;
  }
  pugi::xml_node m = root.child("masters").child("master");
  // XML names are case-sensitive: createDate belongs to master pages in every project, while the
  // lower-case createdate checked above is team data.
  EXPECT_STREQ(m.attribute("createDate").value(), "2024-02-29 23:05:09");
  // Unlike images, refPages is written even when it is empty.
  EXPECT_TRUE(m.child("refPages"));
  EXPECT_FALSE(m.child("refPages").first_child());
  EXPECT_TRUE(root.child("deletes"));
  EXPECT_FALSE(root.child("deletes").first_child());
}

// Builds a project, writes it, parses the bytes into a second document and compares the two as
// text. It runs once as a personal and once as a team project, because the team run stores more.
TEST_F(IndexWrappersTest, TreeRoundTripKeepsEveryValue) {
  for (const bool team : {false, true}) {
    SCOPED_TRACE(team ? "team" : "personal");
    MemoryDocument doc;
    if (team) MakeTeam(doc);
    doc.ProjectParam().Params.FDefaultPageSize = QSize(360, 640);
    TDocumentImageList images(true);
    for (const QString& key : {kKeyA, kKeyB}) {
      auto* entity = new TImageCacheEntity();
      entity->Key = key;
      images.Add(key, entity);
    }
    TFeskModule* folder = doc.AddModule(doc.GetMainModule(), "Shop");
    folder->SetIsExpanded(true);
    TFeskPage* cart = doc.AddPage(folder, "Cart");
    cart->SetPageStatus(TFeskPageStatus::psGreen);
    cart->SetIsLastOpen(true);
    cart->SetThumbCode("T123456789");
    cart->ImageList().Add(kKeyA, images.GetItems(kKeyA));
    cart->ImageList().Add(kKeyB, images.GetItems(kKeyB));
    // The dumps must match as well, so the spaces have to be gone from the source document's title
    // already, not only after reading.
    TFeskPage* hidden = doc.AddPage(doc.GetMainModule(), "  Hidden  ");
    hidden->SetIsShowNode(false);
    auto* trashed = new TFeskPage(doc.GetTrashModule(), "TRASHED-1");
    trashed->SetTitle("Old");
    doc.GetTrashModule()->AddNode(trashed, false, false);
    TFeskMasterPage* master = doc.AddMaster("Footer");
    master->AddPageReference(cart->ID(), 2);
    master->AddPageReference(hidden->ID(), 1);
    master->ImageList().Add(kKeyB, images.GetItems(kKeyB));
    // Dates are stored to the second, so a time with milliseconds would not compare equal after
    // the round trip.
    const QDateTime when(QDate(2025, 7, 1), QTime(8, 30, 15));
    // Runs once the nodes exist, so they share known values. The numbers differ from each other,
    // and the modified date is a minute after the creation date, so that swapped fields would show
    // in the dump.
    doc.TraverseAllNodes(
        [&](TFeskAbstractNode* n) {
          n->SetCreateDate(when);
          n->SetModifiedDate(when.addSecs(60));
          n->SetAuthor(7);
          n->SetSyncVersion(3);
          n->SetLastEditor(9);
        },
        {TNodeDataType::ndtPageData, TNodeDataType::ndtModuleData, TNodeDataType::ndtMasterPageData}, true);
    if (team) {
      // In a team project a deleted node is still written with its mark, whereas a personal
      // project leaves it out.
      trashed->SetIsDeleted(true);
      auto data = std::make_unique<TFeskDeletedNodeData>();
      data->ID = "DEL1";
      data->Title = "Removed";
      data->IsFloder = true;
      data->IsDeleted = true;
      data->SyncVersion = 4;
      data->CreatedateDate = when;
      data->ModifiedDate = when;
      doc.GetDeletedModule()->PageItems().push_back(std::move(data));
      doc.EnterpriseParams().SyncID = "S-1";
      doc.EnterpriseParams().Author = 5;
      doc.EnterpriseParams().SyncVersion = 12;
      doc.EnterpriseParams().IsModified = true;
      doc.EnterpriseParams().CreateTime = when;
      doc.EnterpriseParams().IsProjectTileModified = true;
    }

    pugi::xml_document written;
    pugi::xml_node root = written.append_child("project");
    // Creating the sections up front fixes their order in the output; the wrappers then fill the
    // elements they find.
    for (const char* name : {"params", "pages", "trash", "deletes", "masters", "images"}) root.append_child(name);
    TFeskPageParamWrapper(&doc.PageParam(), root).WriteParams();
    TFeskProjectParamWrapper(&doc.ProjectParam(), root).WriteParams();
    TFeskMainDataWrapper(&doc, root).WriteParams();
    TFeskMainRecoveryDataWrapper(&doc, root).WriteParams();
    TFeskMasterDataWrapper(&doc, root).WriteParams();
    TFeskDeletedDataWrapper(&doc, root).WriteParams();
    TFeskImagesWrapper(&images, root).WriteParams();
    if (team) TFeskEnterpriseInfoWrapper(&doc.EnterpriseParams(), root).WriteParams();
    const QByteArray bytes = WritePageXml(written);
    // The file format itself is checked here: a UTF-8 byte order mark, line feeds without carriage
    // returns, two spaces per level and a space before the closing slash.
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF<project"));
    EXPECT_FALSE(bytes.contains('\r'));
    EXPECT_TRUE(bytes.contains("\n  <params>\n    <pageParam version=\"5.3\" minAllowVersion=\"5.3\" />"));

    Parse(bytes.toStdString());
    MemoryDocument back;
    // The project parameters come first because they tell whether this is a team project, and the
    // later wrappers read team data only in that case.
    TFeskProjectParamWrapper(&back.ProjectParam(), Root()).ReadParams();
    ASSERT_EQ(back.IsTeamProject(), team);
    // The image list must be filled before the trees are read: AddKnownImages drops a key that the
    // list does not hold yet, and the pages would lose their images.
    TDocumentImageList backImages(true);
    TFeskImagesWrapper(&backImages, Root()).ReadParams();
    EXPECT_EQ(backImages.Count(), 2);
    TFeskMainDataWrapper(&back, Root()).ReadParams(AddKnownImages(backImages));
    TFeskMainRecoveryDataWrapper(&back, Root()).ReadParams(AddKnownImages(backImages));
    TFeskMasterDataWrapper(&back, Root()).ReadParams(AddKnownImages(backImages));
    TFeskDeletedDataWrapper(&back, Root()).ReadParams();

    EXPECT_EQ(Dump(back.GetMainModule(), team).toStdString(), Dump(doc.GetMainModule(), team).toStdString());
    EXPECT_EQ(Dump(back.GetTrashModule(), team).toStdString(), Dump(doc.GetTrashModule(), team).toStdString());
    EXPECT_EQ(Dump(back.GetMasterModule(), team).toStdString(), Dump(doc.GetMasterModule(), team).toStdString());
    EXPECT_EQ(back.FindNodeByID(hidden->ID())->Title(), "Hidden");
    if (team) {
      ASSERT_EQ(back.GetDeletedModule()->PageItems().size(), 1u);
      const TFeskDeletedNodeData& d = *back.GetDeletedModule()->PageItems().front();
      EXPECT_EQ(d.ID, "DEL1");
      EXPECT_EQ(d.Title, "Removed");
      EXPECT_TRUE(d.IsFloder);
      // The type was never set on the source record; after reading it follows from the folder
      // flag.
      EXPECT_EQ(d.NodeDataType, TNodeDataType::ndtModuleData);
      EXPECT_EQ(d.SyncVersion, 4);
      EXPECT_EQ(d.CreatedateDate, when);
      TFeskEnterpriseParam enterprise;
      TFeskEnterpriseInfoWrapper(&enterprise, Root()).ReadParams();
      EXPECT_EQ(enterprise.SyncID, "S-1");
      EXPECT_EQ(enterprise.Author, 5);
      EXPECT_EQ(enterprise.SyncVersion, 12);
      EXPECT_TRUE(enterprise.IsModified);
      EXPECT_EQ(enterprise.CreateTime, when);
      EXPECT_TRUE(enterprise.IsProjectTileModified);
    } else {
      EXPECT_TRUE(back.GetDeletedModule()->PageItems().empty());
    }
  }
}

TEST_F(IndexWrappersTest, TeamReadingTakesRecordsOnceAndDatesOrNow) {
  // Each list mixes usable entries with repeated or incomplete ones, so the checks below show both
  // what is taken and what is skipped. The master's element is called "anything" because its name
  // does not matter to the reader.
  Parse(R"x(<project><deletes>
    <pages><page name="A" ID="D1" createdate="2023-01-02 03:04:05" modifieddate="yesterday"/><page name="B" ID="D1"/></pages>
    <masters><page name="M" ID="M1" isdeleted="True"/></masters></deletes>
  <masters><anything name="M" ID="M1" createDate="2022-12-31 00:00:01">
    <refPages><page ID="P1" refCount="2"/><page ID="" refCount="1"/><page ID="P2" refCount="0"/></refPages>
  </anything></masters>
  <images><image key="0123456789ABCDEF0123456789ABCDEF.png"/><image key="0123456789ABCDEF0123456789ABCDEF.png"/>
    <image key="../../../home/user/.profile"/><image/></images></project>)x");
  // The same index read into a personal document must yield no deletion records, even though the
  // section is filled.
  MemoryDocument personal;
  TFeskDeletedDataWrapper(&personal, Root()).ReadParams();
  EXPECT_TRUE(personal.GetDeletedModule()->PageItems().empty());

  MemoryDocument doc;
  MakeTeam(doc);
  // The second of slack keeps the later comparison true even if the substituted current time
  // carries no milliseconds.
  const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
  TFeskDeletedDataWrapper(&doc, Root()).ReadParams();
  // D1 is listed twice and the first record wins, so the title below is "A" and not "B".
  ASSERT_EQ(doc.GetDeletedModule()->PageItems().size(), 1u);
  const TFeskDeletedNodeData& d = *doc.GetDeletedModule()->PageItems().front();
  EXPECT_EQ(d.Title, "A");
  EXPECT_EQ(d.CreatedateDate, QDateTime(QDate(2023, 1, 2), QTime(3, 4, 5)));
  EXPECT_GE(d.ModifiedDate, before) << "an unreadable date reads as now";
  ASSERT_EQ(doc.GetDeletedModule()->MasterItems().size(), 1u);
  // The element is called page here as well; it is the enclosing masters section that makes the
  // record a master page.
  EXPECT_EQ(doc.GetDeletedModule()->MasterItems().front()->NodeDataType, TNodeDataType::ndtMasterPageData);

  TFeskMasterDataWrapper(&doc, Root()).ReadParams();
  TFeskMasterPage* master = doc.FindMasterByID("M1");
  ASSERT_NE(master, nullptr);
  EXPECT_EQ(master->CreateDate(), QDateTime(QDate(2022, 12, 31), QTime(0, 0, 1)));
  // The reference with an empty ID and the one with a count of zero are both skipped, which leaves
  // P1 alone.
  EXPECT_EQ(master->PageReferences(), (QHash<QString, int>{{"P1", 2}}));

  TDocumentImageList images(true);
  TFeskImagesWrapper(&images, Root()).ReadParams();
  // Of four entries one remains: the repeated key is taken once, and the entry that is not a
  // well-formed key and the one without a key are passed over without an error.
  EXPECT_EQ(images.Keys(), QStringList{kKeyA});
}

}  // namespace
}  // namespace tavlo::test
