#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include "toolkit/button_group.h"

namespace tavlo {

class TIconEnum;
class TLSSpeedButton;

enum class TIconEnumDataKind { tkUnknown, tkEnumeration, tkSet };

// What the group needs of the data property of an icon enumeration object:
// the first enumeration (not Boolean) or set property of the object's class.
struct TIconEnumData {
  QString PropName;
  QString TypeName;  // the property's type
  TIconEnumDataKind Kind = TIconEnumDataKind::tkUnknown;
  QStringList ValueNames;  // the (element) values' names in ordinal order
  QString Value;           // a value name, or the set's text "[a,b]"
};

// The data property of an icon enumeration object: of its published properties,
// sorted by name, the first enumeration other than Boolean or set; kind unknown
// when there is none.
TIconEnumData IconEnumDataOf(const TIconEnum& object);

// One picture button per value of an enumeration (one pressed at a time) or a
// set (each toggles on its own). Showing a value reports nothing; a press
// raises OnChange, after which the owner reads SelectedIndex or the pressed
// buttons against SetValueStringList.
class TIconEnumGroup : public TLsButtonGroup {
  Q_OBJECT
 public:
  explicit TIconEnumGroup(QWidget* parent = nullptr);

  TIconEnum* IconEnum() const { return FIconEnum; }
  // Raises, before any button is made, when data names no enumeration or set
  // ("...properites not found...") or the icon list is short of a picture per
  // value ("...Icons''s count not enough.").
  void SetIconEnum(TIconEnum* Value, const TIconEnumData& data);
  // The same, with the data property found in the object's published ones.
  void SetIconEnum(TIconEnum* Value);

  const TIconEnumData& DataPropInfo() const { return FDataPropInfo; }
  TIconEnumDataKind DataTypeKind() const { return FDataPropInfo.Kind; }
  QString GetDataPropType() const { return FDataPropInfo.TypeName; }
  // The names of all values of a set's element type, in ordinal order.
  const QStringList& SetValueStringList() const { return FSetBaseValues; }
  // Each value name with its button.
  const QList<QPair<QString, TLSSpeedButton*>>& PropObjectList() const { return FPropObjectList; }

 private:
  void PlaceButtons();
  void ShowValue();

  TIconEnum* FIconEnum = nullptr;
  TIconEnumData FDataPropInfo;
  QList<QPair<QString, TLSSpeedButton*>> FPropObjectList;
  QStringList FSetBaseValues;
};

}  // namespace tavlo
