/*
 * Builds and runs a two-page dialog: the first page picks a platform tile, size, orientation and
 * team name, the second lists templates that fit those choices. A tile selection goes through
 * PlatformChange, which stores the size of the platform being left, sets the limits of the size
 * boxes and loads the new platform's size. The boxes hold the working size; FWidth and FHeight
 * mirror them, and the application options keep one size per platform between uses. OK, a double
 * click and the menu's open action meet in OpenSelectedTemplate, which closes the dialog or starts
 * a download first. Categories must be refilled before templates, since refilling them resets the
 * category that the template filter reads.
 */
#include "app/dialogs/new_project_dialog.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "foundation/app_option.h"
#include "foundation/errors.h"
#include "foundation/int_text.h"
#include "foundation/message_strs.h"
#include "foundation/sys_utils.h"
#include "toolkit/alert.h"
#include "toolkit/prompt_windows.h"
#include "app/dialogs/template_list_download.h"
#include "app/dialogs/template_zoomer.h"
#include "app/service_notes.h"
#include "assets/templates/platform_item.h"
#include "assets/templates/template_list_item.h"
#include "assets/templates/template_manager.h"
#include "platform/resource_manager.h"

namespace tavlo {

namespace {

// Must equal the initial value of FCategoryID in the header, which is written there as a plain -2.
constexpr int kAllCategories = -2;
// The arrays of tile names, pictures and titles need this many entries, all in the order of
// TFeskPlatform, because a tile index is cast straight to that enum.
constexpr int kPlatformTileCount = 6;
constexpr int kPlatformTileWidth = 120;
constexpr int kPlatformTileGap = 20;
// Item data under this role is an index into FListed, which is how TemplateOfItem gets from a list
// item back to its template.
constexpr int kTemplateRole = Qt::UserRole + 1;
constexpr TAlphaColor kPromptBorder = 0xFF725603;
constexpr TAlphaColor kPromptFill = 0xFFFACF4E;

// Used by LoadPlatformSize when the options hold no usable size. The empty size for other
// platforms is not reached from there, as RememberedSize gives them nullptr first.
QSize DefaultSizeOf(TFeskPlatform APlatform) {
  switch (APlatform) {
    case TFeskPlatform::MtMobile:
      return {360, 640};
    case TFeskPlatform::MtPad:
      return {768, 1024};
    case TFeskPlatform::MtWeb:
      return {1100, 6000};
    case TFeskPlatform::MtCustom:
      return {640, 480};
    default:
      return {};
  }
}

// The remembered size of a platform in the options; nullptr for platforms without one.
QSize* RememberedSize(TFeskPlatform APlatform) {
  // The returned pointer leads into the live options, so writing through it changes the remembered
  // size at once, without a separate store step.
  TProjectData& project = GetAppOption().Project();
  switch (APlatform) {
    case TFeskPlatform::MtMobile:
      return &project.MobileDefaultSize;
    case TFeskPlatform::MtPad:
      return &project.PadDefaultSize;
    case TFeskPlatform::MtWeb:
      return &project.WebDefaultSize;
    case TFeskPlatform::MtCustom:
      return &project.CustomDefaultSize;
    default:
      return nullptr;
  }
}

bool IsDevicePlatform(TFeskPlatform APlatform) {
  return APlatform == TFeskPlatform::MtMobile || APlatform == TFeskPlatform::MtPad;
}

// The layout comes back through the second argument, and the caller still has to place the
// returned widget. BuildControls reuses one pointer for successive rows, so a row must be filled
// before the next one is requested.
QWidget* Row(QWidget* parent, QHBoxLayout** layout) {
  auto* row = new QWidget(parent);
  *layout = new QHBoxLayout(row);
  (*layout)->setContentsMargins(0, 0, 0, 0);
  (*layout)->setSpacing(10);
  return row;
}

}  // namespace

// The order matters: BuildControls makes the menu of further sizes from a map that FillSizeMaps
// fills, InitTexts writes to controls that must exist, and SetEnterButton needs Btn_OK. No tile is
// selected here, so FSelectedTile stays -1 until the first selection.
TFrm_NewProject2::TFrm_NewProject2(QWidget* AOwner) : TFrm_Dialog(AOwner) {
  FProjectParams = TFeskProjectParams(TFeskPlatform::MtMobile, QSizeF(0, 0));
  FillSizeMaps();
  BuildControls();
  InitTexts();
  SetContentSize(1010, 660);
  DoCreateInitia({}, {TDialogShortKeyType::StReturn, TDialogShortKeyType::StEscape}, false);
  SetEnterButton(Btn_OK);
}

// Defined here, where TPlatformItemGroup is a complete type, as the unique_ptr member needs that
// to delete it. The prompt is reached through a static call, so it is taken down here for a dialog
// destroyed without passing through done().
TFrm_NewProject2::~TFrm_NewProject2() { TPromptMessage::HidePrompt(); }

void TFrm_NewProject2::FillSizeMaps() {
  // The custom entry has size 0 x 0 because its size comes from the options. It must stay at
  // kPhoneCustomIndex (6) in the phone list and kPadCustomIndex (3) in the pad list; adding a
  // preset before it means changing that constant.
  const QString custom = MessageStrs()[TFeskMessageID::msgNewProjectCustom];
  using MT = TFeskMobileType;
  FMobileAppSizeMap = {
      {QStringLiteral("Phone (large) | 414 x 896"), 414, 896, MT::mmtIOS},
      {QStringLiteral("Phone (medium) | 375 x 667"), 375, 667, MT::mmtIOS},
      {QStringLiteral("Phone (medium plus) | 414 x 736"), 414, 736, MT::mmtIOS},
      {QStringLiteral("Phone (tall) | 375 x 812"), 375, 812, MT::mmtIOS},
      {QStringLiteral("Phone (small) | 320 x 568"), 320, 568, MT::mmtIOS},
      {QStringLiteral("Phone (standard) | 360 x 640"), 360, 640, MT::mmtAndroid},
      {custom, 0, 0, MT::mmtAndroid},
  };
  FPadAppSizeMap = {
      {QStringLiteral("Tablet (medium) | 768 x 1024"), 768, 1024, MT::mmtPad},
      {QStringLiteral("Tablet (large) | 1024  x 1366"), 1024, 1366, MT::mmtPad},
      {QStringLiteral("Tablet | 800 x 1280"), 800, 1280, MT::mmtTablet},
      {custom, 0, 0, MT::mmtTablet},
  };
  // Pairs are width, then height, and the titles are made from them, so {900, 1440} shows as "900
  // x 1440". This list has no custom entry.
  const int more[][2] = {{1024, 1280}, {960, 1280}, {900, 1440}, {864, 1152}, {800, 1280}, {768, 1366}, {768, 1024},
                         {640, 960},   {600, 800},  {480, 640},  {360, 640},  {320, 568},  {320, 480}};
  FMoreAppSizeMap.clear();
  for (const auto& s : more)
    FMoreAppSizeMap.append({QStringLiteral("%1 x %2").arg(s[0]).arg(s[1]), float(s[0]), float(s[1]), MT::mmtAndroid});
}

// Creates both pages and the button row and wires the signals. Most texts are left empty for
// InitTexts, and the template page starts hidden.
void TFrm_NewProject2::BuildControls() {
  auto* outer = new QVBoxLayout(ContentArea());
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);

