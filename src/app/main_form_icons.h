#pragma once

// The icon libraries in the main window: the icon pane, the picker's events
// and icons handed to components.

#include <QString>

class QWidget;

namespace tavlo {

class TFeskBaseIconAsset;
class TFeskComponent;

namespace app {

class TFrm_Main;

// Gives a library icon to a component that takes icons, and puts the icon
// first in its recent list. The property set ("IconData" or "SvgData");
// empty when the component takes no icons or the asset is none.
QString GiveLibraryIcon(TFeskComponent* com, TFeskBaseIconAsset* asset);

// The icon step of the window's start: loads the libraries (a failure is
// logged and shown in the empty pane), builds the picker into the pane and
// routes its events to the window.
void InitIconLibrary(TFrm_Main& form, QWidget* pane);

}  // namespace app
}  // namespace tavlo
