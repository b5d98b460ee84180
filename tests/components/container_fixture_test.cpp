// The hand-written page of every container kind: loaded, written and read
// back, nothing lost.
#include <gtest/gtest.h>

#include <QMap>
#include <cstring>

#include "components/base/com_default_data.h"
#include "components/basic/basic_kinds.h"
#include "foundation/xml_utils.h"
#include "page_kinds_test_support.h"
#include "support/test_environment.h"

namespace tavlo::test {
namespace {

// Marks the element that nests child controls. The value comparison leaves it out, because
// CollectFixtureControls lists nested controls under their own identifiers.
bool IsChildList(const pugi::xml_node& node) { return std::strcmp(node.name(), "groupChildrenDescriptors") == 0; }

// Every control below node by identifier.
void CollectFixtureControls(const pugi::xml_node& node, QMap<QString, pugi::xml_node>& out) {
  // The XPath reaches any depth, so nested controls land in one flat map beside the top-level
  // ones. The identifier is the key, so two controls sharing one would collapse into a single
  // entry; the page needs unique identifiers.
  for (const pugi::xpath_node& c : node.select_nodes(".//control"))
    out.insert(GetAttrStr(c.node(), QStringLiteral("controlID")), c.node());
}

class ContainerFixtureTest : public PageKindsTest {
 protected:
  // The kinds are registered before a test body can load a page through LoadAndWrite.
  ContainerFixtureTest() {
    RegisterBasicKinds(FeskFactory());
    const QByteArray bytes = ReadFileBytes(FixturePath(QStringLiteral("containers/all_containers_page.xml")));
    // ASSERT macros cannot be used in a constructor, so a failed parse is recorded here and the
    // test body still runs.
    EXPECT_TRUE(stored.load_buffer(bytes.constData(), static_cast<size_t>(bytes.size())));
  }

  // The written page after loading the controls into a fresh root group;
  // change runs on the loaded components first.
  std::string LoadAndWrite(const pugi::xml_node& controls, const std::function<void(TFeskComList&)>& change = {}) {
    // On a second call this replaces and destroys the former root group, so component pointers
    // kept from an earlier pass must not be used afterwards.
    root = std::make_unique<TFeskRootGroup>(nullptr, &worker);
    root->AfterConstruction();
    root->SetSize(QSizeF(1200, 1000));
    // The worker's two pointers are set before any component is created; on a second call they
    // would otherwise still hold the address of the group destroyed above.
    worker.rootGroup = root.get();
    worker.activeGroup = root.get();
    // The loader gets a copy in a document of its own, which keeps stored unchanged for later
    // passes and comparisons.
    pugi::xml_document copy;
    TFeskComList loaded;
    root->CreateComItemsByXMLNode(copy.append_copy(controls), &loaded, QPointF(),
                                  TCreateComFromXMLZOrderMode::zmForceEqual, false);
    // An empty std::function throws when called, so the default argument has to be tested first.
    if (change) change(loaded);
    pugi::xml_document out;
    root->PropertyToXML(out.append_child("control"));
    // Returning the child list alone keeps the root group's own properties out of the comparisons.
    return RawText(out.document_element().child("groupChildrenDescriptors"));
  }
  pugi::xml_node Controls() { return stored.document_element().child("controls"); }