  // First page: platform tiles, then the size and name rows.
  Lay_First = new QWidget(ContentArea());
  auto* first = new QVBoxLayout(Lay_First);
  first->setContentsMargins(0, 0, 0, 0);
  first->setSpacing(16);
  outer->addWidget(Lay_First);

  Rect_Platform = new QWidget(Lay_First);
  Rect_Platform->setFixedHeight(160);
  // A palette fill, not a style sheet, which the tiles' labels would inherit.
  QPalette platformFill = Rect_Platform->palette();
  platformFill.setColor(QPalette::Window, QColor(0xEF, 0xEF, 0xEF));
  Rect_Platform->setPalette(platformFill);
  Rect_Platform->setAutoFillBackground(true);
  auto* tiles = new QHBoxLayout(Rect_Platform);
  // The last tile ends a gap short of the content's edge; the left margin evens it.
  tiles->setContentsMargins(kPlatformTileGap / 2, 10, 0, 10);
  Lay_PlatformContent = new QWidget(Rect_Platform);
  // Six tiles of 120 with a gap of 20 after each give a width of 6 * 140 = 840.
  Lay_PlatformContent->setFixedSize(kPlatformTileCount * (kPlatformTileWidth + kPlatformTileGap), 140);
  tiles->addStretch();
  tiles->addWidget(Lay_PlatformContent);
  tiles->addStretch();
  FPlatformGroup = std::make_unique<TPlatformItemGroup>();
  FPlatformGroup->SetContent(Lay_PlatformContent);
  const char* tileNames[] = {"Img_Mobile", "Img_Pad", "Img_Web", "Img_Desktop", "Img_Blank", "Img_Custom"};
  const char* tilePictures[] = {"Resource_images_template_phone", "Resource_images_template_pad",
                                "Resource_images_template_web",   "Resource_images_template_desktop",
                                "Resource_images_platform_blank", "Resource_images_platform_custom"};
  InitTemplatePictures();
  for (int i = 0; i < kPlatformTileCount; ++i) {
    auto* image = new QLabel;
    image->setObjectName(QString::fromLatin1(tileNames[i]));
    try {
      image->setPixmap(platform::ResourceManager().GetPicRes(QString::fromLatin1(tilePictures[i])));
    } catch (const platform::EResourcePictureError&) {
      // A tile without its picture still shows its title.
    }
    FPlatformGroup->AddItem(image, QString(), i, 0);
  }
  FPlatformGroup->RefreshContent(kPlatformTileWidth);
  // The group's own old index is ignored in favour of FSelectedTile, which is passed by value, so
  // PlatformChange can still compare with it after overwriting the field. The handler is attached
  // after the tiles are added, so nothing done while adding them can reach PlatformChange before
  // the size controls exist.
  FPlatformGroup->OnSelectedChange = [this](TPlatformItemGroup*, int ANewIndex, int) {
    PlatformChange(ANewIndex, FSelectedTile);
  };
  first->addWidget(Rect_Platform);

  auto* body = new QWidget(Lay_First);
  auto* bodyLayout = new QVBoxLayout(body);
  bodyLayout->setContentsMargins(40, 0, 40, 0);
  bodyLayout->setSpacing(12);
  first->addWidget(body);

