/*
 * Checks the web component kinds: lists, bars, menus, alerts, tooltips, modal screens and site
 * maps. A typical test creates a component, sets its multiline text, renders it and then compares
 * item areas or single pixels with worked-out positions. Rendering matters for more than the
 * picture, because it is what sets the areas that links and interactions use. Other tests send a
 * component through its XML and back to check defaults, clamped values and stored targets, and one
 * drives a list with mouse events in a real view.
 */
#include <QFile>
#include <QFontMetricsF>
#include <QGraphicsView>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <pugixml.hpp>

#include "components/basic/basic_kinds.h"
#include "components/layout/layout_kinds.h"
#include "components/web/item_list_kinds.h"
#include "components/web/menu_kind.h"
#include "components/web/overlay_kinds.h"
#include "components/web/site_map_kind.h"
#include "document/container_limits.h"
#include "components/web/web_kinds.h"
#include "core/property_editor_host.h"
#include "foundation/message_strs.h"
#include "support/english_texts.h"
#include "support/test_environment.h"
#include "web_layout_kinds_fixture.h"

namespace tavlo::test {
namespace {

constexpr TAlphaColor kProbeRed = 0xFFFF0000u;

class WebKinds : public WebLayoutKindsTest {
 protected:
  // Hides the base class's Render to put "web_" before the picture's name.
  static QImage Render(TFeskComponent* com, const QString& name) {
    return WebLayoutKindsTest::Render(com, QStringLiteral("web_") + name);
  }
};

TEST_F(WebKinds, AHandWrittenPageOfTheFifteenKindsWritesBackEqualAfterOneNormalisingWrite) {
  QFile file(FixturePath(QStringLiteral("components/web_item_kinds_page.xml")));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  pugi::xml_document fixture;
  ASSERT_TRUE(fixture.load_buffer(bytes.constData(), bytes.size()));
  TFeskComList loaded;
  root->CreateComItemsByXMLStr(QString::fromUtf8(bytes), &loaded, QPointF(),
                               TCreateComFromXMLZOrderMode::zmForceEqual, false);
  ASSERT_EQ(loaded.size(), 15);
  QStringList types;
  for (TFeskComponent* com : loaded) types << com->TypeID();
  EXPECT_EQ(types, (QStringList{"List", "LinkBar", "BreadCrumbs", "ButtonBar", "MenuBar", "Menu",
                                "SiteMap", "ToolTip", "Alert", "ModalScreen", "Tab", "VerticalTabBar",
                                "Accordion", "TitleWindow", "BrowserWindow"}));
  // Pairs the stored controls with the loaded components by position. This relies on the load
  // keeping the file's order, which the type list above has confirmed.
  int index = 0;
  for (const pugi::xml_node stored : fixture.child("page").children("control")) {
    TFeskComponent* com = loaded.at(index++);
    SCOPED_TRACE(com->TypeID().toStdString());
    // A hand-written file may differ in form from what the code writes, so the round trip is
    // compared with this first write.
    const std::string normalised = Text(com->GetXmlNode());
    EXPECT_EQ(Text(ReadBack(com)->GetXmlNode()), normalised);
    // Every stored value is off its default and comes back as stored; links
    // and entries keep their targets.
    const pugi::xml_node written = com->GetXmlNode();
    for (const pugi::xml_node child : stored.children()) {
      const std::string name = child.name();
      if (name == "links" || name == "interactiveData") continue;
      ASSERT_TRUE(written.child(child.name())) << name;
      EXPECT_STREQ(written.child(child.name()).child_value(), child.child_value()) << name;
    }
    int storedTargets = 0;
    for (const pugi::xml_node link : stored.child("links").children("link")) {
      // pugixml returns an empty string for a missing attribute, so reading the first character is
      // valid and tells whether there is a target.
      if (*link.attribute("targetPageID").value() != 0) ++storedTargets;
    }
    int writtenTargets = 0;
    for (const pugi::xml_node link : written.child("links").children("link")) {
      if (*link.attribute("targetPageID").value() != 0) ++writtenTargets;
    }
    EXPECT_EQ(writtenTargets, storedTargets);
    // Counts the commands at any depth, so entries are compared by how many commands they hold and
    // not by their exact text.
    EXPECT_EQ(written.child("interactiveData").select_nodes(".//command").size(),
              stored.child("interactiveData").select_nodes(".//command").size());
  }
}

TEST_F(WebKinds, FreshKindsWriteNoneOfTheirOwnDefaults) {
  // Properties that these kinds add. Written at their defaults, they would fill files with values
  // that a reader assumes anyway.
  const QStringList own{"itemHeight", "isInterlace", "interlaceColor", "separatorColor",
                        "showSeparator", "selectedTextColor", "gap", "thickness",
                        "tipCornerDirection", "selection"};
  for (const char* type : {"List", "LinkBar", "BreadCrumbs", "ButtonBar", "MenuBar", "Menu",
                           "ToolTip", "Alert", "ModalScreen"}) {
    SCOPED_TRACE(type);
    TFeskComponent* com = FeskFactory().CreateComponent(QString::fromLatin1(type), root, &worker, -1);
    ASSERT_NE(com, nullptr);
    const pugi::xml_node node = com->GetXmlNode();
    for (const QString& name : own) {
      // The list's default text colour is black, so its selected text colour stays default too.
      EXPECT_FALSE(node.child(name.toUtf8().constData())) << name.toStdString();
    }
  }
}

TEST_F(WebKinds, ItemsComeFromLinesOrCommas) {
  // The full-width comma U+FF0C separates like the plain one, and a comma inside quotes does not:
  // "a,b",c gives two items.
  const struct {
    const char* type;
    QString text;
    int items;
  } cases[] = {
      {"List", QStringLiteral("  \r\n \n\r\n"), 4},
      {"LinkBar", QStringLiteral("   "), 1},
      {"LinkBar", QStringLiteral("A\uFF0CB\uFF0CC"), 3},
      {"LinkBar", QStringLiteral("\"a,b\",c"), 2},
      {"ButtonBar", QStringLiteral("x,y"), 2},
      {"MenuBar", QString(), 4},
  };
  for (const auto& c : cases) {
    auto* com = Create<TFeskTextComponent>(QString::fromLatin1(c.type));
    // Different from each case's text, so the second call is a real change whatever text the
    // component began with.
    com->SetMultilineText(QStringLiteral("placeholder"));
    com->SetMultilineText(c.text);
    EXPECT_EQ(com->Items().size(), c.items) << c.type << " " << c.text.toStdString();
    // Links and interaction entries are matched to items by index, so their counts must follow the
    // number of items.
    EXPECT_EQ(com->Links()->Count(), c.items) << c.type;
    EXPECT_EQ(com->InteractiveEntries()->GetCount(), c.items) << c.type;
  }
  auto* list = Create<TFeskList>(QStringLiteral("List"));
  list->SetMultilineText(QStringLiteral(" \n "));
  // A list whose text is only blanks takes the default text instead of keeping empty rows.
  EXPECT_EQ(list->MultilineText(), MessageStrs()[TFeskMessageID::msgComDefaultTextList]);
}

TEST_F(WebKinds, ListPaintsRowsForItsWholeHeightButTextsAndAreasOnlyForItems) {
  auto* list = Create<TFeskList>(QStringLiteral("List"));
  // With a border of 1 on both sides, 250 units of height remain, which is exactly ten rows of 25.
  list->SetSize(QSizeF(168, 252));
  list->SetBorderVisible(true);
  TRange height(25, 16, 200, 1);
  list->SetItemHeight(&height);
  list->SetMultilineText(QStringLiteral("A\nB"));
  list->SetSelectedIndex(-1);
  list->SetIsInterlace(true);
  list->SetInterlaceColor(0xFF00FF00u);
  list->SetShowSeparator(true);
  list->SetSeparatorColor(kProbeRed);
  const QImage image = Render(list, QStringLiteral("list_rows"));
  for (int row = 0; row < 10; ++row) {
    // The middle of the row: 1 for the border, 25 for each row above and 12 into this one, so row
    // 0 is sampled at 13 and row 9 at 238.
    const int y = 1 + row * 25 + 12;
    EXPECT_EQ(image.pixel(150, y), row % 2 == 1 ? 0xFF00FF00u : 0xFFFFFFFFu) << row;
  }
  // The canvas routine lays a line at y on the pixel row above it.
  for (int y = 26; y <= 226; y += 25) EXPECT_EQ(image.pixel(80, y - 1), kProbeRed) << y;
  // A separator under the tenth row would be at 251 and so on this pixel row. None is drawn there.
  EXPECT_NE(image.pixel(80, 250), kProbeRed);
  EXPECT_EQ(Area(list, 0), QRectF(1, 1, 166, 25));
  EXPECT_EQ(Area(list, 1), QRectF(1, 26, 166, 25));
  EXPECT_EQ(list->InteractiveEntries()->Items(1)->Area().Coords, QRectF(1, 26, 166, 25));

  // Twelve items: the eleventh row straddles the bottom and is cut there, the twelfth is below.
  list->SetMultilineText(QStringLiteral("1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12"));
  list->SetSelectedIndex(0);
  const QImage selected = Render(list, QStringLiteral("list_selected"));
  EXPECT_EQ(selected.pixel(150, 13), 0xFF41C7DBu);
  // The eleventh row starts at 1 + 10 * 25 = 251 and the component ends at 252, so one unit of it
  // is left to click.
  EXPECT_EQ(Area(list, 10), QRectF(QPointF(1, 251), QPointF(167, 252)));
  EXPECT_EQ(Area(list, 11), QRectF(0, 0, 0, 0));
}

TEST_F(WebKinds, StoredListItemHeightIsHeldToItsRange) {
  auto* list = Create<TFeskList>(QStringLiteral("List"));
  // The range runs from 16 to 200: 0 and -3 are raised to 16, 1e9 is lowered to 200, and 40 is
  // inside and stays.
  for (const auto& [stored, read] : QList<QPair<QString, float>>{{"0", 16}, {"-3", 16}, {"1e9", 200}, {"40", 40}}) {
    pugi::xml_document doc;
    doc.append_copy(list->GetXmlNode());
    pugi::xml_node node = doc.first_child();
    // Any stored element has to go first, because child() finds the first match and a second one
    // appended after it would not be seen.
    node.remove_child("itemHeight");
    node.append_child("itemHeight").text().set(stored.toUtf8().constData());
    auto* back = Create<TFeskList>(QStringLiteral("List"));
    back->ComXMLToProperty(node);
    EXPECT_EQ(back->ItemHeight()->Value, read) << stored.toStdString();
    Render(back, QStringLiteral("list_clamped"));
  }
}

TEST_F(WebKinds, ListChangeFiresOutsidePreviewOnSelectionAndInPreviewOncePerRelease) {
  auto* list = Create<TFeskList>(QStringLiteral("List"));
  list->SetBounds(QRectF(20, 20, 168, 252));
  int changes = 0;
  list->SetOnChange([&changes](QObject*) { ++changes; });
  list->SetSelectedIndex(2);
  EXPECT_EQ(changes, 1);

  QGraphicsView view(&scene);
  view.setSceneRect(0, 0, 375, 667);
  view.resize(420, 720);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  root->SetIsEditing(true);
  worker.platform = TFeskPlatform::MtWeb;
  worker.isPreview = true;
  list->SetIsPreview(true);
  Render(list, QStringLiteral("list_preview"));  // the rows become the hot areas
  // Starts the count afresh, so that just the mouse events below are measured.
  changes = 0;
  // The list's top is at 20; 1 for the border, 25 for the first row and 12 more reach the middle
  // of the second row, at 58.
  const QPoint second = view.mapFromScene(QPointF(60, 20 + 1 + 25 + 12));
  QTest::mousePress(view.viewport(), Qt::LeftButton, Qt::NoModifier, second);
  // The press already moves the selection, but the change is not announced until the release.
  EXPECT_EQ(list->SelectedIndex(), 1);
  EXPECT_EQ(changes, 0);
  QTest::mouseRelease(view.viewport(), Qt::LeftButton, Qt::NoModifier, second);
  EXPECT_EQ(changes, 1);
}

TEST_F(WebKinds, MenuBarLeavesOutItemsStartingInItsLastFifteenPixels) {
  auto* bar = Create<TFeskMenuBar>(QStringLiteral("MenuBar"));
  bar->SetMultilineText(QStringLiteral("File, Edit, View, Help"));
  bar->SetSize(QSizeF(100, 36));
  Render(bar, QStringLiteral("menu_bar"));
  const QRectF first = Area(bar, 0);
  const QRectF second = Area(bar, 1);
  EXPECT_EQ(first.left(), 0);
  EXPECT_EQ(second.left(), first.right());
  // An item starts where the one before it ends. The width of 100 less 15 gives the limit of 85,
  // so once the second item ends at 85 or beyond, the third is left out.
  ASSERT_GE(second.right(), 85);  // the third item would start at or after 85
  EXPECT_EQ(second.right(), 100);  // cut at the width
  // Items left out have an empty area, so they can't be clicked.
  EXPECT_EQ(Area(bar, 2), QRectF(0, 0, 0, 0));
  EXPECT_EQ(Area(bar, 3), QRectF(0, 0, 0, 0));
}

TEST_F(WebKinds, LinkBarGapRangeStartsAtTenUntilReadBack) {
  auto* bar = Create<TFeskLinkBar>(QStringLiteral("LinkBar"));
  EXPECT_EQ(bar->Gap()->Min, 10);
  EXPECT_EQ(bar->Gap()->Value, 12);
  auto* back = qobject_cast<TFeskLinkBar*>(ReadBack(bar));
  ASSERT_NE(back, nullptr);
  // The lower end of the range moves from 10 to 12 in the read-back bar, which still admits the
  // fresh gap of 12.
  EXPECT_EQ(back->Gap()->Min, 12);
  EXPECT_EQ(back->Gap()->Max, 40);
  bar->SetMultilineText(QStringLiteral("One,Two"));
  Render(bar, QStringLiteral("link_bar"));
  // The area of the second link starts one gap after the first one ends, so the gap itself belongs
  // to neither.
  EXPECT_EQ(Area(bar, 1).left(), Area(bar, 0).right() + 12);
}

TEST_F(WebKinds, LastBreadcrumbIsBlackAndTheOthersUnderlined) {
  auto* crumbs = Create<TFeskBreadCrumbs>(QStringLiteral("BreadCrumbs"));
  crumbs->SetTextColor(kProbeRed);
  crumbs->SetMultilineText(QStringLiteral("WWW,WWW"));
  crumbs->SetSize(QSizeF(200, 30));
  const QImage image = Render(crumbs, QStringLiteral("breadcrumbs"));
  const QRect first = Area(crumbs, 0).toAlignedRect();
  const QRect last = Area(crumbs, 1).toAlignedRect();
  // Counts the pixels of a rectangle that satisfy pick. QRect's right and bottom are the last
  // pixels inside it, so the loops include them.
  const auto count = [&image](const QRect& r, auto pick) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
      for (int x = r.left(); x <= r.right(); ++x) n += pick(image.pixel(x, y)) ? 1 : 0;
    }
    return n;
  };
  // Loose bounds rather than exact colours, because the edges of glyphs blend with the background.
  const auto reddish = [](QRgb p) { return qRed(p) > 180 && qGreen(p) < 120 && qBlue(p) < 120; };
  const auto dark = [](QRgb p) { return qRed(p) < 80 && qGreen(p) < 80 && qBlue(p) < 80; };
  EXPECT_GT(count(first, reddish), 10);
  EXPECT_EQ(count(last, reddish), 0);
  EXPECT_GT(count(last, dark), 10);
  // The underline: one row of the first cell red across most of its width.
  int longest = 0;
  for (int y = first.top(); y <= first.bottom(); ++y) {
    // Letters leave gaps along a pixel row and an underline does not, so a row that is red over
    // more than 80% of the width must be the underline.
    longest = std::max(longest, count(QRect(first.left(), y, first.width(), 1), reddish));
  }
  EXPECT_GT(longest, first.width() * 8 / 10);
}

