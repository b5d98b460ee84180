/*
 * Turns a control's name into its picture. The first call registers the compiled-in resources and
 * builds the name table; every call then looks the name up and, if it is listed, asks the resource
 * manager for the picture under the listed name. Both function-local statics are set up once, even
 * with calls from several threads, and stay for the rest of the run.
 */
#include "app/panels/panel_pictures.h"

#include <QHash>

#include "platform/resource_manager.h"

// Stands outside the namespace because Q_INIT_RESOURCE declares a function that must resolve in
// the global one; inside tavlo::app the link would fail. The explicit call matters when the
// resources come from a static library, where the linker may otherwise drop their
// self-registration.
static void InitPanelPictureResources() { Q_INIT_RESOURCE(panel_pictures); }

namespace tavlo::app {

QPixmap PanelPicture(const QString& name) {
  // The comma expression runs the registration and yields true, so the static's one-time
  // initialisation serves as the once-only guard. It stands before the lookup so that the
  // resources are registered by the time a picture is requested.
  static const bool loaded = (InitPanelPictureResources(), true);
  Q_UNUSED(loaded);
  // Keys must match exactly, including case: Btn_formatPainter has a small f, and
  // Btn_FormatPainter would not be found. Each key needs to be unique, since a QHash built this
  // way keeps one value per key. For example, Btn_Save leads to main_save.
  static const QHash<QString, QString> pictures = {
      {QStringLiteral("Btn_NewPage"), QStringLiteral("proj_new_page")},
      {QStringLiteral("BtnNewFolder"), QStringLiteral("proj_new_folder")},
      {QStringLiteral("Btn_ProjectMoveDown"), QStringLiteral("proj_move_down")},
      {QStringLiteral("Btn_ProjectMoveUp"), QStringLiteral("proj_move_up")},
      {QStringLiteral("Btn_MindMap"), QStringLiteral("proj_mind_map")},
      {QStringLiteral("Btn_Search"), QStringLiteral("proj_search")},
      {QStringLiteral("Btn_ChangePageStatus"), QStringLiteral("proj_page_tag")},
      {QStringLiteral("Btn_Contributors"), QStringLiteral("proj_contributors")},
      {QStringLiteral("Btn_PageTemplate"), QStringLiteral("proj_page_template")},
      {QStringLiteral("Btn_ShowIndexTitle"), QStringLiteral("proj_page_numbers")},
      {QStringLiteral("Btn_HideNode"), QStringLiteral("proj_hide_page")},
      {QStringLiteral("Btn_ShowPageTrash"), QStringLiteral("proj_recycle_bin")},
      {QStringLiteral("BtnMasterSort"), QStringLiteral("master_sort")},
      {QStringLiteral("Img_Max"), QStringLiteral("proj_layout_max")},
      {QStringLiteral("Img_Restore"), QStringLiteral("proj_layout_restore")},
      {QStringLiteral("IconTagMore"), QStringLiteral("IconTagMore")},
      {QStringLiteral("Btn_LayExpand"), QStringLiteral("main_sidebars")},
      {QStringLiteral("Btn_Setting"), QStringLiteral("main_settings")},
      {QStringLiteral("SBtn_PropPanel"), QStringLiteral("main_prop_panel")},
      {QStringLiteral("Btn_ShowComLinksFlag"), QStringLiteral("main_link_flags")},
      {QStringLiteral("Btn_ExportFlowChart"), QStringLiteral("main_flow_chart")},
      {QStringLiteral("Btn_ShowEditGroupBackground"), QStringLiteral("main_group_background")},
      {QStringLiteral("Btn_Tavlo"), QStringLiteral("main_menu")},
      {QStringLiteral("Btn_Save"), QStringLiteral("main_save")},
      {QStringLiteral("Btn_Undo"), QStringLiteral("main_undo")},
      {QStringLiteral("Btn_Redo"), QStringLiteral("main_redo")},
      {QStringLiteral("Btn_Group"), QStringLiteral("main_group")},
      {QStringLiteral("Btn_UnGroup"), QStringLiteral("main_ungroup")},
      {QStringLiteral("Btn_formatPainter"), QStringLiteral("main_format_painter")},
      {QStringLiteral("Btn_TransToRepeater"), QStringLiteral("main_repeater")},
      {QStringLiteral("Btn_AutoFit"), QStringLiteral("main_auto_fit")},
      {QStringLiteral("Btn_Run"), QStringLiteral("main_run")},
      {QStringLiteral("Btn_Enterprise"), QStringLiteral("main_enterprise")},
      {QStringLiteral("Btn_SyncProject"), QStringLiteral("main_sync")},
      {QStringLiteral("Btn_Export"), QStringLiteral("main_export")},
      {QStringLiteral("Btn_Help"), QStringLiteral("main_help")},
      // The layout panel's align, distribute, same-size and stacking buttons.
      {QStringLiteral("Spd_Left"), QStringLiteral("layout_align_left")},
      {QStringLiteral("Spd_Center"), QStringLiteral("layout_align_center")},
      {QStringLiteral("Spd_Right"), QStringLiteral("layout_align_right")},
      {QStringLiteral("Spd_EqualSpaceHori"), QStringLiteral("layout_space_hori")},
      {QStringLiteral("Spd_Top"), QStringLiteral("layout_align_top")},
      {QStringLiteral("Spd_Bottom"), QStringLiteral("layout_align_bottom")},
      {QStringLiteral("Spd_EqualSpaceVert"), QStringLiteral("layout_space_vert")},
      {QStringLiteral("Spd_Middle"), QStringLiteral("layout_align_middle")},
      {QStringLiteral("Spd_BringtoFront"), QStringLiteral("layout_to_front")},
      {QStringLiteral("Spd_SendToBack"), QStringLiteral("layout_to_back")},
      {QStringLiteral("Spd_BringForward"), QStringLiteral("layout_forward")},
      {QStringLiteral("Spd_BackForward"), QStringLiteral("layout_backward")},
      {QStringLiteral("Spd_HoriShrink"), QStringLiteral("layout_hori_shrink")},
      {QStringLiteral("Spd_HoriGrow"), QStringLiteral("layout_hori_grow")},
      {QStringLiteral("Spd_VertShrink"), QStringLiteral("layout_vert_shrink")},
      {QStringLiteral("Spd_VertGrow"), QStringLiteral("layout_vert_grow")},
  };
  const auto found = pictures.constFind(name);
  // An unlisted name gives a null pixmap without reaching the resource manager, so a new button
  // needs its row in the table before it can get a picture from here.
  if (found == pictures.constEnd()) return {};
  return platform::ResourceManager().GetPicRes(found.value());
}

}  // namespace tavlo::app
