/*
 * Builds the floating panel in which the user picks what to fill in. TFrame_AutoFitSetting holds
 * the title bar, the tabs and two views, one for text and one for pictures, with one view visible
 * at a time. A click in a view builds a TAutoFitParams and passes it through FireAutoFit, which
 * stamps the view's own fit type on it, to the callback given to SetOnAutoFit. The text view's
 * lengths, the chosen tab and the dragged position live in the application's AutoFitData, so a new
 * panel starts from them.
 */
#include "assets/autofit/auto_fit_panels.h"

#include <QApplication>
#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <cmath>

#include "assets/autofit/auto_fit_builders.h"
#include "assets/autofit/auto_fit_components.h"
#include "assets/autofit/auto_fit_resource.h"
#include "foundation/app_option.h"
#include "foundation/language_manager.h"
#include "foundation/message_ids.h"
#include "foundation/message_strs.h"
#include "toolkit/form_ui_manager.h"
#include "toolkit/small_controls.h"
#include "toolkit/tab_button_bar.h"

namespace tavlo {

namespace {

// The panel's outer size follows from these: 260 + 2 wide and 30 + 32 + 340 + 2 = 404 high, the
// extra 2 being the one-pixel border on each side.
constexpr int kFitPanelWidth = 260;
constexpr int kFitTitleHeight = 30;
constexpr int kFitTabHeight = 32;
constexpr int kFitContentHeight = 340;
constexpr int kFitRowHeight = 30;
constexpr int kFitPopoutGap = 5;

// Row tags of the text view.
constexpr int kFitTagPeople = 0;
constexpr int kFitTagEmail = 1;
constexpr int kFitTagText = 2;
constexpr int kFitTagDates = 3;

// Gives null both when there is no text category and when it is of another class, so callers have
// one case to test.
TStringResourceCategory* FitTextCategory() {
  return dynamic_cast<TStringResourceCategory*>(TAutoFitCategorys::I().GetResourceCfg(TAutoFitType::ftText));
}

QFrame* NewFitPopout(QWidget* AParent, const char* AName) {
  auto* frame = new QFrame(AParent);
  frame->setObjectName(QString::fromLatin1(AName));
  // The style is tied to the object name, so the border and background do not spread to labels and
  // other frames inside the popout.
  frame->setStyleSheet(QStringLiteral("QFrame#%1 { background: #FFFFFF; border: 1px solid #B9B9B9; }")
                           .arg(QString::fromLatin1(AName)));
  frame->hide();
  return frame;
}

}  // namespace

// ---- TFrame_AutoFitCategory ----

TFrame_AutoFitCategory::TFrame_AutoFitCategory(QWidget* AParent, TAutoFitType AFitType)
    : QWidget(AParent), FFitType(AFitType) {}

// The parameters come by value so that FitType can be set here; the views leave it out. Without a
// callback the request is dropped.
void TFrame_AutoFitCategory::FireAutoFit(TAutoFitParams AParams) {
  AParams.FitType = FFitType;
  if (FOnAutoFit) FOnAutoFit(AParams);
}

// ---- TFrame_AutoFitText ----

TFrame_AutoFitText::TFrame_AutoFitText(QWidget* AParent) : TFrame_AutoFitCategory(AParent, TAutoFitType::ftText) {
  setObjectName(QStringLiteral("TFrame_AutoFitText"));
  BuildRows();
  LoadTexts();
  resize(kFitPanelWidth, kFitContentHeight);
  if (GetLanguageManager().CurrentLanguageCode() == TFeskLangCode::en_US) {
    Lab_MinTextLength->setFixedWidth(95);
    Lab_MaxTextLength->setFixedWidth(95);
  }
  // LoadLengths changes the spin boxes, whose signals end in FireText, and FireText returns while
  // FIsLoaded is false. That is why the flag is raised last: building the view must not fill the
  // selection.
  LoadLengths();
  HideChild();
  FIsLoaded = true;
}

// An unknown tag gives null. The four rows must exist, so this may not be called before BuildRows.
TAutoFitCategoryItem* TFrame_AutoFitText::Row(int ATag) const {
  for (TAutoFitCategoryItem* row : {FPeopleNameCategory, FDateCategory, FTextCategory, FEmailCategory}) {
    if (row->Tag() == ATag) return row;
  }
  return nullptr;
}

void TFrame_AutoFitText::BuildRows() {
  // Rows are stacked in the order they are made, at y 1, 31, 61 and 91. Tags do not follow that
  // order, so a row is recognised by its tag and not by its place.
  int top = 1;
  const auto row = [&](int tag, const char* name) {
    auto* item = new TAutoFitCategoryItem(this);
    item->setObjectName(QString::fromLatin1(name));
    item->SetTag(tag);
    item->setGeometry(1, top, kFitPanelWidth - 2, kFitRowHeight);
    item->OnClick = [this](TAutoFitCategoryItem* sender) { RowClick(sender->Tag()); };
    top += kFitRowHeight;
    return item;
  };
  FPeopleNameCategory = row(kFitTagPeople, "FPeopleNameCategory");
  FDateCategory = row(kFitTagDates, "FDateCategory");
  FTextCategory = row(kFitTagText, "FTextCategory");
  FEmailCategory = row(kFitTagEmail, "FEmailCategory");

  const int popWidth = kFitPanelWidth - 20;
  Callout_People = NewFitPopout(this, "Callout_People");
  // Each popout starts just over the lower edge of its row: the first row covers y 1 to 30, so
  // bottom() is 30 and the popout begins at 25.
  Callout_People->setGeometry(10, FPeopleNameCategory->geometry().bottom() - kFitPopoutGap, popWidth, 50);
  Btn_Male = new QPushButton(Callout_People);
  Btn_Female = new QPushButton(Callout_People);
  Btn_Both = new QPushButton(Callout_People);
  // With a popout 240 wide, (240 - 40) / 3 rounds to 67. The buttons start at 10, 87 and 164 and
  // the last ends at 231, inside the frame.
  const int buttonWidth = static_cast<int>(std::lround((popWidth - 40) / 3.0));
  int left = 10;
  for (auto [button, name] : {std::pair{Btn_Male, "Btn_Male"}, {Btn_Female, "Btn_Female"}, {Btn_Both, "Btn_Both"}}) {
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(left, 12, buttonWidth, 26);
    left += buttonWidth + 10;
  }
  // The three buttons differ only in the name type they send as additional info. The fill comes
  // first, then the popout closes, and Changed tells the owner last.
  connect(Btn_Male, &QPushButton::clicked, this, [this] {
    FireText(TAutoFitTextDataType::dtPeopleName, static_cast<int>(TAutoFitPeopleNameType::ptMale));
    Callout_People->hide();
    Changed();
  });
  connect(Btn_Female, &QPushButton::clicked, this, [this] {
    FireText(TAutoFitTextDataType::dtPeopleName, static_cast<int>(TAutoFitPeopleNameType::ptFamale));
    Callout_People->hide();
    Changed();
  });
  connect(Btn_Both, &QPushButton::clicked, this, [this] {
    FireText(TAutoFitTextDataType::dtPeopleName, static_cast<int>(TAutoFitPeopleNameType::ptBoth));
    Callout_People->hide();
    Changed();
  });

  CallOut_Dates = NewFitPopout(this, "CallOut_Dates");
  CallOut_Dates->setGeometry(10, FDateCategory->geometry().bottom() - kFitPopoutGap, popWidth, 60);
  Lst_DatesFormat = new QListWidget(CallOut_Dates);
  Lst_DatesFormat->setObjectName(QStringLiteral("Lst_DatesFormat"));
  Lst_DatesFormat->setGeometry(5, 15, popWidth - 10, 40);
  Lst_DatesFormat->setStyleSheet(QStringLiteral("QListWidget::item { padding-left: 10px; }"));
  // itemClicked covers only the mouse; Return and Enter are caught in eventFilter.
  Lst_DatesFormat->installEventFilter(this);
  connect(Lst_DatesFormat, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    // The item's stored format is sent, not the visible text, which is only today's date in that
    // format.
    FireText(TAutoFitTextDataType::dtDates, item->data(Qt::UserRole).toString());
    CallOut_Dates->hide();
    Changed();
  });

