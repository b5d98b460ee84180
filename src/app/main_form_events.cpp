#include "app/main_form.h"

namespace tavlo::app {

void TFrm_Main::BindWindowEventHandlers() {}

}  // namespace tavlo::app