  QHBoxLayout* row = nullptr;
  Lay_Title = Row(body, &row);
  Lab_Title = new QLabel(Lay_Title);
  Edt_Title = new QLineEdit(Lay_Title);
  Edt_Title->setFixedWidth(300);
  row->addWidget(Lab_Title);
  row->addWidget(Edt_Title);
  row->addStretch();
  bodyLayout->addWidget(Lay_Title);
  // Rechecks the name at each edit, so the prompt appears or goes away while typing. The default
  // text set by InitTexts raises no prompt, because the project type is still personal then.
  connect(Edt_Title, &QLineEdit::textChanged, this, [this] {
    if (FProjectType == TFeskProjectType::ptTeamProject) CheckTeamName(true);
  });

  Lay_PageSize = Row(body, &row);
  Lab_PageSize = new QLabel(Lay_PageSize);
  Cmb_MobilePageSize = new QComboBox(Lay_PageSize);
  Cmb_MobilePageSize->setMinimumWidth(260);
  // Qt reports index -1 when a combo box is emptied, and that is no choice to apply.
  connect(Cmb_MobilePageSize, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (index >= 0) MobilePageSizeChange(index);
  });
  Lay_CustomSize = new QWidget(Lay_PageSize);
  auto* custom = new QHBoxLayout(Lay_CustomSize);
  custom->setContentsMargins(0, 0, 0, 0);
  QHBoxLayout* boxRow = nullptr;
  Lay_w = Row(Lay_CustomSize, &boxRow);
  Lab_Width = new QLabel(Lay_w);
  Edt_Width = new QSpinBox(Lay_w);
  boxRow->addWidget(Lab_Width);
  boxRow->addWidget(Edt_Width);
  lay_h = Row(Lay_CustomSize, &boxRow);
  Lab_Height = new QLabel(lay_h);
  Edt_Height = new QSpinBox(lay_h);
  boxRow->addWidget(Lab_Height);
  boxRow->addWidget(Edt_Height);
  for (QSpinBox* box : {Edt_Width, Edt_Height}) {
    // The maximum is only a starting value; PlatformChange narrows it per platform. Raising the
    // minimum moves both boxes from 0 to 200, but the mirrors are connected further down, so
    // FWidth and FHeight stay 0 until a size is loaded.
    box->setRange(200, 6000);
    box->setSingleStep(10);
  }
  connect(Edt_Width, &QSpinBox::valueChanged, this, [this](int value) { FWidth = value; });
  connect(Edt_Height, &QSpinBox::valueChanged, this, [this](int value) { FHeight = value; });
  Lab_MoreAppSize = new QPushButton(Lay_CustomSize);
  Lab_MoreAppSize->setFlat(true);
  Lab_MoreAppSize->setAutoDefault(false);
  Mu_MoreAppSize = new QMenu(this);
  // Each action keeps its index into FMoreAppSizeMap, so the menu has to be rebuilt if that list
  // ever changes.
  for (int i = 0; i < FMoreAppSizeMap.size(); ++i)
    Mu_MoreAppSize->addAction(FMoreAppSizeMap[i].Title, this, [this, i] { MoreAppSizeChoose(i); });
  connect(Lab_MoreAppSize, &QPushButton::clicked, this, [this] {
    Mu_MoreAppSize->popup(Lab_MoreAppSize->mapToGlobal(QPoint(0, Lab_MoreAppSize->height())));
  });
  custom->addWidget(Lay_w);
  custom->addWidget(lay_h);
  custom->addWidget(Lab_MoreAppSize);
  row->addWidget(Lab_PageSize);
  row->addWidget(Cmb_MobilePageSize);
  row->addWidget(Lay_CustomSize);
  row->addStretch();
  bodyLayout->addWidget(Lay_PageSize);

  Lay_screenO = Row(body, &row);
  Lab_screenO = new QLabel(Lay_screenO);
  Chk_landscape = new QCheckBox(Lay_screenO);
  // The template filter reads this flag, while the page size and the project parameters read the
  // check box itself.
  connect(Chk_landscape, &QCheckBox::toggled, this, [this](bool on) { FIsLandscapte = on; });
  row->addWidget(Lab_screenO);
  row->addWidget(Chk_landscape);
  row->addStretch();
  bodyLayout->addWidget(Lay_screenO);
  bodyLayout->addStretch();

  // Template page.
  Lay_Template = new QWidget(ContentArea());
  auto* templ = new QVBoxLayout(Lay_Template);
  templ->setContentsMargins(20, 0, 20, 0);
  Rect_Template = new QWidget(Lay_Template);
  // The border is the rectangle's own; its picture and category list keep their look.
  Rect_Template->setObjectName(QStringLiteral("Rect_Template"));
  Rect_Template->setAttribute(Qt::WA_StyledBackground);
  Rect_Template->setStyleSheet(QStringLiteral("#Rect_Template { border: 1px solid #CCCCCC; }"));
  auto* head = new QHBoxLayout(Rect_Template);
  Img_Category = new QLabel(Rect_Template);
  Cmb_Category = new QComboBox(Rect_Template);
  head->addWidget(Img_Category);
  head->addWidget(Cmb_Category);
  head->addStretch();
  templ->addWidget(Rect_Template);
  Lst_Template = new QListWidget(Lay_Template);
  Lst_Template->setViewMode(QListView::IconMode);
  // The items are pictures without an icon or text of the list's own, so the
  // selection and the hover fill the whole item.
  Lst_Template->setStyleSheet(QStringLiteral("QListWidget::item:selected { background-color: #BEEDF3; }"
                                             "QListWidget::item:hover:!selected { background-color: #EEF9FB; }"));
  Lst_Template->setResizeMode(QListView::Adjust);
  Lst_Template->setMovement(QListView::Static);
  // Without mouse tracking, itemEntered comes only while a mouse button is held, and the enlarged
  // preview would not follow the pointer.
  Lst_Template->setMouseTracking(true);
  Lst_Template->setContextMenuPolicy(Qt::CustomContextMenu);
  // The list has no signal for the pointer leaving it, so eventFilter watches for that and hides
  // the preview.
  Lst_Template->installEventFilter(this);
  templ->addWidget(Lst_Template, 1);
  Ani_Busy = new QLabel(Lay_Template);
  Ani_Busy->hide();
  templ->addWidget(Ani_Busy);
  Txt_NoService = new QLabel(Lay_Template);
  Txt_NoService->setObjectName(QStringLiteral("Txt_NoService"));
  Txt_NoService->setTextFormat(Qt::PlainText);
  Txt_NoService->setWordWrap(true);
  Txt_NoService->hide();
  templ->addWidget(Txt_NoService);
  outer->addWidget(Lay_Template, 1);
  Lay_Template->hide();
  // The activated signal comes only from a user's choice, so refilling the box in code does not
  // refill the templates. The category is found by title because the box leaves out unused
  // categories, and its index therefore does not match the manager's list. Index 0 is the entry
  // for all categories.
  connect(Cmb_Category, &QComboBox::activated, this, [this](int index) {
    const QList<TTemplateCategory> categories = GetTemplateManager().Categories(TTemplateCategoryKind::tcTemplate);
    FCategoryID = kAllCategories;
    const QString title = Cmb_Category->itemText(index);
    if (index > 0)
      for (const TTemplateCategory& c : categories)
        if (c.Title == title) FCategoryID = c.ID;
    RefillTemplates();
  });
  connect(Lst_Template, &QListWidget::itemEntered, this, [this](QListWidgetItem* item) { ShowZoomerFor(item); });
  connect(Lst_Template, &QListWidget::itemDoubleClicked, this, [this] { OpenSelectedTemplate(); });
  connect(Lst_Template, &QListWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { ShowTemplateMenu(pos); });
  Pop_Template = new QMenu(this);
  // The text stays empty here because ShowTemplateMenu chooses it each time from the state of the
  // current template.
  Mu_Open = Pop_Template->addAction(QString(), this, [this] { OpenSelectedTemplate(); });
  Mu_View = Pop_Template->addAction(QString(), this, [this] {
    OpenTemplateAddress(TemplateOfItem(Lst_Template->currentItem()).PreviewURL);
  });

  // Buttons.
  auto* buttons = new QWidget(ContentArea());
  buttons->setFixedHeight(50);
  auto* buttonRow = new QHBoxLayout(buttons);
  buttonRow->setContentsMargins(20, 0, 20, 10);
  buttonRow->addStretch();
  Btn_Cancel = new QPushButton(buttons);
  Btn_OK = new QPushButton(buttons);
  Btn_OK->setObjectName(QStringLiteral("ButtonRedstyle"));
  // An auto-default button in a Qt dialog answers Return when it has the focus. Turning that off,
  // here and for Lab_MoreAppSize, leaves Return to the button named in SetEnterButton.
  Btn_OK->setAutoDefault(false);
  Btn_Cancel->setAutoDefault(false);
  buttonRow->addWidget(Btn_Cancel);
  buttonRow->addWidget(Btn_OK);
  outer->addWidget(buttons);
  // Used on both pages: on the first one OpenSelectedTemplate simply closes the dialog with mrOk.
  connect(Btn_OK, &QPushButton::clicked, this, [this] { OpenSelectedTemplate(); });
  connect(Btn_Cancel, &QPushButton::clicked, this, [this] { SwitchPage(); });

  // A child of the dialog and in no layout, so it can float over the list; ShowZoomerFor therefore
  // gives it dialog coordinates.
  FTemplateZoomer = new TFrame_TemplateZoomer(this);
}

