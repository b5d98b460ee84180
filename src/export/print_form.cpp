/*
 * Shows the print dialog with a live preview and gathers the user's choices into a TPrintOption.
 * The dialog and the preview share that option by pointer: the handlers change a field and call
 * RepaintPreview, and the next paint reads it again. Printer, paper and output file go to the
 * printer service, while a page snapshot held by the dialog gives the preview its picture.
 * SetContents has to follow the construction, since it triggers the first snapshot and page count.
 * Accepting runs through done(), which checks the input, stores the settings for the next time and
 * only then closes the dialog.
 */
#include "export/print_form.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "editor/page_worker.h"
#include "export/fesk_printer.h"
#include "export/form_rows.h"
#include "foundation/app_option.h"
#include "foundation/conversions.h"
#include "foundation/message_strs.h"
#include "foundation/rounding.h"
#include "platform/printer_service.h"
#include "toolkit/alert.h"
#include "toolkit/graphics_utils.h"

namespace tavlo {

namespace {

using M = TFeskMessageID;
// Side length of the preview's own square space. Paint lays the sheet out in it and then stretches
// it to the widget's width and height.
constexpr double kSpace = 10000;

// One chooser shared by all print dialogs and set through SetPdfFileChooser. While it is empty,
// AskPdfFile opens the normal file dialog.
TPrintForm::TPdfFileChooser& PdfChooser() {
  static TPrintForm::TPdfFileChooser chooser;
  return chooser;
}

QString AskPdfFile(QWidget* AParent) {
  if (PdfChooser()) return PdfChooser()(AParent);
  QString name = QFileDialog::getSaveFileName(AParent, TPrinterService::PdfEntryName(), QString(),
                                              QStringLiteral("PDF (*.pdf)"));
  // An empty name means the user cancelled and must stay empty, because done() tests for that.
  // Otherwise "plan" becomes "plan.pdf", while "plan.PDF" is kept.
  if (!name.isEmpty() && !name.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) name += QStringLiteral(".pdf");
  return name;
}

// Drops typed characters outside the allowed set; pasted text is checked by
// the box's handler.
class TCharFilter : public QObject {
 public:
  TCharFilter(const QString& AAllowed, QObject* AParent) : QObject(AParent), FAllowed(AAllowed) {}
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override {
    if (AEvent->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(AEvent);
      const QString text = key->text();
      // Shortcuts with Ctrl, such as copy and paste, have to reach the edit box whatever letter
      // they carry.
      if (key->modifiers().testFlag(Qt::ControlModifier)) return false;
      // Returning true swallows the key. Keys without printable text, such as Backspace or the
      // arrows, fall through, so editing goes on working.
      if (!text.isEmpty() && text.at(0).isPrint() && !FAllowed.contains(text.at(0))) return true;
    }
    return QObject::eventFilter(AWatched, AEvent);
  }

 private:
  QString FAllowed;
};

using form_rows::Add;
using form_rows::Row;

// Six significant digits hide the rounding of a float: 2.54 is held as about 2.53999996 but is
// shown as 2.54.
QString MarginText(float AValue) { return QString::number(double(AValue), 'g', 6); }

// The portrait sheet of the printer service in device units.
QSizeF PortraitSheet(TPrinterService& AService) {
  QSizeF sheet = AService.PageSize();
  // The service may report either orientation, so the longer side is made the height here. Callers
  // then transpose once for landscape, without having to know what the service returned.
  if (sheet.width() > sheet.height()) sheet.transpose();
  return sheet;
}

}  // namespace

// The option is not copied. It must stay alive as long as the preview does, because each paint
// reads through the pointer.
TPrintPreview::TPrintPreview(TPrintOption* APrintOption, QWidget* AParent)
    : QWidget(AParent), FPrintOption(APrintOption) {
  setObjectName(QStringLiteral("PrintPreview"));
}

void TPrintPreview::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  TPrinterService& service = GetPrinterService();
  // Paint gets the sheet, the resolution and the picture as arguments and reads no field of the
  // widget, so its drawing depends on these inputs alone.
  Paint(painter, QSizeF(size()), *FPrintOption, PortraitSheet(service), service.Resolution(), FBitmap);
}

