/*
 * Reads and writes the XML of a page or master and answers typed questions about it. Bytes enter
 * through ReadPageXml, which parses them, checks the nesting depth and leaves the document empty
 * on failure; WritePageXml gives them back. The accessors keep no copy of a value: getters look in
 * the tree on each call and setters change it at once, so a save writes whatever they left.
 * Page-wide settings sit in root attributes or under "param", and the two font setters also push
 * the new default into the elements below.
 */
#include "document/page_document.h"

#include <algorithm>
#include <cstring>

#include "core/enum_names.h"
#include "document/clip_area.h"
#include "document/container_limits.h"
#include "foundation/assertions.h"
#include "foundation/conversions.h"
#include "foundation/errors.h"
#include "foundation/xml_utils.h"

namespace tavlo {

// Takes 64 bits so that a huge stored number is cut to the limit before it is narrowed: 2500000
// becomes 1000000, and -2500000 becomes -1000000.
int ClampPageCoordinate(qint64 AValue) {
  return static_cast<int>(std::clamp<qint64>(AValue, -kMaxPageCoordinate, kMaxPageCoordinate));
}

// Visits a control before the controls nested in it. The walk goes on from the same node after
// proc returns, so proc may change a control but must not remove it.
void ForEachControl(const pugi::xml_node& node, const std::function<void(pugi::xml_node)>& proc) {
  for (pugi::xml_node child : node.children()) {
    if (child.type() != pugi::node_element) continue;
    if (std::strcmp(child.name(), "control") == 0) proc(child);
    ForEachControl(child, proc);
  }
}

namespace {

QString NodeValue(const pugi::xml_node& node) { return QString::fromUtf8(node.child_value()); }

// Replaces the element's text, or adds a text node when it has none; child elements stay.
void SetNodeValue(pugi::xml_node node, const QString& value) {
  node.text().set(value.toUtf8().constData());
}

pugi::xml_node EnsureChild(pugi::xml_node parent, const char* name) {
  pugi::xml_node child = parent.child(name);
  return child ? child : parent.append_child(name);
}

bool TextIsTrue(const QString& text) { return text.trimmed().compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0; }

}  // namespace

// The four numbers are two corners, not a corner and a size: "(10,20,110,70)" gives a rectangle at
// 10,20 that is 100 wide and 50 high. Missing brackets, a count other than four or a part that is
// no number gives a null rectangle.
QRectF ClipAreaFromText(const QString& AText) {
  const QString text = AText.trimmed();
  if (!text.startsWith(QLatin1Char('(')) || !text.endsWith(QLatin1Char(')'))) return QRectF();
  const QStringList parts = text.mid(1, text.size() - 2).split(QLatin1Char(','));
  if (parts.size() != 4) return QRectF();
  double v[4];
  for (int i = 0; i < 4; ++i) {
    bool ok = false;
    v[i] = parts[i].trimmed().toDouble(&ok);
    if (!ok) return QRectF();
  }
  return QRectF(QPointF(v[0], v[1]), QPointF(v[2], v[3]));
}

namespace {

// Appends what pugixml writes to one byte array: a large page is not held in
// a stream, then in its string, then in the array.
class TByteArrayWriter final : public pugi::xml_writer {
 public:
  explicit TByteArrayWriter(QByteArray& AOut) : FOut(AOut) {}
  // pugixml calls this once per filled buffer, so each call has to append to what is there.
  void write(const void* AData, size_t ASize) override {
    FOut.append(static_cast<const char*>(AData), static_cast<qsizetype>(ASize));
  }

