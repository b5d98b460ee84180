/*
 * Loads a stored page into a root group, has the group write itself as XML, and compares the two
 * trees control by control. The fixture first adds a master under the ID the page refers to and
 * fills both documents from files. The test then creates the components and walks stored and
 * written controls in parallel through ExpectSameControl, which calls itself for nested children.
 * A control of an unregistered type is compared as raw text instead.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QUuid>
#include <cstring>
#include <iterator>
#include <memory>
#include <sstream>

#include "page_kinds_test_support.h"
#include "components/base/com_default_data.h"
#include "components/base/fesk_group.h"
#include "document/page_document.h"
#include "foundation/sys_utils.h"
#include "foundation/xml_utils.h"
#include "support/test_environment.h"

namespace tavlo::test {
namespace {

const QString kFixtureMasterID = QStringLiteral("5E0C1F2A-7B3D-4C8E-9A61-0D2F3B4C5D6E");

// A file that can't be opened is recorded as a failure but doesn't stop the caller, which then
// gets an empty array.
QByteArray ReadFixture(const QString& name) {
  QFile file(test::FixturePath(QStringLiteral("components/") + name));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
  return file.readAll();
}

// Both element loops skip this child, because the nested controls are compared one by one at the
// end rather than as text.
bool IsChildren(const pugi::xml_node& node) { return std::strcmp(node.name(), "groupChildrenDescriptors") == 0; }

// The written control equals the stored one, except that elements holding
// their type's default may be left out and the children an instance takes
// from its master carry new IDs.
void ExpectSameControl(const pugi::xml_node& stored, const pugi::xml_node& written, bool newIDs) {
  const QString type = GetAttrStr(stored, QStringLiteral("controlTypeID"));
  const std::string where = GetAttrStr(stored, QStringLiteral("controlID")).toStdString() + " " + type.toStdString();
  int storedAttrs = 0;
  for (const pugi::xml_attribute& a : stored.attributes()) {
    ++storedAttrs;
    // The ID was already counted above, so a written control with new IDs still needs the same
    // number of attributes.
    if (newIDs && std::strcmp(a.name(), "controlID") == 0) continue;
    // A missing attribute reads as an empty text in pugixml, so one stored empty could vanish
    // unnoticed here; the count below catches that.
    EXPECT_STREQ(written.attribute(a.name()).value(), a.value()) << where << " @" << a.name();
  }
  EXPECT_EQ(std::distance(written.attributes_begin(), written.attributes_end()), storedAttrs) << where;

  const TFeskComDefaultData* defaults = ComDefaultDataMaps().GetComDefaultData(type);
  for (const pugi::xml_node& e : stored.children()) {
    if (e.type() != pugi::node_element || IsChildren(e)) continue;
    if (const pugi::xml_node out = written.child(e.name())) {
      EXPECT_EQ(RawText(out), RawText(e)) << where;
    } else {
      // An element may be absent only if its stored text is the default for this control type.
      EXPECT_EQ(defaults->GetDefault(QString::fromUtf8(e.name())), XmlTextContent(e))
          << where << " dropped a value that is not the default: " << e.name();
    }
  }
  // The other direction: an element that wasn't stored is a failure even when it holds the
  // default.
  for (const pugi::xml_node& e : written.children()) {
    if (e.type() != pugi::node_element || IsChildren(e)) continue;
    EXPECT_TRUE(stored.child(e.name())) << where << " wrote " << e.name();
  }

  const pugi::xml_node storedChildren = stored.child("groupChildrenDescriptors");
  const pugi::xml_node writtenChildren = written.child("groupChildrenDescriptors");
  // Stops this call only, not the whole test. An empty children element and no children element
  // count as different.
  ASSERT_EQ(static_cast<bool>(storedChildren), static_cast<bool>(writtenChildren)) << where;
  pugi::xml_node s = storedChildren.first_element_by_path("control");
  pugi::xml_node w = writtenChildren.first_element_by_path("control");
  // Children are paired by position, so their order matters. Once a Master is passed, newIDs stays
  // true for everything below it.
  for (; s && w; s = s.next_sibling("control"), w = w.next_sibling("control"))
    ExpectSameControl(s, w, newIDs || type == QLatin1String("Master"));
  // A node left over on either side means that one list was longer.
  EXPECT_FALSE(s || w) << where << " has another number of children";
}

class PageRoundTripTest : public PageKindsTest {
 protected:
  PageRoundTripTest() {
    // The master the stored page refers to, under its stored ID.
    SetGUIDSource([] { return QUuid(kFixtureMasterID); });
    // The ID source is replaced for this one call and reset right after it; otherwise later IDs
    // would repeat the fixture's.
    TFeskMasterPage* master = document->AddMaster(QStringLiteral("Header"));
    SetGUIDSource({});
    master->GetMasterDocument()->LoadFromStream(ReadFixture(QStringLiteral("round_trip_master.xml")));
    page->GetPageDocument()->LoadFromStream(ReadFixture(QStringLiteral("round_trip_page.xml")));
  }
};

TEST_F(PageRoundTripTest, StoredPageLoadsIntoTheRootGroupAndWritesItselfBack) {
  pugi::xml_document stored;
  const QByteArray bytes = ReadFixture(QStringLiteral("round_trip_page.xml"));
  ASSERT_TRUE(stored.load_buffer(bytes.constData(), static_cast<size_t>(bytes.size())));
  const pugi::xml_node storedControls = stored.document_element().child("controls");

  // Z-order notices are held back while the components are created and let through again
  // afterwards.
  root->SetIsStopZOrdeChangedNotify(true);
  TFeskComList created;
  root->CreateComItemsByXMLNode(page->GetPageDocument()->GetControlsData(), &created, QPointF(),
                                TCreateComFromXMLZOrderMode::zmForceEqual, false);
  root->SetIsStopZOrdeChangedNotify(false);
  EXPECT_EQ(created.size(), static_cast<int>(storedControls.select_nodes("control").size()));
  // Counts nested components too, unlike the line above, and has to follow any change to
  // round_trip_page.xml.
  EXPECT_EQ(root->GetAllChildComCount(), 200);

  pugi::xml_document out;
  pugi::xml_node written = out.append_child("control");
  root->PropertyToXML(written);
  pugi::xml_node s = storedControls.child("control");
  // The root writes its children under groupChildrenDescriptors, while the stored page keeps the
  // same controls directly under controls.
  pugi::xml_node w = written.child("groupChildrenDescriptors").child("control");
  for (; s && w; s = s.next_sibling("control"), w = w.next_sibling("control")) ExpectSameControl(s, w, false);
  EXPECT_FALSE(s || w) << "another number of top-level components";

  // The kind nobody knows comes back exactly as it was stored.
  const pugi::xml_node storedFoo = storedControls.find_child_by_attribute("control", "controlTypeID", "Foo");
  const pugi::xml_node writtenFoo =
      written.child("groupChildrenDescriptors").find_child_by_attribute("control", "controlTypeID", "Foo");
  ASSERT_TRUE(writtenFoo);
  // Stricter than ExpectSameControl: no element may be dropped, not even one holding a default.
  EXPECT_EQ(RawText(writtenFoo), RawText(storedFoo));
}

}  // namespace
}  // namespace tavlo::test
