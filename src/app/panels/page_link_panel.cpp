/*
 * Shows the target page of one component's link, lets the user pick another, and lists a
 * component's links with drag buttons. TPageLinkPanel stacks a toolbar, a target bar, link
 * properties and a transition picker, and turns their events into callbacks for its owner.
 * SelectLink sets the page, component and link that those callbacks use, while LoadProperties
 * separately fills the property parts from a component list. A click on the target label goes
 * through the target bar to the panel, which opens TTargetPageSelector; a pick comes back through
 * FOnSelected to TargetPicked. TLinkListBox stands apart from the panel and keeps one drag button
 * per row.
 */
#include "app/panels/page_link_panel.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <QVBoxLayout>
#include <utility>

#include "app/panels/simple_project_tree.h"
#include "components/base/fesk_component.h"
#include "components/base/fesk_text_component.h"
#include "components/containers/content_panel.h"
#include "core/interaction_model.h"
#include "core/page_links.h"
#include "document/abstract_document.h"
#include "document/page_tree.h"
#include "document/page_document.h"
#include "document/project_manager.h"
#include "editor/overlays/link_drag_button_bar.h"
#include "document/fesk_document.h"
#include "foundation/deferred_call.h"
#include "foundation/message_strs.h"
#include "foundation/rounding.h"
#include "foundation/runtime_options.h"
#include "interactions/ani_selector.h"
#include "platform/resource_manager.h"
#include "properties/prop_panels.h"
#include "properties/property_value_builder.h"
#include "toolkit/hint_manager.h"
#include "toolkit/screen_placement.h"
#include "toolkit/speed_button.h"

// The plus and minus points are the state popup's pictures.
static void InitPageLinkPictureResources() {
  // Q_INIT_RESOURCE must not be used inside a namespace, so this function stays outside the one
  // that opens below.
  Q_INIT_RESOURCE(page_link_panel_pictures);
  Q_INIT_RESOURCE(prop_state_manager);
}

namespace tavlo::app {

namespace {

constexpr int kToolbarHeight = 20;
constexpr int kTargetBarHeight = 24;
constexpr int kPartGap = 4;
// The least width of the picker; a wider panel gives it its own width in ShowTargetPageSelector.
constexpr int kPickerWidth = 360;
constexpr int kPickerHeight = 242;
// The picker fills its tree, then picks the page, each a moment later.
constexpr int kPickerStepDelayMs = 2;
// The transition picker: one row of 20 high tiles, 6 apart.
constexpr int kPickerHeightRow = 20;
constexpr int kPickerTileGap = 6;
constexpr int kPickerRowGap = 10;

// The static local registers the resources on the first call and only then, so pictures must be
// fetched through here for the page link resources to be ready.
QPixmap Picture(const QString& name) {
  static const bool loaded = (InitPageLinkPictureResources(), true);
  Q_UNUSED(loaded);
  return platform::ResourceManager().GetPicRes(name);
}

// The colour is read as ARGB with alpha in the top byte, so 0xFFE5E5E5 is an opaque light grey.
// Without the auto fill flag, Qt would not paint the palette's window colour behind a plain child
// widget.
void FillWidget(QWidget* widget, TAlphaColor color) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, QColor::fromRgba(color));
  widget->setPalette(palette);
  widget->setAutoFillBackground(true);
}

}  // namespace

// --- toolbar ----------------------------------------------------------------

TPageLinkToolbar::TPageLinkToolbar(QWidget* AOwner) : QWidget(AOwner) {
  setObjectName(QStringLiteral("PageLinkToolbar"));
  resize(width(), kToolbarHeight);
  FLab_Title = new QLabel(this);
  FLab_Title->setObjectName(QStringLiteral("Lab_Title"));
  // Each button gets the address of its callback member instead of a copy of the callback. The
  // member is read at the click, so an owner may set or replace it after construction, and an
  // empty one makes the click do nothing.
  const auto make = [this](const char* name, const char* picture, std::function<void(TPageLinkToolbar*)>* event) {
    auto* button = new TLSSpeedButton(this);
    button->setObjectName(QString::fromLatin1(name));
    button->resize(22, kToolbarHeight);
    button->SetBitmapSize(12);
    button->SetBitmap(Picture(QString::fromLatin1(picture)));
    button->OnClick = [this, event](QObject*) {
      if (*event) (*event)(this);
    };
    return button;
  };
  FBtn_Remove = make("Btn_Remove", "interaction_remove", &FOnRemoveLink);
  FBtn_NewPage = make("Btn_NewPage", "interaction_newPage", &FOnCreateNewpage);
  FBtn_Skip = make("Btn_Skip", "interaction_Skip", &FOnSkipPage);
  FBtn_Back = make("Btn_Back", "interaction_goback", &FOnGoBack);
  ResetTitleString();
}

