/*
 * Collects the settings for exporting pages as pictures and shows a live preview of the current
 * page; the export itself runs elsewhere, from GetSetting and ExportNodes. SetPageWorker decides
 * which rows the platform gets and must come before the first show, because ApplyStartValues reads
 * those rows when it loads the stored choices. After that, widget signals lead to UpdateRules,
 * UpdateCount and RefreshPreview, while FApplying mutes them during loading and IsShow holds back
 * the count and the preview until the dialog is up. SaveToHistory puts the choices back into the
 * stored export data.
 */
#include "export/export_image_dialog.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QButtonGroup>
#include <QSpinBox>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "document/fesk_document.h"
#include "document/page_document.h"
#include "document/project_displays.h"
#include "document/project_manager.h"
#include "editor/export_bitmap_util.h"
#include "editor/export_options.h"
#include "editor/overlays/shell_frame.h"
#include "editor/page_worker.h"
#include "editor/page_worker_content.h"
#include "export/form_rows.h"
#include "foundation/app_option.h"
#include "foundation/conversions.h"
#include "foundation/errors.h"
#include "foundation/message_strs.h"
#include "foundation/rounding.h"
#include "foundation/runtime_options.h"

namespace tavlo {

namespace {

using M = TFeskMessageID;
// Fixed size of the preview label, which is also the box RefreshPreview scales the page into.
constexpr int kPreviewWidth = 560;
constexpr int kPreviewHeight = 440;
// Runtime property that is true only while RefreshPreview takes its snapshot.
const QString kFreezedWorker = QStringLiteral("isFreezedWorker");

QString DocumentsFolder() { return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation); }

using form_rows::Add;
using form_rows::Row;

// Sets the range before the value, because a spin box cuts a value to its current range: with Qt's
// default of 0 to 99, a width of 1200 set first would end up as 99.
QSpinBox* Spin(QWidget* ARow, const char* AName, int AMin, int AMax, int AStep, int AValue) {
  auto* spin = Add(ARow, new QSpinBox(ARow), AName);
  spin->setRange(AMin, AMax);
  spin->setSingleStep(AStep);
  spin->setValue(AValue);
  return spin;
}

}  // namespace