void TPrintPreview::Paint(QPainter& APainter, const QSizeF& ASize, const TPrintOption& AOption, QSizeF ASheet,
                          int ADpi, const QImage* ABitmap) {
  // Rectangles pass through up to two mappings: toSpace takes sheet units to the preview's space,
  // and toControl takes that space to widget coordinates.
  const double sx = ASize.width() / kSpace;
  const double sy = ASize.height() / kSpace;
  const auto toControl = [&](const QRectF& r) {
    return QRectF(QPointF(r.left() * sx, r.top() * sy), QPointF(r.right() * sx, r.bottom() * sy));
  };
  APainter.fillRect(QRectF(QPointF(0, 0), ASize), QColor(0xFFE5E5E5));
  // The sheet as the job prints it, with the picture placed as the job places it.
  if (PrintSheetOrientation(AOption) == QPageLayout::Landscape) ASheet.transpose();
  // Without a picture an empty size goes into the layout, so the sheet is drawn in either case.
  const TPrintSheetLayout layout =
      LayoutPrintSheet(ASheet, ADpi, AOption, ABitmap != nullptr ? ABitmap->size() : QSize());
  // A sheet whose picture is turned is shown turned back, so the picture reads
  // upright: its right edge comes to the top.
  const QSizeF shown = layout.Turned ? ASheet.transposed() : ASheet;
  // The sheet is measured at 600 dpi (shrunk further when it would still not
  // fit), so every paper up to A3 shows whole with room around it.
  const double fit = std::min({600.0 / std::max(ADpi, 1), kSpace / std::max(shown.width(), 1.0),
                               kSpace / std::max(shown.height(), 1.0)});
  // Centres the sheet. A4 at 600 dpi is about 4961 units wide, fit is 1, and left becomes (10000 -
  // 4961) / 2 = 2519.5. At 1200 dpi the sheet has twice the units but fit is 0.5, so it lands in
  // the same place.
  const double left = std::clamp((kSpace - shown.width() * fit) / 2, 0.0, kSpace);
  const double top = std::clamp((kSpace - shown.height() * fit) / 2, 0.0, kSpace);
  // A rectangle on the printed sheet, in the preview's space.
  const auto toSpace = [&](const QRectF& r) {
    // A point (x, y) goes to (y, width - x). On a sheet 4961 wide, a rectangle from (100, 200) to
    // (1100, 700) becomes (200, 3861) to (700, 4861). The old right edge gives the new top, which
    // is why right() is used for it.
    const QRectF turned = layout.Turned ? QRectF(QPointF(r.top(), ASheet.width() - r.right()),
                                                 QPointF(r.bottom(), ASheet.width() - r.left()))
                                        : r;
    return QRectF(left + turned.left() * fit, top + turned.top() * fit, turned.width() * fit, turned.height() * fit);
  };
  QRectF sheet(QPointF(left, top), QPointF(kSpace - left, kSpace - top));
  sheet.adjust(0.5, 0.5, -0.5, -0.5);
  APainter.setPen(QPen(QColor(0xFF393939), 1));
  APainter.setBrush(Qt::white);
  APainter.drawRect(GetClearDrawRect(toControl(sheet)));
  // With no printable area left, only the blank sheet is shown; there is nothing to frame and
  // nowhere to put the picture.
  if (layout.Area.isEmpty()) return;
  const QRectF area = toSpace(layout.Area);
  QPen dash(QColor(0xFFB9B9B9), 1, Qt::DashLine);
  APainter.setPen(dash);
  APainter.setBrush(Qt::NoBrush);
  // The dashed frame is moved out by one on each side, so a picture that fills the area does not
  // cover it.
  APainter.drawRect(GetClearDrawRect(toControl(area).adjusted(-1, -1, 1, 1)));
  if (ABitmap == nullptr || ABitmap->isNull()) return;
  const QRectF placed = toSpace(layout.Placed);
  if (placed.isEmpty()) return;
  // Shrunk by averaging every pixel: a filtered draw samples a few pixels
  // only, and thin lines such as borders vanish from the small preview.
  const QRectF target = toControl(placed);
  // The target is in logical units, the averaging needs device pixels. A target of 200 by 100 on a
  // screen with ratio 2 is scaled to 400 by 200 and so stays sharp.
  const qreal ratio = APainter.device() != nullptr ? APainter.device()->devicePixelRatioF() : 1.0;
  const QSize pixels(std::max(1, int(std::lround(target.width() * ratio))),
                     std::max(1, int(std::lround(target.height() * ratio))));
  // Scaled beforehand only when at least one side shrinks; a picture that is no larger than its
  // target is left for the painter to enlarge. The minimum of one pixel above keeps a very thin
  // target from producing an empty image.
  const QImage shrunk = pixels.width() < ABitmap->width() || pixels.height() < ABitmap->height()
                            ? ABitmap->scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                            : *ABitmap;
  APainter.setRenderHint(QPainter::SmoothPixmapTransform);
  APainter.drawImage(target, shrunk);
}

