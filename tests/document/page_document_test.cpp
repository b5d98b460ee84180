/*
 * Checks how page XML is read, changed and written, and how pages move between memory and the data
 * store. The first tests drive a page document directly from a fixture or inline XML. PageLoadTest
 * adds the tree node around it, where recycling leaves the bytes in the store and loading takes
 * them out again. The cache tests cover the list of loaded pages: a page joins when it is loaded
 * or leaves the editor, and the oldest ones go when a bracket closes above the limit.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "document/page_data_management.h"
#include "document/page_document.h"
#include "foundation/errors.h"
#include "foundation/xml_utils.h"
#include "memory_document.h"
#include "support/test_environment.h"

namespace tavlo::test {
namespace {

// Reads the fixture anew on each call. If the file cannot be opened the expectation fails, but the
// caller still goes on with empty bytes.
QByteArray StoredPage() {
  QFile file(FixturePath(QStringLiteral("document/stored_page.tvlb")));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly));
  return file.readAll();
}

TEST(PageDocumentTest, AccessorsReadTheStoredPage) {
  TFeskPageDocument page;
  page.LoadFromStream(StoredPage());
  EXPECT_EQ(page.GetPageVersion(), "5.3");
  EXPECT_EQ(page.GetMinAllowVersion(), "5.3");
  EXPECT_EQ(page.GetID(), "11111111-2222-3333-4444-555555555555");
  EXPECT_EQ(page.GetFeskPlatform(), TFeskPlatform::MtWeb);
  EXPECT_EQ(page.GetScreenOrientation(), TFeskScreenOrientation::MoPortrait);  // absent
  EXPECT_EQ(page.GetDefaultPageSize(), QSize(600, 1200));
  EXPECT_EQ(page.GetPageSize(), QSize(600, 1200));
  EXPECT_EQ(page.GetMobilePageRatio(), 0.0);
  EXPECT_EQ(page.GetClipArea(), QRectF(QPointF(0, 0), QPointF(300.5, 400)));
  EXPECT_EQ(page.GetComponentCount(), 4);
  EXPECT_EQ(page.GetComsCoumt(), 3);
  EXPECT_EQ(page.GetBackgroundColor(), 4294967295u);
  EXPECT_EQ(page.GetFontSize(), 14);
  EXPECT_EQ(page.GetFontFamily(), "Open Sans");
  EXPECT_EQ(page.GetRemark(), "Checkout page");
  const auto lines = page.GetGuideLineValueList();
  ASSERT_NE(lines, nullptr);
  // Fatal on purpose: the at() calls below need two entries.
  ASSERT_EQ(lines->size(), 2);
  EXPECT_TRUE(lines->at(0).IsLocked);
  EXPECT_FALSE(lines->at(0).IsHori);
  EXPECT_FLOAT_EQ(lines->at(0).Value, 12.5f);
  EXPECT_TRUE(lines->at(1).IsHori);  // read default
  EXPECT_EQ(page.GetValidRectWithXML(), QRect(-10, 0, 160, 150));
  EXPECT_EQ(page.GetAllRefMasterID(), QStringList{"MASTER-A"});  // only "Master" controls
  // The counts cover more than the list above: MASTER-B appears here although GetAllRefMasterID
  // leaves it out.
  const QHash<QString, int> counts = page.GetMasterReference();
  EXPECT_EQ(counts.value("MASTER-A"), 2);
  EXPECT_EQ(counts.value("MASTER-B"), 1);
  EXPECT_EQ(page.GetAllComIds(), (QSet<QString>{"c1", "m1", "g1", "g1c"}));
  QStringList links;
  page.TraversalAllLink([&](const QString& comID, pugi::xml_node link) {
    links.append(comID + ">" + GetAttrStr(link, QStringLiteral("targetPageID")));
  });
  EXPECT_EQ(links, QStringList{"c1>OTHER-PAGE"});
}

TEST(PageDocumentTest, ExtentsOfControlsAtTheEdgesOfIntegersStayClampedAndSane) {
  const int M = kMaxPageCoordinate;
  // Positions and sizes are clamped to M before they are added, and the extent includes the
  // origin. In the second case x becomes -M and w is -5, so the left edge is -M - 5 and the width
  // up to 0 is M + 5. In the fourth the edges are -M - M and M + M, which gives a width of 4 * M.
  // In the last, the unreadable numbers of the second control add nothing to 100 + 50.
  struct Case {
    const char* controls;
    QRect expected;
  } cases[] = {
      {R"(<control x="2147483647" y="0" w="120" h="10"/>)", QRect(0, 0, M + 120, 10)},
      {R"(<control x="-2147483648" y="-2147483648" w="-5" h="2147483647"/>)", QRect(-M - 5, -M, M + 5, M)},
      {R"(<control x="10" y="10" w="2147483647" h="99999999999999"/>)", QRect(0, 0, M + 10, M + 10)},
      {R"(<control x="-99999999999" w="-99999999999"/><control x="2147483647" w="2147483647"/>)",
       QRect(-2 * M, 0, 4 * M, 0)},
      {R"(<control x="100" y="100" w="50" h="50"/><control x="x" w="1e9"/>)", QRect(0, 0, 150, 150)},
  };
  for (const Case& c : cases) {
    TFeskPageDocument page;
    // Only the elements the extent needs are given; the attributes left out count as 0, as the
    // zero height of the fourth case shows.
    page.LoadFromStream(QByteArray("<zodido><controls>") + c.controls + "</controls></zodido>");
    EXPECT_EQ(page.GetValidRectWithXML(), c.expected) << c.controls;
  }
  TFeskPageDocument page;
  page.LoadFromStream(R"(<zodido measureW="2147483647" measureH="-2147483648" defaultW="2147483647"/>)");
  // Clamping works on both sides of zero, and the default height, absent from the XML, reads as 0.
  EXPECT_EQ(page.GetPageSize(), QSize(M, -M));
  EXPECT_EQ(page.GetDefaultPageSize(), QSize(M, 0));
}

TEST(PageDocumentTest, WritersFollowTheDefaultRules) {
  TFeskPageDocument page;
  page.LoadFromStream(StoredPage());
  page.SetFontSize(0);  // web page: 12 in the controls, 0 in the param
  page.SetFontFamily(QStringLiteral("Noto Sans"));
  EXPECT_EQ(page.GetFontSize(), 0);
  pugi::xml_node controls = page.GetControlsData();
  pugi::xml_node c1 = controls.child("control");
  EXPECT_EQ(XmlTextContent(c1.child("textSize")), "20");  // keeps its own size
  // The second control takes the replacement for 0, while the param keeps the 0 that GetFontSize
  // returns.
  EXPECT_EQ(XmlTextContent(c1.next_sibling("control").child("textSize")), "12");
  EXPECT_EQ(GetAttrStr(c1.child("font"), "family"), "Arial");
  // A space in the family name is written as a plus sign in the control. The first control names
  // Arial, not the page's Open Sans, and so is left alone.
  EXPECT_EQ(GetAttrStr(c1.next_sibling("control").child("font"), "family"), "Noto+Sans");
  page.SetFeskPlatform(TFeskPlatform::MtMobile);
  // The same 0 now gives 14 in the controls instead of 12, because the replacement depends on the
  // platform.
  page.SetFontSize(0);
  EXPECT_EQ(XmlTextContent(c1.next_sibling("control").child("textSize")), "14");

  page.SetBackgroundColor(0x80FFFFFF);
  EXPECT_EQ(page.GetBackgroundColor(), 0u);  // not opaque
  // Zero removes the element instead of storing a 0, and a missing element reads as 0 again.
  page.SetBackgroundColor(0);
  EXPECT_FALSE(page.GetParamData().child("backgroundColor"));
  // A null list is accepted and reads back as an empty list, not as null.
  page.SetGuideLineValueList(nullptr);
  ASSERT_NE(page.GetGuideLineValueList(), nullptr);
  EXPECT_TRUE(page.GetGuideLineValueList()->isEmpty());
  // Written straight into the param, past the setter, to show that the getter raises on text that
  // is no number and does not fall back to 0.
  SetChildStr(page.GetParamData(), QStringLiteral("backgroundColor"), QStringLiteral("white"));
  EXPECT_THROW(page.GetBackgroundColor(), EConvertError);
}

TEST(PageDocumentTest, WrittenPagesUseBomLfAndTwoSpaceIndent) {
  TFeskPageDocument page;
  page.CreateNew();
  page.SetPageVersion(QStringLiteral("5.3"));
  page.SetRemark(QStringLiteral("x"));
  QByteArray bytes;
  page.SaveToStream(bytes);
  // The three leading bytes are the UTF-8 byte order mark. It belongs to the byte stream alone:
  // WriteToString below must not start with it.
  EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF<zodido version=\"5.3\">\n  <controls />\n  <param>\n    <remark>x</remark>"))
      << bytes.toStdString();
  EXPECT_FALSE(bytes.contains('\r'));
  EXPECT_FALSE(bytes.contains("<?xml"));
  EXPECT_FALSE(page.WriteToString().startsWith(QChar(0xFEFF)));

  TFeskMasterDocument master;
  master.CreateNew();
  // The root element may have another name; it ends up as "control" with its attributes kept.
  master.LoadFromXml(QStringLiteral("<root controlID=\"mc\"><child/></root>"));
  EXPECT_EQ(GetAttrStr(master.GetMasterCtrlData(), "controlID"), "mc");
  EXPECT_STREQ(master.GetMasterCtrlData().name(), "control");
  EXPECT_THROW(master.LoadFromXml(QStringLiteral("<broken")), EOlvarError);
}

class PageLoadTest : public ::testing::Test {
 protected:
  MemoryDocument doc;
};

TEST_F(PageLoadTest, LoadingTakesTheBytesOutOfTheStoreAndSetsTheID) {
  TFeskPage* page = doc.AddPage(doc.GetMainModule(), QString());
  try {
    // A try block is used because the message is checked too, which EXPECT_THROW cannot do.
    page->RecyclePage();  // nothing stored yet
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "You must before save page data to data store.");
  }
  // The refused recycle must leave the page in memory, since no other copy of it exists yet.
  EXPECT_TRUE(page->IsLoaded());
  // Stored under the page's own path, so the next recycle finds an entry and may drop the document
  // from memory.
  doc.store.AddResource(page->GetPath(), StoredPage());
  page->RecyclePage();
  EXPECT_FALSE(page->IsLoaded());
  EXPECT_FALSE(page->IsModified());

  QByteArray copy;
  page->SaveToStream(copy);
  EXPECT_EQ(copy, StoredPage());  // unloaded: the stored bytes unchanged

  // GetPageDocument loads the page on demand. The fixture's own ID is replaced by the node's, and
  // the entry leaves the store, so from here on the memory copy is the only one.
  EXPECT_EQ(page->GetPageDocument()->GetID(), page->ID());  // rewritten from the node
  EXPECT_FALSE(doc.store.IsExist(page->GetPath()));
  EXPECT_EQ(doc.resolved, QStringList{page->ID()});
  EXPECT_EQ(page->GetPageDocument()->GetFeskPlatform(), TFeskPlatform::MtWeb);
}

TEST_F(PageLoadTest, MalformedStoredPageStaysInTheStore) {
  TFeskPage* page = doc.AddPage(doc.GetMainModule(), QString());
  doc.store.AddResource(page->GetPath(), QByteArray("<zodido><controls>"));
  page->RecyclePage();
  // The entry may be removed only after a successful parse; otherwise a failed load would lose the
  // one copy of the page.
  EXPECT_THROW(page->LoadPage(), EOlvarError);
  EXPECT_FALSE(page->IsLoaded());
  EXPECT_TRUE(doc.store.IsExist(page->GetPath()));
  TFeskMasterPage* master = doc.AddMaster(QString());
  EXPECT_NE(master->GetMasterDocument(), nullptr);
}

// The loaded-page list in automatic mode, with the memory document's handler
// that stores and unloads a page.
class LoadedPageCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    manager = static_cast<TFeskDocumentPageDataManagement*>(doc.GetPageDataManagement());
    for (int i = 0; i < 21; ++i) pages.append(doc.AddPage(doc.GetMainModule(), QString()));
    manager->SetWorkerMode(TPageDataManagementWorkerMode::wmAutoManagement);
    // Leaving the editor puts a page on the list, so this loop fixes the ages: pages[0] is the
    // oldest and goes when pages[20] joins above the limit of 20.
    for (TFeskPage* p : pages) p->SetIsLoadToWorker(false);  // list order = pages order
  }

  MemoryDocument doc;
  TFeskDocumentPageDataManagement* manager = nullptr;
  QList<TFeskPage*> pages;
};

TEST_F(LoadedPageCacheTest, TheOldestPagesAreGivenBackAboveTheLimit) {
  // SetUp added 21 pages inside single brackets: the oldest went at the 21st.
  EXPECT_EQ(manager->LoadPageList().size(), 20);
  EXPECT_FALSE(pages[0]->IsLoaded());
  // Given back means stored first and then unloaded, through CleanPageData of the memory document.
  EXPECT_TRUE(doc.store.IsExist(pages[0]->GetPath()));
  EXPECT_EQ(manager->LoadPageList().first(), pages[1]);

  // Inside an outer bracket nothing is given back until it closes.
  manager->BeginLoadPageData();
  pages[0]->LoadPage();
  TFeskPage* extra = doc.AddPage(doc.GetMainModule(), QString());
  extra->SetIsLoadToWorker(false);  // leaves the editor
  EXPECT_EQ(manager->LoadPageList().size(), 22);
  manager->EndLoadPageData();
  EXPECT_EQ(manager->LoadPageList().size(), 20);
  EXPECT_FALSE(pages[1]->IsLoaded());
  EXPECT_FALSE(pages[2]->IsLoaded());
  EXPECT_EQ(manager->LoadPageList().last(), extra);
}

TEST_F(LoadedPageCacheTest, ReloadingMakesAPageTheNewestAndEditorPagesAreNotGivenBack) {
  // A high limit keeps pages from being given back while the order is arranged.
  manager->SetMaxAllowLoadPageCount(100);
  pages[1]->SetIsLoadToWorker(true);  // in the editor
  EXPECT_FALSE(manager->LoadPageList().contains(pages[1]));
  // Adding a page that is already listed moves it to the end and makes no second entry.
  manager->AddLoadedPage(pages[2]);
  EXPECT_EQ(manager->LoadPageList().last(), pages[2]);
  manager->SetMaxAllowLoadPageCount(1);
  // An empty bracket is enough to apply the new limit of 1. The newest page survives, and pages[1]
  // stays loaded because it is not on the list.
  manager->BeginLoadPageData();
  manager->EndLoadPageData();
  EXPECT_EQ(manager->LoadPageList(), QList<TFeskAbstractPage*>{pages[2]});
  EXPECT_TRUE(pages[1]->IsLoaded());
}

TEST(LoadedPageCacheModesTest, ManualModeOrNoHandlerKeepsEverything) {
  // The first pass has a handler but manual mode; the second keeps the default mode and has no
  // handler. Either is enough to keep 100 pages listed.
  for (bool manual : {true, false}) {
    TFeskDocumentPageDataManagement manager;
    int calls = 0;
    if (manual) {
      manager.SetWorkerMode(TPageDataManagementWorkerMode::wmManualManagement);
      manager.RegisterCleanPageDataEvent([&](TFeskAbstractPage*) { ++calls; });
    }
    std::vector<std::unique_ptr<TFeskPage>> pages;
    for (int i = 0; i < 100; ++i) {
      pages.push_back(std::make_unique<TFeskPage>(nullptr, QString::number(i)));
      manager.AddLoadedPage(pages.back().get());
    }
    EXPECT_EQ(manager.LoadPageList().size(), 100);
    EXPECT_EQ(calls, 0);
  }
}

TEST(LoadedPageCacheModesTest, AHandlerThatFailsOrKeepsThePageEmptiesTheList) {
  for (bool raises : {true, false}) {
    TFeskDocumentPageDataManagement manager;
    manager.SetMaxAllowLoadPageCount(2);
    int calls = 0;
    manager.RegisterCleanPageDataEvent([&](TFeskAbstractPage*) {
      ++calls;
      if (raises) throw EOlvarError(QStringLiteral("disk full"));
    });
    TFeskPage a(nullptr, "a"), b(nullptr, "b"), c(nullptr, "c");
    a.CreateNew();  // loaded, so a quiet handler leaves it loaded
    manager.AddLoadedPage(&a);
    manager.AddLoadedPage(&b);
    // The third page exceeds the limit of 2, so the handler is called for a. As a is still loaded
    // afterwards, the list is emptied and the handler is not tried on b, which keeps a failing
    // handler from being called over and over.
    manager.AddLoadedPage(&c);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(manager.LoadPageList().isEmpty());
    EXPECT_TRUE(a.IsLoaded());
  }
}

}  // namespace
}  // namespace tavlo::test
