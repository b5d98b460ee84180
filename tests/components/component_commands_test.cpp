/*
 * Tests the undo commands that record additions, deletions, property edits, locks, z-order moves
 * and multi-panel edits of components. A test builds components under a root group and lets a
 * command record a change, either by hand or through a group method that records for itself. It
 * then steps the undo manager back and forth and compares ids, bounds, locks and selection. Ids,
 * not pointers, carry across a deletion or an undone creation, because the component that comes
 * back is created anew. Fixture, commands and groups share one worker and one undo page.
 */
#include <zlib.h>

#include <pugixml.hpp>

#include "components/base/component_commands.h"
#include "components/base/fesk_root_group.h"
#include "core/undo_manager.h"
#include "factory_test_support.h"
#include "foundation/errors.h"

namespace tavlo::test {
namespace {

class ComponentCommandsTest : public KindsTest {
 protected:
  void SetUp() override {
    KindsTest::SetUp();
    // Undo of a deletion and CreateNewCom both build components from the kind name, so "Button"
    // has to be registered before any test runs.
    FeskFactory().RegisterKind<TFeskComponent>(QStringLiteral("Button"));
    rootGroup = std::make_unique<TFeskRootGroup>(nullptr, &worker);
    rootGroup->AfterConstruction();
    rootGroup->SetSize(QSizeF(1024, 768));
    // The worker gets plain pointers; the fixture keeps ownership of the group and the undo
    // manager.
    worker.rootGroup = rootGroup.get();
    worker.activeGroup = rootGroup.get();
    worker.undoManager = &undo;
    // Steps() dereferences CurrentPage() without a check, so a page is chosen before any test asks
    // for it.
    undo.SetPageID(QStringLiteral("PAGE-1"));
  }
  void TearDown() override {
    // The group was built with a pointer to the inherited worker, so it goes before the base class
    // tears down.
    rootGroup.reset();
    KindsTest::TearDown();
  }

  static QRectF Bounds(TFeskComponent* com) { return QRectF(com->Position(), com->Size()); }
  // Undoing does not lower this number. An undone step still counts until a new command takes its
  // place.
  int Steps() const { return undo.CurrentPage()->Count(); }
  QStringList Ids(TFeskGroup* group) const {
    QStringList ids;
    for (TFeskComponent* com : group->Items()) ids << com->ID();
    return ids;
  }
  // Sorted, so the order of selection does not matter; a list with several ids to compare against
  // has to be sorted too.
  QStringList SelIds(TFeskGroup* group) const {
    QStringList ids;
    for (TFeskComponent* com : group->SelItems()) ids << com->ID();
    ids.sort();
    return ids;
  }
  // Components at x = 10 * index, z-orders 0 .. count - 1.
  QList<TFeskComponent*> AddComs(TFeskGroup* parent, int count) {
    QList<TFeskComponent*> coms;
    // Neighbours overlap: index 1 covers x 10 to 30, index 2 covers x 20 to 40.
    for (int i = 0; i < count; ++i) coms << AddCom(parent, QRectF(10 * i, 5, 20, 20));
    parent->ResetComsZOrder();
    return coms;
  }