TFrm_ExportImage::TFrm_ExportImage(QWidget* AOwner) : TFrm_Dialog(AOwner), FOptions(std::make_unique<TExportOptions>()) {
  const auto T = [](M AId) { return Msg(AId); };
  QWidget* area = ContentArea();
  auto* columns = new QHBoxLayout(area);
  columns->setContentsMargins(20, 10, 20, 10);
  auto* left = new QWidget(area);
  auto* rows = new QVBoxLayout(left);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(6);
  columns->addWidget(left, 0);
  Img_Preview = new QLabel(area);
  Img_Preview->setObjectName(QStringLiteral("Img_Preview"));
  Img_Preview->setFixedSize(kPreviewWidth, kPreviewHeight);
  Img_Preview->setAlignment(Qt::AlignCenter);
  Img_Preview->setStyleSheet(QStringLiteral("background: #F0F0F0;"));
  columns->addWidget(Img_Preview, 1);

  QWidget* r = Row(left, "Row_Path");
  Add(r, new QLabel(T(M::msgExportSelectPathCation), r), "Lab_Path");
  Edt_Path = Add(r, new QLineEdit(r), "Edt_Path");
  Btn_Browse = Add(r, new QPushButton(T(M::msgBrowse), r), "Btn_Browse");
  rows->addWidget(r);

  r = Row(left, "Row_Scope");
  Rb_Selection = Add(r, new QRadioButton(T(M::msgCurrentSelection), r), "Rb_Selection");
  Rb_Whole = Add(r, new QRadioButton(T(M::msgWholeProject), r), "Rb_Whole");
  Chk_ChildPage = Add(r, new QCheckBox(T(M::msgExportPictureContainChildPage), r), "Chk_ChildPage");
  // The group makes the two scopes exclusive, so checking one always unchecks the other; the
  // single connection to Rb_Whole below relies on that.
  auto* scopes = new QButtonGroup(r);
  scopes->addButton(Rb_Selection);
  scopes->addButton(Rb_Whole);
  Rb_Selection->setChecked(true);
  rows->addWidget(r);

  Row_Zoom = Row(left, "Row_Zoom");
  Add(Row_Zoom, new QLabel(T(M::msgExportPictureZoomScale), Row_Zoom), "Lab_Zoom");
  // Rb_Custom sits in a nested row with a different parent, and Qt's automatic exclusion covers
  // only siblings. Without this group a fixed zoom and the custom width could be checked together.
  auto* zooms = new QButtonGroup(Row_Zoom);
  static const char* const kZoomNames[] = {"Rb_Zoom1", "Rb_Zoom2", "Rb_Zoom3"};
  for (int i = 0; i < 3; ++i) {
    // Index i stands for zoom i + 1, so Rb_Zoom[2] is "3x"; loading and saving use the same shift.
    Rb_Zoom[i] = Add(Row_Zoom, new QRadioButton(QStringLiteral("%1x").arg(i + 1), Row_Zoom), kZoomNames[i]);
    zooms->addButton(Rb_Zoom[i]);
  }
  // Nested in Row_Zoom, so hiding the zoom row hides the custom width too, while SetPageWorker can
  // also hide this part alone.
  Row_Custom = Row(Row_Zoom, "Row_Custom");
  Rb_Custom = Add(Row_Custom, new QRadioButton(T(M::msgNewProjectCustom), Row_Custom), "Rb_Custom");
  zooms->addButton(Rb_Custom);
  Add(Row_Custom, new QLabel(T(M::msgWidth), Row_Custom), "Lab_Width");
  // The limits 1 and 6000 are repeated in the clamps of SetPageWorker and ApplyStartValues; change
  // them together.
  Spin_Width = Spin(Row_Custom, "Spin_Width", 1, 6000, 10, 1);
  Row_Zoom->layout()->addWidget(Row_Custom);
  Rb_Zoom[0]->setChecked(true);
  rows->addWidget(Row_Zoom);

  r = Row(left, "Row_Format");
  Add(r, new QLabel(T(M::msgImageFormat), r), "Lab_Format");
  Rb_PNG = Add(r, new QRadioButton(QStringLiteral("PNG"), r), "Rb_PNG");
  Rb_JPG = Add(r, new QRadioButton(QStringLiteral("JPG"), r), "Rb_JPG");
  auto* formats = new QButtonGroup(r);
  formats->addButton(Rb_PNG);
  formats->addButton(Rb_JPG);
  Rb_PNG->setChecked(true);
  // Shown by UpdateRules only while JPG is chosen.
  Row_Quality = Row(r, "Row_Quality");
  Add(Row_Quality, new QLabel(T(M::msgExportPictureImageQuality), Row_Quality), "Lab_Quality");
  Spin_Quality = Spin(Row_Quality, "Spin_Quality", 50, 100, 10, 80);
  r->layout()->addWidget(Row_Quality);
  rows->addWidget(r);

  Chk_Transparent = new QCheckBox(T(M::msgExportPictrueBackgroundTranspant), left);
  Chk_Transparent->setObjectName(QStringLiteral("Chk_Transparent"));
  rows->addWidget(Chk_Transparent);

  Row_Shell = Row(left, "Row_Shell");
  Chk_Shell = Add(Row_Shell, new QCheckBox(T(M::msgExportPictureDeviceFrame), Row_Shell), "Chk_Shell");
  Rb_ShellIOS = Add(Row_Shell, new QRadioButton(QStringLiteral("iOS"), Row_Shell), "Rb_ShellIOS");
  Rb_ShellAndroid = Add(Row_Shell, new QRadioButton(QStringLiteral("Android"), Row_Shell), "Rb_ShellAndroid");
  // Both shell choices stay hidden with iOS checked, so the preview and GetSetting read iOS unless
  // other code checks Android.
  Rb_ShellIOS->setChecked(true);
  Rb_ShellIOS->hide();
  Rb_ShellAndroid->hide();
  rows->addWidget(Row_Shell);

  Row_Border = Row(left, "Row_Border");
  Chk_Border = Add(Row_Border, new QCheckBox(T(M::msgBorder), Row_Border), "Chk_Border");
  rows->addWidget(Row_Border);
  Row_OutComs = Row(left, "Row_OutComs");
  Chk_OutComs = Add(Row_OutComs, new QCheckBox(T(M::msgExportIncludeOutComs), Row_OutComs), "Chk_OutComs");
  rows->addWidget(Row_OutComs);
  // Hidden, yet the box still takes its stored value and reaches the settings and the preview.
  Row_OutComs->hide();
  Chk_Comment = new QCheckBox(T(M::msgExportIncludeCommentComs), left);
  Chk_Comment->setObjectName(QStringLiteral("Chk_Comment"));
  rows->addWidget(Chk_Comment);
  Chk_HidePage = new QCheckBox(T(M::msgExportPictureHidePage), left);
  Chk_HidePage->setObjectName(QStringLiteral("Chk_HidePage"));
  rows->addWidget(Chk_HidePage);
  Chk_PageParentHidden = new QCheckBox(T(M::msgExportPicturePageParentHidden), left);
  Chk_PageParentHidden->setObjectName(QStringLiteral("Chk_PageParentHidden"));
  rows->addWidget(Chk_PageParentHidden);

  Row_OnlyValidRect = Row(left, "Row_OnlyValidRect");
  Chk_OnlyValidRect =
      Add(Row_OnlyValidRect, new QCheckBox(T(M::msgExportPictureOnlyValidRect), Row_OnlyValidRect), "Chk_OnlyValidRect");
  rows->addWidget(Row_OnlyValidRect);
  Row_MarginsTopBottom = Row(left, "Row_MarginsTopBottom");
  Add(Row_MarginsTopBottom, new QLabel(T(M::msgMargin), Row_MarginsTopBottom), "Lab_Margin");
  Add(Row_MarginsTopBottom, new QLabel(T(M::msgTop), Row_MarginsTopBottom), "Lab_Top");
  // Spin_Margin is indexed left 0, top 1, right 2, bottom 3, the argument order of QMarginsF,
  // although the rows show the edges in another order.
  Spin_Margin[1] = Spin(Row_MarginsTopBottom, "Spin_MarginTop", 0, 300, 1, 0);
  Add(Row_MarginsTopBottom, new QLabel(T(M::msgBottom), Row_MarginsTopBottom), "Lab_Bottom");
  Spin_Margin[3] = Spin(Row_MarginsTopBottom, "Spin_MarginBottom", 0, 300, 1, 0);
  rows->addWidget(Row_MarginsTopBottom);
  Row_MarginsLeftRight = Row(left, "Row_MarginsLeftRight");
  Add(Row_MarginsLeftRight, new QLabel(T(M::msgRight), Row_MarginsLeftRight), "Lab_Right");
  Spin_Margin[2] = Spin(Row_MarginsLeftRight, "Spin_MarginRight", 0, 300, 1, 0);
  Add(Row_MarginsLeftRight, new QLabel(T(M::msgLeft), Row_MarginsLeftRight), "Lab_Left");
  Spin_Margin[0] = Spin(Row_MarginsLeftRight, "Spin_MarginLeft", 0, 300, 1, 0);
  rows->addWidget(Row_MarginsLeftRight);

  Chk_OpenFolder = new QCheckBox(T(M::msgExportCompleteOpenFolder), left);
  Chk_OpenFolder->setObjectName(QStringLiteral("Chk_OpenFolder"));
  rows->addWidget(Chk_OpenFolder);
  rows->addStretch(1);

  SetTitle(T(M::msgExportPictureCaption));
  resize(1000, 560);
  DoCreateInitia({TDialogButtonType::BtOk, TDialogButtonType::BtCancel},
                 {TDialogShortKeyType::StReturn, TDialogShortKeyType::StEscape}, false);
  // The path is still empty here; UpdateOkButton enables OK once there is text.
  ButtonOK()->setEnabled(false);

  // The signals are connected only now, so the defaults set above run none of the handlers.
  connect(Edt_Path, &QLineEdit::textChanged, this, [this] { UpdateOkButton(); });
  connect(Btn_Browse, &QPushButton::clicked, this, [this] {
    // ChooseFolder turns the typed text into an existing folder for the picker to start in. A
    // cancelled picker returns an empty string and the text stays.
    const QString folder = QFileDialog::getExistingDirectory(this, Msg(M::msgExportSelectPathCation), ChooseFolder(Edt_Path->text()));
    if (!folder.isEmpty()) Edt_Path->setText(folder);
  });
  // UpdateRules may itself uncheck a box and so re-enter this handler. Choosing JPG while
  // transparency is on unchecks Chk_Transparent, whose signal runs the rules once more; the second
  // pass finds nothing to change, so it ends there.
  const auto rules = [this] {
    if (FApplying) return;
    UpdateRules();
    RefreshPreview();
  };
  // For choices that can change the number of pages, or which rows show, as well as the picture.
  const auto counts = [this] {
    if (FApplying) return;
    UpdateRules();
    UpdateCount();
    RefreshPreview();
  };
  // Zoom, custom width and quality have no handler here: the preview is scaled to fit its label
  // and uses none of the three.
  for (QCheckBox* box : {Chk_Shell, Chk_Transparent, Chk_Border, Chk_OutComs, Chk_Comment}) {
    connect(box, &QCheckBox::toggled, this, rules);
  }
  for (QRadioButton* radio : {Rb_ShellIOS, Rb_ShellAndroid}) connect(radio, &QRadioButton::toggled, this, rules);
  for (QSpinBox* spin : Spin_Margin) connect(spin, &QSpinBox::valueChanged, this, rules);
  connect(Chk_OnlyValidRect, &QCheckBox::toggled, this, [this, rules](bool AOn) {
    if (FApplying) return;
    // Stored at once rather than in SaveToHistory, so this choice lasts even when the dialog is
    // cancelled. The FApplying check keeps loading from writing it.
    GetAppOption().ExportData().IsPicEffectiveArea = AOn;
    rules();
  });
  connect(Rb_JPG, &QRadioButton::toggled, this, counts);
  connect(Chk_ChildPage, &QCheckBox::toggled, this, counts);
  connect(Chk_HidePage, &QCheckBox::toggled, this, counts);
  connect(Chk_PageParentHidden, &QCheckBox::toggled, this, counts);
  // Switching either way toggles Rb_Whole, so one connection serves both radio buttons.
  connect(Rb_Whole, &QRadioButton::toggled, this, [this](bool) {
    if (!FApplying) ChangeScope();
  });
}