// Reads the texts afresh on each call, so the panel can call it again through ResetPropTitleString
// when the messages change. The buttons must exist by then, which is why the constructor calls it
// last.
void TPageLinkToolbar::ResetTitleString() {
  using M = TFeskMessageID;
  FLab_Title->setText(Msg(M::msgTarget));
  FLab_Title->adjustSize();
  GetHintManager().SetHint(FBtn_Remove, Msg(M::msgRemove));
  GetHintManager().SetHint(FBtn_NewPage, Msg(M::msgLinkBarCreateNewTargetPage));
  GetHintManager().SetHint(FBtn_Skip, Msg(M::msgLinkBarSkipTargetPage));
  GetHintManager().SetHint(FBtn_Back, Msg(M::msgLinkBarCreateBackLink));
}

// Places the buttons from the right edge inwards. With a width of 200 and buttons 22 wide, remove
// lands at 178, new page at 152, skip at 126 and back at 100.
void TPageLinkToolbar::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  FLab_Title->move(0, (height() - FLab_Title->height()) / 2);
  // Aligned right in the order added: remove at the edge, then 4 apart.
  int right = width();
  bool first = true;
  for (TLSSpeedButton* button : {FBtn_Remove, FBtn_NewPage, FBtn_Skip, FBtn_Back}) {
    if (!first) right -= 4;
    right -= button->width();
    button->move(right, 0);
    first = false;
  }
}

// --- item rectangle ---------------------------------------------------------

TItemRect::TItemRect(QWidget* AOwner)
    : QWidget(AOwner), Fbmp_plus_point(Picture(QStringLiteral("plus_point"))),
      Fbmp_minus_point(Picture(QStringLiteral("minus_point"))) {
  setObjectName(QStringLiteral("Rect_Target"));
}

void TItemRect::SetIsPopuped(bool AValue) {
  if (FIsPopuped == AValue) return;
  FIsPopuped = AValue;
  update();
}

QRect TItemRect::MarkRect() const {
  const int side = Fbmp_plus_point.width();
  return {width() - side - 6, RoundHalfEvenInt((height() - side) / 2.0), side, side};
}

void TItemRect::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(QColor::fromRgba(0xFF999999));
  painter.setBrush(QColor::fromRgba(0xFFF0F0F0));
  // A one pixel pen draws a rectangle one pixel wider and higher than its size, so it is shrunk by
  // one to keep the right and bottom border inside the widget.
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
  painter.drawPixmap(MarkRect(), FIsPopuped ? Fbmp_minus_point : Fbmp_plus_point);
}

// --- page picker ------------------------------------------------------------