TEST_F(WebKinds, MenuLinesReadTheirMarkup) {
  using M = TFeskMenu::TMark;
  // A dash at both ends disables a line, so "--x" is plain text. The caption ends at the first
  // comma: "a,b,c" gives "a" with the shortcut "b,c". A closing > marks a submenu, and the blank
  // before it stays in the caption.
  const struct {
    const char* line;
    bool separator;
    bool disabled;
    M mark;
    bool submenu;
    const char* caption;
    const char* shortcut;
  } cases[] = {
      {"---", true, false, M::None, false, "", ""},
      {"=", true, false, M::None, false, "", ""},
      {"-", true, false, M::None, false, "", ""},
      {"", true, false, M::None, false, "", ""},
      {"   ", true, false, M::None, false, "", ""},
      {"-Disabled Item-", false, true, M::None, false, "Disabled Item", ""},
      {"--x", false, false, M::None, false, "--x", ""},
      {"X Save", false, false, M::Check, false, "Save", ""},
      {"o Item1", false, false, M::Radio, false, "Item1", ""},
      {"Save As >", false, false, M::None, true, "Save As ", ""},
      {"New,Ctrl+N", false, false, M::None, false, "New", "Ctrl+N"},
      {"a,b,c", false, false, M::None, false, "a", "b,c"},
  };
  for (const auto& c : cases) {
    const TFeskMenu::TMenuLine line = TFeskMenu::ParseLine(QString::fromLatin1(c.line));
    SCOPED_TRACE(c.line);
    EXPECT_EQ(line.Separator, c.separator);
    // For a separator the other fields carry no meaning and are not compared.
    if (c.separator) continue;
    EXPECT_EQ(line.Disabled, c.disabled);
    EXPECT_EQ(line.Mark, c.mark);
    EXPECT_EQ(line.Submenu, c.submenu);
    EXPECT_EQ(line.Caption, QString::fromLatin1(c.caption));
    EXPECT_EQ(line.Shortcut, QString::fromLatin1(c.shortcut));
  }
}

