/*
 * Builds the toolbar above the project tree, with a page search box and a colour popup, and turns
 * clicks into project actions. Creating, moving, hiding and template import go through the main
 * facade, while page tags, search results and page numbers reach the current project manager's
 * display directly. Buttons are found by object name, so the name table, the constructor and the
 * state methods have to agree on the names. The owner sets the project manager first and then
 * calls AfterCreateProjectAction and SetButtonEnabledState, which read check marks and rights from
 * the options, document and display. Two helpers at the end read local file paths from the
 * clipboard.
 */
#include "app/panels/project_panel.h"

#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>

#include "app/main_facade.h"
#include "app/panels/panel_pictures.h"
#include "document/abstract_document.h"
#include "document/fesk_document.h"
#include "document/project_displays.h"
#include "document/project_manager.h"
#include "foundation/app_option.h"
#include "foundation/language_manager.h"
#include "foundation/message_strs.h"
#include "foundation/sys_utils.h"
#include "platform/align_layout.h"
#include "platform/alpha_color.h"
#include "toolkit/hint_manager.h"
#include "toolkit/overflow_panel.h"
#include "toolkit/prompt_windows.h"
#include "toolkit/screen_placement.h"
#include "toolkit/search_edit.h"
#include "toolkit/speed_button.h"

namespace tavlo::app {

using platform::SetControlAlign;
using platform::TAlignLayout;

namespace {

// Opaque light grey. The toolbar and the area behind the search box and tree share one palette
// made from it, so a change here recolours both.
constexpr TAlphaColor kToolbarFill = 0xFFD9D9D9;

// The registered dialog sits in a function-local static, which is created on first use. A
// subsystem can therefore register it from its own static initialiser, whatever the initialisation
// order, and all panels share the one entry.
TFrame_ProjectPanel::TPageTemplateDialog& PageTemplateDialog() {
  static TFrame_ProjectPanel::TPageTemplateDialog dialog;
  return dialog;
}

// Stored the same way as the page template dialog: one entry for the whole process, empty until
// SetContributorsDialog fills it.
TFrame_ProjectPanel::TContributorsDialog& ContributorsDialog() {
  static TFrame_ProjectPanel::TContributorsDialog dialog;
  return dialog;
}

// A colour swatch of the page tag popup.
class TStatusSwatch : public QWidget {
 public:
  // The 20 pixel size belongs with the 22 pixel step the constructor uses to place the swatches; a
  // larger swatch would overlap its neighbour.
  TStatusSwatch(QWidget* parent, TAlphaColor fill, std::function<void()> onClick)
      : QWidget(parent), fill_(fill), onClick_(std::move(onClick)) {
    resize(20, 20);
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0xB9, 0xB9, 0xB9), 1));
    painter.setBrush(ToQColor(fill_));
    // An inset of 2.5 on each side leaves a 15 by 15 square in the 20 pixel widget. The half pixel
    // puts the one pixel outline on pixel centres, which keeps its straight edges sharp.
    painter.drawRoundedRect(QRectF(rect()).adjusted(2.5, 2.5, -2.5, -2.5), 2, 2);
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    // The choice is made on release and only inside the swatch, so a user can press, drag off and
    // let go without changing the tag.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onClick_) onClick_();
  }

 private:
  TAlphaColor fill_;
  std::function<void()> onClick_;
};

// Ties a swatch's object name and colour to the page status that a click on it sends.
struct TSwatchRow {
  const char* name;
  TAlphaColor fill;
  TFeskPageStatus status;
};

// The order here is the order from left to right in the popup. Its width is worked out from the
// number of rows, so a new row needs no other layout change.
constexpr TSwatchRow kSwatches[] = {
    {"Rect_PageStatusWhite", 0xFFFFFFFF, TFeskPageStatus::psWhite},
    {"Rect_PageStatusBlue", 0xFF0E98D3, TFeskPageStatus::psBlue},
    {"Rect_PageStatusGreen", 0xFF41C7D6, TFeskPageStatus::psGreen},
    {"Rect_PageStatusRed", 0xFFE85C00, TFeskPageStatus::psRed},
    {"Rect_PageStatusYellow", 0xFFE4BA0E, TFeskPageStatus::psYellow},
    {"Rect_PageStatusGray", 0xFF999999, TFeskPageStatus::psGray},
};

