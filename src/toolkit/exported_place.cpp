/*
 * Passes an export's path to the file manager, with an alert showing the full native path as the
 * fallback.
 */
#include "toolkit/exported_place.h"

#include <QDir>
#include <QFileInfo>

#include "foundation/message_strs.h"
#include "foundation/shell.h"
#include "toolkit/alert.h"

namespace tavlo {

void ShowExportedPlace(const QString& APath) {
  const QString shown = QDir::toNativeSeparators(QFileInfo(APath).absoluteFilePath());
  // The lambda owns a copy of the text, so it does not depend on this call's locals.
  ShowInExplorer(APath, [shown] {
    TAlert::Ok(MessageStrs()[TFeskMessageID::msgExportCompleted] + u'\n' + shown);
  });
}

}  // namespace tavlo