  CallOut_Text = NewFitPopout(this, "CallOut_Text");
  CallOut_Text->setGeometry(10, FTextCategory->geometry().bottom() - kFitPopoutGap, popWidth, 110);
  Lab_MinTextLength = new QLabel(CallOut_Text);
  Lab_MinTextLength->setObjectName(QStringLiteral("Lab_MinTextLength"));
  Lab_MinTextLength->setGeometry(10, 12, 120, 24);
  Sb_Min = new TLsSpinBox(CallOut_Text);
  Sb_Min->setObjectName(QStringLiteral("Sb_Min"));
  Lab_MaxTextLength = new QLabel(CallOut_Text);
  Lab_MaxTextLength->setObjectName(QStringLiteral("Lab_MaxTextLength"));
  Lab_MaxTextLength->setGeometry(10, 42, 120, 24);
  Sb_Max = new TLsSpinBox(CallOut_Text);
  Sb_Max->setObjectName(QStringLiteral("Sb_Max"));
  for (auto [box, y] : {std::pair{Sb_Min, 12}, {Sb_Max, 42}}) {
    box->setDecimals(0);
    // The range is set before the signal is connected, so a value corrected to fit it does not
    // reach SpinChanged.
    box->setRange(1, 10000);
    box->setGeometry(popWidth - 100, y, 90, 24);
    // Before C++20 a lambda cannot capture a structured binding, so the box is copied into an
    // ordinary variable first.
    TLsSpinBox* self = box;
    connect(box, &QDoubleSpinBox::valueChanged, this, [this, self] { SpinChanged(self); });
  }
  Btn_FitText = new QPushButton(CallOut_Text);
  Btn_FitText->setObjectName(QStringLiteral("Btn_FitText"));
  Btn_FitText->setGeometry(popWidth - 100, 74, 90, 26);
  // This button fills even when the lengths have not changed, so the user can ask for another
  // text; SpinChanged reacts only to a new number.
  connect(Btn_FitText, &QPushButton::clicked, this, [this] {
    CallOut_Text->hide();
    FireText(TAutoFitTextDataType::dtText, QVariant());
    Changed();
  });
  for (QWidget* popout : {static_cast<QWidget*>(Callout_People), static_cast<QWidget*>(CallOut_Dates),
                          static_cast<QWidget*>(CallOut_Text)}) {
    popout->raise();
  }
}

