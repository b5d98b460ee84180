// Mirroring in the real page editor, on one page: a 2 x 2 repeater whose
// items hold a label, an auto-sized button and a group of two shapes; the
// last item is detached and holds its own copy.

#include <gtest/gtest.h>

#include <QTest>
#include <functional>

#include "components/base/fesk_text_component.h"
#include "components/containers/repeater.h"
#include "core/auto_fit_interfaces.h"
#include "core/dispatcher_messages.h"
#include "foundation/app_option.h"
#include "page_load_test_support.h"

namespace tavlo::test {
namespace {

// Edits components inside an open item of a loaded repeater and checks which of the other items
// take the change over. SetUp loads the page and enters item 0, so that an edit there should show
// in items 1 and 2 while item 3, being detached, stays as it was. Counterparts are found by
// repeatID, which is the same in each item, whereas controlID carries the item's index to stay
// unique on the page. Most tests drive the worker or the open item itself; two dispatch a message
// from the label instead.
QString MirrorItem(int index, int row, int col, bool detached) {
  const QString n = QString::number(index);
  const QString content =
      QStringLiteral(R"(<control controlID="lab%1" controlTypeID="Label" x="0" y="0" w="60" h="20" zOrder="0" repeatID="L"><text>one</text></control>)"
                     R"(<control controlID="btn%1" controlTypeID="Button" x="0" y="40" w="80" h="30" zOrder="1" repeatID="B"><isAutoSize>true</isAutoSize></control>)"
                     R"(<control controlID="grp%1" controlTypeID="__group__" x="100" y="0" w="90" h="40" zOrder="2" repeatID="G"><groupChildrenDescriptors>)"
                     R"(<control controlID="sa%1" controlTypeID="Shape" x="0" y="0" w="40" h="40" zOrder="0" repeatID="S1"/>)"
                     R"(<control controlID="sb%1" controlTypeID="Shape" x="50" y="0" w="40" h="40" zOrder="1" repeatID="S2"/>)"
                     R"(</groupChildrenDescriptors></control>)")
          .arg(n);
  return QStringLiteral(R"(<control controlID="item%1" controlTypeID="RepeaterItem" x="0" y="0" w="200" h="100" zOrder="%1" repeatID="R">)"
                        R"(<row>%2</row><col>%3</col><isDetched>%4</isDetched><groupChildrenDescriptors>%5</groupChildrenDescriptors></control>)")
      .arg(index)
      .arg(row)
      .arg(col)
      .arg(detached ? QStringLiteral("true") : QStringLiteral("false"))
      .arg(content);
}

class RepeaterMirroringTest : public PageEditorTest {
 protected:
  // The option is saved before the first ASSERT, since a failed one returns at once and TearDown
  // still writes savedPrompt back. The size 420 x 220 is two items of 200 x 100 each way plus one
  // gap of 20.
  void SetUp() override {
    PageEditorTest::SetUp();
    savedPrompt = GetAppOption().Worker().IsPromptWhenRepeaterEdited;
    GetAppOption().Worker().IsPromptWhenRepeaterEdited = false;
    const QString items = MirrorItem(0, 0, 0, false) + MirrorItem(1, 0, 1, false) + MirrorItem(2, 1, 0, false) +
                          MirrorItem(3, 1, 1, true);
    page = AddPage(QStringLiteral("Mirror"),
                   QStringLiteral(R"(<control controlID="rep" controlTypeID="Repeater" x="50" y="50" w="420" h="220" zOrder="0">)"
                                  R"(<itemWidth>200</itemWidth><itemHeight>100</itemHeight><groupChildrenDescriptors>%1</groupChildrenDescriptors></control>)")
                       .arg(items));
    ASSERT_TRUE(worker.LoadPage(page, false, true));
    rep = qobject_cast<TFeskRepeater*>(Root()->GetComByID(QStringLiteral("rep"), false));
    ASSERT_NE(rep, nullptr);
    ASSERT_EQ(rep->RepeaterItems().size(), 4);
    ASSERT_TRUE(rep->RepeaterItems()[3]->GetIsDetached());
    // Entering the repeater enters its first item.
    worker.EditGroup(rep, false, nullptr);
    ASSERT_EQ(worker.GetActiveGroup(), Item(0));
  }
  void TearDown() override { GetAppOption().Worker().IsPromptWhenRepeaterEdited = savedPrompt; }

