#pragma once

// Which of the main window's actions are enabled and visible, computed from one
// record of the editor's state. Pure: the same record and previous states always
// give the same result.

#include <array>
#include <bitset>

#include "app/main_actions.h"

namespace tavlo::app {

// The single selected component, when exactly one is selected.
struct TSelectedComFacts {
  bool IsImage = false;
  bool IsCoverFlow = false;
  bool IsInvisualInteractive = false;
  bool SupportsTable = false;
  bool HasPicture = false;
  bool IsRepeaterChild = false;  // its repeat identifier is set
  bool IsMaster = false;         // a master instance
  bool IsGroup = false;
  bool IsComposite = false;
  bool CanEditGroup = false;     // a group that may be entered for editing
  bool SupportsImageFit = false;
  bool CanImageFit = false;
  bool CanTransToOtherCom = false;
  bool InClosedGroupKind = false;  // its group is an alert, drawer, pop-up menu or combo box
  int ZOrder = 0;
};

struct TActionRuleState {
  bool ModalFormShown = false;  // another form is shown modally
  bool StatusNormal = true;     // the application status is normal
  bool ImageToolRunning = false;  // an image is being cropped or broken
  bool HasWorker = false;       // a page editor is open
  bool HasProject = false;      // a project manager exists
  bool IsPreview = false;
  bool PageLocked = false;
  bool CanUndo = false;
  bool CanRedo = false;
  bool HasPropPanel = false;
  bool ColourPopupOpen = false;
  int ItemCount = 0;  // components of the active group
  int SelCount = 0;
  TSelectedComFacts C;
  bool SelHasMaster = false;
  bool ActiveIsRoot = true;
  bool ActiveAllowEmpty = false;
  bool ActiveInEdit = false;
  bool CanTransToRepeater = false;
  bool HasCopiedStyle = false;
  // The factory makes the kinds the conversions create.
  bool HasPopupPanelKind = false;
  bool HasRepeaterKind = false;
  bool CanSave = false;
  bool IsTeamProject = false;
  bool HasDocument = false;
  bool HasSyncID = false;
  bool TeamSyncing = false;
  bool CloudManagerShown = false;  // the personal-cloud manager and its state button exist
  bool CloudRunning = false;
  bool IsViewerMode = false;
  bool IsMobilePlatform = false;
  int AutoFitResourceCount = 0;
  bool MobilePreviewAvailable = false;  // the phone-preview module is registered
  // Per part of the program: can it carry out its actions.
  std::array<bool, kActionNeighbourCount> Available{};
  // Actions that open an address the settings leave empty.
  std::bitset<kMainActionCount> AddressMissing;

  // test seam: every part available, for reasoning about the rules alone.
  static TActionRuleState AllAvailable();
};

// One update pass over every action, starting from the states the last pass left.
TMainActionStates EvaluateActionRules(const TActionRuleState& state, const TMainActionStates& previous);
// The pass's states with every action disabled whose part is missing or whose
// address is empty.
TMainActionStates MaskUnavailableActions(const TActionRuleState& state, TMainActionStates states);

}  // namespace tavlo::app