TEST_F(WebKinds, MenuSizesToItsLinesAndMeasuresAZeroItemHeight) {
  auto* menu = Create<TFeskMenu>(QStringLiteral("Menu"));
  pugi::xml_document doc;
  doc.append_copy(menu->GetXmlNode());
  pugi::xml_node node = doc.first_child();
  node.remove_child("itemHeight");
  // A stored height of 0 asks the menu to work out its item height from the font.
  node.append_child("itemHeight").text().set("0");
  node.remove_child("text");
  // The text is percent-encoded, with %0D%0A as the line break, so the menu has the lines "A",
  // "---" and "B".
  node.append_child("text").text().set("A%0D%0A---%0D%0AB");
  auto* back = Create<TFeskMenu>(QStringLiteral("Menu"));
  back->ComXMLToProperty(node);
  ASSERT_TRUE(back->MeasureText());
  const float expected = std::round(QFontMetricsF(back->GetTextFont()).height()) + 6;
  EXPECT_EQ(back->ItemHeight()->Value, expected);
  // The separator is as high as the shared line bitmap, but at least one pixel.
  const float line = std::max(1, ComModelManager().CommonHLineBmp().height());
  // Two items at the measured height plus one separator; the separator does not take a full item
  // height.
  EXPECT_EQ(back->Height(), 2 * expected + line);
  Render(back, QStringLiteral("menu_measured"));
  // A separator keeps its index but gets no area, so "B" is found at 2 and not at 1.
  EXPECT_EQ(Area(back, 1), QRectF(0, 0, 0, 0));
  EXPECT_EQ(Area(back, 2).top(), expected + line);
  EXPECT_EQ(Area(back, 2).right(), back->Width());
}