  TFeskRepeaterItem* Item(int i) { return rep->RepeaterItems()[i]; }
  // Looks the component up anew on each call and gives null when the item holds none with that
  // repeatID; the deletion and ungrouping tests rely on that null.
  TFeskComponent* In(int item, const char* repeatID) {
    return TFeskRepeater::FindByRepeatID(Item(item), QString::fromLatin1(repeatID));
  }
  void Assign(TFeskComponent* com, const char* name, const QVariant& value) {
    worker.AssignComPropValue({com}, QString::fromLatin1(name), true, nullptr, nullptr, value);
  }

  TFeskPage* page = nullptr;
  TFeskRepeater* rep = nullptr;
  bool savedPrompt = true;
};

// The cases run in order on one page, so each starts from what the one before left: after the
// unforced "two", items 1 and 2 still hold "one", and the forced "three" then replaces it.
TEST_F(RepeaterMirroringTest, StyleReachesAttachedItemsTextOnlyWhenForced) {
  struct Case {
    const char* name;
    QVariant value;
    bool force;
    bool mirrored;
  };
  const Case cases[] = {
      {"TextColor", QVariant(quint32(0xFFFF0000u)), false, true},
      {"TextSize", QVariant(30), false, true},
      {"Text", QVariant(QStringLiteral("two")), false, false},
      {"Text", QVariant(QStringLiteral("three")), true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TFeskComponent* label = In(0, "L");
    const QVariant before = In(3, "L")->property(c.name);
    if (c.force) {
      // The label gets its value first, because the message is dispatched by hand here and the
      // label's own property is read back below as the value to compare with.
      label->setProperty(c.name, c.value);
      label->DispatchEvent(std::make_unique<TFeskComPropertyChangeMessage>(QString::fromLatin1(c.name), c.value, nullptr, true),
                           false);
    } else {
      Assign(label, c.name, c.value);
    }
    const QVariant edited = label->property(c.name);
    // One comparison serves both outcomes: equality must be true for a mirrored case and false for
    // the others, so a text that spreads without force fails too.
    for (int i : {1, 2}) EXPECT_EQ(In(i, "L")->property(c.name) == edited, c.mirrored) << i;
    EXPECT_EQ(In(3, "L")->property(c.name), before) << "the detached item keeps its own";
  }
}

TEST_F(RepeaterMirroringTest, AMovedButtonKeepsItsPlaceInEveryAttachedItem) {
  TFeskComponent* button = In(0, "B");
  const QSizeF otherSize = In(1, "B")->Size();
  const QPointF detached = In(3, "B")->Position();
  Assign(button, "X", QVariant(30.0f));
  Assign(button, "Y", QVariant(55.0f));
  for (int i : {1, 2}) {
    EXPECT_EQ(In(i, "B")->Size(), otherSize) << i;
    // The open item's offset is taken off before comparing, since its children's positions include
    // it and those of the other items do not. With an offset of 0 the others must lie at y 55,
    // within half a unit.
    EXPECT_NEAR(In(i, "B")->Position().y(), button->Position().y() - Item(0)->ItemsOldAvailablePosBeforeEdit().y(), 0.5)
        << i;
  }
  EXPECT_EQ(In(3, "B")->Position(), detached);
}

TEST_F(RepeaterMirroringTest, ANewComponentIsCopiedIntoEveryAttachedItem) {
  TFeskComponent* made = Item(0)->CreateNewCom(QStringLiteral("Shape"), QPointF(20, 70), false, QString());
  ASSERT_NE(made, nullptr);
  // Without a RepeatID the copies could not be found by the lookups below.
  ASSERT_FALSE(made->RepeatID().isEmpty());
  for (int i : {1, 2}) {
    TFeskComponent* copy = TFeskRepeater::FindByRepeatID(Item(i), made->RepeatID());
    ASSERT_NE(copy, nullptr) << i;
    EXPECT_NE(copy->ID(), made->ID());
    EXPECT_EQ(copy->Size(), made->Size());
  }
  EXPECT_EQ(TFeskRepeater::FindByRepeatID(Item(3), made->RepeatID()), nullptr);
  // Equal counts rule out a second copy, which a lookup by RepeatID would not reveal.
  EXPECT_EQ(Item(1)->Items().size(), Item(0)->Items().size());
}

TEST_F(RepeaterMirroringTest, UngroupingAndBringingToFrontRepeat) {
  auto* group = qobject_cast<TFeskGroup*>(In(0, "G"));
  ASSERT_NE(group, nullptr);
  // UnGroup is given no target and works on the selection, so the group has to be selected first.
  Item(0)->SelOneItem(group);
  worker.UnGroup(false, true, nullptr);
  for (int i : {0, 1, 2}) {
    EXPECT_EQ(In(i, "G"), nullptr) << i;
    EXPECT_EQ(In(i, "S1")->ParentGroup(), Item(i)) << i;
  }
  EXPECT_NE(In(3, "G"), nullptr) << "the detached item keeps its group";

  Item(0)->SelOneItem(In(0, "L"));
  Item(0)->ChangeComsZOrder(TComsZOrderMode::CzBringToFront);
  // Items run from back to front: the label is stored with zOrder 0 and so starts first, and
  // bringing it to the front makes it last. In the detached item it must still be first.
  for (int i : {0, 1, 2}) EXPECT_EQ(Item(i)->Items().last()->RepeatID(), QStringLiteral("L")) << i;
  EXPECT_EQ(Item(3)->Items().first()->RepeatID(), QStringLiteral("L"));
}

TEST_F(RepeaterMirroringTest, DeletingRepeatsAndDeletingAllRemovesTheRepeater) {
  Item(0)->SelOneItem(In(0, "L"));
  Item(0)->DeleteSelComs(true);
  for (int i : {0, 1, 2}) EXPECT_EQ(In(i, "L"), nullptr) << i;
  EXPECT_NE(In(3, "L"), nullptr);

  // The repeater is destroyed during this test, so rep must not be used after the wait. The
  // QPointer turns null on destruction, and qWaitFor keeps events running for up to 5 seconds
  // until it does. The detached item still had its label before this, and that does not keep the
  // repeater alive.
  const QPointer<TFeskRepeater> watched(rep);
  Item(0)->SelAll();
  Item(0)->DeleteSelComs(true);
  EXPECT_TRUE(QTest::qWaitFor([&] { return watched == nullptr; }, 5000)) << "the empty repeater goes";
  EXPECT_EQ(Root()->GetComByID(QStringLiteral("rep"), false), nullptr);
}

TEST_F(RepeaterMirroringTest, ADeletionInTheDetachedItemStaysThere) {
  // Item 0 is open from SetUp and must be left first. The second column starts at 200 + 20 = 220
  // and the second row at 100 + 20 = 120, so the point 300, 150 lies in item 3.
  worker.EndEditAllGroup();
  // A double click on the last cell chooses it; entering the repeater enters it.
  rep->DoDoubleClickAfterSelected(300, 150);
  worker.EditGroup(rep, false, nullptr);
  ASSERT_EQ(worker.GetActiveGroup(), Item(3));
  Item(3)->SelOneItem(In(3, "L"));
  Item(3)->DeleteSelComs(true);
  EXPECT_EQ(In(3, "L"), nullptr);
  for (int i : {0, 1, 2}) EXPECT_NE(In(i, "L"), nullptr) << i;
}

TEST_F(RepeaterMirroringTest, AnAutoFitOfALabelReachesItsCounterpartsInTheAttachedItemsOnly) {
  TFeskComponent* label = In(0, "L");
  ASSERT_NE(dynamic_cast<IAutoFitCom*>(label), nullptr);
  QList<TFeskComponent*> filled;
  // Records the components it is called for instead of fitting them. The list comparison below is
  // strict about order and number: item 1 before item 2, each once, and neither the dispatching
  // label nor the detached one.
  const TAutoFitOneComEvent method = [&](IAutoFitCom* com, const TAutoFitParams&, bool) {
    filled << dynamic_cast<TFeskComponent*>(com);
  };
  label->DispatchEvent(std::make_unique<TFeskAutoFitMessage>(method, TAutoFitParams()), false);
  EXPECT_EQ(filled, (QList<TFeskComponent*>{In(1, "L"), In(2, "L")}));
}

}  // namespace
}  // namespace tavlo::test