TFrm_ExportImage::~TFrm_ExportImage() = default;

TFeskPlatform TFrm_ExportImage::Platform() const {
  // The guard is tested before the raw pointer is used; without a worker the dialog behaves as for
  // a web project.
  return FPageWorkerGuard != nullptr ? FPageWorker->ProjectParams().FeskPlatform : TFeskPlatform::MtWeb;
}

bool TFrm_ExportImage::IsDevicePlatform() const {
  return Platform() == TFeskPlatform::MtMobile || Platform() == TFeskPlatform::MtPad;
}

// Shapes the dialog to the project's platform. Phones and pads get the frame, border and custom
// width rows; desktop gets the frame row; web gets the valid area with top and bottom margins;
// blank and custom projects get all four margins but no zoom.
void TFrm_ExportImage::SetPageWorker(TFeskPageWorker* APageWorker) {
  FPageWorker = APageWorker;
  FPageWorkerGuard = APageWorker;
  const TFeskPlatform platform = Platform();
  const bool device = IsDevicePlatform();
  const bool web = platform == TFeskPlatform::MtWeb;
  const bool desktop = platform == TFeskPlatform::MtDesktop;
  const bool free = platform == TFeskPlatform::MtBlank || platform == TFeskPlatform::MtCustom;
  Chk_Shell->setText(Msg(device ? M::msgExportPictureDeviceFrame : M::msgExportPictureFormBorder));
  Row_Shell->setVisible(device || desktop);
  Row_Border->setVisible(device);
  Row_Zoom->setVisible(!free);
  Row_Custom->setVisible(device);
  Row_OnlyValidRect->setVisible(web || free);
  Row_MarginsTopBottom->setVisible(web || free);
  Row_MarginsLeftRight->setVisible(free);
  // A web project shows no left and right margins, so they are zeroed; a hidden value would
  // otherwise still reach the preview and the settings.
  if (web) {
    Spin_Margin[0]->setValue(0);
    Spin_Margin[2]->setValue(0);
  }
  // isVisibleTo asks whether the row would show if the dialog did. Plain isVisible is false for
  // every child until the dialog is on screen.
  if (!Row_Shell->isVisibleTo(this)) Chk_OutComs->setChecked(false);
  if (APageWorker != nullptr && APageWorker->GetCurrentPage() != nullptr) {
    // Proposes the current page's width, cut to the spin box's limits: 7200 becomes 6000 and 0
    // becomes 1. A stored custom size replaces it on the first show.
    Spin_Width->setValue(std::clamp(APageWorker->GetCurrentPage()->GetPageDocument()->GetPageSize().width(), 1, 6000));
  }
  UpdateRules();
}