TEST_F(WebKinds, AlertTakesTitleMessageAndButtonsFromItsLines) {
  // The first line is the title. After it, a line without a comma is the message and a line with
  // one names the buttons, split at the first comma; later commas turn into line breaks, so
  // "a,b,c" gives "a" and "b\nc". An empty text brings back the default alert.
  const struct {
    QString text;
    const char* title;
    const char* message;
    bool buttons;
    const char* left;
    const char* right;
  } cases[] = {
      {QString(), "Alert", "Are you sure you want to exit?", true, "No", "Yes"},
      {QStringLiteral("T\nsome words"), "T", "some words", false, "No", "Yes"},
      {QStringLiteral("T\nx,y"), "T", "", true, "x", "y"},
      {QStringLiteral("T\nm\na,b,c"), "T", "m", true, "a", "b\nc"},
      {QStringLiteral("Only"), "Only", "", false, "No", "Yes"},
  };
  auto* alert = Create<TFeskAlert>(QStringLiteral("Alert"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    alert->SetMultilineText(QStringLiteral("x"));
    alert->SetMultilineText(c.text);
    EXPECT_EQ(alert->TitleText(), QString::fromLatin1(c.title));
    EXPECT_EQ(alert->ContentText(), QString::fromLatin1(c.message));
    // Without a button line the buttons are hidden, yet their texts fall back to "No" and "Yes"
    // rather than keep those of the case before.
    EXPECT_EQ(alert->ShowButtons(), c.buttons);
    EXPECT_EQ(alert->LeftBtnText(), QString::fromLatin1(c.left));
    EXPECT_EQ(alert->RightBtnText(), QString::fromLatin1(c.right));
    EXPECT_EQ(alert->GetButtonSelectionText(TFeskYesAndNo::MBNo), QString::fromLatin1(c.left));
    EXPECT_EQ(alert->GetButtonSelectionText(TFeskYesAndNo::MBYes), QString::fromLatin1(c.right));
    Render(alert, QStringLiteral("alert"));
    EXPECT_EQ(Area(alert, 0).isEmpty(), !c.buttons);
    if (!c.buttons) {
      EXPECT_EQ(Area(alert, 1), QRectF(0, 0, 0, 0));
    }
  }
  EXPECT_EQ(alert->GetButtonSelectionText(TFeskYesAndNo::MBNone), QStringLiteral("None"));
  // Through the registration point the property panel uses.
  EXPECT_EQ(AlertButtonSelectionText(*alert, 2), alert->LeftBtnText());
  EXPECT_FALSE(AlertButtonSelectionText(*root, 2).has_value());
  EXPECT_TRUE(InvalidComOverTopRule(alert));
  EXPECT_FALSE(InvalidComOverRightRule(alert));
}

TEST_F(WebKinds, AlertButtonsNeedRoomAndTheSelectedOneIsDark) {
  auto* alert = Create<TFeskAlert>(QStringLiteral("Alert"));
  alert->SetMultilineText(QStringLiteral("T\nM\nNo,Yes"));
  alert->SetBtnSelection(TFeskYesAndNo::MBNo);
  alert->SetSize(QSizeF(200, 130));
  const QImage image = Render(alert, QStringLiteral("alert_dark_no"));
  const QRectF left = Area(alert, 0);
  const QRectF right = Area(alert, 1);
  // Both buttons are 91 wide and 31 high. They stay 4.5 away from the sides and the bottom of the
  // 200 x 130 alert, with a gap of 9 between them.
  EXPECT_EQ(left, QRectF(QPointF(4.5, 94.5), QPointF(95.5, 125.5)));
  EXPECT_EQ(right, QRectF(QPointF(104.5, 94.5), QPointF(195.5, 125.5)));
  // The top borders run at y = 94.5, the middle of pixel row 94, so this samples the border lines
  // halfway along each button.
  const QRgb leftBorder = image.pixel(50, 94);
  const QRgb rightBorder = image.pixel(150, 94);
  EXPECT_LT(qGray(leftBorder), qGray(rightBorder));
  EXPECT_LT(qGray(leftBorder), 140);

  const float h = alert->TitleHeight();
  // Leaves at most 30 units below the title, less than the 31 that a button takes, so neither is
  // laid out.
  alert->SetSize(QSizeF(200, std::floor(h + 30)));
  Render(alert, QStringLiteral("alert_low"));
  EXPECT_EQ(Area(alert, 0), QRectF(0, 0, 0, 0));
  EXPECT_EQ(Area(alert, 1), QRectF(0, 0, 0, 0));
}

TEST_F(WebKinds, TooltipTipsFollowTheTable) {
  // With this rectangle the tip is 9 deep. On the corner directions its apex lies 15 from the
  // corner and its base runs from 20 to 30.
  const QRectF r(0, 0, 100, 60);
  const qreal L = 0, T = 0, R = 100, B = 60, cx = 50, cy = 30;
  using D = TAroundDirection;
  const struct {
    D direction;
    QPointF a, apex, b;
  } cases[] = {
      {D::AdLeftTop, {L + 20, T + 9}, {L + 15, T}, {L + 30, T + 9}},
      {D::AdTop, {cx - 6, T + 9}, {cx, T}, {cx + 6, T + 9}},
      {D::AdRightTop, {R - 30, T + 9}, {R - 15, T}, {R - 20, T + 9}},
      {D::AdRight, {R - 9, cy + 6}, {R, cy}, {R - 9, cy - 6}},
      {D::AdRightBottom, {R - 30, B - 9}, {R - 15, B}, {R - 20, B - 9}},
      {D::AdBottom, {cx - 6, B - 9}, {cx, B}, {cx + 6, B - 9}},
      {D::AdLeftBottom, {L + 20, B - 9}, {L + 15, B}, {L + 30, B - 9}},
      {D::AdLeft, {L + 9, cy + 6}, {L, cy}, {L + 9, cy - 6}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.direction));
    QPainterPath path;
    TFeskTooltip::BuildBubblePath(r, c.direction, path);
    ASSERT_GT(path.elementCount(), 3);
    // The path starts with the tip: one end of its base, the apex, then the other end. The rest of
    // the outline follows.
    EXPECT_EQ(QPointF(path.elementAt(0)), c.a);
    EXPECT_EQ(QPointF(path.elementAt(1)), c.apex);
    EXPECT_EQ(QPointF(path.elementAt(2)), c.b);
  }
  // The text is inset by 6 on each side and by 9 more on the side of the tip. A tip at the right
  // leaves 100 - 9 - 12 = 79 of width; one at the top moves the text down to 9 + 6 = 15.
  EXPECT_EQ(TFeskTooltip::TextRect(r, D::AdRight), QRectF(6, 6, 100 - 9 - 12, 48));
  EXPECT_EQ(TFeskTooltip::TextRect(r, D::AdTop), QRectF(6, 15, 88, 60 - 9 - 12));

  auto* tip = Create<TFeskTooltip>(QStringLiteral("ToolTip"));
  pugi::xml_document doc;
  doc.append_copy(tip->GetXmlNode());
  pugi::xml_node node = doc.first_child();
  node.append_child("tipCornerDirection").text().set("AdBogus");
  auto* back = Create<TFeskTooltip>(QStringLiteral("ToolTip"));
  back->ComXMLToProperty(node);
  // An unknown name reads as AdLeftTop. It does not leave the AdLeftBottom that a fresh tooltip
  // points with.
  EXPECT_EQ(back->AroundDirection(), D::AdLeftTop);
  EXPECT_EQ(back->GetTooltipDirection()->FTipDirection, D::AdLeftTop);
  EXPECT_EQ(back->GetTooltipDirection()->Icons.size(), 8);
}

