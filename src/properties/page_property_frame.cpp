/*
 * Lets the user edit one page's size, background colour, default font size and family, and remark.
 * LoadPageValues copies the page into the editors, the *IsChanged methods compare the editors with
 * the page (and with the project when all pages are chosen), and Btn_ApplyClick hands the ticked
 * values to OnApply, then reloads. The remark also has its own path: EndRemarkEdit writes it
 * straight to the page document when the memo loses focus. FIsAllow mutes the editor handlers
 * while code rather than the user changes the controls, and FIsCanResponseChanged holds the Apply
 * button off during a page switch. Children are placed by hand in Relayout, which has to run again
 * after a change of size, language or visible rows.
 */
#include "properties/page_property_frame.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <algorithm>

#include "components/base/com_model_manager.h"
#include "document/fesk_document.h"
#include "document/page_document.h"
#include "document/page_tree.h"
#include "document/project_manager.h"
#include "foundation/app_option.h"
#include "foundation/font_manager.h"
#include "foundation/language_manager.h"
#include "foundation/message_strs.h"
#include "foundation/rounding.h"
#include "platform/resource_manager.h"
#include "properties/combo_color_box.h"
#include "toolkit/check_box.h"
#include "toolkit/hint_manager.h"
#include "toolkit/radio_button.h"
#include "toolkit/small_controls.h"
#include "toolkit/speed_button.h"
#include "toolkit/widget_fill.h"

// Q_INIT_RESOURCE declares an external function, so it must be expanded outside any namespace;
// that is why this wrapper stands at global scope.
static void InitPagePropertyResources() { Q_INIT_RESOURCE(page_property_frame); }