// Needs the widgets from BuildRows. The fixed captions are set first, so they are there even when
// the content has no text category and the method returns early.
void TFrame_AutoFitText::LoadTexts() {
  const TFeskMessageStrs& texts = MessageStrs();
  Lab_MinTextLength->setText(texts[TFeskMessageID::msgAutoFitMinTextLength]);
  Lab_MaxTextLength->setText(texts[TFeskMessageID::msgAutoFitMaxTextLength]);
  Btn_FitText->setText(texts[TFeskMessageID::msgOK]);
  TStringResourceCategory* category = FitTextCategory();
  if (category == nullptr) return;
  // A kind missing from the content gives its row an empty caption and does not fail.
  const auto title = [category](TAutoFitTextDataType kind) {
    const TStringResourceChildCategory* child = category->GetItem(kind);
    return child != nullptr ? child->Title : QString();
  };
  FPeopleNameCategory->SetText(title(TAutoFitTextDataType::dtPeopleName));
  FDateCategory->SetText(title(TAutoFitTextDataType::dtDates));
  FEmailCategory->SetText(title(TAutoFitTextDataType::dtEmail));
  FTextCategory->SetText(title(TAutoFitTextDataType::dtText));
  if (const TStringResourceChildCategory* people = category->GetItem(TAutoFitTextDataType::dtPeopleName)) {
    // The buttons take the entries with keys 0, 1 and 2 in the order male, female, both; changing
    // the order of this list would swap their captions.
    int key = 0;
    for (QPushButton* button : {Btn_Male, Btn_Female, Btn_Both}) {
      const TStringResourceAdditionlInfo* entry = people->GetItem(key++);
      button->setText(entry != nullptr ? entry->Title : QString());
    }
  }
  // Cleared first so that a second call replaces the rows and does not add to them.
  Lst_DatesFormat->clear();
  if (const TStringResourceChildCategory* dates = category->GetItem(TAutoFitTextDataType::dtDates)) {
    if (!dates->Items.empty()) {
      const QDateTime now = QDateTime::currentDateTime();
      // The first item's Info holds all formats, split by "|": "yyyy-MM-dd|dd.MM.yyyy" makes two
      // rows, and empty parts are skipped. The time is taken once, so all rows show the same
      // moment.
      for (const QString& format : dates->Items.front()->Info.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        auto* item = new QListWidgetItem(FormatDate(format, now), Lst_DatesFormat);
        item->setData(Qt::UserRole, format);
      }
    }
  }
  // The popout grows with the list: three rows of 20 give a list of 64 and a popout of 90. An
  // empty list gives 4 and 30; the fallback of 20 only avoids asking for the height of a row that
  // does not exist.
  const int itemHeight = Lst_DatesFormat->count() > 0 ? Lst_DatesFormat->sizeHintForRow(0) : 20;
  const int listHeight = Lst_DatesFormat->count() * itemHeight + 4;
  Lst_DatesFormat->setFixedHeight(listHeight);
  CallOut_Dates->resize(CallOut_Dates->width(), Lst_DatesFormat->count() * itemHeight + 30);
}

