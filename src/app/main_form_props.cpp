#include "app/main_form.h"

namespace tavlo::app {

void TFrm_Main::BindPropertyPanelActions() {}

}  // namespace tavlo::app