// Builds the rows, fills them from the printer service and the stored settings, and connects the
// signals last. The order matters: while the boxes are being filled no handler runs, so each
// option field is set here by hand beside its box. A new setting needs both.
TPrintForm::TPrintForm(QWidget* AOwner, TFeskPageWorker* APageWorker, TPrintOption* APrintOption)
    : TFrm_Dialog(AOwner), FPageWorker(APageWorker), FPageWorkerGuard(APageWorker), FPrintOption(APrintOption) {
  setObjectName(QStringLiteral("PrintForm"));
  const auto T = [](M AId) { return Msg(AId); };
  TPrinterService& service = GetPrinterService();
  QWidget* area = ContentArea();
  auto* columns = new QHBoxLayout(area);
  columns->setContentsMargins(20, 10, 20, 10);
  auto* left = new QWidget(area);
  left->setFixedWidth(300);
  auto* rows = new QVBoxLayout(left);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(6);
  columns->addWidget(left, 0);
  FPrintPreview = new TPrintPreview(FPrintOption, area);
  columns->addWidget(FPrintPreview, 1);

  QWidget* r = Row(left, "Row_Scope");
  Add(r, new QLabel(T(M::msgScope), r), "Lab_Scope");
  Rad_Scope_Project = Add(r, new QRadioButton(T(M::msgWholeProject), r), "Rad_Scope_Project");
  Rad_Scope_Page = Add(r, new QRadioButton(T(M::msgPrintPrintCurrentOpenPage), r), "Rad_Scope_Page");
  auto* scopes = new QButtonGroup(r);
  scopes->addButton(Rad_Scope_Project);
  scopes->addButton(Rad_Scope_Page);
  rows->addWidget(r);
  Lbl_PageCount = new QLabel(left);
  Lbl_PageCount->setObjectName(QStringLiteral("Lbl_PageCount"));
  rows->addWidget(Lbl_PageCount);

  r = Row(left, "Row_Printer");
  Add(r, new QLabel(T(M::msgPrint), r), "Lab_Printer");
  cmb_Printer = Add(r, new QComboBox(r), "cmb_Printer");
  rows->addWidget(r);
  r = Row(left, "Row_Paper");
  Add(r, new QLabel(T(M::msgPrintPaperSize), r), "Lab_PaperSize");
  cmb_PaperSize = Add(r, new QComboBox(r), "cmb_PaperSize");
  rows->addWidget(r);

  r = Row(left, "Row_Orientation");
  Add(r, new QLabel(T(M::msgOrientation), r), "Lab_Orientation");
  rb_portrait = Add(r, new QRadioButton(T(M::msgPortrait), r), "rb_portrait");
  rb_landscape = Add(r, new QRadioButton(T(M::msgLandscape), r), "rb_landscape");
  auto* orientations = new QButtonGroup(r);
  orientations->addButton(rb_portrait);
  orientations->addButton(rb_landscape);
  rows->addWidget(r);
  chb_AutoRotate = new QCheckBox(T(M::msgPrintAutoRatate), left);
  chb_AutoRotate->setObjectName(QStringLiteral("chb_AutoRotate"));
  rows->addWidget(chb_AutoRotate);

  auto* marginLabel = new QLabel(T(M::msgMargin) + QStringLiteral("(cm)"), left);
  marginLabel->setObjectName(QStringLiteral("Lab_Margin"));
  rows->addWidget(marginLabel);
  auto* marginFilter = new TCharFilter(QStringLiteral(".0123456789"), this);
  // The four margin boxes share one filter for digits and the point. It sees typed keys only, so
  // MarginEdited still has to check the whole text.
  const auto marginBox = [&](QWidget* ARow, M ALabel, const char* AName) {
    Add(ARow, new QLabel(T(ALabel), ARow), "Lab_MarginSide");
    auto* edit = Add(ARow, new QLineEdit(ARow), AName);
    edit->installEventFilter(marginFilter);
    edit->setFixedWidth(60);
    return edit;
  };
  r = Row(left, "Row_MarginsTopBottom");
  edt_Top = marginBox(r, M::msgMarginTop, "edt_Top");
  edt_Bottom = marginBox(r, M::msgMarginBottom, "edt_Bottom");
  rows->addWidget(r);
  r = Row(left, "Row_MarginsLeftRight");
  edt_Left = marginBox(r, M::msgMarginLeft, "edt_Left");
  edt_Right = marginBox(r, M::msgMarginRight, "edt_Right");
  rows->addWidget(r);

  r = Row(left, "Row_Zoom");
  Add(r, new QLabel(T(M::msgPrintPrintScaleTitle), r), "Lab_Zoom");
  SpinBox_Scale = Add(r, new QSpinBox(r), "SpinBox_Scale");
  SpinBox_Scale->setRange(1, 1000);
  Add(r, new QLabel(QStringLiteral("(%)"), r), "Lab_ZoomUnit");
  rows->addWidget(r);
  r = Row(left, "Row_Copies");
  Add(r, new QLabel(T(M::msgPrintCopies), r), "Lab_Copies");
  edt_Copies = Add(r, new QLineEdit(r), "edt_Copies");
  edt_Copies->installEventFilter(new TCharFilter(QStringLiteral("0123456789"), this));
  rows->addWidget(r);

  Lay_ImageScale = Row(left, "Lay_ImageScale");
  Add(Lay_ImageScale, new QLabel(T(M::msgPrintImageScaleTitle), Lay_ImageScale), "Lab_ImageScale");
  RadioBtn_OneScale = Add(Lay_ImageScale, new QRadioButton(QStringLiteral("1x"), Lay_ImageScale), "RadioBtn_OneScale");
  RadioBtn_TwoScale = Add(Lay_ImageScale, new QRadioButton(QStringLiteral("2x"), Lay_ImageScale), "RadioBtn_TwoScale");
  RadioBtn_ThreeScale =
      Add(Lay_ImageScale, new QRadioButton(QStringLiteral("3x"), Lay_ImageScale), "RadioBtn_ThreeScale");
  auto* scales = new QButtonGroup(Lay_ImageScale);
  scales->addButton(RadioBtn_OneScale);
  scales->addButton(RadioBtn_TwoScale);
  scales->addButton(RadioBtn_ThreeScale);
  rows->addWidget(Lay_ImageScale);
  r = Row(left, "Row_Position");
  Add(r, new QLabel(T(M::msgPrintLocationTitle), r), "Lab_Position");
  chk_Align = Add(r, new QCheckBox(T(M::msgCenter), r), "chk_Align");
  rows->addWidget(r);
  rows->addStretch(1);

  SetTitle(T(M::msgPrint));
  resize(785, 550);
  DoCreateInitia({TDialogButtonType::BtOk, TDialogButtonType::BtCancel},
                 {TDialogShortKeyType::StReturn, TDialogShortKeyType::StEscape}, false);
  ButtonOK()->setStyleSheet(QStringLiteral("QPushButton { background: #F95555; color: white; border: none; }"));

  // Printers, the active one chosen.
  FPaperSizeList = PrintPaperSizes();
  cmb_Printer->addItems(service.PrinterNames());
  cmb_Printer->setCurrentText(service.ActivePrinter());
  FPrintOption->FOrientation = service.Orientation();
  for (const TPrintPaperSize& paper : FPaperSizeList) cmb_PaperSize->addItem(paper.Name());
  // Without an A4 entry findText gives -1, which clears the box and which ApplyPaper ignores. The
  // paper is applied by a direct call because the box's signal is not connected yet.
  const int a4 = cmb_PaperSize->findText(QStringLiteral("A4"));
  cmb_PaperSize->setCurrentIndex(a4);
  ApplyPaper(a4);
  (FPrintOption->FPrintType == TPrintType::PtCurrentPage ? Rad_Scope_Page : Rad_Scope_Project)->setChecked(true);

  TPrintData& data = GetAppOption().Print();
  SpinBox_Scale->setValue(data.ZoomScale);
  FPrintOption->FZoomScale = data.ZoomScale;
  chk_Align->setChecked(data.IsCenterLocation);
  FPrintOption->FPositionCenter = data.IsCenterLocation;
  const int scale = StoredImageScale(data.ImgScale);
  (scale == 1 ? RadioBtn_OneScale : scale == 3 ? RadioBtn_ThreeScale : RadioBtn_TwoScale)->setChecked(true);
  FPrintOption->FImageScale = float(scale);
  const std::pair<QLineEdit*, float> margins[] = {
      {edt_Left, data.MarginLeft}, {edt_Top, data.MarginTop}, {edt_Right, data.MarginRight}, {edt_Bottom, data.MarginBottom}};
  // A negative stored margin is shown as 0, and the same limit is applied to the option below, so
  // that box and option agree.
  for (const auto& [edit, value] : margins) edit->setText(MarginText(std::max(value, 0.0f)));
  FPrintOption->FMarginLeft = std::max(data.MarginLeft, 0.0f);
  FPrintOption->FMarginTop = std::max(data.MarginTop, 0.0f);
  FPrintOption->FMarginRight = std::max(data.MarginRight, 0.0f);
  FPrintOption->FMarginBottom = std::max(data.MarginBottom, 0.0f);
  FPrintOption->FCopies = std::max(data.Copies, 1);
  edt_Copies->setText(QString::number(FPrintOption->FCopies));
  // Auto-rotation is on each time the dialog opens and is not among the stored settings. The two
  // orientation buttons are disabled to match, since AutoRotateChanged is not connected yet.
  chb_AutoRotate->setChecked(true);
  FPrintOption->FAutoRotate = true;
  rb_portrait->setEnabled(false);
  rb_landscape->setEnabled(false);

  // One connection covers both scope buttons: choosing the page button switches this one off,
  // which also fires toggled.
  connect(Rad_Scope_Project, &QRadioButton::toggled, this, [this](bool AOn) {
    FPrintOption->FPrintType = AOn ? TPrintType::PtProject : TPrintType::PtCurrentPage;
    RefreshScopeInfo();
    RepaintPreview();
  });
  connect(cmb_Printer, &QComboBox::currentTextChanged, this, [this](const QString& AName) {
    // The printer is switched first and the paper applied afterwards, so the chosen page size is
    // sent to the service again under the new printer.
    GetPrinterService().SetActivePrinter(AName);
    ApplyPaper(cmb_PaperSize->currentIndex());
  });
  connect(cmb_PaperSize, &QComboBox::currentIndexChanged, this, [this](int AIndex) { ApplyPaper(AIndex); });
  const auto orientation = [this](QPageLayout::Orientation AValue) {
    FPrintOption->FOrientation = AValue;
    chk_Align->setText(Msg(M::msgMiddle));
    RepaintPreview();
  };
  // clicked and not toggled, so that only the user's own choice runs this handler; the setChecked
  // calls in AutoRotateChanged do not.
  connect(rb_portrait, &QRadioButton::clicked, this, [orientation] { orientation(QPageLayout::Portrait); });
  connect(rb_landscape, &QRadioButton::clicked, this, [orientation] { orientation(QPageLayout::Landscape); });
  connect(chb_AutoRotate, &QCheckBox::toggled, this, [this] { AutoRotateChanged(); });
  connect(chk_Align, &QCheckBox::toggled, this, [this](bool AOn) {
    FPrintOption->FPositionCenter = AOn;
    RepaintPreview();
  });
  connect(SpinBox_Scale, &QSpinBox::valueChanged, this, [this](int AValue) {
    FPrintOption->FZoomScale = AValue;
    RepaintPreview();
  });
  const std::pair<QRadioButton*, float> scaleButtons[] = {
      {RadioBtn_OneScale, 1.0f}, {RadioBtn_TwoScale, 2.0f}, {RadioBtn_ThreeScale, 3.0f}};
  for (const auto& [button, value] : scaleButtons) {
    connect(button, &QRadioButton::toggled, this, [this, v = value](bool AOn) {
      // A change of scale toggles two buttons, one off and one on. Only the one switched on may
      // write its value.
      if (!AOn) return;
      FPrintOption->FImageScale = v;
      RepaintPreview();
    });
  }
  // The margins are read when editing ends and not at each key, so a half-typed value is not
  // judged. Each box passes the option field it belongs to by reference.
  connect(edt_Left, &QLineEdit::editingFinished, this, [this] { MarginEdited(edt_Left, FPrintOption->FMarginLeft); });
  connect(edt_Top, &QLineEdit::editingFinished, this, [this] { MarginEdited(edt_Top, FPrintOption->FMarginTop); });
  connect(edt_Right, &QLineEdit::editingFinished, this, [this] { MarginEdited(edt_Right, FPrintOption->FMarginRight); });
  connect(edt_Bottom, &QLineEdit::editingFinished, this,
          [this] { MarginEdited(edt_Bottom, FPrintOption->FMarginBottom); });
  connect(edt_Copies, &QLineEdit::textChanged, this, [this] { CopiesEdited(); });
  RepaintPreview();
}