TEST_F(WebKinds, TooltipIsFilledAtItsApexAndNotBesideIt) {
  auto* tip = Create<TFeskTooltip>(QStringLiteral("ToolTip"));
  tip->SetSize(QSizeF(100, 60));
  tip->SetColor(kProbeRed);
  tip->SetBorderVisible(false);
  tip->SetMultilineText(QStringLiteral("."));
  const QImage image = Render(tip, QStringLiteral("tooltip"));
  // AdLeftBottom: apex (15, 60), base from 20 to 30 at y 51.
  EXPECT_EQ(image.pixel(18, 56), kProbeRed);
  EXPECT_EQ(image.pixel(5, 58), 0xFFFFFFFFu);
  EXPECT_EQ(image.pixel(40, 58), 0xFFFFFFFFu);
  EXPECT_EQ(image.pixel(50, 30), kProbeRed);
}

TEST_F(WebKinds, ModalScreenFillsItselfWithItsTranslucentColour) {
  auto* screen = Create<TFeskModalScreen>(QStringLiteral("ModalScreen"));
  EXPECT_EQ(screen->Color(), 0x66000000u);
  EXPECT_EQ(screen->Size(), QSizeF(320, 240));
  const QImage image = Render(screen, QStringLiteral("modal_screen"));
  // An alpha of 0x66 is 102 of 255, or 40%. Black at 40% over white gives a grey of about 153,
  // between the two bounds.
  const QRgb p = image.pixel(160, 120);
  EXPECT_LT(qGray(p), 200);
  EXPECT_GT(qGray(p), 100);
}


