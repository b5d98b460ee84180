/*
 * Reads and writes attributes and child elements of pugixml nodes as Qt strings, booleans and
 * numbers. Typed getters fetch the text, convert it and fall back to the caller's Default when
 * that fails; setters turn the value into text and update the first entry of that name, or append
 * one. Other functions clear, copy and parse whole nodes or documents.
 */
#include "foundation/xml_utils.h"

#include <charconv>
#include <cstring>
#include <string>

#include "foundation/conversions.h"
#include "foundation/errors.h"
#include "foundation/int_text.h"

namespace tavlo {

namespace {

std::string Utf8(const QString& s) { return s.toStdString(); }

// Element and attribute names are short ASCII texts, looked up for every
// component a page holds: they are converted on the stack, not on the heap.
class TXmlName {
 public:
  // Uses the buffer for up to 63 ASCII characters, leaving a byte for the terminator. A longer
  // name, or one with a NUL or a character from 0x80 up, is converted whole into FLong, and what
  // the loop copied is ignored.
  explicit TXmlName(const QString& name) {
    const qsizetype size = name.size();
    if (size < static_cast<qsizetype>(sizeof(FBuffer))) {
      const char16_t* chars = reinterpret_cast<const char16_t*>(name.constData());
      qsizetype i = 0;
      for (; i < size && chars[i] != 0 && chars[i] < 0x80; ++i) FBuffer[i] = static_cast<char>(chars[i]);
      if (i == size) {
        FBuffer[size] = 0;
        return;
      }
    }
    FLong = Utf8(name);
  }
  // FLong is filled only from non-empty names, so an empty FLong means that the buffer holds the
  // terminated name. The pointer is valid as long as this object, which for a temporary is the end
  // of the full expression.
  const char* c_str() const { return FLong.empty() ? FBuffer : FLong.c_str(); }

 private:
  char FBuffer[64];
  std::string FLong;
};

// Decimal text of an integer, as QString::number writes it.
template <typename Int>
void SetAttrDecimal(pugi::xml_node Node, const QString& Name, Int Value) {
  // The longest 64-bit value, -9223372036854775808, takes 20 characters. to_chars writes no
  // terminator, hence the explicit length passed to set_value.
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof(digits), Value).ptr;
  const TXmlName name(Name);
  pugi::xml_attribute attr = Node.attribute(name.c_str());
  if (!attr) attr = Node.append_attribute(name.c_str());
  attr.set_value(digits, static_cast<size_t>(end - digits));
}

QString FromUtf8(const char* s) { return QString::fromUtf8(s); }

// Tries the words, then an integer, then a float: "TRUE" and "2" give true, "0" gives false, and
// "0.5" is no integer but true as a non-zero float. Text that none of them accepts gives Default.
bool TextToBool(const QString& text, bool Default) {
  if (text.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0) return true;
  if (text.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0) return false;
  if (const auto i = TryStrToInt64(text)) return *i != 0;
  try {
    return StrToFloatInvariant(text) != 0.0;
  } catch (const EConvertError&) {
    return Default;
  }
}

float TextToFloat(const QString& text, float Default) {
  return static_cast<float>(StrToFloatDefInvariant(text, Default));
}

// Writes the same words that TextToBool looks for first.
QString BoolText(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }

// Collects text in document order at all depths: text x, a child element holding y, then text z
// give xyz. Comments and processing instructions add nothing.
void AppendText(const pugi::xml_node& node, std::string& out) {
  for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
    if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
      out += child.value();
    } else if (child.type() == pugi::node_element) {
      AppendText(child, out);
    }
  }
}

// A missing attribute gives empty text, because pugixml returns "" for a null handle, so callers
// cannot tell it from an empty one.
QString AttrText(const pugi::xml_node& Node, const QString& Name) {
  return FromUtf8(Node.attribute(TXmlName(Name).c_str()).value());
}

QString ChildText(const pugi::xml_node& Node, const QString& Name) {
  const pugi::xml_node child = GetChildNode(Node, Name);
  return child ? XmlTextContent(child) : QString();
}

}  // namespace

pugi::xml_node GetChildNode(const pugi::xml_node& Node, const QString& Name) {
  return Node.child(TXmlName(Name).c_str());
}

bool HasChildNode(const pugi::xml_node& Node, const QString& Name) {
  return static_cast<bool>(GetChildNode(Node, Name));
}

// Default stands in for a missing attribute only; one with an empty value returns empty text.
QString GetAttrStr(const pugi::xml_node& Node, const QString& Name, const QString& Default) {
  const pugi::xml_attribute attr = Node.attribute(TXmlName(Name).c_str());
  return attr ? FromUtf8(attr.value()) : Default;
}

bool GetAttrBool(const pugi::xml_node& Node, const QString& Name, bool Default) {
  return TextToBool(AttrText(Node, Name), Default);
}

float GetAttrFloat(const pugi::xml_node& Node, const QString& Name, float Default) {
  return TextToFloat(AttrText(Node, Name), Default);
}