TPrintForm::~TPrintForm() = default;

void TPrintForm::SetPdfFileChooser(TPdfFileChooser AChooser) { PdfChooser() = std::move(AChooser); }

void TPrintForm::ApplyPaper(int AIndex) {
  // Covers -1, which the box reports when nothing is selected.
  if (AIndex < 0 || AIndex >= FPaperSizeList.size()) return;
  // The option points into FPaperSizeList instead of holding a copy. Changing the list while the
  // option is in use would leave that pointer invalid.
  FPrintOption->FPrintPaperSize = &FPaperSizeList[AIndex];
  GetPrinterService().SetPageSize(FPaperSizeList[AIndex].PageSizeId());
  RepaintPreview();
}

void TPrintForm::SetContents(const TFeskNodeList& AContents) {
  // An empty list is ignored, so the contents and the snapshot set before remain.
  if (AContents.isEmpty()) return;
  FContents = AContents;
  // The guard is tested before FPageWorker is used, because the plain pointer would not show that
  // the worker is gone. Without a worker the platform counts as web, and the image scale row stays
  // visible.
  const TFeskPlatform platform =
      FPageWorkerGuard != nullptr ? FPageWorker->ProjectParams().FeskPlatform : TFeskPlatform::MtWeb;
  Lay_ImageScale->setVisible(platform != TFeskPlatform::MtBlank && platform != TFeskPlatform::MtCustom);
  RefreshScopeInfo();
}

