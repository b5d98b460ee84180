/*
 * Keeps named variants in one hash shared by the whole process; setting a name again replaces its
 * value.
 */
#include "foundation/runtime_options.h"

#include <QHash>

namespace tavlo {

namespace {

// Built on the first call, so static initialisers elsewhere can already use it.
QHash<QString, QVariant>& Flags() {
  static QHash<QString, QVariant> flags;
  return flags;
}

}  // namespace

QVariant TAppRuntimeOptions::GetProperties(const QString& AName) { return Flags().value(AName); }

void TAppRuntimeOptions::SetProperties(const QString& AName, const QVariant& Value) { Flags().insert(AName, Value); }

bool TAppRuntimeOptions::IsTrue(const QString& AName) {
  const QVariant value = Flags().value(AName);
  // No conversion takes place: a stored 1 or the text "true" gives false.
  return value.typeId() == QMetaType::Bool && value.toBool();
}

void TAppRuntimeOptions::Reset() { Flags().clear(); }

}  // namespace tavlo
