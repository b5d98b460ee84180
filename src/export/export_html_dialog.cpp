/*
 * Lets the user choose the folder, scope and viewer options for an HTML export, and hands them
 * over through GetExportHtmlOptions; no package is written here. The constructor fills the widgets
 * from the stored export data, and done writes them back once OK has passed ConfirmOk.
 * BrowseFolder and ConfirmOk both ask before an existing ZIP is replaced, and FAgreedFolder
 * carries a yes from the first to the second so the question is not put twice.
 */
#include "export/export_html_dialog.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QVBoxLayout>

#include "document/fesk_document.h"
#include "document/project_manager.h"
#include "export/export_app_resource.h"
#include "export/export_folder_choice.h"
#include "export/export_html.h"
#include "export/html_options_frame.h"
#include "foundation/app_option.h"
#include "foundation/conversions.h"
#include "foundation/message_strs.h"
#include "toolkit/alert.h"

namespace tavlo {

namespace {
using M = TFeskMessageID;
// Compared with TAlert::ModalResult after a YesNo question; any other result counts as a no.
constexpr int kAlertYes = 6;
constexpr int kExportHtmlWidth = 750;
constexpr int kExportHtmlHeight = 300;
}  // namespace

TFrm_ExportHtml::TFrm_ExportHtml(QWidget* AOwner, TProjectManager* AManager)
    : TFrm_Dialog(AOwner), FProjectManager(AManager) {
  setObjectName(QStringLiteral("Frm_ExportHtml"));
  QWidget* area = ContentArea();
  auto* columns = new QHBoxLayout(area);
  columns->setContentsMargins(24, 16, 24, 8);
  columns->setSpacing(24);
  auto* left = new QVBoxLayout;
  left->setSpacing(10);
  columns->addLayout(left, 3);

  Lab_Path = new QLabel(area);
  left->addWidget(Lab_Path);
  const TExportFolderRow pathRow = MakeExportFolderRow(area);
  Edt_Path = pathRow.Edit;
  Btn_Browse = pathRow.Browse;
  left->addLayout(pathRow.Row);

  Row_PackZip = new QWidget(area);
  auto* packLine = new QHBoxLayout(Row_PackZip);
  packLine->setContentsMargins(0, 0, 0, 0);
  Chk_PackZip = new QCheckBox(Row_PackZip);
  Chk_PackZip->setObjectName(QStringLiteral("Chk_PackZip"));
  packLine->addWidget(Chk_PackZip);
  // The row is hidden but its box stays in use: it takes the stored setting below, BrowseFolder
  // reads it, and done saves it back.
  Row_PackZip->setVisible(false);
  left->addWidget(Row_PackZip);
  Chk_OpenFolder = new QCheckBox(area);
  Chk_OpenFolder->setObjectName(QStringLiteral("Chk_OpenFolder"));
  left->addWidget(Chk_OpenFolder);

  Lab_Scope = new QLabel(area);
  left->addWidget(Lab_Scope);
  auto* scopeRow = new QHBoxLayout;
  Rb_CurrentSelection = new QRadioButton(area);
  Rb_CurrentSelection->setObjectName(QStringLiteral("Rb_CurrentSelection"));
  Rb_WholeProject = new QRadioButton(area);
  Rb_WholeProject->setObjectName(QStringLiteral("Rb_WholeProject"));
  scopeRow->addWidget(Rb_CurrentSelection);
  scopeRow->addWidget(Rb_WholeProject);
  scopeRow->addStretch(1);
  left->addLayout(scopeRow);
  Lab_Interactions = new QLabel(area);
  Lab_Interactions->setWordWrap(true);
  // Plain text keeps Qt from reading the translated message as rich text.
  Lab_Interactions->setTextFormat(Qt::PlainText);
  Lab_Interactions->setStyleSheet(QStringLiteral("QLabel { color: #C0392B; }"));
  Lab_Interactions->setVisible(false);
  left->addWidget(Lab_Interactions);
  left->addStretch(1);

  auto* right = new QVBoxLayout;
  right->setSpacing(10);
  columns->addLayout(right, 2);
  Lab_Options = new QLabel(area);
  right->addWidget(Lab_Options);
  TFeskDocument* document = AManager != nullptr ? AManager->GetDocument() : nullptr;
  // Without an open document the preview shell comes from the program's own preview options.
  const TShellOS shell = document != nullptr ? document->PreviewParam().ShellOS() : GetAppOption().Preview().PreviewShellOS;
  FOptionFrame = new TFrm_HtmlOptions(area, shell);
  if (document != nullptr) FOptionFrame->SetProjectPlatform(document->ProjectParam().Params.FeskPlatform);
  FOptionFrame->SetIsOnline(false);
  right->addWidget(FOptionFrame, 1);

  const TExportData& data = GetAppOption().ExportData();
  QString folder = data.HtmlTargetDir;
  // With no folder stored from an earlier export, the user's Documents folder is offered.
  if (folder.isEmpty()) folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  Edt_Path->setText(folder);
  (data.IsHtmlScopeAll ? Rb_WholeProject : Rb_CurrentSelection)->setChecked(true);
  Chk_PackZip->setChecked(data.IsHtmlCompressZip);
  Chk_OpenFolder->setChecked(data.IsHtmlAfterOpenFolder);

  // Connected after the stored folder is filled in, so that first setText triggers nothing; the
  // UpdateOkEnabled call at the end sets the button's first state.
  connect(Edt_Path, &QLineEdit::textChanged, this, [this] { UpdateOkEnabled(); });
  connect(Btn_Browse, &QPushButton::clicked, this, [this] { BrowseFolder(); });

  // Needs the labels and boxes made above, since it writes to them without null checks.
  InitStringResource();
  SetContentSize(kExportHtmlWidth, kExportHtmlHeight);
  DoCreateInitia({TDialogButtonType::BtOk, TDialogButtonType::BtCancel},
                 {TDialogShortKeyType::StReturn, TDialogShortKeyType::StEscape}, false);
  UpdateOkEnabled();
}

TFrm_ExportHtml::~TFrm_ExportHtml() = default;

void TFrm_ExportHtml::InitStringResource() {
  const TFeskMessageStrs& texts = MessageStrs();
  SetTitle(texts[M::msgExportHtml]);
  setWindowTitle(texts[M::msgExportHtml]);
  Lab_Path->setText(texts[M::msgExportSelectPathCation]);
  Btn_Browse->setText(texts[M::msgBrowse]);
  Chk_PackZip->setText(texts[M::msgExportHtmlAfterPackZip]);
  Chk_OpenFolder->setText(texts[M::msgExportCompleteOpenFolder]);
  Lab_Scope->setText(texts[M::msgScope]);
  Rb_CurrentSelection->setText(texts[M::msgCurrentSelection]);
  Rb_WholeProject->setText(texts[M::msgWholeProject]);
  Lab_Options->setText(texts[M::msgExportHtmlPreviewOptions]);
  // The count is taken anew whenever the texts are set; with no manager it is 0 and the red notice
  // stays hidden.
  const int interactive = FProjectManager != nullptr ? PagesWithInteractions(FProjectManager->GetDocument()) : 0;
  Lab_Interactions->setVisible(interactive > 0);
  Lab_Interactions->setText(FormatArgs(texts[M::msgExportHtmlInteractionsElsewhere],
                                        {QString::number(interactive), texts[M::msgExportAppCation]}));
}

void TFrm_ExportHtml::showEvent(QShowEvent* AEvent) {
  TFrm_Dialog::showEvent(AEvent);
  Edt_Path->setFocus();
}

void TFrm_ExportHtml::UpdateOkEnabled() {
  // A text of blanks alone counts as empty. Whether the folder exists is not checked here.
  if (ButtonOK() != nullptr) ButtonOK()->setEnabled(!Edt_Path->text().trimmed().isEmpty());
}

QString TFrm_ExportHtml::PackagePath(const QString& AFolder) const {
  // Passing true gives the ZIP's path whatever the hidden box says, in line with
  // GetExportHtmlOptions, which also always asks for a ZIP.
  return HtmlPackagePath(AFolder, ExportProjectTitle(FProjectManager), true);
}

void TFrm_ExportHtml::BrowseFolder() {
  const QString folder = PickExportFolder(this, Msg(M::msgSave), Edt_Path->text());
  // A cancelled choice leaves both the path and an earlier agreement as they were.
  if (folder.isEmpty() || !QFileInfo(folder).isDir()) return;
  if (Chk_PackZip->isChecked() && QFileInfo::exists(PackagePath(folder))) {
    TAlert::YesNo(FormatArgs(Msg(M::msgExportHtmlFileExistToReplace), {QFileInfo(PackagePath(folder)).fileName()}));
    // A no keeps the old path in the edit.
    if (TAlert::ModalResult != kAlertYes) return;
    // Stored in cleaned form, because ConfirmOk compares it with the cleaned text of the edit. On
    // Windows "C:/out" is shown as "C:\out" and cleaned back to "C:/out", so the two still match.
    FAgreedFolder = QDir::cleanPath(folder);
  }
  Edt_Path->setText(QDir::toNativeSeparators(folder));
}

bool TFrm_ExportHtml::ConfirmOk() {
  // The scope question comes first; a refusal there ends OK before the replace question.
  if (!ConfirmExportScope(Rb_CurrentSelection->isChecked())) return false;
  const QString folder = QDir::cleanPath(Edt_Path->text().trimmed());
  // The dialog always packs, so the ZIP is what would be replaced.
  if (folder != FAgreedFolder && QFileInfo::exists(PackagePath(folder))) {
    TAlert::YesNo(FormatArgs(Msg(M::msgExportHtmlFileExistToReplace), {QFileInfo(PackagePath(folder)).fileName()}));
    // Typing another folder after agreeing in BrowseFolder makes the comparison fail, so the new
    // folder's ZIP gets its own question.
    if (TAlert::ModalResult != kAlertYes) return false;
  }
  return true;
}

void TFrm_ExportHtml::done(int AResult) {
  if (AResult == modal::mrOk) {
    // Returning without the base call keeps the dialog open. The enabled check covers an OK that
    // arrives without a click on the button.
    if (!ButtonOK()->isEnabled() || !ConfirmOk()) return;
    TExportData& data = GetAppOption().ExportData();
    // Settings are stored only on an accepted OK; cancelling leaves the earlier ones in place.
    data.HtmlTargetDir = Edt_Path->text().trimmed();
    data.IsHtmlScopeAll = Rb_WholeProject->isChecked();
    data.IsHtmlCompressZip = Chk_PackZip->isChecked();
    data.IsHtmlAfterOpenFolder = Chk_OpenFolder->isChecked();
    FOptionFrame->SaveOptions();
  }
  TFrm_Dialog::done(AResult);
}

void TFrm_ExportHtml::GetExportHtmlOptions(TExportHtmlOptions& AOptions) {
  // The folder goes out trimmed but not cleaned. IsAddRuningExe is left as the caller set it.
  AOptions.TargetFloder = Edt_Path->text().trimmed();
  AOptions.IsOnlyExportSelected = Rb_CurrentSelection->isChecked();
  AOptions.IsCompressZip = true;
  AOptions.IsOpenFloder = Chk_OpenFolder->isChecked();
  FOptionFrame->GetHtmlOptions(AOptions.RunCfg);
}

}  // namespace tavlo