// Setting a box may emit valueChanged, so both callers raise FIsLoaded only after this has
// returned.
void TFrame_AutoFitText::LoadLengths() {
  const TAutoFitData& options = GetAppOption().AutoFitData();
  Sb_Min->SetValue(static_cast<float>(options.MinTextLength));
  Sb_Max->SetValue(static_cast<float>(options.MaxTextLength));
}

void TFrame_AutoFitText::HideChild() {
  CallOut_Text->hide();
  CallOut_Dates->hide();
  Callout_People->hide();
}

void TFrame_AutoFitText::MoveShadowInto(QWidget* APopout) { EnableShadowEffect(APopout); }

void TFrame_AutoFitText::Changed() {
  if (OnChanged) OnChanged();
}

// Handles all four rows. At most one popout is open afterwards, and it gets the focus so that the
// keyboard works at once.
void TFrame_AutoFitText::RowClick(int ATag) {
  // A popout ends up visible only if its row was clicked and it was closed before. With the dates
  // open, a click on the text row closes them and opens the lengths; a second click on the text
  // row closes those too.
  const auto toggle = [ATag](QWidget* popout, int tag) { popout->setVisible(ATag == tag && !popout->isVisible()); };
  toggle(CallOut_Dates, kFitTagDates);
  toggle(Callout_People, kFitTagPeople);
  toggle(CallOut_Text, kFitTagText);
  if (CallOut_Text->isVisible()) {
    CallOut_Text->raise();
    Sb_Min->setFocus();
    MoveShadowInto(CallOut_Text);
    // Loading the options must not fire a fill.
    FIsLoaded = false;
    LoadLengths();
    FIsLoaded = true;
  } else if (CallOut_Dates->isVisible()) {
    CallOut_Dates->raise();
    Lst_DatesFormat->setFocus();
    MoveShadowInto(CallOut_Dates);
    // A preselected row lets Enter work at once. setCurrentRow does not emit itemClicked, so
    // nothing is filled yet.
    if (Lst_DatesFormat->selectedItems().isEmpty() && Lst_DatesFormat->count() > 0) Lst_DatesFormat->setCurrentRow(0);
  } else if (Callout_People->isVisible()) {
    Callout_People->raise();
    Btn_Both->setFocus();
    MoveShadowInto(Callout_People);
  }
  // The email row has no popout and no choices, so the click itself fills.
  if (ATag == kFitTagEmail) FireText(TAutoFitTextDataType::dtEmail, QVariant());
  Changed();
}

