/*
 * Checks how a group turns an XML sheet of control elements into child components, and how it
 * writes those children back out. The helpers build sheet text, parse it and reduce components or
 * nodes to plain lists, so that each test can compare order, IDs and z orders directly. A typical
 * test fills a group, feeds it a sheet in one of the creation modes and then inspects the group,
 * the returned copies and the sheet nodes, which creation itself may rewrite. The fixture binds a
 * few type IDs to special kinds, and the worker's recorded calls and the log show side effects
 * that the components do not.
 */
#include <QImage>
#include <QPainter>

#include "components/base/fesk_invisual_interactive_com.h"
#include "components/base/fesk_placeholder_com.h"
#include "components/base/group_messages.h"
#include "document/container_limits.h"
#include "factory_test_support.h"
#include "foundation/assertions.h"
#include "foundation/errors.h"
#include "foundation/xml_utils.h"
#include "platform/message_bus.h"

namespace tavlo::test {
namespace {

using ZM = TCreateComFromXMLZOrderMode;

// The first three texts go in with one call and the inner markup goes in last, so a percent marker
// inside the nested controls is never taken for one of this template's own. Nothing is escaped:
// callers must pass text that is already valid inside an attribute or element.
QString Control(const QString& id, const QString& type, int zOrder, const QString& inner = QString(),
                const QString& geometry = QStringLiteral("x=\"1\" y=\"2\" w=\"30\" h=\"20\"")) {
  return QStringLiteral("<control controlID=\"%1\" controlTypeID=\"%2\" %3 zOrder=\"%4\">%5</control>")
      .arg(id, type, geometry)
      .arg(zOrder)
      .arg(inner);
}

QString Children(const QString& controls) {
  return QStringLiteral("<groupChildrenDescriptors>") + controls + QStringLiteral("</groupChildrenDescriptors>");
}

QStringList IDs(const TFeskComList& coms) {
  QStringList ids;
  for (TFeskComponent* com : coms) ids << com->ID();
  return ids;
}

// Reads the numbers back from the sheet rather than from the components. The fallback of -99
// matches no expected z order, so a missing attribute shows up as a mismatch.
QList<int> NodeZOrders(const pugi::xml_node& list) {
  QList<int> result;
  for (const pugi::xml_node node : list.children()) result << GetAttrInt(node, QStringLiteral("zOrder"), -99);
  return result;
}

// The returned node is a handle into doc, so doc must outlive it. The local byte array may go,
// because load_buffer parses its own copy. A parse failure marks the test as failed but does not
// stop it.
pugi::xml_node Parse(pugi::xml_document& doc, const QString& text) {
  const QByteArray bytes = text.toUtf8();
  EXPECT_TRUE(doc.load_buffer(bytes.constData(), static_cast<size_t>(bytes.size())));
  return doc.document_element();
}

// A kind whose element cannot be read.
class UnreadableCom : public TFeskComponent {
 public:
  using TFeskComponent::TFeskComponent;
  // The text raised here is what the test on left-out nodes later looks for in the log.
  void XMLToProperty(pugi::xml_node) override { RaiseErrorText(QStringLiteral("unreadable")); }
};

// A container that keeps its children in its XML until asked.
class DeferringGroup : public TFeskGroup {
 public:
  DeferringGroup(TFeskGroup* parent, const QString& type, IPageWorkerLayer* layer, int zOrder)
      : TFeskGroup(parent, type, layer, zOrder) {
    // Cleared in the constructor, so the setting already holds when the element is read and its
    // children stay as XML.
    SetImmediatelyResolveChildNodes(false);
  }
};

// Fixture that binds three type IDs for the tests: a sheet element of type Label fails on reading,
// ScrollViewPort defers its children, and Timer yields a component that a plain group refuses
// unless forced.
class GroupXmlTest : public KindsTest {
 protected:
  void SetUp() override {
    KindsTest::SetUp();
    FeskFactory().RegisterKind<UnreadableCom>(QStringLiteral("Label"));
    FeskFactory().RegisterKind<DeferringGroup>(QStringLiteral("ScrollViewPort"));
    FeskFactory().RegisterKind<TFeskInvisualInteractiveCom>(QStringLiteral("Timer"));
  }

