#pragma once

#include <QtGlobal>

class QObject;

namespace tavlo {

// Sent on the default message bus by a dialog for every key it receives.
// Key is the virtual-key code (see virtual_keys.h), KeyChart the typed character.
struct TFormKeyDownMessage {
  TFormKeyDownMessage(quint16 key, Qt::KeyboardModifiers shift, quint16 keyChar, QObject* sender = nullptr)
      : Key(key), KeyChart(keyChar), Shift(shift), Sender(sender) {}
  quint16 Key = 0;
  quint16 KeyChart = 0;
  Qt::KeyboardModifiers Shift;
  QObject* Sender = nullptr;
};

// Sent the same way for every mouse press; X and Y in the form's coordinates.
struct TFormMouseDownMessage {
  TFormMouseDownMessage(Qt::MouseButton button, Qt::KeyboardModifiers shift, float x, float y,
                        QObject* sender = nullptr)
      : Button(button), Shift(shift), X(x), Y(y), Sender(sender) {}
  Qt::MouseButton Button = Qt::NoButton;
  Qt::KeyboardModifiers Shift;
  float X = 0;
  float Y = 0;
  QObject* Sender = nullptr;
};

// Sent when a form is being released (destroyed).
struct TFormReleasedMessage {
  QObject* Sender = nullptr;
};

}  // namespace tavlo