// Counts the pages below the nodes in FContents, at any depth, but not those nodes themselves. A
// module holding one page with two subpages gives 3.
int TPrintForm::ProjectPageCount() const {
  int count = 0;
  std::function<void(TFeskAbstractNode*)> walk = [&](TFeskAbstractNode* ANode) {
    for (TFeskAbstractNode* child : ANode->GetNodeItems()) {
      if (dynamic_cast<TFeskPage*>(child) != nullptr) ++count;
      walk(child);
    }
  };
  for (TFeskAbstractNode* node : FContents) walk(node);
  return count;
}

void TPrintForm::MakeSnapshot() {
  FBitmap = QImage();
  const bool current = FPrintOption->FPrintType == TPrintType::PtCurrentPage;
  // The project scope also shows the currently open page as its sample, provided the contents hold
  // at least one page. Without a worker there is no picture.
  if (FPageWorkerGuard != nullptr && (current || ProjectPageCount() > 0)) {
    FBitmap = PrintPageSnapshot(FPageWorker, FPageWorker->GetCurrentPage(), FPrintOption->FImageScale).Image;
  }
  // The preview receives the address of FBitmap, not a copy. Null stands for no picture, so the
  // preview need not handle an empty image from here.
  FPrintPreview->SetBitmap(FBitmap.isNull() ? nullptr : &FBitmap);
  FPrintOption->FOrientation = GetOrientationByBitmap(FBitmap.isNull() ? nullptr : &FBitmap, 1);
}

