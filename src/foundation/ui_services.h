#pragma once

#include <QPointF>
#include <QSize>
#include <QString>
#include <Qt>
#include <memory>

class QImage;
class QWidget;

namespace tavlo {

// Sets the application's mouse cursor (the arrow restores the normal cursor);
// raises Exception "Can not support the CursorService." without a GUI application.
void UpdateCursor(Qt::CursorShape Cursor);
// The system font's point size; 12 without a GUI application.
double GetSysDefaultFontSize();
// The system font's family; raises Exception "Can not support the
// SystemFontService." without a GUI application.
QString GetSysDefaultFontFamily();
// Null without an active window; the active window when it is modal, else the
// main window.
QWidget* GetCurrentModalForm();  // test seam: kept for the tests.
// The window that holds Control (Control itself when it is one), or null.
QWidget* FindControlParentForm(QWidget* Control);
// The size of the normal confirmation and page-error prompts.
QSize GetDesktopNormalPromptDlgSize();
// A new image of the window's client area at the screen's scale, transparent
// where the window paints nothing. A null Form raises EAssertionFailed.
std::unique_ptr<QImage> MakeScreenFormShot(QWidget* Form);  // test seam: kept for the tests.

}  // namespace tavlo
