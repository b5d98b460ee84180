#pragma once

#include <QString>
#include <pugixml.hpp>

namespace tavlo {

class TFeskComDefaultData;

// Typed access to the properties of one component's "control" element. A
// missing or empty property element reads as the type's default; a value equal
// to the default is not written.
class TFeskComXmlReader {
 public:
  explicit TFeskComXmlReader(QString ATypeID);

  void SetComXmlNode(pugi::xml_node AXmlNode) { FXmlNode = AXmlNode; }
  pugi::xml_node ComXmlNode() const { return FXmlNode; }
  const QString& TypeID() const { return FTypeID; }

  QString ReadXmlString(const QString& APropName);
  // "True"/"False" in any letter case or a number (0 is false); false otherwise.
  bool ReadXmlBoolean(const QString& APropName);
  // "." as separator, "," accepted; 0 when unreadable.
  float ReadXmlFloat(const QString& APropName);
  // 0 when unreadable.
  qint64 ReadXmlInteger(const QString& APropName);

  void WriteXmlString(const QString& APropName, const QString& AValue);
  void WriteXmlBoolean(const QString& APropName, bool AValue);
  void WriteXmlFloat(const QString& APropName, float AValue);
  void WriteXmlInteger(const QString& APropName, qint64 AValue);

 private:
  const TFeskComDefaultData* DefaultData();
  void CheckNode() const;

  const TFeskComDefaultData* FComDefaultData = nullptr;
  pugi::xml_node FXmlNode;
  QString FTypeID;
};

}  // namespace tavlo