void TPrintForm::RefreshScopeInfo() {
  MakeSnapshot();
  // The current-page scope is one page by definition. The singular text is used for exactly 1, so
  // an empty project shows 0 with the plural text.
  const int count = FPrintOption->FPrintType == TPrintType::PtProject ? ProjectPageCount() : 1;
  Lbl_PageCount->setText(FormatArgs(Msg(count == 1 ? M::msgPrintSinglePage : M::msgPrintMultiPages),
                                    {QString::number(count)}));
}

void TPrintForm::AutoRotateChanged() {
  const QImage* bitmap = FBitmap.isNull() ? nullptr : &FBitmap;
  // The picture decides the orientation in both cases. When auto-rotation is switched off, this
  // value becomes the starting point for the manual choice and selects the button to check.
  FPrintOption->FOrientation = GetOrientationByBitmap(bitmap, 1);
  if (chb_AutoRotate->isChecked()) {
    FPrintOption->FAutoRotate = true;
    for (QRadioButton* b : {rb_portrait, rb_landscape}) {
      b->setEnabled(false);
      b->setAutoExclusive(false);
      b->setChecked(false);
      b->setAutoExclusive(true);
    }
  } else {
    FPrintOption->FAutoRotate = false;
    rb_portrait->setEnabled(true);
    rb_landscape->setEnabled(true);
    (FPrintOption->FOrientation == QPageLayout::Landscape ? rb_landscape : rb_portrait)->setChecked(true);
  }
  RepaintPreview();
}

