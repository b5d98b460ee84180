#pragma once

#include <QString>

namespace tavlo {

// Resource names of the embedded component tables.
inline const QString kDefaultDataResource = QStringLiteral(":/rcdata/Com_DefaultDataValue");
inline const QString kComsModelResource = QStringLiteral(":/rcdata/comsModel");

// Registers the embedded component tables and pictures; safe to call repeatedly.
void InitComponentResources();

}  // namespace tavlo
