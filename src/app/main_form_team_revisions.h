#pragma once

// The window's revision history of the open team project: a saved revision
// opens like any project.

namespace tavlo::app {

class TFrm_Main;

// Binds Act_EnterpriseRevision's handler.
void BindTeamRevisionActions(TFrm_Main& AForm);

}  // namespace tavlo::app