TEST_F(WebKinds, SiteMapBuildsOneTreeFromItsDashes) {
  auto* map = Create<TFeskSiteMap>(QStringLiteral("SiteMap"));
  // The number of dashes is the level. A and C hang under R, B hangs under A, and the dashes are
  // not part of the item texts.
  map->SetMultilineText(QStringLiteral("R\n-A\n--B\n-C"));
  ASSERT_TRUE(map->MeasureText());
  ASSERT_FALSE(map->IsShowingError());
  const auto& nodes = map->Nodes();
  ASSERT_EQ(nodes.size(), 4u);
  EXPECT_EQ(map->Root(), nodes[0].get());
  EXPECT_EQ(nodes[0]->FChildItems, (std::vector<TFeskSiteMap::TFeskNode*>{nodes[1].get(), nodes[3].get()}));
  EXPECT_EQ(nodes[1]->FChildItems, (std::vector<TFeskSiteMap::TFeskNode*>{nodes[2].get()}));
  EXPECT_EQ(map->Items(), (QStringList{"R", "A", "B", "C"}));
  EXPECT_TRUE(InvalidComOverTopRule(map));
  EXPECT_TRUE(InvalidComOverRightRule(map));
  const QImage image = Render(map, QStringLiteral("site_map"));
  // The connectors: from R's box down to the bus line, and along it.
  ASSERT_EQ(map->ItemRect().size(), 4);
  const QRectF r = map->ItemRect()[0];
  const QRectF a = map->ItemRect()[1];
  const QRectF c = map->ItemRect()[3];
  // The bus line runs 25 below R's box. Taking off 0.5 before rounding down picks the pixel row
  // that the line covers.
  const int busY = static_cast<int>(std::floor(r.bottom() + 25 - 0.5));
  // Halfway between A and C, where nothing but the bus line can be dark.
  EXPECT_LT(qGray(image.pixel(static_cast<int>((a.center().x() + c.center().x()) / 2), busY)), 200);
  EXPECT_LT(qGray(image.pixel(static_cast<int>(a.center().x()), static_cast<int>(a.top()) - 10)), 200);
  // At the same height but 5 to the right of A, clear of the connector that comes down to A's
  // centre.
  EXPECT_EQ(image.pixel(static_cast<int>(a.right()) + 5, static_cast<int>(a.top()) - 10), 0xFFFFFFFFu);
  EXPECT_EQ(Area(map, 2), map->ItemRect()[2]);
}

