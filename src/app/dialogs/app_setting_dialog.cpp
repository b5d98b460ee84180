/*
 * Shows the program's options on four tabs and applies each change at once, so there is nothing to
 * confirm on closing. The constructor builds the tabs, loads the stored values into the controls
 * and only then connects the handlers. A handler writes to the shared options object and, where an
 * editor, its container or a backup manager is present, passes the value on to it. While the
 * controls are being loaded, FLoading keeps the check, radio, number and list handlers from
 * writing back. Restoring the defaults goes through the same loading step.
 */
#include "app/dialogs/app_setting_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include "app/dialogs/check_alert_dialog.h"
#include "app/dialogs/clean_backup_dialog.h"
#include "core/document_params.h"
#include "document/backup_manager.h"
#include "document/fesk_document.h"
#include "document/project_manager.h"
#include "editor/page_cache.h"
#include "editor/page_work_container.h"
#include "editor/page_worker.h"
#include "editor/worker_params.h"
#include "foundation/app_option.h"
#include "foundation/message_strs.h"
#include "properties/combo_color_box.h"
#include "toolkit/alert.h"

namespace tavlo {

namespace {

// The texts are read back as numbers by GridSizeChanged, so they must stay plain digits, and none
// may exceed its limit of 100.
const char* const kGridSizeItems[] = {"4", "6", "8", "10", "12", "14", "16", "18", "20", "50", "80", "100"};
// Sizes in MiB; the chosen text is turned back into a number and stored.
const char* const kBackupSizeItems[] = {"100", "150", "200", "300", "500"};

QString SettingText(TFeskMessageID id) { return MessageStrs()[id]; }

// Returns the label so that a caller can keep it; the shell section needs this to change its title
// later.
QLabel* SectionTitle(QWidget* parent, QVBoxLayout* layout, TFeskMessageID id) {
  auto* label = new QLabel(SettingText(id), parent);
  QFont font = label->font();
  font.setBold(true);
  label->setFont(font);
  layout->addWidget(label);
  return label;
}

// Takes any kind of layout, because the backup size check stands in a row while the others stand
// in their tab's column.
QCheckBox* SettingCheck(QWidget* parent, QLayout* layout, const char* name, TFeskMessageID id) {
  auto* box = new QCheckBox(SettingText(id), parent);
  box->setObjectName(QString::fromLatin1(name));
  layout->addWidget(box);
  return box;
}

// The stretch at the end of the row keeps the caption and the box together on the left.
TLsComboColorBox* SettingColor(QWidget* parent, QVBoxLayout* layout, const char* name, TFeskMessageID id) {
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel(SettingText(id), parent));
  auto* box = new TLsComboColorBox(parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setFixedSize(60, 22);
  row->addWidget(box);
  row->addStretch();
  layout->addLayout(row);
  return box;
}

// Selects the item whose text is the number; nothing else when there is none.
void SelectNumberItem(QComboBox* list, int value) {
  // The match is on the whole text, so 10 finds "10" and not "100". For a number that is not
  // offered the index is -1 and the present selection stays.
  const int index = list->findText(QString::number(value));
  if (index >= 0) list->setCurrentIndex(index);
}

}  // namespace

TFrmAppSetting::TFrmAppSetting(QWidget* AOwner) : TFrm_Dialog(AOwner) { FormCreate(); }

TFrmAppSetting::~TFrmAppSetting() = default;

// The order matters: the tabs must exist before LoadControls fills them, and the values are loaded
// before ConnectControls so that the first fill triggers no handler. The project manager and the
// editor are not needed here; they are looked up when a control is used.
void TFrmAppSetting::FormCreate() {
  auto* outer = new QVBoxLayout(ContentArea());
  outer->setContentsMargins(0, 0, 0, 0);
  auto* body = new QHBoxLayout;
  outer->addLayout(body, 1);
  Lst_Control = new QListWidget(ContentArea());
  Lst_Control->setObjectName(QStringLiteral("Lst_Control"));
  Lst_Control->setFixedWidth(160);
  body->addWidget(Lst_Control);
  // The type is stored in each row's item data, and both directions between row and tab go through
  // it, so the rows can be reordered without touching SwitchAppSetting.
  const std::pair<TFeskMessageID, TSettingType> items[] = {
      {TFeskMessageID::msgAppSettingPageOption, TSettingType::StPage},
      {TFeskMessageID::msgAppSettingSystem, TSettingType::StSystem},
      {TFeskMessageID::msgCloudSync, TSettingType::StSync},
      {TFeskMessageID::msgPreview, TSettingType::StPreview},
  };
  for (const auto& [id, type] : items) {
    auto* item = new QListWidgetItem(QStringLiteral("  ") + SettingText(id), Lst_Control);
    item->setData(Qt::UserRole, static_cast<int>(type));
  }
  auto* tabs = new QVBoxLayout;
  body->addLayout(tabs, 1);
  Lay_Pages = new QWidget(ContentArea());
  Lay_System = new QWidget(ContentArea());
  Lay_Sync = new QWidget(ContentArea());
  Lay_Preview = new QWidget(ContentArea());
  // The four panels share one layout and take turns: SwitchAppSetting shows one and hides the
  // other three.
  for (QWidget* tab : {Lay_Pages, Lay_System, Lay_Sync, Lay_Preview}) tabs->addWidget(tab);
  BuildPageTab();
  BuildSystemTab();
  BuildSyncTab();
  BuildPreviewTab();

  auto* bottom = new QHBoxLayout;
  // Clear of the panel's edges, as the other dialogs keep their button rows.
  bottom->setContentsMargins(20, 10, 20, 12);
  Lab_RestoreDefault = new QLabel(SettingText(TFeskMessageID::msgAppSettingRestoreDefaultConfig), ContentArea());
  Lab_RestoreDefault->setObjectName(QStringLiteral("Lab_RestoreDefault"));
  Lab_RestoreDefault->setCursor(Qt::PointingHandCursor);
  // The label acts as a link; eventFilter turns its mouse release into RestoreDefault.
  Lab_RestoreDefault->installEventFilter(this);
  bottom->addWidget(Lab_RestoreDefault);
  bottom->addStretch();
  Btn_Close = new QPushButton(SettingText(TFeskMessageID::msgClose), ContentArea());
  Btn_Close->setObjectName(QStringLiteral("Btn_Close"));
  // Otherwise Enter pressed in a field could press this button and close the dialog.
  Btn_Close->setAutoDefault(false);
  bottom->addWidget(Btn_Close);
  outer->addLayout(bottom);

  resize(900, 680);
  SetTitle(SettingText(TFeskMessageID::msgOption));
  LoadControls();
  ConnectControls();
  // The first row carries StPage, so the list and the tab shown by the next call agree.
  Lst_Control->setCurrentRow(0);
  SwitchAppSetting(TSettingType::StPage);
  // No standard buttons are asked for, as the dialog has its own Close; Escape is the one shortcut
  // key.
  DoCreateInitia({}, {TDialogShortKeyType::StEscape}, false);
}

// Creates the controls without values or handlers, which LoadControls and ConnectControls supply.
// Members are kept for what those two have to reach; plain captions are left to their parent.
void TFrmAppSetting::BuildPageTab() {
  auto* layout = new QVBoxLayout(Lay_Pages);
  SectionTitle(Lay_Pages, layout, TFeskMessageID::msgAlignment);
  Chk_Page_SnapAlign = SettingCheck(Lay_Pages, layout, "Chk_Page_SnapAlign", TFeskMessageID::msgAppSettingAlignGuides);
  Ccb_Page_SnapLineColor =
      SettingColor(Lay_Pages, layout, "Ccb_Page_SnapLineColor", TFeskMessageID::msgAppSettingSnapLineColor);
  Chk_Page_ShowGrid = SettingCheck(Lay_Pages, layout, "Chk_Page_ShowGrid", TFeskMessageID::msgAppSettingShowGrid);
  Chk_Page_SnapToGrid = SettingCheck(Lay_Pages, layout, "Chk_Page_SnapToGrid", TFeskMessageID::msgAppSettingAlignGrid);
  Ccb_Page_GridLineColor =
      SettingColor(Lay_Pages, layout, "Ccb_Page_GridLineColor", TFeskMessageID::msgAppSettingGridLineColor);
  auto* gridRow = new QHBoxLayout;
  gridRow->addWidget(new QLabel(SettingText(TFeskMessageID::msgAppSettingGridSize), Lay_Pages));
  Cmb_Page_GridSize = new QComboBox(Lay_Pages);
  Cmb_Page_GridSize->setObjectName(QStringLiteral("Cmb_Page_GridSize"));
  for (const char* item : kGridSizeItems) Cmb_Page_GridSize->addItem(QString::fromLatin1(item));
  gridRow->addWidget(Cmb_Page_GridSize);
  gridRow->addStretch();
  layout->addLayout(gridRow);

  SectionTitle(Lay_Pages, layout, TFeskMessageID::msgOthers);
  layout->addWidget(new QLabel(SettingText(TFeskMessageID::msgAppSettingFreezeGroupBackgroundWay), Lay_Pages));
  auto* freezeRow = new QHBoxLayout;
  Rb_Page_Transparent = new QRadioButton(SettingText(TFeskMessageID::msgAppSettingFreezeGroupTransparent), Lay_Pages);
  Rb_Page_Translucent = new QRadioButton(SettingText(TFeskMessageID::msgAppSettingFreezeGroupTranslucent), Lay_Pages);
  Rb_Page_Opacity = new QRadioButton(SettingText(TFeskMessageID::msgAppSettingFreezeGroupOpacity), Lay_Pages);
  // The three radios have the same parent, which is what makes Qt treat them as one exclusive
  // group. Another set of radios placed directly on this tab would join that group.
  for (QRadioButton* radio : {Rb_Page_Transparent, Rb_Page_Translucent, Rb_Page_Opacity}) freezeRow->addWidget(radio);
  freezeRow->addStretch();
  layout->addLayout(freezeRow);
  Chk_Page_SelectComIntersect = SettingCheck(Lay_Pages, layout, "Chk_Page_SelectComIntersect",
                                             TFeskMessageID::msgAppSettingSelectComIntersect);
  Chk_UseSinglLetterShortcut = SettingCheck(Lay_Pages, layout, "Chk_UseSinglLetterShortcut",
                                            TFeskMessageID::msgAppSettingUseSingleLetterShortcut);
  // A widget of its own, so the whole table of letters can be shown or hidden with the shortcut
  // option.
  Lay_LetterShortcut = new QWidget(Lay_Pages);
  Lay_LetterShortcut->setObjectName(QStringLiteral("Lay_LetterShortcut"));
  auto* letters = new QGridLayout(Lay_LetterShortcut);
  const QStringList letterTexts = {SettingText(TFeskMessageID::msgAppSettingButtonShortcut),
                                   QStringLiteral("Label: A"),
                                   QStringLiteral("Text area: T"),
                                   QStringLiteral("Shape: S"),
                                   QStringLiteral("Icon: C"),
                                   QStringLiteral("Image: E"),
                                   QStringLiteral("Textbox: R"),
                                   QStringLiteral("Line: X")};
  // Fills rows of four: the eight texts take two rows, and index 5 goes to row 1, column 1.
  for (int i = 0; i < letterTexts.size(); ++i) letters->addWidget(new QLabel(letterTexts[i], Lay_LetterShortcut), i / 4, i % 4);
  layout->addWidget(Lay_LetterShortcut);
  Chk_Paste = SettingCheck(Lay_Pages, layout, "Chk_Paste", TFeskMessageID::msgAppSettingPasteAtOriginalPlace);

  SectionTitle(Lay_Pages, layout, TFeskMessageID::msgMainGuideLines);
  GuideLineColorBox1 = SettingColor(Lay_Pages, layout, "GuideLineColorBox1", TFeskMessageID::msgAppSettingGuideLineColor);

  // Title, check and colours share this container so that UpdateShellSection can hide them
  // together when they do not fit the project.
  Lay_WorkShell = new QWidget(Lay_Pages);
  Lay_WorkShell->setObjectName(QStringLiteral("Lay_WorkShell"));
  auto* shell = new QVBoxLayout(Lay_WorkShell);
  shell->setContentsMargins(0, 0, 0, 0);
  // Kept in a member because UpdateShellSection replaces the text to suit the project's platform.
  Lab_WorkShell = SectionTitle(Lay_WorkShell, shell, TFeskMessageID::msgAppSettingWorkShell);
  Chk_WorkShellFrameDefault = SettingCheck(Lay_WorkShell, shell, "Chk_WorkShellFrameDefault",
                                           TFeskMessageID::msgAppSettingDefaultWorkShell);
  Cmb_WorkShellFrameFillColor = SettingColor(Lay_WorkShell, shell, "Cmb_WorkShellFrameFillColor",
                                             TFeskMessageID::msgAppSettingWorkshellColor);
  Cmb_WorkShellFrameStrokeColor = SettingColor(Lay_WorkShell, shell, "Cmb_WorkShellFrameStrokeColor",
                                               TFeskMessageID::msgAppSettingWorkShellBorderColor);
  layout->addWidget(Lay_WorkShell);
  layout->addStretch();
}

// Holds the update, display and backup options. The number box gets its range only in
// LoadControls, together with its value.
void TFrmAppSetting::BuildSystemTab() {
  auto* layout = new QVBoxLayout(Lay_System);
  SectionTitle(Lay_System, layout, TFeskMessageID::msgAppSettingUpdateTitle);
  Chk_System_AutoUpdate =
      SettingCheck(Lay_System, layout, "Chk_System_AutoUpdate", TFeskMessageID::msgAppSettingAutoUpdate);
  SectionTitle(Lay_System, layout, TFeskMessageID::msgOthers);
  Chk_ShowLinks = SettingCheck(Lay_System, layout, "Chk_ShowLinks", TFeskMessageID::msgShowComLinkFlagVisible);
  Chk_ShowPageThumb = SettingCheck(Lay_System, layout, "Chk_ShowPageThumb", TFeskMessageID::msgAppSettingShowPageThumb);
  SectionTitle(Lay_System, layout, TFeskMessageID::msgBackupCaption);
  chk_System_AutoBackup =
      SettingCheck(Lay_System, layout, "chk_System_AutoBackup", TFeskMessageID::msgAppSettingAutoBackup);
  auto* intervalRow = new QHBoxLayout;
  intervalRow->addWidget(new QLabel(SettingText(TFeskMessageID::msgAppSettingBackupTimeInternal), Lay_System));
  NumberEdit_BackupInternal = new QSpinBox(Lay_System);
  NumberEdit_BackupInternal->setObjectName(QStringLiteral("NumberEdit_BackupInternal"));
  // Lets eventFilter see when the box gets the focus.
  NumberEdit_BackupInternal->installEventFilter(this);
  intervalRow->addWidget(NumberEdit_BackupInternal);
  intervalRow->addWidget(new QLabel(SettingText(TFeskMessageID::msgAppSettingBackupTime), Lay_System));
  intervalRow->addStretch();
  layout->addLayout(intervalRow);
  auto* sizeRow = new QHBoxLayout;
  // The check, the list of sizes and the closing label stand in one row, so that they read as a
  // single sentence around the chosen size.
  Chk_SystemBackupAlertClean =
      SettingCheck(Lay_System, sizeRow, "Chk_SystemBackupAlertClean", TFeskMessageID::msgAppSettingBackupLabel1);
  Cmb_SystemBackupDirectorySize = new QComboBox(Lay_System);
  Cmb_SystemBackupDirectorySize->setObjectName(QStringLiteral("Cmb_SystemBackupDirectorySize"));
  for (const char* item : kBackupSizeItems) Cmb_SystemBackupDirectorySize->addItem(QString::fromLatin1(item));
  sizeRow->addWidget(Cmb_SystemBackupDirectorySize);
  sizeRow->addWidget(new QLabel(SettingText(TFeskMessageID::msgAppSettingBackupLabel2), Lay_System));
  sizeRow->addStretch();
  layout->addLayout(sizeRow);
  Btn_SystemBackupClean = new QPushButton(SettingText(TFeskMessageID::msgAppSettingBackupImmediatelyClean), Lay_System);
  Btn_SystemBackupClean->setObjectName(QStringLiteral("Btn_SystemBackupClean"));
  Btn_SystemBackupClean->setAutoDefault(false);
  // Connected here because it changes no option. The project manager is read at the click, so it
  // may be set after the dialog was built, and it may still be null when it is passed on.
  connect(Btn_SystemBackupClean, &QPushButton::clicked, this, [this] { ShowCleanBackups(FProjectManager, this); });
  layout->addWidget(Btn_SystemBackupClean, 0, Qt::AlignLeft);
  layout->addStretch();
}

// Both checks touch only the options object; their handlers pass nothing to an editor or a
// project.
void TFrmAppSetting::BuildSyncTab() {
  auto* layout = new QVBoxLayout(Lay_Sync);
  SectionTitle(Lay_Sync, layout, TFeskMessageID::msgCloudSyncMessageState);
  Chk_Prompty_with_Open = SettingCheck(Lay_Sync, layout, "Chk_Prompty_with_Open",
                                       TFeskMessageID::msgCloudDownloadDataAlertByOpenProject);
  Chk_Prompt_with_Close = SettingCheck(Lay_Sync, layout, "Chk_Prompt_with_Close",
                                       TFeskMessageID::msgCloudCloseProjectAlertPushData);
  layout->addStretch();
}

// The check shows the reverse of the stored full-screen flag; LoadControls and the handler both
// negate it and must stay in step.
void TFrmAppSetting::BuildPreviewTab() {
  auto* layout = new QVBoxLayout(Lay_Preview);
  SectionTitle(Lay_Preview, layout, TFeskMessageID::msgPreview);
  Chk_PreviewIsFullScreen = SettingCheck(Lay_Preview, layout, "Chk_PreviewIsFullScreen",
                                         TFeskMessageID::msgAppSettingPreviewIsFullScreen);
  layout->addStretch();
}

// Copies the options into the controls. It runs once before the handlers exist and again after a
// restore, when they are connected: each setChecked or setValue may then emit its signal, and
// FLoading makes those handlers return. Whatever a handler would otherwise do to dependent
// controls, such as enabling or hiding them, therefore has to be done here by hand.
void TFrmAppSetting::LoadControls() {
  FLoading = true;
  TAppOption& option = GetAppOption();
  const TWorkerData& worker = option.Worker();
  Chk_Page_SnapAlign->setChecked(worker.IsSnapAlign);
  Ccb_Page_SnapLineColor->SetColor(worker.SnapLineColor);
  Chk_Page_ShowGrid->setChecked(worker.IsShowGrid);
  Chk_Page_SnapToGrid->setChecked(worker.IsSnapToGrid);
  // Snapping to the grid can be chosen only while the grid is shown, the same rule that the grid
  // check's handler applies.
  Chk_Page_SnapToGrid->setEnabled(worker.IsShowGrid);
  Ccb_Page_GridLineColor->SetColor(worker.GridLineColor);
  SelectNumberItem(Cmb_Page_GridSize, worker.GridSize);
  // One state is compared three times, so at most one radio is set. In an exclusive group,
  // clearing the checked radio does nothing; it goes off when another is set, so the order of
  // these lines does not matter.
  Rb_Page_Transparent->setChecked(worker.GroupFreezeBgTransparency == TFreezeState::FsVisible);
  Rb_Page_Translucent->setChecked(worker.GroupFreezeBgTransparency == TFreezeState::FsLightVisible);
  Rb_Page_Opacity->setChecked(worker.GroupFreezeBgTransparency == TFreezeState::FsInvisible);
  Chk_Page_SelectComIntersect->setChecked(worker.IsSelectComIntersect);
  Chk_UseSinglLetterShortcut->setChecked(option.IsUseSingleLetterShortcut);
  // Set directly, because the handler that normally shows the table is held back during loading.
  Lay_LetterShortcut->setVisible(option.IsUseSingleLetterShortcut);
  Chk_Paste->setChecked(worker.IsPasteComAtSamePlace);
  GuideLineColorBox1->SetColor(worker.GuideLineColor);
  Chk_WorkShellFrameDefault->setChecked(worker.IsPageWorkShellFrameDefault);
  Cmb_WorkShellFrameFillColor->SetColor(worker.PageWorkerShellFrameFillColor);
  Cmb_WorkShellFrameStrokeColor->SetColor(worker.PageWorkerShellFrameStrokeColor);
  // The colours apply to a custom frame, so they are locked while the default one is chosen.
  Cmb_WorkShellFrameFillColor->setEnabled(!worker.IsPageWorkShellFrameDefault);
  Cmb_WorkShellFrameStrokeColor->setEnabled(!worker.IsPageWorkShellFrameDefault);
  Chk_System_AutoUpdate->setChecked(option.Update().IsCheckUpdate);
  Chk_ShowLinks->setChecked(worker.IsShowComLinkFlag);
  const TProjectData& project = option.Project();
  Chk_ShowPageThumb->setChecked(project.IsShowPageThumb);
  chk_System_AutoBackup->setChecked(project.IsAutoBackup);
  // The range comes before the value, which the box then holds to it: a stored 3 shows as 5, a
  // stored 90 as 60. Both calls can emit valueChanged, and FLoading keeps the adjusted number from
  // being stored.
  NumberEdit_BackupInternal->setRange(5, 60);
  NumberEdit_BackupInternal->setValue(project.AutoBackupInternal);
  Chk_SystemBackupAlertClean->setChecked(project.IsCleanBackupMoreThanSettingSize);
  Cmb_SystemBackupDirectorySize->setEnabled(project.IsCleanBackupMoreThanSettingSize);
  // A hand-edited size shows as the offered size it is held to.
  SelectNumberItem(Cmb_SystemBackupDirectorySize, BackupSizeSettingMiB(project.CleanBackupDirSize));
  Chk_Prompty_with_Open->setChecked(option.IsPromptySyncWithOpenProject);
  Chk_Prompt_with_Close->setChecked(option.IsPromptSyncWithClose);
  // Ticked means not full screen.
  Chk_PreviewIsFullScreen->setChecked(!option.Preview().IsFullScreen);
  FLoading = false;
}

// Wires each control to its option. The lambdas look up the editor and the managers through the
// dialog's members at the time of the change, so these may be set or replaced after construction.
void TFrmAppSetting::ConnectControls() {
  // Each change goes to the settings object and, with an editor, to its display settings.
  const auto onToggle = [this](QCheckBox* box, std::function<void(bool)> apply) {
    // FLoading is tested here once for all checks, so the functions given to onToggle need no test
    // of their own.
    connect(box, &QCheckBox::toggled, this, [this, apply = std::move(apply)](bool on) {
      if (!FLoading) apply(on);
    });
  };
  // Null without an editor; the change is then kept in the options alone.
  const auto params = [this]() -> TFeskWorkerParams* { return FPageWorker != nullptr ? FPageWorker->Params() : nullptr; };
  onToggle(Chk_Page_SnapAlign, [params](bool on) {
    GetAppOption().Worker().IsSnapAlign = on;
    if (TFeskWorkerParams* p = params()) p->SetIsSnapAlign(on);
  });
  // When the grid is switched off, its handler disables this box and then clears it. That clearing
  // arrives here with the box disabled and is ignored, since the grid handler writes the snap flag
  // itself.
  onToggle(Chk_Page_SnapToGrid, [this, params](bool on) {
    if (!Chk_Page_SnapToGrid->isEnabled()) return;
    GetAppOption().Worker().IsSnapToGrid = on;
    if (TFeskWorkerParams* p = params()) p->SetIsSnapToGrid(on);
  });
  // The box is disabled before it is cleared, because the snap handler tells the two cases apart
  // by that. Switching the grid off with snapping on ends with both flags false in the options and
  // in the editor. Switching it on again enables the snap box but leaves it unticked, so snapping
  // stays off until the user ticks it.
  onToggle(Chk_Page_ShowGrid, [this, params](bool on) {
    Chk_Page_SnapToGrid->setEnabled(on);
    if (!on) Chk_Page_SnapToGrid->setChecked(false);
    TWorkerData& worker = GetAppOption().Worker();
    worker.IsShowGrid = on;
    worker.IsSnapToGrid = on && Chk_Page_SnapToGrid->isChecked();
    if (TFeskWorkerParams* p = params()) {
      p->SetIsShowGrid(on);
      p->SetIsSnapToGrid(worker.IsSnapToGrid);
    }
  });
  onToggle(Chk_Page_SelectComIntersect, [](bool on) { GetAppOption().Worker().IsSelectComIntersect = on; });
  onToggle(Chk_UseSinglLetterShortcut, [this](bool on) {
    GetAppOption().IsUseSingleLetterShortcut = on;
    Lay_LetterShortcut->setVisible(on);
  });
  onToggle(Chk_Paste, [](bool on) { GetAppOption().Worker().IsPasteComAtSamePlace = on; });
  // Choosing the default frame locks both colour boxes but keeps their colours, which are there
  // again when the box is unticked.
  onToggle(Chk_WorkShellFrameDefault, [this, params](bool on) {
    GetAppOption().Worker().IsPageWorkShellFrameDefault = on;
    Cmb_WorkShellFrameFillColor->setEnabled(!on);
    Cmb_WorkShellFrameStrokeColor->setEnabled(!on);
    if (TFeskWorkerParams* p = params()) p->SetIsShellFrameDrawDefault(on);
  });
  onToggle(Chk_System_AutoUpdate, [](bool on) { GetAppOption().Update().IsCheckUpdate = on; });
  // With an editor the flag is set on the page worker itself, not on its display settings. The
  // callback is the other path, taken only when there is no editor, and it may be unset.
  onToggle(Chk_ShowLinks, [this](bool on) {
    GetAppOption().Worker().IsShowComLinkFlag = on;
    if (FPageWorker != nullptr) {
      FPageWorker->SetIsShowComLinkFlag(on);
    } else if (FOnComLinkFlagVisibleChanged) {
      FOnComLinkFlagVisibleChanged();
    }
  });
  onToggle(Chk_ShowPageThumb, [](bool on) { GetAppOption().Project().IsShowPageThumb = on; });
  // Backups in an open project are switched at once; without a project or a backup manager only
  // the option changes.
  onToggle(chk_System_AutoBackup, [this](bool on) {
    GetAppOption().Project().IsAutoBackup = on;
    if (FProjectManager != nullptr && FProjectManager->BackupManager() != nullptr) {
      FProjectManager->BackupManager()->SetBackupEnable(on);
    }
  });
  // The size list matters only while this check is on, so it is enabled along with it. The chosen
  // size itself is left as it is.
  onToggle(Chk_SystemBackupAlertClean, [this](bool on) {
    GetAppOption().Project().IsCleanBackupMoreThanSettingSize = on;
    Cmb_SystemBackupDirectorySize->setEnabled(on);
  });
  onToggle(Chk_Prompty_with_Open, [](bool on) { GetAppOption().IsPromptySyncWithOpenProject = on; });
  onToggle(Chk_Prompt_with_Close, [](bool on) { GetAppOption().IsPromptSyncWithClose = on; });
  // The box asks to keep the taskbar, the stored flag is the opposite.
  onToggle(Chk_PreviewIsFullScreen, [](bool on) { GetAppOption().Preview().IsFullScreen = !on; });

  // A change of radio emits toggled twice, once for the one going off and once for the one going
  // on. Only the latter writes its state, so the option is set once.
  const auto onRadio = [this, params](QRadioButton* radio, TFreezeState state) {
    connect(radio, &QRadioButton::toggled, this, [this, params, state](bool on) {
      if (FLoading || !on) return;
      GetAppOption().Worker().GroupFreezeBgTransparency = state;
      if (TFeskWorkerParams* p = params()) p->SetFreezeState(state);
    });
  };
  // These pairs repeat the comparisons in LoadControls; if one side changes without the other, the
  // dialog shows a different radio from the one that was chosen.
  onRadio(Rb_Page_Transparent, TFreezeState::FsVisible);
  onRadio(Rb_Page_Translucent, TFreezeState::FsLightVisible);
  onRadio(Rb_Page_Opacity, TFreezeState::FsInvisible);

  // The colour boxes report through a callback member instead of a Qt signal, so assigning it
  // again would replace this handler.
  Ccb_Page_SnapLineColor->OnChanged = [this, params](QObject*) {
    const TAlphaColor color = Ccb_Page_SnapLineColor->Color();
    GetAppOption().Worker().SnapLineColor = color;
    if (TFeskWorkerParams* p = params()) p->SetSnapAlignLineColor(color);
  };
  Ccb_Page_GridLineColor->OnChanged = [this, params](QObject*) {
    const TAlphaColor color = Ccb_Page_GridLineColor->Color();
    GetAppOption().Worker().GridLineColor = color;
    if (TFeskWorkerParams* p = params()) p->SetGridLineColor(color);
  };
  // The guide line colour goes to the container around the page, not to the editor's display
  // settings, and the container is then asked to repaint.
  GuideLineColorBox1->OnChanged = [this](QObject*) {
    const TAlphaColor color = GuideLineColorBox1->Color();
    GetAppOption().Worker().GuideLineColor = color;
    if (FPageWorkerContainer != nullptr) {
      FPageWorkerContainer->SetGuideLineColor(color);
      FPageWorkerContainer->update();
    }
  };
  Cmb_WorkShellFrameFillColor->OnChanged = [this](QObject*) { ShellColorChanged(true); };
  Cmb_WorkShellFrameStrokeColor->OnChanged = [this](QObject*) { ShellColorChanged(false); };

  connect(Cmb_Page_GridSize, &QComboBox::currentIndexChanged, this, [this] {
    if (!FLoading) GridSizeChanged();
  });
  connect(Cmb_SystemBackupDirectorySize, &QComboBox::currentIndexChanged, this, [this] {
    if (FLoading) return;
    bool ok = false;
    // The number is stored only if the text converts, so an empty selection leaves the option
    // alone.
    const int size = Cmb_SystemBackupDirectorySize->currentText().toInt(&ok);
    if (ok) GetAppOption().Project().CleanBackupDirSize = size;
  });
  // The range set in LoadControls keeps the interval from 5 to 60. A running backup manager gets
  // the new interval at once.
  connect(NumberEdit_BackupInternal, &QSpinBox::valueChanged, this, [this](int minutes) {
    if (FLoading) return;
    GetAppOption().Project().AutoBackupInternal = minutes;
    if (FProjectManager != nullptr && FProjectManager->BackupManager() != nullptr) {
      FProjectManager->BackupManager()->SetBackupInterval(minutes);
    }
  });
  // Qt passes a null item when no row is current any more; the tab then stays as it is.
  connect(Lst_Control, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
    if (item != nullptr) SwitchAppSetting(static_cast<TSettingType>(item->data(Qt::UserRole).toInt()));
  });
  // The result is mrCancel although the changes stay: they were applied as they were made, and
  // closing takes none of them back.
  connect(Btn_Close, &QPushButton::clicked, this, [this] { done(modal::mrCancel); });
}

