/*
 * Picks the XML or JSON back end by the format number and builds a temporary serialiser from the
 * type description for each call, so no serialiser is kept from one document to the next.
 */
#include "foundation/serial_formats.h"

#include "foundation/json_serializer.h"
#include "foundation/xml_serializer.h"

namespace tavlo {

std::optional<QByteArray> SerializeValue(const TTypeInfo* type, const TValue& value, int format) {
  if (format == 0) return TXmlSerializer(type).Serialize(value);
  if (format == 1) return TJsonSerializer(type).Serialize(value);
  throw Exception(QString());
}

TValue DeserializeValue(const TTypeInfo* type, const QByteArray& stream, int format) {
  if (format == 0) return TXmlSerializer(type).Deserialize(stream);
  if (format == 1) return TJsonSerializer(type).Deserialize(stream);
  throw Exception(QString());
}

}  // namespace tavlo
