// Page steps up to the 3.0 form: the old property lists, Windows colours with
// separate opacities, then the restructuring into "basic" and "textSet".

#include <QColor>
#include <QHash>

#include "document/page_converters.h"
#include "document/page_upgrade_environment.h"
#include "document/upgrade_xml.h"
#include "foundation/conversions.h"
#include "foundation/sys_utils.h"
#include "foundation/xml_utils.h"
#include "toolkit/graphics_utils.h"

namespace tavlo {

using namespace upgrade;

namespace {

// Opaque dark grey: the border colour the later steps assign outright, and the fallback when a
// control has no readable one.
constexpr TAlphaColor kGray44 = 0xFF444444u;

// The only shape types that survive the conversion. ConvertCanvasAndShapeShapeBorderType turns any
// other name into "SbRectangle".
const char* const kShapeTypes[] = {"SbEllipse", "SbRectangle", "SbDiamond",
                                   "SbStar",    "SbParallelogram", "SbTriangle"};

bool SameText(const QString& a, const char* b) {
  return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// A colour of the standard name table (the SVG/CSS names) or a "#RRGGBB" or
// "#AARRGGBB" text.
TAlphaColor NamedColorValue(const QString& text, bool& ok) {
  // Stays false on each early return, so callers must test ok rather than the returned 0, which is
  // also a valid colour value.
  ok = false;
  if (text.startsWith(QLatin1Char('#'))) {
    // Limits "#" texts to the two lengths described above; shorter forms such as "#RGB", which
    // QColor would accept, are refused here.
    if (text.size() != 7 && text.size() != 9) return 0;
  } else if (!QColor::colorNames().contains(text, Qt::CaseInsensitive)) {
    return 0;
  }
  const QColor color(text);
  if (!color.isValid()) return 0;
  ok = true;
  return static_cast<TAlphaColor>(color.rgba());
}

// Numbers the controls by document order, starting again at 0 inside each group. Three controls
// whose second is a group of two get 0, 1, 2, and the group's children get 0, 1.
void ResetZOrder(pugi::xml_node parent) {
  int z = 0;
  for (pugi::xml_node c : Children(parent, "control")) {
    SetAttr(c, "zOrder", QString::number(z++));
    if (TypeOf(c) == QLatin1String("__group__")) {
      pugi::xml_node g = Cp(c).child("groupChildrenDescriptors");
      if (g) ResetZOrder(g);
    }
  }
}

// Reduces the old border names to a plain shape plus "radius" and "dashMode".
// "SbRoundDotRectangle" without a radius ends as "SbRectangle" with radius 18 and "SdDash";
// "SbRoundRectangle" also ends as "SbRectangle", its rounding kept only by the radius.
void ConvertCanvasAndShapeShapeBorderType(pugi::xml_node cp) {
  QString t = ChildText(cp, "shapeBorderType");
  const bool roundDot = SameText(t, "SbRoundDotRectangle");
  // Must come before the type is replaced, since the rounded look is known only from the old name.
  // An existing radius is kept.
  if ((roundDot || SameText(t, "SbRoundRectangle")) && ChildText(cp, "radius").isEmpty())
    SetChild(cp, "radius", QStringLiteral("18"));
  if (roundDot) {
    t = QStringLiteral("SbRectangle");
    SetChild(cp, "dashMode", QStringLiteral("SdDash"));
  }
  // Without a shape type the older "borderType" decides: "BtDottedLine" becomes a dash,
  // "BtRoundRectangle" leaves the radius alone, and any other non-empty value forces radius 0. If
  // both are missing, only the type is written.
  if (t.isEmpty()) {
    const QString border = ChildText(cp, "borderType");
    t = QStringLiteral("SbRectangle");
    if (!border.isEmpty()) {
      if (SameText(border, "BtDottedLine"))
        SetChild(cp, "dashMode", QStringLiteral("SdDash"));
      else if (!SameText(border, "BtRoundRectangle"))
        SetChild(cp, "radius", QStringLiteral("0"));
    }
  }
  bool known = false;
  for (const char* s : kShapeTypes) known = known || SameText(t, s);
  SetChild(cp, "shapeBorderType", known ? t : QStringLiteral("SbRectangle"));
}

}  // namespace

void DealWithColor(pugi::xml_node cp, const char* colorName, const char* alphaName) {
  // Both values are read before the elements are removed, because the merged colour is stored
  // again under colorName. A missing opacity counts as 1.0.
  const quint32 color = ToColor(ChildText(cp, colorName), 0);
  const double alpha = ToFloat(ChildText(cp, alphaName), 1.0);
  RemoveChildren(cp, colorName);
  RemoveChildren(cp, alphaName);
  SetChildColor(cp, colorName, Color2AlphaColor(color, float(alpha)));
}

namespace {

// Merges each colour with its opacity. The background is handled even when absent, so
// "backgroundColor" exists afterwards; the other pairs are touched only when their colour exists.
// The text colour is left to ConvertTextSet.
void ConvertColorData(pugi::xml_node cp) {
  DealWithColor(cp, "backgroundColor", "backgroundAlpha");
  static const char* const pairs[][2] = {
      {"borderColor", "borderAlpha"},           {"selectedColor", "selectedAlpha"},
      {"iconColor", "iconAlpha"},               {"ForegroundColor", "ForegroundAlpha"},
      {"textBackgroundColor", "textBackgroundAlpha"}, {"textBorderColor", "textBorderAlpha"}};
  for (const auto& p : pairs)
    if (HasChild(cp, p[0])) DealWithColor(cp, p[0], p[1]);
}

// Copies the old property children into attributes of a new "basic" element, with defaults for
// missing ones, and leaves the children in place. It has to run after ConvertColorData, so that
// the border and background colours read here already include their opacity.
void MergeBasicProperty(pugi::xml_node cp) {
  pugi::xml_node basic = cp.append_child("basic");
  auto text = [&](const char* n, const QString& def) { return ChildText(cp, n, def); };
  SetAttr(basic, "isAutoSize", BoolText(ToBool(text("isAutoSize", {}), false)));
  SetAttr(basic, "status", text("status", QStringLiteral("MsEnabled")));
  SetAttr(basic, "opacity", NumText(ToFloat(text("opacity", {}), 1.0)));
  SetAttr(basic, "isCommentCom", BoolText(ToBool(text("isCommentCom", {}), false)));
  SetAttr(basic, "canMove", BoolText(ToBool(text("canMove", {}), true)));
  SetAttr(basic, "alias", text("alias", {}));
  // The child is read under the spelling "borderVisiable" while the attribute is written as
  // "borderVisible"; old pages are matched by the former.
  SetAttr(basic, "borderVisible", BoolText(ToBool(text("borderVisiable", {}), true)));
  SetAttrColor(basic, "borderColor", ToColor(text("borderColor", {}), kGray44));
  SetAttrColor(basic, "color", ToColor(text("backgroundColor", {}), 0xFF000000u));
}

// Moves the text properties out of the property element into a new "textSet": the text itself as a
// child, the rest as attributes. The old elements are removed once copied.
void ConvertTextSet(pugi::xml_node cp) {
  pugi::xml_node ts = cp.append_child("textSet");
  if (pugi::xml_node t = cp.child("text")) {
    SetChild(ts, "text", Text(t));
    cp.remove_child(t);
  }
  pugi::xml_node tc = cp.child("textColor");
  pugi::xml_node ta = cp.child("textAlpha");
  // Opaque black holds unless both colour and opacity are present, and it also replaces a merged
  // value of 0.
  TAlphaColor color = 0xFF000000u;
  if (tc && ta) {
    color = Color2AlphaColor(ToColor(Text(tc), 0), float(ToFloat(Text(ta), 1.0)));
    if (color == 0) color = 0xFF000000u;
  }
  RemoveChildren(cp, "textColor");
  RemoveChildren(cp, "textAlpha");
  SetAttrColor(ts, "textColor", color);
  for (const char* n : {"textSize", "textFontFamily", "textAlign", "textVAlign"}) {
    if (pugi::xml_node c = cp.child(n)) {
      SetAttr(ts, n, Text(c));
      RemoveChildren(cp, n);
    }
  }
  // Joins the style values in the fixed order of the loop: bold="1", italic="0", underLine="0",
  // strikeOut="1" becomes "[1,0,0,1]". An element with none of these attributes gives "[]".
  if (pugi::xml_node styles = cp.child("textStyles")) {
    QStringList parts;
    for (const char* n : {"bold", "italic", "underLine", "strikeOut"})
      if (pugi::xml_attribute a = styles.attribute(n)) parts << QString::fromUtf8(a.value());
    SetAttr(ts, "textStyles", QLatin1Char('[') + parts.join(QLatin1Char(',')) + QLatin1Char(']'));
    RemoveChildren(cp, "textStyles");
  }
  if (pugi::xml_node c = cp.child("useDefaultTextSize")) {
    SetAttr(ts, "useDefaultTextSize", Text(c));
    RemoveChildren(cp, "useDefaultTextSize");
  }
}

// Accepts a decimal number first, then a colour name or "#" text, and falls back to a light grey.
// An absent element stays absent.
void ConvertInterlaceColorValue(pugi::xml_node cp) {
  pugi::xml_node c = cp.child("interlaceColor");
  if (!c) return;
  const QString t = Text(c).trimmed();
  bool ok = false;
  TAlphaColor color = static_cast<TAlphaColor>(t.toLongLong(&ok));
  // NamedColorValue sets ok anew, so the next test sees the outcome of this second attempt.
  if (!ok) color = NamedColorValue(t, ok);
  if (!ok) color = 0xFFF0F0F0u;
  SetText(c, ColorText(color));
}

// Interaction targets that named a control by its old identifier follow it.
void RemapTargets(pugi::xml_node controls, const QHash<QString, QString>& ids) {
  // A target may hold the identifier as an attribute or as a child, so both are checked. Keys were
  // stored in upper case, which makes the match ignore case; identifiers not in the table stay
  // unchanged.
  for (pugi::xml_node target : Descendants(controls, "target")) {
    if (pugi::xml_attribute a = target.attribute("targetID")) {
      const auto it = ids.find(QString::fromUtf8(a.value()).toUpper());
      if (it != ids.end()) a.set_value(it->toUtf8().constData());
    }
    if (pugi::xml_node c = target.child("targetID")) {
      const auto it = ids.find(Text(c).toUpper());
      if (it != ids.end()) SetText(c, *it);
    }
  }
}

}  // namespace

// Turns the numeric "animate" value into a name. Web, desktop and blank projects get "AmNone"
// whatever was stored; with another or no platform the number is looked up.
void TComDataUpdateManager::Convert_2_1_AndBelow(Node controls, std::optional<TFeskPlatform> platform) {
  const bool noAnimation = platform && (*platform == TFeskPlatform::MtWeb ||
                                        *platform == TFeskPlatform::MtDesktop ||
                                        *platform == TFeskPlatform::MtBlank);
  for (pugi::xml_node links : Descendants(controls, "links")) {
    if (noAnimation) {
      SetAttr(links, "animate", QStringLiteral("AmNone"));
      continue;
    }
    // The position is the old number, so the order must not change: 2 gives "AmSlideRight", and
    // both 0 and 5 give "AmNone". Numbers outside 0 to 6 are left as they are.
    static const char* const names[] = {"AmNone", "AmSlideLeft", "AmSlideRight", "AmSlideUp",
                                        "AmSlideDown", "AmNone", "AmFade"};
    const qint64 old = ToInt(Attr(links, "animate"), 0);
    if (old >= 0 && old <= 6) SetAttr(links, "animate", QLatin1String(names[old]));
  }
}

// Must run only once per page, as a second pass would encode text that is already encoded.
void TComDataUpdateManager::Convert_2_2_AndBelow(Node controls) {
  for (const char* name : {"text", "remarkText", "title"})
    for (pugi::xml_node n : Descendants(controls, name)) SetText(n, URLEncodeText(Text(n)));
}

void TComDataUpdateManager::Convert_2_3_AndBelow(Node controls) { ResetZOrder(controls); }

void TComDataUpdateManager::Convert_2_4_AndBelow(Node) {}

void TComDataUpdateManager::Convert_2_5_AndBelow(Node controls) {
  for (pugi::xml_node c : Controls(controls)) {
    pugi::xml_node cp = Cp(c);
    // Only an existing radius is reset; a rectangle without one gets none.
    if (TypeOf(c) == QLatin1String("Shape") && ChildText(cp, "shapeBorderType") == QLatin1String("SbRectangle"))
      if (pugi::xml_node r = cp.child("radius")) SetText(r, QStringLiteral("0"));
  }
}

void TComDataUpdateManager::Convert_2_6_AndBelow(Node root) {
  if (pugi::xml_node param = root.child("param")) ClearXMLNode(param);
  for (pugi::xml_node c : Controls(root)) {
    pugi::xml_node cp = Cp(c);
    if (!cp || !TypeIn(c, {"Phone", "IPhone"})) continue;
    // The old opacity has to be copied before the next line overwrites it with 1.
    SetChild(cp, "isTransparent", ChildText(cp, "opacity"));
    SetChild(cp, "opacity", QStringLiteral("1"));
  }
}

void TComDataUpdateManager::Convert_2_7_AndBelow(Node root) {
  if (root.child("controls")) return;
  pugi::xml_node param = Child(root, "param");
  const QString bg = ChildText(param, "backgroundColor").trimmed();
  // The fallback of -1 keeps a non-numeric background text from being taken for 0 and replaced.
  if (bg.isEmpty() || ToInt(bg, -1) == 0)
    SetChildColor(param, "backgroundColor", PageUpgradeEnvironment().OldPageBackground());
}

// Colour and opacity are still separate elements at this stage; Convert_3_0_AndBelow merges them
// later.
void TComDataUpdateManager::Convert_2_8_AndBelow(Node controls) {
  for (pugi::xml_node c : Controls(controls)) {
    pugi::xml_node cp = Cp(c);
    if (!cp) continue;
    if (TypeIn(c, {"Button"})) {
      SetChildColor(cp, "borderColor", kGray44);
    } else if (TypeIn(c, {"StatusBar(IOS)", "StatusBar(Android)"})) {
      SetChildColor(cp, "backgroundColor", 0xFF000000u);
      SetChild(cp, "backgroundAlpha", QStringLiteral("1"));
    } else if (TypeIn(c, {"COM_NAVIGATIONBAR"})) {
      SetChildColor(cp, "backgroundColor", 0xFF999999u);
      SetChild(cp, "backgroundAlpha", QStringLiteral("1"));
    }
  }
}

void TComDataUpdateManager::Convert_2_9_AndBelow(Node controls) {
  const QString one = QStringLiteral("1");
  for (pugi::xml_node c : Controls(controls)) {
    pugi::xml_node cp = Cp(c);
    if (!cp) continue;
    // Saved up front because the branches below overwrite these elements while still needing the
    // old values.
    const QString oldBg = ChildText(cp, "backgroundColor");
    const QString oldAlpha = ChildText(cp, "backgroundAlpha");
    if (TypeIn(c, {"ScopeBar", "ButtonBar"})) {
      SetChildColor(cp, "borderColor", kGray44);
      SetChild(cp, "borderAlpha", one);
    } else if (TypeIn(c, {"LabelTextInput", "Search", "Form"})) {
      SetChildColor(cp, "borderColor", kGray44);
      SetChild(cp, "borderAlpha", one);
      SetChildColor(cp, "backgroundColor", 0xFFFFFFFFu);
      SetChild(cp, "backgroundAlpha", one);
    } else if (TypeIn(c, {"DateTimePicker", "NumericStepper", "ComboBox"})) {
      // The former background becomes the border, with its opacity, and the background turns
      // white. The ComboBox keeps its text colour, the other two get black.
      SetChildColor(cp, "borderColor", ToColor(oldBg, 0));
      SetChild(cp, "borderAlpha", oldAlpha);
      SetChildColor(cp, "backgroundColor", 0xFFFFFFFFu);
      SetChild(cp, "backgroundAlpha", one);
      if (!TypeIn(c, {"ComboBox"})) {
        SetChildColor(cp, "textColor", 0xFF000000u);
        SetChild(cp, "textAlpha", one);
      }
    } else if (TypeIn(c, {"ProgressBar"})) {
      SetChildColor(cp, "borderColor", kGray44);
      SetChild(cp, "borderAlpha", one);
      // The opacity is merged here because "indicatorColor" is not among the pairs
      // ConvertColorData handles later.
      SetChildColor(cp, "indicatorColor",
                    Color2AlphaColor(ToColor(oldBg, 0), float(ToFloat(oldAlpha, 1.0))));
      SetChildColor(cp, "trackColor", 0xFFFFFFFFu);
    } else if (TypeIn(c, {"LinkBar", "BreadCrumbs"})) {
      SetChild(cp, "gap", QStringLiteral("12"));
    }
  }
}

// Gives each control a new identifier and restructures its properties, then redirects interaction
// targets. Controls without a property element still get their identifier.
void TComDataUpdateManager::Convert_3_0_AndBelow(Node controls) {
  QHash<QString, QString> ids;
  for (pugi::xml_node c : Controls(controls)) {
    const QString newId = GetGUID();
    const QString oldId = Attr(c, "controlID");
    // When two controls share an old identifier the later one wins, so targets follow it.
    if (!oldId.isEmpty()) ids.insert(oldId.toUpper(), newId);
    SetAttr(c, "controlID", newId);
    pugi::xml_node cp = Cp(c);
    if (TypeOf(c) == QLatin1String("Canvas")) {
      SetAttr(c, "controlTypeID", QStringLiteral("Shape"));
      if (cp) ConvertCanvasAndShapeShapeBorderType(cp);
    }
    if (cp && TypeOf(c) == QLatin1String("LetterNavigation")) {
      // Written in the old two-part form, and therefore before ConvertColorData, which merges it.
      SetChild(cp, "backgroundColor", QStringLiteral("0"));
      SetChild(cp, "backgroundAlpha", QStringLiteral("1"));
    }
    if (!cp) continue;
    ConvertColorData(cp);
    MergeBasicProperty(cp);
    ConvertTextSet(cp);
    if (pugi::xml_node links = cp.child("links")) SetAttr(links, "eventType", QStringLiteral("AtClick"));
    ConvertInterlaceColorValue(cp);
  }
  // Waits until the loop has ended, since a target may name a control that comes later in the
  // page.
  RemapTargets(controls, ids);
}

}  // namespace tavlo
