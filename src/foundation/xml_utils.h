#pragma once

#include <QString>
#include <pugixml.hpp>

// Typed accessors for attributes and child elements of pugixml nodes. Names are
// compared with regard to case. Readers never raise: text that does not convert
// gives the default.
namespace tavlo {

// The first child element named Name, or a null node.
pugi::xml_node GetChildNode(const pugi::xml_node& Node, const QString& Name);
bool HasChildNode(const pugi::xml_node& Node, const QString& Name);  // test seam: kept for the tests.

// The attribute's text when it exists (even when empty), otherwise Default.
QString GetAttrStr(const pugi::xml_node& Node, const QString& Name, const QString& Default = QString());
// "True"/"False" in any letter case, or a number (0 is false); Default otherwise.
bool GetAttrBool(const pugi::xml_node& Node, const QString& Name, bool Default);
float GetAttrFloat(const pugi::xml_node& Node, const QString& Name, float Default);
qint64 GetAttrInt64(const pugi::xml_node& Node, const QString& Name, qint64 Default);
int GetAttrInt(const pugi::xml_node& Node, const QString& Name, int Default);

// The text content of the first child element named Name, or Default when there is none.
QString GetChildStr(const pugi::xml_node& Node, const QString& Name, const QString& Default = QString());
bool GetChildBool(const pugi::xml_node& Node, const QString& Name, bool Default);  // test seam: kept for the tests.
float GetChildFloat(const pugi::xml_node& Node, const QString& Name, float Default);  // test seam: kept for the tests.
qint64 GetChildInt64(const pugi::xml_node& Node, const QString& Name, qint64 Default);
int GetChildInt(const pugi::xml_node& Node, const QString& Name, int Default);

void SetAttrStr(pugi::xml_node Node, const QString& Name, const QString& Value);
// Writes "True" or "False".
void SetAttrBool(pugi::xml_node Node, const QString& Name, bool Value);
void SetAttrFloat(pugi::xml_node Node, const QString& Name, double Value);
void SetAttrInt64(pugi::xml_node Node, const QString& Name, qint64 Value);
void SetAttrInt(pugi::xml_node Node, const QString& Name, int Value);

// Sets the text of the first child element named Name, appending one when there is none.
void SetChildStr(pugi::xml_node Node, const QString& Name, const QString& Value);
void SetChildBool(pugi::xml_node Node, const QString& Name, bool Value);
void SetChildFloat(pugi::xml_node Node, const QString& Name, double Value);  // test seam: kept for the tests.
void SetChildInt(pugi::xml_node Node, const QString& Name, int Value);

// Removes all attributes, then all child nodes.
void ClearXMLNode(pugi::xml_node Node);
// Makes Target a copy of Source's attributes and children (Target's own name
// stays), leaving out the child elements named SkippedChild when one is given.
void CopyXMLNode(pugi::xml_node Target, const pugi::xml_node& Source, const char* SkippedChild = nullptr);

// The concatenated text of all text and CDATA nodes below Node.
QString XmlTextContent(const pugi::xml_node& Node);

// Parses Text as a whole XML document into Doc; the result is false for text
// that is not well-formed.
pugi::xml_parse_result LoadXmlText(pugi::xml_document& Doc, const QString& Text);

}  // namespace tavlo