  TUndoManager undo{&worker};
  std::unique_ptr<TFeskRootGroup> rootGroup;
};

TEST_F(ComponentCommandsTest, SnapshotIsZlibOfLittleEndianTextWithOneControlUnderFeskAsset) {
  // The second component is used so that the expected z-order is 1, which a field left at zero
  // could not match.
  TFeskComponent* com = AddComs(rootGroup.get(), 2)[1];
  // The check mark lies above U+00FF, so the text survives only if both bytes of each UTF-16 unit
  // are stored.
  com->SetCaption(QStringLiteral("Grüße ✓"));
  TAddCmd cmd;
  cmd.AddComponent(com, ComXmlText(com));
  ASSERT_EQ(cmd.Count(), 1);
  const auto& entry = cmd.Entries().front();
  EXPECT_EQ(entry.ZOrder, 1);
  EXPECT_EQ(entry.ControlID, com->ID());
  EXPECT_EQ(entry.CtrlName, QStringLiteral("Button"));
  // RFC 1950 header of the default level.
  ASSERT_GE(entry.Source.size(), 2);
  EXPECT_EQ(static_cast<quint8>(entry.Source[0]), 0x78);
  EXPECT_EQ(static_cast<quint8>(entry.Source[1]), 0x9C);

  // The stored bytes are unpacked here by hand, so the format is checked without relying on
  // DecompressUndoText. One MiB is the upper limit for the text; zlib reports an error instead of
  // Z_OK if it does not fit.
  QByteArray raw(1 << 20, Qt::Uninitialized);
  uLongf size = static_cast<uLongf>(raw.size());
  ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(raw.data()), &size,
                       reinterpret_cast<const Bytef*>(entry.Source.constData()),
                       static_cast<uLong>(entry.Source.size())),
            Z_OK);
  // uncompress received the capacity in size and left the real length there.
  raw.resize(static_cast<qsizetype>(size));
  ASSERT_EQ(raw.size() % 2, 0);
  // The length is given explicitly because the expected bytes contain a zero, at which a plain C
  // string would end.
  EXPECT_EQ(raw.left(2), QByteArray("<\0", 2)) << "no byte-order mark, low byte first";
  // Without a byte-order mark fromUtf16 assumes the byte order of the host, so this reading
  // expects a little-endian machine.
  const QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(raw.constData()), raw.size() / 2);
  EXPECT_FALSE(text.startsWith(QStringLiteral("<?xml")));
  EXPECT_EQ(text, MakeComSnapshotText(ComXmlText(com)));

  pugi::xml_document document;
  ASSERT_TRUE(document.load_string(reinterpret_cast<const pugi::char_t*>(text.toUtf8().constData())));
  const pugi::xml_node root = document.document_element();
  EXPECT_STREQ(root.name(), "FeskAsset");
  int controls = 0;
  // Only element nodes add one, so text or comment nodes beside the control would not disturb the
  // count.
  for (pugi::xml_node child : root.children()) controls += child.type() == pugi::node_element;
  EXPECT_EQ(controls, 1);
  EXPECT_EQ(QString::fromUtf8(root.child("control").attribute("controlID").value()), com->ID());
  EXPECT_EQ(DecompressUndoText(entry.Source), text);

  // Content without a usable z-order is refused; an entry without content is kept as it is.
  EXPECT_THROW(cmd.AddComponent(com, QStringLiteral("<control zOrder=\"x\"/>")), EOlvarError);
  cmd.AddComponent(com, QString());
  // One entry before and two now: the refused call left nothing behind.
  EXPECT_EQ(cmd.Count(), 2);
  EXPECT_TRUE(cmd.Entries().back().Source.isEmpty());
  EXPECT_THROW(DecompressUndoText(QByteArray("damaged")), EOlvarError);
}

TEST_F(ComponentCommandsTest, UndoOfADeletionRecreatesInZOrderWithOldIdsAllSelected) {
  const QList<TFeskComponent*> coms = AddComs(rootGroup.get(), 5);
  const QStringList before = Ids(rootGroup.get());
  auto cmd = std::make_unique<TDeleteCmd>();
  // Snapshots are taken while the components still exist. They are added as 4, 1, 2 but must be
  // held as 1, 2, 4: putting them back in ascending order into [0, 3] gives [0, 1, 3], then [0, 1,
  // 2, 3], then all five, so each index fits when its turn comes.
  for (int z : {4, 1, 2}) cmd->AddComponent(coms[z], ComXmlText(coms[z]));
  QList<int> recorded;
  for (const auto& entry : cmd->Entries()) recorded << entry.ZOrder;
  EXPECT_EQ(recorded, QList<int>({1, 2, 4}));
  EXPECT_EQ(cmd->ToString(), QStringLiteral("TDeleteCmd [Button,Button,Button]"));
  // With false as its first argument the group records no step of its own, which leaves the
  // command built above as the only one.
  for (int z : {4, 1, 2}) rootGroup->DeleteCom2(coms[z], false, true, false);
  ASSERT_EQ(rootGroup->Items().size(), 2);
  undo.AddCommand(std::move(cmd));
  ASSERT_EQ(Steps(), 1);

  // Clearing the log limits the count below to what the undo itself asks of the worker.
  worker.calls.clear();
  undo.Undo();
  EXPECT_EQ(Ids(rootGroup.get()), before);
  EXPECT_EQ(worker.CountOf(QStringLiteral("CreateComInSpecifiedGroup")), 3);
  QStringList expectedSel = {before[1], before[2], before[4]};
  expectedSel.sort();
  EXPECT_EQ(SelIds(rootGroup.get()), expectedSel);
  // Position 40 belongs to index 4, so the geometry came back with the id.
  EXPECT_EQ(rootGroup->Items()[4]->GetX(), 40);

  undo.Redo();
  EXPECT_EQ(Ids(rootGroup.get()), QStringList({before[0], before[3]}));
  EXPECT_TRUE(rootGroup->SelItems().isEmpty());
}