// Accepts sizes from 1 to 100. Anything else puts the list back to the stored size; an accepted
// new size goes to the options and then to the editor.
void TFrmAppSetting::GridSizeChanged() {
  TWorkerData& worker = GetAppOption().Worker();
  bool ok = false;
  int size = Cmb_Page_GridSize->currentText().toInt(&ok);
  if (!ok || size <= 0 || size > 100) {
    size = worker.GridSize;
    // Selecting an item emits currentIndexChanged, which would call this method again; FLoading
    // stops that.
    FLoading = true;
    SelectNumberItem(Cmb_Page_GridSize, size);
    FLoading = false;
  }
  // Also the way out after a rejected entry, since size was just set to the stored value.
  if (size == worker.GridSize) return;
  worker.GridSize = size;
  if (FPageWorker != nullptr) FPageWorker->Params()->SetSnapGridSize(size);
}

// Serves both colour boxes: true for the fill, false for the border. The option is written first,
// and the editor then gets the value read back from it.
void TFrmAppSetting::ShellColorChanged(bool fill) {
  TWorkerData& worker = GetAppOption().Worker();
  TFeskWorkerParams* params = FPageWorker != nullptr ? FPageWorker->Params() : nullptr;
  if (fill) {
    worker.PageWorkerShellFrameFillColor = Cmb_WorkShellFrameFillColor->Color();
    if (params != nullptr) params->SetShellFrameFillColor(worker.PageWorkerShellFrameFillColor);
  } else {
    worker.PageWorkerShellFrameStrokeColor = Cmb_WorkShellFrameStrokeColor->Color();
    if (params != nullptr) params->SetShellFrameStrokeColor(worker.PageWorkerShellFrameStrokeColor);
  }
  // Page pictures drawn with the old shell colours are stale.
  if (params != nullptr && GetCacheManager() != nullptr) GetCacheManager()->Clear();
}

