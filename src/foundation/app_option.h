/*
 * Holds the program's settings as a tree of plain objects. TAppOption is the root; it owns one
 * object for each section through unique_ptr and hands it out by reference, so callers read and
 * change fields directly. Such changes stay in memory until Save() writes the whole tree.
 * StaticType() gives the description of a type that the serialiser works from, so
 * RegisterAppOptionTypes() has to run before settings are loaded or saved. Many initialisers are
 * bare zeros or false, and the sections that need other defaults override RestoreDefaultOption.
 */
#pragma once

// The application settings: one object per process, reached through
// GetAppOption(), stored as compact JSON in "options2.fsko" in the data root.
// The file's keys are the public field names below and the section keys, so
// names here (spelling included) are the file format.

#include <QPoint>
#include <QPointF>
#include <QSize>
#include <QString>
#include <memory>

#include "foundation/object_list.h"
#include "foundation/option_types.h"

namespace tavlo {

// Declared only by name because this header just passes pointers to it; code that includes the
// header does not need the definition.
struct TTypeInfo;

// Says why defaults are being applied. An override has to test it before it touches a value that
// belongs to the first run, or a later reset by the user would wipe that value.
enum class TOptions { opInitialize, opRestoreDefault };

// Root of the settings object and its sections.
class TAppBase : public TObject {
 public:
  // opRestoreDefault keeps the values that only a first run sets.
  virtual void RestoreDefaultOption(TOptions Options);
  // Static, so the class named in the call decides the result, not the real type of the object. A
  // derived class that leaves out its own declaration still compiles but answers with this base
  // description, which knows nothing of the derived fields. For that reason the classes below
  // declare it again.
  static const TTypeInfo* StaticType();
};

// One stored pair. Nothing in the pair or its list type makes Key unique, so code that walks the
// items must be ready for repeats. With the items a=1 and a=2, Get("a") gives 1, and Push("a",
// "3") turns both into 3.
class TMapBean : public TObject {
 public:
  QString Key;
  QString Value;
  static const TTypeInfo* StaticType();
};

// Key/value texts; the first item with a key (exact case) wins on reading.
class TMapEntity : public TObjectList<TMapBean> {
 public:
  // Returns a copy of the text, so a later Push does not change what the caller already holds.
  QString Get(const QString& AKey) const;
  // Sets every item with the key, or appends one.
  void Push(const QString& AKey, const QString& AValue);
  static const TTypeInfo* StaticType();
};

// The Boolean counterpart of TMapBean, a separate type so that Value is kept as a real Boolean and
// not as text.
class TMapBooleanBean : public TObject {
 public:
  QString Key;
  bool Value = false;
  static const TTypeInfo* StaticType();
};

// Key/Boolean pairs holding only values that differ from DefaultValue.
class TMapBoolean : public TObjectList<TMapBooleanBean> {
 public:
  bool DefaultValue() const { return FDefaultValue; }
  // Changes only the flag. Items already in the list are not looked at again, so the default has
  // to be set before the first Push; otherwise the list may hold values chosen against the old
  // default.
  void SetDefaultValue(bool value) { FDefaultValue = value; }
  // True when the key is absent.
  bool Get(const QString& AKey) const;
  void Push(const QString& AKey, bool AValue);
  static const TTypeInfo* StaticType();