 private:
  QByteArray& FOut;
};

}  // namespace

QByteArray WritePageXml(const pugi::xml_document& ADocument) {
  QByteArray out;
  TByteArrayWriter writer(out);
  ADocument.save(writer, "  ",
                 pugi::format_indent | pugi::format_no_declaration | pugi::format_write_bom,
                 pugi::encoding_utf8);
  return out;
}

QString WritePageXmlText(const pugi::xml_document& ADocument) {
  QByteArray bytes = WritePageXml(ADocument);
  // The mark is three bytes in UTF-8; it belongs to the stored form only.
  if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
  return QString::fromUtf8(bytes);
}

void ReadPageXml(pugi::xml_document& ADocument, const QByteArray& ABytes) {
  ADocument.reset();
  const pugi::xml_parse_result result =
      ADocument.load_buffer(ABytes.constData(), static_cast<size_t>(ABytes.size()),
                            pugi::parse_default, pugi::encoding_auto);
  if (!result || !ADocument.document_element()) {
    ADocument.reset();
    RaiseOlvarError(QStringLiteral("Invalid page XML: %1 at offset %2")
                        .arg(QString::fromUtf8(result.description()))
                        .arg(static_cast<qint64>(result.offset)));
  }
  // Deeper nesting than any real page would overflow the recursive walks.
  try {
    CheckXmlNestingDepth(ADocument, QStringLiteral("page"));
  } catch (...) {
    // Emptied before rethrowing, so a caller that catches the error does not hold a tree too deep
    // to walk.
    ADocument.reset();
    throw;
  }
}

TFeskAbstractPageDocument::TFeskAbstractPageDocument() = default;
TFeskAbstractPageDocument::~TFeskAbstractPageDocument() = default;

// A set, so an ID used by several controls appears once and the size may be below the number of
// controls.
QSet<QString> TFeskAbstractPageDocument::GetAllComIds() const {
  QSet<QString> ids;
  const pugi::xml_node controls = GetControlsData();
  if (!controls) return ids;
  ForEachControl(controls, [&](pugi::xml_node control) {
    const QString id = GetAttrStr(control, QStringLiteral("controlID"));
    if (!id.isEmpty()) ids.insert(id);
  });
  return ids;
}

// Walks depth first through elements of whatever name, so links of nested controls are found too.
// The walk descends into the link after AProc returns, so AProc must not remove it.
void TFeskAbstractPageDocument::TraversalAllLink(const TTraversalLinkProc& AProc) const {
  const pugi::xml_node controls = GetControlsData();
  if (!controls || !AProc) return;
  std::function<void(pugi::xml_node)> walk = [&](pugi::xml_node node) {
    for (pugi::xml_node child : node.children()) {
      if (child.type() != pugi::node_element) continue;
      if (std::strcmp(child.name(), "link") == 0) {
        // Two levels up, because the link sits in a list element and the list sits in the control.
        const pugi::xml_node holder = child.parent().parent();
        AProc(GetAttrStr(holder, QStringLiteral("controlID")), child);
      }
      walk(child);
    }
  };
  walk(controls);
}

QString TFeskAbstractPageDocument::GetPageVersion() const { return GetAttrStr(Root(), QStringLiteral("version")); }
void TFeskAbstractPageDocument::SetPageVersion(const QString& Value) {
  SetAttrStr(Root(), QStringLiteral("version"), Value);
}
QString TFeskAbstractPageDocument::GetMinAllowVersion() const {
  return GetAttrStr(Root(), QStringLiteral("minAllowVersion"));
}
void TFeskAbstractPageDocument::SetMinAllowVersion(const QString& Value) {
  SetAttrStr(Root(), QStringLiteral("minAllowVersion"), Value);
}
QString TFeskAbstractPageDocument::GetID() const { return GetAttrStr(Root(), QStringLiteral("ID")); }
void TFeskAbstractPageDocument::SetID(const QString& Value) { SetAttrStr(Root(), QStringLiteral("ID"), Value); }
pugi::xml_node TFeskAbstractPageDocument::GetControlsData() const { return Root().child("controls"); }

void TFeskAbstractPageDocument::LoadFromStream(const QByteArray& AStream) { ReadPageXml(FXmlDocument, AStream); }

void TFeskAbstractPageDocument::SaveToStream(QByteArray& AStream) const {
  AStream.append(WritePageXml(FXmlDocument));
}

// Page document.

void TFeskPageDocument::CreateNew() {
  // A new page has no "param" yet; the first setter that needs it adds it through GetParamData.
  FXmlDocument.reset();
  FXmlDocument.append_child("zodido").append_child("controls");
}

QString TFeskPageDocument::WriteToString() const { return WritePageXmlText(FXmlDocument); }

pugi::xml_node TFeskPageDocument::GetParamData() { return EnsureChild(Root(), "param"); }

// Adds nothing, unlike GetParamData: a missing "param" or child gives a null node, which keeps the
// getters const.
pugi::xml_node TFeskPageDocument::ParamChild(const char* name) const { return Root().child("param").child(name); }

// Returns the number stored in the attribute, whereas GetComsCoumt counts elements;
// SetComponentCount writes whatever it is given, so the two can differ.
int TFeskPageDocument::GetComponentCount() const {
  return GetAttrInt(GetControlsData(), QStringLiteral("controlCount"), 0);
}
void TFeskPageDocument::SetComponentCount(int Value) {
  SetAttrInt(EnsureChild(Root(), "controls"), QStringLiteral("controlCount"), Value);
}

// Counts only the controls directly under "controls"; those nested inside another control are left
// out.
int TFeskPageDocument::GetComsCoumt() const {
  int count = 0;
  for (pugi::xml_node c = GetControlsData().child("control"); c; c = c.next_sibling("control")) ++count;
  return count;
}

TFeskPlatform TFeskPageDocument::GetFeskPlatform() const {
  return NameToEnum<TFeskPlatform>(GetAttrStr(Root(), QStringLiteral("platform")), TFeskPlatform::MtMobile);
}
void TFeskPageDocument::SetFeskPlatform(TFeskPlatform Value) {
  SetAttrStr(Root(), QStringLiteral("platform"), EnumToName(Value));
}

TFeskScreenOrientation TFeskPageDocument::GetScreenOrientation() const {
  return NameToEnum<TFeskScreenOrientation>(GetAttrStr(Root(), QStringLiteral("screenOrientation")),
                                           TFeskScreenOrientation::MoPortrait);
}
void TFeskPageDocument::SetScreenOrientation(TFeskScreenOrientation Value) {
  SetAttrStr(Root(), QStringLiteral("screenOrientation"), EnumToName(Value));
}

// Clamped on reading only; the setter stores the size as given.
QSize TFeskPageDocument::GetDefaultPageSize() const {
  return QSize(ClampPageCoordinate(GetAttrInt(Root(), QStringLiteral("defaultW"), 0)),
               ClampPageCoordinate(GetAttrInt(Root(), QStringLiteral("defaultH"), 0)));
}
void TFeskPageDocument::SetDefaultPageSize(const QSize& Value) {
  SetAttrInt(Root(), QStringLiteral("defaultW"), Value.width());
  SetAttrInt(Root(), QStringLiteral("defaultH"), Value.height());
}

// An absent attribute counts as 0, but one that is no whole number voids both: a width of "375"
// with a height of "667.5" gives 0 by 0, not 375 by 0.
QSize TFeskPageDocument::GetPageSize() const {
  bool okW = false;
  bool okH = false;
  const int w = GetAttrStr(Root(), QStringLiteral("measureW"), QStringLiteral("0")).toInt(&okW);
  const int h = GetAttrStr(Root(), QStringLiteral("measureH"), QStringLiteral("0")).toInt(&okH);
  return okW && okH ? QSize(ClampPageCoordinate(w), ClampPageCoordinate(h)) : QSize(0, 0);
}
void TFeskPageDocument::SetPageSize(const QSize& Value) {
  SetAttrInt(Root(), QStringLiteral("measureW"), Value.width());
  SetAttrInt(Root(), QStringLiteral("measureH"), Value.height());
}

double TFeskPageDocument::GetMobilePageRatio() const {
  return StrToFloatDefInvariant(GetAttrStr(Root(), QStringLiteral("mobileScreenScale")), 0);
}
void TFeskPageDocument::SetMobilePageRatio(double Value) {
  SetAttrStr(Root(), QStringLiteral("mobileScreenScale"), FloatToStrInvariant(Value));
}

QRectF TFeskPageDocument::GetClipArea() const {
  return ClipAreaFromText(GetAttrStr(Root(), QStringLiteral("clipArea")));
}
// Writes left, top, right, bottom, the corner order that ClipAreaFromText expects.
void TFeskPageDocument::SetClipArea(const QRectF& Value) {
  SetAttrStr(Root(), QStringLiteral("clipArea"),
             QStringLiteral("(%1,%2,%3,%4)")
                 .arg(FloatToStrInvariant(Value.left()), FloatToStrInvariant(Value.top()),
                      FloatToStrInvariant(Value.right()), FloatToStrInvariant(Value.bottom())));
}

quint32 TFeskPageDocument::GetBackgroundColor() const {
  const pugi::xml_node node = ParamChild("backgroundColor");
  if (!node) return 0;
  bool ok = false;
  const quint32 value = NodeValue(node).trimmed().toUInt(&ok);
  if (!ok) throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(NodeValue(node)));
  // Only fully opaque colours count: 4294967295 (0xFFFFFFFF) is returned as it is, while 16777215
  // (0x00FFFFFF) has a zero top byte and reads as 0, the same as no colour.
  return (value >> 24) == 0xFF ? value : 0;
}
void TFeskPageDocument::SetBackgroundColor(quint32 Value) {
  pugi::xml_node param = GetParamData();
  if (Value == 0) {
    // No colour is stored as no element, which the getter reads back as 0.
    param.remove_child("backgroundColor");
    return;
  }
  SetNodeValue(EnsureChild(param, "backgroundColor"), QString::number(Value));
}