namespace tavlo {

namespace {

constexpr int kRowHeight = 22;
constexpr int kRowGap = 10;
constexpr int kContentRightMargin = 6;
constexpr int kRestoreSize = 22;
constexpr int kCheckWidth = 90;
// Narrower than kCheckWidth because this row has to fit two spin boxes and the times sign beside
// its check box.
constexpr int kSizeCheckWidth = 70;
constexpr int kTimesWidth = 15;
constexpr TAlphaColor kLineColor = 0xFFB9B9B9;


QPixmap RestorePicture() {
  // The static initialiser registers the resource once, on the first call, and before the picture
  // is looked up below.
  static const bool done = (InitPagePropertyResources(), true);
  Q_UNUSED(done);
  try {
    return platform::ResourceManager().GetPicRes(QStringLiteral("page_prop_restore"));
  } catch (const std::exception&) {
    // A picture that cannot be loaded gives an empty pixmap, so the frame can still be built.
    return {};
  }
}

QWidget* MakeLine(QWidget* parent, const char* name) {
  auto* line = new QWidget(parent);
  line->setObjectName(QString::fromLatin1(name));
  SetWindowFill(line, kLineColor);
  return line;
}

QLabel* MakeBoldLabel(QWidget* parent, const char* name) {
  auto* label = new QLabel(parent);
  label->setObjectName(QString::fromLatin1(name));
  QFont font = label->font();
  font.setBold(true);
  label->setFont(font);
  return label;
}

TLsSpinBox* MakeSpin(QWidget* parent, const char* name, double step) {
  auto* spin = new TLsSpinBox(parent);
  spin->setObjectName(QString::fromLatin1(name));
  spin->setDecimals(0);
  spin->setSingleStep(step);
  // With tracking off, half-typed numbers are not reported as values; the frame reacts on
  // editingFinished instead.
  spin->setKeyboardTracking(false);
  // Outside the limits a typed number is held to the nearest one.
  spin->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
  spin->setGroupSeparatorShown(false);
  return spin;
}

TLSSpeedButton* MakeRestoreButton(QWidget* parent, const char* name) {
  auto* button = new TLSSpeedButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  button->resize(kRestoreSize, kRestoreSize);
  button->SetBitmapSize(14);
  button->SetBitmap(RestorePicture());
  return button;
}

// Counts only the ASCII digits 0 to 9. ValueValidating uses it to tell a typed number from an
// empty or digitless box, whose value would be left over from before.
bool HasDigit(const QString& text) {
  return std::any_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// The platforms whose page size can be edited. Both the visibility of the size row and the size
// comparison depend on this test.
bool IsSizedPlatform(TFeskPlatform platform) {
  return platform == TFeskPlatform::MtWeb || platform == TFeskPlatform::MtDesktop ||
         platform == TFeskPlatform::MtCustom;
}

}  // namespace

TFrame_PageProperty::TFrame_PageProperty(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Frame_PageProperty"));
  resize(270, 558);
  // Stays true until the end of the constructor, so a handler that fires during the set-up does
  // nothing.
  FIsAllow = true;

  Scb_Content = new QScrollArea(this);
  Scb_Content->setObjectName(QStringLiteral("Scb_Content"));
  Scb_Content->setFrameShape(QFrame::NoFrame);
  Scb_Content->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Scb_Content->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The scroll area does not size its content; Relayout does, since it needs a minimum height for
  // the remark.
  Scb_Content->setWidgetResizable(false);
  Lay_Content = new QWidget;
  Lay_Content->setObjectName(QStringLiteral("Lay_Content"));
  // Takes the focus on a click on empty space, so a spin box being edited is validated.
  Lay_Content->setFocusPolicy(Qt::ClickFocus);
  Scb_Content->setWidget(Lay_Content);
  Scb_Content->viewport()->installEventFilter(this);

  // Rows are watched by eventFilter, so a press on their empty parts counts as a press on the
  // background.
  auto makeRow = [this](const char* name) {
    auto* row = new QWidget(Lay_Content);
    row->setObjectName(QString::fromLatin1(name));
    row->installEventFilter(this);
    return row;
  };
  Lbl_Style = MakeBoldLabel(Lay_Content, "Lbl_Style");
  Line_Style = MakeLine(Lay_Content, "Line_Style");

  Lay_Size = makeRow("Lay_Size");
  Chk_Size = new TLsCheckBox(Lay_Size);
  Spn_W = MakeSpin(Lay_Size, "Spn_W", 50);
  Lbl_X = new QLabel(QStringLiteral("\u00D7"), Lay_Size);
  Lbl_X->setAlignment(Qt::AlignCenter);
  Spn_H = MakeSpin(Lay_Size, "Spn_H", 50);

  Lay_Color = makeRow("Lay_Color");
  Chk_Color = new TLsCheckBox(Lay_Color);
  Cob_BgColor = new TLsComboColorBox(Lay_Color);
  Cob_BgColor->setObjectName(QStringLiteral("Cob_BgColor"));
  Cob_BgColor->SetIsUseGradient(false);
  Cob_BgColor->SetIsUseAlpha(false);
  Cob_BgColor->SetShowRecentColors(false);
  Cob_BgColor->SetShowFavoriteolors(false);
  Cob_BgColor->SetShowPicker(false);
  Cob_BgColor->SetShowArrow(true);
  Cob_BgColor->SetBoxStyle(TLsColorBoxInnerStyle::isInner);
  LSSBtn_BGColor = MakeRestoreButton(Lay_Color, "LSSBtn_BGColor");

  Lay_FontSize = makeRow("Lay_FontSize");
  Chk_FontSize = new TLsCheckBox(Lay_FontSize);
  Sb_FontSize = MakeSpin(Lay_FontSize, "Sb_FontSize", 2);
  Sb_FontSize->setRange(8, 300);
  LSSBtn_DefaultFontSize = MakeRestoreButton(Lay_FontSize, "LSSBtn_DefaultFontSize");

  Lay_FontFamily = makeRow("Lay_FontFamily");
  Chk_FontFamily = new TLsCheckBox(Lay_FontFamily);
  Cmb_FontFamily = new TLsComboBox(Lay_FontFamily);
  Cmb_FontFamily->setObjectName(QStringLiteral("Cmb_FontFamily"));
  Cmb_FontFamily->setMaxVisibleItems(20);
  Cmb_FontFamily->view()->setStyleSheet(QStringLiteral("QAbstractItemView::item { height: 24px; }"));
  Btn_DefaultFontFamily = MakeRestoreButton(Lay_FontFamily, "Btn_DefaultFontFamily");

  Lay_Range = makeRow("Lay_Range");
  Lbl_ApplyTo = new QLabel(Lay_Range);
  Lbl_ApplyTo->setObjectName(QStringLiteral("Lbl_ApplyTo"));
  Rbt_All = new TLsRadioButton(Lay_Range);
  Rbt_All->setObjectName(QStringLiteral("Rbt_All"));
  Rbt_Current = new TLsRadioButton(Lay_Range);
  Rbt_Current->setObjectName(QStringLiteral("Rbt_Current"));
  // The group name holds this frame's address in hexadecimal, so two frames alive at the same time
  // get different group names.
  const QString group = QStringLiteral("PagePropertyRange_%1").arg(reinterpret_cast<quintptr>(this), 0, 16);
  Rbt_All->SetGroupName(group);
  Rbt_Current->SetGroupName(group);

  Lay_Apply = makeRow("Lay_Apply");
  Btn_Apply = new QPushButton(Lay_Apply);
  Btn_Apply->setObjectName(QStringLiteral("Btn_Apply"));
  Btn_Apply->setStyleSheet(QStringLiteral(
      "QPushButton { background: #F95555; color: white; border: none; border-radius: 3px; }"
      "QPushButton:disabled { background: #F9B0B0; }"));
  // Starts disabled; UpdateApplyEnabled or ValueValidating turns it on once a value differs.
  Btn_Apply->setEnabled(false);
  // A press on the disabled button reaches its row, which runs the background click.
  Btn_Apply->installEventFilter(this);

  Lbl_Remark = MakeBoldLabel(Lay_Content, "Lbl_Remark");
  Line_Remark = MakeLine(Lay_Content, "Line_Remark");
  Rect_Remark = makeRow("Rect_Remark");
  Rect_Remark->setAutoFillBackground(true);
  Lbl_RemarkPlaceholder = new QLabel(Rect_Remark);
  Lbl_RemarkPlaceholder->setObjectName(QStringLiteral("Lbl_RemarkPlaceholder"));
  Lbl_RemarkPlaceholder->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  // The prompt is raised above the memo, so presses must fall through it to the memo's viewport,
  // where eventFilter decides what they mean.
  Lbl_RemarkPlaceholder->setAttribute(Qt::WA_TransparentForMouseEvents);
  Mem_Remark = new QPlainTextEdit(Rect_Remark);
  Mem_Remark->setObjectName(QStringLiteral("Mem_Remark"));
  Mem_Remark->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  Mem_Remark->setReadOnly(true);
  Mem_Remark->setFrameShape(QFrame::NoFrame);
  // The memo's own background stays transparent whatever style it gets.
  Mem_Remark->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));
  Mem_Remark->viewport()->setAutoFillBackground(false);
  Mem_Remark->viewport()->installEventFilter(this);
  Mem_Remark->installEventFilter(this);
  Lbl_RemarkPlaceholder->raise();