// The toolbar's buttons in their order, with whether each is a check button.
struct TButtonRow {
  // Serves twice: as the object name that Button() searches for and as the key that PanelPicture
  // takes.
  const char* name;
  bool checkable;
};

// Removing or renaming an entry also means changing the Button() calls that use it, because their
// results are used without a null test.
constexpr TButtonRow kButtons[] = {
    {"Btn_NewPage", false},          {"BtnNewFolder", false},       {"Btn_ProjectMoveDown", false},
    {"Btn_ProjectMoveUp", false},    {"Btn_MindMap", false},        {"Btn_Search", true},
    {"Btn_ChangePageStatus", true},  {"Btn_Contributors", false},   {"Btn_PageTemplate", false},
    {"Btn_ShowIndexTitle", true},    {"Btn_HideNode", true},        {"Btn_ShowPageTrash", true},
};


}  // namespace

// ---------------------------------------------------------------- TSearchData

TSearchData::TSearchData(QString AID, QString ADisplayName, QString ASearchContent)
    : FID(std::move(AID)), FDisplayName(std::move(ADisplayName)), FSearchContent(std::move(ASearchContent)) {}

// ---------------------------------------------------------------- TProjectSearchAdapter

void TProjectSearchAdapter::RefreshAdapter(TProjectManager* AProjectManager) {
  // Clearing destroys the old entries, so pointers obtained earlier from GetItem are no longer
  // valid after a refresh. With no project, document or main module the list simply stays empty.
  FList.clear();
  if (AProjectManager == nullptr || AProjectManager->GetDocument() == nullptr) return;
  TFeskAbstractNode* root = AProjectManager->GetDocument()->GetMainModule();
  if (root == nullptr) return;
  const TFeskLangCode language = GetLanguageManager().CurrentLanguageCode();
  const bool chinese = language == TFeskLangCode::zh_CN || language == TFeskLangCode::zh_TW;
  for (TFeskAbstractNode* node : root->GetAllNodes(false, TNodeDataTypes{TNodeDataType::ndtPageData})) {
    QStringList path;
    // Walks from the page up to the topmost node and puts each title in front. A page Home in
    // folder Shop of project Demo is listed as Demo/Shop/Home.
    for (const TFeskAbstractNode* at = node; at != nullptr; at = at->ParentNode()) path.prepend(at->Title());
    QString content = node->Title();
    // The converted title is appended after a comma, so one match text holds both spellings and
    // the plain title can still be found.
    if (chinese) content += QLatin1Char(',') + ConvertStringToEnString(node->Title());
    FList.push_back(std::make_unique<TSearchData>(node->ID(), path.join(QLatin1Char('/')), content));
  }
}

// The entry remains owned by the list and lives until the next RefreshAdapter or CleanAdapter. An
// index outside the list gives null.
ISearchData* TProjectSearchAdapter::GetItem(int AIndex) const {
  if (AIndex < 0 || AIndex >= GetCount()) return nullptr;
  return FList[static_cast<size_t>(AIndex)].get();
}

// ---------------------------------------------------------------- TFrame_ProjectPanel

void TFrame_ProjectPanel::SetPageTemplateDialog(TPageTemplateDialog dialog) { PageTemplateDialog() = std::move(dialog); }
// Applies to all panels at once, but a panel that already exists updates its button only when
// SetButtonEnabledState runs again.
void TFrame_ProjectPanel::SetContributorsDialog(TContributorsDialog dialog) { ContributorsDialog() = std::move(dialog); }