void TFrm_NewProject2::InitTexts() {
  const TFeskMessageStrs& texts = MessageStrs();
  const TFeskMessageID tileTexts[] = {TFeskMessageID::msgNewProjectMobile,  TFeskMessageID::msgNewProjectTabletpc,
                                      TFeskMessageID::msgNewProjectWeb,     TFeskMessageID::msgNewProjectDesktop,
                                      TFeskMessageID::msgNewProjectWhiteBoard, TFeskMessageID::msgNewProjectCustom};
  for (int i = 0; i < FPlatformGroup->Count(); ++i) FPlatformGroup->Item(i)->SetTitle(texts[tileTexts[i]]);
  Lab_Width->setText(texts[TFeskMessageID::msgWidth] + QStringLiteral(" (px)"));
  Lab_Height->setText(texts[TFeskMessageID::msgHeight] + QStringLiteral(" (px)"));
  Lab_PageSize->setText(texts[TFeskMessageID::msgNewProjectPageSize]);
  Lab_screenO->setText(texts[TFeskMessageID::msgNewProjectScreenOrientation]);
  Chk_landscape->setText(texts[TFeskMessageID::msgNewProjectScreenLandscape]);
  Lab_MoreAppSize->setText(texts[TFeskMessageID::msgNewProjectOtherAppPageSize]);
  Lab_Title->setText(texts[TFeskMessageID::msgEnterpriseProjectName]);
  Mu_View->setText(texts[TFeskMessageID::msgTemplatePreview]);
  Btn_OK->setText(texts[TFeskMessageID::msgTemplateCreate]);
  Btn_Cancel->setText(texts[TFeskMessageID::msgTemplateCreateFromTemplate]);
  Edt_Title->setText(texts[TFeskMessageID::msgProject]);
  SetNewProjectType(TFeskProjectType::ptPersonalProject);
}