// AValue is the option's own field. An empty box counts as 0; text that is no number, or a
// negative one, puts the last accepted value back. With 2.5 stored, typing 1.2.3 brings back 2.5.
void TPrintForm::MarginEdited(QLineEdit* AEdit, float& AValue) {
  const QString text = AEdit->text().trimmed();
  bool ok = true;
  const double value = text.isEmpty() ? 0.0 : text.toDouble(&ok);
  if (!ok || value < 0) {
    AEdit->setText(MarginText(AValue));
  } else {
    AValue = float(value);
  }
  RepaintPreview();
}

void TPrintForm::CopiesEdited() {
  bool ok = false;
  // Runs at every change of the text. An empty box or a number too large for an int fails here and
  // is replaced by the last accepted count, while 0 is accepted for now and raised to 1 in done().
  const int value = edt_Copies->text().toInt(&ok);
  if (!ok) {
    // Without the blocker, setText would fire textChanged and enter this method again.
    const QSignalBlocker block(edt_Copies);
    edt_Copies->setText(QString::number(FPrintOption->FCopies));
  } else {
    FPrintOption->FCopies = value;
  }
  RepaintPreview();
}

void TPrintForm::RepaintPreview() {
  if (FPrintPreview != nullptr) FPrintPreview->update();
}

// Each early return skips the base call, so the dialog stays open and the user can correct the
// input. Cancelling goes straight to the base class and stores nothing.
void TPrintForm::done(int AResult) {
  if (AResult == QDialog::Accepted) {
    // Boxes still being edited count as they stand.
    for (QLineEdit* edit : {edt_Left, edt_Top, edt_Right, edt_Bottom}) emit edit->editingFinished();
    TPrinterService& service = GetPrinterService();
    if (service.IsPrinting()) {
      TAlert::Ok(Msg(M::msgPrintCurrentPrinting));
      return;
    }
    // Built in the same way as the sheet in the preview, so the margins are checked against the
    // orientation the user sees.
    QSizeF sheet = PortraitSheet(service);
    if (PrintSheetOrientation(*FPrintOption) == QPageLayout::Landscape) sheet.transpose();
    const QString refusal = MarginsRefusal(sheet, service.Resolution(), *FPrintOption);
    if (!refusal.isEmpty()) {
      TAlert::Ok(refusal);
      return;
    }
    if (FPrintOption->FCopies < 1) {
      FPrintOption->FCopies = 1;
      edt_Copies->setText(QStringLiteral("1"));
    }
    // The file name is asked for after the other checks, so nobody picks a file for a job that is
    // then refused. Cancelling returns to the dialog before any setting is stored.
    if (service.IsPdfEntry()) {
      const QString file = AskPdfFile(this);
      if (file.isEmpty()) return;
      service.SetOutputFileName(file);
    }
    // The margins and copies come from the option, where the handlers have already checked them,
    // and not from the text boxes. Paper size and auto-rotation are not stored here.
    TPrintData& data = GetAppOption().Print();
    data.ZoomScale = SpinBox_Scale->value();
    data.IsCenterLocation = chk_Align->isChecked();
    data.ImgScale = RadioBtn_OneScale->isChecked() ? 1 : RadioBtn_ThreeScale->isChecked() ? 3 : 2;
    data.MarginLeft = FPrintOption->FMarginLeft;
    data.MarginTop = FPrintOption->FMarginTop;
    data.MarginRight = FPrintOption->FMarginRight;
    data.MarginBottom = FPrintOption->FMarginBottom;
    data.Copies = FPrintOption->FCopies;
    GetAppOption().Save();
  }
  TFrm_Dialog::done(AResult);
}

}  // namespace tavlo