TFrame_ProjectPanel::TFrame_ProjectPanel(QWidget* AOwner)
    : QWidget(AOwner), FAdapter(std::make_unique<TProjectSearchAdapter>()) {
  setObjectName(QStringLiteral("Frame_ProjectPanel"));
  // Language changes arrive through DoObserverNotify; the destructor takes the registration back.
  GetLanguageManager().Observable().RegObserver(this);

  auto* title = new QWidget(this);
  title->setObjectName(QStringLiteral("Lay_Project_Title"));
  title->resize(title->width(), 30);
  SetControlAlign(title, TAlignLayout::Top);
  auto* toolbar = new QWidget(title);
  toolbar->setObjectName(QStringLiteral("Pnl_ProjectToolbar"));
  SetControlAlign(toolbar, TAlignLayout::Client);
  QPalette palette = toolbar->palette();
  palette.setColor(QPalette::Window, ToQColor(kToolbarFill));
  toolbar->setPalette(palette);
  toolbar->setAutoFillBackground(true);

  Rect_Layout = new QWidget(toolbar);
  Rect_Layout->setObjectName(QStringLiteral("Rect_Layout"));
  Rect_Layout->resize(24, 30);
  SetControlAlign(Rect_Layout, TAlignLayout::Right);
  // Rect_Layout is a plain widget without a click signal, so its mouse release is caught in
  // eventFilter.
  Rect_Layout->installEventFilter(this);
  Img_Max = new QLabel(Rect_Layout);
  Img_Max->setObjectName(QStringLiteral("Img_Max"));
  Img_Max->setPixmap(PanelPicture(QStringLiteral("Img_Max")));
  Img_Restore = new QLabel(Rect_Layout);
  Img_Restore->setObjectName(QStringLiteral("Img_Restore"));
  Img_Restore->setPixmap(PanelPicture(QStringLiteral("Img_Restore")));
  // Both pictures occupy the same spot and SetLibsExpandState decides which one shows. They let
  // the mouse through, so the release reaches Rect_Layout and not the label.
  for (QLabel* picture : {Img_Max, Img_Restore}) {
    picture->setGeometry(5, 8, 14, 14);
    picture->setScaledContents(true);
    picture->setAttribute(Qt::WA_TransparentForMouseEvents);
  }

  LsPanel1 = new TLsPanel(toolbar);
  LsPanel1->setObjectName(QStringLiteral("LsPanel1"));
  SetControlAlign(LsPanel1, TAlignLayout::Client);
  for (const TButtonRow& row : kButtons) {
    auto* button = new TLSSpeedButton(LsPanel1);
    button->setObjectName(QString::fromLatin1(row.name));
    button->resize(26, 26);
    button->SetCanChecked(row.checkable);
    button->SetBitmap(PanelPicture(QString::fromLatin1(row.name)));
  }
  LsPanel1->SetBitmap(PanelPicture(QStringLiteral("IconTagMore")));
  LsPanel1->Loaded();

  auto* background = new QWidget(this);
  background->setObjectName(QStringLiteral("Rect_Bg"));
  SetControlAlign(background, TAlignLayout::Client);
  background->setPalette(palette);
  background->setAutoFillBackground(true);
  Edt_Search = new TLsSearchEdit(background);
  Edt_Search->setObjectName(QStringLiteral("Edt_Search"));
  Edt_Search->resize(Edt_Search->width(), 26);
  SetControlAlign(Edt_Search, TAlignLayout::Top);
  // Starts hidden; SearchCheckChange shows it when the search button is checked.
  Edt_Search->hide();
  // The edit gets a plain pointer to the adapter, which the panel owns. The destructor has to
  // detach it again.
  Edt_Search->SetAdapter(FAdapter.get());
  Edt_Search->SetDropSizeMode(TDropSizeMode::ddmFllowParentSize);
  // An entry's key is the page's node ID, which OpenPage takes. The project manager is read when a
  // result is chosen, so switching projects needs no new handler.
  Edt_Search->OnSearchResult = [this](ISearchData* data) {
    if (data != nullptr && FProjectManager != nullptr && FProjectManager->Display() != nullptr) {
      FProjectManager->Display()->OpenPage(data->GetKey());
    }
  };
  // Watched for the focus, which is the moment the page list is rebuilt.
  Edt_Search->installEventFilter(this);
  auto* tree = new QWidget(background);
  tree->setObjectName(QStringLiteral("Lay_Tree"));
  SetControlAlign(tree, TAlignLayout::Client);

  // The popup flag makes this a window of its own that closes on a click elsewhere, while the
  // panel still owns it as parent.
  Popup_ChangePageStatus = new QFrame(this, Qt::Popup);
  Popup_ChangePageStatus->setObjectName(QStringLiteral("Popup_ChangePageStatus"));
  int x = 4;
  for (const TSwatchRow& row : kSwatches) {
    // The status is copied into the handler, so the click does not depend on the loop variable.
    auto* swatch = new TStatusSwatch(Popup_ChangePageStatus, row.fill, [this, status = row.status] {
      ChoosePageStatus(status);
    });
    swatch->setObjectName(QString::fromLatin1(row.name));
    swatch->move(x, 4);
    x += 22;
  }
  // After six swatches x is 4 + 6 * 22 = 136, so the popup is 138 wide. The last swatch ends at
  // 134, which leaves the same margin of 4 on the right as on the left.
  Popup_ChangePageStatus->resize(x + 2, 28);
  Popup_ChangePageStatus->installEventFilter(this);

  Button(QStringLiteral("Btn_NewPage"))->OnClick = [](QObject*) { GetMain().ProjectAction().NewPage(); };
  Button(QStringLiteral("BtnNewFolder"))->OnClick = [](QObject*) { GetMain().ProjectAction().NewModule(); };
  Button(QStringLiteral("Btn_ProjectMoveUp"))->OnClick = [](QObject*) { GetMain().ProjectAction().MovePrevious(); };
  Button(QStringLiteral("Btn_ProjectMoveDown"))->OnClick = [](QObject*) { GetMain().ProjectAction().MoveNext(); };
  Button(QStringLiteral("Btn_ChangePageStatus"))->OnClick = [this](QObject*) { ChangePageStatusClick(); };
  // Hiding hangs on the click, while the check change of the same button, wired below, merely
  // refreshes hints. The check mark can thus follow the current page without the handler for the
  // check change hiding anything.
  Button(QStringLiteral("Btn_HideNode"))->OnClick = [this](QObject*) { HideNodeClick(); };
  Button(QStringLiteral("Btn_Contributors"))->OnClick = [this](QObject*) { ContributorsClick(); };
  Button(QStringLiteral("Btn_PageTemplate"))->OnClick = [this](QObject*) { PageTemplateClick(); };
  Button(QStringLiteral("Btn_MindMap"))->OnClick = [this](QObject*) {
    if (OnMindMapClick) OnMindMapClick();
  };
  Button(QStringLiteral("Btn_Search"))->OnCheckChanged = [this](QObject*) { SearchCheckChange(); };
  Button(QStringLiteral("Btn_ShowIndexTitle"))->OnCheckChanged = [this](QObject*) { ShowIndexTitleChange(); };
  Button(QStringLiteral("Btn_ShowPageTrash"))->OnCheckChanged = [this](QObject*) { ShowPageTrashChange(); };
  Button(QStringLiteral("Btn_HideNode"))->OnCheckChanged = [this](QObject*) { UpdateCheckHints(); };
  // Has to come after all buttons exist, since it looks each one up and uses the result at once.
  ResetTexts();
  // Passing the current state skips the change callback but still sets the hint and hides one of
  // the two stacked pictures.
  SetLibsExpandState(FLibsExpandState);
  // No project manager is set yet, so the buttons that depend on the display start disabled.
  SetButtonEnabledState();
}

