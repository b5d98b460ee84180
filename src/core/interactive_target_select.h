#pragma once

// The event raised when a component is chosen as the target of a source's
// interaction entry (a link dropped on the canvas, a pick in the interaction
// panel). Every raiser and the main window's handler use this one order.

#include <QString>
#include <QVariant>
#include <functional>

class QObject;

namespace tavlo {

class TFeskComponent;
class TInteractiveEntry;

// AParamName is empty, or names one parameter of the resulting command that
// takes AValue ("SelecedIndex" with a child panel's index for stack and
// content panels).
using TInteractiveTargetSelectEvent =
    std::function<void(QObject* Sender, TFeskComponent* ASourceCom, const QVariant& AValue,
                       const QString& AParamName, const QString& ANewTargetID,
                       TInteractiveEntry* AEntry)>;

}  // namespace tavlo
