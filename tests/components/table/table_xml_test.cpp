/*
 * Checks how a table is read from and written to its control element. Most tests send XML through
 * the property service's ReadFromXML and then look at cells, rows and columns through the facade;
 * the writing tests pass through ReadAndWrite and compare text. Small parameterised cases cover
 * odd ranges and sizes, each with its own check function. The last tests cover reads that are
 * refused, a font style that is unknown, and the edit index that follows a read.
 */
#include "components/table/table_test_support.h"

namespace tavlo::test {
namespace {

class TableXml : public TableTest {
 protected:
  // The fixture read into a fresh table, written into a fresh control element
  // that already holds the component's own text elements.
  std::string ReadAndWrite(pugi::xml_node source, TableServices& into, pugi::xml_document& out) {
    into.property->ReadFromXML(source);
    pugi::xml_node control = out.append_child("control");
    // These elements are there before the save, so SaveToXML has to put its values into them. A
    // second element of the same name, or a leftover "component", would show in the written text.
    for (const char* own : {"textColor", "textVAlign", "textWordWrap", "textStyles"}) {
      control.append_child(own).text().set("component");
    }
    into.property->SaveToXML(control);
    return RawText(control);
  }
};

// The first write may differ in form from the fixture, so the fixed point is looked for one step
// later: fixture to first, first to second, and second must equal first.
TEST_F(TableXml, FixtureReadsAndItsFirstWriteIsWrittenAgainByteForByte) {
  pugi::xml_document doc;
  const pugi::xml_node fixture = LoadControl(doc, "components/table_control.xml");
  pugi::xml_document first;
  const std::string firstText = ReadAndWrite(fixture, T(), first);

  // What the fixture says, as the table shows it.
  EXPECT_EQ(T().table().FRowHeights, (QList<float>{30, 42.5f, 30}));
  EXPECT_EQ(T().table().FColWidths, (QList<float>{100, 180, 60}));
  // The same pointer at two slots means one merged cell; here it covers columns 0 and 1 of row 0.
  EXPECT_EQ(T().cell(0, 0), T().cell(0, 1));
  EXPECT_EQ(T().cell(0, 0)->Text(), QString::fromUtf8("Total 5% ok\t\xC3\xBC"));
  EXPECT_EQ(T().cell(0, 0)->GetFontFamily(), "Serif");
  EXPECT_EQ(T().cell(0, 0)->GetFontWeight(), "Bold");
  EXPECT_EQ(T().cell(1, 0), T().cell(2, 0));
  EXPECT_EQ(T().cell(1, 0)->FTextHeight, 42.5f);
  // A value the cell does not hold itself is shown from further out: the font size comes from the
  // table and the fill of (1,1) from its row, while (1,2) keeps its own fill, 4294944000, which is
  // 0xFFFFA500.
  EXPECT_EQ(T().cell(0, 0)->GetFontSize(), 14);            // the table's own value
  EXPECT_EQ(T().cell(1, 1)->GetBackColor(), 0xFFFFFF00u);  // row 1's fill
  EXPECT_EQ(T().cell(1, 2)->GetBackColor(), 4294944000u);  // the cell's own
  EXPECT_FALSE(T().facade().GetRowData(1)->FIsAutoHeight);
  const TCellWrapper* legacy = T().cell(0, 2);
  EXPECT_TRUE(legacy->IsOldVersion);
  EXPECT_EQ(legacy->GetCellLine(TPosDirection::DtLeft).Color, 0xFFFF0000u);
  EXPECT_EQ(legacy->GetCellLine(TPosDirection::DtLeft).Thinckness, 2.0f);

  // A second set of services starts without the first one's cells, so what it writes can come only
  // from the XML it reads.
  TableServices again(&table);
  pugi::xml_document second;
  const std::string secondText = ReadAndWrite(first.child("control"), again, second);
  EXPECT_EQ(secondText, firstText);

  // The per-side borders are gone: the cell now shows its border properties.
  EXPECT_EQ(firstText.find("leftBorder"), std::string::npos);
  const TCellWrapper* reread = again.cell(0, 2);
  EXPECT_FALSE(reread->IsOldVersion);
  // The left border was red and 2 thick before the write. Neither value is carried over, so the
  // reread cell shows grey at 1.
  EXPECT_EQ(reread->GetCellLine(TPosDirection::DtLeft).Color, 0xFFC5C5C5u);
  EXPECT_EQ(reread->GetCellLine(TPosDirection::DtLeft).Thinckness, 1.0f);

  // Kept for the check that reads it from outside (a path of its own when it asks).
  WriteFileBytes(qEnvironmentVariable("TAVLO_TABLE_WRITTEN", OutputFolder() + "/table_written.xml"),
                 QByteArray::fromStdString(firstText));
}

TEST_F(TableXml, FirstWriteOrdersSectionsAndCellsAndLeavesOutDefaults) {
  pugi::xml_document doc;
  pugi::xml_document out;
  ReadAndWrite(LoadControl(doc, "components/table_control.xml"), T(), out);
  const pugi::xml_node control = out.child("control");

  QStringList names;
  for (pugi::xml_node child : control.children()) names << QString::fromUtf8(child.name());
  // Stops the test before a shorter list would make the start index given to mid negative.
  ASSERT_GE(names.size(), 3);
  EXPECT_EQ(names.mid(names.size() - 3), (QStringList{"cells", "rows", "cols"}));
  // The component's text elements carry the table's values, once each.
  for (const char* shared : {"textColor", "textVAlign", "textWordWrap", "textStyles"}) {
    EXPECT_EQ(names.count(QString::fromLatin1(shared)), 1) << shared;
  }
  EXPECT_STREQ(control.child_value("textVAlign"), "VaTop");
  // Colours are written as unsigned decimals: 4278190080 is 0xFF000000, opaque black.
  EXPECT_STREQ(control.child_value("textColor"), "4278190080");
  EXPECT_STREQ(control.child_value("fontSize"), "14");

  QStringList order;
  QStringList heights;
  int texts = 0;
  for (pugi::xml_node cell : control.child("cells").children("cell")) {
    // Gives each cell as its row range, a slash and its column range, so "1,2/0,0" is the cell
    // over rows 1 to 2 of column 0.
    order << QString::fromUtf8(cell.attribute("rows").value()) + "/" + cell.attribute("cols").value();
    if (cell.child("textHeight")) heights << cell.child_value("textHeight");
    texts += cell.child("text") ? 1 : 0;
    EXPECT_TRUE(cell.child("font")) << order.last().toStdString();
  }
  // Seven cells fill the nine slots, since two of them cover two slots each. They are ordered by
  // their top left slot, row by row, and a merged cell is written once.
  EXPECT_EQ(order, (QStringList{"0,0/0,1", "0,0/2,2", "1,2/0,0", "1,1/1,1", "1,1/2,2", "2,2/1,1", "2,2/2,2"}));
  EXPECT_EQ(heights, QStringList{"42.5"});
  EXPECT_EQ(texts, 4);  // the empty texts are not written
  // Text is stored percent-encoded: blanks turn into plus signs, the percent sign into %25, the
  // tab into %09 and the last letter into its two UTF-8 bytes.
  EXPECT_STREQ(control.child("cells").first_child().child_value("text"), "Total+5%25+ok%09%C3%BC");
  EXPECT_STREQ(control.child("rows").child("row").next_sibling().attribute("height").value(), "42.5");
  EXPECT_STREQ(control.child("rows").child("row").child_value("isAutoRowHeight"), "True");
}

TEST_F(TableXml, NumbersAreWrittenWithAPointWhateverTheLocale) {
  pugi::xml_document doc;
  const pugi::xml_node fixture = LoadControl(doc, "components/table_control.xml");
  pugi::xml_document plain;
  const std::string expected = ReadAndWrite(fixture, T(), plain);
  // Stays in force to the end of the test, so both the read and the write of the second table run
  // under it. Sizes such as 42.5 must still come out with a point.
  CommaDecimalLocale comma;
  TableServices other(&table);
  pugi::xml_document out;
  EXPECT_EQ(ReadAndWrite(fixture, other, out), expected);
}

// One table read from rows, columns and cells given as element text.
struct ReadCase {
  // Also serves as the name of the generated test, so it must be unique and made of letters and
  // digits.
  const char* name;
  const char* rows;
  const char* cols;
  const char* cells;
  std::function<void(TableServices&)> check;
};

class TableRead : public TableTest, public ::testing::WithParamInterface<ReadCase> {};

pugi::xml_node TableControlOf(pugi::xml_document& doc, const ReadCase& c) {
  // The cells come before the rows and columns, as in written tables, so a read can't count on
  // meeting the sizes first.
  const std::string text = std::string("<control>") + c.cells + c.rows + c.cols + "</control>";
  EXPECT_TRUE(doc.load_string(text.c_str()));
  return doc.child("control");
}

const char* const kTableThreeRows = R"(<rows><row height="30"/><row height="30"/><row height="30"/></rows>)";
const char* const kTableThreeCols = R"(<cols><col width="50"/><col width="50"/><col width="50"/></cols>)";

TEST_P(TableRead, ReadsAsStored) {
  pugi::xml_document doc;
  T().property->ReadFromXML(TableControlOf(doc, GetParam()));
  GetParam().check(T());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TableRead,
    ::testing::Values(ReadCase{"ReversedRangeIsDroppedAndItsSlotsGetDefaultCells", kTableThreeRows, kTableThreeCols,
                               R"(<cells><cell rows="2,0" cols="0,1"><text>gone</text></cell></cells>)",
                               [](TableServices& t) {
                                 EXPECT_NE(t.cell(0, 0), t.cell(0, 1));
                                 // Nine empty texts with a tab between neighbours give eight tabs,
                                 // which also shows that "gone" is nowhere in the table.
                                 EXPECT_EQ(t.facade().GetTableText(), QString(8, '\t'));
                               }},
                      ReadCase{"UnreadableRangeReadsAsFirstSlot", kTableThreeRows, kTableThreeCols,
                               R"(<cells><cell rows="abc" cols="0,1"><text>A</text></cell></cells>)",
                               [](TableServices& t) {
                                 EXPECT_EQ(t.cell(0, 0), t.cell(0, 1));
                                 // IndexRect lists left, top, right, bottom. The unreadable rows
                                 // become row 0, while the readable columns 0 to 1 are kept.
                                 EXPECT_EQ(t.cell(0, 0)->GetIndexBounds(), IndexRect(0, 0, 1, 0));
                                 EXPECT_NE(t.cell(1, 0), t.cell(0, 0));
                               }},
                      ReadCase{"FirstOfTwoCellsClaimingASlotKeepsIt", kTableThreeRows, kTableThreeCols,
                               R"(<cells><cell rows="0,0" cols="0,0"><text>first</text></cell>)"
                               R"(<cell rows="0,0" cols="0,0"><text>second</text></cell></cells>)",
                               [](TableServices& t) { EXPECT_EQ(t.cell(0, 0)->Text(), "first"); }},
                      ReadCase{"WithoutCellsEverySlotGetsADefaultCell", kTableThreeRows, kTableThreeCols, "",
                               [](TableServices& t) {
                                 QList<TCellWrapper*> cells;
                                 t.facade().GetTableCells(cells);
                                 EXPECT_EQ(cells.size(), 9);
                                 EXPECT_FALSE(cells.first()->IsAnyPropertyEnable());
                               }},
                      ReadCase{"HugeRangeCoversOnlyTheSlotsThatExist", kTableThreeRows, kTableThreeCols,
                               R"(<cells><cell rows="0,2000000000" cols="0,0"><text>A</text></cell></cells>)",
                               [](TableServices& t) {
                                 EXPECT_EQ(t.cell(0, 0), t.cell(2, 0));
                                 // The range asks for rows 0 to 2000000000, but the table has
                                 // three, so the cell ends at row 2.
                                 EXPECT_EQ(t.cell(0, 0)->GetIndexBounds(), IndexRect(0, 0, 0, 2));
                               }},
                      ReadCase{"ZeroAndMissingSizesReadAsTheLeastAndTheDefault",
                               R"(<rows><row height="0"/><row/><row height="-5"/></rows>)",
                               R"(<cols><col width="0"/><col/><col width="1e40"/></cols>)", "",
                               [](TableServices& t) {
                                 // A height of 0 or -5 is raised to 20, and a row without the
                                 // attribute gets 30.
                                 EXPECT_EQ(t.table().FRowHeights, (QList<float>{20, 30, 20}));
                                 // 1e40 is too large for a float and ends at the least width, 20,
                                 // not at some upper bound. The column without a width gets 100.
                                 EXPECT_EQ(t.table().FColWidths, (QList<float>{20, 100, 20}));
                               }}),
    [](const auto& info) { return std::string(info.param.name); });

// A read that fails leaves the table as it was, and the cells it had stay usable.
TEST_F(TableXml, RefusedReadsKeepThePreviousTable) {
  // Nothing has been read yet, so these texts go into the grid that the services start with.
  SetTexts({"a", "b", "c"});
  TCellWrapper* held = T().cell(0, 0);
  const QString before = T().facade().GetTableText();
  struct Refused {
    std::string xml;
    const char* message;
  };
  std::string manyRows = "<rows>";
  // With 316 columns this makes 317 x 316 = 100172 slots, a size the read refuses with a message
  // that names both counts.
  for (int i = 0; i < 317; ++i) manyRows += "<row/>";
  manyRows += "</rows><cols>";
  for (int i = 0; i < 316; ++i) manyRows += "<col/>";
  manyRows += "</cols>";
  const Refused cases[] = {
      {R"(<cols><col width="50"/></cols>)", "no rows"},
      {R"(<rows><row height="x"/></rows><cols><col width="50"/></cols>)", ""},
      {manyRows, "317 rows and 316 columns"},
  };
  for (const Refused& c : cases) {
    pugi::xml_document doc;
    // Makes sure the XML itself is well formed, so that a refusal below comes from the table's
    // read and not from the parser.
    ASSERT_TRUE(doc.load_string(("<control>" + c.xml + "</control>").c_str()));
    try {
      T().property->ReadFromXML(doc.child("control"));
      ADD_FAILURE() << "read accepted: " << c.xml.substr(0, 60);
    } catch (const Exception& e) {
      EXPECT_TRUE(e.Message().contains(QString::fromLatin1(c.message))) << e.Message().toStdString();
    }
    EXPECT_EQ(T().facade().GetTableText(), before);
    // Compares pointers: a table rebuilt with equal texts would not pass, because callers may
    // still hold cells from before the read.
    EXPECT_EQ(T().cell(0, 0), held);
    EXPECT_EQ(held->GetIndexBounds(), IndexRect(0, 0, 0, 0));
  }
}

TEST_F(TableXml, AnUnknownStoredFontStyleIsDroppedAndLoggedButRefusedWhenSet) {
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string((std::string("<control><cells><cell rows=\"0,0\" cols=\"0,0\">"
                                           "<textStyles>[fsBold,fsWavy]</textStyles></cell></cells>") +
                               kTableThreeRows + kTableThreeCols + "</control>")
                                  .c_str()));
  T().property->ReadFromXML(doc.child("control"));
  // Reading is lenient: the unknown fsWavy is left out and the known fsBold in the same list
  // survives.
  EXPECT_EQ(T().cell(0, 0)->GetVariantProperty(table_keys::TextFontStyles).toString(), "[fsBold]");
  EXPECT_TRUE(log->lines.join('\n').contains("fsWavy"));

  // The command is strict where the read is lenient: the same unknown name now raises an
  // exception, and the message names the element at fault.
  TSetCellPropCommand* cmd = T().commands->SetCellCommonPropCommand();
  cmd->MultiCellList = {T().cell(0, 0)};
  cmd->PropName = table_keys::TextFontStyles;
  cmd->PropValue = QStringLiteral("[fsWavy]");
  try {
    cmd->Execute();
    ADD_FAILURE() << "accepted an unknown style";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Invalid property element: fsWavy");
  }
}

TEST_F(TableXml, AfterAReadTheNextEditIndexIsAboveEveryStoredOne) {
  pugi::xml_document doc;
  T().property->ReadFromXML(LoadControl(doc, "components/table_control.xml"));
  // 7 is the highest index after the read, so the next one handed out is 8. Starting lower would
  // give a new edit an index that a stored cell may already have.
  EXPECT_EQ(T().facade().GetTopEditIndex(), 7);
  EXPECT_EQ(T().property->TopCellEditIndex(), 8);
}

}  // namespace
}  // namespace tavlo::test
