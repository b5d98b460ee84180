/*
 * Fills a property row's hidden-value record from an entry whose comma-separated id text is parsed
 * into integers.
 */
#include "core/prop_object.h"

#include "core/editor_records.h"
#include "foundation/errors.h"

namespace tavlo {

TFeskPropObject::TFeskPropObject(QString propName) : FPropName(std::move(propName)) {}

TFeskPropObject::~TFeskPropObject() = default;

void TFeskPropObject::SetPropHiddenEnumEntry(const THiddenEnumEntry& hiddenEntry) {
  if (!hiddenEntry.PropName.startsWith(FPropName, Qt::CaseSensitive)) return;
  QList<int> ids;
  for (const QString& part : hiddenEntry.Ids.split(QLatin1Char(','))) {
    bool ok = false;
    const int id = part.trimmed().toInt(&ok);
    if (!ok) {
      throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(part));
    }
    ids.append(id);
  }
  // Stored only after every id has parsed, so a bad id, as in "1,x", leaves the earlier record
  // unchanged.
  FPropHiddenEnumRecord.PropName = FPropName;
  FPropHiddenEnumRecord.Ids = ids;
}

}  // namespace tavlo