// Tells two cases apart: no element gives 0, meaning no size is set, while an element whose text
// is no whole number gives 14.
int TFeskPageDocument::GetFontSize() const {
  const pugi::xml_node node = ParamChild("fontSize");
  if (!node) return 0;
  bool ok = false;
  const int value = NodeValue(node).trimmed().toInt(&ok);
  return ok ? value : 14;
}
// Stores the value and then brings the controls that follow the default into line, at any depth.
void TFeskPageDocument::SetFontSize(int Value) {
  SetNodeValue(EnsureChild(GetParamData(), "fontSize"), QString::number(Value));
  int size = Value;
  // A size of 0 is stored as 0, but controls need a real one: 14 on the two mobile platforms, 12
  // elsewhere.
  if (size == 0) {
    const TFeskPlatform platform = GetFeskPlatform();
    size = platform == TFeskPlatform::MtMobile || platform == TFeskPlatform::MtPad ? 14 : 12;
  }
  ForEachControl(Root(), [&](pugi::xml_node control) {
    const pugi::xml_node textSize = control.child("textSize");
    const pugi::xml_node useDefault = control.child("useDefaultTextSize");
    // A control keeps its own size only if it has one and says, with a flag other than "true",
    // that it does not follow the default. Without a flag, or without a size, it is given the new
    // one.
    if (textSize && useDefault && !TextIsTrue(NodeValue(useDefault))) return;
    SetNodeValue(EnsureChild(control, "textSize"), QString::number(size));
  });
}