// AAdditional depends on the kind: a name type as an int for people, a format string for dates,
// and nothing for email and text. Text takes its lengths from the spin boxes instead.
void TFrame_AutoFitText::FireText(TAutoFitTextDataType AKind, const QVariant& AAdditional) {
  if (!FIsLoaded) return;
  TAutoFitParams params;
  params.StringDataType = AKind;
  params.AdditionalInfo = AAdditional;
  if (AKind == TAutoFitTextDataType::dtText) {
    params.TextLength.MaxLength = static_cast<int>(std::trunc(Sb_Max->value()));
    params.TextLength.MinLength = static_cast<int>(std::trunc(Sb_Min->value()));
    // The lengths are stored before the fill is sent, so SpinChanged sees them as known and the
    // next opening of the popout loads them.
    TAutoFitData& options = GetAppOption().AutoFitData();
    options.MaxTextLength = params.TextLength.MaxLength;
    options.MinTextLength = params.TextLength.MinLength;
  }
  FireAutoFit(params);
}

// Fires only when the number differs from the stored option. With 50 stored, a step to 51 fills at
// once and FireText stores 51, so a further signal with 51 does nothing.
void TFrame_AutoFitText::SpinChanged(TLsSpinBox* ABox) {
  const TAutoFitData& options = GetAppOption().AutoFitData();
  const int stored = ABox == Sb_Max ? options.MaxTextLength : options.MinTextLength;
  if (static_cast<int>(std::trunc(ABox->value())) != stored) FireText(TAutoFitTextDataType::dtText, QVariant());
}

// Does for the keyboard what a click on an item does. With nothing selected it just closes the
// popout.
void TFrame_AutoFitText::DatesEnter() {
  const QList<QListWidgetItem*> selected = Lst_DatesFormat->selectedItems();
  if (!selected.isEmpty()) FireText(TAutoFitTextDataType::dtDates, selected.front()->data(Qt::UserRole).toString());
  CallOut_Dates->hide();
  Changed();
}

bool TFrame_AutoFitText::eventFilter(QObject* AWatched, QEvent* AEvent) {
  if (AWatched == Lst_DatesFormat && AEvent->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(AEvent)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      DatesEnter();
      // The key counts as handled here, so the list does not act on it as well.
      return true;
    }
  }
  return TFrame_AutoFitCategory::eventFilter(AWatched, AEvent);
}

// ---- TFrame_AutoFitImage ----

TFrame_AutoFitImage::TFrame_AutoFitImage(QWidget* AParent) : TFrame_AutoFitCategory(AParent, TAutoFitType::ftImage) {
  setObjectName(QStringLiteral("TFrame_AutoFitImage"));
  Rect_Category = new QFrame(this);
  Rect_Category->setObjectName(QStringLiteral("Rect_Category"));
  Rect_Category->setStyleSheet(QStringLiteral("QFrame#Rect_Category { border: 1px solid #999999; }"));
  Rect_Category->setGeometry(0, 0, kFitPanelWidth, kFitContentHeight);
  ScrollBox = new QScrollArea(Rect_Category);
  ScrollBox->setObjectName(QStringLiteral("ScrollBox"));
  ScrollBox->setFrameShape(QFrame::NoFrame);
  ScrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  ScrollBox->setGeometry(1, 1, kFitPanelWidth - 2, kFitContentHeight - 2);
  // The holder needs no parent here, because setWidget makes the scroll area its owner.
  FRowsHolder = new QWidget;
  ScrollBox->setWidget(FRowsHolder);
  resize(kFitPanelWidth, kFitContentHeight);
  BuildRows();
}

void TFrame_AutoFitImage::BuildRows() {
  // The old rows go first so that a rebuild does not double them. This must not be called from a
  // row's OnClick, as it would delete the row whose handler is still running.
  for (TAutoFitCategoryItem* row : FCategoryItems) delete row;
  FCategoryItems.clear();
  const TResourceCategory* category = TAutoFitCategorys::I().GetResourceCfg(TAutoFitType::ftImage);
  // The viewport is laid out only when shown; the box's own width stands for it.
  const int width = ScrollBox->width();
  int top = 1;
  if (category != nullptr) {
    for (const auto& child : category->Items) {
      // The cast is unchecked: it relies on the picture category holding only
      // TImageResourceChildCategory entries.
      const auto* picture = static_cast<const TImageResourceChildCategory*>(child.get());
      auto* row = new TAutoFitCategoryItem(FRowsHolder);
      row->setObjectName(QStringLiteral("Row_") + picture->Category);
      row->SetText(picture->Title);
      row->SetCategoryID(picture->Category);
      row->setGeometry(1, top, width - 2, kFitRowHeight);
      // The category is read from the clicked row, so the lambda keeps no pointer into the
      // content, which may be reloaded while the panel exists.
      row->OnClick = [this](TAutoFitCategoryItem* sender) {
        TAutoFitParams params;
        params.ImageCategory = sender->CategoryID();
        FireAutoFit(params);
      };
      top += kFitRowHeight;
      FCategoryItems.push_back(row);
    }
  }
  // The scroll area does not resize its widget by itself, so the holder gets its height here.
  // Eleven rows give 331 and fit into the 338 pixels of the box; twelve give 361 and scroll.
  // Without content the holder is 1 high.
  FRowsHolder->resize(width, top);
}