TTargetPageSelector::TTargetPageSelector(QWidget* AOwner) : QFrame(AOwner, Qt::Popup) {
  setObjectName(QStringLiteral("TargetPageSelector"));
  resize(kPickerWidth, kPickerHeight);
  FRect_background = new QFrame(this);
  FRect_background->setObjectName(QStringLiteral("Rect_background"));
  FRect_background->setStyleSheet(QStringLiteral("#Rect_background { border: 1px solid #999999; }"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(FRect_background);
}

TTargetPageSelector::~TTargetPageSelector() = default;

TFeskSimpleProjectTree* TTargetPageSelector::Tree() const { return FTree; }

// Builds a new tree for each opening, so nothing of the previous one carries over. Without a
// project manager there is nothing to list and the popup is not shown. The caller sets the current
// page ID first, as SelectStartPage reads it once the tree is filled.
void TTargetPageSelector::Popup(const QPoint& APlace, int AWidth) {
  delete FTree;
  if (FProjectManager == nullptr) return;
  FTree = new TFeskSimpleProjectTree(FRect_background, FProjectManager);
  FTree->setObjectName(QStringLiteral("PickerTree"));
  // The constructor gives the background no layout, so this line relies on the tree created just
  // above having put one there and must stay after it. The margin of 1 leaves the border visible.
  FRect_background->layout()->setContentsMargins(1, 1, 1, 1);
  FTree->SetItemHeight(24);
  // A page picked here is only a target: the editor keeps its page.
  FTree->SetIsAssociationManagerStatus(false);
  FTree->SetIsUserControlClick(true);
  FTree->OnItemClick = [this](TFeskTreeViewItem* item) { TreeItemClick(item); };
  resize(AWidth, kPickerHeight);
  MovePopupOnScreen(this, APlace);
  show();
  CallByTimeOut(kPickerStepDelayMs, [this] { FillTree(); }, this);
}

void TTargetPageSelector::FillTree() {
  // Runs after a delay, so the tree is checked again instead of being taken for granted from
  // Popup.
  if (FTree == nullptr) return;
  FTree->InitTreeView(false);
  CallByTimeOut(kPickerStepDelayMs, [this] { SelectStartPage(); }, this);
}

// Chooses the page to show first. The link's own target wins; if the ID is set but the document
// has no such page, nothing is opened and no other choice is tried. Only an empty ID falls back to
// the last picked page, and then to the page open in the display.
void TTargetPageSelector::SelectStartPage() {
  if (FTree == nullptr || FProjectManager == nullptr || FProjectManager->GetDocument() == nullptr) return;
  TFeskDocument* document = FProjectManager->GetDocument();
  TFeskPage* page = nullptr;
  if (!FCurrentPageID.isEmpty()) {
    page = document->FindPageByID(FCurrentPageID);
  } else {
    page = document->FindPageByID(TAppRuntimeOptions::GetProperties(kLastPickedPageOption).toString());
    if (page == nullptr && FProjectManager->Display() != nullptr) {
      page = FProjectManager->Display()->GetCurrentOpenPage();
    }
  }
  if (page != nullptr) FTree->OpenPage(page);
}

void TTargetPageSelector::TreeItemClick(TFeskTreeViewItem* AItem) {
  // The cast below is valid only for page items, so other kinds of item are turned away here and
  // leave the popup open.
  if (AItem == nullptr || AItem->ItemType() != TItemType::ItPage) return;
  auto* page = static_cast<TFeskPage*>(AItem->DataSource());
  FTree->OpenPage(page);
  TAppRuntimeOptions::SetProperties(kLastPickedPageOption, page->ID());
  // The selection is stored before the callback because TargetPicked reads it through
  // SelectedPage. Hiding comes in between, so hideEvent has already reported the close and reset
  // the open mark when the owner hears of the pick.
  FSelectedPage = page;
  hide();
  if (FOnSelected) FOnSelected(this);
}

// A Qt popup also closes by itself on a click outside it. Reporting the close from the hide event
// covers that case as well as the hide after a pick.
void TTargetPageSelector::hideEvent(QHideEvent* event) {
  QFrame::hideEvent(event);
  if (OnClosePopup) OnClosePopup(this);
}

// --- target bar -------------------------------------------------------------

TPageLinkSetPanel::TPageLinkSetPanel(QWidget* AOwner) : QWidget(AOwner) {
  setObjectName(QStringLiteral("PageLinkSetPanel"));
  resize(width(), kTargetBarHeight);
  FRect_Target = new TItemRect(this);
  FLab_Target = new QLabel(FRect_Target);
  FLab_Target->setObjectName(QStringLiteral("Lab_Target"));
  FLab_Target->setWordWrap(false);
  QFont font = FLab_Target->font();
  font.setUnderline(true);
  FLab_Target->setFont(font);
  FLab_Target->setStyleSheet(QStringLiteral("color: #1E8FE1;"));
  FLab_Target->setCursor(Qt::PointingHandCursor);
  // The label has no click or hover signals for this use, so the bar watches its events in
  // eventFilter.
  FLab_Target->installEventFilter(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 3, 0);
  layout->addWidget(FRect_Target);
  auto* inner = new QVBoxLayout(FRect_Target);
  // Room at the right for the open mark.
  inner->setContentsMargins(4, 4, 4 + 12 + 6, 4);
  inner->addWidget(FLab_Target);
}

// Turns hovering over the label into FOnTargetHover and a released mouse button into a request to
// open the picker. It ends in the base filter, which does not consume the event, so the label
// still handles it too.
bool TPageLinkSetPanel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == FLab_Target && (event->type() == QEvent::Enter || event->type() == QEvent::Leave) &&
      FOnTargetHover) {
    FOnTargetHover(event->type() == QEvent::Enter);
  }
  if (watched == FLab_Target && event->type() == QEvent::MouseButtonRelease && isEnabled() &&
      !FRect_Target->IsPopuped()) {
    // The mark is switched before the callback, because ShowTargetPageSelector switches it back
    // when there is no link to edit. While it is set, further releases are ignored; closing the
    // picker clears it.
    FRect_Target->SetIsPopuped(true);
    if (FOnShowTargetPageSelector) FOnShowTargetPageSelector(this);
  }
  return QWidget::eventFilter(watched, event);
}