 private:
  bool FDefaultValue = false;
};

// Ties a project to one of its pages by identifier only. The page may have been deleted since, so
// a reader has to cope with a PageID that no longer resolves.
class TProjectLastOpenPageBean : public TObject {
 public:
  QString ProjectID;
  QString PageID;
  static const TTypeInfo* StaticType();
};

// Declares no lookup or replace method, unlike TMapEntity. Code that uses it searches the items
// itself and has to update an existing item for a project before it thinks of adding another.
class TProjectLastOpenPages : public TObjectList<TProjectLastOpenPageBean> {
 public:
  static const TTypeInfo* StaticType();
};

// Declares no RestoreDefaultOption, so a reset of this section runs the version in TAppBase.
class TProxyData : public TAppBase {
 public:
  TProxyType ProxyType = TProxyType::PtNone;
  int ProxyPort = 0;
  // Correcting the spelling would create a new key, and the value in existing files would no
  // longer reach this field.
  QString ProxyIpAdress;
  QString ProxyUsername;
  QString ProxyPassword;
  static const TTypeInfo* StaticType();
};

class TUpdateData : public TAppBase {
 public:
  bool IsCheckUpdate = false;
  QString NoneAlertVersion;
  QString MajorAlreadyDownloadVersion;
  QString MajorAlreadyDownloadPath;
  void RestoreDefaultOption(TOptions Options) override;
  static const TTypeInfo* StaticType();
};

class TMobileData : public TAppBase {
 public:
  QString PreviewID;
  QPointF DragBlockPoint;
  int ProjectTabIndex = 0;
  bool IsShowPreviewCodeHelp = false;
  void RestoreDefaultOption(TOptions Options) override;
  static const TTypeInfo* StaticType();
};

// Several kinds of output share one flat object, so the prefixes App, Pic, Html and Tree keep
// similar keys apart, as in AppTargetDir, PicTargetDir and HtmlTargetDir. A new field needs a name
// that is unique in the whole section.
class TExportData : public TAppBase {
 public:
  bool IsAppScopeAll = false;
  bool IsAppScopeSelectedPromptAgain = false;
  bool IsAppAfterOpenFolder = false;
  QString AppTargetDir;
  bool IsAppExportMacApp = false;
  bool IsAppExportWinApp = false;
  bool IsAppShowControllerPanel = false;
  bool IsAppShowPreviewTools = false;
  QString PicTargetDir;
  int PicZoomScale = 0;
  bool PicIsCustomSize = false;
  int PicCustomSize = 0;
  bool IsPicTransparent = false;
  bool IsPicAfterOpenFolder = false;
  bool IsPicDisplayEquipment = false;
  bool IsPicAddPageNumber = false;
  bool IsAutoSortPageNumber = false;
  bool IsPicAllProject = false;
  bool IsPicAddBorder = false;
  bool IsPicIncludeChildPage = false;
  bool IsPicOverrideSavePicture = false;
  bool IsPicEffectiveArea = false;
  int PicMarginLeft = 0;
  int PicMarginRight = 0;
  int PicMarginTop = 0;
  int PicMarginBottom = 0;
  bool IsPicIncludeOutComs = false;
  bool IsPicIncludeCommentComs = false;
  QString PicPictureExtension;
  int PicPictureQuality = 0;
  bool IsHtmlCompressZip = false;
  TAlphaColor HtmlBackgroundColor = 0;
  bool IsHtmlAfterOpenFolder = false;
  bool IsHtmlShowControllerPanel = false;
  bool IsHtmlShowPreviewTools = false;
  bool IsHtmlShowIOSGuide = false;
  bool IsHtmlShowQRCode = false;
  QString HtmlTargetDir;
  QString HtmlShellOS;
  QString HtmlBrowserIcon;
  bool IsHtmlShowInvitationInfo = false;
  bool IsHtmlShowAllPageNode = false;
  bool IsHtmlScopeAll = false;
  bool IsTreeAfterOpenFolder = false;
  bool IsTreeAfterOpenFile = false;
  // TFlowChartData has fields with this name and the next one too. They are separate values, and
  // changing one section leaves the other as it was.
  bool IsShowHideNode = false;
  bool IsShowNodeParentHidden = false;
  TProjectTreeScope TreeExportScope = TProjectTreeScope::esSelNodes;
  TAlphaColor TreeBackgroundColor = 0;
  bool IsTreeShowBackgrondColor = false;
  int TreeBackgroundTheme = 0;
  bool IsTreeGradient = false;
  void RestoreDefaultOption(TOptions Options) override;
  static const TTypeInfo* StaticType();
};

class TProjectData : public TAppBase {
 public:
  // LastOpenPages has no initialiser and would otherwise be null, so the constructor is the place
  // where the list must come into being before anyone dereferences it.
  TProjectData();
  bool IsAutoBackup = false;
  int AutoBackupInternal = 0;
  bool IsCleanBackupMoreThanSettingSize = false;
  int CleanBackupDirSize = 0;
  bool IsShowPageThumb = false;
  QString LastMoveToPageID;
  bool IsFirstCreateProject = false;
  bool IsShowPageQuickSearch = false;
  int PageTrashHeight = 0;
  // A public pointer, unlike the lists in other sections that sit behind reference accessors.
  // Resetting or moving from it frees or empties the list under anyone who still holds a reference
  // to it, so change the items and leave the pointer alone.
  std::unique_ptr<TProjectLastOpenPages> LastOpenPages;
  bool IsUpgradeMajorVersionDataNotify = false;
  TFeskPlatform LastChoosedPlatform = TFeskPlatform::MtMobile;
  // The zeros are written out because a default QSize is -1 by -1. A size of 0 by 0 counts as
  // valid for isValid() but as empty for isEmpty(), so isEmpty() is the test that catches a size
  // not yet filled in.
  QSize MobileDefaultSize{0, 0};
  QSize PadDefaultSize{0, 0};
  QSize WebDefaultSize{0, 0};
  QSize CustomDefaultSize{0, 0};
  void RestoreDefaultOption(TOptions Options) override;
  static const TTypeInfo* StaticType();
};

// Pairs a remembered library name with a sort order for each of three library kinds; the orders
// are independent and start as sorting by name. No RestoreDefaultOption is declared, so a reset
// runs the base version.
class TAssetsData : public TAppBase {
 public:
  QString LastCustomComLibName;
  TAssetSortType CustomComLibSortType = TAssetSortType::stSortByName;
  QString LastTemplateLibName;
  TAssetSortType TemplateLibSortType = TAssetSortType::stSortByName;
  QString LastImageLibName;
  TAssetSortType ImageLibSortType = TAssetSortType::stSortByName;
  static const TTypeInfo* StaticType();
};

class TWorkerData : public TAppBase {
 public:
  // The three private maps have no initialisers, and their accessors dereference them without a
  // test. All three must exist by the time construction ends.
  TWorkerData();
  int ImportImageMethod = 0;
  bool IsImportImageComIsOriginSize = false;
  bool IsImportImageComIsCompress = false;
  TFeskLinkAnimateType LastLinkAnimateType = TFeskLinkAnimateType::AmNone;
  bool IsDisplayBadLinkFrm = false;
  bool IsDisplayDragLinkGuide = false;
  bool IsSnapAlign = false;
  bool IsSnapToGrid = false;
  bool IsShowGrid = false;
  int GridSize = 0;
  TAlphaColor GridLineColor = 0;
  TAlphaColor SnapLineColor = 0;
  bool IsPageWorkShellFrameDefault = false;
  TAlphaColor PageWorkerShellFrameFillColor = 0;
  TAlphaColor PageWorkerShellFrameStrokeColor = 0;
  // Separate from PreviewShellOS in TPreviewData, which has the same type: choosing a shell for
  // one leaves the other unchanged.
  TShellOS PageworkerShellMode = TShellOS::SoIOS;
  TShellDrawMode PageworkerShellDrawMode = TShellDrawMode::SmNormal;
  TAlphaColor OldPageWorkerBackground = 0;
  TAlphaColor GuideLineColor = 0;
  TFeskRulerMode RulerMode = TFeskRulerMode::rmPixel;
  bool IsShowRuler = false;
  bool IsShowGuideLines = false;
  bool IsLastShowGuideLines = false;
  bool IsShowShellFrame = false;  // never stored
  TFreezeState GroupFreezeBgTransparency = TFreezeState::FsInvisible;
  bool IsPasteComAtSamePlace = false;
  bool IsSelectComIntersect = false;
  bool IsPromptTransToPopupPanel = false;
  bool IsShowComLinkFlag = false;
  bool IsShowComInteractiveTargetFlag = false;
  bool IsProportionLocked = false;
  TMultiComAdjustBoundMode MultiComAdjustBoundMode = TMultiComAdjustBoundMode::csmPerCom;
  bool IsPromptWhenRepeaterEdited = false;
  // Deciphers page pictures cached enciphered by older versions.
  QString PageCacheKey;