  // Tags follow the order of TPageProp.
  Chk_Size->setProperty("Tag", static_cast<int>(TPageProp::PageSize));
  Chk_Color->setProperty("Tag", static_cast<int>(TPageProp::PageColor));
  Chk_FontSize->setProperty("Tag", static_cast<int>(TPageProp::FontSize));
  Chk_FontFamily->setProperty("Tag", static_cast<int>(TPageProp::FontFamily));

  LayoutRangeRow();
  InitStringResource();
  // The stored ticks are set before the toggled signals are connected, so the loop further down
  // copies them into FPageProps itself.
  const TPagePropertyData& stored = GetAppOption().PagePropertyData();
  Chk_Size->setChecked(stored.ApplyPageSize);
  Chk_Color->setChecked(stored.ApplyPageColor);
  Chk_FontSize->setChecked(stored.ApplyFontSize);
  Chk_FontFamily->setChecked(stored.ApplyFontFamily);
  if (stored.ApplyTo == TPagePropsApplyRang::paAll)
    Rbt_All->SetIsChecked(true);
  else
    Rbt_Current->SetIsChecked(true);
  for (TLsCheckBox* box : {Chk_Size, Chk_Color, Chk_FontSize, Chk_FontFamily}) {
    const auto prop = static_cast<TPageProp>(box->property("Tag").toInt());
    if (box->isChecked()) FPageProps.Include(prop);
    // There is no page yet, so PagePlatform reports MtMobile and the size boxes stay disabled even
    // when their box is ticked.
    SetEditorsEnabled(prop, box->isChecked());
    connect(box, &QCheckBox::toggled, this, [this, box](bool) { CheckBoxChanged(box); });
  }
  // editingFinished comes on Enter or on loss of focus, so a number is judged once it is complete.
  for (TLsSpinBox* spin : {Spn_W, Spn_H, Sb_FontSize}) {
    connect(spin, &QAbstractSpinBox::editingFinished, this, [this, spin] { ValueValidating(spin); });
  }
  Cob_BgColor->OnChanged = [this](QObject*) {
    if (!FIsAllow) UpdateApplyEnabled();
  };
  connect(Cmb_FontFamily, &QComboBox::currentIndexChanged, this, [this](int) {
    if (!FIsAllow) UpdateApplyEnabled();
  });
  for (TLsRadioButton* radio : {Rbt_All, Rbt_Current}) {
    radio->OnChange = [this](QObject*) {
      if (!FIsAllow) UpdateApplyEnabled();
    };
  }
  LSSBtn_BGColor->OnClick = [this](QObject*) {
    Cob_BgColor->SetColor(kAlphaColorWhite);
    if (!FIsAllow) UpdateApplyEnabled();
  };
  LSSBtn_DefaultFontSize->OnClick = [this](QObject*) {
    Sb_FontSize->SetValue(static_cast<float>(GetDefaultFontSize(PagePlatform())));
    if (!FIsAllow) UpdateApplyEnabled();
  };
  // Relies on currentIndexChanged to refresh the Apply button. If the default family is not in the
  // list, findText gives -1 and the selection is cleared, which FontFamilyIsChanged does not count
  // as a change.
  Btn_DefaultFontFamily->OnClick = [this](QObject*) {
    Cmb_FontFamily->setCurrentIndex(Cmb_FontFamily->findText(ComModelManager().GetFontFamily()));
  };
  connect(Btn_Apply, &QPushButton::clicked, this, [this] { Btn_ApplyClick(); });
  connect(Mem_Remark, &QPlainTextEdit::textChanged, this, [this] { UpdatePlaceholder(); });

  // The handlers are live from here on. The language observer is registered after all controls
  // exist, because a notification touches nearly all of them.
  FIsAllow = false;
  GetLanguageManager().Observable().RegObserver(this);
  Relayout();
}

// Both subjects may outlive the frame, so it unregisters from them; otherwise they would notify a
// destroyed object. FPage is null if the page was released first.
TFrame_PageProperty::~TFrame_PageProperty() {
  GetLanguageManager().Observable().UnRegObserver(this);
  if (FPage != nullptr) FPage->Observable()->UnRegObserver(this);
}

// Serves two subjects, the page and the language manager. A node release matters only when the
// node is the shown page; any other message is handled as a language change.
void TFrame_PageProperty::DoObserverNotify(TMessage* msg) {
  if (auto* released = dynamic_cast<TFeskNodeReleaseMessage*>(msg)) {
    if (released->Node == FPage) ForgetPage();
    return;
  }
  // The language changed.
  const bool wasAllow = FIsAllow;
  // Saved and put back rather than simply cleared, because the frame may already be muted after
  // ForgetPage or ForgetProjectManager.
  FIsAllow = true;
  LayoutRangeRow();
  InitStringResource();
  FIsAllow = wasAllow;
  Relayout();
}

