// Page steps from the 3.1 to the 4.0 form: texts encoded, container borders,
// check and radio groups, unique identifiers.

#include <QDir>
#include <QSet>
#include <cstring>

#include "document/page_converters.h"
#include "document/page_upgrade_environment.h"
#include "document/upgrade_xml.h"
#include "foundation/conversions.h"
#include "foundation/int_text.h"
#include "foundation/sys_utils.h"

namespace tavlo {

using namespace upgrade;

namespace {

// Rewrites a page's XML tree in place, with one step for each form, and later steps read
// properties that earlier ones have written. A step gathers the control or property nodes it
// needs, then edits their attributes and child elements, so the changed tree is the result. The
// bigger changes sit in helpers: a border layer for containers, help buttons turned into images,
// restyled check and radio groups, and a recursive walk that renumbers controls and replaces
// repeated identifiers. Pictures made on the way go to the temporary folder of the shared upgrade
// environment, and the page root is flagged when one is written.
constexpr TAlphaColor kGray66 = 0xFF666666u;

// Encodes the attribute in place and leaves a missing one missing. The steps that go through
// SetAttr instead create the attribute when it is not there.
void EncodeAttr(pugi::xml_node node, const char* name) {
  if (pugi::xml_attribute a = node.attribute(name))
    a.set_value(URLEncodeText(QString::fromUtf8(a.value())).toUtf8().constData());
}

void EncodeChild(pugi::xml_node node, const char* name) {
  pugi::xml_node c = Child(node, name);
  SetText(c, URLEncodeText(Text(c)));
}

// Gives the container a real Border control as its last child, sized from the container's own w
// and h. A container without a group of children is left alone. The layer starts with
// borderVisible False, so adding it does not switch a border on.
void AddBorderToPanelOrScrollControl(pugi::xml_node container) {
  pugi::xml_node group = Cp(container).child("groupChildrenDescriptors");
  if (!group) return;
  pugi::xml_node border = group.append_child("control");
  const QString attrs[][2] = {
      {"controlID", GetGUID()},
      {"controlTypeID", "Border"},
      {"isShow", "True"},
      {"caption", "Border"},
      {"x", "0"},
      {"y", "0"},
      {"w", QString::number(ToInt(Attr(container, "w"), 0))},
      {"h", QString::number(ToInt(Attr(container, "h"), 0))},
      {"measuredW", "0"},
      {"measuredH", "0"},
      {"zOrder", "0"},
      {"locked", "True"},
      {"sizeLocked", "False"},
      {"isInGroup", "0"}};
  for (const auto& a : attrs) SetAttr(border, a[0].toUtf8().constData(), a[1]);
  pugi::xml_node cp = border.append_child("controlProperties");
  pugi::xml_node basic = cp.append_child("basic");
  // Colours are stored as decimal text of the 32-bit value: 4294967295 is 0xFFFFFFFF and
  // 4282664004 is 0xFF444444.
  const char* const basicAttrs[][2] = {
      {"color", "4294967295"}, {"borderVisible", "False"}, {"borderColor", "4282664004"},
      {"isAutoSize", "False"}, {"status", "MsEnabled"},    {"opacity", "1"},
      {"isCommentCom", "False"}, {"canMove", "True"},      {"alias", "borderLayer"},
      {"rotation", "0"}};
  for (const auto& a : basicAttrs) basic.append_attribute(a[0]).set_value(a[1]);
  SetChild(cp, "thickness", QStringLiteral("1"));
  SetChild(cp, "dashMode", QStringLiteral("SdSolid"));
  int z = 0;
  // Renumbers every control in the group by its place in the document, which replaces the zOrder 0
  // given above. With three existing controls these get 0, 1 and 2, and the border, being last,
  // gets 3.
  for (pugi::xml_node c : Children(group, "control")) SetAttr(c, "zOrder", QString::number(z++));
}

// The height of a "(left,top,right,bottom)" rectangle; 0 when it does not parse.
double RectHeight(const QString& coords) {
  QString t = coords;
  t.remove(QLatin1Char('(')).remove(QLatin1Char(')'));
  const QStringList parts = t.split(QLatin1Char(','));
  // Four parts are required, but just the second and fourth are parsed, so bad text in left or
  // right goes unnoticed. For example, "(0,10,80,34)" gives 34 - 10 = 24.
  if (parts.size() != 4) return 0;
  bool ok1 = false, ok2 = false;
  const double top = parts[1].trimmed().toDouble(&ok1);
  const double bottom = parts[3].trimmed().toDouble(&ok2);
  return ok1 && ok2 ? bottom - top : 0;
}

// Gives the control the properties of an image and a picture file to show. The caller changes
// controlTypeID itself, so that happens even when this returns early for a control without
// properties.
void HelpButtonToImage(pugi::xml_node control, pugi::xml_node root) {
  pugi::xml_node cp = Cp(control);
  if (!cp) return;
  if (pugi::xml_node basic = cp.child("basic")) {
    SetAttr(basic, "color", QStringLiteral("4294967295"));
    SetAttr(basic, "borderVisible", QStringLiteral("True"));
    SetAttr(basic, "borderColor", QStringLiteral("4286611584"));
  }
  // The fitMode of 2 is an index here. The 4.7 step later replaces it with the enumerator name at
  // that position.
  const char* const props[][2] = {
      {"rotationAngle", "TdZero"}, {"clipShapeType", "SbRectangle"}, {"radius", "0"},
      {"radiusIsPercent", "True"}, {"filterType", "MfNone"},         {"filterPencilValue", "0"},
      {"filterSketchValue", "0"},  {"FlipHorizontal", "False"},      {"FlipVertical", "False"},
      {"fitMode", "2"}};
  for (const auto& p : props) SetChild(cp, p[0], QLatin1String(p[1]));
  const QImage picture =
      PageUpgradeEnvironment().ResourcePicture(QStringLiteral("components_wireframe_helpButton"));
  // A missing resource or a failed save both end as an empty URL, so the control still becomes an
  // image, but one without a picture.
  SetChild(cp, "URL", picture.isNull() ? QString() : SavePictureForPage(picture, root));
}

// Applies the style changes that depend on the control type. Radius doubling is for every type,
// tabs and bars get their own values and leave early, and what follows is for check boxes, radio
// buttons and their groups.
void ControlStyleCompatible(pugi::xml_node control) {
  pugi::xml_node cp = Cp(control);
  if (!cp) return;
  if (pugi::xml_node r = cp.child("radius")) {
    SetChild(cp, "radiusIsPercent", QStringLiteral("True"));
    // The radius is doubled as it becomes a percentage, so 5 turns into 10. Text that is not an
    // integer counts as 0. The step is not repeatable, since a second run would double the value
    // again.
    SetText(r, QString::number(2 * ToInt(Text(r), 0)));
  }
  pugi::xml_node basic = cp.child("basic");
  if (!TypeIn(control, {"CheckBox", "CheckBoxGroup", "RadioButton", "RadioButtonGroup"})) {
    if (TypeIn(control, {"Tabs"})) {
      SetChild(cp, "thickness", QStringLiteral("1"));
      SetChild(cp, "indicatorPercentWidth", QStringLiteral("100"));
      SetChild(cp, "indicatorHeight", QStringLiteral("6"));
      SetChild(cp, "dividerPercentHeight", QStringLiteral("50"));
      SetChildColor(cp, "dividerColor", 0xFF000000u);
      if (basic) {
        SetAttr(basic, "borderVisible", QStringLiteral("True"));
        SetAttrColor(basic, "borderColor", 0xFF000000u);
      }
    } else if (TypeIn(control, {"ScopeBar", "ButtonBar"})) {
      if (TypeIn(control, {"ScopeBar"})) {
        // Overrides the percentage radius set at the top of this method, so a ScopeBar ends with a
        // fixed radius of 4 whatever it had before. This has to stay after the doubling.
        SetChild(cp, "radiusIsPercent", QStringLiteral("False"));
        SetChild(cp, "radius", QStringLiteral("4"));
      } else {
        SetChildColor(cp, "selectedTextColor",
                      ToColor(Attr(cp.child("textSet"), "textColor"), 0));
      }
      SetChild(cp, "thickness", QStringLiteral("1"));
      SetChild(cp, "showHover", QStringLiteral("False"));
      const quint32 selected = ToColor(ChildText(cp, "selectedColor", QStringLiteral("x")), 0xFF41C7D6u);
      // The hover colour is the selected colour with its top byte replaced by 0x40: the fallback
      // 0xFF41C7D6 becomes 0x4041C7D6.
      SetChildColor(cp, "hoverdColor", (selected & 0x00FFFFFFu) | 0x40000000u);
    }
    return;
  }
  SetChild(cp, "size", QStringLiteral("15"));
  if (basic) SetAttrColor(basic, "borderColor", kGray66);
  const double h = ToFloat(Attr(control, "h"), 0);
  // The item text is stored URL-encoded and has to be decoded before the radio marks at the start
  // of its lines can be recognised.
  const QString items = URLDecodeText(ChildText(cp.child("textSet"), "text"));
  const bool checkGroup = TypeIn(control, {"CheckBoxGroup"});
  const bool radioGroup = TypeIn(control, {"RadioButtonGroup"});
  if (checkGroup) {
    SetChild(cp, "selectedIndex", QStringLiteral("-1"));
    SetChild(cp, "textDirection", QStringLiteral("tdRight"));
    // Four kinds of click on an entry all become the one checked-change event. Other event types
    // keep their value.
    for (pugi::xml_node entry : Descendants(cp, "entry"))
      for (pugi::xml_node ev : Descendants(entry, "event")) {
        const QString t = Attr(ev, "eventType");
        if (t == QLatin1String("atClick") || t == QLatin1String("atRightClick") ||
            t == QLatin1String("atDoubleClick") || t == QLatin1String("atLongPress"))
          SetAttr(ev, "eventType", QStringLiteral("atCheckedChangeTrue"));
      }
  }
  if (radioGroup) {
    QStringList lines;
    DelimiteText(lines, 0, items);
    // The first line marked "(o)" or "-(o)", in either letter case, gives the selected index. If
    // the second line is the first marked one, the index is 1. With no marked line the index stays
    // 0, so a radio group always has a selection.
    int selected = 0;
    for (int i = 0; i < lines.size(); ++i)
      if (lines[i].startsWith(QLatin1String("(o)"), Qt::CaseInsensitive) ||
          lines[i].startsWith(QLatin1String("-(o)"), Qt::CaseInsensitive)) {
        selected = i;
        break;
      }
    SetChild(cp, "selectedIndex", QString::number(selected));
  }
  // Single check boxes and radio buttons are finished here. The rest turns the layout and gap of a
  // group into rows and columns.
  if (!checkGroup && !radioGroup) return;
  const QString layout = ChildText(cp, "layout");
  const double gap = ToFloat(ChildText(cp, "gap"), 0);
  // The one old gap serves both directions, and a missing or unreadable gap counts as 0.
  SetChildNum(cp, "rowGap", gap);
  SetChildNum(cp, "columnGap", gap);
  const std::vector<pugi::xml_node> links = Descendants(cp, "link");
  if (layout == QLatin1String("vertical")) {
    SetChild(cp, "columnCount", QStringLiteral("1"));
    if (links.empty()) {
      SetChildNum(cp, "itemHeight", h);
    } else {
      // The first link's area stands for the height of every row, with 15 as the minimum, matching
      // the size set above. An area of "(0,0,80,12)" is 12 high, so itemHeight becomes 15.
      // Coordinates that do not parse give 0 and also end at 15.
      const double height = RectHeight(Attr(links.front().child("area"), "coords"));
      SetChildNum(cp, "itemHeight", height > 15 ? height : 15);
    }
  } else {
    // Any layout other than vertical becomes a single row with one column per link. The lower
    // bound of 1 keeps the column count from being 0 when the group has no links.
    SetChild(cp, "columnCount", QString::number(std::max<size_t>(links.size(), 1)));
    SetChildNum(cp, "itemHeight", h);
  }
  // The layout has to be read before this point, because rowGap, columnGap, columnCount and
  // itemHeight now express it.
  RemoveChildren(cp, "layout");
}

// Numbers the controls under one parent and then goes down into each group. The set of identifiers
// is passed by reference through the whole recursion, so an identifier repeated at another depth
// is found as well.
void DoResetGroupZOrder(pugi::xml_node parent, QSet<QString>& ids) {
  int position = 0;
  for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling()) {
    if (c.type() != pugi::node_element) continue;
    // Every element takes a position, not just controls, so numbers can have gaps: a control,
    // another element and a control give the controls 0 and 2. Text and comment nodes take none.
    const int z = position++;
    if (std::strcmp(c.name(), "control") != 0) continue;
    QString id = Attr(c, "controlID");
    // Identifiers are compared in upper case, so two that differ only in letter case count as the
    // same. The first control in document order keeps its identifier and a later one gets a new
    // GUID, which then joins the set too.
    if (ids.contains(id.toUpper())) {
      id = GetGUID();
      SetAttr(c, "controlID", id);
    }
    ids.insert(id.toUpper());
    SetAttr(c, "zOrder", QString::number(z));
    if (pugi::xml_node g = Cp(c).child("groupChildrenDescriptors")) DoResetGroupZOrder(g, ids);
  }
}

}  // namespace