void TFrm_ExportImage::SetProjectManager(TProjectManager* AProjectManager) {
  FProjectManager = AProjectManager;
  ChangeScope();
}

void TFrm_ExportImage::ChangeScope() {
  IProjectDisplay* display = FProjectManager != nullptr ? FProjectManager->Display() : nullptr;
  // The selection is refreshed before it is read; UpdateCount and ExportNodes later take the same
  // list without refreshing it.
  if (display != nullptr) display->RefreshSelectedPages();
  const bool nothing = display == nullptr || display->GetSelectedPages().isEmpty();
  if (!nothing || FProjectManager == nullptr) {
    FExportScope = Rb_Whole->isChecked() ? TProjectTreeScope::esWhole : TProjectTreeScope::esSelNodes;
  }
  // Before the first show the count waits, as showEvent makes it once the path is filled in.
  if (IsShow) UpdateCount();
}

void TFrm_ExportImage::showEvent(QShowEvent* AEvent) {
  if (!IsShow) {
    // Loading comes before IsShow is set, so the ChangeScope call at its end does not yet count
    // pages.
    ApplyStartValues();
    // Filled once; what the user types stays, a folder not made yet is made by the export.
    Edt_Path->setText(ChooseFolder(Edt_Path->text()));
    // Must be set before RefreshPreview, which returns at once while it is false.
    IsShow = true;
    UpdateRules();
    UpdateCount();
    RefreshPreview();
    // Typing a folder and Return is the quickest way through.
    Edt_Path->setFocus();
    Edt_Path->selectAll();
  }
  TFrm_Dialog::showEvent(AEvent);
}