// --- the panel --------------------------------------------------------------

TPageLinkPanel::TPageLinkPanel(QWidget* AOwner) : QWidget(AOwner) {
  setObjectName(QStringLiteral("PageLinkPanel"));
  setFocusPolicy(Qt::StrongFocus);
  FillWidget(this, 0xFFE5E5E5);
  FPageLinkToolbar = new TPageLinkToolbar(this);
  FLinkSetBar = new TPageLinkSetPanel(this);
  FLinkPropPanel = new TLinkPropertyPanel(this);
  FLinkPropPanel->setObjectName(QStringLiteral("LinkPropPanel"));
  // Property edits are passed on to the owner, and the undo value is moved along with them, so it
  // must not be used here after the call.
  FLinkPropPanel->Builder()->OnPropertyValueChange = [this](QObject* sender, const QString& name,
                                                           const QVariant& value, TFeskComState* state,
                                                           IUndoValuePtr undo, bool isUpdateSelection) {
    if (FOnPropertyValueChange) FOnPropertyValueChange(sender, name, value, state, std::move(undo), isUpdateSelection);
  };
  FAniSelector = new TAniSelector(this);
  FAniSelector->setObjectName(QStringLiteral("AniSelector"));
  FAniSelector->SetGaps(kPickerTileGap, kPickerRowGap);
  FAniSelector->FOnItemSelectedChange = [this](TAniSelector* sender, TAniSelectorItem* item) {
    if (FOnAniSelectedChange) FOnAniSelectedChange(sender, item);
  };
  // The data is a bit mask with one bit for each transition kind. Until SetIsMobilePlatForm widens
  // it, only the bit of AmNone is set.
  FAniSelector->SetData(1u << static_cast<int>(TFeskLinkAnimateType::AmNone));
  FAniSelector->hide();
  FTargetPageSelector = new TTargetPageSelector(this);
  FTargetPageSelector->FOnSelected = [this](TTargetPageSelector* selector) { TargetPicked(selector); };
  FTargetPageSelector->OnClosePopup = [this](TTargetPageSelector*) { FLinkSetBar->FRect_Target->SetIsPopuped(false); };
  FLinkSetBar->FOnShowTargetPageSelector = [this](TPageLinkSetPanel*) { ShowTargetPageSelector(); };
  // Leaving the label, or entering it with no link selected, sends a null link and false, so the
  // owner can use one callback both to show and to take away the thumbnail.
  FLinkSetBar->FOnTargetHover = [this](bool AEnter) {
    if (!FOnShowTargetPageThumb) return;
    if (AEnter && FCurrentLink != nullptr) {
      FOnShowTargetPageThumb(this, FCurrentLink, FLinkSetBar->mapToGlobal(QPoint(0, 0)), true);
    } else {
      FOnShowTargetPageThumb(this, nullptr, QPoint(), false);
    }
  };

  // Removal uses the same callback as a pick, with a null page as the new target. The panel
  // changes only its title here; the link itself is left to the owner.
  FPageLinkToolbar->FOnRemoveLink = [this](TPageLinkToolbar*) {
    UpdateLinkTitle(nullptr);
    if (FOnTargetLinkSelected) FOnTargetLinkSelected(this, FCurrentLink, nullptr);
  };
  FPageLinkToolbar->FOnGoBack = [this](TPageLinkToolbar* toolbar) {
    if (FOnCreateGoBackLink) FOnCreateGoBackLink(toolbar, FCurrentCom, FCurrentLink);
  };
  FPageLinkToolbar->FOnCreateNewpage = [this](TPageLinkToolbar* toolbar) {
    if (FOnCreateNewPageFromLink) {
      FOnCreateNewPageFromLink(toolbar, FCurrentCom != nullptr ? FCurrentCom->ID() : QString(), FCurrentLink);
    }
  };
  FPageLinkToolbar->FOnSkipPage = [this](TPageLinkToolbar*) { SkipClick(); };
  Arrange();
}

