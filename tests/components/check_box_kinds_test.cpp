/*
 * Exercises the check box and the check box group: item markup, defaults per platform, sizing,
 * painting, clicks in preview, clamped stored values and events. Painting comes first wherever
 * item rectangles matter, because it lays out the items and sets the areas that tests aim their
 * clicks at. Preview tests follow a fixed order: listen for events, show the view, start the
 * preview, then click and compare the recorded titles. Pixel checks use Darkest, which reduces a
 * short stretch of a row to one grey value.
 */
#include "components/basic/check_box_kinds.h"
#include "foundation/message_strs.h"
#include "more_kinds_test_support.h"

namespace tavlo::test {
namespace {

using CheckBoxKinds = MoreKindsTest;

TEST_F(CheckBoxKinds, ItemMarkupGivesStateAndShownText) {
  struct Case {
    const char* line;
    TFeskComStatus status;
    const char* shown;
  };
  // The brackets give the tick, and a pair of dashes around the whole item disables it, so
  // "-[x]Pears-" is both selected and disabled. With only the opening dash, "-[x]Pears" is plain
  // enabled text and keeps its characters.
  const QList<Case> cases{
      {"[X] Apples", TFeskComStatus::MfSelected, "Apples"},
      {"-[x]Pears-", TFeskComStatus::MfSelectedAndDisabled, "Pears"},
      {"-[x]Pears", TFeskComStatus::MfEnabled, "-[x]Pears"},
      {"[ ]Plums", TFeskComStatus::MfEnabled, "Plums"},
      {"[]Figs", TFeskComStatus::MfEnabled, "Figs"},
      {"-[ ] Kiwis-", TFeskComStatus::MfDisabled, "Kiwis"},
      {"-[]Limes-", TFeskComStatus::MfDisabled, "Limes"},
      {"  plain \t", TFeskComStatus::MfEnabled, "plain"},
  };
  for (const Case& c : cases) {
    const TItemMarkup item = TFeskCheckBoxGroup::ParseItemMarkup(QString::fromUtf8(c.line));
    EXPECT_EQ(item.Status, c.status) << c.line;
    EXPECT_EQ(item.Text, QString::fromUtf8(c.shown)) << c.line;
  }
}

TEST_F(CheckBoxKinds, ANewCheckBoxFollowsThePlatform) {
  struct Case {
    TFeskPlatform platform;
    float height;
    float box;
  };
  // Each row holds the platform, the height and the box size. Web differs from desktop only in
  // height, while mobile and pad share both values.
  const QList<Case> cases{{TFeskPlatform::MtDesktop, 16, 13},
                          {TFeskPlatform::MtWeb, 19, 13},
                          {TFeskPlatform::MtMobile, 36, 15},
                          {TFeskPlatform::MtPad, 36, 15}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.platform));
    // The platform is set before the box is created, since the height and box size checked here
    // are those it is created with.
    worker.platform = c.platform;
    auto* box = Create<TFeskCheckBox>(QStringLiteral("CheckBox"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->Width(), 140);
    EXPECT_EQ(box->Height(), c.height);
    EXPECT_EQ(box->BoxSize()->Value, c.box);
    EXPECT_EQ(box->CheckBoxStatus(), TFeskComStatus::MfSelected);
    EXPECT_EQ(box->MultilineText(), QStringLiteral("Checkbox"));
    EXPECT_EQ(box->TextDirection(), TFeskTextDirection::tdRight);
  }
}

TEST_F(CheckBoxKinds, TheCheckBoxGrowsToItsCaptionAndEmptiedShrinksToTheBox) {
  auto* box = Create<TFeskCheckBox>(QStringLiteral("CheckBox"));
  box->SetMultilineText(QStringLiteral("A caption far longer than one hundred and forty pixels"));
  ASSERT_TRUE(box->MeasureText());
  const float grown = box->Width();
  // The width is made up of the box of 13, a gap of 5 and the text.
  EXPECT_EQ(grown, 13 + 5 + box->TextWidth());
  EXPECT_GT(grown, 140);
  box->SetMultilineText(QStringLiteral("Short"));
  ASSERT_TRUE(box->MeasureText());
  // Measuring only widens the box for a longer caption; a shorter one leaves the width as it was.
  EXPECT_EQ(box->Width(), grown);

  box->SetMultilineText(QString());
  // The empty caption is kept and no default text takes its place, which lets the next measurement
  // shrink the component to the bare box of 13 by 13.
  EXPECT_EQ(box->MultilineText(), QString());
  ASSERT_TRUE(box->MeasureText());
  EXPECT_EQ(box->Size(), QSizeF(13, 13));
}

// The darkest grey of a few pixels along a row.
int Darkest(const QImage& image, int y, int from, int to) {
  // Starts at white, so an empty stretch gives 255. Both from and to are included.
  int darkest = 255;
  for (int x = from; x <= to; ++x) darkest = std::min(darkest, qGray(image.pixel(x, y)));
  return darkest;
}

TEST_F(CheckBoxKinds, TheCheckBoxDrawsATickAndADisabledBoxFaded) {
  auto* box = Create<TFeskCheckBox>(QStringLiteral("CheckBox"));
  // The height of 40 leaves room for a box of 30, large enough for the tick's strokes to be
  // sampled by pixel.
  box->SetHeight(40);
  TRange size(30, 6, 64, 1);
  box->SetBoxSize(&size);
  box->SetCheckBoxStatus(TFeskComStatus::MfSelected);
  const QImage ticked = Render(box, QStringLiteral("checkbox_ticked"));
  // The box: top trunc((40 - 30) / 2) = 5; shrunk by 3 it holds the tick,
  // whose first stroke runs from (3, 20.96) to (12.6, 28.4).
  EXPECT_LT(Darkest(ticked, 24, 6, 9), 120);
  EXPECT_LT(Darkest(ticked, 20, 0, 2), 140);  // the outline, 2 px wide
  box->SetCheckBoxStatus(TFeskComStatus::MfEnabled);
  const QImage empty = Render(box, QStringLiteral("checkbox_empty"));
  // The same pixels must be almost white without a tick, which shows that the dark value above
  // came from the stroke.
  EXPECT_GT(Darkest(empty, 24, 6, 9), 240);
  box->SetCheckBoxStatus(TFeskComStatus::MfDisabled);
  const QImage disabled = Render(box, QStringLiteral("checkbox_disabled"));
  // 40 % of the grey outline on white.
  EXPECT_GT(Darkest(disabled, 20, 0, 2), Darkest(empty, 20, 0, 2) + 60);
}

TEST_F(CheckBoxKinds, ACheckBoxTogglesInPreviewAndRaisesItsEvents) {
  auto* box = Create<TFeskCheckBox>(QStringLiteral("CheckBox"));
  // The entry's area is set by hand to the whole component, as this test does not call Render
  // before clicking.
  box->InteractiveEntries()->Items(0)->Area().Coords = box->LocalRect();
  Listen(box, 0, {"atCheckedChangeTrue", "atCheckedChangeFalse"});
  ShowView();
  Preview({box});
  // The offset falls within the box, which is 13 wide.
  const QPointF inside = box->Position() + QPointF(6, 8);
  Click(inside);
  EXPECT_EQ(box->CheckBoxStatus(), TFeskComStatus::MfEnabled);
  Click(inside);
  EXPECT_EQ(box->CheckBoxStatus(), TFeskComStatus::MfSelected);
  box->SetCheckBoxStatus(TFeskComStatus::MfSelectedAndDisabled);
  Click(inside);
  EXPECT_EQ(box->CheckBoxStatus(), TFeskComStatus::MfSelectedAndDisabled);
  // A new check box is ticked, so the first click clears it and the second ticks it again. The
  // third click, on the disabled box, adds no title.
  EXPECT_EQ(interactions.Titles(), (QStringList{"atCheckedChangeFalse", "atCheckedChangeTrue"}));
}

TEST_F(CheckBoxKinds, TheDefaultGroupFadesItsDisabledItemAndClicksToggleEnabledOnes) {
  auto* group = Create<TFeskCheckBoxGroup>(QStringLiteral("CheckBoxGroup"));
  ASSERT_EQ(group->Items().size(), 3);
  EXPECT_EQ(group->SelectedList(), (QList<bool>{false, true, false}));
  // The second item is ticked, yet the index is -1: the ticks and the selected index are separate
  // states.
  EXPECT_EQ(group->SelectedIndex(), -1);
  EXPECT_EQ(group->Width(), 150);
  const QImage image = Render(group, QStringLiteral("checkbox_group"));
  ASSERT_EQ(group->ItemRects().size(), 3);
  // The boxes' left outlines: the third at 40 % alpha.
  const auto outline = [&](int i) {
    // Samples the row through the middle of the item, in the columns where the left outline of its
    // box lies.
    return Darkest(image, static_cast<int>(group->ItemRects()[i].center().y()), 0, 2);
  };
  EXPECT_LT(outline(0), 140);
  EXPECT_GT(outline(2), outline(0) + 60);

  // Every item has its own entry, so each one is listened to by its index.
  for (int i = 0; i < 3; ++i) Listen(group, i, {"atCheckedChangeTrue", "atCheckedChangeFalse"});
  ShowView();
  Preview({group});
  // Item rectangles are relative to the group, so its position is added to get the point to click.
  const QPointF first = group->Position() + group->ItemRects()[0].center();
  const QPointF third = group->Position() + group->ItemRects()[2].center();
  Click(first);
  EXPECT_EQ(group->SelectedList()[0], true);
  Click(first);
  EXPECT_EQ(group->SelectedList()[0], false);
  Click(third);
  EXPECT_EQ(group->SelectedList()[2], false);
  EXPECT_EQ(interactions.Titles(), (QStringList{"atCheckedChangeTrue", "atCheckedChangeFalse"}));
  // The click on the disabled third item raised no event and changed no tick, but it still moved
  // the selected index to 2.
  EXPECT_EQ(group->SelectedIndex(), 2);
}

TEST_F(CheckBoxKinds, TheGridAndTheDragButtonRulesFollowItemsAndColumns) {
  struct Case {
    QString text;
    float columns;
    int rows;
    bool top;
    bool right;
  };
  // The top answer is true with more than one row and the right one with more than one column:
  // five items in five columns give false and true, and a single item gives false for both.
  const QList<Case> cases{{"One\nTwo\n[x]Three\nA much longer item\nFive", 2, 3, true, true},
                          {"One\nTwo\nThree\nFour\nFive", 5, 1, false, true},
                          {"Alone", 1, 1, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    auto* group = Create<TFeskCheckBoxGroup>(QStringLiteral("CheckBoxGroup"));
    group->SetMultilineText(c.text);
    // The largest column count follows the number of items, so the text has to be set before the
    // columns.
    EXPECT_EQ(group->ColumnCount()->Max, group->Items().size());
    TRange columns(c.columns, 1, group->ColumnCount()->Max, 1);
    group->SetColumnCount(&columns);
    Render(group, QStringLiteral("checkbox_grid"));
    EXPECT_EQ(group->GridData().GetRowCount(), c.rows);
    EXPECT_EQ(group->IsInvalidDragButtonOverTop(), c.top);
    EXPECT_EQ(group->IsInvalidDragButtonOverRight(), c.right);
    const float h = group->ItemHeight()->Value;
    // Gaps lie only between rows: three rows add 20, a single row adds nothing.
    EXPECT_FLOAT_EQ(group->Height(), c.rows * h + (c.rows - 1) * 10);
  }
  auto* group = Create<TFeskCheckBoxGroup>(QStringLiteral("CheckBoxGroup"));
  group->SetMultilineText(cases[0].text);
  TRange two(2, 1, 5, 1);
  group->SetColumnCount(&two);
  Render(group, QStringLiteral("checkbox_grid2"));
  const QList<QRectF>& rects = group->ItemRects();
  ASSERT_EQ(rects.size(), 5);
  EXPECT_EQ(rects[1].left(), rects[0].width() + 10);
  EXPECT_EQ(rects[1].width(), rects[3].width());
  EXPECT_GT(rects[1].width(), rects[0].width());
  EXPECT_EQ(group->Links()->Items(4)->Area().Coords, rects[4]);
  // Links and interactive entries must both cover the painted item, or clicks would land beside
  // what is shown.
  EXPECT_EQ(group->InteractiveEntries()->Items(4)->Area().Coords, rects[4]);
}

TEST_F(CheckBoxKinds, StoredValuesAreHeldToTheirRangesAndItemRectsWaitForThePaint) {
  auto* group = Create<TFeskCheckBoxGroup>(QStringLiteral("CheckBoxGroup"));
  pugi::xml_document doc;
  doc.append_copy(group->GetXmlNode());
  pugi::xml_node node = doc.first_child();
  const auto set = [&node](const char* name, const char* value) {
    node.remove_child(name);
    node.append_child(name).text().set(value);
  };
  set("columnCount", "1000000000");
  set("rowGap", "0");
  set("columnGap", "5000");
  set("itemHeight", "-5");
  set("size", "0");
  set("itemRect", "[{\"left\":1,\"top\":2,\"right\":30,\"bottom\":40}]");
  auto* back = dynamic_cast<TFeskCheckBoxGroup*>(ReadNode(QStringLiteral("CheckBoxGroup"), node));
  ASSERT_NE(back, nullptr);
  // The limit is the number of items, here the default three. The other values stop at fixed ends:
  // 0 becomes a row gap of 1, 5000 a column gap of 1000, -5 an item height of 10 and 0 a box size
  // of 6.
  EXPECT_EQ(back->ColumnCount()->Value, 3);
  EXPECT_EQ(back->RowGap()->Value, 1);
  EXPECT_EQ(back->ColumnGap()->Value, 1000);
  EXPECT_EQ(back->ItemHeight()->Value, 10);
  EXPECT_EQ(back->IconSize()->Value, 6);
  EXPECT_EQ(back->SelectedList(), (QList<bool>{false, true, false}));
  const QRectF stored(QPointF(1, 2), QPointF(30, 40));
  // The single stored rectangle is kept as read although there are three items; the paint below
  // replaces it with one for each.
  EXPECT_EQ(back->ItemRects(), QList<QRectF>{stored});
  Render(back, QStringLiteral("checkbox_clamped"));
  ASSERT_EQ(back->ItemRects().size(), 3);
  EXPECT_NE(back->ItemRects()[0], stored);
}

TEST_F(CheckBoxKinds, BothKindsRaiseTheCheckEventsAndTakeTheCommonOnes) {
  for (const char* type : {"CheckBox", "CheckBoxGroup"}) {
    SCOPED_TRACE(type);
    // Both kinds are handled through the base class, so the same checks cover the single box and
    // the group.
    TFeskComponent* com = FeskFactory().CreateComponent(QString::fromLatin1(type), root, &worker, -1);
    TEventRecoList source;
    com->GetSourceEvents(source);
    // The order counts too: the check events come first, and Items(0) below relies on that.
    EXPECT_EQ(source.EventTypes(), (QStringList{"atCheckedChangeTrue", "atCheckedChangeFalse", "atLoad"}));
    EXPECT_TRUE(source.Items(0)->IsMust);
    EXPECT_EQ(source.Items(0)->EventCategory, TEventCategory::ecExtand);
    TEventRecoList target;
    com->GetTargetEvents(target);
    EXPECT_TRUE(target.EventTypes().contains(QStringLiteral("atClick")));
    // Check changes can be raised by these kinds but are not among the events they accept.
    EXPECT_FALSE(target.EventTypes().contains(QStringLiteral("atCheckedChangeTrue")));
  }
}

}  // namespace
}  // namespace tavlo::test