  // Event type and command last chosen in the interaction dialog, under
  // "_Default_" and under the target component's type identifier.
  TMapEntity& InteractiveEventType() { return *FInteractiveEventType; }
  // Gives access to the live map, so a Push through it changes the settings at once, though the
  // file only follows at the next Save. The reference lasts no longer than this section.
  TMapEntity& InteractiveCmdName() { return *FInteractiveCmdName; }
  // Expanded state of property-panel categories; an absent key means expanded.
  TMapBoolean& PropPanelCategoryExpandState() { return *FPropPanelCategoryExpandState; }

  void RestoreDefaultOption(TOptions Options) override;
  static const TTypeInfo* StaticType();

 private:
  // Owning pointers make the section impossible to copy, and the same holds for TAppOption. A
  // snapshot cannot be taken by assignment; a second object has to be built, as LoadAppOption
  // does.
  std::unique_ptr<TMapEntity> FInteractiveEventType;
  std::unique_ptr<TMapEntity> FInteractiveCmdName;
  std::unique_ptr<TMapBoolean> FPropPanelCategoryExpandState;
};

class TPreviewData : public TAppBase {
 public:
  bool IsCorrectDisplayLinkArea = false;
  bool IsPreviewDisplayLinkArea = false;
  bool IsPreviewLinkAreaWhenHover = false;
  bool IsPreviewDisplayCommentComs = false;
  bool IsPreviewDisplayRemark = false;
  bool IsPreviewDisplayPageRemark = false;
  bool IsPreviewSwitchPanel = false;
  TShellOS PreviewShellOS = TShellOS::SoIOS;
  TShellDrawMode PreviewShellDrawMode = TShellDrawMode::SmNormal;
  TAlphaColor PreviewBackgroundColor = 0;
  float PreviewScale = 0;
  QPoint ControllerQuickToolBarPos{0, 0};
  bool IsControllerQuickToolbarExpanded = false;
  bool IsShowControllerQuickToolbar = false;
  bool IsShowControllerPanel = false;
  bool IsShowRemarkFlag = false;
  bool IsHintLinksWhenClick = false;
  bool IsScrollComments = false;
  bool IsFullScreen = false;
  bool IsPromptyFullScreen = false;
  void RestoreDefaultOption(TOptions Options) override;
  static const TTypeInfo* StaticType();
};

class TPrintData : public TAppBase {
 public:
  int ZoomScale = 0;
  bool IsCenterLocation = false;
  int ImgScale = 0;
  // The margins here are float, while those in TExportData are int. Assigning from here to there
  // cuts off the fraction: 12.7 becomes 12.
  float MarginLeft = 0;
  float MarginTop = 0;
  float MarginRight = 0;
  float MarginBottom = 0;
  int Copies = 0;
  void RestoreDefaultOption(TOptions Options) override;
  static const TTypeInfo* StaticType();
};

class TPropertiesPanelData : public TAppBase {
 public:
  bool IsExpandLinkPanel = false;
  bool IsExpandInteractivePanel = false;
  bool IsShowComProperties = false;
  TFeskComPropPanelType ComPropertiesShow = TFeskComPropPanelType::PtProperty;
  void RestoreDefaultOption(TOptions Options) override;
  static const TTypeInfo* StaticType();
};

class TCloudData : public TAppBase {
 public:
  // Has to create FNoShowTips, since NoShowTips() dereferences it without a test.
  TCloudData();
  // Projects for which a tip is no longer shown, keyed by project identifier.
  TMapEntity& NoShowTips() { return *FNoShowTips; }
  bool NoShowUpgradePolicy() const { return FNoShowUpgradePolicy; }
  // Only sets the flag in memory. The caller has to see to a Save if the choice is to outlive the
  // process.
  void SetNoShowUpgradePolicy(bool value) { FNoShowUpgradePolicy = value; }
  bool ShowContributorsTips() const { return FShowContributorsTips; }
  void SetShowContributorsTips(bool value) { FShowContributorsTips = value; }
  // Whether the tip is still shown for the project.
  bool IsShow(const QString& AProjectID) const;
  // The sense is turned round against the list behind it: value is true when the tip should
  // appear, while NoShowTips() names the projects where it should not. After a call with false,
  // IsShow for the same project answers false.
  void SetIsShow(const QString& AProjectID, bool value);