TEST_F(ComponentCommandsTest, GroupsRecordCreationsAndDeletionsInTheirGroupPath) {
  TFeskGroup* group = AddGroup(rootGroup.get());
  const QList<TFeskComponent*> children = AddComs(group, 3);
  const QString childID = children[1]->ID();

  // A deleted child of a nested group comes back there.
  group->DeleteCom2(children[1], true, true, false);
  // Here the first argument of DeleteCom2 is true and the group adds the step itself.
  EXPECT_EQ(Steps(), 1);
  EXPECT_EQ(group->Items().size(), 2);
  undo.Undo();
  ASSERT_EQ(group->Items().size(), 3);
  EXPECT_EQ(group->Items()[1]->ID(), childID);
  EXPECT_TRUE(worker.calls.contains(QStringLiteral("SelComsInSpecifiedGroup:%1|%2").arg(group->ID(), childID)));

  // A new component goes with undo and comes back with redo under its identity.
  TFeskComponent* made = rootGroup->CreateNewCom(QStringLiteral("Button"), QPointF(30, 40), true, QString());
  ASSERT_NE(made, nullptr);
  // The id is saved because the undo below removes the component that made points to.
  const QString madeID = made->ID();
  // The undone deletion is replaced, so the count stays at 1 instead of growing to 2.
  EXPECT_EQ(Steps(), 1) << "the undone deletion's redo is dropped";
  undo.Undo();
  EXPECT_EQ(rootGroup->GetComByID(madeID, false), nullptr);
  undo.Redo();
  ASSERT_NE(rootGroup->GetComByID(madeID, false), nullptr);
  EXPECT_EQ(rootGroup->GetComByID(madeID, false)->GetX(), 30);

  // Deleting every child is one step that brings all back.
  const QStringList all = Ids(rootGroup.get());
  rootGroup->AddComToSelItems(rootGroup->Items().first());
  rootGroup->DeleteAllComs(false, true);
  EXPECT_EQ(Steps(), 2);
  EXPECT_TRUE(rootGroup->Items().isEmpty());
  undo.Undo();
  EXPECT_EQ(Ids(rootGroup.get()), all);
  // The nested group must return with its three children, so its snapshot has to cover everything
  // inside it.
  auto* back = qobject_cast<TFeskGroup*>(rootGroup->Items().first());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->Items().size(), 3);

  // Without the flag nothing is recorded.
  rootGroup->CreateNewCom(QStringLiteral("Button"), QPointF(), false, QString());
  EXPECT_EQ(Steps(), 2);
}

