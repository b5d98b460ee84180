/*
 * Checks how page links and interactive data are read from XML, edited in memory and written back.
 * A fixture must survive import and export byte for byte, directly, through copies and through the
 * text form. Further tests feed small XML texts to pin defaults and dropped parts, then cover link
 * validity, hit testing, default commands and the editing of entries. Message strings are shared
 * between tests, so a test that installs some puts an empty table back at its end.
 */
#include <gtest/gtest.h>

#include <pugixml.hpp>
#include <sstream>

#include "core/interaction_model.h"
#include "core/interactive_commands.h"
#include "core/page_links.h"
#include "foundation/errors.h"
#include "foundation/message_strs.h"
#include "support/test_environment.h"

namespace tavlo {
namespace {

// The page writer's form: two-space indent, no declaration.
QByteArray Write(const pugi::xml_node& node) {
  // Printing a single node never adds a declaration, so only the indent and encoding have to be
  // stated.
  std::ostringstream out;
  node.print(out, "  ", pugi::format_indent, pugi::encoding_utf8);
  return QByteArray::fromStdString(out.str());
}

QByteArray WriteDocument(const pugi::xml_document& doc) {
  std::ostringstream out;
  // Saving a whole document would put an XML declaration in front of the root; the flag suppresses
  // it so that the bytes can match the fixture.
  doc.save(out, "  ", pugi::format_indent | pugi::format_no_declaration, pugi::encoding_utf8);
  return QByteArray::fromStdString(out.str());
}

// Returns void because ASSERT requires it. A parse failure leaves only this helper, and the
// calling test goes on.
void Load(pugi::xml_document& doc, const QByteArray& text) {
  ASSERT_TRUE(doc.load_buffer(text.constData(), static_cast<size_t>(text.size())));
}

TEST(InteractionXml, FixtureReadsAndWritesBackByteForByte) {
  const QByteArray original =
      test::ReadFileBytes(test::FixturePath(QStringLiteral("interactions/linked_button.xml")));
  ASSERT_FALSE(original.isEmpty());
  pugi::xml_document doc;
  Load(doc, original);
  // A pugixml node is a handle into doc, so the exports below change the document itself.
  pugi::xml_node control = doc.child("controls").child("control");
  const QString comID = QString::fromUtf8(control.attribute("ID").value());
  // Both texts are taken before the exports rewrite these nodes, and serve later as the reference
  // for the copies.
  const QByteArray linksText = Write(control.child("links"));
  const QByteArray dataText = Write(control.child("interactiveData"));

  TFeskLinks links;
  links.ImportFromXML(control.child("links"));
  TInteractiveEntries entries;
  entries.ImportXml(control.child("interactiveData"), comID);
  ASSERT_EQ(entries.GetCount(), 2);
  ASSERT_EQ(links.Count(), 3);
  EXPECT_EQ(links.Items(0)->Title, QString::fromUtf8("登录 按钮"));
  EXPECT_EQ(entries.Items(0)->Title, QString::fromUtf8("登录 按钮"));
  // A target is found by event type and target ID; here the control's own ID is used, so the
  // command acts on the control itself.
  const TInteractiveCommand* move =
      entries.Items(0)->FindTarget("atClick", comID)->Commands().FindByName("Move");
  ASSERT_NE(move, nullptr);
  EXPECT_EQ(move->GetValue("AniDuration"), QVariant(1.5));
  EXPECT_EQ(move->GetValue("ToValue").metaType().id(), QMetaType::LongLong);
  EXPECT_EQ(move->GetValue("Text").toString(), "Hello world");

  links.ExportToXML(control.child("links"));
  entries.ExportXml(control.child("interactiveData"), comID);
  // The exports wrote into nodes that still held the old content. Equal bytes show that it was
  // replaced, not added to, and that the rest of the document was left alone.
  EXPECT_EQ(WriteDocument(doc), original);

  // Copies write the same XML.
  TFeskLinks linksCopy;
  linksCopy.Assign(links);
  pugi::xml_document copies;
  pugi::xml_node linksNode = copies.append_child("links");
  linksCopy.ExportToXML(linksNode);
  EXPECT_EQ(Write(linksNode), linksText);
  TInteractiveEntries entriesCopy;
  for (int i = 0; i < entries.GetCount(); ++i) {
    // The copy is assembled from title, area and data, the three parts that make up an entry's
    // XML. It is built in a unique_ptr because Add takes ownership.
    auto entry = std::make_unique<TInteractiveEntry>();
    entry->Title = entries.Items(i)->Title;
    entry->Area().Assign(entries.Items(i)->Area());
    entries.Items(i)->Data()->AssignTo(entry->Data());
    entriesCopy.Add(std::move(entry));
  }
  pugi::xml_node dataNode = copies.append_child("interactiveData");
  entriesCopy.ExportXml(dataNode, comID);
  EXPECT_EQ(Write(dataNode), dataText);
  // Through its text form too.
  TFeskLinks fromText;
  fromText.ImportFromXMLStr(links.ToXmlStr());
  EXPECT_EQ(fromText.ToXmlStr(), links.ToXmlStr());
  // The tag is never closed, so the text is not well-formed and reading it throws.
  EXPECT_THROW(fromText.ImportFromXMLStr("<links"), EOlvarError);
}

// Reads one interactiveData text and writes it back.
struct ReadResult {
  TInteractiveEntries entries;
  QByteArray written;
};

// Import and export get the same own ID, SELF, so a target with that ID counts as the control
// itself. The entries are returned along with the text because the tests follow raw pointers into
// them.
std::unique_ptr<ReadResult> ReadData(const char* xml) {
  auto result = std::make_unique<ReadResult>();
  pugi::xml_document doc;
  doc.load_string(xml);
  result->entries.ImportXml(doc.document_element(), "SELF");
  pugi::xml_document out;
  pugi::xml_node node = out.append_child("interactiveData");
  result->entries.ExportXml(node, "SELF");
  result->written = Write(node);
  return result;
}

TEST(InteractionXml, ReadingDefaultsAndDroppedParts) {
  // A value that does not fit varType 3 drops its entry only.
  auto bad = ReadData(
      "<interactiveData>"
      "<entry title='a'><events><event eventType='atClick'><behaviour><target targetID='T'>"
      "<command name='Move'><param name='ByX' value='x' varType='3'/></command>"
      "</target></behaviour></event></events></entry>"
      "<entry title='b'/>"
      "<entry title='c'><events><event eventType='atClick'><behaviour><target targetID='T'>"
      "<command name='Move'><param name='ByX' value='7' varType='3'/>"
      "<param name='Big' value='12' varType='20'/><param name='On' value='0' varType='11'/>"
      "<param name='Odd' value='text' varType='9'/></command>"
      "</target></behaviour></event></events></entry>"
      "</interactiveData>");
  // Of a, b and c only the last two are left, so c is found at index 1 and the failure in a did
  // not stop the reading.
  ASSERT_EQ(bad->entries.GetCount(), 2);
  EXPECT_EQ(bad->entries.Items(0)->Title, "b");
  const TInteractiveCommand* move =
      bad->entries.Items(1)->FindTarget("atClick", "T")->Commands().FindByName("Move");
  // The varType decides the type of the value: 3 gives an int, 20 a 64-bit integer and 11 a bool.
  // With 9 the text is kept as a string.
  EXPECT_EQ(move->GetValue("ByX").metaType().id(), QMetaType::Int);
  EXPECT_EQ(move->GetValue("Big").metaType().id(), QMetaType::LongLong);
  EXPECT_EQ(move->GetValue("On"), QVariant(false));
  EXPECT_EQ(move->GetValue("Odd"), QVariant(QStringLiteral("text")));

  // Missing attributes take their defaults; an event without behaviours is not
  // kept; a missing event type is a click.
  auto defaults = ReadData(
      "<interactiveData><entry><area/><events>"
      "<event isChecked='1'><behaviour isWait='TRUE'><target targetID='SELF'/></behaviour></event>"
      "<event eventType='atLoad'/>"
      "</events></entry></interactiveData>");
  ASSERT_EQ(defaults->entries.GetCount(), 1);
  TInteractiveEntry* entry = defaults->entries.Items(0);
  EXPECT_TRUE(entry->Area().ID.isEmpty());
  // Two events were in the XML; the atLoad one had no behaviour and is gone.
  ASSERT_EQ(entry->Data()->Events().Count(), 1);
  TInteractiveEvent* event = entry->Data()->Events().Items(0);
  EXPECT_EQ(event->EventType, "atClick");
  // Both spellings used above count as true: 1 for isChecked and TRUE for isWait.
  EXPECT_TRUE(event->IsChecked);
  TInteractiveBehaviour* behaviour = event->Behaviours().Items(0);
  EXPECT_TRUE(behaviour->IsWait);
  // The two defaults differ. A behaviour read without an execution mode runs in sequence, while
  // one newly made in code runs in parallel.
  EXPECT_EQ(behaviour->ExecMode, TInteractiveExecuteMode::emSequence);
  EXPECT_EQ(TInteractiveBehaviour().ExecMode, TInteractiveExecuteMode::emParallel);
  // The target's ID equals the own ID passed to the export, which is what sets this mark.
  EXPECT_TRUE(defaults->written.contains("IsNeedReplaceAsSelfID=\"True\""));

  // Written events need behaviours too.
  TInteractiveEntries entries;
  auto made = std::make_unique<TInteractiveEntry>();
  made->Area().Coords = QRectF(0, 0, 10, 10);
  auto empty = std::make_unique<TInteractiveEvent>();
  empty->EventType = "atLoad";
  // Makes sure the event has no behaviours, whatever a new one starts with.
  empty->Behaviours().Clear();
  made->Data()->Events().Add(std::move(empty));
  entries.Add(std::move(made));
  pugi::xml_document out;
  pugi::xml_node node = out.append_child("interactiveData");
  entries.ExportXml(node, "SELF");
  EXPECT_FALSE(Write(node).contains("atLoad"));
}

TEST(InteractionXml, LinkSetDefaultsAndNames) {
  struct Case {
    const char* xml;
    TPageLinkEventType event;
    TFeskLinkAnimateType animate;
    int duration;
  };
  // The rows have no attributes, usable ones and unusable ones. An unknown name or a duration that
  // is not a number reads just like a missing attribute: click, no animation, 500. Letter case
  // does not matter, as atRightClick is accepted.
  const std::vector<Case> cases = {
      {"<links/>", TPageLinkEventType::AtClick, TFeskLinkAnimateType::AmNone, 500},
      {"<links eventType='atRightClick' animate='AmFade' animateDuration='90'/>",
       TPageLinkEventType::AtRightClick, TFeskLinkAnimateType::AmFade, 90},
      {"<links eventType='Hover' animate='Spin' animateDuration='soon'/>",
       TPageLinkEventType::AtClick, TFeskLinkAnimateType::AmNone, 500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xml);
    pugi::xml_document doc;
    doc.load_string(c.xml);
    TFeskLinks links;
    links.ImportFromXML(doc.document_element());
    EXPECT_EQ(links.EventType(), c.event);
    EXPECT_EQ(links.Animate(), c.animate);
    EXPECT_EQ(links.AnimateDuration(), c.duration);
    links.Clear();
    // Clear leaves 0, not the 500 that reading without the attribute gives.
    EXPECT_EQ(links.AnimateDuration(), 0);
  }
  // A link without title reads with an empty title, not the default one.
  TFeskMessageStrs strs;
  strs[TFeskMessageID::msgLink] = "Link";
  InstallMessageStrs(strs);
  // A link made in code takes its title from the installed strings, so they must be in place
  // before it is constructed.
  EXPECT_EQ(__TFeskLink().Title, "Link");
  pugi::xml_document doc;
  doc.load_string("<links eventType='AtDoubleClick'><link targetPageID='P'/></links>");
  TFeskLinks links;
  links.ImportFromXML(doc.document_element());
  ASSERT_EQ(links.Count(), 1);
  EXPECT_TRUE(links.Items(0)->Title.isEmpty());
  // The link element names no event of its own and takes the one given on the surrounding links
  // element.
  EXPECT_EQ(links.Items(0)->EventType, TPageLinkEventType::AtDoubleClick);
  EXPECT_EQ(links.Items(0)->AnimateDuration, 500);
  // Puts an empty table back, since CommandsAndTitles expects to start without a language.
  InstallMessageStrs(TFeskMessageStrs());
}

TEST(InteractionXml, LinkValidity) {
  struct Case {
    const char* name;
    TFeskLinkType type;
    QString target;
    QRectF area;
    bool include;
    bool valid, validPage;
  };
  const QRectF area(0, 0, 20, 10);
  // A page link needs both a target and an area. The way back is a valid link but leads to no
  // page, so only the first answer is true. An include link needs no area; what counts is that it
  // is applied.
  const std::vector<Case> cases = {
      {"page link", TFeskLinkType::ltPageLink, "P", area, false, true, true},
      {"page link without area", TFeskLinkType::ltPageLink, "P", QRectF(), false, false, false},
      {"page link without target", TFeskLinkType::ltPageLink, "", area, false, false, false},
      {"way back", TFeskLinkType::ltPageLink, "command:back", area, false, true, false},
      {"include applied", TFeskLinkType::ltIncludePage, "P", QRectF(), true, true, true},
      {"include not applied", TFeskLinkType::ltIncludePage, "P", area, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    __TFeskLink link;
    link.LinkType = c.type;
    link.SetTargetPageID(c.target);
    link.Area().Coords = c.area;
    link.IsApplyIncludePage = c.include;
    EXPECT_EQ(link.IsValidLink(), c.valid);
    EXPECT_EQ(link.IsValidPageLink(), c.validPage);
  }
  // The earlier of two overlapping links wins; edges: left/top in, right/bottom out.
  TFeskLinks links;
  for (const char* target : {"A", "B"}) {
    auto link = std::make_unique<__TFeskLink>();
    link->SetTargetPageID(target);
    // Both links get the same area, so only the order of adding can decide between them.
    link->Area().Coords = area;
    links.Add(std::move(link));
  }
  EXPECT_EQ(links.GetLinkByPoint({0, 0})->TargetPageID(), "A");
  EXPECT_EQ(links.GetLinkByPoint({20, 5}), nullptr);
  EXPECT_EQ(links.GetLinkByPoint({5, 10}), nullptr);
}

// Noted default commands, once made, equal those made at once, in the same
// order; a change made while noting makes the noted ones first.
TEST(InteractionXml, DeferredDefaultCommandsEqualThoseMadeAtOnce) {
  // Gives one line per command with each parameter's name, value and type. The type is included so
  // that the number 7 and the text 7 do not pass as equal.
  const auto describe = [](const TInteractiveCommandList& list) {
    QStringList lines;
    for (const auto& command : list) {
      QString line = command->CmdName + QLatin1Char(':');
      for (const auto& param : command->Params()) {
        line += QStringLiteral(" %1=%2(%3)").arg(param->ParamName, param->Value.toString(), param->Value.typeName());
      }
      lines << line;
    }
    return lines;
  };
  const auto build = [](TInteractiveCommandList& list, bool withExtra) {
    list.InitVisibilityCmd();
    list.InitMoveCmd();
    list.InitScaleCmd();
    list.InitResizeCmd();
    list.InitRotateCmd();
    list.InitSetColorCmd(0xFF00FF00);
    // Changing a parameter needs the Move command itself, so a list that is still noting has to
    // make the six commands noted so far. The two that follow are there as well when noting ends,
    // which gives 8 and not 6.
    if (withExtra) list.AssignParam("Move", "ByX", QString(), 7);
    list.InitSetTextColorCmd(0xFF102030);
    list.InitSetTextCmd("Hi");
  };
  for (bool withExtra : {false, true}) {
    SCOPED_TRACE(withExtra);
    TInteractiveCommandList now, later;
    build(now, withExtra);
    later.BeginDeferInits();
    build(later, withExtra);
    later.EndDeferInits();
    // Nothing is made while noting, unless a change asked for the list.
    EXPECT_EQ(later.Count(), withExtra ? 8 : 0);
    // Without the extra change all eight commands are made here; with it there is nothing left to
    // make.
    later.RealiseDeferredInits();
    EXPECT_EQ(describe(later), describe(now));
    EXPECT_EQ(later.Count(), 8);
    // Made once only.
    later.RealiseDeferredInits();
    EXPECT_EQ(later.Count(), 8);
  }
}

TEST(InteractionXml, DefaultCommandsWriteCommonParametersFirst) {
  TInteractiveCommandList list;
  list.InitMoveCmd();
  list.InitSetColorCmd(0xFF00FF00);
  list.InitSetTextCmd("Hi");
  // These six stand at the head of the parameters of each command, in this order. The order
  // matters because it is also the order in the written XML.
  const QStringList common = {"AniInterpolation", "AniDuration", "AniAutoReverse", "AniLoop",
                              "AniInterpolationTypeOut", "Delay"};
  for (int i = 0; i < list.Count(); ++i) {
    SCOPED_TRACE(list.Items(i)->CmdName.toStdString());
    QStringList names;
    for (const auto& param : list.Items(i)->Params()) names << param->ParamName;
    EXPECT_EQ(names.mid(0, 6), common);
  }
  // Write the Move command the way a target does and look at its parameters.
  TInteractiveEntries entries;
  auto entry = std::make_unique<TInteractiveEntry>();
  // Creates the event, behaviour and target in one step and returns pointers to all three; the
  // entry keeps owning them.
  TInteractiveRecord record = entry->CreateNewTarget("atClick", "T", true);
  record.Target->Commands().InitMoveCmd();
  record.Target->Commands().InitSetColorCmd(0xFF00FF00);
  // The commands are filled in before the entry is moved into the list.
  entries.Add(std::move(entry));
  pugi::xml_document doc;
  pugi::xml_node node = doc.append_child("interactiveData");
  entries.ExportXml(node, "S");
  const QByteArray text = Write(node);
  // The text ends with a line break and fixes the attribute order, so a changed layout fails as
  // surely as a changed value.
  EXPECT_TRUE(text.contains(
      "<param name=\"AniInterpolation\" value=\"1\" varType=\"3\" description=\"\" />\n"));
  EXPECT_TRUE(text.contains(
      "<param name=\"AniAutoReverse\" value=\"False\" varType=\"11\" description=\"\" />\n"));
  EXPECT_TRUE(text.contains(
      "<param name=\"ByX\" value=\"200\" varType=\"3\" description=\"\" />\n"));
  // 0xFF00FF00 is 4278255360, above the largest signed 32-bit value of 2147483647, so the colour
  // is written with the 64-bit varType 20.
  EXPECT_TRUE(text.contains(
      "<param name=\"ToValue\" value=\"4278255360\" varType=\"20\" description=\"\" />\n"));
  // Set Color acts at once: its AniInterpolation is 0, in first place.
  const TInteractiveCommand* color = list.FindByName("Set Color");
  EXPECT_EQ(color->Params().Items(0)->ParamName, "AniInterpolation");
  EXPECT_EQ(color->GetValue("AniInterpolation").toInt(), 0);
  EXPECT_EQ(list.FindByName("Set Text")->GetValue("ToValue"), QVariant(QStringLiteral("Hi")));
}

TEST(InteractionXml, CommandsAndTitles) {
  TInteractiveCommand command;
  // A new command already answers 0 for Delay, while a name it does not know gives a null value.
  EXPECT_EQ(command.GetValue("Delay"), QVariant(0));
  EXPECT_TRUE(command.GetValue("Other").isNull());
  TInteractiveCommandList list;
  // The list is empty, so this makes both the command and its parameter.
  list.AssignParam("Move", "ByX", "", 5);
  TInteractiveCommand* move = list.FindByName("Move");
  QStringList changes;
  // The handler receives the new value before the old one; the text built here turns them round.
  move->OnValueChange = [&](const QString& name, const QVariant& now, const QVariant& before) {
    changes << QStringLiteral("%1:%2->%3").arg(name, before.toString(), now.toString());
  };
  // Of the three calls only the last is reported. Setting 5 over 5 is no change, and a missing
  // parameter is neither reported nor added.
  move->SetValue("ByX", 5);
  move->SetValue("Missing", 1);
  move->SetValue("ByX", 8);
  EXPECT_EQ(changes, QStringList({"ByX:5->8"}));
  EXPECT_FALSE(move->Params().HasParam("Missing"));

  EXPECT_TRUE(GetCommandTitle("Move").isEmpty());  // no language yet
  TFeskMessageStrs strs;
  strs[TFeskMessageID::msgMove] = "Move";
  strs[TFeskMessageID::msgScale] = "Zoom";
  InstallMessageStrs(strs);
  EXPECT_EQ(move->GetTitle(), "Move");
  EXPECT_EQ(GetCommandTitle("Scale"), "Zoom");
  // Command names are matched with their letter case, unlike the names of enumeration values.
  EXPECT_TRUE(GetCommandTitle("move").isEmpty());
  EXPECT_EQ(InteractiveCommandNames().size(), 13);
  EXPECT_TRUE(GetCommandIsFire("Switch Stack Panel"));
  EXPECT_FALSE(GetCommandIsFire("Set Text Color"));
  InstallMessageStrs(TFeskMessageStrs());
}

TEST(InteractionXml, EntryEditing) {
  TInteractiveEntry entry;
  // A target without an ID is refused with an exception.
  EXPECT_THROW(entry.CreateNewTarget("atClick", "", true), Exception);
  entry.Area().Coords = QRectF(QPointF(0, 0), QPointF(120.5, 40));
  // An area alone does not make an entry valid; the target created next does.
  EXPECT_FALSE(entry.IsValidEntry());
  TInteractiveRecord a = entry.CreateNewTarget("atClick", "T1", true);
  // The same event and target ID find the existing target instead of making a second one. Passing
  // false does not clear the check mark set by the first call, as tested below.
  TInteractiveRecord again = entry.CreateNewTarget("atClick", "T1", false);
  EXPECT_EQ(a.Target, again.Target);
  // Master points from the target back to the behaviour that holds it.
  EXPECT_EQ(a.Target->Master, a.Behaviour);
  EXPECT_TRUE(a.Event->IsChecked);
  EXPECT_TRUE(entry.IsValidEntry());
  EXPECT_TRUE(entry.ContainsPoint({0, 0}));
  // The area reaches from 0 to 120.5, and the right edge itself lies outside, as it does for
  // links.
  EXPECT_FALSE(entry.ContainsPoint({120.5, 10}));
  a.Target->Commands().InitVisibilityCmd();
  entry.EditInteractiveCmdParam("atClick", "T1", "Change Visibility", "Value", 0);
  EXPECT_EQ(a.Target->Commands().FindByName("Change Visibility")->GetValue("Value").toInt(), 0);
  EXPECT_TRUE(entry.ExistTargetCmdName("atClick", "Change Visibility"));
  EXPECT_TRUE(entry.RemoveInteractiveCmd("atClick", "T1", "Change Visibility"));
  // The command is already gone, so the second removal reports that nothing was found.
  EXPECT_FALSE(entry.RemoveInteractiveCmd("atClick", "T1", "Change Visibility"));
  // Removing the only target takes its behaviour and event along.
  entry.CreateNewTarget("atLoad", "T2", false);
  // The pointers in a lead to what is removed here and are not used after this.
  entry.RemoveTargetByID("T1");
  ASSERT_EQ(entry.Data()->Events().Count(), 1);
  EXPECT_EQ(entry.Data()->Events().Items(0)->EventType, "atLoad");
  // Copying the data needs a destination; null is answered with an exception.
  EXPECT_THROW(entry.Data()->AssignTo(nullptr), EOlvarError);
}

}  // namespace
}  // namespace tavlo
