#pragma once

// What the property panels need of the page editor and of component kinds that
// live above the panels' reach. The editor and the kinds register here at
// start-up; until they do, the panels use the answers documented below.

#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "foundation/option_types.h"

class QObject;

namespace tavlo {

class TFeskComponent;

// The page editor as the value builder sees it.
class IPropertyEditorHost {
 public:
  virtual ~IPropertyEditorHost() = default;
  // True while the editor edits the inside of a scroll box.
  virtual bool IsEditingScrollBox() = 0;
  // Where components of the active group may be placed.
  virtual QRectF GetComsAvailablePositionArea() = 0;
  // The rectangle the active group reports for these components together.
  virtual QRectF GetComsBoundRect(const QList<TFeskComponent*>& AComList) = 0;
  virtual TMultiComAdjustBoundMode GetMultiComAdjustBoundMode() = 0;
  // True when the open project is for a phone or a pad.
  virtual bool IsPhoneProject() = 0;
};

// Not owned; null unregisters.
void RegisterPropertyEditorHost(IPropertyEditorHost* AHost);
// Null while no editor is registered.
IPropertyEditorHost* PropertyEditorHost();

// The inside of a scroll box: components may be placed anywhere in it.
inline QRectF ScrollBoxPlacementArea() { return QRectF(0, 0, 6000, 6000); }

// A text component's font weight styles, as its weight list shows them.
class IFontWeightStyleCom {
 public:
  virtual ~IFontWeightStyleCom() = default;
  virtual QStringList GetFontWeightStyleList() const = 0;
  virtual QString GetFontWeightStyle() = 0;
};

// The caption an alert kind gives an ordinal of its button selection; nothing
// when the object is no alert. Registered by the alert kind.
using TAlertButtonSelectionTextProc =
    std::function<std::optional<QString>(const QObject& ACom, int AOrdinal)>;
void RegisterAlertButtonSelectionText(TAlertButtonSelectionTextProc AProc);
// Nothing while no alert kind has registered or the object is no alert.
std::optional<QString> AlertButtonSelectionText(const QObject& ACom, int AOrdinal);

}  // namespace tavlo