// The adapter is a member and dies before the base class deletes the child widgets. Without
// detaching it, the search edit would hold a dead pointer for that time.
TFrame_ProjectPanel::~TFrame_ProjectPanel() {
  GetLanguageManager().Observable().UnRegObserver(this);
  Edt_Search->SetAdapter(nullptr);
}

// Serves three watched widgets and hands the event on in each case, so their own handling still
// takes place.
bool TFrame_ProjectPanel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Rect_Layout && event->type() == QEvent::MouseButtonRelease) {
    // Toggles between two states: esMin goes back to esNormal, and any other state goes to esMin.
    SetLibsExpandState(FLibsExpandState == TLibsExpandState::esMin ? TLibsExpandState::esNormal
                                                                   : TLibsExpandState::esMin);
  } else if (watched == Popup_ChangePageStatus && event->type() == QEvent::Hide) {
    // Covers both ways the popup can close, by choosing a colour or by clicking elsewhere, so the
    // button does not stay down.
    Button(QStringLiteral("Btn_ChangePageStatus"))->SetIsChecked(false);
  } else if (watched == Edt_Search && event->type() == QEvent::FocusIn) {
    // Rebuilding on each focus keeps titles and paths current without tracking every rename or
    // move in the project.
    FAdapter->RefreshAdapter(FProjectManager);
  }
  return QWidget::eventFilter(watched, event);
}