void TFrm_ExportImage::ApplyStartValues() {
  // Mutes the handlers, so loading some twenty values does not redraw the preview for each;
  // showEvent runs the rules, count and preview once afterwards.
  FApplying = true;
  const TExportData& data = GetAppOption().ExportData();
  // A stored zoom outside 1..3 reads as 1x rather than failing every time.
  const int zoom = data.PicZoomScale >= 2 && data.PicZoomScale <= 3 ? data.PicZoomScale : 1;
  // The shift by one maps a stored zoom of 2 to Rb_Zoom[1], the "2x" button.
  Rb_Zoom[zoom - 1]->setChecked(true);
  // Comes after the zoom button, which the group then unchecks. Other platforms do not show the
  // custom width, so there the stored choice is passed over.
  if (data.PicIsCustomSize && IsDevicePlatform()) Rb_Custom->setChecked(true);
  // A stored 0 means no size was kept; the page width set by SetPageWorker then stays.
  if (data.PicCustomSize != 0) Spin_Width->setValue(std::clamp(data.PicCustomSize, 1, 6000));
  Chk_OpenFolder->setChecked(data.IsPicAfterOpenFolder);
  Chk_Transparent->setChecked(data.IsPicTransparent);
  // The frame is taken only where its row is offered, so a choice stored from a phone project does
  // not carry over into a web one.
  Chk_Shell->setChecked(data.IsPicDisplayEquipment && Row_Shell->isVisibleTo(this));
  if (data.IsPicAllProject) Rb_Whole->setChecked(true);
  // Frame and border exclude each other: UpdateRules disables the border box while the frame is
  // on, so the stored border is loaded only without a frame.
  if (!Chk_Shell->isChecked()) Chk_Border->setChecked(data.IsPicAddBorder);
  Chk_OutComs->setChecked(data.IsPicIncludeOutComs && Row_Shell->isVisibleTo(this));
  Chk_Comment->setChecked(data.IsPicIncludeCommentComs);
  // Any other stored extension leaves PNG checked.
  if (data.PicPictureExtension.compare(QStringLiteral(".jpg"), Qt::CaseInsensitive) == 0) Rb_JPG->setChecked(true);
  // A stored 0 keeps the default of 80, and the spin box cuts the rest to its range, so 30 is
  // shown as 50.
  if (data.PicPictureQuality != 0) Spin_Quality->setValue(data.PicPictureQuality);
  Chk_ChildPage->setChecked(data.IsPicIncludeChildPage);
  const TFeskPlatform platform = Platform();
  const bool webOrBlank = platform == TFeskPlatform::MtWeb || platform == TFeskPlatform::MtBlank;
  // Web and blank projects follow the stored choice; on the other platforms the box is checked
  // whatever was stored.
  Chk_OnlyValidRect->setChecked(data.IsPicEffectiveArea || !webOrBlank);
  Chk_HidePage->setChecked(data.IsShowHideNode);
  Chk_PageParentHidden->setChecked(data.IsShowNodeParentHidden);
  Spin_Margin[0]->setValue(data.PicMarginLeft);
  Spin_Margin[1]->setValue(data.PicMarginTop);
  Spin_Margin[2]->setValue(data.PicMarginRight);
  Spin_Margin[3]->setValue(data.PicMarginBottom);
  // Repeats the zeroing of SetPageWorker, because the stored margins have just been written over
  // it.
  if (platform == TFeskPlatform::MtWeb) {
    Spin_Margin[0]->setValue(0);
    Spin_Margin[2]->setValue(0);
  }
  FApplying = false;
  // Makes up for the muted Rb_Whole handler, so FExportScope follows the radio buttons just
  // loaded.
  ChangeScope();
}

// Brings dependent widgets in line with the current choices. Safe to repeat: a second run with the
// same choices changes nothing, which ends the chain of signals it may start.
void TFrm_ExportImage::UpdateRules() {
  const bool jpg = Rb_JPG->isChecked();
  const bool shellShown = Row_Shell->isVisibleTo(this) && Chk_Shell->isChecked();
  Row_Quality->setVisible(jpg);
  if (jpg) {
    // JPG has no alpha channel, so transparency is switched off and locked.
    Chk_Transparent->setChecked(false);
    Chk_Transparent->setEnabled(false);
  } else if (shellShown) {
    Chk_Transparent->setChecked(false);
    Chk_Transparent->setEnabled(false);
  } else {
    // The stored choice comes back only on the step from disabled to enabled. Without that test
    // each run would overwrite what the user has just clicked.
    if (!Chk_Transparent->isEnabled()) Chk_Transparent->setChecked(GetAppOption().ExportData().IsPicTransparent);
    Chk_Transparent->setEnabled(true);
  }
  Chk_Border->setEnabled(!Chk_Shell->isChecked());
  // When hidden pages are exported anyway, the finer choice about hidden parents has no effect;
  // UpdateCount does not read it then either.
  Chk_PageParentHidden->setEnabled(!Chk_HidePage->isChecked());
  // Margins can be edited only while the export is cut to the valid area.
  for (QSpinBox* spin : Spin_Margin) spin->setEnabled(Chk_OnlyValidRect->isChecked());
}