// A team project shows the name row and gets 40 more in height for it. FTitle is kept because
// SwitchPage extends it on the template page and restores it on the way back.
void TFrm_NewProject2::SetNewProjectType(TFeskProjectType AType) {
  FProjectType = AType;
  const bool team = AType == TFeskProjectType::ptTeamProject;
  FTitle = MessageStrs()[team ? TFeskMessageID::msgEnterpriseActionProjectNew : TFeskMessageID::msgMainNewProject];
  SetTitle(FTitle);
  SetContentSize(1010, team ? 700 : 660);
  Lay_Title->setVisible(team);
  if (team) Edt_Title->setFocus();
}

// Selecting the tile is what leads to PlatformChange, through the handler set in BuildControls.
// The cast relies on the tiles standing in enum order.
void TFrm_NewProject2::SetProjectPlatform(TFeskPlatform APlatform) {
  FProjectPlatform = APlatform;
  FPlatformGroup->SetSelectedIndex(static_cast<int>(APlatform));
}

// The order of steps protects the sizes. The old platform's size is stored before any maximum
// changes, since a lower maximum cuts the box value: a custom width of 5000 would become 2000 on
// the way to the phone tile. An index outside the tiles throws before anything is changed.
void TFrm_NewProject2::PlatformChange(int ANewIndex, int AOldIndex) {
  if (ANewIndex < 0 || ANewIndex >= FPlatformGroup->Count())
    throw EOlvarError(QStringLiteral("New selected index error."));
  // The opening selection leaves no platform yet, so nothing is remembered then.
  if (AOldIndex >= 0 && ANewIndex != AOldIndex) RememberPlatformSize(static_cast<TFeskPlatform>(AOldIndex));
  FSelectedTile = ANewIndex;
  FPlatform = static_cast<TFeskPlatform>(ANewIndex);
  const bool device = IsDevicePlatform(FPlatform);
  // Desktop and blank projects have fixed sizes, given in GetProjectParams, so they show no size
  // controls.
  const bool sized = FPlatform != TFeskPlatform::MtDesktop && FPlatform != TFeskPlatform::MtBlank;
  Lay_PageSize->setVisible(sized);
  Lay_CustomSize->setVisible(sized);
  Cmb_MobilePageSize->setVisible(device);
  Lay_screenO->setVisible(device);
  Lab_MoreAppSize->setVisible(device);
  // This button opens the template page, so it is shown just for the four platforms that have a
  // picture in SwitchPage.
  Btn_Cancel->setVisible(device || FPlatform == TFeskPlatform::MtWeb || FPlatform == TFeskPlatform::MtDesktop);

  auto fillPresets = [this](const QList<TMobileSize>& sizes, int selected) {
    {
      // The first entry added to an empty box becomes current and would run
      // MobilePageSizeChange(0). With signals blocked, the call after this block applies the
      // wanted entry once, even when the index did not change.
      const QSignalBlocker block(Cmb_MobilePageSize);
      Cmb_MobilePageSize->clear();
      for (const TMobileSize& s : sizes) Cmb_MobilePageSize->addItem(s.Title);
      Cmb_MobilePageSize->setCurrentIndex(selected);
    }
    MobilePageSizeChange(selected);
  };
  // Maximums are raised before sizes are loaded. Coming from the phone tile with its limit of
  // 2000, the web default height of 6000 would otherwise be cut to 2000.
  switch (FPlatform) {
    case TFeskPlatform::MtMobile:
      Edt_Width->setMaximum(2000);
      Edt_Height->setMaximum(2000);
      fillPresets(FMobileAppSizeMap, FOldMobilePageSizeSelIndex);
      break;
    case TFeskPlatform::MtPad:
      Edt_Width->setMaximum(3000);
      Edt_Height->setMaximum(6000);
      fillPresets(FPadAppSizeMap, FOldPadPageSizeSelIndex);
      break;
    case TFeskPlatform::MtWeb:
    case TFeskPlatform::MtCustom:
      Edt_Width->setMaximum(FPlatform == TFeskPlatform::MtWeb ? 3000 : 6000);
      Edt_Height->setMaximum(6000);
      LoadPlatformSize(FPlatform);
      FocusWidthBox();
      break;
    default:
      break;
  }
}

// Stores whatever the boxes hold, presets included. Leaving the phone tile with 414 x 896 chosen
// makes that the size the custom entry offers next time. Platforms without a remembered size are
// skipped.
void TFrm_NewProject2::RememberPlatformSize(TFeskPlatform APlatform) {
  if (QSize* size = RememberedSize(APlatform)) *size = QSize(Edt_Width->value(), Edt_Height->value());
}

void TFrm_NewProject2::LoadPlatformSize(TFeskPlatform APlatform) {
  const QSize* stored = RememberedSize(APlatform);
  if (stored == nullptr) return;
  // One zero side makes the whole stored size count as unset: for the pad, both 0 x 0 and 800 x 0
  // load 768 x 1024.
  const QSize size = (stored->width() == 0 || stored->height() == 0) ? DefaultSizeOf(APlatform) : *stored;
  SetBoxes(size.width(), size.height());
}