TPageLinkPanel::~TPageLinkPanel() = default;

__TFeskLink* TPageLinkPanel::CurrentLink() const { return FCurrentLink; }

TFeskComponent* TPageLinkPanel::CurrentCom() const { return FCurrentCom; }

// Stacks the parts from the top and skips the hidden ones, so visibility must be settled before
// the call. With both lower parts shown at their least height, the bar ends at 44, the properties
// take 48 to 138 and the transitions 142 to 162, which becomes the minimum height.
void TPageLinkPanel::Arrange() {
  const int w = width();
  FPageLinkToolbar->setGeometry(0, 0, w, kToolbarHeight);
  FLinkSetBar->setGeometry(0, kToolbarHeight, w, kTargetBarHeight);
  int bottom = kToolbarHeight + kTargetBarHeight;
  // isHidden tells whether the part itself was hidden. isVisible would also be false while the
  // panel as a whole is not yet shown, and the part would then be left out of the layout.
  if (!FLinkPropPanel->isHidden()) {
    FLinkPropPanel->setGeometry(0, bottom + kPartGap, w, qMax(FLinkPropPanel->height(), 90));
    bottom = FLinkPropPanel->geometry().bottom() + 1;
  }
  if (!FAniSelector->isHidden()) {
    // The tiles flow at the width first; the height follows their rows.
    FAniSelector->setGeometry(0, bottom + kPartGap, w, kPickerHeightRow);
    FAniSelector->resize(w, qMax(kPickerHeightRow, FAniSelector->minimumHeight()));
    bottom = FAniSelector->geometry().bottom() + 1;
  }
  setMinimumHeight(bottom);
}

void TPageLinkPanel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Arrange();
}

// Editing is possible only if the list is not empty and every component in it can be a source and
// is not a content panel; one exception disables the whole panel. The selected link is not
// touched: that is the work of SelectLink.
void TPageLinkPanel::LoadProperties(const QList<TFeskComponent*>& AComList) {
  // Content panels take no link editing here.
  bool possible = !AComList.isEmpty();
  for (TFeskComponent* com : AComList) {
    possible = possible && com->IsSupportSetAsSource() && qobject_cast<TFeskContentPanel*>(com) == nullptr;
  }
  FLinkPropPanel->setVisible(possible);
  FLinkSetBar->setEnabled(possible);
  FPageLinkToolbar->setEnabled(possible);
  if (possible) {
    FLinkPropPanel->LoadProperties(AComList);
    for (const char* name : {"LinkAniAutoDelay", "LinkAniDuration"}) {
      // The delay and duration rows stay visible but can be edited only on a mobile platform.
      // FindRow may return null, and such a row is skipped.
      if (QWidget* row = FLinkPropPanel->FindRow(QString::fromLatin1(name))) row->setEnabled(FIsMobilePlatForm);
    }
    if (AComList.size() == 1 && AComList.first()->Links() != nullptr) {
      // Shown without reporting a change.
      const auto handler = std::exchange(FAniSelector->FOnItemSelectedChange, nullptr);
      FAniSelector->SetAniType(AComList.first()->Links()->Animate());
      FAniSelector->FOnItemSelectedChange = handler;
    }
  }
  // Comes before Arrange, which gives space only to parts that are not hidden.
  FAniSelector->setVisible(possible && FIsMobilePlatForm);
  Arrange();
}

