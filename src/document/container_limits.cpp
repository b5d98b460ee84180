#include "document/container_limits.h"

#include <QStringList>

namespace tavlo {

TContainerLimits& ContainerLimits() {
  static TContainerLimits limits;
  return limits;
}

bool IsSafeEntryName(const QString& name) {
  if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
      name.contains(QLatin1Char(':')) || name.contains(QChar(0)))
    return false;
  const QStringList parts = name.split(QLatin1Char('/'));
  for (const QString& part : parts) {
    if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
      return false;
  }
  return true;
}

}  // namespace tavlo
