/*
 * Finds nodes in a pugixml tree, reads their text and attributes as QString with a fallback, and
 * writes values back. The typed setters turn a value into its stored text and hand it to SetChild
 * or SetAttr, which first create the missing child or attribute and then replace its content.
 * Nodes are handles, so a function taking one by value still changes the document.
 */
#include "document/upgrade_xml.h"

#include <QByteArray>
#include <cstring>

#include "core/stored_values.h"
#include "foundation/conversions.h"

namespace tavlo::upgrade {

namespace {

// Pushes a match before going into it, which gives document order, and searches inside matches
// too, so nested elements of the same name are found.
void Collect(const pugi::xml_node& node, const char* name, std::vector<pugi::xml_node>& out) {
  for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
    if (c.type() != pugi::node_element) continue;
    if (std::strcmp(c.name(), name) == 0) out.push_back(c);
    Collect(c, name, out);
  }
}

QByteArray U8(const QString& s) { return s.toUtf8(); }

}  // namespace

// The vector holds handles taken at this moment. Removing one of these nodes from the document
// leaves its handle, and those of elements below it, unusable.
std::vector<pugi::xml_node> Descendants(const pugi::xml_node& node, const char* name) {
  std::vector<pugi::xml_node> out;
  Collect(node, name, out);
  return out;
}

std::vector<pugi::xml_node> Children(const pugi::xml_node& node, const char* name) {
  std::vector<pugi::xml_node> out;
  for (pugi::xml_node c = node.child(name); c; c = c.next_sibling(name)) out.push_back(c);
  return out;
}

std::vector<pugi::xml_node> ElementChildren(const pugi::xml_node& node) {
  std::vector<pugi::xml_node> out;
  for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element) out.push_back(c);
  return out;
}

QString TypeOf(const pugi::xml_node& control) {
  return QString::fromUtf8(control.attribute("controlTypeID").value());
}

// A missing attribute reads as "", so it matches no type name in the list.
bool TypeIn(const pugi::xml_node& control, std::initializer_list<const char*> types) {
  const char* t = control.attribute("controlTypeID").value();
  for (const char* x : types)
    if (std::strcmp(t, x) == 0) return true;
  return false;
}

pugi::xml_node Child(pugi::xml_node node, const char* name) {
  pugi::xml_node c = node.child(name);
  return c ? c : node.append_child(name);
}

// Joins the direct text and CDATA pieces and leaves out text inside child elements: a<b>x</b>c
// gives "ac".
QString Text(const pugi::xml_node& node) {
  std::string out;
  for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) out += c.value();
  return QString::fromUtf8(out.c_str());
}

void SetText(pugi::xml_node node, const QString& text) {
  for (pugi::xml_node c = node.first_child(); c;) {
    // Taken before the removal, because a removed node no longer leads to its sibling.
    pugi::xml_node next = c.next_sibling();
    if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) node.remove_child(c);
    c = next;
  }
  // Elements and comments have stayed, so the new text goes behind them. An empty text adds no
  // node.
  if (!text.isEmpty()) node.append_child(pugi::node_pcdata).set_value(U8(text).constData());
}

bool HasChild(const pugi::xml_node& node, const char* name) { return bool(node.child(name)); }

// The default stands in for a missing child only; a child that is there but empty gives "".
QString ChildText(const pugi::xml_node& node, const char* name, const QString& def) {
  pugi::xml_node c = node.child(name);
  return c ? Text(c) : def;
}

void SetChild(pugi::xml_node node, const char* name, const QString& text) {
  SetText(Child(node, name), text);
}
void SetChildColor(pugi::xml_node node, const char* name, TAlphaColor color) {
  SetChild(node, name, ColorText(color));
}
void SetChildBool(pugi::xml_node node, const char* name, bool value) {
  SetChild(node, name, BoolText(value));
}
void SetChildNum(pugi::xml_node node, const char* name, double value) {
  SetChild(node, name, NumText(value));
}

void SetAttr(pugi::xml_node node, const char* name, const QString& text) {
  pugi::xml_attribute a = node.attribute(name);
  if (!a) a = node.append_attribute(name);
  a.set_value(U8(text).constData());
}
void SetAttrColor(pugi::xml_node node, const char* name, TAlphaColor color) {
  SetAttr(node, name, ColorText(color));
}

QString Attr(const pugi::xml_node& node, const char* name, const QString& def) {
  pugi::xml_attribute a = node.attribute(name);
  return a ? QString::fromUtf8(a.value()) : def;
}

void RemoveChildren(pugi::xml_node node, const char* name) {
  while (node.remove_child(name)) {
  }
}

// The whole trimmed text must be an integer: " 12 " gives 12, while "12.5", "" and a number beyond
// 64 bits give def.
qint64 ToInt(const QString& text, qint64 def) {
  bool ok = false;
  const qint64 v = text.trimmed().toLongLong(&ok);
  return ok ? v : def;
}

double ToFloat(const QString& text, double def) { return StrToFloatDefInvariant(text, def); }

bool ToBool(const QString& text, bool def) { return StoredToBool(text, def); }

QString ColorText(TAlphaColor color) { return ColorToStored(color); }
QString BoolText(bool value) { return BoolToStored(value); }
QString NumText(double value) { return FloatToStored(value); }

}  // namespace tavlo::upgrade