TEST_F(ComponentCommandsTest, PropertyCommandKeepsTheFirstRecordingAndRestoresBounds) {
  const QList<TFeskComponent*> coms = AddComs(rootGroup.get(), 2);
  auto cmd = std::make_unique<TPropertyCmd>();
  for (TFeskComponent* com : coms) {
    // AddPropValue only records. The change itself is made by SetBounds below, which still reads
    // the old X: for the second component 10 becomes 17.
    cmd->AddPropValue(com, QStringLiteral("X"), com->GetX(), com->GetX() + 7, false, true);
    cmd->AddPropValue(com, QStringLiteral("Y"), 5, 9, false, true);
    cmd->AddPropValue(com, QStringLiteral("Width"), 20, 33, false, true);
    cmd->AddPropValue(com, QStringLiteral("Height"), 20, 44, false, true);
    // A second recording of X in the same command changes nothing.
    cmd->AddPropValue(com, QStringLiteral("X"), 500, 600, false, true);
    com->SetBounds(QRectF(com->GetX() + 7, 9, 33, 44));
  }
  // Components are counted, not values: two components with four properties each give 2.
  EXPECT_EQ(cmd->GetContentCount(), 2);
  undo.AddCommand(std::move(cmd));

  undo.Undo();
  // Had the second recording of X won, x would be 500 here.
  EXPECT_EQ(Bounds(coms[0]), QRectF(0, 5, 20, 20));
  EXPECT_EQ(Bounds(coms[1]), QRectF(10, 5, 20, 20));
  EXPECT_EQ(rootGroup->SelItems().size(), 2);
  undo.Redo();
  EXPECT_EQ(Bounds(coms[0]), QRectF(7, 9, 33, 44));
  EXPECT_EQ(Bounds(coms[1]), QRectF(17, 9, 33, 44));

  // Compressed values come back as text; equal values make no content.
  TPropertyCmd text;
  text.AddPropValue(coms[0], QStringLiteral("RemarkText"), QStringLiteral("old ✓"), QStringLiteral("new"), true,
                    false);
  EXPECT_TRUE(text.HasContent());
  // A command run without the undo manager has to be given its worker first.
  text.SetPageWorker(&worker);
  text.Execute();
  // The component never held this text before, so the first Execute applies the recorded old
  // value.
  EXPECT_EQ(coms[0]->RemarkText(), QStringLiteral("old ✓"));
  TPropertyCmd same;
  same.AddPropValue(coms[0], QStringLiteral("X"), 3, 3, false, false);
  EXPECT_FALSE(same.HasContent());

  // The routine records only a published property whose value changed.
  const int steps = Steps();
  // Equal values and an unknown property leave the step count alone; the Caption call below adds
  // exactly one.
  AddComponentToPropertyCmd(coms[0], QStringLiteral("X"), 1, 1);
  AddComponentToPropertyCmd(coms[0], QStringLiteral("NoSuchProperty"), 1, 2);
  EXPECT_EQ(Steps(), steps);
  AddComponentToPropertyCmd(coms[0], QStringLiteral("Caption"), QStringLiteral("a"), QStringLiteral("b"));
  EXPECT_EQ(Steps(), steps + 1);
}

TEST_F(ComponentCommandsTest, LocksUndoToTheOtherStateAndOnlyAnUnlockedOneIsSelected) {
  TFeskComponent* com = AddComs(rootGroup.get(), 2)[0];
  com->SetIsLocked(true, true);
  // The lock is set first and the command then records the state already reached, so its first run
  // goes to the opposite state.
  AddComponentToLockCmd(com, TLockType::LtLock);
  ASSERT_EQ(Steps(), 1);
  undo.Undo();
  EXPECT_FALSE(com->Locked());
  EXPECT_EQ(rootGroup->SelItems(), QList<TFeskComponent*>({com}));
  undo.Redo();
  EXPECT_TRUE(com->Locked());

  // UnLockCom records its own step when its second argument is true, hence the count of 2.
  rootGroup->UnLockCom(com, true);
  EXPECT_FALSE(com->Locked());
  EXPECT_EQ(Steps(), 2);
  worker.calls.clear();
  undo.Undo();
  EXPECT_TRUE(com->Locked());
  // The undo locked the component again, and a locked component must not be selected.
  EXPECT_EQ(worker.CountOf(QStringLiteral("SelComsInSpecifiedGroup")), 0);

  com->SetSizeLocked(true);
  rootGroup->UnLockComSize(com, true);
  EXPECT_FALSE(com->SizeLocked());
  undo.Undo();
  EXPECT_TRUE(com->SizeLocked());
  undo.Redo();
  EXPECT_FALSE(com->SizeLocked());
}

TEST_F(ComponentCommandsTest, UnlockingAllIsOneStepAndNothingWhenNothingWasLocked) {
  rootGroup->UnLockAllComs();
  EXPECT_EQ(Steps(), 0);

  TFeskGroup* group = AddGroup(rootGroup.get());
  const QList<TFeskComponent*> nested = AddComs(group, 2);
  const QList<TFeskComponent*> top = AddComs(rootGroup.get(), 1);
  // One locked component sits in a nested group and one at the top, so the single step has to span
  // both levels.
  for (TFeskComponent* com : {nested[1], top[0]}) com->SetIsLocked(true, false);
  EXPECT_EQ(rootGroup->UnLockAllComs().size(), 2);
  EXPECT_EQ(Steps(), 1);
  undo.Undo();
  EXPECT_TRUE(nested[1]->Locked());
  EXPECT_TRUE(top[0]->Locked());
  // This one was never locked; undo must restore only what the unlocking changed.
  EXPECT_FALSE(nested[0]->Locked());
}