// ---- TFrame_AutoFitSetting ----

TFrame_AutoFitSetting::TFrame_AutoFitSetting(QWidget* AMainForm) : QFrame(AMainForm), FMainForm(AMainForm) {
  setObjectName(QStringLiteral("Frame_AutoFitSetting"));
  resize(kFitPanelWidth + 2, kFitTitleHeight + kFitTabHeight + kFitContentHeight + 2);
  Callout_Title = new QWidget(this);
  Callout_Title->setObjectName(QStringLiteral("Callout_Title"));
  Callout_Title->setGeometry(1, 1, kFitPanelWidth, kFitTitleHeight);
  Callout_Title->setAttribute(Qt::WA_StyledBackground);
  Callout_Title->setStyleSheet(QStringLiteral("QWidget#Callout_Title { background: #505050; border-bottom: 1px solid #393939; }"));
  // Dragging is handled in this object's eventFilter, since the title bar is a plain QWidget.
  Callout_Title->installEventFilter(this);
  Lab_Title = new QLabel(Callout_Title);
  Lab_Title->setObjectName(QStringLiteral("Lab_Title"));
  Lab_Title->setStyleSheet(QStringLiteral("color: #FFFFFF; background: transparent;"));
  Lab_Title->setGeometry(10, 0, kFitPanelWidth - 50, kFitTitleHeight);
  // The label lets the mouse through, so a press on the caption reaches the title bar and can
  // start a drag.
  Lab_Title->setAttribute(Qt::WA_TransparentForMouseEvents);
  Btn_Close = new QToolButton(Callout_Title);
  Btn_Close->setObjectName(QStringLiteral("Btn_Close"));
  Btn_Close->setText(QStringLiteral("\u00D7"));
  Btn_Close->setAutoRaise(true);
  Btn_Close->setStyleSheet(QStringLiteral("color: #FFFFFF;"));
  Btn_Close->setGeometry(kFitPanelWidth - 30, 3, 24, 24);
  connect(Btn_Close, &QToolButton::clicked, this, [this] {
    // Popouts are closed explicitly, otherwise one left open would come back with the panel.
    FTextFrame->HideChild();
    hide();
  });

  Lay_Category = new QWidget(this);
  Lay_Category->setObjectName(QStringLiteral("Lay_Category"));
  Lay_Category->setGeometry(1, 1 + kFitTitleHeight, kFitPanelWidth, kFitTabHeight);
  FTabBar = new TLsTabButtonBar(Lay_Category);
  FTabBar->setObjectName(QStringLiteral("FTabBar"));
  FTabBar->SetStyle(TLsTabButtonBarStyle::tsFlat);
  FTabBar->SetBottomLineVisible(true);
  FTabBar->setGeometry(0, 0, kFitPanelWidth, kFitTabHeight);

  Lay_Content = new QWidget(this);
  Lay_Content->setObjectName(QStringLiteral("Lay_Content"));
  Lay_Content->setGeometry(1, 1 + kFitTitleHeight + kFitTabHeight, kFitPanelWidth, kFitContentHeight);
  FTextFrame = new TFrame_AutoFitText(Lay_Content);
  FImgFrame = new TFrame_AutoFitImage(Lay_Content);
  FAutoFitViews = {FTextFrame, FImgFrame};
  for (QWidget* view : {static_cast<QWidget*>(FTextFrame), static_cast<QWidget*>(FImgFrame)})
    view->setGeometry(0, 0, kFitPanelWidth, kFitContentHeight);

  LoadTexts();
  const TAutoFitType saved = GetAppOption().AutoFitData().FitType;
  // The saved tab is selected before OnSelected is attached, so restoring it does not run the
  // handler. That is why SelectView has to be called directly below.
  FTabBar->SetSelectedIndex(static_cast<int>(saved));
  FTabBar->OnSelected = [this](QObject*, int index) { Bar_CategorySelected(index); };
  SelectView(saved);
  EnableShadowEffect(this);
  TFormUIManager& manager = FormUIManagerOf(FMainForm);
  // The form's manager will call into this panel, so each hook here needs its counterpart in the
  // destructor.
  manager.HookMouseDown(MakeHook<TMouseEvent>(this, &TFrame_AutoFitSetting::FormMouseDown));
  manager.HookFormResize(MakeHook<TFormNotifyEvent>(this, &TFrame_AutoFitSetting::FormResize));
}