QString TFeskPageDocument::GetFontFamily() const { return URLDecodeText(NodeValue(ParamChild("fontFamily"))); }
void TFeskPageDocument::SetFontFamily(const QString& Value) {
  // Encoded once, because "param" and the "family" attributes hold the same encoded form, which
  // GetFontFamily decodes.
  const QString encoded = URLEncodeText(Value);
  SetNodeValue(EnsureChild(GetParamData(), "fontFamily"), encoded);
  std::function<void(pugi::xml_node)> walk = [&](pugi::xml_node node) {
    for (pugi::xml_node child : node.children()) {
      if (child.type() != pugi::node_element) continue;
      if (std::strcmp(child.name(), "font") == 0) {
        const pugi::xml_attribute useDefault = child.attribute("useDefaultFontFamily");
        // A font without the flag follows the default, like one marked "true"; any other value
        // keeps its own family.
        if (!useDefault || TextIsTrue(QString::fromUtf8(useDefault.value())))
          SetAttrStr(child, QStringLiteral("family"), encoded);
      }
      walk(child);
    }
  };
  walk(Root());
}

QString TFeskPageDocument::GetRemark() const { return URLDecodeText(NodeValue(ParamChild("remark"))); }
void TFeskPageDocument::SetRemark(const QString& Value) {
  SetNodeValue(EnsureChild(GetParamData(), "remark"), URLEncodeText(Value));
}

// Not const, as GetParamData adds "param" when it is absent. The caller owns the list, which is
// empty, not null, when the element exists without lines.
std::unique_ptr<QList<TGuideLineValue>> TFeskPageDocument::GetGuideLineValueList() {
  const pugi::xml_node lines = GetParamData().child("guideLines");
  if (!lines) return nullptr;
  auto list = std::make_unique<QList<TGuideLineValue>>();
  for (pugi::xml_node line = lines.child("guideLine"); line; line = line.next_sibling("guideLine")) {
    TGuideLineValue v;
    v.IsLocked = GetAttrBool(line, QStringLiteral("isLocked"), false);
    v.IsHori = GetAttrBool(line, QStringLiteral("isHori"), true);
    v.Value = GetAttrFloat(line, QStringLiteral("value"), 0);
    list->append(v);
  }
  return list;
}
void TFeskPageDocument::SetGuideLineValueList(const QList<TGuideLineValue>* Value) {
  pugi::xml_node param = GetParamData();
  pugi::xml_node lines = param.child("guideLines");
  if (lines) {
    ClearXMLNode(lines);
  } else {
    lines = param.append_child("guideLines");
  }
  // A null list still leaves an empty "guideLines" element, so the getter then returns an empty
  // list instead of nullptr.
  if (Value == nullptr) return;
  for (const TGuideLineValue& v : *Value) {
    pugi::xml_node line = lines.append_child("guideLine");
    SetAttrBool(line, QStringLiteral("isLocked"), v.IsLocked);
    SetAttrBool(line, QStringLiteral("isHori"), v.IsHori);
    SetAttrFloat(line, QStringLiteral("value"), v.Value);
  }
}