void TFrame_PageProperty::InitStringResource() {
  // The selection is remembered by name, since its index can shift when the list is rebuilt.
  const QString selected = SelectedFamily();
  QStringList families;
  QSet<QString> seen;
  // The families are loaded on demand, so the frame does not depend on someone having loaded them
  // earlier.
  if (GetFontManager().AvailableFamilies().isEmpty()) GetFontManager().Load();
  for (const QString& family : GetFontManager().AvailableFamilies()) {
    // Icon library fonts are left out, and a name that occurs twice is listed once, at its first
    // position.
    if (IsSvgLibName(family) || seen.contains(family)) continue;
    seen.insert(family);
    families << family;
  }
  {
    // Clearing and refilling would otherwise emit index changes for selections the user never
    // made.
    const QSignalBlocker blocker(Cmb_FontFamily);
    Cmb_FontFamily->clear();
    Cmb_FontFamily->addItems(families);
    Cmb_FontFamily->setCurrentIndex(Cmb_FontFamily->findText(selected));
  }
  Lbl_Style->setText(Msg(TFeskMessageID::msgPagePropertyStyle));
  Chk_Size->setText(Msg(TFeskMessageID::msgPagePropertySize));
  Chk_Color->setText(Msg(TFeskMessageID::msgPagePropertyBackground));
  Chk_FontSize->setText(Msg(TFeskMessageID::msgPagePropertyFontSize));
  Chk_FontFamily->setText(Msg(TFeskMessageID::msgPagePropertyFontFamily));
  Lbl_ApplyTo->setText(Msg(TFeskMessageID::msgPagePropertyApplyTo));
  Rbt_All->SetText(Msg(TFeskMessageID::msgPagePropertyAllPages));
  Rbt_Current->SetText(Msg(TFeskMessageID::msgPagePropertyCurrentPage));
  Btn_Apply->setText(Msg(TFeskMessageID::msgApply));
  Lbl_Remark->setText(Msg(TFeskMessageID::msgPagePropertyRemark));
  Lbl_RemarkPlaceholder->setText(Msg(TFeskMessageID::msgPagePropertyClickHereEdit));
  GetHintManager().SetHint(LSSBtn_BGColor, Msg(TFeskMessageID::msgPagePropertyRevertDefaultColor));
  GetHintManager().SetHint(LSSBtn_DefaultFontSize, Msg(TFeskMessageID::msgPagePropertyRevertDefaultFontSize));
  GetHintManager().SetHint(Btn_DefaultFontFamily, Msg(TFeskMessageID::msgPagePropertyRevertDefaultFontFamily));
}

// Only records the choice; the rows move when the caller runs Relayout afterwards. Japanese gets
// the two-line form.
void TFrame_PageProperty::LayoutRangeRow() {
  FRangeTwoLines = GetLanguageManager().CurrentLanguageCode() == TFeskLangCode::ja_JP;
}

// ---------------------------------------------------------------- page and project

void TFrame_PageProperty::SetPage(TFeskPage* Value) {
  // Setting the same page again does nothing, so edits not yet applied survive. RefreshPageSize
  // reloads even for the same page.
  if (Value == FPage) return;
  if (FPage != nullptr) FPage->Observable()->UnRegObserver(this);
  FPage = Value;
  if (FPage != nullptr) FPage->Observable()->RegObserver(this);
  // While this is false UpdateApplyEnabled always disables the button. A newly chosen page
  // therefore starts with Apply off, even if all pages is selected and the project's values differ
  // from the page's.
  FIsCanResponseChanged = false;
  // Must come before Relayout, because it shows or hides the size row and Relayout skips a hidden
  // one.
  LoadPageValues();
  Relayout();
  UpdateApplyEnabled();
  FIsCanResponseChanged = true;
  // Also lifts the mute left by ForgetPage, so the editors respond again for the new page.
  FIsAllow = false;
}

// Reloads the editors from the page even if it is already the current one, which discards values
// typed but not applied. Unlike SetPage it leaves FIsCanResponseChanged alone, so Apply is judged
// by the values at once.
void TFrame_PageProperty::RefreshPageSize(TFeskPage* APage) {
  if (APage != FPage) {
    if (FPage != nullptr) FPage->Observable()->UnRegObserver(this);
    FPage = APage;
    if (FPage != nullptr) FPage->Observable()->RegObserver(this);
    Relayout();
  }
  LoadPageValues();
  UpdateApplyEnabled();
  FIsAllow = false;
}

void TFrame_PageProperty::SetProjectManager(TProjectManager* Value) {
  // Without this, the later destruction of the old manager would run ForgetProjectManager and
  // clear the pointer to the new one.
  if (FProjectManager != nullptr) disconnect(FProjectManager, &QObject::destroyed, this, nullptr);
  FProjectManager = Value;
  if (Value == nullptr) return;
  connect(Value, &QObject::destroyed, this, [this] { ForgetProjectManager(); });
  Relayout();
}

// Runs while the page is being released, so it drops the pointer without unregistering. The
// editors keep their last values, but their handlers are muted and Apply is off until a page is
// set again.
void TFrame_PageProperty::ForgetPage() {
  FPage = nullptr;
  FIsAllow = true;
  Btn_Apply->setEnabled(false);
}

// The page stays set, so its remark can still be edited and saved; only applying needs the project
// manager.
void TFrame_PageProperty::ForgetProjectManager() {
  FProjectManager = nullptr;
  FIsAllow = true;
  Btn_Apply->setEnabled(false);
}

// Without a page or document the answer is MtMobile, which has no size row, so callers need no
// null check of their own.
TFeskPlatform TFrame_PageProperty::PagePlatform() const {
  if (FPage == nullptr || FPage->GetPageDocument() == nullptr) return TFeskPlatform::MtMobile;
  return FPage->GetPageDocument()->GetFeskPlatform();
}

bool TFrame_PageProperty::HasSizeRow() const { return IsSizedPlatform(PagePlatform()); }

// ---------------------------------------------------------------- values

void TFrame_PageProperty::SetEditorsEnabled(TPageProp AProp, bool AEnabled) {
  switch (AProp) {
    case TPageProp::PageSize:
      // The size boxes need both the tick and a platform with an editable size; the other
      // properties depend on their tick alone.
      Spn_W->setEnabled(AEnabled && HasSizeRow());
      Spn_H->setEnabled(AEnabled && HasSizeRow());
      break;
    case TPageProp::PageColor:
      Cob_BgColor->setEnabled(AEnabled);
      LSSBtn_BGColor->setEnabled(AEnabled);
      break;
    case TPageProp::FontSize:
      Sb_FontSize->setEnabled(AEnabled);
      LSSBtn_DefaultFontSize->setEnabled(AEnabled);
      break;
    case TPageProp::FontFamily:
      Cmb_FontFamily->setEnabled(AEnabled);
      Btn_DefaultFontFamily->setEnabled(AEnabled);
      break;
  }
}