TFrame_AutoFitSetting::~TFrame_AutoFitSetting() {
  // The hooks are rebuilt from the same object and method as in the constructor, which is what
  // identifies them for removal. A hook left behind would call a deleted panel at the next click
  // or resize.
  TFormUIManager& manager = FormUIManagerOf(FMainForm);
  manager.UnHookMouseDown(MakeHook<TMouseEvent>(this, &TFrame_AutoFitSetting::FormMouseDown));
  manager.UnHookFormResize(MakeHook<TFormNotifyEvent>(this, &TFrame_AutoFitSetting::FormResize));
}

void TFrame_AutoFitSetting::LoadTexts() {
  const TAutoFitCategorys& content = TAutoFitCategorys::I();
  const TResourceCategory* text = content.GetResourceCfg(TAutoFitType::ftText);
  const TResourceCategory* picture = content.GetResourceCfg(TAutoFitType::ftImage);
  // The bar takes its captions as one comma-separated string, text first. The comma stays even
  // when a title is missing, so the picture caption keeps its second place and the index still
  // matches the fit type.
  FTabBar->SetText((text != nullptr ? text->Title : QString()) + QLatin1Char(',') +
                   (picture != nullptr ? picture->Title : QString()));
  Lab_Title->setText(MessageStrs()[TFeskMessageID::msgAutoFitTips]);
  Btn_Close->setToolTip(MessageStrs()[TFeskMessageID::msgClose]);
}

// Each view gets its own copy of the callback, so setting a new one here replaces it in both.
void TFrame_AutoFitSetting::SetOnAutoFit(TAutoFitEvent AEvent) {
  FOnAutoFit = std::move(AEvent);
  for (TFrame_AutoFitCategory* view : FAutoFitViews) view->SetOnAutoFit(FOnAutoFit);
}

void TFrame_AutoFitSetting::Bar_CategorySelected(int AIndex) {
  // The index is cast straight to TAutoFitType, so anything outside the enumeration's range is
  // turned away first, such as -1 for no selection.
  if (AIndex < 0 || AIndex > static_cast<int>(TAutoFitType::ftImage)) return;
  const auto type = static_cast<TAutoFitType>(AIndex);
  SelectView(type);
  GetAppOption().AutoFitData().FitType = type;
}

void TFrame_AutoFitSetting::SelectView(TAutoFitType AType) {
  // Hiding the view alone would also hide an open popout, but it would reappear with the view on
  // the next switch back.
  if (AType != TAutoFitType::ftText) FTextFrame->HideChild();
  for (TFrame_AutoFitCategory* view : FAutoFitViews) view->setVisible(view->FitType() == AType);
  update();
}

// Views are only enabled or disabled here; the chosen tab stays as it is, even if its type is not
// in the selection. The text popouts close because they could no longer be used.
void TFrame_AutoFitSetting::UpdateCategoryEnabledState(TAutoFitTypes ATypes) {
  if (!ATypes.Contains(TAutoFitType::ftText)) FTextFrame->HideChild();
  for (TFrame_AutoFitCategory* view : FAutoFitViews) view->setEnabled(ATypes.Contains(view->FitType()));
  update();
}

