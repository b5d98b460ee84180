/*
 * Checks the helpers that rewrite component XML: renewing IDs inside a piece of XML text, and
 * building a page's source and preview documents. The page tests fill real pages of a test
 * document, ask for one of the two documents and look controls up by caption, because copies taken
 * from other pages and masters get new IDs. In the source, a content panel keeps the state it
 * shows and timers of included pages are dropped. The preview keeps the panel's states, lifts
 * those timers to the top level and turns the clip band of a tall mobile page into a scroll view.
 */
#include <gtest/gtest.h>

#include <QSet>
#include <memory>
#include <pugixml.hpp>

#include "components/base/com_default_data.h"
#include "components/base/clip_area_alias.h"
#include "components/base/com_xml_helper.h"
#include "document/container_limits.h"
#include "document/fesk_document.h"
#include "document/page_document.h"
#include "document/page_tree.h"
#include "document/project_manager_factory.h"
#include "page_kinds_test_support.h"
#include "foundation/errors.h"
#include "foundation/xml_utils.h"

namespace tavlo::test {
namespace {

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. Broken text is
// therefore reported, and the caller goes on with whatever was parsed.
pugi::xml_document Parse(const QString& xml) {
  pugi::xml_document doc;
  EXPECT_TRUE(doc.load_string(xml.toUtf8().constData()));
  return doc;
}

QString Attr(const pugi::xml_node& node, const char* name) { return GetAttrStr(node, QString::fromUtf8(name)); }

// The control whose "caption" is caption, anywhere below node.
pugi::xml_node ByCaption(const pugi::xml_node& node, const QString& caption) {
  // The caption is placed between single quotes in the XPath, so it must not contain an apostrophe
  // itself. Without a match the result is a null node, which tests as false; the start node itself
  // is not searched.
  const std::string xpath = ".//control[caption='" + caption.toStdString() + "']";
  return node.select_node(xpath.c_str()).node();
}

int CountByCaption(const pugi::xml_node& node, const QString& caption) {
  const std::string xpath = ".//control[caption='" + caption.toStdString() + "']";
  return static_cast<int>(node.select_nodes(xpath.c_str()).size());
}

QString Control(const QString& id, const QString& type, const QString& caption, const QString& inner = {}) {
  // Passing the four texts in one arg() call replaces them in a single pass, so a percent sign
  // followed by a digit inside caption or inner is not filled in by mistake. The texts are not
  // escaped and have to be valid XML already.
  return QStringLiteral("<control controlID=\"%1\" controlTypeID=\"%2\"><caption>%3</caption>%4</control>")
      .arg(id, type, caption, inner);
}

QString IncludeLink(const QString& pageID) {
  return QStringLiteral(
             "<links><link targetPageID=\"%1\" linkType=\"ltIncludePage\" isApplyIncludePage=\"True\"/></links>")
      .arg(pageID);
}

// Loads a complete page text with "param" ahead of "controls", so tests can check what becomes of
// the page's own parameters. The root attributes carry the platform, sizes and clip band for the
// tests that need them.
void SetControls(TFeskPage* page, const QString& controls, const QString& rootAttrs = {}) {
  const QString xml = QStringLiteral("<zodido %1><param><remark>r</remark></param><controls>%2</controls></zodido>")
                          .arg(rootAttrs, controls);
  page->GetPageDocument()->LoadFromStream(xml.toUtf8());
}

TEST(ComXmlHelper, RenewComIDsInXmlNumbersTopLevelFromTheFirstZOrderAndRemapsTargets) {
  // The target names "A" while the control is "a", and a second target points to an ID that is not
  // in the sheet. The nested control has zOrder 7, which belongs to its group and must survive the
  // numbering.
  const QString sheet = QStringLiteral(
      "<root><control controlID=\"a\" zOrder=\"0\"><groupChildrenDescriptors>"
      "<control controlID=\"inner\" zOrder=\"7\"/></groupChildrenDescriptors></control>"
      "<control controlID=\"b\" zOrder=\"1\"><interactiveData><target targetID=\"A\"/>"
      "<target targetID=\"elsewhere\"/></interactiveData></control></root>");
  struct Case {
    int first;
    QStringList zOrders;
  };
  // Starting at 5 the two top-level controls get 5 and 6; a start of -1 numbers them 0 and 1.
  for (const Case& c : {Case{5, {"5", "6"}}, Case{-1, {"0", "1"}}}) {
    QString text = sheet;
    TComXmlHelper::RenewComIDsInXml(text, c.first);
    pugi::xml_document doc = Parse(text);
    const pugi::xml_node first = doc.document_element().first_child();
    const pugi::xml_node second = first.next_sibling();
    EXPECT_EQ((QStringList{Attr(first, "zOrder"), Attr(second, "zOrder")}), c.zOrders);
    EXPECT_EQ(Attr(first.first_child().first_child(), "zOrder"), "7");  // nested ones keep theirs
    QSet<QString> ids{Attr(first, "controlID"), Attr(second, "controlID"),
                      Attr(first.first_child().first_child(), "controlID")};
    EXPECT_EQ(ids.size(), 3);
    EXPECT_FALSE(ids.contains("a") || ids.contains("b") || ids.contains("inner"));
    // Matched without regard to case; a target outside the sheet stays.
    const pugi::xml_node targets = second.child("interactiveData");
    // The link must follow its control to the new ID, or the interaction would point at a control
    // that no longer exists.
    EXPECT_EQ(Attr(targets.first_child(), "targetID"), Attr(first, "controlID"));
    EXPECT_EQ(Attr(targets.last_child(), "targetID"), "elsewhere");
  }
  // The control is never closed. Text that cannot be parsed is handed back unchanged and nothing
  // is thrown.
  QString broken = QStringLiteral("<root><control controlID=\"a\"></root>");
  TComXmlHelper::RenewComIDsInXml(broken, 5);
  EXPECT_EQ(broken, "<root><control controlID=\"a\"></root>");
}

TEST(ComXmlHelper, RepeatIDsAreRenewedAndDroppedOutsideRepeaterItems) {
  const QString sheet = QStringLiteral(
      "<root><control controlTypeID=\"RepeaterItem\" repeatID=\"r1\"><groupChildrenDescriptors>"
      "<control controlTypeID=\"Button\" repeatID=\"r2\"/></groupChildrenDescriptors></control>"
      "<control controlTypeID=\"Button\" repeatID=\"r3\"/></root>");
  QString renewed = sheet;
  TComXmlHelper::RenewRepeatIDs(renewed);
  pugi::xml_document doc = Parse(renewed);
  QSet<QString> ids;
  for (const auto& x : doc.select_nodes("//control")) ids << Attr(x.node(), "repeatID");
  EXPECT_EQ(ids.size(), 3);
  // The empty string is checked as well, so a control that lost its attribute does not pass as
  // renewed.
  EXPECT_FALSE(ids.contains("r1") || ids.contains("r2") || ids.contains("r3") || ids.contains(""));

  QString outside = sheet;
  TComXmlHelper::RemoveRepeatIDOutsideRepeater(outside);
  doc = Parse(outside);
  const pugi::xpath_node_set controls = doc.select_nodes("//control");
  // In document order these are the repeater item, the button inside it and the button beside it.
  // The item and its content keep their IDs, and the last one loses its own.
  ASSERT_EQ(controls.size(), 3u);
  EXPECT_EQ(Attr(controls[0].node(), "repeatID"), "r1");
  EXPECT_EQ(Attr(controls[1].node(), "repeatID"), "r2");
  EXPECT_FALSE(controls[2].node().attribute("repeatID"));
}

class PageSourceTest : public ::testing::Test {
 protected:
  // The document is released by hand so that it is gone before the factory it came from is reset;
  // as a member it would otherwise be destroyed after this body. The limits are global and go back
  // to their defaults, because one test lowers them.
  ~PageSourceTest() override {
    document.reset();
    TProjectManagerFactory::Reset();
    ContainerLimits() = TContainerLimits();
  }
  std::unique_ptr<TFeskDocument> document = NewTestDocument();
  // Refers to the object owned by document, so it has to be declared after it and must not be used
  // once document is reset.
  TFeskDocument& doc = *document;
};

TEST_F(PageSourceTest, PagesIncludingEachOtherAreInlinedOnceWithFreshIDs) {
  TFeskPage* a = doc.AddPage(doc.GetMainModule(), QStringLiteral("A"));
  TFeskPage* b = doc.AddPage(doc.GetMainModule(), QStringLiteral("B"));
  SetControls(a, Control("cpA", "ContentPanel", "panel-A", IncludeLink(b->ID())));
  // B includes A again, which closes a circle; without a stop the inlining would not end.
  SetControls(b, Control("btnB", "Button", "button-B") + Control("cpB", "ContentPanel", "panel-B", IncludeLink(a->ID())));

  std::unique_ptr<pugi::xml_document> source = TComXmlHelper::CreatePageSourceDocument(a);
  const pugi::xml_node root = source->document_element();
  EXPECT_STREQ(root.name(), "zodido");
  EXPECT_STREQ(root.first_child().name(), "param");  // the page's own parameters come first
  const pugi::xml_node panelA = ByCaption(root, "panel-A");
  ASSERT_TRUE(panelA);
  // The page's own controls keep their IDs; renewal applies to what is brought in from B.
  EXPECT_EQ(Attr(panelA, "controlID"), "cpA");
  EXPECT_EQ(CountByCaption(root, "button-B"), 1);
  const pugi::xml_node buttonB = ByCaption(panelA, "button-B");
  ASSERT_TRUE(buttonB);
  EXPECT_NE(Attr(buttonB, "controlID"), "btnB");
  // Inlined controls are numbered from 0 within the panel, independent of the order on the outer
  // page.
  EXPECT_EQ(Attr(buttonB, "zOrder"), "0");
  const pugi::xml_node panelB = ByCaption(panelA, "panel-B");
  ASSERT_TRUE(panelB);
  EXPECT_EQ(Attr(panelB, "zOrder"), "1");
  EXPECT_FALSE(panelB.select_node(".//control"));  // B's include of A stays empty
  EXPECT_EQ(CountByCaption(root, "panel-A"), 1);
  // The pages themselves are untouched.
  EXPECT_EQ(Attr(b->GetPageDocument()->GetControlsData().first_child(), "controlID"), "btnB");
}

TEST_F(PageSourceTest, ContentPanelKeepsOnlyTheStateItShows) {
  TFeskPage* a = doc.AddPage(doc.GetMainModule(), QStringLiteral("A"));
  const QString states = QStringLiteral("<groupChildrenDescriptors>") + Control("s0", "Panel", "state-0") +
                         Control("s1", "Panel", "state-1") + Control("s2", "Panel", "state-2") +
                         QStringLiteral("</groupChildrenDescriptors>");
  // Index 2 picks the third state, so keeping the first one by mistake would be noticed.
  SetControls(a, Control("cp", "ContentPanel", "panel", QStringLiteral("<selectedIndex>2</selectedIndex>") + states));

  std::unique_ptr<pugi::xml_document> source = TComXmlHelper::CreatePageSourceDocument(a);
  const pugi::xml_node panel = ByCaption(source->document_element(), "panel");
  const pugi::xml_node kept = panel.child("groupChildrenDescriptors");
  ASSERT_EQ(kept.select_nodes("control").size(), 1u);
  EXPECT_EQ(XmlTextContent(kept.first_child().child("caption")), "state-2");
  // With one state left, the old index 2 would point past the end, so it is set to 0. The fallback
  // of -1 would reveal a missing element.
  EXPECT_EQ(GetChildInt(panel, QStringLiteral("selectedIndex"), -1), 0);
  // The preview shows every state.
  std::unique_ptr<pugi::xml_document> preview = TComXmlHelper::CreatePreviewPageDocument(a);
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(ByCaption(preview->document_element(), "panel").child("groupChildrenDescriptors").select_nodes("control").size(),
            3u);
}

TEST_F(PageSourceTest, TimerOfAnIncludedPageIsDroppedFromTheSourceAndLiftedInThePreview) {
  TFeskPage* a = doc.AddPage(doc.GetMainModule(), QStringLiteral("A"));
  TFeskPage* b = doc.AddPage(doc.GetMainModule(), QStringLiteral("B"));
  SetControls(a, Control("own", "Label", "own-label") + Control("cp", "ContentPanel", "panel", IncludeLink(b->ID())));
  SetControls(b, Control("t", "Timer", "timer-B") + Control("btn", "Button", "button-B"));

  std::unique_ptr<pugi::xml_document> source = TComXmlHelper::CreatePageSourceDocument(a);
  // Just the timer is left out; the button from the same included page is still found inside the
  // panel.
  EXPECT_EQ(CountByCaption(source->document_element(), "timer-B"), 0);
  EXPECT_TRUE(ByCaption(ByCaption(source->document_element(), "panel"), "button-B"));

  std::unique_ptr<pugi::xml_document> preview = TComXmlHelper::CreatePreviewPageDocument(a);
  ASSERT_NE(preview, nullptr);
  const pugi::xml_node controls = preview->document_element().child("controls");
  // The preview leaves out the page's parameters, while the source starts with them.
  EXPECT_FALSE(preview->document_element().child("param"));
  QStringList top;
  for (pugi::xml_node c : controls.children("control"))
    top << XmlTextContent(c.child("caption")) + ":" + Attr(c, "zOrder");
  // The lifted timer follows the page's own controls and continues their numbering, hence 2 after
  // 0 and 1.
  EXPECT_EQ(top, (QStringList{"own-label:0", "panel:1", "timer-B:2"}));
  EXPECT_TRUE(ByCaption(ByCaption(controls, "panel"), "button-B"));
  // The timer is moved, not copied: one left inside the panel would make this 2.
  EXPECT_EQ(CountByCaption(controls, "timer-B"), 1);
}

TEST_F(PageSourceTest, MasterInstancesBecomePlainGroupsWithFreshCopies) {
  TFeskMasterPage* master = doc.AddMaster(QStringLiteral("Header"));
  // Writing through this node changes the master itself, so its instances are expected to show the
  // logo.
  pugi::xml_node masterControl = master->GetMasterDocument()->GetMasterCtrlData();
  masterControl.append_child("groupChildrenDescriptors").append_copy(
      Parse(Control("logo", "Image", "logo")).document_element());
  TFeskPage* a = doc.AddPage(doc.GetMainModule(), QStringLiteral("A"));
  // Stands for content stored with an instance earlier. The master's current content must replace
  // it.
  const QString saved = QStringLiteral("<groupChildrenDescriptors>") + Control("old", "Label", "stale") +
                        QStringLiteral("</groupChildrenDescriptors>");
  // An instance whose stored content holds another instance of the same master, so replacing that
  // content must not lead back into the master again.
  const QString nested = QStringLiteral("<groupChildrenDescriptors><control controlID=\"inner\" controlTypeID=\"Master\" "
                                        "masterID=\"%1\"/></groupChildrenDescriptors>")
                             .arg(master->ID());
  // Three instances: one with outdated content, one with the nested instance, and one whose master
  // ID does not exist.
  SetControls(a, QStringLiteral("<control controlID=\"m1\" controlTypeID=\"Master\" masterID=\"%1\">%2</control>"
                                "<control controlID=\"m2\" controlTypeID=\"Master\" masterID=\"%1\">%3</control>"
                                "<control controlID=\"gone\" controlTypeID=\"Master\" masterID=\"nope\">%2</control>")
                     .arg(master->ID(), saved, nested));

  std::unique_ptr<pugi::xml_document> source = TComXmlHelper::CreatePageSourceDocument(a);
  const pugi::xpath_node_set instances = source->select_nodes("/zodido/controls/control");
  ASSERT_EQ(instances.size(), 3u);
  QSet<QString> logoIDs;
  for (int i = 0; i < 2; ++i) {
    const pugi::xml_node instance = instances[i].node();
    EXPECT_EQ(Attr(instance, "controlTypeID"), "__group__");
    const pugi::xpath_node_set items = instance.select_nodes("groupChildrenDescriptors/control");
    // Exactly one item is left, so the outdated label and the nested instance are gone and were
    // not merged with the logo.
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(XmlTextContent(items[0].node().child("caption")), "logo");
    logoIDs << Attr(items[0].node(), "controlID");
  }
  EXPECT_EQ(Attr(instances[0].node(), "controlID"), "m1");
  // Both groups come from one master, and each copy needs its own ID; shared IDs would give a
  // single entry here.
  EXPECT_EQ(logoIDs.size(), 2);
  EXPECT_FALSE(logoIDs.contains("logo"));
  // A missing master leaves an empty plain group.
  const pugi::xml_node gone = instances[2].node();
  EXPECT_EQ(Attr(gone, "controlTypeID"), "__group__");
  ASSERT_TRUE(gone.child("groupChildrenDescriptors"));
  EXPECT_FALSE(gone.child("groupChildrenDescriptors").first_child());
  EXPECT_EQ(Attr(gone, "controlID"), "gone");
  EXPECT_EQ(CountByCaption(source->document_element(), "stale"), 0);
}

TEST_F(PageSourceTest, MobileClipAreaBecomesAScrollViewInThePreview) {
  TFeskPage* page = doc.AddPage(doc.GetMainModule(), QStringLiteral("Phone"));
  doc.ProjectParam().Params.ScreenOrientation = TFeskScreenOrientation::MoPortrait;
  // Uses the caption as control ID too, so the controls differ just in position, height and order.
  const auto placed = [](const QString& caption, int y, int h, int z) {
    return QStringLiteral("<control controlID=\"%1\" controlTypeID=\"Button\" x=\"10\" y=\"%2\" w=\"100\" h=\"%3\" "
                          "zOrder=\"%4\"><caption>%1</caption></control>")
        .arg(caption)
        .arg(y)
        .arg(h)
        .arg(z);
  };
  // The band runs from y 64 to 900. The bar ends where it starts, the item lies inside it and the
  // footer begins below it at 950.
  SetControls(page, placed("bar", 0, 64, 0) + placed("item", 100, 50, 1) + placed("footer", 950, 50, 2),
              QStringLiteral("platform=\"MtMobile\" screenOrientation=\"MoPortrait\" defaultW=\"320\" "
                             "defaultH=\"568\" measureW=\"320\" measureH=\"1000\" clipArea=\"(0,64,320,900)\""));

  std::unique_ptr<pugi::xml_document> preview = TComXmlHelper::CreatePreviewPageDocument(page);
  ASSERT_NE(preview, nullptr);
  const pugi::xml_node controls = preview->document_element().child("controls");
  QStringList order;
  for (pugi::xml_node c : controls.children("control"))
    order << Attr(c, "controlTypeID") + ":" + Attr(c, "zOrder");
  // The scroll view takes the item's place in the order, between what lies above and below the
  // band.
  EXPECT_EQ(order, (QStringList{"Button:0", "ScrollView:1", "Button:2"}));
  const pugi::xml_node view = controls.find_child_by_attribute("controlTypeID", "ScrollView");
  // The page is 1000 high on a screen of 568, which is 432 too much. The band of 836 gives that up
  // and becomes 404, so the rest of the page fits the screen.
  EXPECT_EQ((QStringList{Attr(view, "x"), Attr(view, "y"), Attr(view, "w"), Attr(view, "h")}),
            (QStringList{"0", "64", "320", "404"}));
  const pugi::xml_node panel = view.child("groupChildrenDescriptors").child("control");
  EXPECT_EQ(Attr(panel, "controlTypeID"), "ScrollViewContentPanel");
  // The content keeps the full band height of 836 plus 6, and its width is the band's 320 plus 6.
  EXPECT_EQ(Attr(panel, "h"), "842");
  EXPECT_EQ(Attr(panel, "w"), "326");
  EXPECT_EQ(XmlTextContent(panel.child("alias")), "contentPanel");
  EXPECT_EQ(XmlTextContent(view.child("borderVisible")), "True");
  EXPECT_EQ(XmlTextContent(panel.child("borderVisible")), "False");
  // Scrolling and the border belong to the outer view; the panel inside carries neither, or they
  // would appear twice.
  EXPECT_TRUE(view.child("canHoriScroll"));
  EXPECT_FALSE(panel.child("canHoriScroll"));
  const pugi::xml_node item = ByCaption(panel, "item");
  ASSERT_TRUE(item);
  // Positions inside the panel count from the top of the band: 100 less 64 gives 36.
  EXPECT_EQ(Attr(item, "y"), "36");
  // What lies below the band moves up by the height taken from it: 950 less 432 gives 518. The bar
  // above stays at 0.
  EXPECT_EQ(Attr(ByCaption(controls, "footer"), "y"), "518");
  EXPECT_EQ(Attr(ByCaption(controls, "bar"), "y"), "0");
  EXPECT_EQ(CountByCaption(controls, "item"), 1);
}

TEST_F(PageSourceTest, OnlyPagesTallerThanTheirScreenWithABandGetAScrollView) {
  doc.ProjectParam().Params.ScreenOrientation = TFeskScreenOrientation::MoPortrait;
  // The expected values follow from the excess, page height less screen height. For the landscape
  // pad the screen height is 320, so the excess is 680, the view gets 836 less 680, or 156, and
  // the footer moves from 950 to 270. An excess of 21 converts the page and one of 20 does not.
  const struct {
    const char* name;
    QString platform, orientation;
    int measureW, measureH;
    QString clipArea;  // empty: no attribute
    int footerY;
    int viewH, panelH, footerAfter;  // viewH 0: nothing converted
  } cases[] = {
      {"the worked phone page", "MtMobile", "MoPortrait", 320, 1000, "(0,64,320,900)", 950, 404, 842, 518},
      // A landscape pad page in a portrait project: the device's sides swap.
      {"landscape pad", "MtPad", "MoLandscape", 568, 1000, "(0,64,568,900)", 950, 156, 842, 270},
      {"21 taller than the screen", "MtMobile", "MoPortrait", 320, 589, "(0,64,320,540)", 550, 455, 482, 529},
      {"only 20 taller", "MtMobile", "MoPortrait", 320, 588, "(0,64,320,540)", 550, 0, 0, 550},
      {"no band", "MtMobile", "MoPortrait", 320, 1000, "", 950, 0, 0, 950},
      {"a web page", "MtWeb", "MoPortrait", 320, 1000, "(0,64,320,900)", 950, 0, 0, 950},
  };
  for (const auto& c : cases) {
    TFeskPage* page = doc.AddPage(doc.GetMainModule(), QString::fromLatin1(c.name));
    // The blank at the front separates the attribute from measureH, since the text is appended
    // directly behind it.
    const QString clip = c.clipArea.isEmpty() ? QString() : QStringLiteral(" clipArea=\"%1\"").arg(c.clipArea);
    SetControls(page,
                QStringLiteral("<control controlID=\"item\" controlTypeID=\"Button\" x=\"10\" y=\"100\" w=\"100\" "
                               "h=\"40\" zOrder=\"0\"><caption>item</caption></control>"
                               "<control controlID=\"footer\" controlTypeID=\"Button\" x=\"10\" y=\"%1\" w=\"100\" "
                               "h=\"39\" zOrder=\"1\"><caption>footer</caption></control>")
                    .arg(c.footerY),
                QStringLiteral("platform=\"%1\" screenOrientation=\"%2\" defaultW=\"320\" defaultH=\"568\" "
                               "measureW=\"%3\" measureH=\"%4\"%5")
                    .arg(c.platform, c.orientation)
                    .arg(c.measureW)
                    .arg(c.measureH)
                    .arg(clip));

    std::unique_ptr<pugi::xml_document> preview = TComXmlHelper::CreatePreviewPageDocument(page);
    ASSERT_NE(preview, nullptr) << c.name;
    const pugi::xml_node controls = preview->document_element().child("controls");
    const pugi::xml_node view = controls.find_child_by_attribute("controlTypeID", "ScrollView");
    EXPECT_EQ(Attr(ByCaption(controls, "footer"), "y").toInt(), c.footerAfter) << c.name;
    if (c.viewH == 0) {
      EXPECT_FALSE(view) << c.name;
      // Without a conversion the item stays on the page at its own position, not relative to a
      // band.
      EXPECT_EQ(Attr(ByCaption(controls, "item"), "y"), "100") << c.name;
      continue;
    }
    ASSERT_TRUE(view) << c.name;
    EXPECT_EQ(XmlTextContent(view.child("alias")), ClipAreaAlias()) << c.name;
    // The attribute marks this view as made from a clip band, apart from its alias.
    EXPECT_EQ(Attr(view, "isClipArea"), "True") << c.name;
    EXPECT_EQ(Attr(view, "h").toInt(), c.viewH) << c.name;
    const pugi::xml_node panel = view.child("groupChildrenDescriptors").child("control");
    EXPECT_EQ(Attr(panel, "h").toInt(), c.panelH) << c.name;
    EXPECT_EQ(Attr(ByCaption(panel, "item"), "y"), "36") << c.name << ": below the enlarged band top";
  }
}

TEST_F(PageSourceTest, IncludeChainsBeyondTheNestingLimitAreRefused) {
  // This limit is global; the fixture's destructor puts it back for the tests that follow.
  ContainerLimits().MaxNestingDepth = 12;
  QList<TFeskPage*> pages;
  for (int i = 0; i < 8; ++i) pages << doc.AddPage(doc.GetMainModule(), QStringLiteral("P%1").arg(i));
  // Links each page to the next and leaves the last one without a link, so the chain is long but
  // not circular and the depth limit is what stops it.
  for (int i = 0; i + 1 < pages.size(); ++i)
    SetControls(pages[i], Control("cp", "ContentPanel", QStringLiteral("p%1").arg(i), IncludeLink(pages[i + 1]->ID())));

  EXPECT_THROW(TComXmlHelper::CreatePageSourceDocument(pages[0]), EOlvarError);
  // For the same chain the preview reports failure with a null result, where the source throws, so
  // callers have to handle the two differently.
  EXPECT_EQ(TComXmlHelper::CreatePreviewPageDocument(pages[0]), nullptr);
  // A short chain stays within the limit.
  std::unique_ptr<pugi::xml_document> source = TComXmlHelper::CreatePageSourceDocument(pages[5]);
  // From P5 the chain has just two includes, and P6's panel is found once inside it, so the limit
  // refuses the depth and not the including itself.
  EXPECT_EQ(CountByCaption(source->document_element(), "p6"), 1);
}

}  // namespace
}  // namespace tavlo::test
