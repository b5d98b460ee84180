// Page steps from the 4.1 to the 5.0 form: kind defaults, pop-up wrappers,
// then the flattening of the property elements into the control element.

#include <QUrl>
#include <cmath>
#include <cstring>

#include "core/editor_types.h"
#include "document/page_converters.h"
#include "document/page_upgrade_environment.h"
#include "document/upgrade_xml.h"
#include "foundation/conversions.h"
#include "foundation/logger.h"
#include "foundation/message_ids.h"
#include "foundation/message_strs.h"
#include "foundation/rounding.h"
#include "foundation/sys_utils.h"

namespace tavlo {

using namespace upgrade;

namespace {

// Carries the tree on in place, and its later steps depend on a change of shape halfway through.
// Up to the 4.6 step a control keeps its data in a controlProperties element, with further values
// as attributes of basic and textSet. The 4.7 step dissolves these and makes the properties direct
// children of the control. The steps after it therefore read from the control itself and would
// find nothing if they ran earlier. Icon pictures go through the shared upgrade environment and
// SavePictureForPage, which also flags the page root.
constexpr TAlphaColor kGray44 = 0xFF444444u;
constexpr TAlphaColor kGrayDD = 0xFFDDDDDDu;

// Replaces an icon known just by its ID with a picture file. It does so when there is no font name
// and the icon code is -1 or missing. If there is no icon source, no matching picture or a failed
// save, the properties stay as they were.
void CompatibleIconNode(pugi::xml_node cp, pugi::xml_node root) {
  pugi::xml_node icon = cp.child("icon");
  if (!icon || !ChildText(icon, "iconFontName").isEmpty()) return;
  if (ToInt(ChildText(icon, "iconCode"), -1) != -1) return;
  const QString id = ChildText(icon, "ID");
  IPngIconSource* source = PageUpgradeEnvironment().IconSource;
  if (id.isEmpty() || !source) return;
  const QImage picture = source->FindPngIcon(id);
  if (picture.isNull()) return;
  const QString path = SavePictureForPage(picture, root);
  if (path.isEmpty()) {
    TLogger::GetInstance().Error(QStringLiteral("TComDataUpdateManager.Convert_4_2_AndBelow save bitmap error."));
    return;
  }
  SetChild(cp, "URL", path);
}

void CompatibleExternalURL(pugi::xml_node cp) {
  pugi::xml_node n = cp.child("externalURL");
  // Works on the decoded address and encodes it again at the end, so the stored form stays
  // URL-encoded. An empty address is left empty and gets no scheme.
  const QString url = URLDecodeText(Text(n));
  if (url.isEmpty()) return;
  QString result;
  const QUrl parsed(url, QUrl::TolerantMode);
  // An address without a scheme, such as host/page, gets the http prefix. One with a scheme is
  // normalised through QUrl and percent-decoded, so that the final encoding is not applied on top
  // of an earlier one.
  if (!parsed.isValid() || parsed.scheme().isEmpty())
    result = QStringLiteral("http://") + url;
  else
    result = QUrl::fromPercentEncoding(parsed.toEncoded());
  SetText(n, URLEncodeText(result));
}

void CompatibleMultilineTextStateProperty(pugi::xml_node control, pugi::xml_node cp) {
  if (!TypeIn(control, {"Button", "TextArea", "Shape", "Line", "Arrow", "StickyNote", "CallOut",
                        "HCurly", "VCurly", "LabelTextInput", "ToolTip", "CheckBoxGroup",
                        "RadioButtonGroup", "List", "Menu", "Alert", "Tree", "SiteMap", "DataGrid",
                        "Accordion", "BrowserWindow", "TableView", "Form"}))
    return;
  // Renames the state property for the listed kinds. States of other properties, and of other
  // kinds of control, keep their names.
  for (pugi::xml_node s : ElementChildren(cp.child("states")))
    if (Attr(s, "propName") == QLatin1String("Text")) SetAttr(s, "propName", QStringLiteral("MultilineText"));
}

void KindDefaults(pugi::xml_node control, pugi::xml_node cp) {
  // Read before any branch runs, because the tab branch passes the control's own colour on as
  // selectedColor. A missing or unreadable colour counts as opaque white.
  const QString basicColor = ColorText(ToColor(Attr(cp.child("basic"), "color"), 0xFFFFFFFFu));
  if (TypeIn(control, {"Tab", "VerticalTabBar"})) {
    if (TypeIn(control, {"Tab"}))
      SetChild(cp, "tabStyle", QStringLiteral("csLean"));
    else
      SetChild(cp, "tabDirection", QStringLiteral("SmHori"));
    SetChild(cp, "tabEdge", QStringLiteral("20"));
    SetChild(cp, "radius", QStringLiteral("0"));
    SetChildColor(cp, "tabColor", kGrayDD);
    SetChild(cp, "selectedColor", basicColor);
  } else if (TypeIn(control, {"SwitchIOS"})) {
    SetChildColor(cp, "onColor", 0xFF4AD662u);
    SetChildColor(cp, "offColor", kGrayDD);
  } else if (TypeIn(control, {"Switch"})) {
    if (pugi::xml_node basic = cp.child("basic")) SetAttrColor(basic, "color", kGrayDD);
    SetChildColor(cp, "onColor", 0xFF41C7D6u);
    SetChildColor(cp, "offColor", 0xFFC0C0C0u);
  } else if (TypeIn(control, {"CircleProgressBar"})) {
    if (pugi::xml_node ts = cp.child("textSet")) {
      const double side = std::min(ToFloat(Attr(control, "w"), 0), ToFloat(Attr(control, "h"), 0));
      // The text size is 0.75 * 0.3 of the shorter side, rounded half to even. A bar of 100 by 80
      // gives 80 * 0.75 * 0.3 = 18.
      SetAttr(ts, "textSize", QString::number(RoundHalfEvenInt(side * 0.75 * 0.3)));
    }
  } else if (TypeIn(control, {"Top ActionBar"})) {
    // This kind gets a full set of text attributes, whatever it had before. The font family
    // literal is already percent-encoded, like the families the 3.3 step encoded.
    pugi::xml_node ts = Child(cp, "textSet");
    const char* const attrs[][2] = {
        {"textColor", "4278190080"}, {"textSize", "12"},
        {"textFontFamily", "%E5%BE%AE%E8%BD%AF%E9%9B%85%E9%BB%91"},
        {"lineSpacingMultiple", "1"}, {"textAlign", "HaCenter"}, {"textVAlign", "VaMiddle"},
        {"textWordWrap", "False"},    {"lineSpacing", "16"},     {"useDefaultTextSize", "True"}};
    for (const auto& a : attrs) SetAttr(ts, a[0], QLatin1String(a[1]));
    SetChild(ts, "text", QString());
  } else if (TypeIn(control, {"Image"})) {
    SetChild(cp, "showText", QStringLiteral("False"));
  } else if (TypeIn(control, {"Tree"})) {
    SetChild(cp, "iconSize", QStringLiteral("16"));
    // Tree icons follow the text colour, with dark grey when there is none, while a TableView has
    // a fixed icon colour.
    SetChild(cp, "iconColor", ColorText(ToColor(Attr(cp.child("textSet"), "textColor"), kGray44)));
  } else if (TypeIn(control, {"TableView"})) {
    SetChild(cp, "iconSize", QStringLiteral("16"));
    SetChildColor(cp, "iconColor", kGray44);
  } else if (TypeIn(control, {"List"})) {
    // The old flag has to be read before its element is removed on the next line. A missing flag
    // counts as False.
    SetChildBool(cp, "showSeparator", ToBool(ChildText(cp, "ShowHLine"), false));
    RemoveChildren(cp, "ShowHLine");
    SetChildColor(cp, "separatorColor", kGray44);
  } else if (TypeIn(control, {"Accordion"})) {
    SetChild(cp, "showSeparator", QStringLiteral("True"));
    SetChildColor(cp, "separatorColor", kGray44);
  } else if (TypeIn(control, {"DataGrid"})) {
    SetChildColor(cp, "separatorColor", kGray44);
  }
}

// The three lists are independent tests, not alternatives. TitleWindow, SwitchIOS and PointyButton
// are in both the first and the third, so they get a visible border and the grey colour as well.
void CompatibleBorderProperties(pugi::xml_node basic, pugi::xml_node control) {
  if (!basic) return;
  if (TypeIn(control, {"TextInput", "LabelTextInput", "Switch", "TitleWindow", "Search", "SwitchIOS",
                       "NumericStepper", "PointyButton", "ProgressBar"}))
    SetAttr(basic, "borderVisible", QStringLiteral("True"));
  if (TypeIn(control, {"ImageCarousel", "ContentPanel", "Image"}))
    SetAttr(basic, "borderVisible", QStringLiteral("False"));
  if (TypeIn(control, {"TextArea", "Menu", "MenuBar", "TitleWindow", "Tree", "DataGrid", "Tab",
                       "PointyButton", "TableView", "Accordion", "GroupBox", "SwitchIOS",
                       "VerticalTabBar"}))
    SetAttrColor(basic, "borderColor", kGray44);
}

// Returns the first match in the order Controls lists them, at any depth, or an empty node when
// there is none. The caller tests for that before wrapping.
pugi::xml_node FindNodeByTypeID(pugi::xml_node cp) {
  for (pugi::xml_node c : Controls(cp))
    if (TypeIn(c, {"Alert", "List", "Menu"})) return c;
  return {};
}

// Wraps the found control in a new PopupPanelContent that takes over its place and its geometry.
// The original is copied into the panel's group and then removed, so the node passed in must not
// be used after the call.
void CompatibleAlert(pugi::xml_node found, const QString& alias) {
  pugi::xml_node parent = found.parent();
  // Inserting before the original keeps the panel at the same position among its siblings once the
  // original is gone.
  pugi::xml_node panel = parent.insert_child_before("control", found);
  QString unknown = MessageStrs()[TFeskMessageID::msgUnknown];
  if (unknown.isEmpty()) unknown = QStringLiteral("Unknown");
  SetAttr(panel, "controlID", GetGUID());
  SetAttr(panel, "controlTypeID", QStringLiteral("PopupPanelContent"));
  SetAttr(panel, "isShow", QStringLiteral("True"));
  SetAttr(panel, "caption", URLEncodeText(unknown + QStringLiteral("...")));
  for (const char* n : {"x", "y", "w", "h", "measuredW", "measuredH", "zOrder"})
    SetAttr(panel, n, QString::number(ToInt(Attr(found, n), 0)));
  SetAttr(panel, "locked", QStringLiteral("True"));
  SetAttr(panel, "sizeLocked", QStringLiteral("False"));
  pugi::xml_node cp = panel.append_child("controlProperties");
  pugi::xml_node basic = cp.append_child("basic");
  // The panel has the colour 16777215, which is 0x00FFFFFF, so its alpha is 0 and the wrapper does
  // not cover what lies behind it.
  const char* const basicAttrs[][2] = {
      {"color", "16777215"},   {"borderVisible", "False"}, {"borderColor", "4284900966"},
      {"isAutoSize", "False"}, {"status", "MsEnabled"},    {"opacity", "1"},
      {"isCommentCom", "False"}, {"canMove", "True"},      {"alias", "content"},
      {"rotation", "0"}};
  for (const auto& a : basicAttrs) basic.append_attribute(a[0]).set_value(a[1]);
  cp.append_child("states");
  SetChild(cp, "verticalScrollbarShow", QStringLiteral("False"));
  SetChild(cp, "verticalScrollbarProgress", QStringLiteral("0"));
  SetChild(cp, "horizontalScrollbarShow", QStringLiteral("False"));
  SetChild(cp, "horizontalScrollbarProgress", QStringLiteral("0"));
  pugi::xml_node links = cp.append_child("links");
  const char* const linksAttrs[][2] = {
      {"eventType", "AtClick"}, {"animate", "AmNone"}, {"animateAutoDelay", "0"}, {"animateDuration", "500"}};
  for (const auto& a : linksAttrs) links.append_attribute(a[0]).set_value(a[1]);
  pugi::xml_node link = links.append_child("link");
  const char* const linkAttrs[][2] = {
      {"targetPageID", ""}, {"linkType", "ltPageLink"}, {"isApplyIncludePage", "False"}, {"title", ""}};
  for (const auto& a : linkAttrs) link.append_attribute(a[0]).set_value(a[1]);
  pugi::xml_node group = cp.append_child("groupChildrenDescriptors");
  pugi::xml_node copy = group.append_copy(found);
  // The panel now carries the position, so the copy goes to the origin of the group. Keeping its
  // old x and y would count the offset twice.
  SetAttr(copy, "zOrder", QStringLiteral("0"));
  SetAttr(copy, "x", QStringLiteral("0"));
  SetAttr(copy, "y", QStringLiteral("0"));
  SetAttr(copy, "alias", alias);
  parent.remove_child(found);
}

void ConvertShapBorderMode(pugi::xml_node cp) {
  static const char* const sides[][2] = {{"rectangleBorderLeftVisible", "bmLeft"},
                                         {"rectangleBorderTopVisible", "bmTop"},
                                         {"rectangleBorderRightVisible", "bmRight"},
                                         {"rectangleBorderBottomVisible", "bmBottom"}};
  // Collects the visible sides in the fixed order left, top, right, bottom. With left and bottom
  // set the text is "[bmLeft,bmBottom]", and with none it is "[]". The four flags are removed
  // whether they were set or not.
  QStringList names;
  for (const auto& s : sides) {
    if (ToBool(ChildText(cp, s[0]), false)) names << QLatin1String(s[1]);
    RemoveChildren(cp, s[0]);
  }
  SetChild(cp, "borderMode", QLatin1Char('[') + names.join(QLatin1Char(',')) + QLatin1Char(']'));
}

// Copies each attribute to a child element of the same name and leaves the source untouched. The
// 4.7 step removes the source element itself afterwards.
void AttributesToChildren(pugi::xml_node from, pugi::xml_node to) {
  for (pugi::xml_attribute a = from.first_attribute(); a; a = a.next_attribute())
    SetChild(to, a.name(), QString::fromUtf8(a.value()));
}

// Raises when a coordinate is not a number.
void BuilderItemRectNode(pugi::xml_node control, pugi::xml_node cp) {
  if (!TypeIn(control, {"DataGrid", "CheckBoxGroup", "RadioButtonGroup", "SiteMap"})) return;
  pugi::xml_node links = cp.child("links");
  if (!links) return;
  QStringList objects;
  for (pugi::xml_node area : Descendants(links, "area")) {
    QString coords = Attr(area, "coords");
    coords.remove(QLatin1Char('(')).remove(QLatin1Char(')'));
    const QStringList parts = coords.trimmed().split(QLatin1Char(','));
    // An area without exactly four parts still adds a rectangle of zeros, so the list keeps one
    // entry per area and the positions match.
    int v[4] = {0, 0, 0, 0};
    if (parts.size() == 4)
      for (int i = 0; i < 4; ++i) v[i] = RoundHalfEvenInt(StrToFloatInvariant(parts[i]));
    objects << QStringLiteral("{\"left\":%1,\"top\":%2,\"right\":%3,\"bottom\":%4}")
                   .arg(v[0]).arg(v[1]).arg(v[2]).arg(v[3]);
  }
  SetChild(control, "itemRect", QLatin1Char('[') + objects.join(QLatin1Char(',')) + QLatin1Char(']'));
}

void ConvertImageFitMode(pugi::xml_node control) {
  if (TypeIn(control, {"Image"})) {
    const qint64 mode = ToInt(ChildText(control, "fitMode"), 0);
    const QStringList& names = EnumNames<TImageFitMode>();
    // Turns the index into the enumerator name, with the first name for a missing value or one out
    // of range. It expects a number, so running it again on a name would read 0 and fall back to
    // the first name.
    SetChild(control, "fitMode", mode >= 0 && mode < names.size() ? names[mode] : names[0]);
  }
  if (TypeIn(control, {"Image", "Icon"})) {
    if (pugi::xml_node f = control.child("FlipHorizontal")) f.set_name("flipHorizontal");
    if (pugi::xml_node f = control.child("FlipVertical")) f.set_name("flipVertical");
  }
}

bool IsNeedFix(pugi::xml_node control) {
  return TypeIn(control, {"__group__", "Master", "ContentPanel", "Panel", "ImageCarousel", "ScrollView",
                          "ScrollViewContentPanel", "AlarmIcon2", "IconLabel2", "IconButton2",
                          "AvatarEx2", "CompositeComboBox"});
}

// Reads isShow as a child element, which is where the 4.7 step puts it. A control without one
// counts as shown.
bool IsShow(pugi::xml_node control) { return ToBool(ChildText(control, "isShow", QStringLiteral("True")), true); }

// The last child of the given type (both qualifying: the second).
pugi::xml_node LastOfType(const std::vector<pugi::xml_node>& children, const char* type) {
  pugi::xml_node out;
  for (pugi::xml_node c : children)
    if (TypeIn(c, {type})) out = c;
  return out;
}

// Moves what the avatar's inner shape and icon hold up to the avatar itself, then drops the group.
// The values have to be copied before the group is removed.
void CompatibleAvatarExCom(pugi::xml_node avatar) {
  pugi::xml_node group = avatar.child("groupChildrenDescriptors");
  const std::vector<pugi::xml_node> children = ElementChildren(group);
  // The members are read just when there are exactly two. With any other number the group is
  // removed without taking anything from it.
  if (group && children.size() == 2) {
    if (pugi::xml_node shape = LastOfType(children, "Shape"))
      for (const char* n : {"borderVisible", "borderColor", "thickness"})
        if (shape.child(n)) SetChild(avatar, n, ChildText(shape, n));
    if (pugi::xml_node icon = LastOfType(children, "Icon")) {
      if (pugi::xml_node i = icon.child("icon")) avatar.append_copy(i);
      SetChild(avatar, "URL", ChildText(icon, "URL"));
    }
  }
  RemoveChildren(avatar, "groupChildrenDescriptors");
  static const char* const renames[][2] = {{"avatartype", "avatarType"},
                                           {"avatarbordcolor", "avatarBackgroundColor"},
                                           {"avatarcolor", "avatarColor"},
                                           {"colorstyle", "avatarColorStyle"},
                                           {"avatarshapestyle", "avatarShapeStyle"}};
  for (const auto& r : renames)
    if (avatar.child(r[0])) SetChild(avatar, r[1], ChildText(avatar, r[0]));
}

void ConvertTableCom(pugi::xml_node table) {
  for (pugi::xml_node row : ElementChildren(table.child("rows")))
    SetChild(row, "isAutoRowHeight", QStringLiteral("True"));
  // In each row the first four names are the sides and the fifth is the property for the whole
  // cell. The spelling has to match the element names in the page.
  static const char* const groups[][5] = {
      {"leftBorderColor", "topBorderColor", "rightBorderColor", "bottomBorderColor", "cellBorderColor"},
      {"leftBorderVisible", "topBorderVisible", "rightBorderVisible", "bottomBorderVisible",
       "cellBorderVisible"},
      {"leftBorderThinckness", "topBorderThinckness", "rightBorderThinckness", "bottomBorderThinckness",
       "cellBorderThinckness"},
      {"leftBorderDashMode", "topBorderDashMode", "rightBorderDashMode", "bottomBorderDashMode",
       "cellBorderDashMode"}};
  const std::vector<pugi::xml_node> cells = ElementChildren(table.child("cells"));
  const int n = int(cells.size());
  for (int i = 0; i < n; ++i) {
    pugi::xml_node cell = cells[size_t(i)];
    bool any = false;
    for (const auto& g : groups) {
      // A property counts when all four sides are present, and the cell then takes the value of
      // the left side. The other sides are not compared with it.
      if (!(cell.child(g[0]) && cell.child(g[1]) && cell.child(g[2]) && cell.child(g[3]))) continue;
      any = true;
      SetChild(cell, g[4], ChildText(cell, g[0]));
    }
    // Cells with at least one complete set of borders are numbered after all the plain ones, and
    // no two cells share a number. With three cells where just the second has borders, the indexes
    // are 0, 4 and 2.
    SetChild(cell, "editIndex", QString::number(any ? n + i : i));
  }
}

}  // namespace

void TComDataUpdateManager::Convert_4_1_AndBelow(Node root) {
  SetAttr(root, "minAllowVersion", QStringLiteral("4.1"));
  for (pugi::xml_node c : Controls(root)) {
    pugi::xml_node cp = Cp(c);
    if (!cp) continue;
    // A direction already in the page is kept, such as the one the 3.5 step wrote for radio
    // buttons. The default fills in where there is none.
    if (TypeIn(c, {"CheckBox", "CheckBoxGroup", "RadioButton", "RadioButtonGroup"}) && !cp.child("textDirection"))
      SetChild(cp, "textDirection", QStringLiteral("tdRight"));
    else if (TypeIn(c, {"LabelTextInput"}) && !cp.child("textDirection"))
      SetChild(cp, "textDirection", QStringLiteral("tdLeft"));
    else if (TypeIn(c, {"Keyboard"}) && !cp.child("keyboardType"))
      SetChild(cp, "keyboardType", QStringLiteral("ktLetter"));
  }
}

void TComDataUpdateManager::Convert_4_2_AndBelow(Node root) {
  for (pugi::xml_node c : Controls(root)) {
    pugi::xml_node cp = Cp(c);
    if (!cp) continue;
    CompatibleIconNode(cp, root);
    CompatibleExternalURL(cp);
    CompatibleMultilineTextStateProperty(c, cp);
    KindDefaults(c, cp);
    CompatibleBorderProperties(cp.child("basic"), c);
    // Has to follow KindDefaults, which may have just created the textSet of a Top ActionBar. Its
    // font family then reaches the font element as well.
    if (pugi::xml_node ts = cp.child("textSet")) SetAttr(Child(ts, "font"), "family", Attr(ts, "textFontFamily"));
  }
}

void TComDataUpdateManager::Convert_4_3_AndBelow(Node root) {
  for (pugi::xml_node c : Controls(root)) {
    if (!TypeIn(c, {"BrowserWindow"})) continue;
    for (const char* n : {"links", "interactiveData"}) {
      const std::vector<pugi::xml_node> children = ElementChildren(Cp(c).child(n));
      // Keeps the first entry and removes the others. The entries are gathered beforehand, so
      // removing one does not disturb the walk.
      for (size_t i = 1; i < children.size(); ++i) children[i].parent().remove_child(children[i]);
    }
  }
}

void TComDataUpdateManager::Convert_4_4_AndBelow(Node root) {
  for (pugi::xml_node c : Controls(root)) {
    pugi::xml_node cp = Cp(c);
    if (!cp) continue;
    if (TypeIn(c, {"HSlider", "VSlider"})) {
      SetChildColor(cp, "trackColor", 0xFF000000u);
      SetChildColor(cp, "indicatorColor", 0xFF000000u);
      SetChild(cp, "sliderShapeType", QStringLiteral("SIncisive"));
    } else if (TypeIn(c, {"Tree"})) {
      SetChild(cp, "iconVisible", QStringLiteral("True"));
      pugi::xml_node ts = cp.child("textSet");
      // The row height is the text size plus 16, so 14 gives 30. Without a textSet, or with a size
      // that cannot be read, it is 32.
      SetChild(cp, "itemHeight", QString::number(ts ? ToInt(Attr(ts, "textSize"), 16) + 16 : 32));
    }
  }
}

void TComDataUpdateManager::Convert_4_5_AndBelow(Node controls) {
  // Visits the direct children alone. The control that CompatibleAlert removes lies inside one of
  // them, so no control still to be visited is freed.
  for (pugi::xml_node c : Children(controls, "control")) {
    pugi::xml_node cp = Cp(c);
    if (!cp || !TypeIn(c, {"AlertWindow", "PopupMenu"})) continue;
    if (pugi::xml_node found = FindNodeByTypeID(cp))
      CompatibleAlert(found, TypeIn(c, {"AlertWindow"}) ? QStringLiteral("alert") : QStringLiteral("menu"));
  }
}

void TComDataUpdateManager::Convert_4_6_AndBelow(Node controls) {
  for (pugi::xml_node c : Controls(controls)) {
    pugi::xml_node cp = Cp(c);
    // These two kinds get their placeholder text URL-encoded, like the texts the earlier steps
    // encoded.
    if (!cp || !TypeIn(c, {"TextInput", "TextField"})) continue;
    pugi::xml_node p = Child(cp, "placeHolder");
    SetText(p, URLEncodeText(Text(p)));
  }
}

// Flattens each control: the attributes of basic and textSet become properties, then all
// properties move up into the control and controlProperties disappears. Nested controls move along
// with their group, and their nodes stay valid for the rest of the loop.
void TComDataUpdateManager::Convert_4_7_AndBelow(Node root) {
  for (pugi::xml_node c : Controls(root)) {
    pugi::xml_node cp = Cp(c);
    if (!cp) continue;
    if (TypeIn(c, {"Shape", "Circle"})) ConvertShapBorderMode(cp);
    if (pugi::xml_node basic = cp.child("basic")) {
      AttributesToChildren(basic, cp);
      cp.remove_child(basic);
    }
    // Runs after basic, so a textSet attribute with the same name as a basic one decides the final
    // value.
    if (pugi::xml_node ts = cp.child("textSet")) {
      AttributesToChildren(ts, cp);
      for (const char* n : {"font", "text"})
        if (pugi::xml_node child = ts.child(n)) cp.append_move(child);
      cp.remove_child(ts);
    }
    // Needs the links element while it is still under controlProperties, so it has to come before
    // the children are moved.
    BuilderItemRectNode(c, cp);
    for (pugi::xml_node child = cp.last_child(); child;) {
      // The previous sibling is fetched before the move, because afterwards the child has its
      // neighbours in the control. Going from last to first while appending reverses the order: A,
      // B, C arrive as C, B, A.
      pugi::xml_node prev = child.previous_sibling();
      c.append_move(child);
      child = prev;
    }
    AttributesToChildren(cp, c);
    c.remove_child(cp);
    // These four attributes of the control become child elements too. The others, such as
    // controlID and the position, stay attributes.
    for (const char* n : {"isShow", "caption", "locked", "sizeLocked"})
      if (pugi::xml_attribute a = c.attribute(n)) {
        c.append_child(n).append_child(pugi::node_pcdata).set_value(a.value());
        c.remove_attribute(a);
      }
    // Comes last because it looks up fitMode and the flip flags directly under the control, where
    // the moves above have put them.
    ConvertImageFitMode(c);
  }
}

void TComDataUpdateManager::Convert_4_8_AndBelow(Node controls) {
  // A hidden top-level container gets every control below it marked as shown, at any depth. The
  // container stays hidden itself, so its own flag alone decides.
  for (pugi::xml_node c : Children(controls, "control")) {
    if (!IsNeedFix(c) || IsShow(c)) continue;
    for (pugi::xml_node child : Controls(c.child("groupChildrenDescriptors")))
      if (!IsShow(child)) SetChild(child, "isShow", QStringLiteral("True"));
  }
  const std::vector<pugi::xml_node> all = Controls(controls);
  // Goes from the last control to the first, so an inner hidden container is handled before an
  // outer one marks it as shown. In the other order the inner one would no longer count as hidden
  // and its children would keep their old flag.
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    if (!IsNeedFix(*it) || IsShow(*it)) continue;
    for (pugi::xml_node child : Children(it->child("groupChildrenDescriptors"), "control"))
      if (!IsShow(child)) SetChild(child, "isShow", QStringLiteral("True"));
  }
}

void TComDataUpdateManager::Convert_4_9_AndBelow(Node root) {
  // Last to first: removing an avatar's members never frees a node still to visit.
  const std::vector<pugi::xml_node> all = Controls(root);
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    pugi::xml_node c = *it;
    if (!TypeIn(c, {"AvatarEx"})) continue;
    CompatibleAvatarExCom(c);
    // The type changes after the conversion, so a converted avatar is no longer matched by this
    // step.
    SetAttr(c, "controlTypeID", QStringLiteral("AvatarEx2"));
  }
}

void TComDataUpdateManager::Convert_5_0_AndBelow(Node root) {
  // Rows and cells are looked up directly under the table, so the table must already have been
  // flattened by the 4.7 step.
  for (pugi::xml_node c : Controls(root))
    if (TypeIn(c, {"Table"})) ConvertTableCom(c);
}

}  // namespace tavlo