// The boxes clamp what they are given, so the fields are read back from them: a width of 5000 on
// the web platform gives 3000. Reading back also covers an unchanged value, for which a spin box
// sends no signal and the mirrors would keep their old content.
void TFrm_NewProject2::SetBoxes(int AWidth, int AHeight) {
  Edt_Width->setValue(AWidth);
  Edt_Height->setValue(AHeight);
  FWidth = Edt_Width->value();
  FHeight = Edt_Height->value();
}

void TFrm_NewProject2::FocusWidthBox() {
  Edt_Width->setFocus();
  // QSpinBox keeps its line edit accessor protected, so the inner editor is looked up as a child
  // object.
  if (QLineEdit* edit = Edt_Width->findChild<QLineEdit*>()) edit->setCursorPosition(0);
}

// Applies a phone or pad preset; other platforms and indexes outside the list change nothing. The
// custom entry opens the boxes with the size from the options, whereas a preset hides them and
// writes its own size into them, because doGetPageSize reads the boxes either way.
void TFrm_NewProject2::MobilePageSizeChange(int AIndex) {
  const bool phone = FPlatform == TFeskPlatform::MtMobile;
  if (!phone && FPlatform != TFeskPlatform::MtPad) return;
  const QList<TMobileSize>& sizes = phone ? FMobileAppSizeMap : FPadAppSizeMap;
  if (AIndex < 0 || AIndex >= sizes.size()) return;
  if (AIndex == (phone ? kPhoneCustomIndex : kPadCustomIndex)) {
    Lay_CustomSize->setVisible(true);
    LoadPlatformSize(FPlatform);
    FocusWidthBox();
    FMobileType = phone ? TFeskMobileType::mmtAndroid : TFeskMobileType::mmtTablet;
  } else {
    Lay_CustomSize->setVisible(false);
    const TMobileSize& s = sizes[AIndex];
    Edt_Width->setValue(static_cast<int>(std::lround(s.Width)));
    Edt_Height->setValue(static_cast<int>(std::lround(s.Height)));
    FMobileType = s.MobileType;
  }
  (phone ? FOldMobilePageSizeSelIndex : FOldPadPageSizeSelIndex) = AIndex;
  // The index was stored just above for this platform alone, so phone and pad each return to their
  // last choice: entry 3, 375 x 812, is selected again after a visit to another tile.
  FWidth = Edt_Width->value();
  FHeight = Edt_Height->value();
}

void TFrm_NewProject2::MoreAppSizeChoose(int AIndex) {
  if (AIndex < 0 || AIndex >= FMoreAppSizeMap.size()) return;
  // The sizes in this list are whole numbers, so the casts from float lose nothing.
  SetBoxes(static_cast<int>(FMoreAppSizeMap[AIndex].Width), static_cast<int>(FMoreAppSizeMap[AIndex].Height));
  FocusWidthBox();
}

// For phones and pads the order in which the sides were typed does not matter: 896 x 414 becomes
// 414 x 896 upright and 896 x 414 with landscape checked. For the web a width of 300 is raised to
// 500 and the height is kept. Custom sizes pass unchanged.
QSize TFrm_NewProject2::doGetPageSize() const {
  int w = Edt_Width->value();
  int h = Edt_Height->value();
  if (IsDevicePlatform(FPlatform)) {
    if (w > h) std::swap(w, h);
    if (Chk_landscape->isChecked()) std::swap(w, h);
  } else if (FPlatform == TFeskPlatform::MtWeb) {
    w = std::clamp(w, 500, 3000);
  }
  return {w, h};
}

// Works on a copy of FProjectParams and can be called repeatedly, as it changes nothing in the
// dialog.
TFeskProjectParams TFrm_NewProject2::GetProjectParams() const {
  TFeskProjectParams params = FProjectParams;
  params.FeskPlatform = FPlatformGroup->GetFeskPlatform();
  params.ScreenOrientation =
      Chk_landscape->isChecked() ? TFeskScreenOrientation::MoLandscape : TFeskScreenOrientation::MoPortrait;
  switch (params.FeskPlatform) {
    case TFeskPlatform::MtMobile:
      // Set for phones alone; the fall-through then adds the size and device type that phones
      // share with pads.
      params.PageRatio = 16.0f / 9.0f;
      [[fallthrough]];
    case TFeskPlatform::MtPad:
      params.FDefaultPageSize = doGetPageSize();
      params.FMobileType = FMobileType;
      break;
    case TFeskPlatform::MtWeb:
    case TFeskPlatform::MtCustom:
      params.FDefaultPageSize = doGetPageSize();
      break;
    case TFeskPlatform::MtDesktop:
      params.FDefaultPageSize = QSize(800, 600);
      break;
    case TFeskPlatform::MtBlank:
      params.FDefaultPageSize = QSize(6000, 6000);
      break;
  }
  params.FProjectTitle = TrimBlanks(Edt_Title->text());
  return params;
}

// Tests the trimmed name, first for being empty and then with CheckFileName, each with its own
// message. A good name takes the prompt down even when AShowPrompt is false; a bad one shows it
// just when asked.
bool TFrm_NewProject2::CheckTeamName(bool AShowPrompt) {
  const QString name = TrimBlanks(Edt_Title->text());
  TFeskMessageID message = TFeskMessageID::msgEnterpriseProjectTreePleaseInputNewProjectName;
  bool ok = !name.isEmpty();
  if (ok && !CheckFileName(name, false)) {
    ok = false;
    message = TFeskMessageID::msgEnterpriseProjectTreeRenameInvalid;
  }
  if (ok) {
    TPromptMessage::HidePrompt();
  } else if (AShowPrompt) {
    TPromptMessage::ShowPrompt(Edt_Title, MessageStrs()[message], kPromptFill, kPromptBorder);
  }
  return ok;
}

