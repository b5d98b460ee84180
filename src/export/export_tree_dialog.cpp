/*
 * Previews the page tree in one of seven kinds and writes the previewed content to a file. A
 * change of kind, scope or hidden-node option runs Rebuild, which raises the matching preview
 * widget, passes it the scope and lets it build from EntryNode; colours, theme and gradient are
 * then laid over the built diagram without a new build. Saving works from that last build: the
 * label's text for the text kinds, the diagram worker for the picture kinds. Stored options are
 * loaded on the first show, before anything is built, and written back once when the dialog ends.
 */
#include "export/export_tree_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QScreen>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "document/fesk_document.h"
#include "document/project_displays.h"
#include "document/project_manager.h"
#include "export/page_tree_writers.h"
#include "foundation/app_option.h"
#include "foundation/errors.h"
#include "foundation/message_strs.h"
#include "foundation/rounding.h"
#include "foundation/shell.h"
#include "properties/combo_color_box.h"
#include "toolkit/alert.h"

namespace tavlo {

namespace {

using M = TFeskMessageID;
using namespace sitemap;

// The position is the kind number, which is also the list row, the FDemos index and the place in
// KindExtension's table. Kinds 0 and 1 must stay the diagrams and 3 the CSV, because other code
// tests those numbers.
const M kKindTexts[TFrm_ExportTree::kKindCount] = {
    M::msgExportTreeKind_TreeView, M::msgExportTreeKind_MindMap, M::msgExportTreeKind_Text,
    M::msgExportTreeKind_Csv,      M::msgExportTreeKind_Html,    M::msgExportTreeKind_MarkDown,
    M::msgExportTreeKind_XML};

// One chooser shared by all dialogs, created on first use. While it is empty, ExportClick asks
// through the normal file dialog.
TFrm_ExportTree::TSaveFileChooser& SaveChooser() {
  static TFrm_ExportTree::TSaveFileChooser chooser;
  return chooser;
}

}  // namespace

TCustomDemo::TCustomDemo(int AKind, QWidget* AParent) : QWidget(AParent), FKind(AKind) {}

// DoBuild reads the stored flag, so it is set first. Built is emitted even when a diagram found no
// entry and kept its old picture.
void TCustomDemo::Build(bool, bool AIsShowHideNode) {
  FIsShowHideNode = AIsShowHideNode;
  DoBuild();
  emit Built();
}

// For a selection, the first selected page alone becomes the root, however many are selected. Null
// stands for no project, document, display or selection, so every DoBuild has to expect it.
const TFeskAbstractNode* TCustomDemo::EntryNode() const {
  if (FProject == nullptr || FProject->GetDocument() == nullptr) return nullptr;
  if (FScope) return FProject->GetDocument()->GetMainModule();
  IProjectDisplay* display = FProject->Display();
  if (display == nullptr) return nullptr;
  try {
    display->RefreshSelectedPages();
    const TFeskNodeList selected = display->GetSelectedPages();
    return selected.isEmpty() ? nullptr : selected.first();
  } catch (const std::exception&) {
    // A failing selection counts as an empty one, so the exception does not escape into the Qt
    // event that asked for the preview.
    return nullptr;
  }
}

TTextDemo::TTextDemo(int AKind, QWidget* AParent) : TCustomDemo(AKind, AParent), FTextControl(new QLabel(this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(10, 10, 0, 0);
  layout->addWidget(FTextControl);
  FTextControl->setObjectName(QStringLiteral("FTextControl"));
  FTextControl->setWordWrap(false);
  // Left to guess, QLabel would render the HTML kind as rich text; plain text shows the markup
  // itself.
  FTextControl->setTextFormat(Qt::PlainText);
  FTextControl->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // A fixed-pitch face keeps characters in line from row to row.
  QFont font(QStringLiteral("courier new"));
  font.setPixelSize(14);
  FTextControl->setFont(font);
}

// A null entry goes on to the writers, so the old text is replaced; a diagram keeps its old
// picture in that case. The numbers are the kinds, and 6 takes the default branch.
void TTextDemo::DoBuild() {
  const TFeskAbstractNode* entry = EntryNode();
  QString text;
  switch (FKind) {
    case 2: text = WriteTreeText(entry, FIsShowHideNode); break;
    case 3: text = WriteTreeCsv(entry, FIsShowHideNode); break;
    case 4: text = WriteTreeHtml(entry, FIsShowHideNode); break;
    case 5: text = WriteTreeMarkdown(entry, FIsShowHideNode); break;
    default: text = WriteTreeXml(entry, FIsShowHideNode); break;
  }
  // Tabs as the preview shows them; the file gets the text itself.
  FTextControl->setText(text);
}

// Writes the label's text without building again, so project changes since the last Build are not
// in the file. An exception becomes error text, which gives the caller one way to see a failure.
QString TTextDemo::SaveToFile(const QString& AFileName) {
  try {
    return SaveTreeTextFile(Text(), AFileName);
  } catch (...) {
    return ExceptionMessage(std::current_exception());
  }
}

TDiagramDemo::TDiagramDemo(int AKind, TDiagramMode AMode, QWidget* AParent)
    : TCustomDemo(AKind, AParent), FMode(AMode) {
  FWorker.SetMode(AMode);
  FWorker.SetInnerPadding(4);
  FWorker.SetReadonly(true);
}

// Keeps FMode and the worker's mode equal. It calls neither Build nor update.
void TDiagramDemo::SetMode(TDiagramMode AMode) {
  FMode = AMode;
  FWorker.SetMode(AMode);
}

void TDiagramDemo::DoBuild() {
  const TFeskAbstractNode* entry = EntryNode();
  if (entry == nullptr) return;  // the picture before stays
  FWorker.SetEntryPage(entry);
  // The second argument is true for a selection and false for the whole project. The entry page
  // has to be set beforehand, as this call does not take it.
  FWorker.BuildFromProject(FIsShowHideNode, !FScope);
  update();
}

// Draws the worker's last build, centred where there is room. In a 1000 by 800 widget, a 2000 by
// 3000 canvas gets scale 0.5 and is 1500 high, so top is max(0, -350) = 0 and the lower part is
// cut off. A 400 by 200 canvas keeps scale 1 and starts at 300, 300.
void TDiagramDemo::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QSizeF canvas(Content().Width, Content().Height);
  // Nothing to draw, and a zero width would be a divisor below.
  if (canvas.isEmpty()) return;
  // Shrunk to the preview's width when wider; a tall diagram shows its top.
  const double scale = std::min(1.0, width() / canvas.width());
  const double top = std::max(0.0, (height() - canvas.height() * scale) / 2);
  // Translating before scaling keeps the offsets in widget pixels; the other way round they would
  // shrink with the diagram.
  painter.translate((width() - canvas.width() * scale) / 2, top);
  painter.scale(scale, scale);
  FWorker.Paint(painter);
}

QString TDiagramDemo::SaveToFile(const QString& AFileName) {
  try {
    // Rendered before the file is opened, so an exception here leaves the target untouched.
    const QImage image = RenderDiagram(FWorker, FTile);
    QSaveFile file(AFileName);
    if (!file.open(QIODevice::WriteOnly)) return file.errorString();
    // The image format follows the suffix of the chosen name, not the kind.
    if (!image.save(&file, QFileInfo(AFileName).suffix().toLatin1().constData())) {
      // Drops the partly written data, so a file already at the target stays as it was.
      file.cancelWriting();
      return QStringLiteral("The picture could not be encoded.");
    }
    // QSaveFile replaces the target only here; without the commit nothing would appear under the
    // chosen name.
    if (!file.commit()) return file.errorString();
    return {};
  } catch (...) {
    return ExceptionMessage(std::current_exception());
  }
}

// Creates the controls with neutral values and connects them last, so the initial checks and
// colours set off no handler. The child widgets belong to their Qt parents, so the destructor has
// nothing to delete.
TFrm_ExportTree::TFrm_ExportTree(QWidget* AOwner) : TFrm_Dialog(AOwner) {
  setObjectName(QStringLiteral("Frm_ExportTree"));
  const auto T = [](M AId) { return Msg(AId); };
  QWidget* area = ContentArea();
  auto* rows = new QVBoxLayout(area);
  rows->setContentsMargins(20, 10, 20, 10);
  auto* top = new QHBoxLayout();
  rows->addLayout(top, 1);
  Lst_Type = new QListWidget(area);
  Lst_Type->setObjectName(QStringLiteral("Lst_Type"));
  Lst_Type->setFixedWidth(180);
  top->addWidget(Lst_Type);

  auto* demoColumn = new QVBoxLayout();
  top->addLayout(demoColumn, 1);
  auto* infoBar = new QWidget(area);
  infoBar->setObjectName(QStringLiteral("Rect_Demo_top"));
  infoBar->setStyleSheet(QStringLiteral("#Rect_Demo_top { background: #C7C7C7; border: 1px solid #B9B9B9; }"));
  auto* infoLayout = new QHBoxLayout(infoBar);
  infoLayout->setContentsMargins(8, 4, 8, 4);
  Lab_DemoInfo = new QLabel(infoBar);
  Lab_DemoInfo->setObjectName(QStringLiteral("Lab_DemoInfo"));
  infoLayout->addWidget(Lab_DemoInfo);
  demoColumn->addWidget(infoBar);
  Rect_Demo = new QWidget(area);
  Rect_Demo->setObjectName(QStringLiteral("Rect_Demo"));
  Rect_Demo->setAttribute(Qt::WA_StyledBackground);
  Rect_Demo->setStyleSheet(QStringLiteral("#Rect_Demo { background: #FAFAFA; border: 1px solid #B9B9B9; }"));
  auto* stack = new QStackedLayout(Rect_Demo);
  demoColumn->addWidget(Rect_Demo, 1);
  // List row, stack page and FDemos entry are added in the same pass, which keeps their indexes
  // equal.
  for (int kind = 0; kind < kKindCount; ++kind) {
    Lst_Type->addItem(T(kKindTexts[kind]));
    Lst_Type->item(kind)->setSizeHint(QSize(160, 40));
    if (kind < 2) {
      FDemos[kind] = new TDiagramDemo(kind, kind == 0 ? TDiagramMode::dmTreeView : TDiagramMode::dmMindMap, Rect_Demo);
    } else {
      FDemos[kind] = new TTextDemo(kind, Rect_Demo);
    }
    stack->addWidget(FDemos[kind]);
  }

  Lay_Options_Diagram = new QWidget(area);
  Lay_Options_Diagram->setObjectName(QStringLiteral("Lay_Options_Diagram"));
  auto* options = new QHBoxLayout(Lay_Options_Diagram);
  options->setContentsMargins(0, 0, 0, 0);
  Chk_ShowBackground = new QCheckBox(T(M::msgShowBackground), Lay_Options_Diagram);
  Chk_ShowBackground->setObjectName(QStringLiteral("Chk_ShowBackground"));
  Lab_BackgroundColor = new QLabel(T(M::msgBackColor), Lay_Options_Diagram);
  Color_background = new TLsComboColorBox(Lay_Options_Diagram);
  Color_background->setObjectName(QStringLiteral("Color_background"));
  Color_background->SetIsUseGradient(false);
  // Transparency is left to Chk_ShowBackground, which sets the fill's alpha to 0 when it is off.
  Color_background->SetIsUseAlpha(false);
  Color_background->SetShowRecentColors(false);
  Color_background->SetShowFavoriteolors(false);
  Color_background->SetShowPicker(false);
  Color_background->setFixedSize(40, 24);
  Color_background->SetColor(0xFFFFFFFF);
  auto* themeLabel = new QLabel(T(M::msgTheme), Lay_Options_Diagram);
  Cmb_Theme = new QComboBox(Lay_Options_Diagram);
  Cmb_Theme->setObjectName(QStringLiteral("Cmb_Theme"));
  // The row is cast straight to TWorkerTheme and is also the number stored in the options, so a
  // new order here would change both the theme drawn and the meaning of saved settings.
  for (M id : {M::msgColorBlue, M::msgColorGreen, M::msgColorYellow, M::msgColorRed, M::msgColorGrey, M::msgColorBlack})
    Cmb_Theme->addItem(T(id));
  Chk_Gradient = new QCheckBox(T(M::msgGradient), Lay_Options_Diagram);
  Chk_Gradient->setObjectName(QStringLiteral("Chk_Gradient"));
  Chk_ShowBackground->setChecked(true);
  Chk_Gradient->setChecked(true);
  for (QWidget* w : std::initializer_list<QWidget*>{Chk_ShowBackground, Lab_BackgroundColor, Color_background,
                                                    themeLabel, Cmb_Theme, Chk_Gradient})
    options->addWidget(w);
  options->addStretch(1);
  rows->addWidget(Lay_Options_Diagram);

  auto* settings = new QWidget(area);
  settings->setObjectName(QStringLiteral("Rect_Setting"));
  auto* line = new QHBoxLayout(settings);
  line->setContentsMargins(0, 0, 0, 0);
  line->addWidget(new QLabel(T(M::msgScope), settings));
  Rad_Whole = new QRadioButton(T(M::msgWholeProject), settings);
  Rad_Whole->setObjectName(QStringLiteral("Rad_Whole"));
  Rad_Sel = new QRadioButton(T(M::msgCurrentSelection), settings);
  Rad_Sel->setObjectName(QStringLiteral("Rad_Sel"));
  // Gives both scope buttons one signal. Neither is checked here: showEvent switches on the stored
  // one, and that change starts the first build.
  auto* scopes = new QButtonGroup(settings);
  scopes->addButton(Rad_Whole);
  scopes->addButton(Rad_Sel);
  Chk_OpenFolder = new QCheckBox(T(M::msgExportCompleteOpenFolder), settings);
  Chk_OpenFolder->setObjectName(QStringLiteral("Chk_OpenFolder"));
  Chk_OpenFile = new QCheckBox(T(M::msgExportCompleteOpenFile), settings);
  Chk_OpenFile->setObjectName(QStringLiteral("Chk_OpenFile"));
  Chk_ShowHideNode = new QCheckBox(T(M::msgProjectShowOrHideNode), settings);
  Chk_ShowHideNode->setObjectName(QStringLiteral("Chk_ShowHideNode"));
  for (QWidget* w : std::initializer_list<QWidget*>{Rad_Whole, Rad_Sel, Chk_OpenFolder, Chk_OpenFile, Chk_ShowHideNode})
    line->addWidget(w);
  line->addStretch(1);
  rows->addWidget(settings);
  auto* buttons = new QHBoxLayout();
  buttons->addStretch(1);
  rows->addLayout(buttons);
  Btn_Export = new QPushButton(T(M::msgExport), settings);
  Btn_Export->setObjectName(QStringLiteral("Btn_Export"));
  Btn_Export->setStyleSheet(QStringLiteral("QPushButton { background: #F95555; color: white; border: none; padding: 6px 18px; }"));
  Btn_Close = new QPushButton(T(M::msgClose), settings);
  Btn_Close->setObjectName(QStringLiteral("Btn_Close"));
  Btn_Close->setStyleSheet(QStringLiteral("QPushButton { background: #E0E0E0; border: none; padding: 6px 18px; }"));
  buttons->addWidget(Btn_Export);
  buttons->addWidget(Btn_Close);

  SetTitle(T(M::msgExportProjectTree));
  const QRect screen = this->screen() != nullptr ? this->screen()->availableGeometry() : QRect(0, 0, 1280, 800);
  // With the 1280 by 800 fallback this gives 680, and the width becomes min(1020, 1240) = 1020.
  const int height = RoundHalfEvenInt(screen.height() * 0.85);
  // A screen narrower than 1.5 times that height still holds the whole dialog.
  resize(std::min(RoundHalfEvenInt(height * 1.5), screen.width() - 40), height);
  DoCreateInitia({}, {TDialogShortKeyType::StEscape}, false);

  // FShown holds back builds until showEvent has loaded the stored options.
  connect(Lst_Type, &QListWidget::currentRowChanged, this, [this] {
    if (FShown) Rebuild();
  });
  connect(scopes, &QButtonGroup::buttonToggled, this, [this](QAbstractButton* AButton, bool AOn) {
    // Both buttons change; only the one switched on acts.
    if (!AOn) return;
    FScope = AButton == Rad_Whole;
    if (FShown) Rebuild();
  });
  connect(Chk_ShowHideNode, &QCheckBox::toggled, this, [this] {
    if (FShown) Rebuild();
  });
  // The diagram options restyle the existing diagram, so they need no Rebuild.
  connect(Chk_ShowBackground, &QCheckBox::toggled, this, [this] { ApplyDiagramOptions(); });
  Color_background->OnChanged = [this](QObject*) { ApplyDiagramOptions(); };
  connect(Cmb_Theme, &QComboBox::currentIndexChanged, this, [this] { ApplyDiagramOptions(); });
  connect(Chk_Gradient, &QCheckBox::toggled, this, [this] { ApplyDiagramOptions(); });
  connect(Btn_Export, &QPushButton::clicked, this, [this] { ExportClick(); });
  connect(Btn_Close, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
}

TFrm_ExportTree::~TFrm_ExportTree() = default;

// Applies to every dialog, open ones included. An empty function brings the normal file dialog
// back.
void TFrm_ExportTree::SetSaveFileChooser(TSaveFileChooser AChooser) { SaveChooser() = std::move(AChooser); }

// Returns the extension without its dot. Numbers out of range are clamped: -1 gives png and 9
// gives xml.
QString TFrm_ExportTree::KindExtension(int AKind) {
  static const char* const kExt[kKindCount] = {"png", "png", "txt", "csv", "html", "md", "xml"};
  return QString::fromLatin1(kExt[std::clamp(AKind, 0, kKindCount - 1)]);
}

// Does not build. Set it before the dialog is shown; a later change reaches the preview at the
// next Rebuild.
void TFrm_ExportTree::SetProjectManager(TProjectManager* AProjectManager) {
  FProjectManager = AProjectManager;
  for (TCustomDemo* demo : FDemos) demo->SetProject(AProjectManager);
}

// Null when no row is current, since currentRow is then -1.
TCustomDemo* TFrm_ExportTree::CurrentDemo() const {
  const int row = Lst_Type->currentRow();
  return row >= 0 && row < kKindCount ? FDemos[row] : nullptr;
}

// Loads the stored options on the first show; later shows keep what the user has set. The order
// leads to a single build, at the end.
void TFrm_ExportTree::showEvent(QShowEvent* AEvent) {
  TFrm_Dialog::showEvent(AEvent);
  if (FShown) return;
  {
    const QSignalBlocker block(Lst_Type);
    Lst_Type->setCurrentRow(0);
  }
  const TExportData& data = GetAppOption().ExportData();
  Chk_OpenFolder->setChecked(data.IsTreeAfterOpenFolder);
  Chk_OpenFile->setChecked(data.IsTreeAfterOpenFile);
  {
    const QSignalBlocker block(Chk_ShowHideNode);
    Chk_ShowHideNode->setChecked(data.IsShowHideNode);
  }
  Color_background->SetColor(data.TreeBackgroundColor);
  Chk_ShowBackground->setChecked(data.IsTreeShowBackgrondColor);
  // A stored theme outside the list is brought to its nearest row: with six entries, 9 becomes 5
  // and -1 becomes 0.
  Cmb_Theme->setCurrentIndex(std::clamp(data.TreeBackgroundTheme, 0, Cmb_Theme->count() - 1));
  Chk_Gradient->setChecked(data.IsTreeGradient);
  // Must come before the scope button is switched on, or its handler would skip the build and the
  // preview would stay empty.
  FShown = true;
  QRadioButton* scope = data.TreeExportScope == TProjectTreeScope::esWhole ? Rad_Whole : Rad_Sel;
  // A button that is already on sends no signal, so the build is called directly.
  if (scope->isChecked()) Rebuild();
  else scope->setChecked(true);  // builds through the change
}

// Brings just the current kind up to date; the others get the present scope and hidden-node option
// when their row is chosen. The scope is set before Build because EntryNode reads it.
void TFrm_ExportTree::Rebuild() {
  TCustomDemo* demo = CurrentDemo();
  if (demo == nullptr) return;
  static_cast<QStackedLayout*>(Rect_Demo->layout())->setCurrentWidget(demo);
  demo->SetScope(FScope);
  demo->Build(false, Chk_ShowHideNode->isChecked());
  const int kind = demo->Kind();
  const QString text = Msg(kKindTexts[kind]);
  QString info = text;
  QColor colour(0xFF1A1A1A);
  if (auto* diagram = qobject_cast<TDiagramDemo*>(demo)) {
    Lay_Options_Diagram->show();
    // Needed after each build, because the gradient is set on the nodes of the tree just built.
    ApplyDiagramOptions();
    const double w = diagram->Content().Width;
    const double h = diagram->Content().Height;
    info = QStringLiteral("%1 (%2 * %3)").arg(text).arg(RoundHalfEvenInt(w)).arg(RoundHalfEvenInt(h));
    // A side above 6000 turns the size red as a hint; exactly 6000 does not, and the export is not
    // blocked.
    if (w > 6000 || h > 6000) colour = QColor(0xFFF95555);
  } else {
    Lay_Options_Diagram->hide();
    if (kind == 3) info += QStringLiteral(" (") + Msg(M::msgExportTreeCsvCanUseExcelOpen) + u')';
  }
  Lab_DemoInfo->setText(info);
  Lab_DemoInfo->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name()));
}