void TFrm_ExportImage::UpdateOkButton() { ButtonOK()->setEnabled(!Edt_Path->text().trimmed().isEmpty()); }

// Picks a folder that exists: the given text first, then the stored folder, then Documents.
QString TFrm_ExportImage::ChooseFolder(const QString& AText) const {
  QString folder = AText.trimmed();
  if (folder.isEmpty()) folder = GetAppOption().ExportData().PicTargetDir;
  if (folder.isEmpty()) folder = DocumentsFolder();
  const QFileInfo info(folder);
  // A path that looks like a file is cut to its folder, so "/work/out/page.png" gives "/work/out".
  // An existing folder with a dot in its name is kept whole.
  if (!info.suffix().isEmpty() && !info.isDir()) folder = info.absolutePath();
  // Checked last, so a stored folder that has since been deleted also falls back to Documents.
  if (!QFileInfo(folder).isDir()) folder = DocumentsFolder();
  return QDir::cleanPath(folder);
}

void TFrm_ExportImage::UpdateCount() {
  // A path typed with a file's extension is cut to its folder; a folder not
  // made yet stays as typed (the export makes it).
  const QString typed = Edt_Path->text().trimmed();
  const QFileInfo info(typed);
  if (!typed.isEmpty() && !info.suffix().isEmpty() && !info.isDir()) Edt_Path->setText(QDir::cleanPath(info.absolutePath()));
  int count = 0;
  IProjectDisplay* display = FProjectManager != nullptr ? FProjectManager->Display() : nullptr;
  // Limits the node count below to pages.
  const TNodeDataTypes pages{TNodeDataType::ndtPageData};
  if (FExportScope == TProjectTreeScope::esSelNodes) {
    Chk_ChildPage->show();
    if (display != nullptr) {
      for (TFeskAbstractNode* node : display->GetSelectedPages()) {
        // With child pages on, each selected node contributes the page count of its branch;
        // otherwise it counts as one, so three selected nodes give 3.
        count += Chk_ChildPage->isChecked() ? node->GetAllNodeCount(true, false, pages) : 1;
      }
    }
  } else {
    // The whole project takes in child pages anyway, as GetSetting does, so the box is offered for
    // a selection only.
    Chk_ChildPage->hide();
    TFeskDocument* document = FProjectManager != nullptr ? FProjectManager->GetDocument() : nullptr;
    if (document != nullptr) {
      // With hidden pages included the full count is used; otherwise only the pages left after the
      // hidden ones are dropped, with the parent option passed on.
      count = Chk_HidePage->isChecked()
                  ? document->GetAllPageCount()
                  : static_cast<int>(document->GetAllPagesWithoutHide(Chk_PageParentHidden->isChecked()).size());
    }
  }
  // GetSetting hands this number on as TotalPages, so it is only as fresh as the last run of this
  // method.
  FPageNumbers = count;
  // The count of pages the export will write: nothing is exported yet.
  SetTitle(Msg(M::msgExportPictureCaption) + QStringLiteral(" - ") +
           (count == 1 ? Msg(M::msgExportOnePageToExport)
                       : FormatArgs(Msg(M::msgExportPagesToExport), {QString::number(count)})));
  UpdateOkButton();
}

