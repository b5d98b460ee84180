#pragma once

// A 36 px toolbar button with the panel picture of its name, docked in its parent.

#include <QString>

#include "platform/align_layout.h"

class QWidget;

namespace tavlo {
class TLSSpeedButton;
namespace app {

TLSSpeedButton* ToolbarButton(QWidget* AParent, const QString& AName, platform::TAlignLayout AAlign);

}  // namespace app
}  // namespace tavlo
