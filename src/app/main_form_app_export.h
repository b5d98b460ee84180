#pragma once

// The window's viewer-program export and the team project's copy as a
// personal file, both started through the export facade.

namespace tavlo::app {

class TFrm_Main;

// Binds Act_ExportApp and Act_EnterpriseExportTVLP.
void BindAppExportActions(TFrm_Main& AForm);

// The team project's copy as a personal project file: the save question, then
// the facade's copy.
void EnterpriseExportTVLP(TFrm_Main& AForm);

}  // namespace tavlo::app