// Does nothing without a page document, so the editors then keep what they showed. Otherwise the
// page's values replace everything in the editors, while the check boxes keep their ticks.
void TFrame_PageProperty::LoadPageValues() {
  if (FPage == nullptr || FPage->GetPageDocument() == nullptr) return;
  const bool wasAllow = FIsAllow;
  FIsAllow = true;
  TFeskPageDocument* data = FPage->GetPageDocument();
  const TFeskPlatform platform = data->GetFeskPlatform();
  for (TLsCheckBox* box : {Chk_Size, Chk_Color, Chk_FontSize, Chk_FontFamily})
    SetEditorsEnabled(static_cast<TPageProp>(box->property("Tag").toInt()), box->isChecked());
  // The ranges must be set before the values, since a spin box clamps to its current range. Going
  // from a web page to a desktop page 300 wide, the old minimum of 500 would turn 300 into 500.
  switch (platform) {
    case TFeskPlatform::MtWeb:
      Spn_W->setRange(500, 3000);
      Spn_H->setRange(200, 6000);
      break;
    case TFeskPlatform::MtDesktop:
      Spn_W->setRange(200, 6000);
      Spn_H->setRange(200, 6000);
      break;
    case TFeskPlatform::MtCustom:
      Spn_W->setRange(100, 6000);
      Spn_H->setRange(50, 6000);
      break;
    // The row is hidden for these platforms and PageSizeIsChanged ignores it, so only the upper
    // limit is set and the minimum stays from the page before.
    default:
      Spn_W->setMaximum(6000);
      Spn_H->setMaximum(6000);
      break;
  }
  const TPageValues page = PageValues();
  Spn_W->SetValue(static_cast<float>(page.PageSize.width()));
  Spn_H->SetValue(static_cast<float>(page.PageSize.height()));
  Cob_BgColor->SetColor(page.BackgroundColor);
  Sb_FontSize->SetValue(static_cast<float>(page.FontSize));
  // The size boxes follow the platform here, whatever the check box says.
  Lay_Size->setVisible(IsSizedPlatform(platform));
  Spn_W->setEnabled(IsSizedPlatform(platform));
  Spn_H->setEnabled(IsSizedPlatform(platform));
  // A family missing from the list leaves the box without a selection, which counts as no change.
  Cmb_FontFamily->setCurrentIndex(Cmb_FontFamily->findText(page.FontFamily));
  {
    // Loading a remark is not typing, so textChanged is held back; the placeholder is refreshed
    // explicitly below.
    const QSignalBlocker blocker(Mem_Remark);
    Mem_Remark->setPlainText(data->GetRemark());
  }
  UpdatePlaceholder();
  FIsAllow = wasAllow;
}

// Gives the values as the editors should show them: a stored font size of 0 becomes the platform's
// default and a blank family becomes the component default. Comparing against the raw fields would
// report a change on an untouched page. Without a page the result holds the struct's defaults.
TFrame_PageProperty::TPageValues TFrame_PageProperty::PageValues() const {
  TPageValues values;
  if (FPage == nullptr || FPage->GetPageDocument() == nullptr) return values;
  TFeskPageDocument* data = FPage->GetPageDocument();
  values.PageSize = data->GetPageSize();
  values.BackgroundColor = data->GetBackgroundColor();
  values.FontSize = data->GetFontSize() == 0 ? GetDefaultFontSize(data->GetFeskPlatform()) : data->GetFontSize();
  values.FontFamily = data->GetFontFamily();
  if (values.FontFamily.trimmed().isEmpty()) values.FontFamily = ComModelManager().GetFontFamily();
  return values;
}

// Applies the same fallbacks as PageValues, so the two can be compared with the editors alike. The
// default font size is taken for the current page's platform.
TFrame_PageProperty::TPageValues TFrame_PageProperty::ProjectValues() const {
  TPageValues values;
  if (FProjectManager == nullptr || FProjectManager->GetDocument() == nullptr) return values;
  const TFeskProjectParams& params = FProjectManager->GetDocument()->ProjectParam().Params;
  values.PageSize = params.FDefaultPageSize;
  values.BackgroundColor = params.FBackgroundColor;
  values.FontSize = params.FDefaultFontSize == 0 ? GetDefaultFontSize(PagePlatform()) : params.FDefaultFontSize;
  values.FontFamily = params.FDefaultFontFamily;
  if (values.FontFamily.trimmed().isEmpty()) values.FontFamily = ComModelManager().GetFontFamily();
  return values;
}

bool TFrame_PageProperty::IsAllPages() const { return Rbt_All->IsChecked(); }

QString TFrame_PageProperty::SelectedFamily() const {
  return Cmb_FontFamily->currentIndex() < 0 ? QString() : Cmb_FontFamily->currentText();
}

// For all pages a difference from the project counts too. With a page of 1200 by 800, a project
// default of 1000 by 800 and 1200 by 800 in the boxes, nothing has changed for the current page,
// but there is something to apply to all pages.
bool TFrame_PageProperty::PageSizeIsChanged() const {
  if (!HasSizeRow() || !FPageProps.Contains(TPageProp::PageSize)) return false;
  const QSize typed(RoundHalfEvenInt(Spn_W->value()), RoundHalfEvenInt(Spn_H->value()));
  return typed != PageValues().PageSize || (IsAllPages() && typed != ProjectValues().PageSize);
}