// Returns null for a name that no button on the toolbar carries. Callers in this class rely on the
// names in kButtons and do not test for it.
TLSSpeedButton* TFrame_ProjectPanel::Button(const QString& name) const {
  return LsPanel1->findChild<TLSSpeedButton*>(name);
}

int TFrame_ProjectPanel::TitleHeight() const {
  const QWidget* title = findChild<QWidget*>(QStringLiteral("Lay_Project_Title"));
  // QRect's bottom is the last row inside, so one is added: a title at y 0 with height 30 has
  // bottom 29 and gives 30.
  return title->geometry().bottom() + 1;
}

// The text is kept a second time in the button's TagString property, so it can be read back
// without the hint manager.
void TFrame_ProjectPanel::SetHintAndTag(TLSSpeedButton* button, const QString& text) {
  GetHintManager().SetHint(button, text);
  button->setProperty("TagString", text);
}

// Runs at construction and on each notification, so texts that depend on the language belong here.
// The shortcuts in brackets are fixed text and must match the keys that the project tree handles.
void TFrame_ProjectPanel::ResetTexts() {
  Edt_Search->SetPromptText(Msg(TFeskMessageID::msgSearch));
  SetHintAndTag(Button(QStringLiteral("Btn_NewPage")), Msg(TFeskMessageID::msgProjectNewPage) + QStringLiteral("(Ctrl+Enter)"));
  SetHintAndTag(Button(QStringLiteral("BtnNewFolder")),
                Msg(TFeskMessageID::msgProjectNewModule) + QStringLiteral("(Shift+Ctrl+Enter)"));
  SetHintAndTag(Button(QStringLiteral("Btn_ChangePageStatus")), Msg(TFeskMessageID::msgProjectPageTag));
  SetHintAndTag(Button(QStringLiteral("Btn_Search")), Msg(TFeskMessageID::msgSearch));
  SetHintAndTag(Button(QStringLiteral("Btn_Contributors")), Msg(TFeskMessageID::msgEnterpriseProjectContributors));
  SetHintAndTag(Button(QStringLiteral("Btn_PageTemplate")), Msg(TFeskMessageID::msgTemplateNewPage));
  SetHintAndTag(Button(QStringLiteral("Btn_MindMap")), Msg(TFeskMessageID::msgMindMapEntrance));
  // The two move buttons get a hint but no TagString, unlike the buttons above.
  GetHintManager().SetHint(Button(QStringLiteral("Btn_ProjectMoveUp")), Msg(TFeskMessageID::msgProjectMoveUp));
  GetHintManager().SetHint(Button(QStringLiteral("Btn_ProjectMoveDown")), Msg(TFeskMessageID::msgProjectMoveDown));
  UpdateCheckHints();
  GetHintManager().SetHint(Rect_Layout, Msg(FLibsExpandState == TLibsExpandState::esMin ? TFeskMessageID::msgRestore
                                                                                        : TFeskMessageID::msgMaximize));
}