// A null page or component leaves the previous selection as it was. An index out of range is
// accepted but selects no link: with 3 links, both -1 and 3 give a null link, and the title then
// shows the text for none.
void TPageLinkPanel::SelectLink(TFeskPage* APage, TFeskComponent* ACom, int AIndex) {
  if (APage == nullptr || ACom == nullptr) return;
  FCurrentPage = APage;
  FCurrentCom = ACom;
  TFeskLinks* links = ACom->Links();
  FCurrentLink = AIndex >= 0 && links != nullptr && AIndex < links->Count() ? links->Items(AIndex) : nullptr;
  Update();
}

void TPageLinkPanel::SetIsMobilePlatForm(bool AValue) {
  FIsMobilePlatForm = AValue;
  // Every kind on phones and pads; elsewhere only none.
  FAniSelector->SetData(AValue ? TAniSelector::kAllKinds : quint16(1u << static_cast<int>(TFeskLinkAnimateType::AmNone)));
  // Only switching off takes effect on visibility at once. Switching on leaves the picker hidden
  // until the next LoadProperties, which also updates the rows that depend on the platform.
  if (!AValue) FAniSelector->hide();
  Arrange();
}

void TPageLinkPanel::SetProjectManager(TProjectManager* AValue) { FTargetPageSelector->SetProjectManager(AValue); }

void TPageLinkPanel::ResetPropTitleString() { FPageLinkToolbar->ResetTitleString(); }

// Looks up the link's target by ID in the document of the current page. A target that is not found
// is shown like a missing link, as none.
void TPageLinkPanel::Update() {
  QLabel* label = FLinkSetBar->FLab_Target;
  if (FCurrentPage == nullptr || FCurrentCom == nullptr) {
    label->setText(Msg(TFeskMessageID::msgErrorInfo));
    return;
  }
  TFeskPage* target = nullptr;
  TFeskAbstractDocument* document = FCurrentPage->GetDocument();
  if (FCurrentLink != nullptr && document != nullptr) target = document->FindPageByID(FCurrentLink->TargetPageID());
  UpdateLinkTitle(target);
}

// Changes only the label and its hint, never the link. A null page shows the text for none.
void TPageLinkPanel::UpdateLinkTitle(TFeskPage* APage) {
  QLabel* label = FLinkSetBar->FLab_Target;
  label->setText(APage != nullptr ? APage->Title() : Msg(TFeskMessageID::msgNone));
  if (APage != nullptr) {
    GetHintManager().SetHint(label, APage->Title());
  } else {
    GetHintManager().CancelHint(label);
    // Clears the stored hint text as well, so that the previous page's title does not stay on the
    // label.
    label->setProperty(kHintProperty, QString());
  }
}

// The bar has already set its open mark, so it must be cleared when there is no link and no picker
// will follow. Otherwise the picker opens under the bar, at least 360 wide: a panel of 300 gives
// 360, one of 500 gives 500.
void TPageLinkPanel::ShowTargetPageSelector() {
  if (FCurrentLink == nullptr) {
    FLinkSetBar->FRect_Target->SetIsPopuped(false);
    return;
  }
  FTargetPageSelector->SetCurrentPageID(FCurrentLink->TargetPageID());
  const int pickerWidth = width() > kPickerWidth ? width() : kPickerWidth;
  FTargetPageSelector->Popup(FLinkSetBar->mapToGlobal(QPoint(0, FLinkSetBar->height())), pickerWidth);
}

// Picking the page that is already the target reports nothing, so the owner sees only real
// changes. Otherwise the title changes first and the owner is then told the link and its new page.
void TPageLinkPanel::TargetPicked(TTargetPageSelector* ASelector) {
  TFeskPage* page = ASelector->SelectedPage();
  if (FCurrentLink == nullptr || page == nullptr || page->ID() == FCurrentLink->TargetPageID()) return;
  UpdateLinkTitle(page);
  if (FOnTargetLinkSelected) FOnTargetLinkSelected(this, FCurrentLink, page);
}

void TPageLinkPanel::SkipClick() {
  if (!FOnSkipToTargetPage || FCurrentCom == nullptr || FCurrentLink == nullptr || !FCurrentLink->IsValidLink()) {
    return;
  }
  // The IDs are copied now because the component, link or selection may have changed by the time
  // the queued call runs. The queued function also tests the callback again, since it may have
  // been cleared meanwhile.
  const QString comID = FCurrentCom->ID();
  const QString pageID = FCurrentLink->TargetPageID();
  // Soon afterwards, and never once the panel is gone.
  QMetaObject::invokeMethod(
      this, [this, comID, pageID] {
        if (FOnSkipToTargetPage) FOnSkipToTargetPage(this, comID, pageID);
      },
      Qt::QueuedConnection);
}

