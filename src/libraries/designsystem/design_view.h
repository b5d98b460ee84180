#pragma once

#include <QList>
#include <QString>

#include "libraries/designsystem/design_types.h"

class QObject;

namespace tavlo {

class TLibData;
class TSectionData;
class TResDataBase;

// What the design-system presenter asks of its panel.
class IDesignView {
 public:
  virtual ~IDesignView() = default;
  virtual void SetLibs(const QList<TLibRec>& libs) = 0;
  virtual void SetCurrentLib(TLibData* lib) = 0;
  virtual void SelectEntityType(TEntityType type) = 0;
  // The colours picked from the single selected component; empty when cancelled.
  virtual void SelectColors(QList<quint32>& colors) = 0;
  // A name and description; an empty name when cancelled.
  virtual void InputSectionRec(TSectionRec& rec) = 0;
  virtual void AppendSection(TSectionData* section) = 0;
  virtual void AppendRes(TResDataBase* res, const QString& sectionID) = 0;
  virtual void AlertMessage(const QString& text) = 0;
  // Shown only while the setting asks for it; its box turns the setting off.
  virtual void PromptNoSelection(const QString& text) = 0;
  virtual void ToastMessage(const QString& text) = 0;
  virtual void ShowStatus(const QString& text, bool isError) = 0;
  virtual void ClearView() = 0;
  virtual QObject* GetView() = 0;
  // False shows the busy mask, true removes it.
  virtual void SetLoaded(bool ready) = 0;
};

}  // namespace tavlo