// Shows the tab of the given type and selects the matching row, so it works both from a click in
// the list and from a call in code. Selecting a different row emits currentItemChanged, which
// calls this method once more with the same type; by then the row is current, nothing more is
// emitted, and the calls end.
void TFrmAppSetting::SwitchAppSetting(TSettingType SettingType) {
  FCurrentSetting = SettingType;
  Lay_Pages->setVisible(SettingType == TSettingType::StPage);
  Lay_Preview->setVisible(SettingType == TSettingType::StPreview);
  Lay_System->setVisible(SettingType == TSettingType::StSystem);
  Lay_Sync->setVisible(SettingType == TSettingType::StSync);
  for (int row = 0; row < Lst_Control->count(); ++row) {
    if (Lst_Control->item(row)->data(Qt::UserRole).toInt() == static_cast<int>(SettingType)) {
      Lst_Control->setCurrentRow(row);
    }
  }
}

// Fits the shell section to the open project: phone and tablet projects get the device frame
// title, desktop projects the form border title. For other platforms, or with no open document,
// the section is hidden, as there is no frame to set.
void TFrmAppSetting::UpdateShellSection() {
  TFeskDocument* document = FProjectManager != nullptr ? FProjectManager->GetDocument() : nullptr;
  if (document == nullptr) {
    Lay_WorkShell->hide();
    return;
  }
  const TFeskPlatform platform = document->ProjectParam().Params.FeskPlatform;
  if (platform == TFeskPlatform::MtMobile || platform == TFeskPlatform::MtPad) {
    Lab_WorkShell->setText(SettingText(TFeskMessageID::msgExportPictureDeviceFrame));
    Lay_WorkShell->show();
  } else if (platform == TFeskPlatform::MtDesktop) {
    Lab_WorkShell->setText(SettingText(TFeskMessageID::msgExportPictureFormBorder));
    Lay_WorkShell->show();
  } else {
    Lay_WorkShell->hide();
  }
}

