#pragma once

// The eleven editor kinds of a property row: making each in its row, filling
// it by the property's type and reporting the user's edits through the builder.

#include <QString>
#include <QVariant>

class QMetaProperty;
class QObject;
class QWidget;

namespace tavlo {

class IUndoValue;
class TFeskPropObject;
class TIconEnumGroup;
class TLsComboBox;
class TPropLayout;
class TPropertyValueBuidler;
struct TPublishedEnumInfo;

class TPropEditorFill {
 public:
  // Null for an editor class name the table does not list, and for the
  // number list of any property but TextSize.
  static QWidget* Create(TPropertyValueBuidler& ABuilder, TPropLayout* APropLayout, const QString& APropName);
  // Shows "Property type and control do not match！" and raises for an editor
  // that does not fit the property's type.
  static void Fill(TPropertyValueBuidler& ABuilder, QWidget* AControl, TFeskPropObject* AObj);

 private:
  // Writes the group's selection into the icon holder of every listed
  // component, recording each holder's previous data in AUndo when given;
  // returns the last component's holder.
  static QVariant WriteIconGroupSelection(TPropertyValueBuidler& ABuilder, const TIconEnumGroup& AGroup,
                                          const QString& APropName, IUndoValue* AUndo);
  static void FillEnumList(TPropertyValueBuidler& ABuilder, TLsComboBox& ABox, const TPublishedEnumInfo& AInfo,
                           const QVariant& AValue, TFeskPropObject* AObj);
  static void FillSelectedIndex(TPropertyValueBuidler& ABuilder, TLsComboBox& ABox, int AValue,
                                TFeskPropObject* AObj);
};

// True for the four-sided border picker, which a refresh leaves alone.
bool IsBorderPicker(const QWidget* AControl);
// Single, Double, Integer or Byte, and their kin.
bool IsNumberProperty(const QMetaProperty& AProp);
// The object's class name without its namespace, as messages show it.
QString ShortClassName(const QObject& AObject);
// True when the object's class or a base is named AName (without namespace),
// so kinds above this library are recognised without being linked.

}  // namespace tavlo