  void RestoreDefaultOption(TOptions Options) override;
  static const TTypeInfo* StaticType();

 private:
  std::unique_ptr<TMapEntity> FNoShowTips;
  // The two flags run in opposite directions. False here means the notice is not suppressed, while
  // false in FShowContributorsTips means the tips are not shown.
  bool FNoShowUpgradePolicy = false;
  bool FShowContributorsTips = false;
};

// The initialisers carry usable starting values such as 500 and 0.3, because this section declares
// no RestoreDefaultOption to fill them in later. Change a default here.
class TMainLayoutData : public TAppBase {
 public:
  int ProjectSpliterPosition = 500;
  TLibsExpandState LibsPanelExpandState = TLibsExpandState::esNormal;
  float OutlinePanelHeightRadio = 0.3f;
  TLibsExpandState OutlinePanelExpandState = TLibsExpandState::esNormal;
  bool OutlinePanelUseDefaultHeight = true;
  static const TTypeInfo* StaticType();
};

class TFlowChartData : public TAppBase {
 public:
  float PageScale = 0;
  bool IsUseDefaultPageScale = false;
  bool IsShowDeviceShell = false;
  TFlowChartShowMode PageShowMode = TFlowChartShowMode::smAutoLineWarp;
  // Starts at 0, so code that divides by it must first make sure that defaults or a loaded file
  // have supplied another value.
  int RowPageCount = 0;
  TAlphaColor BackgroundColor = 0;
  TShowLinkLineMode ShowLinkLineMode = TShowLinkLineMode::lmShowAll;
  TAlphaColor LinkLineColor = 0;
  TAlphaColor PageSelectedLinkLineColor = 0;
  TAlphaColor PageSelectedBorderColor = 0;
  bool SelectedPageFreezeLinkLine = false;
  TAlphaColor ShellBackgroundColor = 0;
  TAlphaColor ShellBorderColor = 0;
  TAlphaColor ShellScreenBorderColor = 0;
  bool ShellScreenBorderVisible = false;
  TShellStyle ShellStyle = TShellStyle::sSimulation;
  bool ShellIsShowVolumnButtons = false;
  bool ExportImageBackgroundTransparent = false;
  bool ExportImageContainLinkLine = false;
  bool IsShowPageRamarkPanel = false;
  TAlphaColor PageTitleColor = 0;
  TAlphaColor PageIndexTitleColor = 0;
  bool IsShowHideNode = false;
  bool IsShowNodeParentHidden = false;
  void RestoreDefaultOption(TOptions Options) override;
  static const TTypeInfo* StaticType();
};

class TPagePropertyData : public TAppBase {
 public:
  TPagePropsApplyRang ApplyTo = TPagePropsApplyRang::paAll;
  bool ApplyPageSize = false;
  bool ApplyPageColor = false;
  bool ApplyFontSize = false;
  bool ApplyFontFamily = false;
  void RestoreDefaultOption(TOptions Options) override;
  static const TTypeInfo* StaticType();
};

// Starting values stand in the initialisers, yet the section overrides RestoreDefaultOption as
// well. Anyone who changes a default has to look at both places, or a new object and a reset one
// may differ.
class TAutoFitData : public TAppBase {
 public:
  int MaxTextLength = 30;
  // A plain int with no check against MaxTextLength. Code that changes either limit has to keep
  // this one the smaller, as in the starting pair of 10 and 30.
  int MinTextLength = 10;
  TAutoFitType FitType = TAutoFitType::ftText;
  QPointF LastPosition{0, 0};
  // Needed beside LastPosition because (0, 0) is also a real point, so the coordinates alone
  // cannot show whether a position was ever chosen.
  bool IsCustomPositon = false;
  void RestoreDefaultOption(TOptions Options) override;
  static const TTypeInfo* StaticType();
};

// Has no reset of its own and starts with colour 0 and no theme name, so readers meet those values
// until something is loaded or chosen.
class TMindMapData : public TAppBase {
 public:
  TAlphaColor BackgroundColor = 0;
  QString Theme;
  bool IsNodeGradient = false;
  static const TTypeInfo* StaticType();
};

class TTemplateData : public TAppBase {
 public:
  // The starting value is negative, so this must not be used as a list index without a range
  // check.
  int PageCategoryID = -2;
  static const TTypeInfo* StaticType();
};

class TComStyleLibraryData : public TAppBase {
 public:
  // Must create FLastUsedLibrary, which LastUsedLibrary() dereferences without a test.
  TComStyleLibraryData();
  bool IsPromptRemoveComStyle = false;
  bool IsPromptRemoveComStyleLibrary = false;
  // The style library last used, keyed by the signed-in user's e-mail address.
  TMapEntity& LastUsedLibrary() { return *FLastUsedLibrary; }
  void RestoreDefaultOption(TOptions Options) override;
  static const TTypeInfo* StaticType();

