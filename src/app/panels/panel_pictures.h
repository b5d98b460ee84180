#pragma once

#include <QPixmap>
#include <QString>

namespace tavlo::app {

// The picture of a project panel or main window button by the control's name ("Btn_NewPage",
// "Img_Max", ...) or a picture resource's own name ("IconTagMore"); null for an
// unknown name.
QPixmap PanelPicture(const QString& name);

}  // namespace tavlo::app