// --- link list --------------------------------------------------------------

namespace {

// Draws an entry's caption right of its drag button, then the button.
class TLinkListRowDelegate : public QStyledItemDelegate {
 public:
  explicit TLinkListRowDelegate(TLinkListBox* AList) : QStyledItemDelegate(AList), FList(AList) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem shifted(option);
    shifted.rect.setLeft(option.rect.left() + TLinkListBox::kDragButtonWidth);
    QStyledItemDelegate::paint(painter, shifted, index);
    const int row = index.row();
    // The list inserts an item before its button is appended, so a row may briefly have no button.
    // Only its caption is drawn then.
    if (row < 0 || row >= FList->LinkDragButtonItems().size()) return;
    painter->save();
    // The button paints from its own origin, so the painter is moved to the button's place in the
    // row and restored afterwards for the next row.
    painter->translate(FList->DragButtonRect(row).topLeft());
    FList->LinkDragButtonItems()[row]->PaintButton(painter);
    painter->restore();
  }

 private:
  TLinkListBox* FList;
};

}  // namespace

TLinkListBox::TLinkListBox(QWidget* AOwner) : QListWidget(AOwner) {
  setObjectName(QStringLiteral("LinkListBox"));
  setTextElideMode(Qt::ElideRight);
  setWordWrap(false);
  setUniformItemSizes(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setFrameShape(QFrame::NoFrame);
  setMouseTracking(true);
  setItemDelegate(new TLinkListRowDelegate(this));
}

// The buttons are created without a parent, so the list owns them and has to delete them itself.
TLinkListBox::~TLinkListBox() { qDeleteAll(FLinkDragButtonItems); }

void TLinkListBox::ClearDragButtons() {
  // Reset first, as the hovered button is one of those about to be deleted.
  FHoveredButton = nullptr;
  // A drag may still hold a button: it goes once the events in hand are done.
  for (TFeskLinkDragButton* button : std::as_const(FLinkDragButtonItems)) button->deleteLater();
  FLinkDragButtonItems.clear();
}

// Worked out from the item's current place in viewport coordinates, so painting, hit testing and
// the drag centre all follow scrolling.
QRect TLinkListBox::DragButtonRect(int ARow) const {
  const QRect row = visualItemRect(item(ARow));
  return QRect(row.left(), row.top(), kDragButtonWidth, row.height());
}

// Returns -1 for empty space, for a row without a button and for a point on the caption.
int TLinkListBox::DragButtonRowAt(QPoint APoint) const {
  const QModelIndex index = indexAt(APoint);
  if (!index.isValid() || index.row() >= FLinkDragButtonItems.size()) return -1;
  return DragButtonRect(index.row()).contains(APoint) ? index.row() : -1;
}

// Keeps at most one button hovered: the old one is told to leave before the new one is entered.
// Moves within the same button return at once and cause no repaint.
void TLinkListBox::SetHoveredButton(TFeskLinkDragButton* AButton) {
  if (FHoveredButton == AButton) return;
  if (FHoveredButton != nullptr) FHoveredButton->HostMouseLeave();
  FHoveredButton = AButton;
  if (AButton != nullptr) AButton->HostMouseEnter();
  viewport()->update();
}

void TLinkListBox::mousePressEvent(QMouseEvent* event) {
  const int row = DragButtonRowAt(event->position().toPoint());
  if (row < 0) {
    QListWidget::mousePressEvent(event);
    return;
  }
  // The button takes the press; the entry's selection stays.
  const QPointF local = event->position() - QPointF(DragButtonRect(row).topLeft());
  // The button expects a position relative to itself. For a button at (0, 40), a press at (5, 47)
  // is passed on as (5, 7).
  FLinkDragButtonItems[row]->HostMouseDown(event->button(), event->modifiers(), local);
  viewport()->update();
}

void TLinkListBox::mouseMoveEvent(QMouseEvent* event) {
  const int row = DragButtonRowAt(event->position().toPoint());
  SetHoveredButton(row >= 0 ? FLinkDragButtonItems[row] : nullptr);
  QListWidget::mouseMoveEvent(event);
}

void TLinkListBox::leaveEvent(QEvent* event) {
  SetHoveredButton(nullptr);
  QListWidget::leaveEvent(event);
}

bool TLinkListBox::viewportEvent(QEvent* event) {
  // The viewport receives its own leave event, apart from the one of the list in leaveEvent.
  // Whichever comes second finds no hovered button and does nothing.
  if (event->type() == QEvent::Leave) SetHoveredButton(nullptr);
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    if (DragButtonRowAt(help->pos()) >= 0) {
      QToolTip::showText(help->globalPos(), Msg(TFeskMessageID::msgInteractionDragHereSetTarget), viewport());
    } else {
      QToolTip::hideText();
    }
    // Handled here in full, so the list does not go on to show a tool tip of its own for the item.
    return true;
  }
  return QListWidget::viewportEvent(event);
}