bool TFrame_PageProperty::PageColorIsChanged() const {
  if (!FPageProps.Contains(TPageProp::PageColor)) return false;
  const TAlphaColor color = Cob_BgColor->Color();
  return color != PageValues().BackgroundColor || (IsAllPages() && color != ProjectValues().BackgroundColor);
}

bool TFrame_PageProperty::FontSizeIsChanged() const {
  if (!FPageProps.Contains(TPageProp::FontSize)) return false;
  const int size = RoundHalfEvenInt(Sb_FontSize->value());
  return size != PageValues().FontSize || (IsAllPages() && size != ProjectValues().FontSize);
}

bool TFrame_PageProperty::FontFamilyIsChanged() const {
  if (!FPageProps.Contains(TPageProp::FontFamily)) return false;
  const QString family = SelectedFamily();
  // No selection means the page's family is not in the list or was cleared; there is no name to
  // apply, so it is not a change.
  if (family.isEmpty()) return false;
  return family != PageValues().FontFamily || (IsAllPages() && family != ProjectValues().FontFamily);
}

// One differing ticked property is enough. The project manager is required as well, because
// without it ProjectValues returns bare defaults and the all-pages comparison would mean nothing.
void TFrame_PageProperty::UpdateApplyEnabled() {
  const bool changed = FPage != nullptr && (PageSizeIsChanged() || PageColorIsChanged() || FontSizeIsChanged() ||
                                            FontFamilyIsChanged());
  Btn_Apply->setEnabled(FIsCanResponseChanged && FProjectManager != nullptr && changed);
}

// ---------------------------------------------------------------- reactions

void TFrame_PageProperty::CheckBoxChanged(TLsCheckBox* ABox) {
  if (FIsAllow) return;
  const auto prop = static_cast<TPageProp>(ABox->property("Tag").toInt());
  // FPageProps mirrors the ticks. An unticked property drops out of the comparison, so removing a
  // tick can switch Apply off again.
  if (ABox->isChecked())
    FPageProps.Include(prop);
  else
    FPageProps.Exclude(prop);
  SetEditorsEnabled(prop, ABox->isChecked());
  UpdateApplyEnabled();
}

void TFrame_PageProperty::ValueValidating(TLsSpinBox* ASpin) {
  if (FIsAllow || FPage == nullptr) return;
  // With no digit in the box there is no new number to compare, so the button is judged by the
  // values already held.
  if (!HasDigit(ASpin->text())) {
    UpdateApplyEnabled();
    return;
  }
  const TPageValues page = PageValues();
  const int typed = RoundHalfEvenInt(ASpin->value());
  // Starts as the font size, the right value for Sb_FontSize, and is replaced when the sender is
  // one of the two size boxes.
  int current = page.FontSize;
  if (ASpin == Spn_W) current = page.PageSize.width();
  if (ASpin == Spn_H) current = page.PageSize.height();
  // A difference from the page enables Apply directly. Btn_ApplyClick repeats the full check
  // before it raises OnApply, so this step alone never applies anything.
  if (typed != current)
    Btn_Apply->setEnabled(true);
  else
    UpdateApplyEnabled();
}

// Stands in for a click on empty space: it commits the spin box being edited, takes the focus
// away, and passes the press on to Apply if it landed there.
void TFrame_PageProperty::BackgroundMouseDown(const QPoint& AGlobalPos) {
  QWidget* focused = QApplication::focusWidget();
  // The spin box being edited takes its typed text now, before the focus moves.
  for (TLsSpinBox* spin : {Spn_W, Spn_H, Sb_FontSize}) {
    // The focus may be on the spin box itself or on the line edit inside it, so both are checked.
    if (focused != nullptr && (focused == spin || spin->isAncestorOf(focused))) {
      spin->interpretText();
      ValueValidating(spin);
    }
  }
  // Moving the focus also ends a remark edit, since the memo's FocusOut runs EndRemarkEdit.
  Lay_Content->setFocus(Qt::MouseFocusReason);
  // Makes a single press enough after typing. If the page is 1200 wide and 1300 is typed while
  // Apply is still disabled, the loop above commits 1300 and enables the button, and the same
  // press, lying inside its rectangle, then applies it.
  if (Btn_Apply->isEnabled() && Btn_Apply->rect().contains(Btn_Apply->mapFromGlobal(AGlobalPos))) Btn_ApplyClick();
}

void TFrame_PageProperty::Btn_ApplyClick() {
  if (!OnApply) return;
  // The button may have been enabled by ValueValidating on looser terms, so the state is worked
  // out again and the click is dropped if nothing is left to apply.
  UpdateApplyEnabled();
  if (!Btn_Apply->isEnabled()) return;
  TPageProperties option;
  // Only ticked properties are filled in; the remark below goes along whatever is ticked.
  if (FPageProps.Contains(TPageProp::PageSize))
    option.PageSize = QSize(RoundHalfEvenInt(Spn_W->value()), RoundHalfEvenInt(Spn_H->value()));
  if (FPageProps.Contains(TPageProp::PageColor)) option.BackgroundColor = Cob_BgColor->Color();
  if (FPageProps.Contains(TPageProp::FontSize)) option.FontSize = RoundHalfEvenInt(Sb_FontSize->value());
  if (FPageProps.Contains(TPageProp::FontFamily) && !SelectedFamily().isEmpty()) option.FontFamily = SelectedFamily();
  option.Remark = Mem_Remark->toPlainText();
  option.IsCenterThemeWithPreview = true;
  TPageProps props = FPageProps;
  const TFeskPlatform platform = PagePlatform();
  // The size tick is remembered across pages and stays set while its row is hidden, so it has to
  // be taken out here for platforms without an editable size.
  if (platform == TFeskPlatform::MtMobile || platform == TFeskPlatform::MtPad || platform == TFeskPlatform::MtBlank)
    props.Exclude(TPageProp::PageSize);
  bool success = false;
  OnApply(this, option, props, IsAllPages(), success);
  // Shows what the page holds after the handler ran. If the values were taken over, they now match
  // the editors and Apply goes off.
  LoadPageValues();
  UpdateApplyEnabled();
  // The ticks and the range are stored here rather than when they change, so choices made without
  // applying are not kept. The constructor reads them back for the next frame.
  TPagePropertyData& stored = GetAppOption().PagePropertyData();
  stored.ApplyTo = IsAllPages() ? TPagePropsApplyRang::paAll : TPagePropsApplyRang::paCurrent;
  stored.ApplyPageSize = Chk_Size->isChecked();
  stored.ApplyPageColor = Chk_Color->isChecked();
  stored.ApplyFontSize = Chk_FontSize->isChecked();
  stored.ApplyFontFamily = Chk_FontFamily->isChecked();
}

