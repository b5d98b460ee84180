#pragma once

#include <QPointF>
#include <QString>

#include "core/editor_types.h"

namespace tavlo {

// How the page editor and the in-place text editor edit a component's text.
class IComTextInputer {
 public:
  virtual ~IComTextInputer() = default;
  // True for a multi-line editor, in which Enter does not close the editor.
  virtual bool IsMultiLineInput() = 0;
  // Where the editor opens, in the component's coordinates.
  virtual QPointF GetInputerPos() = 0;
  virtual QString GetInputerText() = 0;
  virtual void SetInputerText(const QString& Value) = 0;
  // The property name under which the undo command of a text edit records it.
  virtual QString GetInputPropName() = 0;
  // True when a double click edits the component's children as a group
  // instead of opening the text editor.
  virtual bool GetInputerFlag() = 0;
  // Whether a double click at (X, Y) opens the text editor.
  virtual bool IsInputAtPoint(float X, float Y) = 0;
};

// A text kind typed into during preview: its prompt and what it accepts.
class IComEdit {
 public:
  virtual ~IComEdit() = default;
  // Shown while the text is empty.
  virtual QString GetPlaceHolder() const = 0;
  // Text, password or number.
  virtual TEditInputModel GetInputModel() const = 0;
};

// Marks the kinds that keep their text anchored when they size themselves to it.
class IAutoResetPositionCom {
 public:
  virtual ~IAutoResetPositionCom() = default;
};

}  // namespace tavlo
