/*
 * Reads the shortcut help from the compiled-in resource; the result is empty if it cannot be
 * opened.
 */
#include "app/short_cut.h"

#include <QFile>

// Stays outside the namespace, as Q_INIT_RESOURCE requires.
static void InitShortCutResource() { Q_INIT_RESOURCE(short_cut); }

namespace tavlo::app {

QByteArray ShortCutResource() {
  static const bool registered = (InitShortCutResource(), true);
  (void)registered;
  QFile file(QStringLiteral(":/SHORT_CUT"));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

}  // namespace tavlo::app