// For a team project, mrOk and mrYes with a bad name return early, which keeps the dialog open.
// Other results, such as cancelling or kTemplateResult, are not held up by the name.
void TFrm_NewProject2::done(int r) {
  if ((r == modal::mrOk || r == modal::mrYes) && FProjectType == TFeskProjectType::ptTeamProject) {
    if (!CheckTeamName(false)) {
      // The first check is silent so that the focus reaches the name box before the second one
      // shows the prompt.
      Edt_Title->setFocus();
      CheckTeamName(true);
      return;
    }
  }
  // PlatformChange stores a size only when its tile is left, so the size of the last platform has
  // to be stored here. Other results do not store it.
  if (r == modal::mrOk && FSelectedTile >= 0) RememberPlatformSize(FPlatform);
  TPromptMessage::HidePrompt();
  TFrm_Dialog::done(r);
}

// Asks for the page's own hidden flag, because isVisible() would also be false while the dialog
// itself is not on screen.
bool TFrm_NewProject2::IsTemplatePageShown() const { return !Lay_Template->isHidden(); }

void TFrm_NewProject2::SwitchPage() {
  const TFeskMessageStrs& texts = MessageStrs();
  if (!IsTemplatePageShown()) {
    const char* pictures[] = {"Resource_images_template_phone", "Resource_images_template_pad",
                              "Resource_images_template_web", "Resource_images_template_desktop"};
    // Indexes the four pictures above, so the enum values of phone, pad, web and desktop must be 0
    // to 3. A platform beyond them gets no picture.
    const int picture = static_cast<int>(FPlatform);
    Img_Category->setObjectName(picture < 4 ? QString::fromLatin1(pictures[picture]) : QString());
    Img_Category->clear();
    if (picture < 4) {
      InitTemplatePictures();
      try {
        Img_Category->setPixmap(platform::ResourceManager().GetPicRes(Img_Category->objectName()));
      } catch (const platform::EResourcePictureError&) {
      }
    }
    Lay_First->hide();
    Lay_Template->show();
    Btn_Cancel->setText(texts[TFeskMessageID::msgReturn]);
    SetTitle(FTitle + QStringLiteral(" - ") + texts[TFeskMessageID::msgTemplate]);
    // The page is filled at once from what the manager already holds, and again when the request
    // finishes. By then the user may have gone back, so the callback checks the page first.
    RefillCategories();
    RefillTemplates();
    GetTemplateManager().RequestProjectTemplates(this, [this] {
      if (!IsTemplatePageShown()) return;
      RefillCategories();
      RefillTemplates();
    });
  } else {
    FTemplateZoomer->hide();
    Lay_Template->hide();
    Lay_First->show();
    Btn_Cancel->setText(texts[TFeskMessageID::msgTemplateCreateFromTemplate]);
    SetTitle(FTitle);
  }
}

// The platform and orientation come from the first page, so they cannot change while the list is
// shown. The version test keeps out templates that IsTemplateVersionSupported rejects.
bool TFrm_NewProject2::PassesFilter(const TTemplateInfo& ATemplate) const {
  return ATemplate.TemplateType == TTemplateType::ttProjectTemplate && ATemplate.Platform == FPlatform &&
         ATemplate.IsLandscape == FIsLandscapte &&
         (FCategoryID == kAllCategories || ATemplate.CategoryID == FCategoryID) &&
         IsTemplateVersionSupported(ATemplate.ProjectVersion, ATemplate.PageVersion);
}

void TFrm_NewProject2::RefillCategories() {
  // Reset first, since PassesFilter reads it: with an old category still set, all other categories
  // would look unused and be left out.
  FCategoryID = kAllCategories;
  const QList<TTemplateInfo> templates = GetTemplateManager().Templates();
  Cmb_Category->clear();
  Cmb_Category->addItem(MessageStrs()[TFeskMessageID::msgTemplateCategoryAll]);
  for (const TTemplateCategory& c : GetTemplateManager().Categories(TTemplateCategoryKind::tcTemplate)) {
    const bool used = std::any_of(templates.begin(), templates.end(), [&](const TTemplateInfo& t) {
      return t.CategoryID == c.ID && PassesFilter(t);
    });
    if (used) Cmb_Category->addItem(c.Title);
  }
  Cmb_Category->setCurrentIndex(0);
}

// Rebuilds the list so that row i always shows FListed[i]. Clearing the list destroys its items,
// so item pointers must not be kept across this call.
void TFrm_NewProject2::RefillTemplates() {
  FTemplateZoomer->hide();
  Lst_Template->clear();
  FListed.clear();
  // An empty record takes index 0 for the blank start, which keeps rows and indexes equal and lets
  // TemplateOfItem return an empty template for it.
  FListed.append(TTemplateInfo{});
  for (const TTemplateInfo& t : GetTemplateManager().Templates())
    if (PassesFilter(t)) FListed.append(t);
  for (int i = 0; i < FListed.size(); ++i) {
    if (i == 0) {
      // The blank start: an empty template the item owns.
      std::unique_ptr<TAbstractTemplate> blank = CreateTemplate(TTemplateType::ttProjectTemplate);
      blank->IsEmpty = true;
      blank->Title = MessageStrs()[TFeskMessageID::msgTemplateEmpty];
      blank->TemplatePlatform = FPlatform;
      AddTemplateRow(Lst_Template, std::move(blank), kTemplateRole, i);
    } else {
      AddTemplateRow(Lst_Template, ListedTemplateCopy(FListed[i]), kTemplateRole, i);
    }
  }
  // With the blank start preselected, pressing OK straight away creates an empty project.
  Lst_Template->setCurrentRow(0);
  const bool noService = app::AccountServiceMissing();
  Txt_NoService->setText(noService ? app::AccountServiceNote() : QString());
  Txt_NoService->setVisible(noService);
}