 private:
  // Keys in a TMapEntity match by exact case, so the same address typed with other capitals counts
  // as a different user and gets its own entry.
  std::unique_ptr<TMapEntity> FLastUsedLibrary;
};

class TDesignData : public TAppBase {
 public:
  bool IsPropmtAddResWhenNoSelCom = false;
  bool IsPromptDesignSystemGoHome = false;
  QPointF LastPosition{0, 0};
  QString LastToken;
  void RestoreDefaultOption(TOptions Options) override;
  static const TTypeInfo* StaticType();
};

// Root of the tree, with the general settings as direct fields and the rest in sections. A new
// section needs its own class with StaticType(), an owning pointer and an accessor here, creation
// in the constructor and a description in RegisterAppOptionTypes().
class TAppOption : public TAppBase {
 public:
  // The section accessors dereference their pointers unchecked, so every section has to exist
  // before defaults are applied or a file is read into the object.
  TAppOption();
  // Virtual through the base class, so deleting the object through a base pointer still frees the
  // sections. Members are destroyed in reverse order of declaration: FDesignData goes first and
  // FProxyData last.
  ~TAppOption() override;

  QString Version;
  QString OpenProjectFilename;
  int NetworkMode = 0;
  bool IsShowImportOldFavorites = false;
  bool IsUseSingleLetterShortcut = false;
  bool IsShowVelmorAD = false;
  bool IsShowAD = false;
  bool IsShowHostingAD = false;
  bool IsShowTeamAD = false;
  bool IsShowTeam2AD = false;
  bool IsShowTeamTrialAD = false;
  bool IsShowSummer2017AD = false;
  bool IsShowUX2017AD = false;
  bool IsPromptProjectExceptionSave = false;
  bool IsPromptShowLinkedSourcePage = false;
  bool IsPromptUseFormatPainter = false;
  bool IsCreatePageWithLinkByClone = false;
  QString CreatePageWithLinkTitle;
  bool IsCreatePageAfterOpenPage = false;
  TFeskComponentSkinType ComponentSkinType = TFeskComponentSkinType::McNone;
  int ComClassifyOpenedIndex = 0;
  bool IsUserLibMakeOldLibsCompatible = false;
  QString UserLibAddComLibGuid;
  int UserLibOpenedIndex = 0;
  QSize CropSize{0, 0};
  bool IsPromptySyncWithOpenProject = false;
  bool IsPromptSyncWithUpload = false;
  bool IsPromptSyncWithClose = false;
  bool IsPromptUpdateMaster = false;
  bool IsLeftPanelVisible = false;
  // Kept apart from the visible flag, so a panel can be hidden and shown again without losing its
  // width.
  int LeftPanelExpandWidth = 0;
  bool IsRightPanelVisible = false;
  int RightPanelExpandWidth = 0;
  int PropertyWindowEmbedHeight = 0;
  bool IsShowDownloadAppForm = false;
  bool IsShowCloudInfoForm = false;
  int InteractionPanelHeight = 0;
  bool IsInteractionPanelExpanded = false;
  int ClipImageBreakMode = 0;
  bool IsPromptLockPage = false;
  bool IsPromptUnLockPage = false;
  bool IsPromptUpdateToTeamFile = false;
  bool IsPromptUpdateToTeamFileSucceed = false;
  bool IsPromptTeamProjectCloseSync = false;
  bool IsShowTeamADInfo = false;
  bool IsShowLeftAD = false;
  bool IsPromptNotices = false;
  int StartupProjectTypeIndex = 0;
  bool IsPromptTeamProjectAlert = false;