// Works out the size the picture will have, derives a scale that fits the label, and has the
// worker's current page drawn with the options now chosen.
void TFrm_ExportImage::RefreshPreview() {
  if (!IsShow || FPageWorkerGuard == nullptr || FPageWorker->GetCurrentPage() == nullptr) return;
  const TFeskPlatform platform = Platform();
  const bool device = IsDevicePlatform();
  // Web counts as free here, unlike in SetPageWorker, because it too can be cut to the valid area
  // and has no frame.
  const bool free = platform == TFeskPlatform::MtWeb || platform == TFeskPlatform::MtBlank ||
                    platform == TFeskPlatform::MtCustom;
  // The page as the editor lays it out (a page may keep no size of its own).
  QSizeF size = FPageWorker->Content() != nullptr ? FPageWorker->Content()->LocalRect().size() : QSizeF();
  // Falls back to the project's page size when the worker has no content or an empty one.
  if (size.isEmpty()) size = FPageWorker->ProjectParams().PageShellSize;
  if (Chk_Shell->isChecked() && Row_Shell->isVisibleTo(this) && FPageWorker->ShellFrame() != nullptr &&
      !FPageWorker->ShellFrame()->ShellSize().isEmpty()) {
    // With a frame the picture is as large as the shell, so the scale must be taken from that.
    size = FPageWorker->ShellFrame()->ShellSize();
  }
  if (free && Chk_OnlyValidRect->isChecked()) {
    const QRect valid = FPageWorker->GetCurrentPage()->GetPageDocument()->GetValidRectWithXML();
    if (!valid.isEmpty()) {
      // A web page keeps the project's default width and is cut only at the bottom: a width of
      // 1200 and a valid area ending at 900 give 1200 x 900. The other free platforms take the
      // area's own size.
      size = platform == TFeskPlatform::MtWeb ? QSizeF(FPageWorker->ProjectParams().FDefaultPageSize.width(), valid.bottom())
                                              : QSizeF(valid.size());
    }
  }
  // Both sides divide the label's size next, so an empty page stops here and the old preview
  // stays.
  if (size.width() <= 0 || size.height() <= 0) return;
  // The smaller ratio makes both sides fit, and the 1.0 caps the drawing at full size. For a page
  // of 1120 x 660 the ratios are 0.5 and about 0.67, so it is drawn at 0.5.
  const float scale = static_cast<float>(
      std::min({1.0, Img_Preview->width() / size.width(), Img_Preview->height() / size.height()}));
  // One options object serves every refresh, so a choice that is off must be written too, or the
  // last value would stay.
  TExportOptions& o = *FOptions;
  o.Scale = scale;
  o.SetBitmapType(Rb_JPG->isChecked() ? TBitmapType::BtJPG : TBitmapType::BtPNG);
  o.SetIsTransparentBackground(Chk_Transparent->isChecked());
  o.IsIncludeBorderLine = device && Chk_Border->isChecked();
  o.IsIncludeDeviceShell = !free && Chk_Shell->isChecked();
  o.IsIncludeCommentComs = Chk_Comment->isChecked();
  // Web includes these components whatever the box says; GetSetting applies the same rule.
  o.IsIncludeOverBoundsComs = platform == TFeskPlatform::MtWeb || Chk_OutComs->isChecked();
  o.IsIncludeOverBoundsCommentComs = Chk_OutComs->isChecked() && Chk_Comment->isChecked();
  o.IsExportValidRect = Chk_OnlyValidRect->isChecked();
  o.Margin = QMarginsF(Spin_Margin[0]->value(), Spin_Margin[1]->value(), Spin_Margin[2]->value(), Spin_Margin[3]->value());
  o.ShellOS = Rb_ShellIOS->isChecked() ? TShellOS::SoIOS : TShellOS::SoAndroid;
  o.ShellDrawMode = TShellDrawMode::SmNormal;
  TAppRuntimeOptions::SetProperties(kFreezedWorker, true);
  QImage picture;
  try {
    picture = TExportBitmapUtil::SnapBitmapWithImg(FPageWorker, o);
  } catch (...) {
    TAppRuntimeOptions::SetProperties(kFreezedWorker, false);
    throw;
  }
  TAppRuntimeOptions::SetProperties(kFreezedWorker, false);
  // No picture was drawn, so the label is emptied rather than left with an outdated one.
  if (picture.isNull()) {
    Img_Preview->clear();
    return;
  }
  // Fits the finished picture to the label, whose proportions may differ. This step can also
  // enlarge: 280 x 220 fills the 560 x 440 label.
  Img_Preview->setPixmap(QPixmap::fromImage(
      picture.scaled(Img_Preview->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

// Translates the widgets into export settings. Hidden widgets keep their values, so several fields
// check the platform as well as the box.
TExportPictureSetting TFrm_ExportImage::GetSetting() const {
  TExportPictureSetting s;
  const TFeskPlatform platform = Platform();
  const bool device = IsDevicePlatform();
  const bool freeForm = platform == TFeskPlatform::MtBlank || platform == TFeskPlatform::MtCustom;
  s.FilePath = QDir::cleanPath(Edt_Path->text().trimmed());
  // With the custom width chosen none of the three buttons is checked, so the scale stays 1 and
  // CustomWidth carries the size.
  s.Scale = 1;
  for (int i = 0; i < 3; ++i) {
    if (Rb_Zoom[i]->isChecked()) s.Scale = static_cast<float>(i + 1);
  }
  // Blank and custom projects show no zoom row, so a zoom left checked there must not count.
  if (freeForm) s.Scale = 1;
  // 0 says that no custom width applies.
  s.CustomWidth = Rb_Custom->isChecked() && device ? Spin_Width->value() : 0;
  s.Transprant = Chk_Transparent->isChecked();
  s.CompleteOpenFolder = Chk_OpenFolder->isChecked();
  s.ShowFacade = Chk_Shell->isChecked() && platform != TFeskPlatform::MtWeb && platform != TFeskPlatform::MtBlank;
  s.AutoAddSerialNumber = FPageWorkerGuard != nullptr && FPageWorker->ProjectParams().FIsShowIndexTitle;
  s.AutoSortPage = true;
  s.Scope = FExportScope;
  s.TotalPages = FPageNumbers;
  s.AddBorder = device && Chk_Border->isChecked();
  s.IncludOutComs = Chk_OutComs->isChecked();
  s.IncludeCommentComs = Chk_Comment->isChecked();
  s.IncludeOutCommentComs = s.IncludOutComs && s.IncludeCommentComs;
  const bool jpg = Rb_JPG->isChecked();
  s.FileExtension = jpg ? QStringLiteral(".jpg") : QStringLiteral(".png");
  // PNG carries -1 in place of a quality.
  s.Quality = jpg ? Spin_Quality->value() : -1;
  // Has to follow the assignments from the boxes above, since it overrides both for web.
  if (platform == TFeskPlatform::MtWeb) {
    s.IncludOutComs = true;
    s.IncludeOutCommentComs = true;
  }
  // For the whole project ExportNodes returns only the main module, so its pages are reached as
  // children and this must be true.
  s.IncludeChildPage = FExportScope == TProjectTreeScope::esWhole || Chk_ChildPage->isChecked();
  s.OverrideSave = false;
  s.IsEffectiveArea = Chk_OnlyValidRect->isChecked();
  s.Margin = QMarginsF(Spin_Margin[0]->value(), Spin_Margin[1]->value(), Spin_Margin[2]->value(), Spin_Margin[3]->value());
  if (device) {
    s.ShellOS = Rb_ShellIOS->isChecked() ? TShellOS::SoIOS : TShellOS::SoAndroid;
    s.ShellDrawMode = TShellDrawMode::SmNormal;
  }
  s.IShowHidePage = Chk_HidePage->isChecked();
  s.IsShowPageParentHidden = Chk_PageParentHidden->isChecked();
  return s;
}

// The nodes to export: the main module alone for the whole project, else the selected pages as
// last refreshed by ChangeScope. The list is empty when the manager, document or display is
// missing.
TFeskNodeList TFrm_ExportImage::ExportNodes() const {
  if (FProjectManager == nullptr) return {};
  if (FExportScope == TProjectTreeScope::esWhole) {
    TFeskDocument* document = FProjectManager->GetDocument();
    return document != nullptr ? TFeskNodeList{document->GetMainModule()} : TFeskNodeList{};
  }
  IProjectDisplay* display = FProjectManager->Display();
  return display != nullptr ? display->GetSelectedPages() : TFeskNodeList{};
}

// Stores the choices for ApplyStartValues to load next time. The values are taken as the widgets
// hold them, without the platform checks of GetSetting.
void TFrm_ExportImage::SaveToHistory() const {
  TExportData& data = GetAppOption().ExportData();
  data.PicTargetDir = Edt_Path->text().trimmed();
  // With the custom width chosen no zoom button is checked, so 1 is stored and PicIsCustomSize
  // tells the two cases apart on loading.
  data.PicZoomScale = 1;
  for (int i = 0; i < 3; ++i) {
    if (Rb_Zoom[i]->isChecked()) data.PicZoomScale = i + 1;
  }
  data.PicIsCustomSize = Rb_Custom->isChecked();
  data.PicCustomSize = Spin_Width->value();
  data.IsPicTransparent = Chk_Transparent->isChecked();
  data.IsPicAfterOpenFolder = Chk_OpenFolder->isChecked();
  data.IsPicDisplayEquipment = Chk_Shell->isChecked();
  data.IsPicAllProject = Rb_Whole->isChecked();
  data.IsPicAddBorder = Chk_Border->isChecked();
  data.IsPicIncludeOutComs = Chk_OutComs->isChecked();
  data.IsPicIncludeCommentComs = Chk_Comment->isChecked();
  data.PicPictureExtension = Rb_JPG->isChecked() ? QStringLiteral(".jpg") : QStringLiteral(".png");
  // Kept for PNG as well, so the number set for JPG is there again when the user goes back to it.
  data.PicPictureQuality = Spin_Quality->value();
  data.IsPicIncludeChildPage = Chk_ChildPage->isChecked();
  data.IsPicEffectiveArea = Chk_OnlyValidRect->isChecked();
  data.PicMarginLeft = Spin_Margin[0]->value();
  data.PicMarginTop = Spin_Margin[1]->value();
  data.PicMarginRight = Spin_Margin[2]->value();
  data.PicMarginBottom = Spin_Margin[3]->value();
  data.IsShowHideNode = Chk_HidePage->isChecked();
  data.IsShowNodeParentHidden = Chk_PageParentHidden->isChecked();
}

}  // namespace tavlo