// Writes the picture as a PNG under a new GUID name, so files of different controls do not
// collide. An empty result means that the folder or the file could not be written. In that case
// the root is not flagged and no file is recorded.
QString SavePictureForPage(const QImage& image, pugi::xml_node root) {
  const QString folder = PageUpgradeEnvironment().TempPath();
  const QString path = QDir(folder).filePath(GetGUID() + QStringLiteral(".png"));
  if (!QDir().mkpath(folder) || !image.save(path, "PNG")) return QString();
  SetAttr(root, TComDataUpdateManager::kUpdateFlag, QStringLiteral("True"));
  RecordUpgradePictureFile(path);
  return path;
}

void TComDataUpdateManager::Convert_3_1_AndBelow(Node controls) {
  for (pugi::xml_node cp : Descendants(controls, "controlProperties"))
    for (pugi::xml_node l : ElementChildren(cp.child("links"))) {
      SetAttr(l, "linkType", QStringLiteral("ltPageLink"));
      SetAttr(l, "isApplyIncludePage", QStringLiteral("False"));
    }
}

void TComDataUpdateManager::Convert_3_2_AndBelow(Node controls) {
  for (pugi::xml_node c : Controls(controls)) {
    EncodeAttr(c, "caption");
    // Both the element and its events child carry a title, and each is encoded separately.
    for (pugi::xml_node d : ElementChildren(Cp(c).child("interactiveData"))) {
      EncodeAttr(d, "title");
      EncodeAttr(d.child("events"), "title");
    }
  }
}