// ---------------------------------------------------------------- remark

void TFrame_PageProperty::BeginRemarkEdit() {
  // During an edit, further clicks only place the caret and must not set up the frame again.
  if (!Mem_Remark->isReadOnly()) return;
  Mem_Remark->setReadOnly(false);
  Lbl_RemarkPlaceholder->hide();
  Mem_Remark->setFocus(Qt::MouseFocusReason);
  QPalette palette = Rect_Remark->palette();
  palette.setColor(QPalette::Window, Qt::white);
  Rect_Remark->setPalette(palette);
  // The selector names this widget, so the border and background are not inherited by the memo and
  // the label inside it.
  Rect_Remark->setStyleSheet(QStringLiteral("#Rect_Remark { background: white; border: 1px solid #B9B9B9; }"));
}

// Runs on each loss of focus by the memo. It restores the resting look first, and then saves the
// text if there is a page to take it.
void TFrame_PageProperty::EndRemarkEdit() {
  if (Mem_Remark->isReadOnly()) return;
  // Must come before UpdatePlaceholder, which hides the prompt while the memo is editable.
  Mem_Remark->setReadOnly(true);
  Rect_Remark->setStyleSheet(QString());
  Rect_Remark->setPalette(QPalette());
  UpdatePlaceholder();
  if (FPage == nullptr || FPage->GetPageDocument() == nullptr) return;
  TFeskPageDocument* data = FPage->GetPageDocument();
  const QString text = Mem_Remark->toPlainText();
  // Leaving the memo without a change must not mark the page as modified.
  if (text == data->GetRemark()) return;
  data->SetRemark(text);
  FPage->SetIsModified(true);
}

void TFrame_PageProperty::UpdatePlaceholder() {
  // The memo holds at most 5000 characters.
  const QString text = Mem_Remark->toPlainText();
  if (text.size() > 5000) {
    // Blocked because setPlainText would emit textChanged and enter this method again. It also
    // puts the caret at the start, so the next line moves it back to the end: a text of 5003
    // characters is cut to 5000 with the caret after the last one.
    const QSignalBlocker blocker(Mem_Remark);
    Mem_Remark->setPlainText(text.left(5000));
    Mem_Remark->moveCursor(QTextCursor::End);
  }
  const bool editing = !Mem_Remark->isReadOnly();
  // A remark of nothing but white space counts as empty and shows the prompt.
  Lbl_RemarkPlaceholder->setVisible(Mem_Remark->toPlainText().trimmed().isEmpty() && !editing);
}

// ---------------------------------------------------------------- events and layout