TEST_F(WebKinds, SiteMapShowsAnErrorNodeButKeepsEveryItemLinkAndEntry) {
  // The first text skips a level, the second has two roots and the third starts below the root
  // level.
  const QStringList rejected{"R\n--B", "R\nS", "-A\nR"};
  for (const QString& text : rejected) {
    auto* map = Create<TFeskSiteMap>(QStringLiteral("SiteMap"));
    map->SetMultilineText(QStringLiteral("R\n-A\n-C"));
    map->Links()->Items(1)->SetTargetPageID(QStringLiteral("PAGE-2"));
    map->SetMultilineText(text);
    ASSERT_TRUE(map->MeasureText());
    SCOPED_TRACE(text.toStdString());
    EXPECT_TRUE(map->IsShowingError());
    EXPECT_EQ(map->Nodes().size(), 1u);
    EXPECT_EQ(map->MaxLevel(), 0);
    EXPECT_EQ(map->Items().size(), 2);
    EXPECT_EQ(map->Links()->Count(), 2);
    EXPECT_EQ(map->InteractiveEntries()->GetCount(), 2);
    // The target was set while there were three items. It has to survive the change to a text that
    // can't be drawn, or a typing slip would lose the user's links.
    EXPECT_EQ(map->Links()->Items(1)->TargetPageID(), QStringLiteral("PAGE-2"));
    Render(map, QStringLiteral("site_map_error"));
    // The single error node takes the area of item 0, and the other item gets none.
    EXPECT_FALSE(Area(map, 0).isEmpty());
    EXPECT_EQ(Area(map, 1), QRectF(0, 0, 0, 0));
  }
}