void TComDataUpdateManager::Convert_3_3_AndBelow(Node root) {
  if (pugi::xml_node param = root.child("param")) {
    EncodeChild(param, "remark");
    EncodeChild(param, "fontFamily");
  }
  for (pugi::xml_node cp : Descendants(root, "controlProperties")) {
    if (pugi::xml_node ts = cp.child("textSet"))
      SetAttr(ts, "textFontFamily", URLEncodeText(Attr(ts, "textFontFamily")));
    // Unlike the captions in the 3.2 step, alias and textFontFamily are written back even when
    // they were missing, so the attribute exists afterwards.
    if (pugi::xml_node basic = cp.child("basic"))
      SetAttr(basic, "alias", URLEncodeText(Attr(basic, "alias")));
    EncodeChild(cp, "externalURL");
  }
}

void TComDataUpdateManager::Convert_3_4_AndBelow(Node root) {
  for (pugi::xml_node c : Controls(root)) {
    pugi::xml_node cp = Cp(c);
    if (!cp) continue;
    if (TypeIn(c, {"StickyNote"})) SetChild(cp, "isShowTabBar", QStringLiteral("True"));
    // Hides the panel's own border. The 3.5 step then adds a separate Border control to panels.
    if (TypeIn(c, {"Panel"}))
      if (pugi::xml_node basic = cp.child("basic")) SetAttr(basic, "borderVisible", QStringLiteral("False"));
  }
}