// Acts on the current diagram alone; Rebuild calls it again when another one is chosen. The colour
// controls are enabled or disabled first, so that also happens while a text kind is shown.
void TFrm_ExportTree::ApplyDiagramOptions() {
  auto* diagram = qobject_cast<TDiagramDemo*>(CurrentDemo());
  const bool shown = Chk_ShowBackground->isChecked();
  Color_background->setEnabled(shown);
  Lab_BackgroundColor->setEnabled(shown);
  if (diagram == nullptr) return;
  QColor fill = QColor::fromRgba(Color_background->Color());
  // The fill stays set but fully transparent, so the chosen colour remains in the control.
  if (!shown) fill.setAlpha(0);
  diagram->Content().Fill = fill;
  // A combo box without a current row reports -1, which is taken as the first theme.
  diagram->Worker().SetTheme(static_cast<TWorkerTheme>(std::max(0, Cmb_Theme->currentIndex())));
  const bool gradient = Chk_Gradient->isChecked();
  diagram->Worker().EnumItems(diagram->Worker().RootNode(), [gradient](TNode* N) { N->Style().IsGradient = gradient; });
  diagram->update();
}

// Saves what the preview last built and leaves the dialog open afterwards, so several kinds can be
// exported in turn. The folder and the file are opened only after a successful save.
void TFrm_ExportTree::ExportClick() {
  TCustomDemo* demo = CurrentDemo();
  if (demo == nullptr) return;
  const QString ext = KindExtension(demo->Kind());
  const QString filter = QStringLiteral("%1 %2 (*.%3)").arg(ext.toUpper(), Msg(M::msgFile), ext);
  QString proposed = QStringLiteral("project");
  if (FProjectManager != nullptr && FProjectManager->GetDocument() != nullptr)
    proposed = FProjectManager->GetDocument()->GetMainModule()->Title();
  proposed += u'.' + ext;
  QString file;
  if (SaveChooser()) {
    file = SaveChooser()(this, filter, proposed);
  } else {
    file = QFileDialog::getSaveFileName(this, Msg(M::msgExport), proposed, filter);
    // A typed "tree" becomes "tree.png" for a diagram, while a name with a suffix is kept. The
    // empty test matters: adding an extension to a cancelled answer would turn it into a file
    // name.
    if (!file.isEmpty() && QFileInfo(file).suffix().isEmpty()) file += u'.' + ext;
  }
  if (file.isEmpty()) return;
  const QString error = demo->SaveToFile(file);
  if (!error.isEmpty()) {
    TAlert::Ok(Msg(M::msgSaveFileFail) + QStringLiteral("\r\n") + error);
    return;
  }
  TAlert::Ok(Msg(M::msgExportCompleted));
  if (Chk_OpenFolder->isChecked()) ShowInExplorer(QFileInfo(file).absolutePath());
  if (Chk_OpenFile->isChecked()) ShellOpen(file);
}

// FStored limits this to one write per dialog object, even if done runs again.
void TFrm_ExportTree::StoreSettings() {
  if (FStored) return;
  FStored = true;
  TExportData& data = GetAppOption().ExportData();
  data.TreeExportScope = Rad_Sel->isChecked() ? TProjectTreeScope::esSelNodes : TProjectTreeScope::esWhole;
  data.IsTreeAfterOpenFolder = Chk_OpenFolder->isChecked();
  data.IsTreeAfterOpenFile = Chk_OpenFile->isChecked();
  data.IsShowHideNode = Chk_ShowHideNode->isChecked();
  data.TreeBackgroundColor = Color_background->Color();
  data.IsTreeShowBackgrondColor = Chk_ShowBackground->isChecked();
  data.TreeBackgroundTheme = Cmb_Theme->currentIndex();
  data.IsTreeGradient = Chk_Gradient->isChecked();
  GetAppOption().Save();
}

// Settings are kept whatever the result, so closing without an export remembers them too.
void TFrm_ExportTree::done(int AResult) {
  StoreSettings();
  TFrm_Dialog::done(AResult);
}

}  // namespace tavlo