TEST_F(WebKinds, SiteMapCellsFollowTheirTextLines) {
  auto* map = Create<TFeskSiteMap>(QStringLiteral("SiteMap"));
  map->SetMultilineText(QStringLiteral("R"));
  ASSERT_TRUE(map->MeasureText());
  EXPECT_EQ(map->Size(), QSizeF(60, 50));
  // The literal holds a backslash and an r as two characters. The node's text has a real line
  // break in their place.
  map->SetMultilineText(QStringLiteral("R\n-a\\rb"));
  ASSERT_TRUE(map->MeasureText());
  const auto& node = *map->Nodes()[1];
  EXPECT_EQ(node.FText, QStringLiteral("a\nb"));
  const float line = std::ceil(QFontMetricsF(map->GetTextFont()).height());
  EXPECT_EQ(node.FTextHeight, 2 * line);
  // 20 units are added to the height of the text lines, and a box does not go below 50. The single
  // line "R" above gives the least box, 60 x 50.
  EXPECT_EQ(node.FRect.height(), std::max(2 * line + 20, 50.0f));
}

TEST_F(WebKinds, SiteMapOfThousandsOfEverDeeperLinesLaysOutWithoutRecursion) {
  const int previous = ContainerLimits().MaxItemsPerList;
  // Raised so that the 3000 lines below fit into one list. The old value is put back at the end
  // for the tests that follow.
  ContainerLimits().MaxItemsPerList = 4000;
  QString text;
  const int lines = 3000;
  for (int i = 0; i < lines; ++i) {
    // Line i has i dashes, so each node is the child of the one before and the tree is a single
    // chain. A layout that called itself for each level would go 3000 calls deep.
    text += QString(i, u'-') + QStringLiteral("n");
    if (i + 1 < lines) text += u'\n';
  }
  auto* map = Create<TFeskSiteMap>(QStringLiteral("SiteMap"));
  map->SetMultilineText(text);
  ASSERT_TRUE(map->MeasureText());
  EXPECT_FALSE(map->IsShowingError());
  EXPECT_EQ(map->MaxLevel(), lines - 1);
  EXPECT_EQ(map->Width(), 60);
  // 3000 boxes of 50 with 2999 gaps of 50 between them make 299950, all in one column of the least
  // width, 60.
  EXPECT_EQ(map->Height(), lines * 50 + 50 * (lines - 1));
  ContainerLimits().MaxItemsPerList = previous;
}

TEST_F(WebKinds, SiteMapKeepsItsStoredBoxesUntilTheFirstPaint) {
  auto* map = Create<TFeskSiteMap>(QStringLiteral("SiteMap"));
  pugi::xml_document doc;
  doc.append_copy(map->GetXmlNode());
  pugi::xml_node node = doc.first_child();
  node.append_child("itemRect").text().set(R"([{"left":1,"top":2,"right":30,"bottom":40}])");
  auto* back = Create<TFeskSiteMap>(QStringLiteral("SiteMap"));
  back->ComXMLToProperty(node);
  // One stored box is kept as it is, although the default text may have another number of items.
  // It is also written back unchanged until a paint works out the real boxes.
  EXPECT_EQ(back->ItemRect(), QList<QRectF>{QRectF(QPointF(1, 2), QPointF(30, 40))});
  EXPECT_STREQ(back->GetXmlNode().child("itemRect").child_value(), R"([{"left":1,"top":2,"right":30,"bottom":40}])");
  Render(back, QStringLiteral("site_map_default"));
  // Painting replaces the stored box with one for each item.
  EXPECT_EQ(back->ItemRect().size(), back->Items().size());
}


TEST_F(WebKinds, AListInsideAComboBoxHidesAndLocksItsOwnRows) {
  auto* list = Create<TFeskList>(QStringLiteral("List"));
  worker.calls.clear();
  list->SetIsInComboBoxChild(true);
  EXPECT_TRUE(worker.calls.isEmpty());  // nothing until the panel is to be changed
  list->SetIsChangePropInspector(true);
  for (const char* name : {"TextFontFamily", "TextColor", "X", "Y"}) {
    // The recorded call must match in full: the row stays visible but is disabled.
    EXPECT_TRUE(worker.calls.contains(QStringLiteral("EnabledPropertiesInInspector:%1,false").arg(name))) << name;
  }
  for (const char* name : {"Color", "ItemHeight", "SeparatorColor", "BorderVisible"}) {
    bool hidden = false;
    for (const QString& call : worker.calls) {
      // Matches the start of the recorded call, since more arguments may follow the first two.
      hidden = hidden || call.startsWith(QStringLiteral("DisplayPropertiesInInspector:%1,false").arg(name));
    }
    EXPECT_TRUE(hidden) << name;
  }
  worker.calls.clear();
  // The record was just cleared, so this shows that a later refresh locks the rows again rather
  // than enabling them.
  list->UpdatePropsEnabled();
  EXPECT_TRUE(worker.calls.contains(QStringLiteral("EnabledPropertiesInInspector:X,false")));
}

}  // namespace
}  // namespace tavlo::test