// The section is brought up to date at each showing, before the base class handles the event,
// because the constructor does not do it and the project may have changed since.
void TFrmAppSetting::showEvent(QShowEvent* event) {
  UpdateShellSection();
  TFrm_Dialog::showEvent(event);
}

// The answer is left in a static member of TAlert, so it has to be read right after the question,
// before another alert can overwrite it. Any answer but yes leaves the options untouched.
void TFrmAppSetting::RestoreDefault() {
  TAlert::YesNo(SettingText(TFeskMessageID::msgAppSettingConfirmRestoreDefault));
  if (TAlert::ModalResult != modal::mrYes) return;
  GetAppOption().RestoreDefaultOption(TOptions::opRestoreDefault);
  // The controls still show the old values at this point; loading them under FLoading keeps the
  // handlers from writing while they change.
  LoadControls();
}

bool TFrmAppSetting::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Lab_RestoreDefault && event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    RestoreDefault();
    return true;
  }
  // Entering the number box selects its text for typing over.
  if (watched == NumberEdit_BackupInternal && event->type() == QEvent::FocusIn) {
    // Selecting at once would be undone by the rest of the focus and mouse handling, so it waits
    // for the next turn of the event loop. The box is the timer's context, so nothing runs if it
    // has been deleted by then. The focus event itself still goes on to the box.
    QTimer::singleShot(0, NumberEdit_BackupInternal, [box = NumberEdit_BackupInternal] { box->selectAll(); });
  }
  return TFrm_Dialog::eventFilter(watched, event);
}

}  // namespace tavlo