  // A plain group in the root group with eight children.
  TFeskGroup* GroupOfEight() {
    TFeskGroup* group = AddGroup(root);
    for (int i = 0; i < 8; ++i) AddCom(group)->ResetID(QStringLiteral("OLD%1").arg(i));
    // Makes each z order equal the list position, so OLD5 has z order 5. The landing places
    // expected by the tests are worked out from that.
    group->ResetComsZOrder();
    return group;
  }
};

// Runs each mode on a fresh group of eight, because the copies change the numbering. For
// zmReferenceEx with z orders 2 and 5, the first copy goes to 2 + 1 = 3; that shifts the original
// at 5 up to 6, so the second copy goes to 7.
TEST_F(GroupXmlTest, TheFiveModesPlaceAndNameTheCopies) {
  struct Row {
    ZM mode;
    QList<int> sheetZOrders;
    // Positions in the finished list of ten, not at the moment of insertion. With these rows the
    // two agree, because the second copy always lands above the first.
    QList<int> landsAt;
    bool keepsIDs;
  };
  const Row rows[] = {
      {ZM::zmReferenceEx, {2, 5}, {3, 7}, true},   // each copy directly above its original
      {ZM::zmReference, {2, 5}, {3, 7}, false},
      {ZM::zmForceEqual, {2, 5}, {2, 5}, true},
      {ZM::zmForceEqualEx, {2, 5}, {2, 5}, true},
      {ZM::zmAuto, {2, 5}, {8, 9}, false},
      {ZM::zmForceEqual, {30, 20}, {8, 9}, true},  // beyond the count: appended in document order
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(EnumToName(row.mode).toStdString());
    TFeskGroup* group = GroupOfEight();
    pugi::xml_document doc;
    const pugi::xml_node sheet =
        Parse(doc, QStringLiteral("<sheet>") + Control(QStringLiteral("C1"), QStringLiteral("__group__"), row.sheetZOrders[0]) +
                       Control(QStringLiteral("C2"), QStringLiteral("Button"), row.sheetZOrders[1]) +
                       QStringLiteral("</sheet>"));
    TFeskComList result;
    group->CreateComItemsByXMLNode(sheet, &result, QPointF(), row.mode, false);

    ASSERT_EQ(result.size(), 2);
    EXPECT_EQ(group->Items().indexOf(result[0]), row.landsAt[0]);
    EXPECT_EQ(group->Items().indexOf(result[1]), row.landsAt[1]);
    EXPECT_EQ(ZOrders(group), QList<int>({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    // Creation writes the final place back into the caller's sheet, so the nodes no longer hold
    // the z orders they were parsed with.
    EXPECT_EQ(NodeZOrders(sheet), row.landsAt);
    // Compares the whole list of IDs with the flag, so a mode that renames passes as soon as one
    // of the two IDs differs.
    EXPECT_EQ(IDs(result) == QStringList({QStringLiteral("C1"), QStringLiteral("C2")}), row.keepsIDs);
    // The originals keep their order.
    QStringList originals = IDs(group->Items());
    // Removes the copies by the ID they have now, which works both for the modes that keep the
    // sheet's IDs and for those that assign new ones.
    originals.removeAll(result[0]->ID());
    originals.removeAll(result[1]->ID());
    EXPECT_EQ(originals, QStringList({"OLD0", "OLD1", "OLD2", "OLD3", "OLD4", "OLD5", "OLD6", "OLD7"}));
    EXPECT_EQ(Stacked(group), group->Items());
  }
}

// Simulates the slow way on a plain list of names, then demands the same order from a single call.
// The sheet is out of order, repeats 3 and exceeds the count with 9 and 40, which are the cases
// where deferring the renumbering could go astray.
TEST_F(GroupXmlTest, RenumberingOnceGivesWhatRenumberingAfterEveryInsertionGives) {
  const QList<int> sheetZOrders{5, 0, 9, 3, 3, 40};
  // Per insertion: each copy goes to its index at once and the list is renumbered.
  QStringList expected;
  for (int i = 0; i < 6; ++i) expected << QStringLiteral("OLD%1").arg(i);
  QList<int> expectedNodeZOrders;
  QString sheetText = QStringLiteral("<sheet>");
  for (int n = 0; n < sheetZOrders.size(); ++n) {
    // The sheet's number refers to the list before any insertion: n makes up for the copies
    // already put in, and 1 puts the copy above its original. Six items are there at first, so 5
    // gives 6, 0 gives 2, 9 gives 12 cut to 8, the two 3s give 7 and 8, and 40 gives 46 cut to 11.
    const int index = std::min<int>(sheetZOrders[n] + n + 1, expected.size());
    expected.insert(index, QStringLiteral("NEW%1").arg(n));
    // Records the index at the time of insertion. Later copies may push an earlier one up: NEW0 is
    // noted at 6 but ends at 9. The nodes are therefore expected to read 6, 2, 8, 7, 8, 11, while
    // the components carry their final positions.
    expectedNodeZOrders << index;
    sheetText += Control(QStringLiteral("NEW%1").arg(n), QStringLiteral("__group__"), sheetZOrders[n]);
  }
  TFeskGroup* group = AddGroup(root);
  for (int i = 0; i < 6; ++i) AddCom(group)->ResetID(QStringLiteral("OLD%1").arg(i));
  group->ResetComsZOrder();
  int zOrderNotices = 0;
  const auto counter = [&](TFeskGroup*) { ++zOrderNotices; };
  TFeskGroupChildZOrderChangedEvent notice;
  notice.Call = counter;
  // Added after the group has been filled and numbered, so the count covers the sheet alone: one
  // notice for six insertions.
  group->AddComsZOrderChangedNotify(notice);

  pugi::xml_document doc;
  const pugi::xml_node sheet = Parse(doc, sheetText + QStringLiteral("</sheet>"));
  // The result list is optional; null is passed when the caller does not need the copies.
  group->CreateComItemsByXMLNode(sheet, nullptr, QPointF(), ZM::zmReferenceEx, false);

  EXPECT_EQ(IDs(group->Items()), expected);
  EXPECT_EQ(NodeZOrders(sheet), expectedNodeZOrders);
  for (int i = 0; i < group->Items().size(); ++i) EXPECT_EQ(group->Items()[i]->ZOrder(), i);
  EXPECT_EQ(zOrderNotices, 1);
}

TEST_F(GroupXmlTest, TopLevelCopiesArePlacedByTheEditorNestedOnesAreNot) {
  pugi::xml_document doc;
  const pugi::xml_node sheet = Parse(
      doc, QStringLiteral("<sheet>") +
               Control(QStringLiteral("G"), QStringLiteral("__group__"), 0,
                       Children(Control(QStringLiteral("IN"), QStringLiteral("Button"), 0, QString(),
                                        QStringLiteral("x=\"3\" y=\"4\" w=\"5\" h=\"6\""))),
                       QStringLiteral("x=\"2\" y=\"2\" w=\"30\" h=\"20\"")) +
               Control(QStringLiteral("FAR"), QStringLiteral("Button"), 1, QString(),
                       QStringLiteral("x=\"1000\" y=\"10\" w=\"50\" h=\"20\"")) +
               QStringLiteral("</sheet>"));
  TFeskComList result;
  // The offset has halves on purpose, to show the rounding. It applies to the two top-level
  // controls, while the button inside G keeps its stored 3, 4 relative to its group.
  root->CreateComItemsByXMLNode(sheet, &result, QPointF(0.5, 1.5), ZM::zmForceEqualEx, false);

  ASSERT_EQ(result.size(), 2);
  // 2.5 and 3.5 round to even; the far one is kept inside the area.
  EXPECT_EQ(result[0]->Position(), QPointF(2, 4));
  EXPECT_EQ(GetAttrInt(sheet.first_child(), QStringLiteral("x"), -1), 2);
  EXPECT_EQ(GetAttrInt(sheet.first_child(), QStringLiteral("y"), -1), 4);
  // The root is 1024 wide and the control 50, so x is held at 1024 - 50 = 974 instead of 1000.5.
  // For y, 10 + 1.5 = 11.5 rounds to 12.
  EXPECT_EQ(result[1]->Position(), QPointF(974, 12));
  auto* group = qobject_cast<TFeskGroup*>(result[0]);
  ASSERT_NE(group, nullptr);
  ASSERT_EQ(group->Items().size(), 1);
  EXPECT_EQ(group->Items()[0]->Position(), QPointF(3, 4));
  EXPECT_EQ(group->Items()[0]->ID(), QStringLiteral("IN"));
  // One position check per top-level copy and none for the nested button; the content change is
  // reported once for the whole sheet.
  EXPECT_EQ(worker.CountOf(QStringLiteral("VerifyComPos")), 2);
  EXPECT_EQ(worker.CountOf(QStringLiteral("DoContentChanged")), 1);

  // The page load keeps every stored place.
  worker.calls.clear();
  TFeskGroup* target = AddGroup(root);
  // Unlike zmForceEqualEx above, zmForceEqual ignores the offset of 50, 50 and asks for no
  // position check.
  target->CreateComItemsByXMLStr(
      QStringLiteral("<s>") + Control(QStringLiteral("K"), QStringLiteral("Button"), 0) + QStringLiteral("</s>"),
      nullptr, QPointF(50, 50), ZM::zmForceEqual, false);
  EXPECT_EQ(target->Items()[0]->Position(), QPointF(1, 2));
  EXPECT_EQ(worker.CountOf(QStringLiteral("VerifyComPos")), 0);
}

// The mode given for the sheet also decides whether controls inside a copied group keep their IDs.
// Each row loads the same sheet into a new group, so IDs kept by one row sit in a different group
// from those of the next.
TEST_F(GroupXmlTest, NestedGroupsTakeTheModesNestedRule) {
  const QString sheet = QStringLiteral("<s>") +
                        Control(QStringLiteral("G"), QStringLiteral("__group__"), 0,
                                Children(Control(QStringLiteral("IN"), QStringLiteral("Button"), 0))) +
                        QStringLiteral("</s>");
  const struct {
    ZM mode;
    bool innerKeepsID;
  } rows[] = {{ZM::zmReferenceEx, true}, {ZM::zmForceEqualEx, true}, {ZM::zmReference, false}, {ZM::zmAuto, false}};
  for (const auto& row : rows) {
    SCOPED_TRACE(EnumToName(row.mode).toStdString());
    TFeskComList result;
    AddGroup(root)->CreateComItemsByXMLStr(sheet, &result, QPointF(), row.mode, false);
    // value(0) gives null for an empty list, which the cast passes on, so a failed creation ends
    // in the assertion below rather than in an out-of-range access.
    auto* group = qobject_cast<TFeskGroup*>(result.value(0));
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->Items().size(), 1);
    EXPECT_EQ(group->Items()[0]->ID() == QStringLiteral("IN"), row.innerKeepsID);
  }
}

TEST_F(GroupXmlTest, PreviewNeitherRenumbersNorMoves) {
  TFeskGroup* group = GroupOfEight();
  // Switched on once the eight originals have been numbered, so what follows shows the effect of
  // preview on the sheet alone.
  worker.isPreview = true;
  pugi::xml_document doc;
  const pugi::xml_node sheet =
      Parse(doc, QStringLiteral("<s>") + Control(QStringLiteral("C1"), QStringLiteral("Button"), 2) +
                     Control(QStringLiteral("C2"), QStringLiteral("Button"), 5) + QStringLiteral("</s>"));
  TFeskComList result;
  group->CreateComItemsByXMLNode(sheet, &result, QPointF(100, 100), ZM::zmReferenceEx, false);

  ASSERT_EQ(result.size(), 2);
  // The list positions are still worked out as usual, 2 + 1 = 3 and 5 + 1 + 1 = 7, but both copies
  // and nodes keep 2 and 5. In preview, then, a z order may differ from the list index: OLD6 ends
  // at index 8 and still says 6.
  EXPECT_EQ(group->Items().indexOf(result[0]), 3);
  EXPECT_EQ(group->Items().indexOf(result[1]), 7);
  EXPECT_EQ(result[0]->ZOrder(), 2);
  EXPECT_EQ(result[1]->ZOrder(), 5);
  EXPECT_EQ(NodeZOrders(sheet), QList<int>({2, 5}));
  EXPECT_EQ(result[0]->Position(), QPointF(1, 2));
  EXPECT_EQ(GetAttrInt(sheet.first_child(), QStringLiteral("x"), -1), 1);
  EXPECT_EQ(worker.CountOf(QStringLiteral("VerifyComPos")), 0);
  EXPECT_EQ(worker.CountOf(QStringLiteral("RecordComLayoutRatios")), 0);
  // The siblings keep their numbers.
  EXPECT_EQ(group->Items()[8]->ZOrder(), 6);
}

TEST_F(GroupXmlTest, AGroupWritesItsChildrenUnlessAnIncludedPageSuppliesThem) {
  root->CreateComItemsByXMLStr(
      QStringLiteral("<s>") +
          Control(QStringLiteral("G"), QStringLiteral("__group__"), 0,
                  Children(Control(QStringLiteral("A"), QStringLiteral("Button"), 0) +
                           Control(QStringLiteral("B"), QStringLiteral("__group__"), 1))) +
          QStringLiteral("</s>"),
      nullptr, QPointF(), ZM::zmForceEqual, false);
  auto* group = qobject_cast<TFeskGroup*>(root->GetComByID(QStringLiteral("G"), false));
  ASSERT_NE(group, nullptr);

  pugi::xml_document out;
  pugi::xml_node node = out.append_child("control");
  group->PropertyToXML(node);
  const pugi::xml_node children = node.child("groupChildrenDescriptors");
  ASSERT_TRUE(children);
  QStringList written;
  for (const pugi::xml_node child : children.children("control")) {
    written << GetAttrStr(child, QStringLiteral("controlID")) + QStringLiteral("@") +
                   GetAttrStr(child, QStringLiteral("zOrder"));
  }
  EXPECT_EQ(written, QStringList({"A@0", "B@1"}));
  // B has no children, yet its element still carries an empty children list.
  EXPECT_TRUE(children.child("control").next_sibling().child("groupChildrenDescriptors"));

  // Relies on a new group already having at least one link. The link is set both to include a page
  // and to apply it, and the children are then expected to be left out.
  __TFeskLink* link = group->Links()->Items(0);
  link->LinkType = TFeskLinkType::ltIncludePage;
  link->IsApplyIncludePage = true;
  // Writes into the same node again, so the children list from the first write has to be removed,
  // not merely omitted. The group's own attributes must survive.
  group->PropertyToXML(node);
  EXPECT_FALSE(node.child("groupChildrenDescriptors"));
  EXPECT_EQ(GetAttrStr(node, QStringLiteral("controlID")), QStringLiteral("G"));
}

// The children pass through three states: unread XML in the container, the same XML written out
// again, and real components after resolving. Saving before the container is resolved must not
// lose them.
TEST_F(GroupXmlTest, DeferredChildrenAreWrittenBackUnchangedUntilResolvedOnce) {
  int loadedMessages = 0;
  platform::Subscription subscription(platform::MessageBus::Default().Subscribe<TScrollAreaThreadLoadedMessage>(
      [&](const TScrollAreaThreadLoadedMessage&) { ++loadedMessages; }));
  root->CreateComItemsByXMLStr(
      QStringLiteral("<s>") +
          Control(QStringLiteral("V"), QStringLiteral("ScrollViewPort"), 0,
                  Children(Control(QStringLiteral("A"), QStringLiteral("Button"), 0) +
                           Control(QStringLiteral("B"), QStringLiteral("Button"), 1))) +
          QStringLiteral("</s>"),
      nullptr, QPointF(), ZM::zmForceEqual, false);
  auto* port = qobject_cast<TFeskGroup*>(root->GetComByID(QStringLiteral("V"), false));
  ASSERT_NE(port, nullptr);
  EXPECT_TRUE(port->Items().isEmpty());

  pugi::xml_document out;
  pugi::xml_node node = out.append_child("control");
  port->ComPropertyToXML(node);
  // Nothing was made of them, so they go back as they were read.
  QStringList written;
  for (pugi::xml_node c : node.child("groupChildrenDescriptors").children("control"))
    written << QString::fromUtf8(c.attribute("controlID").value());
  EXPECT_EQ(written, QStringList({"A", "B"}));

  // The element read last still holds them.
  EXPECT_TRUE(port->StoredXmlNode().child("groupChildrenDescriptors").first_child());
  port->ResolveChildNodes();
  // The second call must do nothing: the children are not doubled, and the loaded message and the
  // load interaction each happen once. Resolving also turns the immediate flag on.
  port->ResolveChildNodes();
  EXPECT_EQ(IDs(port->Items()), QStringList({"A", "B"}));
  EXPECT_TRUE(port->ImmediatelyResolveChildNodes());
  EXPECT_EQ(loadedMessages, 1);
  EXPECT_EQ(worker.CountOf(QStringLiteral("StartOnLoadInteraction")), 1);
}

TEST_F(GroupXmlTest, PopUpsAndTimersAreCreatedInThePlainGroupOnlyWhenForced) {
  TFeskGroup* group = AddGroup(root);
  // A refusal returns null, adds no child and reports no content change.
  EXPECT_EQ(group->CreateNewCom(QStringLiteral("Timer"), QPointF(5, 5), false, QString()), nullptr);
  EXPECT_TRUE(group->Items().isEmpty());
  EXPECT_EQ(worker.CountOf(QStringLiteral("DoContentChanged")), 0);

  group->SetIsForceCreateChild(true);
  TFeskComponent* forced = group->CreateNewCom(QStringLiteral("Timer"), QPointF(5, 5), false, QStringLiteral("t"));
  ASSERT_NE(forced, nullptr);
  EXPECT_EQ(forced->Alias(), QStringLiteral("t"));

  int created = 0;
  TFeskGroupAddChildEvent added;
  added.Call = [&](TFeskGroup*, const TFeskComList& coms) { created += static_cast<int>(coms.size()); };
  root->AddComsAddNotify(added);
  // The root accepts the timer without being forced. The requested x of 2000 is pulled back so
  // that the 46 wide component ends at the right edge, 1024 - 46 = 978.
  TFeskComponent* timer = root->CreateNewCom(QStringLiteral("Timer"), QPointF(2000, 5), false, QString());
  ASSERT_NE(timer, nullptr);
  EXPECT_EQ(created, 1);
  EXPECT_EQ(root->Items().last(), timer);
  EXPECT_EQ(timer->Position(), QPointF(1024 - 46, 5));
  EXPECT_EQ(timer->Size(), QSizeF(46, 46));

  // A plain group created after it still lies below it.
  TFeskComponent* plain = root->CreateNewCom(QStringLiteral("__group__"), QPointF(), false, QString());
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(root->Items().last(), timer);
  EXPECT_EQ(timer->ZOrder(), static_cast<int>(root->Items().size()) - 1);

  // Forcing is turned off first so that it plays no part in the refusal, which here meets even a
  // plain group.
  group->SetIsForceCreateChild(false);
  group->SetEditMode(TModeGroupEditMode::emCreateDeleteChildDeny);
  EXPECT_EQ(group->CreateNewCom(QStringLiteral("__group__"), QPointF(), false, QString()), nullptr);
}

// M and P cannot be placed in a plain group, and BAD throws while it is read. Each failure is
// logged and skipped, and the neighbours load. The survivors are numbered without gaps: B asks for
// 4 but gets 1.
TEST_F(GroupXmlTest, ANodeThatCannotBePlacedOrReadIsLeftOutAlone) {
  TFeskGroup* group = AddGroup(root);
  TFeskComList result;
  group->CreateComItemsByXMLStr(
      QStringLiteral("<s>") + Control(QStringLiteral("A"), QStringLiteral("Button"), 0) +
          Control(QStringLiteral("M"), QStringLiteral("Master"), 1) +
          Control(QStringLiteral("P"), QStringLiteral("PopupPanel"), 2) +
          Control(QStringLiteral("BAD"), QStringLiteral("Label"), 3) +
          Control(QStringLiteral("B"), QStringLiteral("__group__"), 4) + QStringLiteral("</s>"),
      &result, QPointF(), ZM::zmForceEqual, false);

  EXPECT_EQ(IDs(result), QStringList({"A", "B"}));
  EXPECT_EQ(IDs(group->Items()), QStringList({"A", "B"}));
  EXPECT_EQ(ZOrders(group), QList<int>({0, 1}));
  const QString logged = log->lines.join(u'\n');
  for (const char* id : {"M", "P", "BAD"}) {
    // The blank after the ID makes the match cover the whole ID rather than the start of a longer
    // one.
    EXPECT_TRUE(logged.contains(QStringLiteral("Control %1 ").arg(QString::fromLatin1(id)))) << id;
  }
  EXPECT_TRUE(logged.contains(QStringLiteral("unreadable")));
}

// Foo is a type ID without a registered kind, so a placeholder stands in and carries the element
// along. The custom attribute, the caption and the nested button must all come out as they went
// in, even though no component is made for them.
TEST_F(GroupXmlTest, AKindNotBuiltKeepsItsElementAndOnlyItsPlaceChanges) {
  const QString element =
      QStringLiteral(
          "<control controlID=\"F1\" controlTypeID=\"Foo\" x=\"1\" y=\"2\" w=\"30\" h=\"40\" zOrder=\"0\" "
          "custom=\"keep\"><caption>a+b</caption><groupChildrenDescriptors>") +
      Control(QStringLiteral("IN"), QStringLiteral("Button"), 0) + QStringLiteral("</groupChildrenDescriptors></control>");
  AddCom(root);
  root->CreateComItemsByXMLStr(QStringLiteral("<s>") + element + QStringLiteral("</s>"), nullptr, QPointF(),
                               ZM::zmForceEqual, false);
  auto* placeholder = qobject_cast<TFeskPlaceholderCom*>(root->GetComByID(QStringLiteral("F1"), false));
  ASSERT_NE(placeholder, nullptr);
  EXPECT_EQ(placeholder->Size(), QSizeF(30, 40));
  placeholder->SetPoisition(7, 8);
  placeholder->SetSize(QSizeF(50, 60));
  // Leaves the placeholder as the root's first child with z order 0, as in the source text. The
  // expected element below therefore needs new values just for x, y, w and h, and first_child
  // finds the right one.
  placeholder->SendToBackSelf();

  pugi::xml_document out;
  pugi::xml_node page = out.append_child("control");
  root->PropertyToXML(page);
  const pugi::xml_node written = page.child("groupChildrenDescriptors").first_child();

  pugi::xml_document expectedDoc;
  pugi::xml_node expected = Parse(expectedDoc, element);
  SetAttrInt(expected, QStringLiteral("x"), 7);
  SetAttrInt(expected, QStringLiteral("y"), 8);
  SetAttrInt(expected, QStringLiteral("w"), 50);
  SetAttrInt(expected, QStringLiteral("h"), 60);
  EXPECT_EQ(XmlTextContent(written), XmlTextContent(expected));
  std::ostringstream a, b;
  // Raw format adds no indentation or line breaks, so the two strings differ only if the elements
  // do, attribute order included.
  written.print(a, "", pugi::format_raw);
  expected.print(b, "", pugi::format_raw);
  EXPECT_EQ(a.str(), b.str());

  // Drawn as a box with its kind written in it.
  QImage image(50, 60, QImage::Format_ARGB32_Premultiplied);
  // Starting from full transparency means that alpha found later was put there by paint. The two
  // probes lie on the left edge at half height and on the top edge at half width.
  image.fill(Qt::transparent);
  QPainter painter(&image);
  placeholder->paint(&painter, nullptr, nullptr);
  painter.end();
  EXPECT_NE(qAlpha(image.pixel(0, 30)), 0);
  EXPECT_NE(qAlpha(image.pixel(25, 0)), 0);
  int dark = 0;
  for (int x = 0; x < 50; ++x) {
    // A transparent pixel also has gray 0, so the alpha test is needed to keep unpainted pixels
    // from counting as dark.
    if (qGray(image.pixel(x, 30)) < 0x80 && qAlpha(image.pixel(x, 30)) > 0x80) ++dark;
  }
  EXPECT_GT(dark, 0);  // the label crosses the middle line
}

// The final argument of true turns the top-level group into a RepeaterItem, both as a component
// and in its written XML. The group nested in it keeps its type.
TEST_F(GroupXmlTest, ASeedGroupBecomesARepeaterItemButItsNestedGroupsDoNot) {
  TFeskComList result;
  root->CreateComItemsByXMLStr(
      QStringLiteral("<s>") +
          Control(QStringLiteral("S"), QStringLiteral("__group__"), 0,
                  Children(Control(QStringLiteral("N"), QStringLiteral("__group__"), 0))) +
          QStringLiteral("</s>"),
      &result, QPointF(), ZM::zmForceEqual, true);
  ASSERT_EQ(result.size(), 1);
  EXPECT_EQ(result[0]->TypeID(), QStringLiteral("RepeaterItem"));
  pugi::xml_node written = result[0]->GetXmlNode();
  EXPECT_EQ(GetAttrStr(written, QStringLiteral("controlTypeID")), QStringLiteral("RepeaterItem"));
  EXPECT_EQ(GetChildStr(written, QStringLiteral("caption")), QStringLiteral("Unknown..."));
  EXPECT_EQ(GetAttrStr(written.child("groupChildrenDescriptors").first_child(), QStringLiteral("controlTypeID")),
            QStringLiteral("__group__"));
}

// The nesting limit must reject the sheet as a whole: after the error the root is still empty,
// with no outer groups left behind.
TEST_F(GroupXmlTest, ASheetNestedBeyondTheLimitCreatesNothing) {
  QString text;
  const int depth = 10000;
  for (int i = 0; i < depth; ++i) {
    text += QStringLiteral("<control controlID=\"G%1\" controlTypeID=\"__group__\" zOrder=\"0\"><groupChildrenDescriptors>").arg(i);
  }
  for (int i = 0; i < depth; ++i) text += QStringLiteral("</groupChildrenDescriptors></control>");
  // Caught by hand because the message is checked as well as the type. FAIL returns from the test
  // instead of throwing, so the handler does not swallow it.
  try {
    root->CreateComItemsByXMLStr(QStringLiteral("<s>") + text + QStringLiteral("</s>"), nullptr, QPointF(),
                                 ZM::zmForceEqual, false);
    FAIL() << "the sheet was accepted";
  } catch (const EOlvarError& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("nested too deeply"))) << e.Message().toStdString();
  }
  EXPECT_TRUE(root->Items().isEmpty());
  // Malformed XML raises the same error type as excessive nesting, so callers can handle both in
  // one place.
  EXPECT_THROW(root->CreateComItemsByXMLStr(QStringLiteral("<s><control"), nullptr, QPointF(), ZM::zmAuto, false),
               EOlvarError);
}

}  // namespace
}  // namespace tavlo::test