  pugi::xml_document stored;
};

TEST_F(ContainerFixtureTest, ThePageWritesBackEqualAfterOneNormalisingWrite) {
  const std::string first = LoadAndWrite(Controls());
  pugi::xml_document again;
  ASSERT_TRUE(again.load_string(first.c_str()));
  // The second pass starts from the written child list instead of the page's controls element. Its
  // output must equal the first output exactly, so anything normalised once has to stay stable.
  EXPECT_EQ(LoadAndWrite(again.document_element()), first);

  // Built kinds are built, the later ones stand in as placeholders.
  QStringList types;
  // Pairing the type ID with the class name makes the check fail when a kind loads but a different
  // class stands behind it. The list comes from the second pass, whose root group is the current
  // one.
  for (TFeskComponent* com : root->Items()) types << com->TypeID() + QLatin1Char(':') + com->metaObject()->className();
  EXPECT_TRUE(types.contains(QStringLiteral("Panel:tavlo::TFeskPanel")));
  EXPECT_TRUE(types.contains(QStringLiteral("ScrollView:tavlo::TFeskScrollView")));
  EXPECT_TRUE(types.contains(QStringLiteral("IconBar:tavlo::TFeskIconbar")));
  EXPECT_TRUE(types.contains(QStringLiteral("TopField:tavlo::TFeskTopField")));
  EXPECT_TRUE(types.contains(QStringLiteral("BottomField:tavlo::TFeskBottomField")));
  EXPECT_TRUE(types.contains(QStringLiteral("StackPanel:tavlo::TFeskStackPanel")));
  EXPECT_TRUE(types.contains(QStringLiteral("ContentPanel:tavlo::TFeskContentPanel")));
  EXPECT_TRUE(types.contains(QStringLiteral("ScrollArea:tavlo::TFeskScrollArea")));
  EXPECT_TRUE(types.contains(QStringLiteral("PopupPanel:tavlo::TFeskPopupPanel")));
  EXPECT_TRUE(types.contains(QStringLiteral("ImageCarousel:tavlo::TFeskImageCarousel")));
  EXPECT_TRUE(types.contains(QStringLiteral("ImageSlider:tavlo::TFeskImageSlider")));
  EXPECT_TRUE(types.contains(QStringLiteral("Repeater:tavlo::TFeskRepeater")));
}

TEST_F(ContainerFixtureTest, AOnePixelMoveOfEveryTopLevelControlChangesOnlyTheirX) {
  const std::string first = LoadAndWrite(Controls());
  pugi::xml_document normalised;
  ASSERT_TRUE(normalised.load_string(first.c_str()));
  // Starting from the normalised text leaves the move as the one expected source of differences.
  const std::string moved = LoadAndWrite(normalised.document_element(), [](TFeskComList& loaded) {
    for (TFeskComponent* com : loaded) com->SetX(com->GetX() + 1);
  });
  pugi::xml_document after;
  ASSERT_TRUE(after.load_string(moved.c_str()));
  pugi::xml_node a = after.document_element().child("control");
  pugi::xml_node n = normalised.document_element().child("control");
  int count = 0;
  for (; a && n; a = a.next_sibling("control"), n = n.next_sibling("control"), ++count) {
    EXPECT_EQ(a.attribute("x").as_int(), n.attribute("x").as_int() + 1) << n.attribute("controlID").value();
    // With the old x put back, comparing the raw text shows any other change in the control,
    // nested children included. An x of 10 must come back as 11 and is reset to 10 before the
    // comparison.
    a.attribute("x").set_value(n.attribute("x").value());
    EXPECT_EQ(RawText(a), RawText(n)) << n.attribute("controlID").value();
  }
  // The loop ends as soon as either list does; a handle still set here means that one side has
  // extra controls.
  EXPECT_FALSE(a || n);
  // A fixed count keeps the test from passing on two empty lists.
  EXPECT_EQ(count, 12);
}

TEST_F(ContainerFixtureTest, EveryControlAndEveryStoredValueComesBack) {
  const std::string written = LoadAndWrite(Controls());
  pugi::xml_document out;
  ASSERT_TRUE(out.load_string(written.c_str()));
  QMap<QString, pugi::xml_node> before;
  QMap<QString, pugi::xml_node> after;
  CollectFixtureControls(Controls(), before);
  CollectFixtureControls(out.document_element(), after);
  // QMap returns its keys sorted, so this compares the sets of identifiers whatever the order in
  // the page.
  EXPECT_EQ(after.keys(), before.keys());
  for (auto it = before.cbegin(); it != before.cend(); ++it) {
    const pugi::xml_node s = it.value();
    const pugi::xml_node w = after.value(it.key());
    ASSERT_TRUE(w) << it.key().toStdString();
    const QString type = GetAttrStr(s, QStringLiteral("controlTypeID"));
    EXPECT_EQ(GetAttrStr(w, QStringLiteral("controlTypeID")), type);
    const TFeskComDefaultData* defaults = ComDefaultDataMaps().GetComDefaultData(type);
    for (const pugi::xml_node& e : s.children()) {
      // Comments and loose text carry no property, and child controls are compared under their own
      // identifiers.
      if (e.type() != pugi::node_element || IsChildList(e)) continue;
      const pugi::xml_node back = w.child(e.name());
      if (back) {
        EXPECT_STREQ(back.child_value(), e.child_value()) << it.key().toStdString() << " " << e.name();
      } else {
        // A stored element may be missing from the output provided its text equals the default of
        // its type. The check runs from stored to written, so additional written elements pass.
        EXPECT_EQ(defaults->GetDefault(QString::fromUtf8(e.name())), XmlTextContent(e))
            << it.key().toStdString() << " lost " << e.name();
      }
    }
  }
}

}  // namespace
}  // namespace tavlo::test