  // Like the accessors below, returns a reference into this object. ResetAppOption destroys the
  // process-wide object, so fetch the section again through GetAppOption() instead of keeping the
  // reference.
  TProxyData& Proxy() { return *FProxyData; }
  TUpdateData& Update() { return *FUpdateData; }
  TMobileData& Mobile() { return *FMobileData; }
  TExportData& ExportData() { return *FExportData; }
  TProjectData& Project() { return *FProjectData; }
  TAssetsData& Assets() { return *FAssetsData; }
  TWorkerData& Worker() { return *FWorkerData; }
  TPreviewData& Preview() { return *FPreviewData; }
  TPrintData& Print() { return *FPrintData; }
  TPropertiesPanelData& Properties() { return *FPropertiesPanelData; }
  TCloudData& Cloud() { return *FCloudData; }
  // One section under three names: the accessor is MainView, the member FMainData and the type
  // TMainLayoutData.
  TMainLayoutData& MainView() { return *FMainData; }
  TFlowChartData& FlowChart() { return *FFlowChartData; }
  // Not to be confused with Properties(), which returns the TPropertiesPanelData section.
  TPagePropertyData& PagePropertyData() { return *FPagePropertyData; }
  TAutoFitData& AutoFitData() { return *FAutoFitData; }
  TMindMapData& MindMap() { return *FMindMapData; }
  TTemplateData& Template() { return *FTemplateData; }
  TComStyleLibraryData& ComStyleLibrary() { return *FComStyleLibraryData; }
  TDesignData& Design() { return *FDesignData; }