void TFrame_AutoFitSetting::Hide() {
  for (TFrame_AutoFitCategory* view : FAutoFitViews) view->HideChild();
  hide();
}

// Keeps enough of the panel inside the form to grab or close it. With a width of 262 and a close
// button of 24, x goes no lower than -218, which leaves 44 pixels showing. In a form 1000 by 600,
// x goes up to 979 and y up to 569. The right and bottom limits are applied last, so they win in a
// form too small for both.
QPoint TFrame_AutoFitSetting::Clamped(QPoint APosition) const {
  const QRect area = FMainForm->rect();
  int x = APosition.x();
  int y = APosition.y();
  const int closeWidth = Btn_Close->width();
  if (width() + x < closeWidth + 20) x = 20 - width() + closeWidth;
  if (y < 0) y = 0;
  if (x + 20 > area.right()) x = area.right() - 20;
  if (Callout_Title->height() + y > area.bottom()) y = area.bottom() - Callout_Title->height();
  return {x, y};
}

void TFrame_AutoFitSetting::AdjustPosition() { move(Clamped(pos())); }

bool TFrame_AutoFitSetting::eventFilter(QObject* AWatched, QEvent* AEvent) {
  if (AWatched != Callout_Title) return QFrame::eventFilter(AWatched, AEvent);
  switch (AEvent->type()) {
    case QEvent::MouseButtonPress: {
      auto* mouse = static_cast<QMouseEvent*>(AEvent);
      // Other buttons, disabled dragging and points outside the bar fall through to the default
      // handling.
      if (!FEnabledDrag || mouse->button() != Qt::LeftButton || !Callout_Title->rect().contains(mouse->position().toPoint()))
        break;
      FIsCanMove = true;
      // The grab point is kept in title bar coordinates, the same system in which the move events
      // arrive.
      FMousePoint = mouse->position().toPoint();
      // The grab keeps moves coming when the cursor leaves the bar; it must be matched by
      // releaseMouse.
      Callout_Title->grabMouse();
      return true;
    }
    case QEvent::MouseMove: {
      if (!FIsCanMove) break;
      auto* mouse = static_cast<QMouseEvent*>(AEvent);
      // The bar moves with the panel, so the difference from the grab point is just the step still
      // to go. With the panel at (100, 50), a grab at (40, 10) and the cursor at (45, 12), it
      // moves to (105, 52), and the cursor is then over (40, 10) again.
      move(Clamped(pos() + mouse->position().toPoint() - FMousePoint));
      return true;
    }
    case QEvent::MouseButtonRelease: {
      if (!FIsCanMove) break;
      auto* mouse = static_cast<QMouseEvent*>(AEvent);
      FIsCanMove = false;
      Callout_Title->releaseMouse();
      TAutoFitData& options = GetAppOption().AutoFitData();
      // TAutoFitManager::Show reads this position only when IsCustomPositon is set.
      options.LastPosition = QPointF(pos());
      if (mouse->position().toPoint() != FMousePoint) options.IsCustomPositon = true;
      return true;
    }
    default:
      break;
  }
  return QFrame::eventFilter(AWatched, AEvent);
}

void TFrame_AutoFitSetting::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor(0xE5, 0xE5, 0xE5));
  painter.setPen(QColor(0x39, 0x39, 0x39));
  // A one-pixel outline is drawn on the right and bottom edges of the given rectangle, so without
  // the -1 those two sides would fall outside the widget.
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TFrame_AutoFitSetting::FormMouseDown(QObject*, Qt::MouseButton, Qt::KeyboardModifiers, float AX, float AY) {
  if (!isVisible()) return;
  // childAt gives the innermost child under the point, mostly a button or row within the panel,
  // hence the ancestor test. A click elsewhere in the form leaves the stacking order alone.
  QWidget* under = FMainForm->childAt(QPoint(static_cast<int>(AX), static_cast<int>(AY)));
  if (under != nullptr && (under == this || isAncestorOf(under))) raise();
}

// A form made smaller could leave the panel out of reach, so the drag limits are applied again.
// The stored position does not change.
void TFrame_AutoFitSetting::FormResize(QObject*) { AdjustPosition(); }

}  // namespace tavlo