qint64 GetAttrInt64(const pugi::xml_node& Node, const QString& Name, qint64 Default) {
  return TryUtf8ToInt64(Node.attribute(TXmlName(Name).c_str()).value()).value_or(Default);
}

int GetAttrInt(const pugi::xml_node& Node, const QString& Name, int Default) {
  return TryUtf8ToInt(Node.attribute(TXmlName(Name).c_str()).value()).value_or(Default);
}

QString GetChildStr(const pugi::xml_node& Node, const QString& Name, const QString& Default) {
  const pugi::xml_node child = GetChildNode(Node, Name);
  return child ? XmlTextContent(child) : Default;
}

bool GetChildBool(const pugi::xml_node& Node, const QString& Name, bool Default) {
  return TextToBool(ChildText(Node, Name), Default);
}

float GetChildFloat(const pugi::xml_node& Node, const QString& Name, float Default) {
  return TextToFloat(ChildText(Node, Name), Default);
}

qint64 GetChildInt64(const pugi::xml_node& Node, const QString& Name, qint64 Default) {
  return TryStrToInt64(ChildText(Node, Name)).value_or(Default);
}

int GetChildInt(const pugi::xml_node& Node, const QString& Name, int Default) {
  return TryStrToInt(ChildText(Node, Name)).value_or(Default);
}

// Looks for the attribute first, since append_attribute would add a second one of the same name.
void SetAttrStr(pugi::xml_node Node, const QString& Name, const QString& Value) {
  const TXmlName name(Name);
  pugi::xml_attribute attr = Node.attribute(name.c_str());
  if (!attr) attr = Node.append_attribute(name.c_str());
  attr.set_value(Utf8(Value).c_str());
}

void SetAttrBool(pugi::xml_node Node, const QString& Name, bool Value) {
  SetAttrStr(Node, Name, BoolText(Value));
}

void SetAttrFloat(pugi::xml_node Node, const QString& Name, double Value) {
  SetAttrStr(Node, Name, FloatToStrInvariant(Value));
}

void SetAttrInt64(pugi::xml_node Node, const QString& Name, qint64 Value) { SetAttrDecimal(Node, Name, Value); }

void SetAttrInt(pugi::xml_node Node, const QString& Name, int Value) { SetAttrDecimal(Node, Name, Value); }

// Drops the child's whole content, nested elements included, but keeps its attributes. An empty
// Value still leaves the element in place, so HasChildNode is true and GetChildStr gives empty
// text, not its Default.
void SetChildStr(pugi::xml_node Node, const QString& Name, const QString& Value) {
  const TXmlName name(Name);
  pugi::xml_node child = Node.child(name.c_str());
  if (!child) child = Node.append_child(name.c_str());
  while (child.first_child()) child.remove_child(child.first_child());
  if (!Value.isEmpty()) child.append_child(pugi::node_pcdata).set_value(Utf8(Value).c_str());
}

void SetChildBool(pugi::xml_node Node, const QString& Name, bool Value) {
  SetChildStr(Node, Name, BoolText(Value));
}

void SetChildFloat(pugi::xml_node Node, const QString& Name, double Value) {
  SetChildStr(Node, Name, FloatToStrInvariant(Value));
}

void SetChildInt(pugi::xml_node Node, const QString& Name, int Value) {
  SetChildStr(Node, Name, QString::number(Value));
}

void ClearXMLNode(pugi::xml_node Node) {
  while (Node.first_attribute()) Node.remove_attribute(Node.first_attribute());
  while (Node.last_child()) Node.remove_child(Node.last_child());
}

// Target keeps its own name and takes over the attributes and children. Source must not lie inside
// Target, because clearing Target would destroy it before the copy.
void CopyXMLNode(pugi::xml_node Target, const pugi::xml_node& Source, const char* SkippedChild) {
  if (Target == Source) return;
  ClearXMLNode(Target);
  for (pugi::xml_attribute a = Source.first_attribute(); a; a = a.next_attribute()) {
    Target.append_attribute(a.name()).set_value(a.value());
  }
  for (pugi::xml_node c = Source.first_child(); c; c = c.next_sibling()) {
    // Skips direct child elements of this name; deeper ones are copied along with their parent.
    if (SkippedChild != nullptr && c.type() == pugi::node_element && std::strcmp(c.name(), SkippedChild) == 0) continue;
    Target.append_copy(c);
  }
}

QString XmlTextContent(const pugi::xml_node& Node) {
  std::string out;
  AppendText(Node, out);
  return QString::fromStdString(out);
}

// The bytes are made as UTF-8 here, so the encoding is fixed, not detected. load_buffer copies
// them, so they may go at return. Doc loses its former content even when parsing fails, which the
// result tells.
pugi::xml_parse_result LoadXmlText(pugi::xml_document& Doc, const QString& Text) {
  const QByteArray bytes = Text.toUtf8();
  return Doc.load_buffer(bytes.constData(), static_cast<size_t>(bytes.size()), pugi::parse_default,
                         pugi::encoding_utf8);
}

}  // namespace tavlo
