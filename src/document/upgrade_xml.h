#pragma once

// Small pugixml routines shared by the format converters.

#include <QString>
#include <QStringList>
#include <pugixml.hpp>
#include <vector>

#include "platform/alpha_color.h"

namespace tavlo::upgrade {

// Every element named name below node, at any depth, in document order.
std::vector<pugi::xml_node> Descendants(const pugi::xml_node& node, const char* name);
// Every "control" element below node.
inline std::vector<pugi::xml_node> Controls(const pugi::xml_node& node) {
  return Descendants(node, "control");
}
// Direct children named name.
std::vector<pugi::xml_node> Children(const pugi::xml_node& node, const char* name);
// All direct element children.
std::vector<pugi::xml_node> ElementChildren(const pugi::xml_node& node);

inline pugi::xml_node Cp(const pugi::xml_node& control) { return control.child("controlProperties"); }
QString TypeOf(const pugi::xml_node& control);
bool TypeIn(const pugi::xml_node& control, std::initializer_list<const char*> types);

// The first child of that name, appended when missing.
pugi::xml_node Child(pugi::xml_node node, const char* name);
QString Text(const pugi::xml_node& node);
void SetText(pugi::xml_node node, const QString& text);
bool HasChild(const pugi::xml_node& node, const char* name);
QString ChildText(const pugi::xml_node& node, const char* name, const QString& def = QString());
void SetChild(pugi::xml_node node, const char* name, const QString& text);
void SetChildColor(pugi::xml_node node, const char* name, TAlphaColor color);
void SetChildBool(pugi::xml_node node, const char* name, bool value);
void SetChildNum(pugi::xml_node node, const char* name, double value);
void SetAttr(pugi::xml_node node, const char* name, const QString& text);
void SetAttrColor(pugi::xml_node node, const char* name, TAlphaColor color);
QString Attr(const pugi::xml_node& node, const char* name, const QString& def = QString());
void RemoveChildren(pugi::xml_node node, const char* name);

// Readers with a default for text that does not convert; values are read and
// written in the stored forms of core/stored_values.h.
qint64 ToInt(const QString& text, qint64 def);
double ToFloat(const QString& text, double def);
bool ToBool(const QString& text, bool def);
inline quint32 ToColor(const QString& text, quint32 def) {
  return static_cast<quint32>(ToInt(text, static_cast<qint64>(def)));
}
QString ColorText(TAlphaColor color);
QString BoolText(bool value);
QString NumText(double value);

}  // namespace tavlo::upgrade
