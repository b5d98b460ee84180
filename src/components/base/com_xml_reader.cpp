/*
 * Maps typed property access onto the child elements of one bound XML element. The typed readers
 * and writers convert to or from text and go through ReadXmlString and WriteXmlString, which
 * handle the element check and the type's defaults. SetComXmlNode must bind an element before any
 * read or write.
 */
#include "components/base/com_xml_reader.h"

#include "components/base/com_default_data.h"
#include "core/range.h"
#include "core/stored_values.h"
#include "foundation/assertions.h"
#include "foundation/xml_utils.h"

namespace tavlo {

TFeskComXmlReader::TFeskComXmlReader(QString ATypeID) : FTypeID(std::move(ATypeID)) {}

const TFeskComDefaultData* TFeskComXmlReader::DefaultData() {
  // Looked up on first use and kept, which works because FTypeID is set only by the constructor.
  if (FComDefaultData == nullptr) FComDefaultData = ComDefaultDataMaps().GetComDefaultData(FTypeID);
  return FComDefaultData;
}

void TFeskComXmlReader::CheckNode() const {
  // pugixml ignores calls on a null node, so without this check reads would return defaults and
  // writes would vanish unnoticed.
  if (!FXmlNode) RaiseAssertionFailed(QStringLiteral("TFeskComXmlReader: no element bound"), __FILE__, __LINE__);
}

QString TFeskComXmlReader::ReadXmlString(const QString& APropName) {
  CheckNode();
  const pugi::xml_node child = GetChildNode(FXmlNode, APropName);
  const QString text = child ? QString::fromUtf8(child.child_value()) : QString();
  return text.isEmpty() ? DefaultData()->GetDefault(APropName) : text;
}

bool TFeskComXmlReader::ReadXmlBoolean(const QString& APropName) {
  return StoredToBool(ReadXmlString(APropName), false);
}

float TFeskComXmlReader::ReadXmlFloat(const QString& APropName) {
  return HeldStoredNumber(StoredToFloat(ReadXmlString(APropName), 0.0), 0);
}

qint64 TFeskComXmlReader::ReadXmlInteger(const QString& APropName) {
  bool ok = false;
  // The whole trimmed text must be an integer: " 42 " gives 42, "1.5" gives 0.
  const qint64 value = QStringView(ReadXmlString(APropName)).trimmed().toLongLong(&ok);
  return ok ? value : 0;
}

void TFeskComXmlReader::WriteXmlString(const QString& APropName, const QString& AValue) {
  CheckNode();
  if (DefaultData()->IsDefault(APropName, AValue)) return;
  pugi::xml_node child = GetChildNode(FXmlNode, APropName);
  if (!child) child = FXmlNode.append_child(APropName.toUtf8().constData());
  // pugixml copies the text into the document, so the temporary UTF-8 buffer may die here.
  child.text().set(AValue.toUtf8().constData());
}

void TFeskComXmlReader::WriteXmlBoolean(const QString& APropName, bool AValue) {
  WriteXmlString(APropName, BoolToStored(AValue));
}

void TFeskComXmlReader::WriteXmlFloat(const QString& APropName, float AValue) {
  WriteXmlString(APropName, FloatToStored(static_cast<double>(AValue)));
}

void TFeskComXmlReader::WriteXmlInteger(const QString& APropName, qint64 AValue) {
  WriteXmlString(APropName, IntToStored(AValue));
}

}  // namespace tavlo
