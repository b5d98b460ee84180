/*
 * Keeps the program's settings as a tree of sections, gives them defaults, and saves and loads
 * them as one file under the data root. A section's StaticType registers its members by name for
 * the serializer, while RestoreDefaultOption puts starting values into memory. TAppOption owns the
 * sections, resets them from its constructor and exposes them as nested properties. GetAppOption
 * loads the process-wide object on first use, and changes reach the disk only through Save. A new
 * setting therefore usually touches both the defaults and the registration.
 */
#include "foundation/app_option.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "foundation/app_folders.h"
#include "foundation/legacy_option.h"
#include "foundation/save_file.h"
#include "foundation/serial_attributes.h"
#include "foundation/serial_formats.h"
#include "foundation/settings_files.h"
#include "foundation/type_builder.h"

namespace tavlo {

namespace {
// Save and LoadAppOption must pass the same format number. Changing it in one place only would
// make the loader read a file with a format it was not written in.
constexpr int kJsonFormat = 1;
}

// Expands to a chained Field call and needs an alias S for the class in the enclosing function.
// The registered name is the member's own spelling, so renaming a member also changes the name its
// value is registered under.
#define FLD(name) .Field(#name, &S::name)

// ---- base and lists

void TAppBase::RestoreDefaultOption(TOptions) {}

// The type description is built once, on the first call, and every later call returns the same
// pointer; the initialization of a local static is thread-safe in C++. The StaticType methods
// below follow the same pattern. This one has no fields and serves as the parent that the sections
// name.
const TTypeInfo* TAppBase::StaticType() {
  static const TTypeInfo* const t = TTypeBuilder<TAppBase>("TAppBase", "UTavloOptions").Build();
  return t;
}

const TTypeInfo* TMapBean::StaticType() {
  using S = TMapBean;
  static const TTypeInfo* const t = TTypeBuilder<S>("TMapBean", "UTavloOptions") FLD(Key) FLD(Value).Build();
  return t;
}

// Scans from the front, so the first entry with the key wins, and keys compare case-sensitively. A
// missing key and a key stored with an empty value both give an empty string, and
// TCloudData::IsShow relies on the two being alike.
QString TMapEntity::Get(const QString& AKey) const {
  for (const auto& item : *this)
    if (item->Key == AKey) return item->Value;
  return QString();
}

namespace {
// Sets the value of every entry with the key, or appends a new entry.
template <class Bean, class List, class Value>
void PushKeyValue(List& list, const QString& key, const Value& value) {
  // The loop runs on after a match instead of returning, so a list that holds a key twice gets the
  // new value in both entries. With a return at the first match, the second entry would keep its
  // old value.
  bool found = false;
  for (const auto& item : list) {
    if (item->Key == key) {
      item->Value = value;
      found = true;
    }
  }
  if (found) return;
  // Reached only when no entry had the key, so this helper never adds a duplicate. Key and value
  // are set before Add, so the list never holds a half-filled entry.
  auto* bean = new Bean;
  bean->Key = key;
  bean->Value = value;
  list.Add(bean);
}
}  // namespace

// The bean type is given explicitly because it appears in no parameter of PushKeyValue and cannot
// be deduced; the list and value types are.
void TMapEntity::Push(const QString& AKey, const QString& AValue) {
  PushKeyValue<TMapBean>(*this, AKey, AValue);
}

// Registered as a collection with no fields of its own: the content is the entries, whose Key and
// Value TMapBean describes.
const TTypeInfo* TMapEntity::StaticType() {
  static const TTypeInfo* const t = TTypeBuilder<TMapEntity>("TMapEntity", "UTavloOptions").Collection().Build();
  return t;
}

const TTypeInfo* TMapBooleanBean::StaticType() {
  using S = TMapBooleanBean;
  static const TTypeInfo* const t = TTypeBuilder<S>("TMapBooleanBean", "UTavloOptions") FLD(Key) FLD(Value).Build();
  return t;
}

// A key without an entry reads as true. That agrees with the default TWorkerData sets on its map,
// and Push depends on it, because it leaves out values equal to the default. Whoever sets another
// default has to look at this return value as well.
bool TMapBoolean::Get(const QString& AKey) const {
  for (const auto& item : *this)
    if (item->Key == AKey) return item->Value;
  return true;
}

// Stores only values that differ from the default. With the default true, Push("a", false) adds an
// entry and Get("a") gives false; Push("a", true) then deletes that entry, and Get("a") gives true
// because the key is missing.
void TMapBoolean::Push(const QString& AKey, bool AValue) {
  if (AValue == FDefaultValue) {
    for (int i = 0; i < Count(); ++i) {
      if (Items(i)->Key == AKey) {
        // Deleting shifts the later entries down and changes Count, so the loop ends here rather
        // than going on with a stale index. Push adds a key only when it is absent, so a list
        // built through it has one entry to remove.
        Delete(i);
        return;
      }
    }
    // No entry was found, and having none already means the default, so nothing is added.
    return;
  }
  PushKeyValue<TMapBooleanBean>(*this, AKey, AValue);
}

const TTypeInfo* TMapBoolean::StaticType() {
  static const TTypeInfo* const t = TTypeBuilder<TMapBoolean>("TMapBoolean", "UTavloOptions").Collection().Build();
  return t;
}

const TTypeInfo* TProjectLastOpenPageBean::StaticType() {
  using S = TProjectLastOpenPageBean;
  static const TTypeInfo* const t =
      TTypeBuilder<S>("TProjectLastOpenPageBean", "UTavloOptions") FLD(ProjectID) FLD(PageID).Build();
  return t;
}

// Registered as a collection too; each entry pairs a ProjectID with a PageID. TProjectData owns
// the list.
const TTypeInfo* TProjectLastOpenPages::StaticType() {
  static const TTypeInfo* const t =
      TTypeBuilder<TProjectLastOpenPages>("TProjectLastOpenPages", "UTavloOptions").Collection().Build();
  return t;
}

// ---- sections

const TTypeInfo* TProxyData::StaticType() {
  using S = TProxyData;
  static const TTypeInfo* const t = TTypeBuilder<S>("TProxyData", "UTavloOptions")
                                        .Parent<TAppBase>() FLD(ProxyType) FLD(ProxyPort) FLD(ProxyIpAdress)
                                            FLD(ProxyUsername) FLD(ProxyPassword)
                                        .Build();
  return t;
}

// The option argument is ignored, so a later restore does the same as the first initialization: it
// also forgets the versions and the path recorded so far.
void TUpdateData::RestoreDefaultOption(TOptions) {
  IsCheckUpdate = true;
  NoneAlertVersion.clear();
  MajorAlreadyDownloadVersion.clear();
  MajorAlreadyDownloadPath.clear();
}

const TTypeInfo* TUpdateData::StaticType() {
  using S = TUpdateData;
  static const TTypeInfo* const t = TTypeBuilder<S>("TUpdateData", "UTavloOptions")
                                        .Parent<TAppBase>() FLD(IsCheckUpdate) FLD(NoneAlertVersion)
                                            FLD(MajorAlreadyDownloadVersion) FLD(MajorAlreadyDownloadPath)
                                        .Build();
  return t;
}

// Resets the four members that StaticType registers, so nothing of this section survives a
// restore.
void TMobileData::RestoreDefaultOption(TOptions) {
  PreviewID.clear();
  DragBlockPoint = QPointF(0, 0);
  ProjectTabIndex = 0;
  IsShowPreviewCodeHelp = true;
}

const TTypeInfo* TMobileData::StaticType() {
  using S = TMobileData;
  static const TTypeInfo* const t = TTypeBuilder<S>("TMobileData", "UTavloOptions")
                                        .Parent<TAppBase>() FLD(PreviewID) FLD(DragBlockPoint) FLD(ProjectTabIndex)
                                            FLD(IsShowPreviewCodeHelp)
                                        .Build();
  return t;
}

// PicIsCustomSize and PicCustomSize are registered below but not assigned here, so a restore
// leaves both at their current values. The other registered members all get a fixed value,
// whichever option is passed.
void TExportData::RestoreDefaultOption(TOptions) {
  IsAppScopeAll = true;
  IsAppScopeSelectedPromptAgain = true;
  IsAppAfterOpenFolder = true;
  AppTargetDir.clear();
  IsAppExportMacApp = true;
  IsAppExportWinApp = true;
  IsAppShowControllerPanel = true;
  IsAppShowPreviewTools = true;
  PicTargetDir.clear();
  PicZoomScale = 0;
  IsPicTransparent = false;
  IsPicAfterOpenFolder = true;
  IsPicDisplayEquipment = true;
  IsPicAddPageNumber = true;
  IsAutoSortPageNumber = false;
  IsPicAllProject = false;
  IsPicAddBorder = false;
  IsPicIncludeChildPage = true;
  IsPicOverrideSavePicture = true;
  IsPicEffectiveArea = true;
  PicMarginLeft = 0;
  PicMarginRight = 0;
  PicMarginTop = 0;
  PicMarginBottom = 0;
  IsPicIncludeOutComs = true;
  IsPicIncludeCommentComs = true;
  PicPictureExtension.clear();
  PicPictureQuality = 80;
  IsHtmlCompressZip = true;
  HtmlBackgroundColor = 0xFFF0F0F0;
  IsHtmlAfterOpenFolder = true;
  IsHtmlShowControllerPanel = true;
  IsHtmlShowPreviewTools = true;
  IsHtmlShowIOSGuide = true;
  IsHtmlShowQRCode = true;
  HtmlTargetDir.clear();
  HtmlShellOS = QStringLiteral("iPhone");
  HtmlBrowserIcon.clear();
  IsHtmlShowInvitationInfo = true;
  IsHtmlShowAllPageNode = true;
  IsHtmlScopeAll = true;
  IsTreeAfterOpenFolder = false;
  IsTreeAfterOpenFile = true;
  IsShowHideNode = true;
  IsShowNodeParentHidden = false;
  TreeExportScope = TProjectTreeScope::esWhole;
  TreeBackgroundColor = 0xFFFFFFFF;
  IsTreeShowBackgrondColor = true;
  TreeBackgroundTheme = 0;
  IsTreeGradient = true;
}

const TTypeInfo* TExportData::StaticType() {
  using S = TExportData;
  static const TTypeInfo* const t =
      TTypeBuilder<S>("TExportData", "UTavloOptions")
          .Parent<TAppBase>() FLD(IsAppScopeAll) FLD(IsAppScopeSelectedPromptAgain) FLD(IsAppAfterOpenFolder)
              FLD(AppTargetDir) FLD(IsAppExportMacApp) FLD(IsAppExportWinApp) FLD(IsAppShowControllerPanel)
                  FLD(IsAppShowPreviewTools) FLD(PicTargetDir) FLD(PicZoomScale) FLD(PicIsCustomSize)
                      FLD(PicCustomSize) FLD(IsPicTransparent) FLD(IsPicAfterOpenFolder) FLD(IsPicDisplayEquipment)
                          FLD(IsPicAddPageNumber) FLD(IsAutoSortPageNumber) FLD(IsPicAllProject) FLD(IsPicAddBorder)
                              FLD(IsPicIncludeChildPage) FLD(IsPicOverrideSavePicture) FLD(IsPicEffectiveArea)
                                  FLD(PicMarginLeft) FLD(PicMarginRight) FLD(PicMarginTop) FLD(PicMarginBottom)
                                      FLD(IsPicIncludeOutComs) FLD(IsPicIncludeCommentComs) FLD(PicPictureExtension)
                                          FLD(PicPictureQuality) FLD(IsHtmlCompressZip) FLD(HtmlBackgroundColor)
                                              FLD(IsHtmlAfterOpenFolder) FLD(IsHtmlShowControllerPanel)
                                                  FLD(IsHtmlShowPreviewTools) FLD(IsHtmlShowIOSGuide)
                                                      FLD(IsHtmlShowQRCode) FLD(HtmlTargetDir) FLD(HtmlShellOS)
                                                          FLD(HtmlBrowserIcon) FLD(IsHtmlShowInvitationInfo)
                                                              FLD(IsHtmlShowAllPageNode) FLD(IsHtmlScopeAll)
                                                                  FLD(IsTreeAfterOpenFolder) FLD(IsTreeAfterOpenFile)
                                                                      FLD(IsShowHideNode) FLD(IsShowNodeParentHidden)
                                                                          FLD(TreeExportScope)
                                                                              FLD(TreeBackgroundColor)
                                                                                  FLD(IsTreeShowBackgrondColor)
                                                                                      FLD(TreeBackgroundTheme)
                                                                                          FLD(IsTreeGradient)
          .Build();
  return t;
}

// The list is created here and not in RestoreDefaultOption, so it exists as soon as the object
// does, and a later restore keeps the pages recorded in it.
TProjectData::TProjectData() : LastOpenPages(std::make_unique<TProjectLastOpenPages>()) {}

// Unlike the other section overrides in this file, this one looks at its argument. It leaves
// LastOpenPages, LastChoosedPlatform and the four default sizes alone, so those survive a restore.
void TProjectData::RestoreDefaultOption(TOptions Options) {
  IsAutoBackup = true;
  AutoBackupInternal = 10;
  IsCleanBackupMoreThanSettingSize = true;
  CleanBackupDirSize = 200;
  IsShowPageThumb = true;
  LastMoveToPageID.clear();
  // Set only during initialization. A later restore must not turn the flag back on, or a user who
  // has already created a project would count as new again.
  if (Options == TOptions::opInitialize) IsFirstCreateProject = true;
  IsShowPageQuickSearch = false;
  PageTrashHeight = 275;
  IsUpgradeMajorVersionDataNotify = true;
}

const TTypeInfo* TProjectData::StaticType() {
  using S = TProjectData;
  static const TTypeInfo* const t =
      TTypeBuilder<S>("TProjectData", "UTavloOptions")
          .Parent<TAppBase>() FLD(IsAutoBackup) FLD(AutoBackupInternal) FLD(IsCleanBackupMoreThanSettingSize)
              FLD(CleanBackupDirSize) FLD(IsShowPageThumb) FLD(LastMoveToPageID) FLD(IsFirstCreateProject)
                  FLD(IsShowPageQuickSearch) FLD(PageTrashHeight) FLD(LastOpenPages)
                      FLD(IsUpgradeMajorVersionDataNotify) FLD(LastChoosedPlatform) FLD(MobileDefaultSize)
                          FLD(PadDefaultSize) FLD(WebDefaultSize) FLD(CustomDefaultSize)
          .Build();
  return t;
}

const TTypeInfo* TAssetsData::StaticType() {
  using S = TAssetsData;
  static const TTypeInfo* const t =
      TTypeBuilder<S>("TAssetsData", "UTavloOptions")
          .Parent<TAppBase>() FLD(LastCustomComLibName) FLD(CustomComLibSortType) FLD(LastTemplateLibName)
              FLD(TemplateLibSortType) FLD(LastImageLibName) FLD(ImageLibSortType)
          .Build();
  return t;
}

// The three maps must exist from the start, because their accessors hand out references and the
// registered properties take the address of what those return.
TWorkerData::TWorkerData()
    : FInteractiveEventType(std::make_unique<TMapEntity>()),
      FInteractiveCmdName(std::make_unique<TMapEntity>()),
      FPropPanelCategoryExpandState(std::make_unique<TMapBoolean>()) {
  // With true as the default, the map records only the false entries; a category pushed as true
  // has its entry removed. TMapBoolean::Get also returns true for a missing key, so both sides
  // agree.
  FPropPanelCategoryExpandState->SetDefaultValue(true);
}

// LastLinkAnimateType and the three maps are not touched, so a restore keeps the recorded event
// types, command names and expand states. The other registered members go back to the values
// below.
void TWorkerData::RestoreDefaultOption(TOptions) {
  ImportImageMethod = 0;
  IsImportImageComIsOriginSize = true;
  IsImportImageComIsCompress = false;
  IsDisplayBadLinkFrm = true;
  IsDisplayDragLinkGuide = true;
  IsSnapAlign = true;
  IsSnapToGrid = false;
  IsShowGrid = false;
  GridSize = 10;
  // Grid, snap and guide lines start with one shared colour value but are separate settings, so a
  // new default for one has to be repeated for the others if they are to stay alike.
  GridLineColor = 0xFF41C7D6;
  SnapLineColor = 0xFF41C7D6;
  IsPageWorkShellFrameDefault = true;
  PageWorkerShellFrameFillColor = 0xFF666666;
  PageWorkerShellFrameStrokeColor = 0xFF707070;
  PageworkerShellMode = TShellOS::SoIOS;
  PageworkerShellDrawMode = TShellDrawMode::SmNormal;
  OldPageWorkerBackground = 0xFFFAFAFA;
  GuideLineColor = 0xFF41C7D6;
  RulerMode = TFeskRulerMode::rmPixel;
  IsShowRuler = false;
  IsShowGuideLines = false;
  IsLastShowGuideLines = false;
  IsShowShellFrame = true;
  GroupFreezeBgTransparency = TFreezeState::FsLightVisible;
  IsPasteComAtSamePlace = false;
  IsSelectComIntersect = false;
  IsPromptTransToPopupPanel = true;
  IsShowComLinkFlag = true;
  IsShowComInteractiveTargetFlag = true;
  IsProportionLocked = false;
  MultiComAdjustBoundMode = TMultiComAdjustBoundMode::csmPerCom;
  IsPromptWhenRepeaterEdited = true;
  PageCacheKey = QStringLiteral("Tv5pGc8k");
}

const TTypeInfo* TWorkerData::StaticType() {
  using S = TWorkerData;
  // IsShowShellFrame is registered through Field directly because it carries an ovIgnore
  // attribute, which FLD has no way to pass. The three maps are properties with a getter and no
  // setter: a reader can fill the existing map through the pointer but cannot put another object
  // in its place, so the unique_ptr members stay the sole owners.
  static const TTypeInfo* const t =
      TTypeBuilder<S>("TWorkerData", "UTavloOptions")
          .Parent<TAppBase>() FLD(ImportImageMethod) FLD(IsImportImageComIsOriginSize)
              FLD(IsImportImageComIsCompress) FLD(LastLinkAnimateType) FLD(IsDisplayBadLinkFrm)
                  FLD(IsDisplayDragLinkGuide) FLD(IsSnapAlign) FLD(IsSnapToGrid) FLD(IsShowGrid) FLD(GridSize)
                      FLD(GridLineColor) FLD(SnapLineColor) FLD(IsPageWorkShellFrameDefault)
                          FLD(PageWorkerShellFrameFillColor) FLD(PageWorkerShellFrameStrokeColor)
                              FLD(PageworkerShellMode) FLD(PageworkerShellDrawMode) FLD(OldPageWorkerBackground)
                                  FLD(GuideLineColor) FLD(RulerMode) FLD(IsShowRuler) FLD(IsShowGuideLines)
                                      FLD(IsLastShowGuideLines)
          .Field("IsShowShellFrame", &S::IsShowShellFrame, {ovIgnore()}) FLD(GroupFreezeBgTransparency)
              FLD(IsPasteComAtSamePlace) FLD(IsSelectComIntersect) FLD(IsPromptTransToPopupPanel)
                  FLD(IsShowComLinkFlag) FLD(IsShowComInteractiveTargetFlag) FLD(IsProportionLocked)
                      FLD(MultiComAdjustBoundMode) FLD(IsPromptWhenRepeaterEdited) FLD(PageCacheKey)
          .Property<TMapEntity*>("InteractiveEventType", [](S& s) { return &s.InteractiveEventType(); })
          .Property<TMapEntity*>("InteractiveCmdName", [](S& s) { return &s.InteractiveCmdName(); })
          .Property<TMapBoolean*>("PropPanelCategoryExpandState",
                                  [](S& s) { return &s.PropPanelCategoryExpandState(); })
          .Build();
  return t;
}

// IsCorrectDisplayLinkArea and ControllerQuickToolBarPos are registered but not reset, so the
// quick toolbar keeps its stored position after a restore, although its visible and expanded flags
// go back to true.
void TPreviewData::RestoreDefaultOption(TOptions) {
  IsPreviewDisplayLinkArea = false;
  IsPreviewLinkAreaWhenHover = false;
  IsPreviewDisplayCommentComs = true;
  IsPreviewDisplayRemark = true;
  IsPreviewDisplayPageRemark = false;
  IsPreviewSwitchPanel = false;
  PreviewShellOS = TShellOS::SoIOS;
  PreviewShellDrawMode = TShellDrawMode::SmNormal;
  PreviewBackgroundColor = 0xFFC4C4C4;
  PreviewScale = 1.0f;
  IsControllerQuickToolbarExpanded = true;
  IsShowControllerQuickToolbar = true;
  IsShowControllerPanel = true;
  IsShowRemarkFlag = false;
  IsHintLinksWhenClick = true;
  IsScrollComments = true;
  IsFullScreen = true;
  IsPromptyFullScreen = true;
}

const TTypeInfo* TPreviewData::StaticType() {
  using S = TPreviewData;
  static const TTypeInfo* const t =
      TTypeBuilder<S>("TPreviewData", "UTavloOptions")
          .Parent<TAppBase>() FLD(IsCorrectDisplayLinkArea) FLD(IsPreviewDisplayLinkArea)
              FLD(IsPreviewLinkAreaWhenHover) FLD(IsPreviewDisplayCommentComs) FLD(IsPreviewDisplayRemark)
                  FLD(IsPreviewDisplayPageRemark) FLD(IsPreviewSwitchPanel) FLD(PreviewShellOS)
                      FLD(PreviewShellDrawMode) FLD(PreviewBackgroundColor) FLD(PreviewScale)
                          FLD(ControllerQuickToolBarPos) FLD(IsControllerQuickToolbarExpanded)
                              FLD(IsShowControllerQuickToolbar) FLD(IsShowControllerPanel) FLD(IsShowRemarkFlag)
                                  FLD(IsHintLinksWhenClick) FLD(IsScrollComments) FLD(IsFullScreen)
                                      FLD(IsPromptyFullScreen)
          .Build();
  return t;
}

// Covers all eight registered members, so a restore leaves nothing of an earlier print setup
// behind.
void TPrintData::RestoreDefaultOption(TOptions) {
  ZoomScale = 100;
  IsCenterLocation = true;
  ImgScale = 2;
  MarginLeft = 1.0f;
  MarginTop = 1.0f;
  MarginRight = 1.0f;
  MarginBottom = 1.0f;
  Copies = 1;
}

const TTypeInfo* TPrintData::StaticType() {
  using S = TPrintData;
  static const TTypeInfo* const t =
      TTypeBuilder<S>("TPrintData", "UTavloOptions")
          .Parent<TAppBase>() FLD(ZoomScale) FLD(IsCenterLocation) FLD(ImgScale) FLD(MarginLeft) FLD(MarginTop)
              FLD(MarginRight) FLD(MarginBottom) FLD(Copies)
          .Build();
  return t;
}

// Also complete: each of the four registered members gets its starting value, whichever option is
// passed.
void TPropertiesPanelData::RestoreDefaultOption(TOptions) {
  IsExpandLinkPanel = true;
  IsExpandInteractivePanel = false;
  IsShowComProperties = true;
  ComPropertiesShow = TFeskComPropPanelType::PtProperty;
}

const TTypeInfo* TPropertiesPanelData::StaticType() {
  using S = TPropertiesPanelData;
  static const TTypeInfo* const t =
      TTypeBuilder<S>("TPropertiesPanelData", "UTavloOptions")
          .Parent<TAppBase>() FLD(IsExpandLinkPanel) FLD(IsExpandInteractivePanel) FLD(IsShowComProperties)
              FLD(ComPropertiesShow)
          .Build();
  return t;
}

TCloudData::TCloudData() : FNoShowTips(std::make_unique<TMapEntity>()) {}

// The tip is shown unless the map has a non-empty value for the project, so a project that was
// never recorded shows it. After SetIsShow("p1", false) the map holds p1 with the value p1 and
// this returns false. After SetIsShow("p1", true) the entry is still there, but its value is empty
// and this returns true.
bool TCloudData::IsShow(const QString& AProjectID) const { return FNoShowTips->Get(AProjectID).isEmpty(); }

void TCloudData::SetIsShow(const QString& AProjectID, bool value) {
  // Recording the project hides the tip; showing it again clears the record.
  FNoShowTips->Push(AProjectID, value ? QString() : AProjectID);
}

// Emptying the map makes the tip appear again for all projects. The no-show flag for the upgrade
// policy is left alone, so that choice outlives a restore.
void TCloudData::RestoreDefaultOption(TOptions) {
  // The map is cleared in place, not replaced, so references obtained earlier from NoShowTips()
  // remain valid.
  FNoShowTips->Clear();
  FShowContributorsTips = true;
}

const TTypeInfo* TCloudData::StaticType() {
  using S = TCloudData;
  // The two flags go through a getter and a setter, so the serializer uses the same accessors as
  // other code. The map needs only a getter, since its entries are reached through the returned
  // pointer.
  static const TTypeInfo* const t =
      TTypeBuilder<S>("TCloudData", "UTavloOptions")
          .Parent<TAppBase>()
          .Property<TMapEntity*>("NoShowTips", [](S& s) { return &s.NoShowTips(); })
          .Property<bool>("NoShowUpgradePolicy", [](S& s) { return s.NoShowUpgradePolicy(); },
                          [](S& s, bool v) { s.SetNoShowUpgradePolicy(v); })
          .Property<bool>("ShowContributorsTips", [](S& s) { return s.ShowContributorsTips(); },
                          [](S& s, bool v) { s.SetShowContributorsTips(v); })
          .Build();
  return t;
}

const TTypeInfo* TMainLayoutData::StaticType() {
  using S = TMainLayoutData;
  static const TTypeInfo* const t =
      TTypeBuilder<S>("TMainLayoutData", "UTavloOptions")
          .Parent<TAppBase>() FLD(ProjectSpliterPosition) FLD(LibsPanelExpandState) FLD(OutlinePanelHeightRadio)
              FLD(OutlinePanelExpandState) FLD(OutlinePanelUseDefaultHeight)
          .Build();
  return t;
}

// Assigns each member registered below, so the flow chart returns completely to its starting look,
// whichever option is passed.
void TFlowChartData::RestoreDefaultOption(TOptions) {
  PageScale = 0.5f;
  IsUseDefaultPageScale = true;
  IsShowDeviceShell = true;
  PageShowMode = TFlowChartShowMode::smAutoLineWarp;
  RowPageCount = 6;
  BackgroundColor = 0xFFE5E5E5;
  ShowLinkLineMode = TShowLinkLineMode::lmShowAll;
  // The lines of a selected page start with the same colour as the other link lines, so by default
  // the two settings make no visible difference in colour; the border colour below is a different
  // one.
  LinkLineColor = 0xFFFF0000;
  PageSelectedLinkLineColor = 0xFFFF0000;
  PageSelectedBorderColor = 0xFF41C7D6;
  SelectedPageFreezeLinkLine = true;
  ShellBackgroundColor = 0xFFFAFAFA;
  ShellBorderColor = 0xFF999999;
  ShellScreenBorderColor = 0xFFBBBBBB;
  ShellScreenBorderVisible = true;
  ShellStyle = TShellStyle::sWireframe;
  ShellIsShowVolumnButtons = true;
  ExportImageBackgroundTransparent = false;
  ExportImageContainLinkLine = true;
  IsShowPageRamarkPanel = false;
  PageTitleColor = 0xFF000000;
  PageIndexTitleColor = 0xFF000000;
  // TExportData has two members with the same names and the same defaults, but they are separate
  // values: changing the flow chart's pair does not affect the export's.
  IsShowHideNode = true;
  IsShowNodeParentHidden = false;
}

const TTypeInfo* TFlowChartData::StaticType() {
  using S = TFlowChartData;
  static const TTypeInfo* const t =
      TTypeBuilder<S>("TFlowChartData", "UTavloOptions")
          .Parent<TAppBase>() FLD(PageScale) FLD(IsUseDefaultPageScale) FLD(IsShowDeviceShell) FLD(PageShowMode)
              FLD(RowPageCount) FLD(BackgroundColor) FLD(ShowLinkLineMode) FLD(LinkLineColor)
                  FLD(PageSelectedLinkLineColor) FLD(PageSelectedBorderColor) FLD(SelectedPageFreezeLinkLine)
                      FLD(ShellBackgroundColor) FLD(ShellBorderColor) FLD(ShellScreenBorderColor)
                          FLD(ShellScreenBorderVisible) FLD(ShellStyle) FLD(ShellIsShowVolumnButtons)
                              FLD(ExportImageBackgroundTransparent) FLD(ExportImageContainLinkLine)
                                  FLD(IsShowPageRamarkPanel) FLD(PageTitleColor) FLD(PageIndexTitleColor)
                                      FLD(IsShowHideNode) FLD(IsShowNodeParentHidden)
          .Build();
  return t;
}

// Resets the target range and the four apply flags together; the section has no other registered
// member.
void TPagePropertyData::RestoreDefaultOption(TOptions) {
  ApplyTo = TPagePropsApplyRang::paAll;
  ApplyPageSize = true;
  ApplyPageColor = true;
  ApplyFontSize = true;
  ApplyFontFamily = true;
}

const TTypeInfo* TPagePropertyData::StaticType() {
  using S = TPagePropertyData;
  static const TTypeInfo* const t =
      TTypeBuilder<S>("TPagePropertyData", "UTavloOptions")
          .Parent<TAppBase>() FLD(ApplyTo) FLD(ApplyPageSize) FLD(ApplyPageColor) FLD(ApplyFontSize)
              FLD(ApplyFontFamily)
          .Build();
  return t;
}

// Only the custom-position flag is dropped. LastPosition, FitType and the two text-length limits
// keep their values, so code that reads LastPosition has to check the flag to know whether it
// applies.
void TAutoFitData::RestoreDefaultOption(TOptions) { IsCustomPositon = false; }

const TTypeInfo* TAutoFitData::StaticType() {
  using S = TAutoFitData;
  static const TTypeInfo* const t =
      TTypeBuilder<S>("TAutoFitData", "UTavloOptions")
          .Parent<TAppBase>() FLD(MaxTextLength) FLD(MinTextLength) FLD(FitType) FLD(LastPosition)
              FLD(IsCustomPositon)
          .Build();
  return t;
}

const TTypeInfo* TMindMapData::StaticType() {
  using S = TMindMapData;
  static const TTypeInfo* const t = TTypeBuilder<S>("TMindMapData", "UTavloOptions")
                                        .Parent<TAppBase>() FLD(BackgroundColor) FLD(Theme) FLD(IsNodeGradient)
                                        .Build();
  return t;
}

const TTypeInfo* TTemplateData::StaticType() {
  using S = TTemplateData;
  static const TTypeInfo* const t =
      TTypeBuilder<S>("TTemplateData", "UTavloOptions").Parent<TAppBase>() FLD(PageCategoryID).Build();
  return t;
}

// Created once for the lifetime of the section; LastUsedLibrary() returns a reference to this map,
// so it must never be null.
TComStyleLibraryData::TComStyleLibraryData() : FLastUsedLibrary(std::make_unique<TMapEntity>()) {}

// Turns both removal prompts back on and forgets the library last used. The map is emptied rather
// than recreated, so a reference taken from LastUsedLibrary() stays valid.
void TComStyleLibraryData::RestoreDefaultOption(TOptions) {
  IsPromptRemoveComStyle = true;
  IsPromptRemoveComStyleLibrary = true;
  FLastUsedLibrary->Clear();
}

const TTypeInfo* TComStyleLibraryData::StaticType() {
  using S = TComStyleLibraryData;
  static const TTypeInfo* const t =
      TTypeBuilder<S>("TComStyleLibraryData", "UTavloOptions")
          .Parent<TAppBase>() FLD(IsPromptRemoveComStyle) FLD(IsPromptRemoveComStyleLibrary)
          .Property<TMapEntity*>("LastUsedLibrary", [](S& s) { return &s.LastUsedLibrary(); })
          .Build();
  return t;
}

// Only the two prompts are reset; LastPosition and LastToken are registered too, but they keep
// their values through a restore.
void TDesignData::RestoreDefaultOption(TOptions) {
  IsPropmtAddResWhenNoSelCom = true;
  IsPromptDesignSystemGoHome = true;
}

const TTypeInfo* TDesignData::StaticType() {
  using S = TDesignData;
  static const TTypeInfo* const t =
      TTypeBuilder<S>("TDesignData", "UTavloOptions")
          .Parent<TAppBase>() FLD(IsPropmtAddResWhenNoSelCom) FLD(IsPromptDesignSystemGoHome) FLD(LastPosition)
              FLD(LastToken)
          .Build();
  return t;
}

// ---- the settings object

TAppOption::TAppOption()
    : FProxyData(std::make_unique<TProxyData>()),
      FUpdateData(std::make_unique<TUpdateData>()),
      FMobileData(std::make_unique<TMobileData>()),
      FExportData(std::make_unique<TExportData>()),
      FProjectData(std::make_unique<TProjectData>()),
      FAssetsData(std::make_unique<TAssetsData>()),
      FWorkerData(std::make_unique<TWorkerData>()),
      FPreviewData(std::make_unique<TPreviewData>()),
      FPrintData(std::make_unique<TPrintData>()),
      FPropertiesPanelData(std::make_unique<TPropertiesPanelData>()),
      FCloudData(std::make_unique<TCloudData>()),
      FMainData(std::make_unique<TMainLayoutData>()),
      FFlowChartData(std::make_unique<TFlowChartData>()),
      FPagePropertyData(std::make_unique<TPagePropertyData>()),
      FAutoFitData(std::make_unique<TAutoFitData>()),
      FMindMapData(std::make_unique<TMindMapData>()),
      FTemplateData(std::make_unique<TTemplateData>()),
      FComStyleLibraryData(std::make_unique<TComStyleLibraryData>()),
      FDesignData(std::make_unique<TDesignData>()) {
  // Runs after the initializer list, when all the sections exist, because the call dereferences
  // them. It makes every new object complete before anything from a file is applied, and
  // opInitialize includes the values that a later restore leaves alone.
  RestoreDefaultOption(TOptions::opInitialize);
}

TAppOption::~TAppOption() = default;

// Works in three steps: the sections, then the values given only at initialization, then the
// values set each time. OpenProjectFilename, NetworkMode, CreatePageWithLinkTitle and
// PropertyWindowEmbedHeight appear in none of them, so this method never changes them.
void TAppOption::RestoreDefaultOption(TOptions Options) {
  Version = QStringLiteral("1.0");
  // Borrowed pointers only; the unique_ptr members keep ownership. A section takes part in a
  // restore only if it is listed here. FAssetsData and FTemplateData are not, so their last-used
  // names, sort types and category stay as they are.
  TAppBase* sections[] = {FProxyData.get(), FUpdateData.get(), FMobileData.get(), FExportData.get(),
                          FProjectData.get(), FWorkerData.get(), FPreviewData.get(), FPrintData.get(),
                          FPropertiesPanelData.get(), FCloudData.get(), FMainData.get(), FFlowChartData.get(),
                          FPagePropertyData.get(), FAutoFitData.get(), FMindMapData.get(),
                          FComStyleLibraryData.get(), FDesignData.get()};
  // The call is virtual, and the version in TAppBase does nothing, so a section without its own
  // override passes through unchanged. The option is handed on because TProjectData needs it.
  for (TAppBase* section : sections) section->RestoreDefaultOption(Options);

  // True for each newly constructed TAppOption, since the constructor passes opInitialize, and not
  // just for the first start of the program.
  const bool firstRun = Options == TOptions::opInitialize;
  // These values survive a later restore. For example, if IsShowAD has been set to false,
  // restoring the defaults with another option leaves it false, and the crop size and the opened
  // library indexes stay as well.
  if (firstRun) {
    IsShowImportOldFavorites = true;
    IsShowVelmorAD = true;
    IsShowAD = true;
    IsShowHostingAD = true;
    IsShowTeamAD = true;
    IsShowTeam2AD = true;
    IsShowTeamTrialAD = true;
    IsShowSummer2017AD = true;
    IsShowUX2017AD = true;
    // LoadAppOption assigns the same value again after reading a file, so a change of the starting
    // skin has to be made in both places.
    ComponentSkinType = TFeskComponentSkinType::McWireframe;
    ComClassifyOpenedIndex = 0;
    IsUserLibMakeOldLibsCompatible = true;
    UserLibAddComLibGuid.clear();
    UserLibOpenedIndex = 0;
    CropSize = QSize(100, 100);
    IsShowTeamADInfo = true;
  }
  // From here on the values are assigned whichever option is passed, so a restore turns these
  // prompts on again and resets the panel sizes. A setting that should outlast a restore belongs
  // in the block above.
  IsUseSingleLetterShortcut = false;
  IsPromptProjectExceptionSave = true;
  IsPromptShowLinkedSourcePage = true;
  IsPromptUseFormatPainter = true;
  IsCreatePageWithLinkByClone = false;
  IsCreatePageAfterOpenPage = true;
  IsPromptySyncWithOpenProject = true;
  IsPromptSyncWithUpload = true;
  IsPromptSyncWithClose = true;
  IsPromptUpdateMaster = true;
  IsLeftPanelVisible = true;
  LeftPanelExpandWidth = 280;
  IsRightPanelVisible = true;
  RightPanelExpandWidth = 280;
  IsShowDownloadAppForm = true;
  IsShowCloudInfoForm = true;
  InteractionPanelHeight = 180;
  IsInteractionPanelExpanded = true;
  ClipImageBreakMode = 0;
  IsPromptLockPage = true;
  IsPromptUnLockPage = true;
  IsPromptUpdateToTeamFile = true;
  IsPromptUpdateToTeamFileSucceed = true;
  IsPromptTeamProjectCloseSync = true;
  IsShowLeftAD = true;
  IsPromptNotices = true;
  StartupProjectTypeIndex = 0;
  IsPromptTeamProjectAlert = true;
}

const TTypeInfo* TAppOption::StaticType() {
  using S = TAppOption;
  // Plain members use FLD, and each section is a property whose getter returns the address of the
  // owned object. The setter is nullptr, so a section can be filled but not exchanged. ovElement
  // supplies a name that can differ from the property's: ExportData becomes "export", MainView
  // "main" and Properties "propertyPanel". Changing one of those strings changes the name that
  // section goes by.
  static const TTypeInfo* const t =
      TTypeBuilder<S>("TAppOption", "UTavloOptions")
          .Parent<TAppBase>() FLD(Version) FLD(OpenProjectFilename) FLD(NetworkMode) FLD(IsShowImportOldFavorites)
              FLD(IsUseSingleLetterShortcut) FLD(IsShowVelmorAD) FLD(IsShowAD) FLD(IsShowHostingAD) FLD(IsShowTeamAD)
                  FLD(IsShowTeam2AD) FLD(IsShowTeamTrialAD) FLD(IsShowSummer2017AD) FLD(IsShowUX2017AD)
                      FLD(IsPromptProjectExceptionSave) FLD(IsPromptShowLinkedSourcePage) FLD(IsPromptUseFormatPainter)
                          FLD(IsCreatePageWithLinkByClone) FLD(CreatePageWithLinkTitle) FLD(IsCreatePageAfterOpenPage)
                              FLD(ComponentSkinType) FLD(ComClassifyOpenedIndex) FLD(IsUserLibMakeOldLibsCompatible)
                                  FLD(UserLibAddComLibGuid) FLD(UserLibOpenedIndex) FLD(CropSize)
                                      FLD(IsPromptySyncWithOpenProject) FLD(IsPromptSyncWithUpload)
                                          FLD(IsPromptSyncWithClose) FLD(IsPromptUpdateMaster) FLD(IsLeftPanelVisible)
                                              FLD(LeftPanelExpandWidth) FLD(IsRightPanelVisible)
                                                  FLD(RightPanelExpandWidth) FLD(PropertyWindowEmbedHeight)
                                                      FLD(IsShowDownloadAppForm) FLD(IsShowCloudInfoForm)
                                                          FLD(InteractionPanelHeight) FLD(IsInteractionPanelExpanded)
                                                              FLD(ClipImageBreakMode) FLD(IsPromptLockPage)
                                                                  FLD(IsPromptUnLockPage) FLD(IsPromptUpdateToTeamFile)
          FLD(IsPromptUpdateToTeamFileSucceed) FLD(IsPromptTeamProjectCloseSync) FLD(IsShowTeamADInfo)
              FLD(IsShowLeftAD) FLD(IsPromptNotices) FLD(StartupProjectTypeIndex) FLD(IsPromptTeamProjectAlert)
          .Property<TProxyData*>("Proxy", [](S& s) { return &s.Proxy(); }, nullptr, {ovElement("proxy")})
          .Property<TUpdateData*>("Update", [](S& s) { return &s.Update(); }, nullptr, {ovElement("update")})
          .Property<TMobileData*>("Mobile", [](S& s) { return &s.Mobile(); }, nullptr, {ovElement("mobile")})
          .Property<TExportData*>("ExportData", [](S& s) { return &s.ExportData(); }, nullptr, {ovElement("export")})
          .Property<TProjectData*>("Project", [](S& s) { return &s.Project(); }, nullptr, {ovElement("project")})
          .Property<TAssetsData*>("Assets", [](S& s) { return &s.Assets(); }, nullptr, {ovElement("assets")})
          .Property<TWorkerData*>("Worker", [](S& s) { return &s.Worker(); }, nullptr, {ovElement("worker")})
          .Property<TPreviewData*>("Preview", [](S& s) { return &s.Preview(); }, nullptr, {ovElement("preview")})
          .Property<TPrintData*>("Print", [](S& s) { return &s.Print(); }, nullptr, {ovElement("print")})
          .Property<TPropertiesPanelData*>("Properties", [](S& s) { return &s.Properties(); }, nullptr,
                                           {ovElement("propertyPanel")})
          .Property<TCloudData*>("Cloud", [](S& s) { return &s.Cloud(); }, nullptr, {ovElement("cloud")})
          .Property<TMainLayoutData*>("MainView", [](S& s) { return &s.MainView(); }, nullptr, {ovElement("main")})
          .Property<TFlowChartData*>("FlowChart", [](S& s) { return &s.FlowChart(); }, nullptr,
                                     {ovElement("flowChart")})
          .Property<TPagePropertyData*>("PagePropertyData", [](S& s) { return &s.PagePropertyData(); }, nullptr,
                                        {ovElement("pageProperty")})
          .Property<TAutoFitData*>("AutoFitData", [](S& s) { return &s.AutoFitData(); }, nullptr,
                                   {ovElement("autoFit")})
          .Property<TMindMapData*>("MindMap", [](S& s) { return &s.MindMap(); }, nullptr, {ovElement("mindmap")})
          .Property<TTemplateData*>("Template", [](S& s) { return &s.Template(); }, nullptr,
                                    {ovElement("template")})
          .Property<TComStyleLibraryData*>("ComStyleLibrary", [](S& s) { return &s.ComStyleLibrary(); }, nullptr,
                                           {ovElement("comStyleLibrary")})
          .Property<TDesignData*>("Design", [](S& s) { return &s.Design(); }, nullptr, {ovElement("design")})
          .Build();
  return t;
}

#undef FLD

// Worked out at each call from the data root; a root of "/d" gives "/d/options2.fsko". Save and
// LoadAppOption both use it, so they always mean the same file.
QString TAppOption::GetFileName() { return GetTavloPath() + QStringLiteral("/options2.fsko"); }

// Reports failure only through the result: exceptions from serializing or writing are caught and
// become false, so callers have to check the value to learn that nothing was saved.
bool TAppOption::Save() {
  try {
    const std::optional<QByteArray> text = SerializeObject(*this, kJsonFormat);
    // Serializing comes first, so when it yields nothing the method leaves before touching the
    // disk and the earlier option file stays as it was.
    if (!text) return false;
    const QString fileName = GetFileName();
    // The data root may not exist yet, and the path functions create nothing, so the folder is
    // made before the file is written into it.
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    // The file holds the proxy password and a token: owner only.
    return SaveFileAtomically(fileName, *text, nullptr, kOwnerOnlyPermissions);
  } catch (...) {
    return false;
  }
}

// ---- the process-wide object

std::unique_ptr<TAppOption> LoadAppOption() {
  // The return paths here, including the one after an exception, hand back a usable object, so
  // GetAppOption can dereference the result without a null test. A failed load means defaults, not
  // an error for the caller.
  try {
    const QString fileName = TAppOption::GetFileName();
    // Far too large to be ours: damaged, kept aside for a look and replaced by
    // the defaults, like a broken option file.
    if (IsOversizedSettingsFile(fileName)) {
      // The file is put aside before the defaults are returned, because the next Save writes to
      // this same name and its content would otherwise be lost.
      KeepDamagedFile(fileName);
      return std::make_unique<TAppOption>();
    }
    // Conversion comes before the existence test, so a file that it leaves at this path is picked
    // up by this same load. In the other order, the test could return the defaults first.
    if (IsNeedConvertOption()) ConvertOldOption();
    // A missing file is the normal first start. The defaults are returned and nothing is written
    // until Save is called.
    if (!QFileInfo::exists(fileName)) return std::make_unique<TAppOption>();
    std::unique_ptr<TAppOption> option = DeserializeObject<TAppOption>(ReadSettingsFile(fileName), kJsonFormat);
    // An empty result means the text did not yield an object, and it is answered with plain
    // defaults.
    if (!option) return std::make_unique<TAppOption>();
    // Overrides whatever skin the file holds, so loaded settings always start with the wireframe
    // skin; another choice lasts only as long as this object.
    option->ComponentSkinType = TFeskComponentSkinType::McWireframe;
    return option;
  } catch (...) {
    // An unreadable file stays on disk until the next Save replaces it.
    return std::make_unique<TAppOption>();
  }
}

namespace {
// Returns the owning pointer by reference, so that GetAppOption can fill it and ResetAppOption can
// empty the same one. It starts out null, and the object it holds is destroyed at program exit.
std::unique_ptr<TAppOption>& Instance() {
  static std::unique_ptr<TAppOption> instance;
  return instance;
}
}  // namespace

// The first call, or the first after ResetAppOption, reads the file; later calls return the same
// object, so a change made through the reference is seen by all users of the settings.
TAppOption& GetAppOption() {
  auto& instance = Instance();
  if (!instance) instance = LoadAppOption();
  return *instance;
}

// Destroys the object without saving, so changes not yet passed to Save are lost and references
// from GetAppOption become dangling. The next GetAppOption loads from disk again.
void ResetAppOption() { Instance().reset(); }

// The runtime type system is initialized before the first type is registered with it. The pointer
// StaticType returns is ignored, since the call is made for its side effect of building the
// TAppOption description.
void RegisterAppOptionTypes() {
  TSvRttiInfo::Initialize();
  TAppOption::StaticType();
}

}  // namespace tavlo