  void RestoreDefaultOption(TOptions Options) override;
  // Writes the whole object to GetFileName(); failures are swallowed and keep
  // the previous file. The file is readable by its owner only (it holds the
  // proxy password and a token). Returns whether the file was written.
  bool Save();
  // Static, so the path can be found before any settings object exists, which loading requires.
  static QString GetFileName();
  static const TTypeInfo* StaticType();

 private:
  std::unique_ptr<TProxyData> FProxyData;
  std::unique_ptr<TUpdateData> FUpdateData;
  std::unique_ptr<TMobileData> FMobileData;
  std::unique_ptr<TExportData> FExportData;
  std::unique_ptr<TProjectData> FProjectData;
  std::unique_ptr<TAssetsData> FAssetsData;
  std::unique_ptr<TWorkerData> FWorkerData;
  std::unique_ptr<TPreviewData> FPreviewData;
  std::unique_ptr<TPrintData> FPrintData;
  std::unique_ptr<TPropertiesPanelData> FPropertiesPanelData;
  std::unique_ptr<TCloudData> FCloudData;
  std::unique_ptr<TMainLayoutData> FMainData;
  std::unique_ptr<TFlowChartData> FFlowChartData;
  std::unique_ptr<TPagePropertyData> FPagePropertyData;
  std::unique_ptr<TAutoFitData> FAutoFitData;
  std::unique_ptr<TMindMapData> FMindMapData;
  std::unique_ptr<TTemplateData> FTemplateData;
  std::unique_ptr<TComStyleLibraryData> FComStyleLibraryData;
  std::unique_ptr<TDesignData> FDesignData;
};

// The process-wide settings, loaded on the first call: the older settings file
// is converted when needed, then "options2.fsko" is read; anything unreadable
// gives the defaults. Main thread only.
TAppOption& GetAppOption();
// Reads the settings as GetAppOption does the first time, into a new object.
std::unique_ptr<TAppOption> LoadAppOption();
// Drops the process-wide object so that the next GetAppOption loads again (tests).
// test seam: a fresh settings object for each test.
void ResetAppOption();
// Describes the settings types for the serialiser (start-up).
void RegisterAppOptionTypes();

}  // namespace tavlo
