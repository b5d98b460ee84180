// The repeater kind: its file form, loading and normalising, the grid,
// detaching items and what may be inserted into an item.
#include <gtest/gtest.h>

#include "components/base/com_xml_helper.h"
#include "components/basic/basic_kinds.h"
#include "components/containers/repeater.h"
#include "core/range.h"
#include "foundation/errors.h"
#include "page_kinds_test_support.h"
#include "support/log_lines.h"

namespace tavlo::test {
namespace {

// Checks a repeater from two starting points: markup built by nesting string helpers (label in
// item, item in repeater) and passed to Load, or a live one grown from a seed by Converted. Both
// create components under the root that the base fixture supplies, and the assertions then read
// back cells, sizes, IDs or rewritten XML. Most expected numbers rest on one rule: a cell takes
// the item size plus its gap, 20 by default, with no gap after the last cell. Several tests keep
// changing one repeater, so their steps and table rows depend on order.
QString LabelXml(const QString& id, const QString& repeatID, int x = 0, int y = 0) {
  // An empty ID leaves the attribute out altogether instead of writing repeatID="", which is how
  // tests feed the loader items and labels that lack one.
  const QString rep = repeatID.isEmpty() ? QString() : QStringLiteral(R"( repeatID="%1")").arg(repeatID);
  return QStringLiteral(R"(<control controlID="%1" controlTypeID="Label" x="%2" y="%3" w="60" h="20" zOrder="0"%4/>)")
      .arg(id)
      .arg(x)
      .arg(y)
      .arg(rep);
}

// An item at row, col holding the content.
QString ItemXml(const QString& id, int row, int col, const QString& content, const QString& repeatID = QString(),
                bool detached = false, int w = 100, int h = 40) {
  // The item's own repeatID is independent of those on the labels in its content, so a test can
  // leave out either or both.
  const QString rep = repeatID.isEmpty() ? QString() : QStringLiteral(R"( repeatID="%1")").arg(repeatID);
  // Each arg call fills the lowest marker left, so the calls must follow the numbering. The
  // content goes in last because a percent marker inside it would otherwise be filled by a later
  // call.
  return QStringLiteral(R"(<control controlID="%1" controlTypeID="RepeaterItem" x="0" y="0" w="%2" h="%3" zOrder="0"%4>)"
                        R"(<row>%5</row><col>%6</col>%7<groupChildrenDescriptors>%8</groupChildrenDescriptors></control>)")
      .arg(id)
      .arg(w)
      .arg(h)
      .arg(rep)
      .arg(row)
      .arg(col)
      .arg(detached ? QStringLiteral("<isDetched>true</isDetched>") : QString())
      .arg(content);
}

// The default 220 x 100 holds exactly 2 x 2 items of 100 x 40: (100 + 20) x 2 - 20 = 220 and (40 +
// 20) x 2 - 20 = 100. The extra text lands before the children, as the repeater's own property
// elements.
QString RepeaterXml(const QString& extra, const QString& items, int w = 220, int h = 100) {
  return QStringLiteral(R"(<control controlID="rep" controlTypeID="Repeater" x="10" y="10" w="%1" h="%2" zOrder="0">)"
                        R"(%3<groupChildrenDescriptors>%4</groupChildrenDescriptors></control>)")
      .arg(w)
      .arg(h)
      .arg(extra)
      .arg(items);
}

class RepeaterTest : public PageKindsTest {
 protected:
  // The kinds are registered in the constructor, so they exist before a test body creates or loads
  // anything.
  RepeaterTest() { RegisterBasicKinds(FeskFactory()); }

