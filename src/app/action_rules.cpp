/*
 * Computes which main window actions are enabled and visible from one record of the editor's
 * state. EvaluateActionRules starts from the previous states and overwrites them rule by rule, so
 * an action that no rule touches in a pass keeps its last state. Some rules read results set
 * earlier in the same pass, which makes their order matter. MaskUnavailableActions is a separate
 * step on the result and can only disable, so it has to run after the rules.
 */
#include "app/action_rules.h"

namespace tavlo::app {

namespace {

// Row indices, checked when the program is built.
#define TAVLO_ACT(name) constexpr int name = MainActionIndex(#name)
// Each line declares a constant with the action's own name that holds its row: TAVLO_ACT(Act_Undo)
// becomes Act_Undo = MainActionIndex("Act_Undo"). An action used in the rules below needs its line
// here.
TAVLO_ACT(Act_SelAllCom);
TAVLO_ACT(Act_PasteCom);
TAVLO_ACT(Act_PasteStyle);
TAVLO_ACT(Act_PrintAllPages);
TAVLO_ACT(Act_PrintCurrentPage);
TAVLO_ACT(Act_ProjectNew);
TAVLO_ACT(Act_Undo);
TAVLO_ACT(Act_Redo);
TAVLO_ACT(Act_AddComToUserlib);
TAVLO_ACT(Act_FormatPainter);
TAVLO_ACT(Act_ImageComInsertPicture);
TAVLO_ACT(Act_CopyComToBitmap);
TAVLO_ACT(Act_SaveAsComsToImage);
TAVLO_ACT(Act_CropImage);
TAVLO_ACT(Act_BreakImage);
TAVLO_ACT(Act_ImageComFitToWidth);
TAVLO_ACT(Act_ImageComFitToHeight);
TAVLO_ACT(Act_ImageComFitToActualSize);
TAVLO_ACT(Act_TranstoRepeater);
TAVLO_ACT(Act_ExportControlFragment);
TAVLO_ACT(Act_ImportControlFragment);
TAVLO_ACT(Act_ShowGuideLines);
TAVLO_ACT(Act_ShowRuler);
TAVLO_ACT(Act_ProjectClose);
TAVLO_ACT(Act_ProjectSave);
TAVLO_ACT(Act_ProjectSaveAs);
TAVLO_ACT(Act_RightSwitchLib);
TAVLO_ACT(Act_Master);
TAVLO_ACT(Act_UnMaster);
TAVLO_ACT(Act_TransToImg);
TAVLO_ACT(Act_TranstoPopupPanel);
TAVLO_ACT(Act_CloudProjectSync);
TAVLO_ACT(Act_CloudProjectShare);
TAVLO_ACT(Act_CloudProjectVersion);
TAVLO_ACT(Act_BringToFront);
TAVLO_ACT(Act_SendToBack);
TAVLO_ACT(Act_MoveUpLayer);
TAVLO_ACT(Act_MoveDownLayer);
TAVLO_ACT(Act_Preview);
TAVLO_ACT(Act_Run);
TAVLO_ACT(Act_EnterpriseSync);
TAVLO_ACT(Act_EnterpriseShare);
TAVLO_ACT(Act_EnterpriseRevision);
TAVLO_ACT(Act_EnterpriseContributors);
TAVLO_ACT(Act_EnterpriseUpdateToTeamFile);
TAVLO_ACT(Act_EnterpriseExportTVLP);
TAVLO_ACT(Act_MindMap);
TAVLO_ACT(Act_Replace);
TAVLO_ACT(Act_ProjectTemplateUpload);
TAVLO_ACT(Act_ProjectExampleUpload);
TAVLO_ACT(Act_ShowFlowChart);
TAVLO_ACT(Act_AutoFit);
TAVLO_ACT(Act_Group);
TAVLO_ACT(Act_EditGroup);
TAVLO_ACT(Act_ComLeftAlign);
TAVLO_ACT(Act_ComHoriCenterAlign);
TAVLO_ACT(Act_ComRightAlign);
TAVLO_ACT(Act_ComTopAlign);
TAVLO_ACT(Act_ComVertCenterAlign);
TAVLO_ACT(Act_ComBottomAlign);
TAVLO_ACT(Act_ComSpaceHori);
TAVLO_ACT(Act_ComSpaceVert);
#undef TAVLO_ACT

}  // namespace

// Available starts out all false, and with such a state MaskUnavailableActions would disable every
// action; AddressMissing is already empty by default.
TActionRuleState TActionRuleState::AllAvailable() {
  TActionRuleState state;
  state.Available.fill(true);
  return state;
}

TMainActionStates EvaluateActionRules(const TActionRuleState& s, const TMainActionStates& previous) {
  // Starting from a copy is what lets a rule under a condition leave an action as it was when the
  // condition does not hold.
  TMainActionStates r = previous;
  auto enable = [&r](int index, bool value) { r.Enabled[static_cast<size_t>(index)] = value; };
  auto show = [&r](int index, bool value) { r.Visible[static_cast<size_t>(index)] = value; };
  // Reads the states being built, not the previous ones, so it must be called after the rule that
  // sets the action.
  auto visible = [&r](int index) { return r.Visible[static_cast<size_t>(index)]; };

  const bool W = s.HasWorker;
  const bool P = s.HasProject;
  // Without an editor the selection counts as empty whatever SelCount says, so hasSel and one both
  // imply W. The facts in C describe a single component and are used only together with one.
  const int selCount = W ? s.SelCount : 0;
  const bool hasSel = selCount > 0;
  const bool one = selCount == 1;
  const TSelectedComFacts& C = s.C;

  // Only reported in the result: the rules below are evaluated in the same way while suspended.
  r.Suspended = s.ModalFormShown || !s.StatusNormal || s.ImageToolRunning;

  // The team export entry under "Export".
  if (W) show(Act_EnterpriseExportTVLP, s.IsTeamProject);

  const bool isImage = one && C.IsImage;
  const bool isCoverFlow = one && C.IsCoverFlow;
  enable(Act_FormatPainter, one && !C.IsInvisualInteractive && !C.SupportsTable);
  show(Act_ImageComInsertPicture, isImage || isCoverFlow);

  if (W) {
    const bool editable = !s.IsPreview && !s.PageLocked;
    enable(Act_SelAllCom, s.ItemCount > 0 && editable);
    enable(Act_PasteCom, editable);
    enable(Act_PrintAllPages, !s.IsPreview);
    enable(Act_PrintCurrentPage, !s.IsPreview);
    enable(Act_ProjectNew, !s.IsPreview);
    // Undo and redo share these conditions: no preview, an unlocked page, a property panel and no
    // open colour popup.
    const bool history = editable && s.HasPropPanel && !s.ColourPopupOpen;
    enable(Act_Redo, s.CanRedo && history);
    enable(Act_Undo, s.CanUndo && history);
    show(Act_AddComToUserlib, hasSel);
  } else {
    // Everything that needs an open page is disabled here, while a new project can still be
    // started without one.
    for (int index : {Act_SelAllCom, Act_PasteCom, Act_PrintAllPages, Act_PrintCurrentPage, Act_Undo, Act_Redo})
      enable(index, false);
    enable(Act_ProjectNew, true);
  }

  show(Act_CopyComToBitmap, hasSel);
  show(Act_SaveAsComsToImage, hasSel);

  const bool cropable = isImage && C.HasPicture && !C.IsRepeaterChild;
  show(Act_CropImage, cropable);
  show(Act_BreakImage, cropable);

  const bool fit = one && C.SupportsImageFit;
  for (int index : {Act_ImageComFitToWidth, Act_ImageComFitToHeight, Act_ImageComFitToActualSize}) {
    show(index, fit);
    // A component that supports fitting but cannot be fitted now shows the three actions disabled;
    // one without support hides them.
    enable(index, fit && C.CanImageFit);
  }
  show(Act_TranstoRepeater, hasSel && s.CanTransToRepeater);
  // Depends only on whether the kind can be made; the selection is covered by the visibility
  // above.
  enable(Act_TranstoRepeater, s.HasRepeaterKind);
  enable(Act_TranstoPopupPanel, W && hasSel && s.HasPopupPanelKind);

  enable(Act_ExportControlFragment, W && hasSel);
  enable(Act_ImportControlFragment, W);
  enable(Act_ShowGuideLines, W);
  enable(Act_ShowRuler, W);
  show(Act_PasteCom, W);
  show(Act_ProjectClose, W);

  enable(Act_ProjectSave, W && P && s.CanSave);
  enable(Act_ProjectSaveAs, W && !s.IsTeamProject);
  enable(Act_RightSwitchLib, W);

  if (hasSel) {
    // Set before Act_Master, which is its exact opposite. With several components selected one is
    // false, so Act_Master is shown even if they are master instances. Without a selection both
    // keep their last visibility.
    show(Act_UnMaster, one && C.IsMaster);
    show(Act_Master, !visible(Act_UnMaster));
  }

  if (hasSel && one) {
    // Together with the repeater test below, the action is shown only for a convertible component
    // that is no image, not an invisual interactive one, not in a closed group kind and not a
    // repeater child.
    const bool excluded = (C.CanTransToOtherCom && C.IsImage) || !C.CanTransToOtherCom || C.IsInvisualInteractive ||
                          C.InClosedGroupKind;
    show(Act_TransToImg, !excluded && !C.IsRepeaterChild);
    enable(Act_CopyComToBitmap, !C.IsInvisualInteractive);
  } else if (hasSel) {
    show(Act_TransToImg, false);
    enable(Act_CopyComToBitmap, true);
  } else {
    show(Act_TransToImg, false);
  }

  for (int index : {Act_CloudProjectSync, Act_CloudProjectShare, Act_CloudProjectVersion}) enable(index, W && P);

  // All four are enabled first, and a single component at either end of the order then loses its
  // two.
  for (int index : {Act_BringToFront, Act_SendToBack, Act_MoveUpLayer, Act_MoveDownLayer}) enable(index, true);
  if (W && one) {
    // ZOrder counts from 0: of 5 components the topmost has 4, and 4 + 1 == 5 disables the two
    // upward moves. A lone component meets both tests and loses all four.
    if (C.ZOrder + 1 == s.ItemCount) {
      enable(Act_BringToFront, false);
      enable(Act_MoveUpLayer, false);
    }
    if (C.ZOrder == 0) {
      enable(Act_SendToBack, false);
      enable(Act_MoveDownLayer, false);
    }
  }

  bool preview = true;
  // In viewer mode the preview is always enabled. Otherwise a running team sync blocks it for a
  // team project, and a running cloud operation blocks it for other projects while the cloud
  // manager is shown.
  if (!s.IsViewerMode) {
    if (s.IsTeamProject) {
      preview = !s.TeamSyncing;
    } else if (s.CloudManagerShown) {
      preview = !s.CloudRunning;
    }
  }
  enable(Act_Preview, preview);
  enable(Act_Run, s.MobilePreviewAvailable && s.HasWorker && s.IsMobilePlatform);

  if (s.IsTeamProject) {
    enable(Act_EnterpriseSync, P && !s.TeamSyncing);
    enable(Act_EnterpriseShare, P);
    enable(Act_EnterpriseRevision, P && s.HasDocument && s.HasSyncID);
    // Copies the value set on the line above, so the two must stay in this order.
    enable(Act_EnterpriseContributors, r.Enabled[Act_EnterpriseRevision]);
    show(Act_EnterpriseUpdateToTeamFile, false);
    show(Act_MindMap, false);
  } else {
    show(Act_EnterpriseUpdateToTeamFile, P);
    show(Act_MindMap, W && P && s.HasDocument);
  }

  enable(Act_Replace, W && P);
  show(Act_ProjectTemplateUpload, false);
  show(Act_ProjectExampleUpload, false);
  show(Act_ShowFlowChart, W && P && s.HasDocument && s.IsMobilePlatform);
  show(Act_AutoFit, s.AutoFitResourceCount > 0);

  // Group: hidden without a selection or with a master instance in it.
  bool groupVisible = false;
  if (hasSel && !s.SelHasMaster) {
    if (one && C.IsGroup) {
      // The tag tells the two uses of the action apart: 1 for a single selected group, 0 for
      // several components. While the action is hidden the tag may be left from an earlier pass.
      r.GroupTag = 1;
      groupVisible = !C.IsComposite;
    } else if (!one) {
      r.GroupTag = 0;
      // Inside a group that may not become empty, the whole content cannot be grouped: with 3
      // components, selecting 2 shows the action and selecting all 3 hides it.
      groupVisible = s.ActiveIsRoot || s.ActiveAllowEmpty || selCount != s.ItemCount;
    }
  }
  show(Act_Group, groupVisible);
  enable(Act_Group, groupVisible);

  // Edit group: enter the selected group, or end editing of the active one.
  bool editVisible = false;
  // A selected group that can be entered goes first, so ending the active group's edit is offered
  // only when no such group is selected.
  if (one && C.IsGroup && C.CanEditGroup) {
    editVisible = true;
    r.EditGroupTag = 0;
  } else if (W && !s.ActiveIsRoot && s.ActiveInEdit) {
    editVisible = true;
    r.EditGroupTag = 1;
  }
  show(Act_EditGroup, editVisible);

  // Needs no selection; only a single selected component that supports tables rules it out.
  enable(Act_PasteStyle, W && s.HasCopiedStyle && !(one && C.SupportsTable));

  for (int index : {Act_ComLeftAlign, Act_ComHoriCenterAlign, Act_ComRightAlign, Act_ComTopAlign,
                    Act_ComVertCenterAlign, Act_ComBottomAlign, Act_ComSpaceHori, Act_ComSpaceVert}) {
    // Spacing follows the same limit as alignment: two selected components are enough.
    enable(index, selCount > 1);
  }
  return r;
}

// Works on its own copy of the states and leaves visibility alone, so an action that cannot run
// stays visible but disabled.
TMainActionStates MaskUnavailableActions(const TActionRuleState& state, TMainActionStates states) {
  const auto& rows = MainActionTable();
  for (size_t i = 0; i < rows.size(); ++i) {
    // The row number i indexes the table, Enabled and AddressMissing alike, so all three must keep
    // the same order; Available is indexed by the row's Neighbour instead.
    if (!state.Available[static_cast<size_t>(rows[i].Neighbour)] || state.AddressMissing.test(i)) {
      states.Enabled[i] = false;
    }
  }
  return states;
}

}  // namespace tavlo::app
