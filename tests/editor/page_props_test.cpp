/*
 * Drives the route by which the properties panel writes a value to the selected components and
 * checks it from three sides: the components' own values, the undo stack and the reports sent back
 * to the panel. Most tests build components, select them, assign through the worker and then undo,
 * so an assignment has to be one step that restores what stood before. PropKind supplies
 * properties whose setters report or throw on demand. As it declares Q_OBJECT in a source file,
 * the moc output is included at the end.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/component_state.h"
#include "core/undo_object.h"
#include "editor/worker_params.h"
#include "foundation/errors.h"
#include "page_props_test_support.h"

namespace tavlo {

// A kind with a colour, a text it reports itself, and a level whose setter
// can be made to fail.
class PropKind : public TFeskComponent {
  Q_OBJECT
  Q_CLASSINFO("ColorProperties", "Color")
  Q_PROPERTY(quint32 Color READ GetColor WRITE SetColor)
  Q_PROPERTY(QString Text READ Text WRITE SetText)
  Q_PROPERTY(int Level READ Level WRITE SetLevel)

 public:
  using TFeskComponent::TFeskComponent;
  QString Text() const { return text; }
  // Reports itself in the middle of an assignment, so the worker has to hold this report back when
  // the value came from the panel.
  void SetText(const QString& v) {
    text = v;
    NotifyPanelOfProperties({QStringLiteral("Text")});
  }
  int Level() const { return level; }
  void SetLevel(int v) {
    // Thrown before the field is written, so a refused value leaves the old level in place.
    if (failLevel) throw EOlvarError(QStringLiteral("Level refused."));
    level = v;
  }
  QString text;
  int level = 0;
  bool failLevel = false;
};

namespace {

using test::PagePropsTest;

class PagePropsAssignTest : public PagePropsTest {
 protected:
  // The undo checks rest on these default bounds: a restored Y is 10 and a restored Width is 50.
  PropKind* AddProp(const QString& id, QRectF bounds = QRectF(10, 10, 50, 40)) {
    return AddCom<PropKind>(Root(), id, bounds, QStringLiteral("Button"));
  }
  // With neither optional argument this is a plain assignment. undoValue carries the old values,
  // one per component in the order of coms, and state sends the value to that state instead of the
  // component.
  void Assign(const QList<TFeskComponent*>& coms, const QString& name, const QVariant& value,
              IUndoValue* undoValue = nullptr, TFeskComState* state = nullptr) {
    Worker().AssignComPropValue(coms, name, true, undoValue, state, value);
  }
};

TEST_F(PagePropsAssignTest, BoundValuesStayInThePlacementAreaAndThePanelShowsWhatWasApplied) {
  PropKind* com = AddProp(QStringLiteral("a"));
  Select({com});
  // 50 left of the area is pulled back to its left edge. The one report naming X is also the one
  // listing all four bounds, so the panel replaces the typed number with the applied one.
  Assign({com}, QStringLiteral("X"), area.left() - 50);
  EXPECT_FLOAT_EQ(com->GetX(), area.left());
  ASSERT_EQ(ReportsOf(QStringLiteral("X")), 1);
  const QStringList all{QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Width"), QStringLiteral("Height")};
  bool fourBounds = false;
  for (const auto& report : reports) fourBounds = fourBounds || report.second == all;
  EXPECT_TRUE(fourBounds);

  reports.clear();
  // The component now sits at the left edge, so the width is cut until X plus Width meets the
  // right edge.
  Assign({com}, QStringLiteral("Width"), area.right() + 500);
  EXPECT_FLOAT_EQ(com->GetX() + com->Width(), area.right());
  EXPECT_EQ(ReportsOf(QStringLiteral("Width")), 1);

  // A value inside the area passes as typed, without the correcting report.
  reports.clear();
  Assign({com}, QStringLiteral("Y"), 33.5);
  EXPECT_FLOAT_EQ(com->GetY(), 33.5f);
  EXPECT_EQ(ReportsOf(QStringLiteral("Y")), 0);
  // One undo step per assignment, each restoring its bounds.
  Undo().Undo();
  // Undo runs backwards: the first step restores Y, the second the width. The step for X is left
  // on the stack.
  EXPECT_FLOAT_EQ(com->GetY(), 10);
  Undo().Undo();
  EXPECT_FLOAT_EQ(com->Width(), 50);
}

TEST_F(PagePropsAssignTest, SeveralComponentsTakeAWidthAsAWholeOrEachOnItsOwn) {
  PropKind* a = AddProp(QStringLiteral("a"), QRectF(0, 0, 50, 40));
  PropKind* b = AddProp(QStringLiteral("b"), QRectF(100, 0, 50, 40));
  PropKind* c = AddProp(QStringLiteral("c"), QRectF(150, 50, 50, 40));
  Select({a, b, c});

  Worker().Params()->SetMultiComAdjustBoundMode(TMultiComAdjustBoundMode::csmWhole);
  // The three components span 0 to 200. As a whole they are stretched to 300, the fraction of
  // 300.7 being dropped rather than rounded up to 301, and the right edge of c moves from 200 to
  // 300.
  Assign({a, b, c}, QStringLiteral("Width"), 300.7);
  const QRectF extent = Root()->GetAvailableComsRect(Root()->SelItems());
  EXPECT_NEAR(extent.width(), 300, 1e-3);
  EXPECT_NEAR(c->GetX() + c->Width(), 300, 1e-3);
  EXPECT_NEAR(Frame()->Width(), extent.width(), 1e-3);
  // A single undo brings back all three components, positions as well as widths.
  Undo().Undo();
  EXPECT_FLOAT_EQ(c->GetX(), 150);
  EXPECT_FLOAT_EQ(b->Width(), 50);

  // Each on its own: every width is clamped at the area's right edge.
  Worker().Params()->SetMultiComAdjustBoundMode(TMultiComAdjustBoundMode::csmPerCom);
  // Leaves b only 80 of room, so of the 120 asked for it gets 80, while a and c have space for the
  // full width.
  b->SetX(static_cast<float>(area.right()) - 80);
  Assign({a, b, c}, QStringLiteral("Width"), 120);
  EXPECT_FLOAT_EQ(a->Width(), 120);
  EXPECT_FLOAT_EQ(b->Width(), 80);
  EXPECT_FLOAT_EQ(c->Width(), 120);
}

TEST_F(PagePropsAssignTest, ColoursRecordUndoOnlyWithThePanelsOldValues) {
  PropKind* a = AddProp(QStringLiteral("a"));
  PropKind* b = AddProp(QStringLiteral("b"));
  a->SetColor(0xFF111111u);
  b->SetColor(0xFF222222u);
  Select({a, b});
  Assign({a, b}, QStringLiteral("Color"), 0xFF333333u);
  EXPECT_EQ(a->Color(), 0xFF333333u);
  EXPECT_FALSE(Undo().GetCanUndo());

  // The picker changed them live already; the old colours come from the panel.
  TUndoValueImpl before(QStringLiteral("Color"));
  // Values are matched to components by position: the first goes to a, the second to b. They
  // differ on purpose from the current 0xFF333333, so the undo below shows that the supplied
  // colours are restored and not the ones read at the time of the call.
  before.AddValue(QVariant::fromValue<quint32>(0xFF444444u));
  before.AddValue(QVariant::fromValue<quint32>(0xFF555555u));
  Assign({a, b}, QStringLiteral("Color"), 0xFF666666u, &before);
  ASSERT_TRUE(Undo().GetCanUndo());
  Undo().Undo();
  EXPECT_EQ(a->Color(), 0xFF444444u);
  EXPECT_EQ(b->Color(), 0xFF555555u);
}

TEST_F(PagePropsAssignTest, TextRecordsItsLinksAndItsOwnReportIsNotPassedOn) {
  PropKind* com = AddProp(QStringLiteral("a"));
  com->SetText(QStringLiteral("old"));
  const QString linksBefore = com->GetLinkListXMLStr();
  Select({com});
  reports.clear();
  Assign({com}, QStringLiteral("Text"), QStringLiteral("new"));
  EXPECT_EQ(com->Text(), QStringLiteral("new"));
  EXPECT_EQ(ReportsOf(QStringLiteral("Text")), 0);
  // Text and link content are in the same command, so one undo restores both together.
  const QString recorded = Undo().CurrentPage()->Command(0)->ToString();
  EXPECT_TRUE(recorded.contains(QStringLiteral("Button.Text"))) << recorded.toStdString();
  EXPECT_TRUE(recorded.contains(QStringLiteral("Button.LinkContent"))) << recorded.toStdString();
  Undo().Undo();
  EXPECT_EQ(com->Text(), QStringLiteral("old"));
  EXPECT_EQ(com->GetLinkListXMLStr(), linksBefore);
  Undo().Redo();
  EXPECT_EQ(com->Text(), QStringLiteral("new"));
}

TEST_F(PagePropsAssignTest, AStateValueChangesOnlyTheState) {
  PropKind* com = AddProp(QStringLiteral("a"));
  com->SetColor(0xFF111111u);
  Select({com});
  TFeskComState state(QStringLiteral("Color"), QStringLiteral("hover"));
  state.SetIsChecked(true);
  state.SetValue(QVariant::fromValue<quint32>(0xFF00FF00u));
  Assign({com}, QStringLiteral("Color"), QVariant::fromValue<quint32>(0xFF00FF00u), nullptr, &state);
  // The component keeps 0xFF111111 and only its hover entry for Color takes 0xFF00FF00.
  EXPECT_EQ(com->Color(), 0xFF111111u);
  TFeskComState* stored = com->States()->FindItem(QStringLiteral("Color"), QStringLiteral("hover"));
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->Value().toUInt(), 0xFF00FF00u);
}

TEST_F(PagePropsAssignTest, ASquareKeepingComponentFollowsWithItsOtherSide) {
  PropKind* com = AddProp(QStringLiteral("a"), QRectF(10, 10, 40, 40));
  com->SetIsProportionAlways(true);
  Select({com});
  // Width 80 on a 40 by 40 component takes the height to 80 too. Both belong to one step, as the
  // single undo returns the height to 40.
  Assign({com}, QStringLiteral("Width"), 80);
  EXPECT_FLOAT_EQ(com->Width(), 80);
  EXPECT_FLOAT_EQ(com->Height(), 80);
  EXPECT_GE(ReportsOf(QStringLiteral("Height")), 1);
  Undo().Undo();
  EXPECT_FLOAT_EQ(com->Height(), 40);
}

TEST_F(PagePropsAssignTest, ASetterFailingMidwayLeavesOneUndoStepForWhatWasApplied) {
  PropKind* a = AddProp(QStringLiteral("a"));
  PropKind* b = AddProp(QStringLiteral("b"));
  PropKind* c = AddProp(QStringLiteral("c"));
  // The failing component stands in the middle: a has been assigned by then and c has not been
  // reached, so the test shows both sides of the failure.
  b->failLevel = true;
  Select({a, b, c});
  QString error;
  Worker().OnError = [&](QObject*, const QString& message) { error = message; };
  log->lines.clear();
  Assign({a, b, c}, QStringLiteral("Level"), 5);
  EXPECT_EQ(a->Level(), 5);
  EXPECT_EQ(c->Level(), 0);
  EXPECT_TRUE(error.contains(QStringLiteral("Level refused."))) << error.toStdString();
  EXPECT_TRUE(log->lines.contains(error));
  // The flag has to fall even when a setter throws. Left set, it would keep later property reports
  // from the panel.
  EXPECT_FALSE(Worker().GetIsValueFromInspector());
  EXPECT_EQ(UndoCount(), 1);
  Undo().Undo();
  EXPECT_EQ(a->Level(), 0);
  // The next assignment runs normally.
  b->failLevel = false;
  // The value reaching c shows that the loop gets past b again.
  Assign({a, b, c}, QStringLiteral("Level"), 7);
  EXPECT_EQ(c->Level(), 7);
}

TEST_F(PagePropsAssignTest, WhileAValueIsAppliedOnlyTheSizeEnablingReachesThePanel) {
  PropKind* com = AddProp(QStringLiteral("a"));
  com->SetSizeModes({TDirection::SmHori});
  Select({com});
  // Set by hand to stand in for an assignment in progress. An ordinary Width report is then
  // dropped, while IsAutoSize still updates which size fields are enabled: horizontal sizing gives
  // Width on and Height off.
  Worker().SetIsValueFromInspector(true);
  Worker().NotifyPropertiesChange(com, {QStringLiteral("Width")}, false);
  EXPECT_TRUE(reports.isEmpty());
  EXPECT_TRUE(enables.isEmpty());
  Worker().NotifyPropertiesChange(com, {QStringLiteral("IsAutoSize")}, false);
  EXPECT_EQ(enables, QStringList({QStringLiteral("Width=on"), QStringLiteral("Height=off")}));
  EXPECT_TRUE(reports.isEmpty());
  // The last argument set to true lets a report through in spite of the flag.
  Worker().NotifyPropertiesChange(com, {QStringLiteral("Width")}, true);
  EXPECT_EQ(reports.size(), 1);
  Worker().SetIsValueFromInspector(false);
}

TEST_F(PagePropsAssignTest, BoldOnABoldFirstSelectionMakesAllRegular) {
  TFeskLabel* a = AddLabel(QStringLiteral("a"));
  TFeskLabel* b = AddLabel(QStringLiteral("b"), QRectF(0, 40, 80, 20));
  a->SetTextFontStyles({TFontStyle::fsBold});
  b->SetTextFontStyles({});
  Select({a, b});
  // The first selected component decides for all: a is bold, so bold is taken from both, although
  // b never had it.
  Worker().SetSelectedTextComponentFontStyle(TFontStyle::fsBold);
  EXPECT_FALSE(a->GetTextFontStyles().Contains(TFontStyle::fsBold));
  EXPECT_FALSE(b->GetTextFontStyles().Contains(TFontStyle::fsBold));
  // A regular first selection makes all bold, the other styles kept.
  b->SetTextFontStyles({TFontStyle::fsItalic});
  // Now a is regular, so bold is added to both, and b ends with bold and italic.
  Worker().SetSelectedTextComponentFontStyle(TFontStyle::fsBold);
  EXPECT_TRUE(a->GetTextFontStyles().Contains(TFontStyle::fsBold));
  EXPECT_TRUE(b->GetTextFontStyles() == TFontStyles({TFontStyle::fsBold, TFontStyle::fsItalic}));
  EXPECT_FALSE(Undo().GetCanUndo());

  // A selection with a component without font styles is left alone.
  PropKind* plain = AddCom<PropKind>(Root(), QStringLiteral("p"), QRectF(0, 80, 20, 20));
  Select({a, plain});
  Worker().SetSelectedTextComponentFontStyle(TFontStyle::fsItalic);
  // One component without font styles stops the whole action, so even the label stays unchanged.
  EXPECT_FALSE(a->GetTextFontStyles().Contains(TFontStyle::fsItalic));
}

TEST_F(PagePropsAssignTest, LinkFlagsOfEveryDepthFollowTheSetting) {
  TFeskGroup* group = AddGroup(Root(), QStringLiteral("g"), QRectF(0, 0, 200, 200));
  TFeskComponent* inner = AddCom(group, QStringLiteral("i"));
  TFeskComponent* top = AddCom(Root(), QStringLiteral("t"));
  int raised = 0;
  Worker().OnComLinkFlagVisibleChanged = [&](QObject*) { ++raised; };
  Worker().SetIsShowComLinkFlag(true);
  EXPECT_TRUE(Worker().IsShowComLinkFlag());
  // The cast gives the list a single element type, without which it could not be deduced. The
  // three cover a component inside a group, one at the root and the group itself.
  for (TFeskComponent* com : {inner, top, static_cast<TFeskComponent*>(group)}) {
    EXPECT_TRUE(com->LinkFlagVisible());
    EXPECT_TRUE(com->InteractiveFlagVisible());
    EXPECT_TRUE(com->RemarkFlagVisible());
  }
  Worker().SetIsShowComLinkFlag(false);
  EXPECT_FALSE(inner->LinkFlagVisible());
  // One event per call of the setter, not one per component.
  EXPECT_EQ(raised, 2);
}

}  // namespace
}  // namespace tavlo

#include "page_props_test.moc"
