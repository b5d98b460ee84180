/*
 * Checks the form, title and combo box kinds: how a form line is parsed into a row, and how text,
 * folding and automatic sizing decide a component's size, links and pixels. The parser is tested
 * alone with a table of lines; the components are created through the fixture, changed, measured
 * and rendered. MeasureText comes before a size that depends on the text is read, and Render
 * before link areas are. Stored values that are zero or unreadable are tested by editing a copy of
 * the XML node.
 */
#include "components/basic/legacy_text_kinds.h"
#include "more_kinds_test_support.h"

namespace tavlo::test {
namespace {

using LegacyTextKinds = MoreKindsTest;
using T = TFormType;

TEST_F(LegacyTextKinds, FormLinesGiveLabelValueFieldAndWidth) {
  const int aaa = 25;  // the pixel width of "AAA" handed in
  struct Case {
    const char* line;
    TFormRow row;
  };
  // The end of a line picks the field: ",v80" a drop-down, "=" an area, ",[x]" ticks, ",()" radio
  // buttons, otherwise an input. A last part that is a number is the width, held between aaa and
  // 100, so 10 gives 25 and 500 gives 100. "Smith" is no number and stays in the value. An escaped
  // "=" marks no area and keeps its backslash.
  const QList<Case> cases{
      {"Education, Junior college,v80", {"Education", " Junior college", 80, T::FmCombo}},
      {"Introduction,=", {"Introduction", "", 100, T::FmArea}},
      {"Remarks=", {"Remarks", "", 100, T::FmArea}},
      {"Remarks\\=", {"Remarks\\=", "", 100, T::FmInput}},
      {"Size,S,M,L,[x]", {"Size", "S,M,L", 100, T::FmCheckSelect}},
      {"Sex,male,female,()", {"Sex", "male,female", 100, T::FmRadio}},
      {"Name,John,10", {"Name", "John", aaa, T::FmInput}},
      {"Name,John,50", {"Name", "John", 50, T::FmInput}},
      {"Name,John,500", {"Name", "John", 100, T::FmInput}},
      {"Name,John,Smith", {"Name", "John,Smith", 100, T::FmInput}},
      {"Notes,,=4x", {"Notes", "", 5, T::FmArea}},
      {"   ", {"", "", 0, T::FmNone}},
      {"Address", {"Address", "", 100, T::FmInput}},
  };
  for (const Case& c : cases) {
    const TFormRow row = ParseFormLine(QString::fromUtf8(c.line), aaa);
    EXPECT_EQ(row.Label, c.row.Label) << c.line;
    EXPECT_EQ(row.Value, c.row.Value) << c.line;
    // The 5 in the "Notes" case is a marker for aaa: "4x" after the "=" is no readable width and
    // falls to the lowest one.
    EXPECT_EQ(row.Width, c.row.Width == 5 ? aaa : c.row.Width) << c.line;
    EXPECT_EQ(row.Type, c.row.Type) << c.line;
  }
}

TEST_F(LegacyTextKinds, AFormDrawsItsRowsAndItsHeightCountsTheGap) {
  auto* form = Create<TFeskFormComponent>(QStringLiteral("Form"));
  ASSERT_NE(form, nullptr);
  form->SetMultilineText(QStringLiteral("Name,John,500\r\nEducation,College,v80\r\nIntroduction,=\r\nSize,S,M,[x]"));
  ASSERT_TRUE(form->MeasureText());
  ASSERT_EQ(form->Rows().size(), 4);
  EXPECT_EQ(form->RowHeight(), 24);
  // The area row is three rows high, 72, and four rows have three gaps between them: 144 + 30 =
  // 174.
  EXPECT_EQ(form->Height(), 24 + 24 + 72 + 24 + 3 * 10);
  const QImage image = Render(form, QStringLiteral("form_rows"));
  // The drop-down's triangle sits 10 left of the field's right end, in the row's middle.
  const int x = form->LabelWidth() + 6;
  // The drop-down line ends in v80, so its field takes 80 percent of the width left beside the
  // labels.
  const int right = static_cast<int>((400 - x) * 0.8 + x);
  EXPECT_EQ(image.pixel(right - 10, 24 + 10 + 12), qRgb(0x66, 0x66, 0x66));
  // Nine pixels higher in the same column is white, which shows that the grey pixel belongs to the
  // triangle and not to a vertical line.
  EXPECT_EQ(image.pixel(right - 10, 24 + 10 + 3), qRgb(0xFF, 0xFF, 0xFF));
  // The ticked box of the last row.
  EXPECT_EQ(form->Links()->Items(3)->Area().Coords, QRectF(0, 24 + 24 + 72 + 30, 400, 24));

  // A stored gap of 0 counts 0 in the height and still keeps the rows 2 apart.
  pugi::xml_document doc;
  doc.append_copy(form->GetXmlNode());
  // The old element goes first, since a lookup by name finds the first match and would still read
  // the former gap.
  doc.first_child().remove_child("gap");
  doc.first_child().append_child("gap").text().set("0");
  auto* tight = dynamic_cast<TFeskFormComponent*>(ReadNode(QStringLiteral("Form"), doc.first_child()));
  ASSERT_TRUE(tight->MeasureText());
  EXPECT_EQ(tight->GAP()->Value, 0);
  EXPECT_EQ(tight->Height(), 24 + 24 + 72 + 24);
  Render(tight, QStringLiteral("form_tight"));
  // The second row starts at 24 + 2 = 26, although the height counted no gap.
  EXPECT_EQ(tight->Links()->Items(1)->Area().Coords.top(), 26);

  // Narrower than its labels: labels cut, rows below the height not drawn.
  tight->SetWidth(30);
  tight->SetHeight(30);
  Render(tight, QStringLiteral("form_narrow"));
  EXPECT_EQ(tight->Links()->Items(0)->Area().Coords, QRectF(0, 0, 30, 24));
  // The row starts at 26 and the form ends at 30, so only 4 of its 24 pixels remain.
  EXPECT_EQ(tight->Links()->Items(1)->Area().Coords, QRectF(0, 26, 30, 4));
  // A top of 32 would be 26 + 4 + 2, that is, stepping on by the cut height instead of the full
  // row height.
  EXPECT_NE(tight->Links()->Items(2)->Area().Coords.top(), 32);
}

TEST_F(LegacyTextKinds, TitlesSizeSidewaysOnlyWithoutAutomaticSize) {
  auto* title = Create<TFeskTitle>(QStringLiteral("BigTitle"));
  ASSERT_NE(title, nullptr);
  EXPECT_TRUE(title->IsAutoSize());
  // An automatically sized title follows its text, so it offers no direction for sizing by hand.
  EXPECT_TRUE(title->SizeModes().IsEmpty());
  title->SetMultilineText(QStringLiteral("A much longer title"));
  ASSERT_TRUE(title->MeasureText());
  const float grown = title->Width();
  title->SetMultilineText(QStringLiteral("Short"));
  ASSERT_TRUE(title->MeasureText());
  EXPECT_LT(title->Width(), grown);
  title->SetIsAutoSize(false);
  EXPECT_EQ(title->SizeModes(), (TComSizeModes{TDirection::SmHori}));
  title->SetMultilineText(QStringLiteral("A much longer title"));
  ASSERT_TRUE(title->MeasureText());
  // The width still is the one measured for "Short": without automatic size a longer text no
  // longer widens the title.
  EXPECT_LT(title->Width(), grown);
}

TEST_F(LegacyTextKinds, ANewComboHoldsOneBlankLineBelowItsHeader) {
  auto* combo = Create<TFeskComboBox>(QStringLiteral("ComboBox"));
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(combo->MultilineText(), QStringLiteral(" "));
  // Index 0 is the header's own entry, here empty, so the text's lines start at index 1.
  EXPECT_EQ(combo->Items(), (QStringList{"", " "}));
  EXPECT_EQ(combo->Size(), QSizeF(102, 24));
  EXPECT_EQ(combo->BaseHeight(), 24);
}

TEST_F(LegacyTextKinds, AnUnfoldedComboListsItsLinesWithTheSelectedOneFilled) {
  auto* combo = Create<TFeskComboBox>(QStringLiteral("ComboBox"));
  combo->SetMultilineText(QStringLiteral("Red\nGreen\nBlue"));
  EXPECT_EQ(combo->Items().size(), 4);
  // With the header at 0, index 2 is the second line, "Green".
  combo->SetSelectedIndex(2);
  EXPECT_EQ(combo->Items().at(combo->SelectedIndex()), QStringLiteral("Green"));
  combo->SetSelectedColor(0xFF00FF00u);
  combo->SetIsUnfolded(true);
  ASSERT_TRUE(combo->MeasureText());
  const float row = combo->ListRowHeight();
  EXPECT_EQ(combo->Height(), combo->BaseHeight() + 3 * row);
  // While unfolded the height follows from the number of lines, so only the width can be sized;
  // folding gives the height back.
  EXPECT_EQ(combo->SizeModes(), (TComSizeModes{TDirection::SmHori}));
  EXPECT_TRUE(combo->Links()->Items(2)->Enabled);
  const QImage image = Render(combo, QStringLiteral("combo_unfolded"));
  // The second line's row is filled with the selected colour at its right end.
  const QRectF second = combo->Links()->Items(2)->Area().Coords;
  // The probe sits 3 pixels from the right end to stay clear of the caption.
  EXPECT_EQ(image.pixel(static_cast<int>(second.right()) - 3, static_cast<int>(second.center().y())),
            qRgb(0, 0xFF, 0));
  // Cleared so that the call found below can only come from folding.
  worker.calls.clear();
  combo->SetIsUnfolded(false);
  EXPECT_EQ(combo->SizeModes(), (TComSizeModes{TDirection::SmHori, TDirection::SmVert}));
  EXPECT_FALSE(combo->Links()->Items(2)->Enabled);
  EXPECT_TRUE(worker.calls.contains(QStringLiteral("EnabledPropertiesInInspector:Height,true")));

  worker.calls.clear();
  combo->SetMultilineText(QStringLiteral("Only"));
  EXPECT_EQ(combo->Items().size(), 2);
  // A single line leaves nothing to unfold, so the inspector's row for it is switched off.
  EXPECT_TRUE(worker.calls.contains(QStringLiteral("EnabledPropertiesInInspector:IsUnfolded,false")));
}

TEST_F(LegacyTextKinds, ADisabledComboDrawsInGreyAndAnUnreadableBaseHeightTakesTheHeight) {
  auto* combo = Create<TFeskComboBox>(QStringLiteral("ComboBox"));
  combo->SetStatus(TFeskComStatus2::MsDisabled);
  const QImage image = Render(combo, QStringLiteral("combo_disabled"));
  EXPECT_EQ(image.pixel(0, 12), qRgb(0xCC, 0xCC, 0xCC));
  // The last 20 pixels hold the arrow: 102 - 20 + 6 + 4 = 92 is their middle column.
  EXPECT_EQ(image.pixel(102 - 20 + 6 + 4, 12), qRgb(0xCC, 0xCC, 0xCC));

  combo->SetHeight(40);
  pugi::xml_document doc;
  doc.append_copy(combo->GetXmlNode());
  doc.first_child().remove_child("baseHeight");
  doc.first_child().append_child("baseHeight").text().set("abc");
  auto* back = dynamic_cast<TFeskComboBox*>(ReadNode(QStringLiteral("ComboBox"), doc.first_child()));
  // A height of 40 tells the fallback apart from the default base height of 24.
  EXPECT_EQ(back->BaseHeight(), 40);
  EXPECT_EQ(back->Status(), TFeskComStatus2::MsDisabled);
}

}  // namespace
}  // namespace tavlo::test