// The hints of the check buttons follow their states.
void TFrame_ProjectPanel::UpdateCheckHints() {
  // Each hint names what the next click will do: a checked hide button offers to show the page, an
  // unchecked one to hide it.
  TLSSpeedButton* hide = Button(QStringLiteral("Btn_HideNode"));
  SetHintAndTag(hide, Msg(hide->IsChecked() ? TFeskMessageID::msgProjectPageClickToShow
                                            : TFeskMessageID::msgProjectPageClickToHide));
  TLSSpeedButton* numbers = Button(QStringLiteral("Btn_ShowIndexTitle"));
  SetHintAndTag(numbers, Msg(numbers->IsChecked() ? TFeskMessageID::msgProjectPageHideNumber
                                                  : TFeskMessageID::msgProjectPageShowNumber));
  TLSSpeedButton* trash = Button(QStringLiteral("Btn_ShowPageTrash"));
  SetHintAndTag(trash, Msg(trash->IsChecked() ? TFeskMessageID::msgProjectHidePageTrash
                                              : TFeskMessageID::msgProjectShowPageTrash));
}

// The message is not examined; any notification reloads the texts, which does no harm when nothing
// changed.
void TFrame_ProjectPanel::DoObserverNotify(TMessage*) { ResetTexts(); }

void TFrame_ProjectPanel::SetLibsExpandState(TLibsExpandState Value) {
  if (Value != FLibsExpandState) {
    // Stored before the callback runs, so a listener that asks LibsExpandState already sees the
    // new value. Setting the same value again does not call the listener.
    FLibsExpandState = Value;
    if (OnLibsExpandChange) OnLibsExpandChange(Value);
  }
  GetHintManager().SetHint(Rect_Layout, Msg(FLibsExpandState == TLibsExpandState::esMin ? TFeskMessageID::msgRestore
                                                                                        : TFeskMessageID::msgMaximize));
  Img_Max->setVisible(FLibsExpandState == TLibsExpandState::esNormal);
  Img_Restore->setVisible(FLibsExpandState == TLibsExpandState::esMin);
}

// False without a project or document, so an empty panel is treated as a project of a single user.
bool TFrame_ProjectPanel::IsTeamProject() const {
  return FProjectManager != nullptr && FProjectManager->GetDocument() != nullptr &&
         FProjectManager->GetDocument()->IsTeamProject();
}

// Recomputes enabled states from the display's current rights. The search, page number and trash
// buttons are not touched here.
void TFrame_ProjectPanel::SetButtonEnabledState() {
  IProjectDisplay* display = FProjectManager != nullptr ? FProjectManager->Display() : nullptr;
  const auto can = [display](TProjectAction action) { return display != nullptr && display->CanExecuteAction(action); };
  Button(QStringLiteral("Btn_NewPage"))->setEnabled(can(TProjectAction::paNewPage));
  Button(QStringLiteral("BtnNewFolder"))->setEnabled(can(TProjectAction::paNewModule));
  Button(QStringLiteral("Btn_ProjectMoveUp"))->setEnabled(can(TProjectAction::paMovePrivious));
  Button(QStringLiteral("Btn_ProjectMoveDown"))->setEnabled(can(TProjectAction::paMoveNext));
  const bool status = can(TProjectAction::paChangePageStatus);
  // Tagging and hiding share one right, so the hide button follows the tag button.
  Button(QStringLiteral("Btn_ChangePageStatus"))->setEnabled(status);
  Button(QStringLiteral("Btn_HideNode"))->setEnabled(status);
  bool templates = false;
  // The display comes from the project manager, so a display that is not null also proves that the
  // manager is set.
  if (display != nullptr && FProjectManager->GetDocument() != nullptr) {
    const TFeskPlatform platform = FProjectManager->GetDocument()->ProjectParam().Params.FeskPlatform;
    // Templates are offered for phone and tablet projects, and just where importing a fragment is
    // allowed.
    templates = can(TProjectAction::paImportFragment) &&
                (platform == TFeskPlatform::MtMobile || platform == TFeskPlatform::MtPad);
  }
  Button(QStringLiteral("Btn_PageTemplate"))->setEnabled(templates && PageTemplateDialog() != nullptr);
  Button(QStringLiteral("Btn_Contributors"))->setEnabled(ContributorsDialog() != nullptr);
  // OnMindMapClick is a public field without a setter, so after assigning it this method must run
  // for the button to follow.
  Button(QStringLiteral("Btn_MindMap"))->setEnabled(OnMindMapClick != nullptr);
}

