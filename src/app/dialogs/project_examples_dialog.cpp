/*
 * Shows sample projects for a chosen platform and returns the file of the one taken. Choices
 * narrow from platform to page size to category: a change at one level resets the levels below it
 * and refills the list. The matches sit in FListed, and the rows store indexes into it, so
 * hovering, the context menu and taking a sample all find their data there. The constructor
 * already selects the first platform; the first show requests the samples, and the reply refills
 * categories and list for the current choice.
 */
#include "app/dialogs/project_examples_dialog.h"

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "app/dialogs/template_list_download.h"
#include "app/dialogs/template_zoomer.h"
#include "foundation/enum_str_manager.h"
#include "foundation/message_strs.h"

namespace tavlo {

namespace {

// Item data role holding a row's index in FListed.
constexpr int kSampleRole = Qt::UserRole + 1;
// The position here is also the button id in FPlatformGroup and the index into kSampleTileNames,
// so both arrays must keep the same order and length; the loops and the range check in
// PlatformSelected use that length, 4.
constexpr TFeskPlatform kSamplePlatforms[] = {TFeskPlatform::MtMobile, TFeskPlatform::MtPad, TFeskPlatform::MtWeb,
                                              TFeskPlatform::MtDesktop};
constexpr const char* kSampleTileNames[] = {"Img_Phone", "Img_Pad", "Img_Web", "Img_Desktop"};

// Platforms for which the size box is shown and the page size takes part in the filter. It must
// agree with SampleSizes: a platform named here needs a non-empty list there, or SizeChosen(0)
// would return without refilling anything.
bool HasSampleSizes(TFeskPlatform APlatform) {
  return APlatform == TFeskPlatform::MtMobile || APlatform == TFeskPlatform::MtPad;
}

}  // namespace

// Returns references to function-local statics, so callers may hold them for as long as the
// program runs. Title is display text; the filter compares the separate Width and Height numbers,
// so a change of size has to be made in both places.
const QList<TFrm_ProjectExamples::TSampleSize>& TFrm_ProjectExamples::SampleSizes(TFeskPlatform APlatform) {
  static const QList<TSampleSize> phone = {{"iPhone 6, 6S, 7 | 375 x 667", 375, 667},
                                           {"iPhone 6+, 6S+, 7+ | 414 x 736", 414, 736},
                                           {"iPhone 5, 5S, 5C, SE | 320 x 568", 320, 568},
                                           {"Android | 360 x 640", 360, 640}};
  static const QList<TSampleSize> pad = {{"iPad Mini, Air | 768 x 1024", 768, 1024},
                                         {"iPad Pro | 1024  x 1366", 1024, 1366},
                                         {"Tablet | 800 x 1280", 800, 1280}};
  // An empty list rather than a failure for platforms without fixed sizes, so callers can loop
  // over the result unchecked.
  static const QList<TSampleSize> none;
  if (APlatform == TFeskPlatform::MtMobile) return phone;
  if (APlatform == TFeskPlatform::MtPad) return pad;
  return none;
}

TFrm_ProjectExamples::TFrm_ProjectExamples(QWidget* AOwner) : TFrm_Dialog(AOwner) { FormCreate(); }

TFrm_ProjectExamples::~TFrm_ProjectExamples() = default;

// Builds the widgets, connects them and finally selects the first platform. That selection fills
// the boxes and the list, so it has to stay last.
void TFrm_ProjectExamples::FormCreate() {
  QWidget* area = ContentArea();
  auto* outer = new QVBoxLayout(area);
  const TFeskMessageStrs& texts = MessageStrs();

  auto* platformRow = new QHBoxLayout;
  auto* platformTitle = new QLabel(texts[TFeskMessageID::msgTemplatePlatform], area);
  platformTitle->setObjectName(QStringLiteral("Txt_Platform"));
  platformRow->addWidget(platformTitle);
  auto* tiles = new QWidget(area);
  tiles->setObjectName(QStringLiteral("Rect_Platform"));
  auto* tileRow = new QHBoxLayout(tiles);
  FPlatformGroup = new QButtonGroup(this);
  FPlatformGroup->setExclusive(true);
  for (int i = 0; i < 4; ++i) {
    auto* tile = new QPushButton(EnumStrManager().GetEnumStr(kSamplePlatforms[i]), tiles);
    tile->setObjectName(QString::fromLatin1(kSampleTileNames[i]));
    tile->setCheckable(true);
    // Keeps Return from pressing a tile that happens to have the focus; the same is done for the
    // two buttons below.
    tile->setAutoDefault(false);
    tile->setFixedWidth(85);
    // The id is the index into kSamplePlatforms; idClicked hands it straight to PlatformSelected.
    FPlatformGroup->addButton(tile, i);
    tileRow->addWidget(tile);
  }
  platformRow->addWidget(tiles);
  platformRow->addStretch(1);
  outer->addLayout(platformRow);

  auto* filterRow = new QHBoxLayout;
  Lay_Size = new QWidget(area);
  Lay_Size->setObjectName(QStringLiteral("Lay_Size"));
  auto* sizeRow = new QHBoxLayout(Lay_Size);
  sizeRow->setContentsMargins(0, 0, 0, 0);
  auto* sizeTitle = new QLabel(texts[TFeskMessageID::msgNewProjectPageSize], Lay_Size);
  sizeTitle->setObjectName(QStringLiteral("Txt_Size"));
  Cmb_PageSize = new QComboBox(Lay_Size);
  Cmb_PageSize->setObjectName(QStringLiteral("Cmb_PageSize"));
  sizeRow->addWidget(sizeTitle);
  sizeRow->addWidget(Cmb_PageSize);
  filterRow->addWidget(Lay_Size);
  auto* categoryTitle = new QLabel(texts[TFeskMessageID::msgTemplateCategory], area);
  categoryTitle->setObjectName(QStringLiteral("Txt_PageCategory"));
  Cmb_Category = new QComboBox(area);
  Cmb_Category->setObjectName(QStringLiteral("Cmb_Category"));
  filterRow->addWidget(categoryTitle);
  filterRow->addWidget(Cmb_Category);
  filterRow->addStretch(1);
  outer->addLayout(filterRow);

  Lst_Examples = new QListWidget(area);
  Lst_Examples->setObjectName(QStringLiteral("Lst_Examples"));
  Lst_Examples->setViewMode(QListView::IconMode);
  Lst_Examples->setResizeMode(QListView::Adjust);
  Lst_Examples->setMovement(QListView::Static);
  // itemEntered is emitted on plain mouse movement only with tracking on.
  Lst_Examples->setMouseTracking(true);
  // Makes the list emit customContextMenuRequested, which ShowMenu answers.
  Lst_Examples->setContextMenuPolicy(Qt::CustomContextMenu);
  Lst_Examples->installEventFilter(this);
  Lst_Examples->setStyleSheet(QStringLiteral("QListWidget { border: 1px solid #B9B9B9; }"));
  outer->addWidget(Lst_Examples, 1);
  Txt_NoExample = new QLabel(texts[TFeskMessageID::msgTemplateNoSampleHint], area);
  Txt_NoExample->setObjectName(QStringLiteral("Txt_NoExample"));
  Txt_NoExample->setAlignment(Qt::AlignCenter);
  outer->addWidget(Txt_NoExample);
  Ani_Busy = new QLabel(QStringLiteral("..."), area);
  Ani_Busy->setObjectName(QStringLiteral("Ani_Busy"));
  Ani_Busy->hide();
  outer->addWidget(Ani_Busy);
  auto* buttons = new QHBoxLayout;
  Btn_OK = new QPushButton(texts[TFeskMessageID::msgTemplateOpen], area);
  Btn_OK->setObjectName(QStringLiteral("Btn_OK"));
  Btn_Cancel = new QPushButton(texts[TFeskMessageID::msgCancel], area);
  Btn_Cancel->setObjectName(QStringLiteral("Btn_Cancel"));
  for (QPushButton* button : {Btn_OK, Btn_Cancel}) button->setAutoDefault(false);
  buttons->addStretch(1);
  buttons->addWidget(Btn_Cancel);
  buttons->addWidget(Btn_OK);
  outer->addLayout(buttons);
  Pop_Example = new QMenu(this);
  Mu_Open = Pop_Example->addAction(texts[TFeskMessageID::msgTemplateOpen], this, [this] { TakeSelected(); });
  Mu_View = Pop_Example->addAction(texts[TFeskMessageID::msgTemplatePreview], this,
                                   [this] { OpenTemplateAddress(SelectedSample().PreviewURL); });
  FTemplateZoomer = new TFrame_TemplateZoomer(this);
  FTemplateZoomer->hide();

  resize(1010, 640);
  DoCreateInitia({}, {TDialogShortKeyType::StEscape}, false);
  SetEnterButton(nullptr);
  SetTitle(texts[TFeskMessageID::msgStartupOpenProjectFromExamples]);

  connect(FPlatformGroup, &QButtonGroup::idClicked, this, [this](int id) { PlatformSelected(id); });
  connect(Cmb_PageSize, &QComboBox::activated, this, [this](int index) { SizeChosen(index); });
  // activated comes from the user alone, so refilling the box in FillCategories does not end up
  // here. Row 0 is the "all" entry.
  connect(Cmb_Category, &QComboBox::activated, this, [this](int index) {
    FCategoryID = index <= 0 ? kAllCategories : Cmb_Category->itemData(index).toInt();
    FillList();
  });
  connect(Lst_Examples, &QListWidget::currentRowChanged, this, [this](int row) { Btn_OK->setEnabled(row >= 0); });
  connect(Lst_Examples, &QListWidget::itemDoubleClicked, this, [this] { TakeSelected(); });
  connect(Lst_Examples, &QListWidget::customContextMenuRequested, this, [this](const QPoint& pos) { ShowMenu(pos); });
  connect(Lst_Examples, &QListWidget::itemEntered, this, [this](QListWidgetItem* item) {
    // No zoom while one of the two drop-downs is open, since the zoom could get in its way.
    if (Cmb_Category->view()->isVisible() || Cmb_PageSize->view()->isVisible()) return;
    const QRect inList = Lst_Examples->visualItemRect(item);
    // The item's rectangle is relative to the list's viewport; the zoomer, a child of the dialog,
    // needs dialog coordinates.
    FTemplateZoomer->SetShowControl(QRect(Lst_Examples->viewport()->mapTo(this, inList.topLeft()), inList.size()));
    FTemplateZoomer->SetSource(FListed.value(item->data(kSampleRole).toInt()));
  });
  connect(Btn_OK, &QPushButton::clicked, this, [this] { TakeSelected(); });
  connect(Btn_Cancel, &QPushButton::clicked, this, [this] { done(modal::mrCancel); });

  // setChecked does not emit idClicked, so PlatformSelected is called by hand. This also gives the
  // category and page size their first values.
  FPlatformGroup->button(0)->setChecked(true);
  PlatformSelected(0);
}

// Goes through click() so that the checked tile and the filter change together. A platform without
// a tile leaves the selection as it is.
void TFrm_ProjectExamples::SelectPlatform(TFeskPlatform APlatform) {
  for (int i = 0; i < 4; ++i) {
    if (kSamplePlatforms[i] == APlatform) FPlatformGroup->button(i)->click();
  }
}

void TFrm_ProjectExamples::showEvent(QShowEvent* event) {
  TFrm_Dialog::showEvent(event);
  // One request per dialog, however often it is shown. The reply refills without touching the
  // platform or size, so a choice made while waiting is kept, though the category goes back to
  // "all".
  if (FRequested) return;
  FRequested = true;
  GetTemplateManager().RequestSamples(this, [this] {
    FillCategories();
    FillList();
  });
}

// Switches the platform and refills everything that depends on it. With page sizes, the first one
// is chosen and SizeChosen does the refilling, hence the early return; without them, both fills
// are done here.
void TFrm_ProjectExamples::PlatformSelected(int AIndex) {
  if (AIndex < 0 || AIndex >= 4) return;
  FPlatform = kSamplePlatforms[AIndex];
  Lay_Size->setVisible(HasSampleSizes(FPlatform));
  Cmb_PageSize->clear();
  for (const TSampleSize& size : SampleSizes(FPlatform)) Cmb_PageSize->addItem(QString::fromLatin1(size.Title));
  if (HasSampleSizes(FPlatform)) {
    Cmb_PageSize->setCurrentIndex(0);
    SizeChosen(0);
    return;
  }
  FillCategories();
  FillList();
}

// Takes the size at this row and refills. The rows of Cmb_PageSize were added in the order of
// SampleSizes, so the index fits both: on phones, row 1 gives 414 x 736.
void TFrm_ProjectExamples::SizeChosen(int AIndex) {
  const QList<TSampleSize>& sizes = SampleSizes(FPlatform);
  if (AIndex < 0 || AIndex >= sizes.size()) return;
  FWidth = sizes[AIndex].Width;
  FHeight = sizes[AIndex].Height;
  FillCategories();
  FillList();
}

bool TFrm_ProjectExamples::PassesFilter(const TTemplateInfo& ATemplate) const {
  if (ATemplate.TemplateType != TTemplateType::ttSampleTemplate || ATemplate.Platform != FPlatform) return false;
  if (FCategoryID != kAllCategories && ATemplate.CategoryID != FCategoryID) return false;
  if (!IsTemplateVersionSupported(ATemplate.ProjectVersion, ATemplate.PageVersion)) return false;
  // Sized platforms need both numbers to match: with 768 x 1024 chosen, a sample of 768 x 1000 is
  // left out. For the other platforms FWidth and FHeight may still hold values from an earlier
  // choice and are ignored.
  return !HasSampleSizes(FPlatform) || (ATemplate.Width == FWidth && ATemplate.Height == FHeight);
}

// Offers the categories that have a sample for the current platform and size. FCategoryID is reset
// first because PassesFilter reads it; an old value would make the other categories look unused.
// The list itself is not touched, so callers follow up with FillList.
void TFrm_ProjectExamples::FillCategories() {
  FCategoryID = kAllCategories;
  const QList<TTemplateInfo> templates = GetTemplateManager().Templates();
  Cmb_Category->clear();
  Cmb_Category->addItem(MessageStrs()[TFeskMessageID::msgTemplateCategoryAll], kAllCategories);
  for (const TTemplateCategory& category : GetTemplateManager().Categories(TTemplateCategoryKind::tcSample)) {
    const bool used = std::any_of(templates.begin(), templates.end(), [&](const TTemplateInfo& t) {
      return t.CategoryID == category.ID && PassesFilter(t);
    });
    if (used) Cmb_Category->addItem(category.Title, category.ID);
  }
  Cmb_Category->setCurrentIndex(0);
}

// Collects the matches and builds the rows from them in one go, which keeps the stored indexes
// valid. The zoomer is hidden before the item it shows disappears.
void TFrm_ProjectExamples::FillList() {
  FTemplateZoomer->hide();
  Lst_Examples->clear();
  FListed.clear();
  for (const TTemplateInfo& t : GetTemplateManager().Templates()) {
    if (PassesFilter(t)) FListed.append(t);
  }
  FillTemplateRows(Lst_Examples, FListed, kSampleRole);
  Txt_NoExample->setVisible(FListed.isEmpty());
  if (!FListed.isEmpty()) Lst_Examples->setCurrentRow(0);
  // Set directly because no currentRowChanged is emitted when an empty list is filled with
  // nothing.
  Btn_OK->setEnabled(Lst_Examples->currentRow() >= 0);
}

// Returns a copy of the current row's sample, or a default-constructed one when there is no
// current row, so callers need no null check for reading its fields.
TTemplateInfo TFrm_ProjectExamples::SelectedSample() const {
  QListWidgetItem* item = Lst_Examples->currentItem();
  return item != nullptr ? FListed.value(item->data(kSampleRole).toInt()) : TTemplateInfo{};
}

// The position places the menu and nothing else; the entries describe the current row. The first
// entry reads "open" or "download" depending on whether the file is there already, but runs
// TakeSelected in both cases. The preview entry is hidden for samples without an address.
void TFrm_ProjectExamples::ShowMenu(const QPoint& APos) {
  const TTemplateInfo info = SelectedSample();
  Mu_Open->setEnabled(Lst_Examples->currentItem() != nullptr);
  Mu_Open->setText(MessageStrs()[info.IsDownloaded() ? TFeskMessageID::msgTemplateOpen
                                                     : TFeskMessageID::msgTemplateDownload]);
  Mu_View->setVisible(!info.PreviewURL.isEmpty());
  Pop_Example->popup(Lst_Examples->viewport()->mapToGlobal(APos));
}

// Starts taking the current sample. The dialog stays open until the callback delivers a file, so
// FFilePath is set before ShowModal returns mrOk.
void TFrm_ProjectExamples::TakeSelected() {
  QListWidgetItem* item = Lst_Examples->currentItem();
  if (item == nullptr) return;
  const TTemplateInfo info = SelectedSample();
  TakeListedTemplate(this, Lst_Examples, Ani_Busy, item, info, [this](const QString& AFile) {
    FFilePath = AFile;
    done(modal::mrOk);
  });
}

bool TFrm_ProjectExamples::eventFilter(QObject* watched, QEvent* event) {
  // No item is entered when the mouse leaves the list, so the zoom is hidden here.
  if (watched == Lst_Examples && event->type() == QEvent::Leave) FTemplateZoomer->hide();
  return TFrm_Dialog::eventFilter(watched, event);
}

}  // namespace tavlo
