/*
 * Lets the user choose the target folder, the packages, the viewer's tools and the scope. The
 * constructor loads the controls from the stored export data, and UpdateOkEnabled keeps the OK
 * button in step with them. An OK passes through done, which asks its questions through ConfirmOk
 * before it lets the dialog close. The caller then takes the choices with GetExportAppOptions,
 * which also stores them for the next time. The project manager has to be set before OK, because
 * the package names are built from it.
 */
#include "export/export_app_dialog.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QVBoxLayout>

#include "export/export_folder_choice.h"
#include "foundation/app_option.h"
#include "foundation/conversions.h"
#include "foundation/message_strs.h"
#include "foundation/shell.h"
#include "foundation/url_helper.h"
#include "toolkit/alert.h"
#include "toolkit/hint_manager.h"

namespace tavlo {

namespace {
using M = TFeskMessageID;
// The value of TAlert::ModalResult that means yes; any other result counts as a refusal.
constexpr int kAlertYes = 6;
}  // namespace

TFrmExportApp::TFrmExportApp(QWidget* AOwner) : TFrm_Dialog(AOwner) {
  setObjectName(QStringLiteral("FrmExportApp"));
  QWidget* area = ContentArea();
  auto* layout = new QVBoxLayout(area);
  layout->setContentsMargins(24, 16, 24, 8);
  layout->setSpacing(10);

  const TExportFolderRow pathRow = MakeExportFolderRow(area);
  Lab_Path = new QLabel(area);
  Edt_Path = pathRow.Edit;
  Btn_Browse = pathRow.Browse;
  // Index 0 puts the label in front of the controls that the row already holds.
  pathRow.Row->insertWidget(0, Lab_Path);
  layout->addLayout(pathRow.Row);

  auto* boxes = new QGridLayout;
  boxes->setHorizontalSpacing(24);
  const auto box = [area](const char* name) {
    auto* check = new QCheckBox(area);
    check->setObjectName(QString::fromLatin1(name));
    return check;
  };
  Chk_Win = box("Chk_Win");
  Chk_Mac = box("Chk_Mac");
  Image_MacHelp = new QLabel(QStringLiteral("?"), area);
  Image_MacHelp->setObjectName(QStringLiteral("Image_MacHelp"));
  Image_MacHelp->setCursor(Qt::PointingHandCursor);
  // QLabel has no clicked signal, so eventFilter handles clicks on the question mark.
  Image_MacHelp->installEventFilter(this);
  auto* macRow = new QHBoxLayout;
  macRow->addWidget(Chk_Mac);
  macRow->addWidget(Image_MacHelp);
  macRow->addStretch(1);
  Chk_ShowControlPanel = box("Chk_ShowControlPanel");
  Chk_ShowPreviewTools = box("Chk_ShowPreviewTools");
  Chk_OpenFolder = box("Chk_OpenFolder");
  boxes->addWidget(Chk_Win, 0, 0);
  boxes->addLayout(macRow, 0, 1);
  boxes->addWidget(Chk_ShowControlPanel, 1, 0);
  boxes->addWidget(Chk_ShowPreviewTools, 1, 1);
  boxes->addWidget(Chk_OpenFolder, 2, 0, 1, 2);
  layout->addLayout(boxes);

  auto* scopeRow = new QHBoxLayout;
  Lab_Scope = new QLabel(area);
  // The two radio buttons share one parent, so Qt makes them exclusive without a button group:
  // checking one clears the other.
  Rb_WholeProject = new QRadioButton(area);
  Rb_WholeProject->setObjectName(QStringLiteral("Rb_WholeProject"));
  Rb_CurrentSelection = new QRadioButton(area);
  Rb_CurrentSelection->setObjectName(QStringLiteral("Rb_CurrentSelection"));
  scopeRow->addWidget(Lab_Scope);
  scopeRow->addWidget(Rb_WholeProject);
  scopeRow->addWidget(Rb_CurrentSelection);
  scopeRow->addStretch(1);
  layout->addLayout(scopeRow);

  Lab_Tip = new QLabel(area);
  Lab_Tip->setWordWrap(true);
  layout->addWidget(Lab_Tip);
  layout->addStretch(1);

  const TExportData& data = GetAppOption().ExportData();
  // An empty stored folder falls back to the user's documents folder. The fallback is not stored
  // until GetExportAppOptions runs.
  QString folder = data.AppTargetDir;
  if (folder.isEmpty()) folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  Edt_Path->setText(folder);
  Chk_OpenFolder->setChecked(data.IsAppAfterOpenFolder);
  Chk_Win->setChecked(data.IsAppExportWinApp);
  Chk_ShowControlPanel->setChecked(data.IsAppShowControllerPanel);
  Chk_ShowPreviewTools->setChecked(data.IsAppShowPreviewTools);
  (data.IsAppScopeAll ? Rb_WholeProject : Rb_CurrentSelection)->setChecked(true);

  // Connected after the stored values are loaded, so the loading above does not call
  // UpdateOkEnabled for each control.
  connect(Edt_Path, &QLineEdit::textChanged, this, [this] { UpdateOkEnabled(); });
  connect(Chk_Win, &QCheckBox::toggled, this, [this] { UpdateOkEnabled(); });
  connect(Chk_Mac, &QCheckBox::toggled, this, [this] { UpdateOkEnabled(); });
  connect(Btn_Browse, &QPushButton::clicked, this, [this] { BrowseFolder(); });

  // A temporary resource serves just to find the template beside the default program file. The
  // call also reaches UpdateOkEnabled before DoCreateInitia has been given the buttons, which is
  // why that method tests ButtonOK() for null.
  SetMacTemplatePath(TFeskExportAppResource().GetMacTemplatePath());
  InitStringResource();
  SetContentSize(640, 350);
  DoCreateInitia({TDialogButtonType::BtOk, TDialogButtonType::BtCancel},
                 {TDialogShortKeyType::StReturn, TDialogShortKeyType::StEscape}, false);
  // The buttons are set up by now, so OK gets its first state from the folder and boxes loaded
  // above.
  UpdateOkEnabled();
}

TFrmExportApp::~TFrmExportApp() = default;

void TFrmExportApp::InitStringResource() {
  const TFeskMessageStrs& texts = MessageStrs();
  SetTitle(texts[M::msgExportAppCation]);
  Lab_Path->setText(texts[M::msgExportSelectPathCation]);
  Btn_Browse->setText(texts[M::msgBrowse]);
  Chk_OpenFolder->setText(texts[M::msgExportCompleteOpenFolder]);
  Chk_Win->setText(texts[M::msgExportAppWinExe]);
  Chk_Mac->setText(texts[M::msgExportAppMacApp]);
  GetHintManager().SetHint(Image_MacHelp, texts[M::msgExportAppDemoCannotRunOnMac]);
  Chk_ShowControlPanel->setText(texts[M::msgExportHtmlShowControlPanel]);
  Chk_ShowPreviewTools->setText(texts[M::msgExportHtmlShowPreviewTools]);
  Lab_Tip->setText(texts[M::msgExportAppTip]);
  Lab_Scope->setText(texts[M::msgScope]);
  Rb_WholeProject->setText(texts[M::msgWholeProject]);
  Rb_CurrentSelection->setText(texts[M::msgCurrentSelection]);
}

// A further call with another path sets the box anew from the stored choice, so a tick the user
// has made since then is not kept.
void TFrmExportApp::SetMacTemplatePath(const QString& APath) {
  // No Mac viewer ships with this program: its box stays off without the template.
  const bool hasMac = QFileInfo(APath).isFile();
  Chk_Mac->setChecked(hasMac && GetAppOption().ExportData().IsAppExportMacApp);
  Chk_Mac->setEnabled(hasMac);
  UpdateOkEnabled();
}

// OK needs a folder that is not blank and at least one package. A path of three spaces, for
// example, keeps OK off even with both boxes ticked.
void TFrmExportApp::UpdateOkEnabled() {
  if (ButtonOK() == nullptr) return;
  ButtonOK()->setEnabled(!Edt_Path->text().trimmed().isEmpty() && (Chk_Win->isChecked() || Chk_Mac->isChecked()));
}

void TFrmExportApp::BrowseFolder() {
  const QString folder = PickExportFolder(this, QString(), Edt_Path->text());
  // An empty result leaves the path as it was. Setting the text fires textChanged, so OK is
  // refreshed without a call here.
  if (!folder.isEmpty()) Edt_Path->setText(QDir::toNativeSeparators(folder));
}

bool TFrmExportApp::eventFilter(QObject* AWatched, QEvent* AEvent) {
  // Just a left-button release on the question mark is handled here; other events go on to the
  // base class.
  if (AWatched == Image_MacHelp && AEvent->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(AEvent)->button() == Qt::LeftButton) {
    OpenURL(TURLHelper::URLs().FSkillMacDemo);
    return true;
  }
  return TFrm_Dialog::eventFilter(AWatched, AEvent);
}

// The scope is settled first, then the overwriting. The paths come from the same functions that
// the pack jobs use, so the question names the files that would be replaced.
bool TFrmExportApp::ConfirmOk() {
  if (!ConfirmExportScope(Rb_CurrentSelection->isChecked())) return false;
  const QString folder = Edt_Path->text().trimmed();
  const QString title = ExportProjectTitle(FProjectManager);
  QStringList existing;
  for (const auto& [checked, path] : {std::pair{Chk_Win->isChecked(), LinuxPackagePath(folder, title)},
                                      std::pair{Chk_Mac->isChecked(), MacPackagePath(folder, title)}}) {
    // A package counts only when its box is ticked: with just the Linux one chosen, an old
    // "-Mac.zip" raises no question.
    if (checked && QFileInfo::exists(path)) existing << QFileInfo(path).fileName();
  }
  if (existing.isEmpty()) return true;
  TAlert::YesNo(FormatArgs(Msg(M::msgExportHtmlFileExistToReplace), {existing.join(u',')}) +
                QStringLiteral("\n\n") + Msg(M::msgExportHtmlFileExistToOverwrite));
  // The answer is left in a static member, so it has to be read before another alert can change
  // it.
  return TAlert::ModalResult == kAlertYes;
}

void TFrmExportApp::done(int AResult) {
  // Results other than mrOk close the dialog without questions. The enabled test also covers an OK
  // that did not come from the button itself. ButtonOK() is used without a null test, so mrOk may
  // arrive only once the buttons exist.
  if (AResult == modal::mrOk && (!ButtonOK()->isEnabled() || !ConfirmOk())) return;
  TFrm_Dialog::done(AResult);
}

// Meant to follow an accepted dialog: nothing here checks the path or the boxes, and the stored
// settings are overwritten whatever the modal result was.
void TFrmExportApp::GetExportAppOptions(TExportAppOptions& AOptions) {
  AOptions.FilePath = Edt_Path->text().trimmed();
  AOptions.IsExportWin = Chk_Win->isChecked();
  AOptions.IsExportMac = Chk_Mac->isChecked();
  AOptions.IsAfterOpenFloder = Chk_OpenFolder->isChecked();
  AOptions.IsShowControllerPanel = Chk_ShowControlPanel->isChecked();
  AOptions.IsShowPreviewTools = Chk_ShowPreviewTools->isChecked();
  AOptions.IsOnlyExportSelected = !Rb_WholeProject->isChecked();
  // This is a reference, so the assignments below change the shared settings directly.
  TExportData& data = GetAppOption().ExportData();
  data.AppTargetDir = AOptions.FilePath;
  data.IsAppAfterOpenFolder = AOptions.IsAfterOpenFloder;
  data.IsAppExportWinApp = AOptions.IsExportWin;
  // A box that is off for want of the template keeps the stored choice.
  if (Chk_Mac->isEnabled()) data.IsAppExportMacApp = AOptions.IsExportMac;
  data.IsAppShowControllerPanel = AOptions.IsShowControllerPanel;
  data.IsAppShowPreviewTools = AOptions.IsShowPreviewTools;
  data.IsAppScopeAll = !AOptions.IsOnlyExportSelected;
}

}  // namespace tavlo