// Call this after SetProjectManager. It loads the check marks from the options, display and
// document, then picks the buttons that fit the kind of project.
void TFrame_ProjectPanel::AfterCreateProjectAction() {
  Button(QStringLiteral("Btn_Search"))->SetIsChecked(GetAppOption().Project().IsShowPageQuickSearch);
  IProjectDisplay* display = FProjectManager != nullptr ? FProjectManager->Display() : nullptr;
  // For paShowNode the project tree answers whether the current item is shown, not whether the
  // action is allowed. A negative answer therefore means a hidden page and a checked button.
  Button(QStringLiteral("Btn_HideNode"))
      ->SetIsChecked(display != nullptr && !display->CanExecuteAction(TProjectAction::paShowNode));
  TFeskDocument* document = FProjectManager != nullptr ? FProjectManager->GetDocument() : nullptr;
  Button(QStringLiteral("Btn_ShowIndexTitle"))
      ->SetIsChecked(document != nullptr && document->ProjectParam().Params.FIsShowIndexTitle);
  if (ITrashDisplay* trash = FProjectManager != nullptr ? FProjectManager->TrashDisplay() : nullptr) {
    // The trash view can close without this button being clicked; the callback then brings the
    // button up again.
    trash->RegisterCloseCallback([this] { Button(QStringLiteral("Btn_ShowPageTrash"))->SetIsChecked(false); });
  }
  Button(QStringLiteral("Btn_ShowPageTrash"))->SetIsChecked(false);
  UpdateCheckHints();
  const bool team = IsTeamProject();
  // Team projects get the contributors button and other projects the mind map, so one of the two
  // is visible at a time.
  Button(QStringLiteral("Btn_Contributors"))->setVisible(team);
  Button(QStringLiteral("Btn_MindMap"))->setVisible(!team);
  RelayoutToolbar();
}

void TFrame_ProjectPanel::RelayoutToolbar() {
  const bool team = IsTeamProject();
  // The filter repeats the choice made with setVisible in AfterCreateProjectAction, and both must
  // agree on the pair. Other controls are accepted as they are.
  LsPanel1->RefreshControlList([this, team](QWidget* control) {
    if (control == Button(QStringLiteral("Btn_Contributors"))) return team;
    if (control == Button(QStringLiteral("Btn_MindMap"))) return !team;
    return true;
  });
}

void TFrame_ProjectPanel::OnPageChange(TFeskAbstractNode* ANode) {
  if (ANode == nullptr) return;
  TLSSpeedButton* hide = Button(QStringLiteral("Btn_HideNode"));
  // The main module cannot be hidden, so the button is switched off and unchecked. For other nodes
  // just the check mark changes here; enabling it again is left to SetButtonEnabledState.
  if (ANode->NodeDataType() == TNodeDataType::ndtMainModuleData) {
    hide->setEnabled(false);
    hide->SetIsChecked(false);
    return;
  }
  hide->SetIsChecked(!ANode->IsShowNode());
}

void TFrame_ProjectPanel::OnPageSelectedChange(const TFeskNodeList& ANodes) {
  if (ANodes.isEmpty()) return;
  // The button is checked when all selected nodes are hidden. With one of three still shown it
  // stays unchecked, so the next click hides the rest.
  const bool anyShown = std::any_of(ANodes.begin(), ANodes.end(), [](TFeskAbstractNode* n) { return n->IsShowNode(); });
  Button(QStringLiteral("Btn_HideNode"))->SetIsChecked(!anyShown);
}

void TFrame_ProjectPanel::HideNodeClick() {
  // The state before the click says what to do: unchecked hides, checked shows.
  GetMain().ProjectAction().ShowNode(Button(QStringLiteral("Btn_HideNode"))->IsChecked());
}

void TFrame_ProjectPanel::ChangePageStatusClick() {
  TLSSpeedButton* button = Button(QStringLiteral("Btn_ChangePageStatus"));
  // Uses the button's lower left corner in screen coordinates, because the popup is a window of
  // its own.
  MovePopupOnScreen(Popup_ChangePageStatus, button->mapToGlobal(QPoint(0, button->height())));
  Popup_ChangePageStatus->show();
}