// Rebuilds the rows and their buttons from nothing, which keeps row numbers and button positions
// in step. The list shows only for exactly one component that can be a source, and hides
// otherwise.
void TLinkListBox::LoadProperties(const QList<TFeskComponent*>& ComList, TFeskPage* APage) {
  clear();
  ClearDragButtons();
  if (APage == nullptr || ComList.size() != 1 || !ComList.first()->IsSupportSetAsSource()) {
    hide();
    return;
  }
  TFeskComponent* com = ComList.first();
  int count = com->Links() != nullptr ? com->Links()->Count() : 0;
  auto* text = qobject_cast<TFeskTextComponent*>(com);
  const auto add = [this, com](const QString& caption, int index) {
    auto* item = new QListWidgetItem(caption, this);
    // The link's index travels with the item, and LinkIndexOf reads it back.
    item->setData(Qt::UserRole, index);
    item->setSizeHint(QSize(0, kItemHeight));
    auto* button = new TFeskLinkDragButton(nullptr);
    button->SetSize(QSizeF(kDragButtonWidth, kItemHeight));
    // The link and the interactive entry are looked up separately, because either collection may
    // be missing or shorter than the index; the button then gets null for that one.
    button->SetLink(com->Links() != nullptr && index < com->Links()->Count() ? com->Links()->Items(index) : nullptr);
    TInteractiveEntries* entries = com->InteractiveEntries();
    button->SetEntry(entries != nullptr && index < entries->GetCount() ? entries->Items(index) : nullptr);
    const int row = this->count() - 1;
    // The row is fixed when the button is made, which holds because rows are only added at the end
    // and cleared together. The centre is worked out at each call, so it is right after scrolling
    // or moving the window.
    button->HostGlobalCentre = [this, row] {
      return viewport()->mapToGlobal(DragButtonRect(row).center());
    };
    FLinkDragButtonItems.append(button);
  };
  // A single link takes the component's plain name, even for a text component. More links are
  // numbered from 1, or captioned with the text's items.
  if (count == 1) {
    add(com->GetDisplayName(), 0);
  } else {
    // A text component lists only links that have an item to name them: 5 links and 3 items give 3
    // rows.
    if (text != nullptr) count = qMin(count, static_cast<int>(text->Items().size()));
    for (int i = 0; i < count; ++i) {
      QString caption = text != nullptr ? text->Items()[i] : com->GetDisplayName() + QLatin1Char(' ') + QString::number(i + 1);
      // Line breaks are removed so the caption stays on the one line that a row has room for.
      if (text != nullptr) caption.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
      add(caption, i);
    }
  }
  // The list grows with its rows up to kMaxVisibleItems and scrolls beyond that. With no links it
  // is shown at a height of 0.
  setFixedHeight(qMin(this->count(), kMaxVisibleItems) * kItemHeight);
  show();
}

// Returns -1 for a row that does not exist, so callers can pass the current row even when nothing
// is selected.
int TLinkListBox::LinkIndexOf(int ARow) const {
  QListWidgetItem* entry = item(ARow);
  return entry != nullptr ? entry->data(Qt::UserRole).toInt() : -1;
}

}  // namespace tavlo::app
