#pragma once

#include <QString>
#include <QVariant>

namespace tavlo {

// Process-wide named flags through which distant parts of the interface tell each
// other about a passing state. Main thread only.
class TAppRuntimeOptions {
 public:
  TAppRuntimeOptions() = delete;

  // The value stored under AName, or an invalid (unassigned) variant.
  static QVariant GetProperties(const QString& AName);
  static void SetProperties(const QString& AName, const QVariant& Value);
  // True when the stored value is the Boolean true.
  static bool IsTrue(const QString& AName);
  // Forgets every flag (tests).
  static void Reset();
};

}  // namespace tavlo