TEST_F(ComponentCommandsTest, OrderCommandMovesBackAndStopsWhenItsFirstComponentIsGone) {
  QList<TFeskComponent*> coms = AddComs(rootGroup.get(), 3);
  // Moves order 0 to order 2, turning [0, 1, 2] into [1, 2, 0].
  coms[0]->DoChangeZOrder(2, true);
  ASSERT_EQ(Steps(), 1);
  EXPECT_EQ(rootGroup->Items().last(), coms[0]);
  undo.Undo();
  EXPECT_EQ(rootGroup->Items().first(), coms[0]);
  EXPECT_EQ(rootGroup->SelItems(), QList<TFeskComponent*>({coms[0]}));
  undo.Redo();
  EXPECT_EQ(rootGroup->Items().last(), coms[0]);

  TOrderCmd gone;
  gone.AddComponent(coms[1], 0, 1);
  gone.AddComponent(coms[2], 1, 1);  // equal orders are not recorded
  gone.AddComponent(coms[2], 1, 0);
  EXPECT_EQ(gone.GetContentCount(), 2);
  gone.SetPageWorker(&worker);
  // Removes the component of the first entry. The second entry's component still exists, yet
  // Execute must neither move nor select it.
  rootGroup->DeleteCom2(coms[1], false, true, false);
  const QStringList before = Ids(rootGroup.get());
  worker.calls.clear();
  gone.Execute();
  EXPECT_EQ(Ids(rootGroup.get()), before);
  EXPECT_EQ(worker.CountOf(QStringLiteral("SelComsInSpecifiedGroup")), 0);
}

TEST_F(ComponentCommandsTest, MultiPanelCommandsTakePanelsAwayAndPutThemBackInTheirContainer) {
  TFeskGroup* container = AddGroup(rootGroup.get());
  for (int i = 0; i < 2; ++i) AddComs(AddGroup(container), 2);
  TFeskGroup* added = AddGroup(container);
  AddComs(added, 2);
  // AddComs numbers only the children of the group it fills, so the panels themselves are numbered
  // here, before the snapshot reads their z-order.
  container->ResetComsZOrder();
  const QString addedID = added->ID();

  auto add = std::make_unique<TMultiPanelAddCmd>(container->ID());
  add->AddComponent(added, ComXmlText(added));
  // The container lies directly under the root group, so its path is its id alone.
  EXPECT_EQ(add->Entries().front().GroupPath, container->ID());
  undo.AddCommand(std::move(add));
  worker.calls.clear();
  undo.Undo();
  EXPECT_EQ(container->Items().size(), 2);
  // The added panel is gone after the undo, so the selection falls on its container.
  EXPECT_EQ(rootGroup->SelItems(), TFeskComList({container}));
  EXPECT_EQ(worker.CountOf(QStringLiteral("UpdateSelection")), 2);
  undo.Redo();
  ASSERT_EQ(container->Items().size(), 3);
  auto* back = qobject_cast<TFeskGroup*>(container->Items().last());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->ID(), addedID);
  EXPECT_EQ(back->Items().size(), 2);

  // A deletion recorded before it happens comes back with undo.
  auto del = std::make_unique<TMultiPanelDelCmd>(container->ID());
  TFeskComponent* first = container->Items().first();
  const QString firstID = first->ID();
  del->AddComponent(first, ComXmlText(first));
  // All flags are false: the hand-made command carries the only record of this deletion.
  container->DeleteCom2(first, false, false, false);
  undo.AddCommand(std::move(del));
  undo.Undo();
  ASSERT_EQ(container->Items().size(), 3);
  EXPECT_EQ(container->Items().first()->ID(), firstID);
  undo.Redo();
  EXPECT_EQ(container->GetComByID(firstID, false), nullptr);
}

TEST_F(ComponentCommandsTest, FindEntryByTitleAnswersTheFirstMatch) {
  TFeskComponent* com = AddComs(rootGroup.get(), 1)[0];
  // A component already has one entry at the start, so the two added below stand at indexes 1 and
  // 2.
  com->InteractiveEntries()->Items(0)->Title = QStringLiteral("A");
  TInteractiveEntry* second = com->AddEntry(nullptr);
  second->Title = QStringLiteral("B");
  com->AddEntry(nullptr)->Title = QStringLiteral("B");
  EXPECT_EQ(FindEntryByTitle(com, QStringLiteral("B")), second);
  EXPECT_EQ(FindEntryByTitle(com, QStringLiteral("C")), nullptr);
  EXPECT_EQ(FindEntryByTitle(nullptr, QStringLiteral("A")), nullptr);
}

}  // namespace
}  // namespace tavlo::test
