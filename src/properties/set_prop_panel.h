#pragma once

#include <QList>
#include <QPair>
#include <QStringList>
#include <QWidget>

#include "foundation/named_enum.h"
#include "toolkit/toolkit_types.h"

namespace tavlo {

class TLsCheckBox;

// One check box per member of a set type, stacked from the lowest ordinal.
// The value is the checked members' names joined by ",". Showing a value
// reports nothing; a box the user toggles raises OnValueChange.
class TSetPropPanel : public QWidget {
  Q_OBJECT
 public:
  explicit TSetPropPanel(QWidget* parent = nullptr);
  ~TSetPropPanel() override;

  // The element type's name (for its display texts) and its members' names in
  // ordinal order. Builds the boxes; the parent, when there is one, takes the
  // boxes' height.
  void SetTypeInfo(const QString& enumTypeName, const QStringList& memberNames);
  template <TReflectedEnum E>
  void SetTypeInfo() {
    SetTypeInfo(EnumTypeName<E>(), EnumNames<E>());
  }
  const QString& EnumTypeInfo() const { return FEnumTypeInfo; }

  // Raises when no box has been built.
  QString GetValue() const;
  // Raises when there is no type or no box.
  void SetValue(const QString& Value);
  // Each member's name with its box.
  const QList<QPair<QString, TLsCheckBox*>>& SetObjectList() const { return FSetObjectList; }

  TNotifyEvent OnValueChange;

 private:
  void ClearBoxes();

  QList<QPair<QString, TLsCheckBox*>> FSetObjectList;
  QString FEnumTypeInfo;
  bool FShowingValue = false;
};

}  // namespace tavlo