TTemplateListItem* TFrm_NewProject2::ListItem(int ARow) const {
  return TemplateRow(Lst_Template, ARow);
}

// QList::value returns an empty template for an index outside the list, so a null item and a stale
// index both give an empty result instead of failing.
TTemplateInfo TFrm_NewProject2::TemplateOfItem(const QListWidgetItem* AItem) const {
  if (AItem == nullptr) return {};
  return FListed.value(AItem->data(kTemplateRole).toInt());
}

// Acts on the current item; APos only places the menu. The position is mapped from the viewport,
// as Qt reports it in viewport coordinates for scroll areas.
void TFrm_NewProject2::ShowTemplateMenu(const QPoint& APos) {
  QListWidgetItem* item = Lst_Template->currentItem();
  const TTemplateInfo info = TemplateOfItem(item);
  const TFeskMessageStrs& texts = MessageStrs();
  Mu_Open->setEnabled(item != nullptr);
  Mu_Open->setText(texts[info.IsEmpty() || info.IsDownloaded() ? TFeskMessageID::msgTemplateCreate
                                                                 : TFeskMessageID::msgTemplateDownload]);
  Mu_View->setVisible(!info.PreviewURL.isEmpty());
  Pop_Template->popup(Lst_Template->viewport()->mapToGlobal(APos));
}

// On the first page, or with the blank start, the dialog closes with mrOk and the caller uses
// GetProjectParams. Otherwise FFilePath is set before done(kTemplateResult), because the caller
// reads the path after the dialog closes.
void TFrm_NewProject2::OpenSelectedTemplate() {
  QListWidgetItem* item = Lst_Template->currentItem();
  const TTemplateInfo info = TemplateOfItem(item);
  if (!IsTemplatePageShown() || item == nullptr || info.IsEmpty()) {
    done(modal::mrOk);
    return;
  }
  // The file is looked up as well, so a template marked as downloaded whose file has since gone is
  // fetched again.
  if (info.IsDownloaded() && QFileInfo::exists(info.LocalFile)) {
    FFilePath = info.LocalFile;
    done(kTemplateResult);
    return;
  }
  DownloadTemplate(item, info);
}

void TFrm_NewProject2::DownloadTemplate(QListWidgetItem* AItem, const TTemplateInfo& ATemplate) {
  Lay_Template->setEnabled(false);
  Ani_Busy->show();
  // The list may be rebuilt while the download runs, for instance when the template request
  // finishes. The QPointer turns null when the row's widget is destroyed, and progress is then no
  // longer drawn.
  QPointer<TTemplateListItem> shown = qobject_cast<TTemplateListItem*>(Lst_Template->itemWidget(AItem));
  GetTemplateManager().Download(
      this, ATemplate,
      [this, shown](qint64 received, qint64 total) {
        // From the first progress report the whole dialog is disabled, not just the template page,
        // so the completion handler has to enable both again.
        setEnabled(false);
        // The test on total avoids a division by zero when the length is not known; 512 of 2048
        // bytes gives 25.
        if (shown != nullptr && total > 0) shown->SetProcess(static_cast<int>(received * 100 / total));
      },
      [this](const TTemplateResult& result, const QString& localFile) {
        Lay_Template->setEnabled(true);
        Ani_Busy->hide();
        if (result.Code != 0) {
          // Enabled before the alert, so the dialog can be used again for another try once the
          // message is closed.
          setEnabled(true);
          TAlert::Ok(result.Message);
          return;
        }
        setEnabled(true);
        if (!QFileInfo::exists(localFile)) return;
        // Closing is put off until this callback has returned. With the dialog as context object,
        // the timer's call is dropped if the dialog is destroyed first, and the path is captured
        // by value because the reference ends with the callback.
        QTimer::singleShot(10, this, [this, localFile] {
          FFilePath = localFile;
          done(kTemplateResult);
        });
      });
}

void TFrm_NewProject2::ShowZoomerFor(QListWidgetItem* AItem) {
  // While the category list is dropped down, the preview is not moved or given a new template.
  if (AItem == nullptr || Cmb_Category->view()->isVisible()) return;
  const QRect inList = Lst_Template->visualItemRect(AItem);
  const QPoint topLeft = Lst_Template->viewport()->mapTo(this, inList.topLeft());
  FTemplateZoomer->SetShowControl(QRect(topLeft, inList.size()));
  FTemplateZoomer->SetSource(TemplateOfItem(AItem));
}

// The event is only observed: it goes on to the base class, so the list still handles the pointer
// leaving it.
bool TFrm_NewProject2::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Lst_Template && event->type() == QEvent::Leave) FTemplateZoomer->hide();
  return TFrm_Dialog::eventFilter(watched, event);
}

}  // namespace tavlo
