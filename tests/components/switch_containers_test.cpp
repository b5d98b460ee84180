/*
 * Tests panels that stack several layers and show one at a time, and the scroll areas those layers
 * are made of. A fixture creates components on a shared test page through the same root and worker
 * the editor classes use, with an undo manager attached, so each test edits a live component and
 * then reads back its children, its XML or its generated commands. Switching, deleting, linking
 * and animating act on the current layer, which is why many tests select an index first. Appending
 * also changes that index, so a panel built with several layers starts on its last one.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QTest>

#include "components/base/component_commands.h"
#include "components/containers/content_panel.h"
#include "components/containers/scroll_area.h"
#include "components/containers/scroll_view.h"
#include "components/containers/stack_panel.h"
#include "components/basic/basic_kinds.h"
#include "core/page_links.h"
#include "core/undo_manager.h"
#include "foundation/runtime_options.h"
#include "page_kinds_test_support.h"

namespace tavlo::test {
namespace {

class SwitchContainersTest : public PageKindsTest {
 protected:
  // The kinds must be registered before a test asks the root for one by name. The undo manager
  // needs a page ID as well as the worker, because the deletion tests undo through it.
  SwitchContainersTest() {
    RegisterBasicKinds(FeskFactory());
    worker.undoManager = &undo;
    undo.SetPageID(QStringLiteral("PAGE-1"));
  }
  // The undo manager is a member of this class, so it is destroyed before the base class part that
  // holds the worker. Clearing the pointer here keeps the worker from pointing at a dead object
  // while the base is torn down.
  ~SwitchContainersTest() override { worker.undoManager = nullptr; }

  // Creates a component at (10, 10) on the page and returns it as T, or null when the created
  // component is not a T. The platform is set first because defaults can depend on it, and it
  // stays set on the worker until the next call.
  template <typename T>
  T* New(const QString& type, TFeskPlatform platform = TFeskPlatform::MtWeb) {
    worker.platform = platform;
    return qobject_cast<T*>(root->CreateNewCom(type, QPointF(10, 10), false, QString()));
  }
  // Appends until the count is reached, so the layer a new panel already has counts too:
  // NewPanel(3) appends twice and leaves index 2 current, while NewPanel(1) appends nothing.
  TFeskContentPanel* NewPanel(int layers = 1) {
    auto* panel = New<TFeskContentPanel>(QStringLiteral("ContentPanel"));
    while (panel->GetItemCount() < layers) panel->AppendPanel();
    return panel;
  }
  // The names come in child order, not in drawing order, so a changed z value does not change the
  // result.
  static QStringList Aliases(TFeskGroup* group) {
    QStringList names;
    for (TFeskComponent* com : group->Items()) names << com->Alias();
    return names;
  }
  // The element a component writes, as text.
  static pugi::xml_node Written(TFeskComponent* com, pugi::xml_document& doc) {
    // The returned node belongs to the caller's document and is valid only while that document
    // lives.
    pugi::xml_node node = doc.append_child("control");
    com->ComPropertyToXML(node);
    return node;
  }
  // The first entry's "atFire" commands as "command@target k=v ..." lines,
  // with the parameters the expected line of the same place names.
  static QStringList FireCommands(TFeskComponent* com, const QStringList& expected) {
    // The size of the result so far picks the expected line whose parameters are read. A command
    // beyond the expected list gets an empty line from value(), so it is still reported as
    // "name@target" and the comparison fails on it.
    QStringList lines;
    TInteractiveEvent* fire = com->InteractiveEntries()->Items(0)->Data()->GetEvent(QStringLiteral("atFire"));
    if (fire == nullptr) return lines;
    for (const auto& behaviour : fire->Behaviours()) {
      for (const auto& target : behaviour->Targets()) {
        for (const auto& cmd : target->Commands()) {
          TFeskComponent* t = target->TargetCom();
          // Targets without an alias are named by their caption, so a line still tells which
          // component is meant.
          QString line = cmd->CmdName + QLatin1Char('@') + (t->Alias().isEmpty() ? t->Caption() : t->Alias());
          const QString want = expected.value(lines.size());
          for (const QString& pair : want.split(QLatin1Char(' '))) {
            // Splitting at spaces also cuts names such as "Layer 1" and "Change Visibility" apart.
            // Those pieces hold no "=" and are skipped, while "FromX=-300" gives the name FromX,
            // whose actual value is then read from the command.
            const QString name = pair.section(QLatin1Char('='), 0, 0);
            if (!pair.contains(QLatin1Char('='))) continue;
            line += QStringLiteral(" %1=%2").arg(name, cmd->GetValue(name).toString());
          }
          EXPECT_EQ(target->ExecMode, TInteractiveExecuteMode::emSequence);
          EXPECT_TRUE(cmd->IsChecked);
          lines << line;
        }
      }
    }
    return lines;
  }

  // Takes the address of the base class's worker, which is already constructed when this member is
  // initialised.
  TUndoManager undo{&worker};
};

// A new layer's number is the layer count after appending. Names are therefore not unique:
// deleting "Layer 1" of two leaves "Layer 2", and the next append makes the count 2 again, giving
// a second "Layer 2".
TEST_F(SwitchContainersTest, LayersAreNamedByTheirCountNotBySequence) {
  TFeskContentPanel* panel = NewPanel();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(Aliases(panel), QStringList({QStringLiteral("Layer 1")}));
  EXPECT_EQ(panel->GetSelectedIndex(), 0);
  panel->AppendPanel();
  panel->AppendPanel();
  EXPECT_EQ(Aliases(panel), QStringList({QStringLiteral("Layer 1"), QStringLiteral("Layer 2"), QStringLiteral("Layer 3")}));
  EXPECT_EQ(panel->GetSelectedIndex(), 2);
  EXPECT_EQ(panel->Layer(1)->ViewPort()->Alias(), QStringLiteral("viewPort"));
  // A layer fills the panel, so both sizes must agree without a layout call from the test.
  EXPECT_EQ(panel->Layer(1)->Size(), panel->Size());

  TFeskContentPanel* second = NewPanel(2);
  second->SetSelectedIndex(0);
  second->DeleteSelectedPanel();
  second->AppendPanel();
  EXPECT_EQ(Aliases(second), QStringList({QStringLiteral("Layer 2"), QStringLiteral("Layer 2")}));
}

// Deleting index 1 of three moves "Layer 3" down into index 1, so the index stays and the layer
// changes. Deleting index 1 of two leaves no such index, and the selection falls back to 0.
TEST_F(SwitchContainersTest, DeletingTheCurrentLayerSelectsTheOneAtItsIndexOrTheLast) {
  struct Case {
    int layers;
    int current;
    int expected;
    QString shown;
  };
  const Case cases[] = {{3, 1, 1, QStringLiteral("Layer 3")}, {2, 1, 0, QStringLiteral("Layer 1")}};
  for (const Case& c : cases) {
    TFeskContentPanel* panel = NewPanel(c.layers);
    panel->SetSelectedIndex(c.current);
    // Deletion goes through the assist action instead of DeleteSelectedPanel, and the action acts
    // on the current layer without taking a value.
    panel->SetValue(TFeskComAssistActionKind::asDelete, QVariant());
    EXPECT_EQ(panel->GetItemCount(), c.layers - 1);
    EXPECT_EQ(panel->GetSelectedIndex(), c.expected);
    EXPECT_EQ(panel->SelectedItem()->Alias(), c.shown);
    // The shown layer is the one drawn on top, so after a deletion the newly selected layer must
    // have been raised above its remaining siblings.
    for (TFeskComponent* other : panel->Items()) {
      if (other != panel->SelectedItem()) {
        EXPECT_GT(panel->SelectedItem()->zValue(), other->zValue());
      }
    }
    // One undo brings the layer back.
    undo.Undo();
    EXPECT_EQ(panel->GetItemCount(), c.layers);
  }
}

// A panel never stays behind without layers: deleting its single layer removes the panel itself,
// and one undo must restore both.
TEST_F(SwitchContainersTest, DeletingTheOnlyLayerDeletesExactlyThePanelInOneUndoableStep) {
  TFeskContentPanel* panel = NewPanel();
  TFeskComponent* other = root->CreateNewCom(QStringLiteral("Button"), QPointF(400, 400), false, QString());
  const QString id = panel->ID();
  panel->SetValue(TFeskComAssistActionKind::asDelete, QVariant());
  // Whatever is selected meanwhile is not what goes.
  root->SelOneItem(other);
  // The removal may happen only once events are processed, so the test polls for up to five
  // seconds. The lookup goes by ID because the old pointer may be gone by then.
  EXPECT_TRUE(QTest::qWaitFor([&] { return static_cast<bool>(root->GetComByID(id, true) == nullptr); }, 5000));
  EXPECT_NE(root->GetComByID(other->ID(), true), nullptr);
  undo.Undo();
  // The panel is looked up again by its ID instead of through the old pointer, so undo has to
  // restore the same ID.
  auto* back = qobject_cast<TFeskContentPanel*>(root->GetComByID(id, true));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetItemCount(), 1);
}

// Linking goes to the layer at the current index, here 1. Besides the target, the layer takes over
// the page's name as alias, caption and prompt.
TEST_F(SwitchContainersTest, TheLinkPanelSetsTheCurrentLayersPage) {
  TFeskPage* p3 = document->AddPage(document->GetMainModule(), QStringLiteral("P3"));
  TFeskContentPanel* panel = NewPanel(2);
  panel->SetSelectedIndex(1);
  __TFeskLink picked;
  picked.SetTargetPageID(p3->ID());
  panel->SetLinktoChildren(&picked);
  TFeskScrollArea* layer = panel->Layer(1);
  ASSERT_NE(layer->ViewPortLink(), nullptr);
  EXPECT_EQ(layer->ViewPortLink()->TargetPageID(), p3->ID());
  EXPECT_EQ(layer->ViewPortLink()->LinkType, TFeskLinkType::ltIncludePage);
  EXPECT_TRUE(layer->ViewPortLink()->IsApplyIncludePage);
  EXPECT_EQ(layer->Alias(), QStringLiteral("P3"));
  EXPECT_EQ(layer->Caption(), QStringLiteral("P3"));
  EXPECT_EQ(layer->PromptTextWhenEmpty(), QStringLiteral("P3"));
  EXPECT_EQ(panel->Layer(0)->Alias(), QStringLiteral("Layer 1"));
  // A layer that was not linked may have no link object or one with an empty target; both count as
  // unlinked.
  __TFeskLink* first = panel->Layer(0)->ViewPortLink();
  EXPECT_TRUE(first == nullptr || first->TargetPageID().isEmpty());

  // The page being edited is never included: the layer keeps its page.
  __TFeskLink self;
  self.SetTargetPageID(page->ID());
  panel->SetLinktoChildren(&self);
  EXPECT_EQ(layer->ViewPortLink()->TargetPageID(), p3->ID());
  // The refused link is changed as well: the caller's object comes back with the target the layer
  // kept, so it shows P3 and not the refused page.
  EXPECT_EQ(self.TargetPageID(), p3->ID());

  // A page that is gone: the own alias stays, an empty one becomes the layer's name.
  panel->UpdateLayerTitle(QStringLiteral("gone"));
  EXPECT_EQ(layer->Alias(), QStringLiteral("P3"));
  EXPECT_EQ(layer->PromptTextWhenEmpty(), Msg(TFeskMessageID::msgLinkDragContentPanelPrompt));
  // With the alias emptied, the title update has nothing to keep and falls back to the numbered
  // name.
  layer->SetAlias(QString());
  panel->UpdateLayerTitle(QStringLiteral("gone"));
  EXPECT_EQ(layer->Alias(), QStringLiteral("Layer 2"));
}

// Reads and sets the panel through Qt properties, the way an editor row would, without calling the
// setters directly.
TEST_F(SwitchContainersTest, TheSelectionRowListsAndSwitchesTheLayers) {
  TFeskContentPanel* panel = NewPanel(3);
  panel->SetSelectedIndex(0);
  EXPECT_EQ(panel->property("Items").toStringList(),
            QStringList({QStringLiteral("Layer 1"), QStringLiteral("Layer 2"), QStringLiteral("Layer 3")}));
  // setProperty returns true only for a property the class declares, so a misspelt or missing one
  // fails here and does not silently become a dynamic property.
  ASSERT_TRUE(panel->setProperty("SelectedIndex", 2));
  EXPECT_EQ(panel->SelectedItem(), panel->Items()[2]);
  EXPECT_GT(panel->Items()[2]->zValue(), panel->Items()[0]->zValue());
  // Drawing order changes, the children's order does not.
  EXPECT_EQ(Aliases(panel), QStringList({QStringLiteral("Layer 1"), QStringLiteral("Layer 2"), QStringLiteral("Layer 3")}));
  pugi::xml_document doc;
  EXPECT_STREQ(Written(panel, doc).child("selectedIndex").child_value(), "2");
}

// With two entries the valid indexes are 0 and 1. The bad values cover below zero, exactly the
// count, and far beyond it; each must leave index 1, set by the last append, untouched.
TEST_F(SwitchContainersTest, ANegativeOrTooLargeIndexIsIgnored) {
  TFeskContentPanel* panel = NewPanel(2);
  TFeskStackPanel* stack = New<TFeskStackPanel>(QStringLiteral("StackPanel"));
  stack->AppendItem();
  for (int bad : {-1, 2, 7}) {
    panel->SetSelectedIndex(bad);
    EXPECT_EQ(panel->GetSelectedIndex(), 1) << bad;
  }
  stack->SetItemIndex(-1);
  EXPECT_EQ(stack->GetItemIndex(), 1);
}

// The content panel switches backwards, from 2 to 0, and the stack forwards, from 0 to 1, so the
// signs of the offsets are opposite. Going back, the incoming layer starts at minus the width
// (-300) and the outgoing one ends at +300; going forward, they are +200 and -200.
TEST_F(SwitchContainersTest, TheGeneratedTransitionsOfBothKinds) {
  struct Case {
    TStackPanelAniType type;
    // The incoming layer's command comes first. In the visibility transitions it gets Value=0 and
    // the outgoing one Value=1; a slide moves the incoming layer alone, so it has a single line.
    QStringList content;  // from layer 2 to layer 0
    QStringList stack;    // from panel 0 to panel 1
  };
  const Case cases[] = {
      {TStackPanelAniType::spaNone,
       {QStringLiteral("Change Visibility@Layer 1 Value=0 AniInterpolation=0"),
        QStringLiteral("Change Visibility@Layer 3 Value=1 AniInterpolation=0")},
       {QStringLiteral("Change Visibility@Panel 2 Value=0 AniInterpolation=0"),
        QStringLiteral("Change Visibility@Panel 1 Value=1 AniInterpolation=0")}},
      {TStackPanelAniType::spaPush,
       {QStringLiteral("Move@Layer 1 MoveMode=1 ValueFromCurrent=false FromX=-300 ToX=0 AniInterpolation=1"),
        QStringLiteral("Move@Layer 3 MoveMode=1 ValueFromCurrent=false FromX=0 ToX=300 AniInterpolation=1 "
                       "AniAutoReverse=false")},
       {QStringLiteral("Move@Panel 2 MoveMode=1 ValueFromCurrent=false FromX=200 ToX=0 AniInterpolation=1"),
        QStringLiteral("Move@Panel 1 MoveMode=1 ValueFromCurrent=false FromX=0 ToX=-200 AniInterpolation=1 "
                       "AniAutoReverse=false")}},
      {TStackPanelAniType::spaSlide,
       {QStringLiteral("Move@Layer 1 MoveMode=1 ValueFromCurrent=false FromX=-300 ToX=0 AniInterpolation=1")},
       {QStringLiteral("Move@Panel 2 MoveMode=1 ValueFromCurrent=false FromX=200 ToX=0 AniInterpolation=1")}},
      {TStackPanelAniType::spaFade,
       {QStringLiteral("Change Visibility@Layer 1 Value=0 AniInterpolation=1 ForceFromInitValue=true"),
        QStringLiteral("Change Visibility@Layer 3 Value=1 AniInterpolation=1 ForceFromInitValue=true")},
       {QStringLiteral("Change Visibility@Panel 2 Value=0 AniInterpolation=1 ForceFromInitValue=true"),
        QStringLiteral("Change Visibility@Panel 1 Value=1 AniInterpolation=1 ForceFromInitValue=true")}},
  };
  for (const Case& c : cases) {
    TFeskContentPanel* panel = NewPanel(3);
    // The width sets the distance of the moves: 300 here and 200 for the stack give the FromX and
    // ToX values in the table.
    panel->SetSize(QSizeF(300, 300));
    // The designer's own click entry on the panel.
    TFeskComponent* button = root->CreateNewCom(QStringLiteral("Button"), QPointF(500, 0), false, QString());
    // Building a transition rewrites the "atFire" event of this same first entry, so a click
    // command is placed there beforehand to prove that it survives.
    panel->AddInteractiveCmd(panel->InteractiveEntries()->Items(0), QStringLiteral("atClick"), true,
                             QStringLiteral("Change Visibility"), button);
    panel->SetAniType(c.type);
    panel->BuildSwitchAnimation(2, 0);
    EXPECT_EQ(FireCommands(panel, c.content), c.content) << EnumToName(c.type).toStdString();
    EXPECT_NE(panel->InteractiveEntries()->Items(0)->Data()->GetEvent(QStringLiteral("atClick")), nullptr);

    TFeskStackPanel* stack = New<TFeskStackPanel>(QStringLiteral("StackPanel"));
    stack->SetSize(QSizeF(200, 100));
    stack->AppendItem();
    // Appending made panel 1 current, so the stack has to go back to 0 for the switch to 1 to be a
    // real change.
    stack->SetItemIndex(0);
    stack->SetAniType(c.type);
    // The stack has no direct build call here: setting the command's parameter to 1 makes it build
    // the transition from its current panel to that index.
    stack->SetCurrentCmdParamValue(1);
    EXPECT_EQ(FireCommands(stack, c.stack), c.stack) << EnumToName(c.type).toStdString();
  }
}

// A fresh panel writes just the values that differ from the defaults. The default for horizontal
// scrolling depends on the platform, so the web panel writes canHoriScroll and the mobile one
// writes none of the seven.
TEST_F(SwitchContainersTest, ContentPanelValuesRoundTripWithDefaultsLeftOut) {
  const char* seven[] = {"selectedIndex", "aniType", "playInterval", "contentLayout",
                         "canHoriScroll", "canVertScroll", "showScrollBars"};
  struct Case {
    TFeskPlatform platform;
    QStringList written;
  };
  const Case cases[] = {{TFeskPlatform::MtMobile, {}},
                        {TFeskPlatform::MtWeb, {QStringLiteral("canHoriScroll=True")}}};
  for (const Case& c : cases) {
    auto* panel = New<TFeskContentPanel>(QStringLiteral("ContentPanel"), c.platform);
    pugi::xml_document doc;
    pugi::xml_node node = Written(panel, doc);
    QStringList written;
    for (const char* name : seven) {
      if (pugi::xml_node e = node.child(name)) written << QStringLiteral("%1=%2").arg(name, e.child_value());
    }
    EXPECT_EQ(written, c.written);
    // The duration is not among the seven names, and the list of titles is derived from the
    // layers, so neither may appear for a fresh panel.
    EXPECT_FALSE(node.child("aniDuration"));
    EXPECT_FALSE(node.child("Items"));
    EXPECT_FALSE(node.child("items"));
  }

  // Changed values come back, the duration included.
  TFeskContentPanel* panel = NewPanel(3);
  panel->SetSelectedIndex(1);
  panel->SetAniType(TStackPanelAniType::spaFade);
  panel->SetAniDuration(450);
  panel->SetContentLayout(TFeskContentLayout::clRelatively);
  pugi::xml_document doc;
  pugi::xml_node node = Written(panel, doc);
  EXPECT_STREQ(node.child("aniDuration").child_value(), "450");
  TFeskComList created;
  pugi::xml_document wrap;
  // The loader reads the children of the node it is given, so the written control is copied under
  // a "controls" parent first.
  wrap.append_child("controls").append_copy(node);
  root->CreateComItemsByXMLNode(wrap.child("controls"), &created, QPointF(0, 0),
                                TCreateComFromXMLZOrderMode::zmAuto, false);
  ASSERT_EQ(created.size(), 1);
  auto* back = qobject_cast<TFeskContentPanel*>(created.first());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetItemCount(), 3);
  EXPECT_EQ(back->GetSelectedIndex(), 1);
  EXPECT_EQ(back->AniType(), TStackPanelAniType::spaFade);
  EXPECT_EQ(back->AniDuration(), 450);
  EXPECT_EQ(back->ContentLayout(), TFeskContentLayout::clRelatively);
  // The layout is a value of the panel that also has to reach its layers on loading, checked on
  // the last layer.
  EXPECT_EQ(back->Layer(2)->ContentLayout(), TFeskContentLayout::clRelatively);
  EXPECT_EQ(back->LayerTitles(), panel->LayerTitles());
}

// The view port here is loaded from XML that names a Button inside it. That child is not turned
// into a component, yet writing the area must still give it back, or saving would lose it.
TEST_F(SwitchContainersTest, AHandWrittenViewPortWritesItsUnresolvedChildrenBackUnchanged) {
  const char* page = R"(<controls><control controlID="a1" controlTypeID="ScrollArea" x="0" y="0" w="200" h="150">
  <groupChildrenDescriptors><control controlID="v1" controlTypeID="ScrollViewPort" x="0" y="0" w="200" h="150"><alias>viewPort</alias>
    <groupChildrenDescriptors><control controlID="b1" controlTypeID="Button" x="120" y="80" w="60" h="30"/></groupChildrenDescriptors>
  </control></groupChildrenDescriptors></control></controls>)";
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string(page));
  TFeskComList created;
  root->CreateComItemsByXMLNode(doc.child("controls"), &created, QPointF(0, 0), TCreateComFromXMLZOrderMode::zmAuto,
                                false);
  ASSERT_EQ(created.size(), 1);
  auto* area = qobject_cast<TFeskScrollArea*>(created.first());
  ASSERT_NE(area, nullptr);
  ASSERT_NE(area->ViewPort(), nullptr);
  EXPECT_TRUE(area->ViewPort()->Items().isEmpty());
  pugi::xml_document out;
  pugi::xml_node node = Written(area, out);
  // Goes from the area down to its view port and from there to the button, one
  // groupChildrenDescriptors level for each.
  pugi::xml_node button = node.child("groupChildrenDescriptors").child("control").child("groupChildrenDescriptors").child("control");
  EXPECT_STREQ(button.attribute("controlID").value(), "b1");
  EXPECT_STREQ(button.attribute("x").value(), "120");
}

// The button at (120, 80) is as large as the area. Relative layout moves it to the origin and
// keeps the port at 200 by 150; absolute layout leaves it and grows the port to 120+200 by 80+150,
// which is 320 by 230.
TEST_F(SwitchContainersTest, TheViewPortIsLaidOutByTheContentLayout) {
  struct Case {
    TFeskContentLayout layout;
    QPointF child;
    QSizeF port;
  };
  const Case cases[] = {{TFeskContentLayout::clRelatively, {0, 0}, {200, 150}},
                        {TFeskContentLayout::clAbsolute, {120, 80}, {320, 230}}};
  for (const Case& c : cases) {
    auto* area = New<TFeskScrollArea>(QStringLiteral("ScrollArea"));
    area->SetSize(QSizeF(200, 150));
    TFeskComponent* button =
        area->ViewPort()->CreateNewCom(QStringLiteral("Button"), QPointF(120, 80), false, QString());
    button->SetBounds(QRectF(120, 80, 200, 150));
    area->SetContentLayout(c.layout);
    EXPECT_EQ(button->Position(), c.child);
    EXPECT_EQ(area->ViewPort()->Size(), c.port);
  }
}

// An area loaded without a view port has none created for it. Linking, laying out and loading must
// then do nothing, which the empty child list shows.
TEST_F(SwitchContainersTest, AScrollAreaWithoutViewPortIsAPlainPanel) {
  const char* page = R"(<controls><control controlID="a2" controlTypeID="ScrollArea" x="0" y="0" w="200" h="150"/></controls>)";
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string(page));
  TFeskComList created;
  root->CreateComItemsByXMLNode(doc.child("controls"), &created, QPointF(0, 0), TCreateComFromXMLZOrderMode::zmAuto,
                                false);
  // value(0) gives null for an empty list, so a failed load ends at the assertion and not in an
  // invalid access.
  auto* area = qobject_cast<TFeskScrollArea*>(created.value(0));
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(area->ViewPort(), nullptr);
  __TFeskLink link;
  link.SetTargetPageID(QStringLiteral("P2"));
  area->SetLinktoChildren(&link);
  area->LayoutViewPort();
  area->LoadContent();
  EXPECT_TRUE(area->Items().isEmpty());

  area->SetPromptTextWhenEmpty(QStringLiteral("Mine"));
  EXPECT_EQ(area->PromptTextWhenEmpty(), QStringLiteral("Mine"));
  // An empty prompt means the default text, so clearing a custom one brings the standard message
  // back.
  area->SetPromptTextWhenEmpty(QString());
  EXPECT_EQ(area->PromptTextWhenEmpty(), Msg(TFeskMessageID::msgLinkDragContentPanelPrompt));
}

TEST_F(SwitchContainersTest, ThePromptIsLeftOutWhileALinkIsDragged) {
  auto* area = New<TFeskScrollArea>(QStringLiteral("ScrollArea"));
  area->SetSize(QSizeF(200, 150));
  area->SetColor(0xFF000000u);  // white text on black
  // Counts light pixels inside a 20 pixel margin, so that a border does not count as text. The
  // image starts out black, and the painter is ended before the pixels are read.
  const auto render = [area] {
    QImage image(200, 150, QImage::Format_ARGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    QStyleOptionGraphicsItem option;
    area->paint(&painter, &option, nullptr);
    painter.end();
    int white = 0;
    for (int y = 20; y < 130; ++y) {
      for (int x = 20; x < 180; ++x) white += qRed(image.pixel(x, y)) > 128 ? 1 : 0;
    }
    return white;
  };
  // The limit is low on purpose: the number of lit pixels depends on the font, and the test needs
  // to know only that some text was drawn.
  EXPECT_GT(render(), 20);
  TAppRuntimeOptions::SetProperties(QStringLiteral("isLinkDraging"), true);
  EXPECT_EQ(render(), 0);
  // The option is global to the process, so it has to be reset or later tests would run as if a
  // link were being dragged.
  TAppRuntimeOptions::Reset();
}

// Removing the single panel puts a new one in its place, told apart by its ID, so the count never
// drops to zero and index 0 stays valid.
TEST_F(SwitchContainersTest, TheStackPanelKeepsAtLeastOnePanel) {
  auto* stack = New<TFeskStackPanel>(QStringLiteral("StackPanel"));
  ASSERT_EQ(stack->Items().size(), 1);
  EXPECT_EQ(stack->ChildTags(), QStringList({QStringLiteral("Panel 1")}));
  EXPECT_EQ(stack->GetItemIndex(), 0);
  const QString first = stack->Items().first()->ID();
  stack->RemoveCurrentItem();
  ASSERT_EQ(stack->Items().size(), 1);
  EXPECT_NE(stack->Items().first()->ID(), first);
  EXPECT_EQ(stack->GetItemCount(), 1);
  stack->AppendItem();
  EXPECT_EQ(stack->ChildTags(), QStringList({QStringLiteral("Panel 1"), QStringLiteral("Panel 2")}));
  EXPECT_EQ(stack->GetItemIndex(), 1);
  // A double click enters the current panel; what is added there stays there.
  auto* current = qobject_cast<TFeskScrollView*>(stack->GetChildGroupIfIgnoreSelfEdit());
  ASSERT_NE(current, nullptr);
  EXPECT_EQ(current, stack->GetItem(1));
  ASSERT_NE(current->CreateNewContextCom(QStringLiteral("Label"), QPointF(5, 5), QString(), false), nullptr);
  EXPECT_EQ(current->ContentPanelCom()->Items().size(), 1);
  EXPECT_TRUE(qobject_cast<TFeskScrollView*>(stack->GetItem(0))->ContentPanelCom()->Items().isEmpty());
}

TEST_F(SwitchContainersTest, SniffSquaresWrapInANarrowStack) {
  auto* stack = New<TFeskStackPanel>(QStringLiteral("StackPanel"));
  stack->SetSize(QSizeF(100, 200));
  // Squares are 24 wide with gaps of 10: they start at x 10 and 44, and a third at 78 would end at
  // 102, beyond the width of 100. It wraps to x 10 on the next row, at y 10+24+10 = 44.
  stack->SetItemCount(3);
  EXPECT_EQ(stack->ChildLaySniffRects(),
            QList<QRectF>({QRectF(10, 10, 24, 24), QRectF(44, 10, 24, 24), QRectF(10, 44, 24, 24)}));
  stack->SetItemIndex(2);
  // Begin is called twice with a preview in between and no End. The index to restore must stay 2,
  // as it was before the first call, and not the one previewed at the second.
  stack->BeginWhenSnifferLinkTarget();
  stack->PreviewWithLinkDrag(0);
  stack->BeginWhenSnifferLinkTarget();
  stack->PreviewWithLinkDrag(1);
  stack->EndWhenSnifferLinkTarget();
  EXPECT_EQ(stack->GetItemIndex(), 2);
}

}  // namespace
}  // namespace tavlo::test