void TComDataUpdateManager::Convert_3_5_AndBelow(Node root) {
  const bool chinese = PageUpgradeEnvironment().IsChineseLanguage && PageUpgradeEnvironment().IsChineseLanguage();
  // The language callback may be unset, so it is tested before the call. Without it the English
  // default texts are used.
  for (pugi::xml_node c : Controls(root)) {
    pugi::xml_node cp = Cp(c);
    if (TypeIn(c, {"Line", "Arrow"})) {
      pugi::xml_node text = cp.child("textSet").child("text");
      const bool line = TypeIn(c, {"Line"});
      const QString def = chinese ? (line ? QStringLiteral("线段") : QStringLiteral("箭头"))
                                  : (line ? QStringLiteral("Line") : QStringLiteral("Arrow"));
      // A text that still equals the default for the current language is cleared, while text the
      // user changed is kept. The default is encoded first because the stored text is compared in
      // its encoded form.
      if (text && TrimBlanks(Text(text)) == TrimBlanks(URLEncodeText(def))) SetText(text, QString());
    }
    if (cp && TypeIn(c, {"RadioButton", "RadioButtonGroup"})) {
      // The side is turned round, because the old value places the button and the new one places
      // the text: a button on the right means text on the left.
      const bool right = ChildText(cp, "radioDirection") == QLatin1String("rdRadioRight");
      SetChild(cp, "textDirection", right ? QStringLiteral("tdLeft") : QStringLiteral("tdRight"));
      RemoveChildren(cp, "radioDirection");
    }
    if (TypeIn(c, {"ContentPanel", "ImageCarousel"})) {
      std::vector<pugi::xml_node> all = Controls(c);
      // Controls does not return the container itself, so it is added to the list to have its own
      // border hidden together with those of its members.
      all.insert(all.begin(), c);
      for (pugi::xml_node x : all)
        if (pugi::xml_node basic = Cp(x).child("basic"))
          SetAttr(basic, "borderVisible", QStringLiteral("False"));
    }
    // The list of controls was built before the loop, so the borders appended here are not visited
    // by it.
    if (TypeIn(c, {"Panel", "ScrollView"})) AddBorderToPanelOrScrollControl(c);
  }
}

