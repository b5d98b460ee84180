#pragma once

#include <QString>

class QObject;

namespace tavlo {

// What the foundation shows of the user interface while it talks to the services.
// The toolkit registers the real busy indicator and toast at start-up; until
// then nothing is shown.
class IBusyIndicator {
 public:
  virtual ~IBusyIndicator() = default;
  // Shows the indicator centred over owner (a window or a widget inside one), or
  // over the active window when owner is not visual.
  virtual void Show(QObject* owner) = 0;
  virtual void Hide() = 0;
};

class IToast {
 public:
  virtual ~IToast() = default;
  virtual void ShowToast(const QString& text, bool centered, int durationMs) = 0;
};

// Not owned; pass nullptr to remove.
void SetBusyIndicator(IBusyIndicator* indicator);  // test seam: kept for the tests.
void SetToast(IToast* toast);  // test seam: kept for the tests.
// Calls the registered hook; nothing happens when none is registered.
void ShowBusyIndicator(QObject* owner);
void HideBusyIndicator();
void ShowToast(const QString& text, bool centered, int durationMs);

// The object that owns service calls made without an owner (the main window once
// it exists, else the application object).
void SetMainFormObject(QObject* mainForm);
QObject* MainFormObject();

}  // namespace tavlo
