/*
 * Checks the element a component writes for itself and what it takes back from one. Most tests go
 * round in a circle: set values, write them into a "control" element, read that into a second
 * component and compare. Values equal to the type's default are left out, so the tests look at
 * which children exist as well as at their text. Others feed hand-written elements to the reader
 * to fix what happens with missing, unreadable or mismatched content.
 */
#include <pugixml.hpp>
#include <sstream>

#include "component_test_support.h"
#include "core/component_state.h"
#include "foundation/errors.h"

namespace tavlo::test {
namespace {

// A missing child gives empty text, the same as an empty one. Tests that must tell the two apart
// look at the node itself.
QString Child(const pugi::xml_node& node, const char* name) {
  return QString::fromUtf8(node.child(name).child_value());
}

// Keeps document order, so comparing with a list checks the order of the children as well as their
// presence.
QStringList ChildNames(const pugi::xml_node& node) {
  QStringList names;
  for (const pugi::xml_node child : node.children()) names << QString::fromUtf8(child.name());
  return names;
}

// Owns the document behind the nodes that Write() returns. A pugi node is just a handle, so it
// stays usable as long as this fixture's document does.
class ComponentXml : public ComponentTest {
 protected:
  // Appends a new "control" on each call, so a second write does not touch the element of the
  // first.
  pugi::xml_node Write(TFeskComponent& com) {
    pugi::xml_node node = doc.append_child("control");
    com.ComPropertyToXML(node);
    return node;
  }
  pugi::xml_document doc;
};

// Fractions are rounded, and halves go to the even neighbour: 10.5 becomes 10, 11.5 becomes 12 and
// 100.5 becomes 100. No repeatID attribute appears because none was set.
TEST_F(ComponentXml, DefaultComponentWritesOnlyItsAttributes) {
  auto com = Make(QStringLiteral("Button"));
  com->SetBounds(QRectF(10.5, 11.5, 100.5, 24));
  com->SetZOrder(3);
  const pugi::xml_node node = Write(*com);
  EXPECT_EQ(ChildNames(node), QStringList());
  QStringList attributes;
  for (const pugi::xml_attribute a : node.attributes()) {
    attributes << QString::fromUtf8(a.name()) + "=" + QString::fromUtf8(a.value());
  }
  EXPECT_EQ(attributes, (QStringList{"controlID=" + kRootGroupID, "controlTypeID=Button", "x=10",
                                     "y=12", "w=100", "h=24", "zOrder=3"}));
}

// The setters are called in another order than the children appear in, so the expected list proves
// a fixed writing order. The auto-size setting is left alone and has no child.
TEST_F(ComponentXml, NonDefaultValuesWriteTheirChildrenInOrderAndReadBack) {
  auto com = Make(QStringLiteral("Button"));
  com->SetCaption(QStringLiteral("browser bar"));
  // White with zero alpha differs from the opaque default 0xFFFFFFFF, so it has to be written;
  // 0x00FFFFFF is 16777215 in decimal.
  com->SetColor(0x00FFFFFFu);
  com->SetBorderColor(0xFFFF0000u);
  com->SetIsLocked(true, false);
  com->SetIsShow(false);
  com->SetSizeLocked(true);
  com->SetBorderVisible(false);
  com->SetStatus(TFeskComStatus2::MsDisabled);
  const TRange half(0.5f, 0, 1, 0.1f);
  com->SetAlpha(&half);
  com->SetIsCommentCom(true);
  com->SetCanMove(false);
  com->SetAlias(QStringLiteral("my [alias]"));
  const TRange turn(90, -360, 360, 1);
  com->SetRotation(&turn);
  com->SetExternalURL(QStringLiteral("https://example.org/#top"));
  com->SetRemarkText(QStringLiteral("two\r\nlines"));
  com->SetShowVerticalScrollBar(true);
  // Progress loses its fraction instead of being rounded: 37.8 is written as 37 and therefore
  // reads back as 37.
  const TRange progress(37.8f, 0, 100, 10);
  com->SetVScrollProgress(&progress);
  com->SetShowHorizontalScrollBar(true);
  com->SetHScrollProgress(&progress);
  com->SetShadowColor(0xFF00FF00u);
  const TRange offset(5, 0, 10, 1);
  com->SetShadowOffset(&offset);
  const TRange angle(90, 0, 360, 45);
  com->SetShadowAngle(&angle);
  const TRange blur(0.25f, 0, 1, 0.1f);
  com->SetShadowBlur(&blur);
  com->SetUseShadowEffect(true);
  com->SetRepeatID(QStringLiteral("R1"));

  const pugi::xml_node node = Write(*com);
  EXPECT_EQ(ChildNames(node),
            (QStringList{"isShow", "caption", "locked", "sizeLocked", "color", "borderColor",
                         "borderVisible", "status", "opacity", "isCommentCom", "canMove", "alias",
                         "rotation", "externalURL", "remarkText", "verticalScrollbarShow",
                         "verticalScrollbarProgress", "horizontalScrollbarShow",
                         "horizontalScrollbarProgress", "UseShadowEffect", "ShadowColor",
                         "ShadowOffset", "ShadowAngle", "ShadowBlur"}));
  EXPECT_EQ(QString::fromUtf8(node.attribute("repeatID").value()), "R1");
  // Texts are stored URL-encoded: a space becomes a plus, brackets and line ends become percent
  // codes. Reading has to reverse this, which the second component shows below.
  EXPECT_EQ(Child(node, "caption"), "browser+bar");
  EXPECT_EQ(Child(node, "color"), "16777215");
  EXPECT_EQ(Child(node, "borderColor"), "4294901760");
  EXPECT_EQ(Child(node, "locked"), "True");
  EXPECT_EQ(Child(node, "status"), "MsDisabled");
  EXPECT_EQ(Child(node, "opacity"), "0.5");
  EXPECT_EQ(Child(node, "alias"), "my+%5Balias%5D");
  EXPECT_EQ(Child(node, "remarkText"), "two%0D%0Alines");
  EXPECT_EQ(Child(node, "verticalScrollbarProgress"), "37");
  EXPECT_EQ(Child(node, "ShadowBlur"), "0.25");

  auto back = Make(QStringLiteral("Button"));
  back->ComXMLToProperty(node);
  EXPECT_EQ(back->Caption(), "browser bar");
  EXPECT_EQ(back->Color(), 0x00FFFFFFu);
  EXPECT_EQ(back->BorderColor(), 0xFFFF0000u);
  EXPECT_TRUE(back->Locked());
  EXPECT_FALSE(back->IsShow());
  // The stored isShow sets both flags, the component's own and the one for its parent.
  EXPECT_FALSE(back->IsShowInParent());
  EXPECT_TRUE(back->SizeLocked());
  EXPECT_FALSE(back->BorderVisible());
  EXPECT_EQ(back->Status(), TFeskComStatus2::MsDisabled);
  EXPECT_DOUBLE_EQ(back->opacity(), 0.5);
  EXPECT_EQ(back->Alias(), "my [alias]");
  EXPECT_DOUBLE_EQ(back->rotation(), 90);
  EXPECT_EQ(back->ExternalURL(), "https://example.org/#top");
  EXPECT_EQ(back->RemarkText(), "two\r\nlines");
  EXPECT_FLOAT_EQ(back->VScrollProgress()->Value, 37);
  EXPECT_TRUE(back->UseShadowEffect());
  // Reading a shadow that is switched on must also create its effect, not just store the flag.
  ASSERT_NE(back->ShadowEffect(), nullptr);
  EXPECT_FLOAT_EQ(back->ShadowParams().Direction, 90);
  EXPECT_FLOAT_EQ(back->ShadowParams().Distance, 5);
  EXPECT_EQ(back->RepeatID(), "R1");
  // Written again, the element is the same but for the identity.
  pugi::xml_document again;
  pugi::xml_node copy = again.append_child("control");
  back->ComPropertyToXML(copy);
  EXPECT_EQ(Text(copy), Text(node));
}

// The caption is set to another text first, so the result shows that reading resets it and does
// not simply leave it alone.
TEST_F(ComponentXml, EmptyOrMissingCaptionReadsTheDisplayName) {
  auto com = Make(QStringLiteral("Image"));
  pugi::xml_document source;
  ASSERT_TRUE(source.load_string(
      "<control controlTypeID='Image' x='1' y='2' w='30' h='40'><caption></caption></control>"));
  com->SetCaption(QStringLiteral("other"));
  com->ComXMLToProperty(source.first_child());
  EXPECT_EQ(com->Caption(), com->GetDisplayName());
  EXPECT_EQ(com->Position(), QPointF(1, 2));
  EXPECT_EQ(com->Size(), QSizeF(30, 40));
}

TEST_F(ComponentXml, TypeDefaultsDecideWhatIsWritten) {
  // An image's border is off by default; a locked image writes "locked".
  auto image = Make(QStringLiteral("Image"));
  image->SetIsLocked(true, false);
  image->SetBorderVisible(false);
  pugi::xml_node node = Write(*image);
  EXPECT_EQ(ChildNames(node), QStringList{"locked"});
  EXPECT_EQ(Child(node, "locked"), "True");
  // The same property behaves the other way round for a button, whose border is on by default:
  // there "False" is written, here "True".
  image->SetBorderVisible(true);
  node = Write(*image);
  EXPECT_EQ(Child(node, "borderVisible"), "True");
}

// A size of -1 is replaced while reading by the measured size for the page's platform, so one
// element gives 100 by 24 on the web and 78 by 36 on a mobile page.
TEST_F(ComponentXml, MinusOneSizeTakesTheModelsMeasuredSize) {
  pugi::xml_document source;
  ASSERT_TRUE(source.load_string("<control controlTypeID='Button' x='0' y='0' w='-1' h='-1'/>"));
  auto web = Make(QStringLiteral("Button"), TFeskPlatform::MtWeb);
  web->ComXMLToProperty(source.first_child());
  EXPECT_EQ(web->Size(), QSizeF(100, 24));
  auto mobile = Make(QStringLiteral("Button"), TFeskPlatform::MtMobile);
  mobile->ComXMLToProperty(source.first_child());
  EXPECT_EQ(mobile->Size(), QSizeF(78, 36));
}

// The numbers must be whole: "1.5" reads as 0, not as 1, just like the letters. None of this
// raises an error.
TEST_F(ComponentXml, UnreadableAttributesReadAsZeroAndUnknownStatusAsEnabled) {
  pugi::xml_document source;
  ASSERT_TRUE(source.load_string("<control controlTypeID='Button' x='a' y='1.5' w='50' h='50' "
                                 "zOrder='z'><status>Nonsense</status></control>"));
  auto com = Make(QStringLiteral("Button"));
  // Starts from the other status, so MsEnabled at the end must come from the reader's fallback.
  com->SetStatus(TFeskComStatus2::MsDisabled);
  com->ComXMLToProperty(source.first_child());
  EXPECT_EQ(com->Position(), QPointF(0, 0));
  EXPECT_EQ(com->ZOrder(), 0);
  EXPECT_EQ(com->Status(), TFeskComStatus2::MsEnabled);
}

// The last attribute records the kind of the value, which the reader needs to turn the text back
// into the right type. In these rows a text gives 256, an unsigned colour 20, a fractional number
// 4, a truth value 11 and a whole number 3.
TEST_F(ComponentXml, StatesAreWrittenWithTheirVariantKinds) {
  auto com = Make(QStringLiteral("Button"));
  pugi::xml_node node = Write(*com);
  EXPECT_FALSE(node.child("states"));

  TFeskComState text(QStringLiteral("Text"), QStringLiteral("state_mouseOver"));
  text.SetIsChecked(true);
  text.SetValue(QStringLiteral("hello world"));
  TFeskComState color(QStringLiteral("Color"), QStringLiteral("state_mouseDown"));
  color.SetValue(QVariant(quint32(0xFFFF0000u)));
  TFeskComState alpha(QStringLiteral("Alpha100"), QStringLiteral("state_mouseOver"));
  alpha.SetIsChecked(true);
  alpha.SetValue(QVariant(40.5));
  TFeskComState shown(QStringLiteral("IsShow"), QStringLiteral("state_mouseDown"));
  shown.SetValue(false);
  TFeskComState size(QStringLiteral("TextSize"), QStringLiteral("state_mouseOver"));
  size.SetValue(14);
  // The order of adding is the order of the rows and of the states read back, so the checks may go
  // by index.
  for (const TFeskComState* s : {&text, &color, &alpha, &shown, &size}) com->States()->Add(*s);
  node = Write(*com);
  ASSERT_EQ(ChildNames(node).value(0), "states");
  QStringList rows;
  for (const pugi::xml_node state : node.child("states").children("state")) {
    // A row joins the attribute values in their written order: property, state type, checked flag,
    // value and kind.
    QStringList row;
    for (const pugi::xml_attribute a : state.attributes()) row << QString::fromUtf8(a.value());
    rows << row.join('|');
  }
  EXPECT_EQ(rows, (QStringList{"Text|state_mouseOver|True|hello+world|256",
                               "Color|state_mouseDown|False|4294901760|20",
                               "Alpha100|state_mouseOver|True|40.5|4",
                               "IsShow|state_mouseDown|False|False|11",
                               "TextSize|state_mouseOver|False|14|3"}));

  auto back = Make(QStringLiteral("Button"));
  back->ComXMLToProperty(node);
  ASSERT_EQ(back->States()->Count(), 5);
  EXPECT_EQ(back->States()->Items(0)->Value(), QVariant(QStringLiteral("hello world")));
  EXPECT_TRUE(back->States()->Items(0)->IsChecked());
  // The colour returns as the positive number 4294901760, so code that needs the 32-bit form has
  // to convert it.
  EXPECT_EQ(back->States()->Items(1)->Value().toLongLong(), 4294901760LL);
  EXPECT_FALSE(back->States()->Items(1)->IsChecked());
  EXPECT_DOUBLE_EQ(back->States()->Items(2)->Value().toDouble(), 40.5);
  EXPECT_EQ(back->States()->Items(3)->Value(), QVariant(false));
  EXPECT_EQ(back->States()->Items(4)->Value(), QVariant(14));
}

// States are read one after another: 5 converts, the text for Alpha100 is replaced, and "big"
// fails as a whole number and raises. The fourth state is never reached, and the two already added
// stay, so a caller that catches the error holds a partly read component.
TEST_F(ComponentXml, StateValueThatDoesNotConvertRaisesKeepingEarlierStates) {
  pugi::xml_document source;
  ASSERT_TRUE(source.load_string(
      "<control controlTypeID='Button' x='0' y='0' w='50' h='50'><states>"
      "<state propName='Color' stateType='state_mouseOver' isChecked='True' value='5' varType='3'/>"
      "<state propName='Alpha100' stateType='state_mouseDown' value='text' varType='256'/>"
      "<state propName='TextSize' stateType='state_mouseDown' value='big' varType='3'/>"
      "<state propName='Color' stateType='state_mouseDown' value='6' varType='3'/>"
      "</states></control>"));
  auto com = Make(QStringLiteral("Button"));
  EXPECT_THROW(com->ComXMLToProperty(source.first_child()), EConvertError);
  ASSERT_EQ(com->States()->Count(), 2);
  EXPECT_EQ(com->States()->Items(0)->Value(), QVariant(5));
  // A text value of "Alpha100" stands for the current opacity in percent.
  EXPECT_FLOAT_EQ(com->States()->Items(1)->Value().toFloat(), 100);
}

// A new component does hold one link and one entry, but neither has a target or an event, so
// nothing is written for them.
TEST_F(ComponentXml, LinksAndEntriesAreWrittenOnlyWhenTheyLeadSomewhere) {
  auto com = Make(QStringLiteral("Button"));
  com->SetSize(QSizeF(40, 20));
  pugi::xml_node node = Write(*com);
  EXPECT_FALSE(node.child("links"));
  EXPECT_FALSE(node.child("interactiveData"));
  // Reading an element without them keeps the defaults.
  auto back = Make(QStringLiteral("Button"));
  back->ComXMLToProperty(node);
  // Exactly one of each remains: reading neither clears the defaults nor adds to them when the
  // elements are absent.
  EXPECT_EQ(back->Links()->Count(), 1);
  EXPECT_EQ(back->InteractiveEntries()->GetCount(), 1);
}

// Writing depends on the target and the event, not on whether the area is usable. Otherwise a
// control shrunk to nothing would lose its links on saving.
TEST_F(ComponentXml, TargetedLinkAndEntryWithEventSurviveEvenWithEmptyAreas) {
  auto target = Make(QStringLiteral("Shape"));
  // A known identity is needed because the entry is later looked up by the target's ID.
  target->ResetID(QStringLiteral("T1"));
  auto com = Make(QStringLiteral("Button"), TFeskPlatform::MtMobile);
  com->Links()->Items(0)->SetTargetPageID(QStringLiteral("PAGE-1"));
  com->Links()->Items(0)->Area().Coords = QRectF();
  TInteractiveEntry* entry = com->InteractiveEntries()->Items(0);
  entry->Area().Coords = QRectF();
  const QString cmdName = target->InteractiveCmdsSupported()->Items(0)->CmdName;
  com->AddInteractiveCmd(entry, QStringLiteral("atClick"), true, cmdName, target.get());
  // Confirms the starting point: with empty areas neither the link nor the entry counts as
  // available, so the writing below cannot rest on that.
  ASSERT_FALSE(com->Links()->HasAvailablePageLink());
  ASSERT_FALSE(com->InteractiveEntries()->HasAvailableEntry());

  pugi::xml_node node = Write(*com);
  ASSERT_TRUE(node.child("links"));
  ASSERT_TRUE(node.child("interactiveData"));
  auto back = Make(QStringLiteral("Button"), TFeskPlatform::MtMobile);
  back->ComXMLToProperty(node);
  ASSERT_EQ(back->Links()->Count(), 1);
  EXPECT_EQ(back->Links()->Items(0)->TargetPageID(), "PAGE-1");
  ASSERT_EQ(back->InteractiveEntries()->GetCount(), 1);
  // The target is found by event name and component ID, so both have to survive the trip through
  // the element.
  EXPECT_NE(back->InteractiveEntries()->Items(0)->FindTarget(QStringLiteral("atClick"),
                                                             QStringLiteral("T1")),
            nullptr);
  // Growing again makes both valid.
  back->SetSize(QSizeF(40, 20));
  // Setting the size alone is not relied on for the areas; this call fits them to the new
  // rectangle.
  back->UpdateDefaultLinkArea();
  EXPECT_TRUE(back->Links()->HasAvailablePageLink());
  EXPECT_TRUE(back->InteractiveEntries()->HasAvailableEntry());
}

// Both components read the same element, so the lost transition is due to the page's platform and
// not to the writing.
TEST_F(ComponentXml, LinksReadOnADesktopPageLoseTheirTransition) {
  auto com = Make(QStringLiteral("Button"), TFeskPlatform::MtMobile);
  com->Links()->SetAnimate(TFeskLinkAnimateType::AmFade);
  com->Links()->Items(0)->SetTargetPageID(QStringLiteral("P"));
  const pugi::xml_node node = Write(*com);
  auto mobile = Make(QStringLiteral("Button"), TFeskPlatform::MtMobile);
  mobile->ComXMLToProperty(node);
  EXPECT_EQ(mobile->Links()->Animate(), TFeskLinkAnimateType::AmFade);
  auto desktop = Make(QStringLiteral("Button"), TFeskPlatform::MtDesktop);
  desktop->ComXMLToProperty(node);
  EXPECT_EQ(desktop->Links()->Animate(), TFeskLinkAnimateType::AmNone);
}

// The child and attribute added by hand stand for leftovers. The second write has to empty the
// node first, or they would remain and the texts would differ.
TEST_F(ComponentXml, WritingTwiceIntoOneNodeGivesTheSameElement) {
  auto com = Make(QStringLiteral("Button"));
  com->SetCaption(QStringLiteral("x"));
  com->States()->Add(TFeskComState(QStringLiteral("Color"), QStringLiteral("state_mouseOver")));
  com->Links()->Items(0)->SetTargetPageID(QStringLiteral("P"));
  pugi::xml_node node = Write(*com);
  node.append_child("stale").text().set("1");
  node.append_attribute("old") = "1";
  // Taken from GetXmlNode() because the node itself already carries the leftovers at this point.
  const std::string first = Text(com->GetXmlNode());
  com->ComPropertyToXML(node);
  EXPECT_EQ(Text(node), first);
  EXPECT_EQ(Text(com->GetXmlNode()), first);
}

// The type is checked before anything is applied, so after the refusal caption and position are
// unchanged. Once the type matches, the same element is taken over except for its controlID: the
// component stays "OWN" and does not become "OTHER".
TEST_F(ComponentXml, SetXmlNodeKeepsTheIdentityAndRefusesAnotherType) {
  auto com = Make(QStringLiteral("Button"));
  com->ResetID(QStringLiteral("OWN"));
  com->SetCaption(QStringLiteral("before"));
  pugi::xml_document source;
  ASSERT_TRUE(source.load_string("<control controlID='OTHER' controlTypeID='Shape' x='5' y='5' "
                                 "w='50' h='50'><caption>after</caption></control>"));
  try {
    com->SetXmlNode(source.first_child());
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Type different, cannot set this value to component xml data.");
  }
  EXPECT_EQ(com->Caption(), "before");
  EXPECT_EQ(com->Position(), QPointF(0, 0));

  source.first_child().attribute("controlTypeID") = "Button";
  com->SetXmlNode(source.first_child());
  EXPECT_EQ(com->Caption(), "after");
  EXPECT_EQ(com->Position(), QPointF(5, 5));
  EXPECT_EQ(com->ID(), "OWN");
  // Drawing must be enabled after the load; a suspension left open would keep the component from
  // being painted.
  EXPECT_TRUE(com->IsDrawingEnabled());
  EXPECT_EQ(QString::fromUtf8(com->GetXmlNode().attribute("controlID").value()), "OWN");
}

}  // namespace
}  // namespace tavlo::test