void TComDataUpdateManager::Convert_3_6_AndBelow(Node root) {
  for (pugi::xml_node c : Controls(root)) {
    pugi::xml_node ts = Cp(c).child("textSet");
    if (!ts || !TypeIn(c, {"Button", "Shape", "TextArea", "HCurly", "VCurly", "StickyNote"})) continue;
    SetAttr(ts, "textWordWrap", QStringLiteral("True"));
    if (TypeIn(c, {"Button"})) SetAttr(ts, "textVAlign", QStringLiteral("VaMiddle"));
  }
}

void TComDataUpdateManager::Convert_3_7_AndBelow(Node root) {
  for (pugi::xml_node c : Controls(root)) {
    pugi::xml_node cp = Cp(c);
    if (!cp) continue;
    if (pugi::xml_node sb = cp.child("scrollbar")) {
      // Each scrollbar is handled separately, and one that is absent adds no properties. The
      // nested scrollbar element stays where it is.
      if (pugi::xml_node v = sb.child("verticalScrollbar")) {
        SetChildBool(cp, "verticalScrollbarShow", ToBool(ChildText(v, "isShow"), false));
        SetChild(cp, "verticalScrollbarProgress", QString::number(ToInt(ChildText(v, "progress"), 0)));
      }
      if (pugi::xml_node hz = sb.child("horizontalScrollbar")) {
        SetChildBool(cp, "horizontalScrollbarShow", ToBool(ChildText(hz, "isShow"), false));
        SetChild(cp, "horizontalScrollbarProgress", QString::number(ToInt(ChildText(hz, "progress"), 0)));
      }
    }
    if (TypeIn(c, {"Image"}))
      if (pugi::xml_node f = cp.child("filter")) {
        const qint64 t = ToInt(ChildText(f, "filterType"), 0);
        // Filter numbers become names, with 1, 2 and 3 having their own. Anything else, including
        // a missing or unreadable number, becomes MfNone.
        SetChild(cp, "filterType", t == 1   ? QStringLiteral("MfPencil")
                                   : t == 2 ? QStringLiteral("MfSketch")
                                   : t == 3 ? QStringLiteral("MfMono")
                                            : QStringLiteral("MfNone"));
        for (const char* n : {"filterPencilValue", "filterSketchValue"})
          SetChild(cp, n, QString::number(ToInt(ChildText(f, n), 0)));
      }
    if (TypeIn(c, {"SwitchIOS"}))
      SetChildBool(cp, "isOpen", ToBool(ChildText(cp, "switchStatus"), false));
  }
}

void TComDataUpdateManager::Convert_3_8_AndBelow(Node root) {
  for (pugi::xml_node c : Controls(root)) {
    if (!c.attribute("isShow")) SetAttr(c, "isShow", QStringLiteral("True"));
    pugi::xml_node cp = Cp(c);
    if (!cp) continue;
    if (TypeIn(c, {"CircleProgressBar"})) {
      DealWithColor(cp, "indicatorColor", "indicatoAlpha");
      DealWithColor(cp, "trackColor", "trackAlpha");
    }
    if (TypeIn(c, {"RadioButton", "CheckBox"}))
      if (pugi::xml_node basic = cp.child("basic")) SetAttrColor(basic, "borderColor", kGray66);
    if (pugi::xml_node r = cp.child("radius")) SetChildNum(c, "radius", 2 * ToFloat(Text(r), 0));
  }
  // Retyping needs its own pass before the styling pass, which chooses its changes by type. The
  // former help buttons are then styled as images, and the radius of 0 they were given stays 0
  // when doubled.
  for (pugi::xml_node c : Controls(root))
    if (TypeIn(c, {"HelpButton"})) {
      HelpButtonToImage(c, root);
      SetAttr(c, "controlTypeID", QStringLiteral("Image"));
    }
  for (pugi::xml_node c : Controls(root)) ControlStyleCompatible(c);
}

void TComDataUpdateManager::Convert_4_0_AndBelow(Node controls) {
  // The set starts empty on each call, so identifiers are made unique within the tree passed in,
  // not across pages.
  QSet<QString> ids;
  DoResetGroupZOrder(controls, ids);
}

}  // namespace tavlo