void TFrame_ProjectPanel::ChoosePageStatus(TFeskPageStatus status) {
  if (FProjectManager != nullptr && FProjectManager->Display() != nullptr) {
    // The status travels inside a QVariant, and the tree's ExecuteAction ignores an argument it
    // cannot convert back to a page status.
    FProjectManager->Display()->ExecuteAction(TProjectAction::paChangePageStatus, QVariant::fromValue(status));
  }
  // Hiding also unchecks the tag button through eventFilter, and it happens even when there is no
  // project to tag.
  Popup_ChangePageStatus->hide();
}

void TFrame_ProjectPanel::ContributorsClick() {
  if (FProjectManager == nullptr || FProjectManager->GetDocument() == nullptr) return;
  // Without a synchronisation ID there is nothing to list contributors for, so the user gets a
  // short message and the dialog is not opened.
  if (FProjectManager->GetDocument()->EnterpriseParams().SyncID.isEmpty()) {
    TToast::ShowToast(Msg(TFeskMessageID::msgEnterpriseProjectTreeCannotLockBySyncHint));
    return;
  }
  if (ContributorsDialog()) ContributorsDialog()(window(), FProjectManager);
}

void TFrame_ProjectPanel::PageTemplateClick() {
  if (!PageTemplateDialog() || FProjectManager == nullptr) return;
  const QString file = PageTemplateDialog()(window(), FProjectManager);
  // An empty file name means the dialog was cancelled, and nothing is imported.
  if (!file.isEmpty()) GetMain().ProjectAction().ImportFromTemplate(file);
}

void TFrame_ProjectPanel::SearchCheckChange() {
  const bool on = Button(QStringLiteral("Btn_Search"))->IsChecked();
  // Made visible before it is given the focus, since a hidden widget cannot take it. The arriving
  // focus makes eventFilter refresh the page list.
  Edt_Search->setVisible(on);
  if (on) Edt_Search->setFocus();
  GetAppOption().Project().IsShowPageQuickSearch = on;
}

void TFrame_ProjectPanel::ShowIndexTitleChange() {
  UpdateCheckHints();
  TFeskDocument* document = FProjectManager != nullptr ? FProjectManager->GetDocument() : nullptr;
  if (document == nullptr) return;
  const bool on = Button(QStringLiteral("Btn_ShowIndexTitle"))->IsChecked();
  // A reference into the document's own parameters, so the assignment below changes the document
  // itself.
  bool& stored = document->ProjectParam().Params.FIsShowIndexTitle;
  // Equal values stop here, so loading the check mark in AfterCreateProjectAction does not mark
  // the project as modified.
  if (stored == on) return;
  stored = on;
  if (document->GetMainModule() != nullptr) document->GetMainModule()->SetIsModified(true);
  if (FProjectManager->Display() != nullptr) FProjectManager->Display()->UpdatePageIndexTile();
}

void TFrame_ProjectPanel::ShowPageTrashChange() {
  UpdateCheckHints();
  if (FProjectManager == nullptr || FProjectManager->TrashDisplay() == nullptr) return;
  ITrashDisplay* trash = FProjectManager->TrashDisplay();
  if (Button(QStringLiteral("Btn_ShowPageTrash"))->IsChecked()) trash->DisplayTrash();
  else trash->HideTrash();
}

// ---------------------------------------------------------------- clipboard

QStringList ClipboardFileNames(const QMimeData* data) {
  QStringList names;
  if (data == nullptr || !data->hasUrls()) return names;
  for (const QUrl& url : data->urls()) {
    // Web addresses and other remote URLs are left out, so the result can be shorter than the
    // clipboard's URL list.
    if (url.isLocalFile()) names << url.toLocalFile();
  }
  return names;
}

QStringList GetClipboardFileNames(QClipboard* clipboard) {
  if (clipboard == nullptr) clipboard = QApplication::clipboard();
  return clipboard != nullptr ? ClipboardFileNames(clipboard->mimeData()) : QStringList();
}

}  // namespace tavlo::app