bool TFrame_PageProperty::eventFilter(QObject* watched, QEvent* event) {
  // Children are still being made while the rows already report.
  if (Mem_Remark == nullptr) return QWidget::eventFilter(watched, event);
  if (watched == Mem_Remark->viewport() && event->type() == QEvent::MouseButtonPress) {
    // With no remark the target is the prompt's own text, not the empty area below it.
    const QPoint at =
        Lbl_RemarkPlaceholder->mapFromGlobal(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
    // The label is wider than its words, so a press beside them is treated as one on the
    // background and is consumed before the memo can take the focus.
    if (Mem_Remark->isReadOnly() && Lbl_RemarkPlaceholder->isVisible() && !PlaceholderTextRect().contains(at)) {
      BackgroundMouseDown(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
      return true;
    }
    // Editing is switched on before the press goes on to the memo; returning false lets the memo
    // place the caret where the user clicked.
    BeginRemarkEdit();
    return false;
  }
  if (watched == Mem_Remark && event->type() == QEvent::FocusOut) {
    EndRemarkEdit();
    return false;
  }
  // Reached for presses on the rows, the scroll area's viewport and the Apply button; those on the
  // memo's viewport were dealt with above.
  if (event->type() == QEvent::MouseButtonPress && watched != Mem_Remark) {
    // An enabled Apply button takes its own click; a disabled one cannot, so
    // the press counts as one on the background, like presses on empty rows.
    if (watched == Btn_Apply && Btn_Apply->isEnabled()) return false;
    BackgroundMouseDown(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

// Works out where the centred, top-aligned text is drawn and adds a small margin. In an area 200
// wide starting at 0, a text 80 wide begins at 60; the margin makes that 56 and the width 88.
QRect TFrame_PageProperty::PlaceholderTextRect() const {
  const QRect text = Lbl_RemarkPlaceholder->fontMetrics().boundingRect(Lbl_RemarkPlaceholder->text());
  const QRect area = Lbl_RemarkPlaceholder->contentsRect();
  return QRect(area.left() + (area.width() - text.width()) / 2, area.top(), text.width(), text.height())
      .adjusted(-4, -2, 4, 2);
}

void TFrame_PageProperty::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Relayout();
}

// Places everything from top to bottom by hand, with the order of the place calls as the order on
// screen. It reads the visibility of the size row and FRangeTwoLines, so both must be up to date
// before it is called.
void TFrame_PageProperty::Relayout() {
  // The background rectangle's inner margins: left 5, top 6.
  Scb_Content->setGeometry(5, 6, qMax(0, width() - 5), qMax(0, height() - 6));
  const int scrollWidth = Scb_Content->verticalScrollBar()->sizeHint().width();
  const int contentWidth = qMax(0, Scb_Content->width() - scrollWidth);
  const int w = qMax(0, contentWidth - kContentRightMargin);
  int y = 0;
  auto place = [&](QWidget* row, int h, int gap) {
    row->setGeometry(0, y, w, h);
    y += h + gap;
  };
  place(Lbl_Style, 18, 0);
  place(Line_Style, 1, kRowGap);
  // isVisibleTo asks whether the row would show if its parent did, so it gives the right answer
  // even before the frame is on screen.
  if (Lay_Size->isVisibleTo(Lay_Content)) place(Lay_Size, kRowHeight, kRowGap);

  // Size row: the two boxes share what the check box and the "x" leave.
  Chk_Size->setGeometry(0, 0, kSizeCheckWidth, kRowHeight);
  // With w at 242 this gives (242 - 70 - 15 - 6) / 2 = 75 for each box. The boxes then end at 235,
  // and the 6 kept free plus the rounding remain on the right.
  const int spinWidth = (w - kSizeCheckWidth - kTimesWidth - 6) / 2;
  Spn_W->setGeometry(kSizeCheckWidth, 0, qMax(0, spinWidth), kRowHeight);
  Lbl_X->setGeometry(Spn_W->geometry().right() + 1, 0, kTimesWidth, kRowHeight);
  Spn_H->setGeometry(Lbl_X->geometry().right() + 1, 0, qMax(0, spinWidth), kRowHeight);

  const struct {
    QWidget* row;
    QWidget* check;
    QWidget* editor;
    QWidget* restore;
    int gap;
  } editorRows[] = {{Lay_Color, Chk_Color, Cob_BgColor, LSSBtn_BGColor, kRowGap},
                    {Lay_FontSize, Chk_FontSize, Sb_FontSize, LSSBtn_DefaultFontSize, kRowGap},
                    {Lay_FontFamily, Chk_FontFamily, Cmb_FontFamily, Btn_DefaultFontFamily, 20}};
  // The restore button sits at the right edge and the editor fills the rest, less a gap of 4: with
  // w at 242 it is 242 - 90 - 22 - 4 = 126 wide.
  for (const auto& r : editorRows) {
    place(r.row, kRowHeight, r.gap);
    r.check->setGeometry(0, 0, kCheckWidth, kRowHeight);
    r.restore->setGeometry(w - kRestoreSize, 0, kRestoreSize, kRestoreSize);
    r.editor->setGeometry(kCheckWidth, 0, qMax(0, w - kCheckWidth - kRestoreSize - 4), kRowHeight);
  }

  // Two-line form: the caption is right-aligned in the first 86 pixels, with the two radio buttons
  // stacked beside it from 90 on.
  if (FRangeTwoLines) {
    place(Lay_Range, 44, 20);
    Lbl_ApplyTo->setGeometry(0, 4, 90 - 4, 40);
    Lbl_ApplyTo->setAlignment(Qt::AlignRight | Qt::AlignTop);
    Rbt_Current->setGeometry(90, 0, qMax(0, w - 90), 20);
    Rbt_All->setGeometry(90, 20, qMax(0, w - 90), 20);
  } else {
    place(Lay_Range, kRowHeight, 20);
    // Each part as wide as its text, so a longer caption never runs into the next.
    const int labelWidth = qMax(60, Lbl_ApplyTo->sizeHint().width());
    Lbl_ApplyTo->setGeometry(0, 0, labelWidth, kRowHeight);
    Lbl_ApplyTo->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    const int currentLeft = labelWidth + 10;
    // A short caption keeps the minimum of 95; one whose hint is 100 gets 108, and Rbt_All starts
    // that much further right.
    const int currentWidth = qMax(95, Rbt_Current->sizeHint().width() + 8);
    Rbt_Current->setGeometry(currentLeft, 0, currentWidth, kRowHeight);
    Rbt_All->setGeometry(currentLeft + currentWidth, 0, qMax(0, w - currentLeft - currentWidth), kRowHeight);
  }
  place(Lay_Apply, 30, kRowGap);
  Btn_Apply->setGeometry(w - 10 - 66, 0, 66, 30);
  place(Lbl_Remark, 18, 0);
  place(Line_Remark, 1, kRowGap);

  // The remark gets what is left of the viewport, but the content reaches at least 50 below y.
  // With y at 300, a viewport of 552 gives a box 552 - 300 - 5 = 247 high; one of 200 gives a
  // content height of 350, a box of 45, and scrolling.
  const int contentHeight = qMax(y + 50, Scb_Content->viewport()->height());
  Lay_Content->resize(contentWidth, contentHeight);
  Rect_Remark->setGeometry(0, y, w, qMax(0, contentHeight - y - 5));
  Lbl_RemarkPlaceholder->setGeometry(0, 0, Rect_Remark->width(), 50);
  Mem_Remark->setGeometry(0, 0, qMax(0, Rect_Remark->width() - 5), Rect_Remark->height());
}

}  // namespace tavlo