// The smallest rectangle holding the origin and the controls directly under "controls". Starting
// from zero keeps the origin inside: one control at x -10, y 5, 50 wide and 20 high gives left
// -10, top 0, width 50 and height 25. Without controls it is empty.
QRect TFeskPageDocument::GetValidRectWithXML() const {
  qint64 left = 0, top = 0, right = 0, bottom = 0;
  const auto read = [](const pugi::xml_node& AControl, const char* AName) -> qint64 {
    // Clamping each number keeps sums within 2000000 either way and the differences within
    // 4000000, so the casts to int below cannot overflow.
    return ClampPageCoordinate(GetAttrInt64(AControl, QString::fromLatin1(AName), 0));
  };
  for (pugi::xml_node c = GetControlsData().child("control"); c; c = c.next_sibling("control")) {
    const qint64 x = read(c, "x");
    const qint64 y = read(c, "y");
    const qint64 w = read(c, "w");
    const qint64 h = read(c, "h");
    // Both edges are compared because a negative width puts x + w to the left of x.
    left = std::min({left, x, x + w});
    top = std::min({top, y, y + h});
    right = std::max({right, x, x + w});
    bottom = std::max({bottom, y, y + h});
  }
  return QRect(int(left), int(top), int(right - left), int(bottom - top));
}

// Lists each master once, in document order, and looks only at controls of type "Master".
QStringList TFeskPageDocument::GetAllRefMasterID() const {
  QStringList ids;
  ForEachControl(GetControlsData(), [&](pugi::xml_node control) {
    if (GetAttrStr(control, QStringLiteral("controlTypeID")) != QLatin1String("Master")) return;
    const QString id = GetAttrStr(control, QStringLiteral("masterID"));
    if (!id.trimmed().isEmpty() && !ids.contains(id)) ids.append(id);
  });
  return ids;
}

// Counts how many controls name each master. Unlike GetAllRefMasterID it does not check the
// control type, so its keys can include IDs that list leaves out.
QHash<QString, int> TFeskPageDocument::GetMasterReference() const {
  QHash<QString, int> counts;
  ForEachControl(GetControlsData(), [&](pugi::xml_node control) {
    const QString id = GetAttrStr(control, QStringLiteral("masterID"));
    if (!id.isEmpty()) ++counts[id];
  });
  return counts;
}

// Master document.

void TFeskMasterDocument::CreateNew() {
  FXmlDocument.reset();
  FXmlDocument.append_child("master").append_child("controls").append_child("control");
}

// Builds whatever is missing on the way down, root included, so it also works on an empty
// document.
pugi::xml_node TFeskMasterDocument::GetMasterCtrlData() {
  pugi::xml_node root = Root();
  if (!root) root = FXmlDocument.append_child("master");
  return EnsureChild(EnsureChild(root, "controls"), "control");
}

void TFeskMasterDocument::LoadFromXml(const QString& AXmlStr) {
  pugi::xml_document parsed;
  // Parsed into a document of its own first: malformed text raises here, before the master's
  // present control is cleared.
  ReadPageXml(parsed, AXmlStr.toUtf8());
  pugi::xml_node control = GetMasterCtrlData();
  ClearXMLNode(control);
  const pugi::xml_node source = parsed.document_element();
  // Attributes and children are copied across one by one, since the parsed tree goes away on
  // return. A source element <group x="1"> ends up as <control x="1"> with the same children.
  for (pugi::xml_attribute a : source.attributes()) control.append_attribute(a.name()).set_value(a.value());
  for (pugi::xml_node c : source.children()) control.append_copy(c);
}

}  // namespace tavlo