  // Gives null when the text does not parse, when it yields any number of top-level components
  // other than one, or when that one is not a repeater. Callers therefore assert on the result
  // before using it.
  TFeskRepeater* Load(const QString& controls) {
    // Siblings numbered in file order, as the page loader does.
    pugi::xml_document document;
    // The wrapper gives the parser a single document element whose children are the controls to
    // create.
    const QByteArray text = (QStringLiteral("<controls>") + controls + QStringLiteral("</controls>")).toUtf8();
    if (!document.load_buffer(text.constData(), static_cast<size_t>(text.size()))) return nullptr;
    // The helpers write zOrder="0" on every control, so the renumbering has to come before
    // creation, which is told to use the orders found in the XML.
    TComXmlHelper::ResetComZOrders(document.document_element());
    TFeskComList created;
    root->CreateComItemsByXMLNode(document.document_element(), &created, QPointF(),
                                  TCreateComFromXMLZOrderMode::zmForceEqual, false);
    return created.size() == 1 ? qobject_cast<TFeskRepeater*>(created.first()) : nullptr;
  }
  // Serialises just this component's properties into a fresh document, so two results can be
  // compared as plain text.
  static std::string Written(TFeskComponent* com) {
    pugi::xml_document out;
    com->PropertyToXML(out.append_child("control"));
    return RawText(out.document_element());
  }
  // Lists the items in the repeater's own order with the row first: "0,1" is the first row's
  // second column. A comparison thus checks the order as well as the cells.
  static QString Cells(TFeskRepeater* rep) {
    QStringList cells;
    for (TFeskRepeaterItem* item : rep->RepeaterItems()) cells << QStringLiteral("%1,%2").arg(item->Row()).arg(item->Col());
    return cells.join(QLatin1Char(' '));
  }
  // A repeater made the way the editor converts a selection: one item from a
  // group sheet of two labels, 100 x 40.
  TFeskRepeater* Converted() {
    auto* rep = qobject_cast<TFeskRepeater*>(root->CreateNewCom(QStringLiteral("Repeater"), QPointF(10, 10), false, QString()));
    if (rep == nullptr) return nullptr;
    // The size is set to exactly one 100 x 40 cell before seeding, so the grid has room for a
    // single item and tests can grow it from a known state.
    rep->SetSize(QSizeF(100, 40));
    const QString seed = QStringLiteral(
                             R"(<sheet><control controlID="g" controlTypeID="__group__" x="0" y="0" w="100" h="40" zOrder="0">)"
                             R"(<groupChildrenDescriptors>%1%2</groupChildrenDescriptors></control></sheet>)")
                             .arg(LabelXml(QStringLiteral("a"), QString()), LabelXml(QStringLiteral("b"), QString(), 0, 20));
    // A seed without a group makes this call throw; the one built above has its group directly
    // under the sheet.
    rep->CreateSeed(seed, 100, 40);
    return rep;
  }
};

// The second item is read from lower-case "true" and must be written as "True". Loading that
// output and writing it again has to give the identical text.
TEST_F(RepeaterTest, TheKindsAreRealAndTheFileFormRoundTrips) {
  const QString items = ItemXml(QStringLiteral("i0"), 0, 0, LabelXml(QStringLiteral("l0"), QStringLiteral("L")), QStringLiteral("S")) +
                        ItemXml(QStringLiteral("i1"), 0, 1, LabelXml(QStringLiteral("l1"), QStringLiteral("L")), QStringLiteral("S"), true);
  TFeskRepeater* rep = Load(RepeaterXml(QStringLiteral("<itemWidth>100</itemWidth><itemHeight>40</itemHeight>"), items));
  ASSERT_NE(rep, nullptr);
  ASSERT_EQ(rep->RepeaterItems().size(), 2);
  const std::string first = Written(rep);
  // The file's spellings; the table's defaults never match what is written.
  EXPECT_NE(first.find("<isDetched>True</isDetched>"), std::string::npos) << first;
  EXPECT_NE(first.find("<dashMode>SdSolid</dashMode>"), std::string::npos) << first;
  EXPECT_NE(first.find("<separatorDashMode>SdSolid</separatorDashMode>"), std::string::npos) << first;
  // 4288256409 is 0xFF999999 in decimal, the separator colour a repeater has when the file names
  // none.
  EXPECT_NE(first.find("<separatorColor>4288256409</separatorColor>"), std::string::npos) << first;
  EXPECT_NE(first.find(R"(repeatID="L")"), std::string::npos) << first;
  TFeskRepeater* again = Load(QString::fromStdString(first));
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(Written(again), first);
}

TEST_F(RepeaterTest, AttributesReadAsTheFileSays) {
  struct Case {
    const char* extra;
    TRepeatLayout layout;
    TAlphaColor separator;
    float horiGap;
  };
  // An unknown layout falls back to rlTile. Colours are read in hex or decimal: 4278255360 equals
  // 0xFF00FF00. A missing gap gives 20, but one that is present and unreadable gives 0.
  const Case cases[] = {
      {"<layout>rlBogus</layout>", TRepeatLayout::rlTile, 0xFF999999u, 20},
      {"<layout>rlHori</layout><separatorColor>0xFF00FF00</separatorColor>", TRepeatLayout::rlHori, 0xFF00FF00u, 20},
      {"<separatorColor>4278255360</separatorColor><horiGap>7</horiGap>", TRepeatLayout::rlTile, 0xFF00FF00u, 7},
      {"<horiGap>oops</horiGap>", TRepeatLayout::rlTile, 0xFF999999u, 0},
  };
  for (const Case& c : cases) {
    TFeskRepeater* rep = Load(RepeaterXml(QString::fromLatin1(c.extra),
                                          ItemXml(QStringLiteral("i"), 0, 0, LabelXml(QStringLiteral("l"), QString()))));
    ASSERT_NE(rep, nullptr) << c.extra;
    EXPECT_EQ(rep->RepeatLayout(), c.layout) << c.extra;
    EXPECT_EQ(rep->SeparatorColor(), c.separator) << c.extra;
    EXPECT_EQ(rep->HoriGap(), c.horiGap) << c.extra;
    // The gap is also exposed as a column gap object, which must agree with the plain value after
    // loading.
    EXPECT_EQ(rep->ColumnGap()->Value, c.horiGap) << c.extra;
  }
}

TEST_F(RepeaterTest, LoadingNormalisesTheItems) {
  // itemWidth 0 takes the first item's width; three items claim the first
  // cell; a label is no item; item sizes below 10 become 10.
  const QString content = LabelXml(QStringLiteral("x"), QString());
  const QString items = ItemXml(QStringLiteral("a"), 0, 0, content, QString(), false, 80, 4) +
                        ItemXml(QStringLiteral("b"), 0, 0, content) + ItemXml(QStringLiteral("c"), 0, 0, content) +
                        LabelXml(QStringLiteral("stray"), QString()) + ItemXml(QStringLiteral("d"), 5, 5, content) +
                        ItemXml(QStringLiteral("e"), 5, 5, content);
  // The size has room for more cells than there are items, ceil(200 / 100) = 2 columns by ceil(70
  // / 30) = 3 rows. Loading leaves the spare cells empty; it is a resize that fills them.
  TFeskRepeater* rep = Load(RepeaterXml(QStringLiteral("<itemWidth>0</itemWidth><itemHeight>3</itemHeight>"), items, 200, 70));
  ASSERT_NE(rep, nullptr);
  EXPECT_EQ(rep->ItemWidth(), 80);
  EXPECT_EQ(rep->ItemHeight(), 10);
  EXPECT_EQ(rep->CellWidth()->Value, 80);
  EXPECT_EQ(rep->Cols(), 2);  // ceil(200 / (80 + 20))
  QStringList ids;
  for (TFeskRepeaterItem* item : rep->RepeaterItems()) ids << item->ID();
  // Of the three items claiming 0,0 just the first survives. The two that share 5,5 are both kept,
  // so a repeated cell costs an item its place only at the first cell.
  EXPECT_EQ(ids, (QStringList{"a", "d", "e"}));
  EXPECT_EQ(rep->Items().size(), 3);  // the label went
  // The survivors are laid out again row by row in file order, so d moves from 5,5 to 0,1 and e to
  // 1,0.
  EXPECT_EQ(Cells(rep), QStringLiteral("0,0 0,1 1,0"));
}

TEST_F(RepeaterTest, MissingRepeatIDsComeFromTheSourceItemAndAMismatchingTreeIsDetached) {
  const QString items =
      ItemXml(QStringLiteral("a"), 0, 0, LabelXml(QStringLiteral("a1"), QString()) + LabelXml(QStringLiteral("a2"), QString())) +
      ItemXml(QStringLiteral("b"), 0, 1, LabelXml(QStringLiteral("b1"), QString()) + LabelXml(QStringLiteral("b2"), QString())) +
      ItemXml(QStringLiteral("c"), 0, 2, LabelXml(QStringLiteral("c1"), QString()));
  // A width of 340 gives three columns, (100 + 20) x 3 - 20, so each of the three items already
  // sits in a cell of the grid.
  TFeskRepeater* rep = Load(RepeaterXml(QStringLiteral("<itemWidth>100</itemWidth><itemHeight>40</itemHeight>"), items, 340));
  ASSERT_NE(rep, nullptr);
  const QList<TFeskRepeaterItem*> it = rep->RepeaterItems();
  ASSERT_EQ(it.size(), 3);
  ASSERT_FALSE(it[0]->RepeatID().isEmpty());
  EXPECT_EQ(it[1]->RepeatID(), it[0]->RepeatID());
  // Children are paired by position: the first label of b takes the repeat ID of the first label
  // of a, and the second that of the second.
  EXPECT_EQ(it[1]->Items()[0]->RepeatID(), it[0]->Items()[0]->RepeatID());
  EXPECT_EQ(it[1]->Items()[1]->RepeatID(), it[0]->Items()[1]->RepeatID());
  EXPECT_NE(it[0]->Items()[0]->RepeatID(), it[0]->Items()[1]->RepeatID());
  EXPECT_FALSE(it[1]->GetIsDetached());
  // This item has one label against the source's two, so it cannot be paired and becomes detached.
  // It still shares the items' repeat ID, and its label still gets one of its own.
  EXPECT_TRUE(it[2]->GetIsDetached());
  EXPECT_EQ(it[2]->RepeatID(), it[0]->RepeatID());
  EXPECT_FALSE(it[2]->Items()[0]->RepeatID().isEmpty());
}

TEST_F(RepeaterTest, AHugeStoredWidthLoadsAndTheNextResizeStopsAtTheCap) {
  ScopedLogLines log(QStringLiteral("repeater-cap"));
  // With 10 wide items and no gap, a width of 1000000000 asks for 100000000 columns. Loading must
  // keep the one stored item and not try to fill them.
  TFeskRepeater* rep = Load(RepeaterXml(QStringLiteral("<itemWidth>10</itemWidth><itemHeight>10</itemHeight><horiGap>0</horiGap>"),
                                        ItemXml(QStringLiteral("a"), 0, 0, QString(), QString(), false, 10, 10), 1000000000, 10));
  ASSERT_NE(rep, nullptr);
  EXPECT_EQ(rep->RepeaterItems().size(), 1);
  rep->SetSize(QSizeF(1000000000, 30));
  EXPECT_LE(rep->RepeaterItems().size(), TFeskRepeater::kMaxItems);
  // Reaching the cap must still leave a partly filled grid, not cancel the resize, and the refusal
  // has to show up in the log.
  EXPECT_GT(rep->RepeaterItems().size(), 1);
  EXPECT_TRUE(log.Lines().join(QLatin1Char('\n')).contains(QStringLiteral("is refused"))) << log.Lines().join(QLatin1Char('\n')).toStdString();
}

TEST_F(RepeaterTest, ResizingFillsAndEmptiesTheGrid) {
  TFeskRepeater* rep = Converted();
  ASSERT_NE(rep, nullptr);
  ASSERT_EQ(rep->RepeaterItems().size(), 1);
  const QString seedRepeat = rep->RepeaterItems().first()->RepeatID();
  ASSERT_FALSE(seedRepeat.isEmpty());
  // 3 columns x 2 rows: (100 + 20) x 3 - 20, (40 + 20) x 2 - 20.
  rep->SetSize(QSizeF(340, 100));
  ASSERT_EQ(rep->RepeaterItems().size(), 6);
  EXPECT_EQ(Cells(rep), QStringLiteral("0,0 0,1 0,2 1,0 1,1 1,2"));
  for (TFeskRepeaterItem* item : rep->RepeaterItems()) {
    EXPECT_EQ(item->RepeatID(), seedRepeat);
    ASSERT_EQ(item->Items().size(), 2);
    // A position is the cell index times item plus gap: cell 1,2 lies at 2 x 120 = 240 across and
    // 1 x 60 = 60 down.
    EXPECT_EQ(item->Position(), QPointF(item->Col() * 120, item->Row() * 60));
    EXPECT_EQ(item->Size(), QSizeF(100, 40));
  }
  // 340 x 100 already matches the grid exactly, so fitting must change nothing.
  rep->FitSizeToGrid();
  EXPECT_EQ(rep->Size(), QSizeF(340, 100));
  rep->SetSize(QSizeF(100, 40));
  EXPECT_EQ(rep->RepeaterItems().size(), 1);

  // One row only for rlHori; a border adds 2t.
  rep->SetRepeatLayout(TRepeatLayout::rlHori);
  // As tiles, a height of 300 would give ceil(300 / 60) = 5 rows; this layout ignores the spare
  // height.
  rep->SetSize(QSizeF(340, 300));
  EXPECT_EQ(rep->Rows(), 1);
  EXPECT_EQ(rep->RepeaterItems().size(), 3);
  rep->SetRepeatLayout(TRepeatLayout::rlTile);
  rep->SetBorderVisible(true);
  const TRange three(3, 1, 5, 1);
  rep->SetThickness(&three);
  // The counts are read back, so the check ties the size to whatever grid results: three columns
  // would be 340 + 6 = 346 wide. No FitSizeToGrid call is made here, so the setters themselves
  // must leave the size on the grid.
  EXPECT_EQ(rep->Size(), QSizeF((100 + 20) * rep->Cols() - 20 + 6, (rep->ItemHeight() + 20) * rep->Rows() - 20 + 6));
}

TEST_F(RepeaterTest, ASeedWithoutAGroupRaisesAndCreatesNothing) {
  auto* rep = qobject_cast<TFeskRepeater*>(root->CreateNewCom(QStringLiteral("Repeater"), QPointF(10, 10), false, QString()));
  ASSERT_NE(rep, nullptr);
  // One seed fails to parse; the other parses but has a label where the group should be. Both go
  // to the same repeater and must end in the same error.
  for (const QString& seed : {QStringLiteral("not xml <"), QStringLiteral("<sheet>%1</sheet>").arg(LabelXml("l", QString()))}) {
    try {
      rep->CreateSeed(seed, 50, 50);
      ADD_FAILURE() << "no error for " << seed.toStdString();
    } catch (const Exception& e) {
      // The doubled apostrophe is part of the message text and is compared literally.
      EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("Error. Repeater''s seed cannot create."));
    }
    EXPECT_FALSE(rep->CanCreateItems());
  }
}

TEST_F(RepeaterTest, AppendRowAddsOneRowToTheGridHeight) {
  TFeskRepeater* rep = Converted();
  ASSERT_NE(rep, nullptr);
  rep->SetSize(QSizeF(100, 100));  // 2 rows: grid height 100
  ASSERT_EQ(rep->Rows(), 2);
  rep->SetSize(QSizeF(100, 130));  // taller than its 3-row grid would need? ceil(130/60) = 3
  ASSERT_EQ(rep->Rows(), 3);       // grid height 160, the repeater 130
  // The height is short of its own three-row grid, so this call only fills it out from 130 to 160
  // and the row count stays 3.
  rep->AppendRow();
  EXPECT_EQ(rep->Height(), 160);
  EXPECT_EQ(rep->Rows(), 3);
  rep->AppendRow();  // 160 is the grid: one more row
  EXPECT_EQ(rep->Height(), 220);
  EXPECT_EQ(rep->Rows(), 4);
  // Two appends leave two property assignments with the worker, while the direct SetSize calls
  // above leave none.
  EXPECT_EQ(worker.CountOf(QStringLiteral("AssignComPropValue")), 2);
}

TEST_F(RepeaterTest, ResetLayoutFollowsTheGapHandleTable) {
  TFeskRepeater* rep = Converted();
  ASSERT_NE(rep, nullptr);
  struct Case {
    bool rows;
    TGaperDownMode pos;
    float gap;
    float itemW, itemH, hori, vert;
  };
  // The rows build on each other. The left and top handles add to the item: 100 + 15 = 115, then
  // 115 - 200 stops at the minimum of 10. The right and bottom handles replace the gap with the
  // given value.
  const Case cases[] = {
      {false, TGaperDownMode::dpLeft, 15, 115, 40, 20, 20},
      {false, TGaperDownMode::dpLeft, -200, 10, 40, 20, 20},
      {false, TGaperDownMode::dpRight, 24, 10, 40, 24, 20},
      {true, TGaperDownMode::dpTop, 5, 10, 45, 24, 20},
      {true, TGaperDownMode::dpBottom, 8, 10, 45, 24, 8},
  };
  for (const Case& c : cases) {
    rep->ResetLayout(c.rows, c.pos, c.gap);
    EXPECT_EQ(rep->ItemWidth(), c.itemW) << c.gap;
    EXPECT_EQ(rep->ItemHeight(), c.itemH) << c.gap;
    EXPECT_EQ(rep->HoriGap(), c.hori) << c.gap;
    EXPECT_EQ(rep->VertGap(), c.vert) << c.gap;
    EXPECT_EQ(rep->RepeaterItems().first()->Size(), QSizeF(c.itemW, c.itemH));
  }
}

TEST_F(RepeaterTest, DetachingKeepsOneAttachedItemAndAttachingTakesTheSourceContent) {
  TFeskRepeater* rep = Converted();
  ASSERT_NE(rep, nullptr);
  rep->SetSize(QSizeF(340, 40));
  QList<TFeskRepeaterItem*> it = rep->RepeaterItems();
  ASSERT_EQ(it.size(), 3);
  it[0]->SetIsDetached(true);
  it[1]->SetIsDetached(true);
  // The third call is ignored because this is the last attached item, and the others need one to
  // take their content from.
  it[2]->SetIsDetached(true);
  EXPECT_TRUE(it[0]->GetIsDetached());
  EXPECT_TRUE(it[1]->GetIsDetached());
  EXPECT_FALSE(it[2]->GetIsDetached());

  // The detached item gets its own content; attaching gives it back the source's.
  it[0]->DeleteCom2(it[0]->Items().first(), false, false, false);
  ASSERT_EQ(it[0]->Items().size(), 1);
  it[0]->SetIsDetached(false);
  EXPECT_FALSE(it[0]->GetIsDetached());
  ASSERT_EQ(it[0]->Items().size(), 2);
  // The copied children keep the source's repeat IDs, which pair them across items, but get new
  // component IDs.
  EXPECT_EQ(it[0]->Items()[0]->RepeatID(), it[2]->Items()[0]->RepeatID());
  EXPECT_NE(it[0]->Items()[0]->ID(), it[2]->Items()[0]->ID());

  // With every item detached a resize attaches the first again.
  it[2]->SetIsDetached(true);
  // SetIsDetached would refuse the last attached item, so the flag is set directly. The middle
  // item is still detached from the start of the test, which leaves none attached.
  it[0]->SetDetachedFlag(true);
  it[2]->SetDetachedFlag(true);
  // One extra unit of height is enough to trigger the repair while the grid stays at one row,
  // ceil(41 / 60) = 1.
  rep->SetSize(QSizeF(340, 41));
  EXPECT_FALSE(rep->RepeaterItems().first()->GetIsDetached());
}

TEST_F(RepeaterTest, OnlyAllowedKindsMayBeInsertedIntoAnItem) {
  struct Case {
    const char* xml;
    bool allowed;
  };
  // The ScrollView sits inside a group, so the check has to look at nested controls too. A sheet
  // without controls, unreadable text and empty text are refused, not passed as having nothing
  // forbidden.
  const Case cases[] = {
      {R"(<sheet><control controlTypeID="Label"/></sheet>)", true},
      {R"(<sheet><control controlTypeID="__group__"><groupChildrenDescriptors><control controlTypeID="ScrollView"/></groupChildrenDescriptors></control></sheet>)", false},
      {R"(<sheet><nothing/></sheet>)", false},
      {"this is not XML <", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(TFeskRepeater::ValidateInsertXML(QString::fromUtf8(c.xml)), c.allowed) << c.xml;
  EXPECT_FALSE(TFeskRepeater::ValidateInsertComType(QStringLiteral("Panel")));
  EXPECT_FALSE(TFeskRepeater::ValidateInsertComType(QStringLiteral("RepeaterItem")));
  EXPECT_TRUE(TFeskRepeater::ValidateInsertComType(QStringLiteral("Button")));
}

}  // namespace
}  // namespace tavlo::test
