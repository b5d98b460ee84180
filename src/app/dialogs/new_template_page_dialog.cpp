/*
 * Lets the user pick a page template that fits the open project and hands back the path of its
 * file. Categories, search text and the project's parameters meet in one filter, whose matches are
 * kept in FListed; the list rows carry indexes into it, so the two are refilled together. The
 * project manager has to be set before the dialog is shown, because without a document the filter
 * lets nothing through. Showing the dialog requests the templates once, and the reply rebuilds
 * categories and list. Taking a row ends in a callback that stores the path and closes with mrOk.
 */
#include "app/dialogs/new_template_page_dialog.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "app/dialogs/template_list_download.h"
#include "app/dialogs/template_zoomer.h"
#include "app/panels/project_panel.h"
#include "core/document_params.h"
#include "document/fesk_document.h"
#include "document/project_manager.h"
#include "foundation/app_option.h"
#include "foundation/message_strs.h"

namespace tavlo {

namespace {

// Item data role holding a row's index in FListed; FillTemplateRows gets it when filling, and the
// hover and take handlers read it back.
constexpr int kPageTemplateRole = Qt::UserRole + 1;

}  // namespace

TFrm_NewTemplatePage::TFrm_NewTemplatePage(QWidget* AOwner) : TFrm_Dialog(AOwner) { FormCreate(); }

// The template manager is shared and outlives the dialog, so its page-template information is
// cleaned up when the dialog goes.
TFrm_NewTemplatePage::~TFrm_NewTemplatePage() { GetTemplateManager().CleanPageTemplateInfo(); }

void TFrm_NewTemplatePage::FormCreate() {
  QWidget* area = ContentArea();
  auto* outer = new QVBoxLayout(area);
  auto* head = new QHBoxLayout;
  Txt_Category = new QLabel(area);
  Txt_Category->setObjectName(QStringLiteral("Txt_Category"));
  Cmb_Category = new QComboBox(area);
  Cmb_Category->setObjectName(QStringLiteral("Cmb_Category"));
  Edt_Search = new QLineEdit(area);
  Edt_Search->setObjectName(QStringLiteral("Edt_Search"));
  // A child of the edit itself, so it lies over the text area as a placeholder; SearchTextChanged
  // hides it once something is typed.
  Lab_Prompt = new QLabel(Edt_Search);
  Lab_Prompt->setObjectName(QStringLiteral("Lab_Prompt"));
  Lab_Prompt->setStyleSheet(QStringLiteral("color: #A0A0A0;"));
  // Without this the label would catch clicks meant for the edit beneath it.
  Lab_Prompt->setAttribute(Qt::WA_TransparentForMouseEvents);
  Lab_Prompt->move(6, 3);
  Btn_Search = new QPushButton(area);
  Btn_Search->setObjectName(QStringLiteral("Btn_Search"));
  // An auto-default button can be pressed by Return, which in this dialog belongs to the search
  // field.
  Btn_Search->setAutoDefault(false);
  head->addWidget(Txt_Category);
  head->addWidget(Cmb_Category);
  head->addStretch(1);
  head->addWidget(Edt_Search);
  head->addWidget(Btn_Search);
  outer->addLayout(head);
  Lst_Template = new QListWidget(area);
  Lst_Template->setObjectName(QStringLiteral("Lst_Template"));
  Lst_Template->setViewMode(QListView::IconMode);
  Lst_Template->setResizeMode(QListView::Adjust);
  Lst_Template->setMovement(QListView::Static);
  // Qt emits itemEntered without a pressed button only when mouse tracking is on; the hover zoom
  // depends on it.
  Lst_Template->setMouseTracking(true);
  Lst_Template->installEventFilter(this);
  outer->addWidget(Lst_Template, 1);
  Txt_NoTemplate = new QLabel(area);
  Txt_NoTemplate->setObjectName(QStringLiteral("Txt_NoTemplate"));
  Txt_NoTemplate->setAlignment(Qt::AlignCenter);
  outer->addWidget(Txt_NoTemplate);
  Ani_Busy = new QLabel(QStringLiteral("..."), area);
  Ani_Busy->setObjectName(QStringLiteral("Ani_Busy"));
  Ani_Busy->hide();
  outer->addWidget(Ani_Busy);
  auto* buttons = new QHBoxLayout;
  Btn_OK = new QPushButton(area);
  Btn_OK->setObjectName(QStringLiteral("Btn_OK"));
  Btn_Cancel = new QPushButton(area);
  Btn_Cancel->setObjectName(QStringLiteral("Btn_Cancel"));
  for (QPushButton* button : {Btn_OK, Btn_Cancel}) button->setAutoDefault(false);
  buttons->addStretch(1);
  buttons->addWidget(Btn_Cancel);
  buttons->addWidget(Btn_OK);
  outer->addLayout(buttons);
  FTemplateZoomer = new TFrame_TemplateZoomer(this);
  FTemplateZoomer->hide();

  resize(1010, 640);
  DoCreateInitia({}, {TDialogShortKeyType::StEscape}, false);
  SetEnterButton(nullptr);
  const TFeskMessageStrs& texts = MessageStrs();
  SetTitle(texts[TFeskMessageID::msgTemplateNewPage]);
  Txt_Category->setText(texts[TFeskMessageID::msgTemplateCategory]);
  Lab_Prompt->setText(texts[TFeskMessageID::msgTemplateSearch]);
  Lab_Prompt->adjustSize();
  Btn_Search->setText(texts[TFeskMessageID::msgTemplateSearch]);
  Btn_OK->setText(texts[TFeskMessageID::msgOK]);
  Btn_Cancel->setText(texts[TFeskMessageID::msgCancel]);
  Txt_NoTemplate->setText(texts[TFeskMessageID::msgTemplateNoTemplateHint]);
  Btn_Search->setEnabled(false);

  // activated fires on a user's choice but not on setCurrentIndex, so FillCategories can set the
  // row without a second refill and calls CategoryChosen itself.
  connect(Cmb_Category, &QComboBox::activated, this, [this](int index) { CategoryChosen(index); });
  connect(Edt_Search, &QLineEdit::textChanged, this, [this] { SearchTextChanged(); });
  // Return obeys the same condition as the button: text made of blanks starts no search.
  connect(Edt_Search, &QLineEdit::returnPressed, this, [this] {
    if (Btn_Search->isEnabled()) RunSearch();
  });
  connect(Btn_Search, &QPushButton::clicked, this, [this] { RunSearch(); });
  connect(Lst_Template, &QListWidget::currentRowChanged, this,
          [this](int row) { Btn_OK->setEnabled(row >= 0); });
  connect(Lst_Template, &QListWidget::itemDoubleClicked, this, [this] { TakeSelected(); });
  connect(Lst_Template, &QListWidget::itemEntered, this, [this](QListWidgetItem* item) {
    // The open category drop-down may lie over the list; no zoom is brought up under it.
    if (Cmb_Category->view()->isVisible()) return;
    // visualItemRect is in viewport coordinates, while the zoomer is a child of the dialog, so the
    // corner is mapped before use.
    const QRect inList = Lst_Template->visualItemRect(item);
    FTemplateZoomer->SetShowControl(QRect(Lst_Template->viewport()->mapTo(this, inList.topLeft()), inList.size()));
    FTemplateZoomer->SetSource(FListed.value(item->data(kPageTemplateRole).toInt()));
  });
  connect(Btn_OK, &QPushButton::clicked, this, [this] { TakeSelected(); });
  connect(Btn_Cancel, &QPushButton::clicked, this, [this] { done(modal::mrCancel); });
}

// The manager is kept as a plain pointer and must outlive its use here. Filling at once shows what
// the template manager already holds, before the request made in showEvent is answered.
void TFrm_NewTemplatePage::SetProjectManager(TProjectManager* AManager) {
  FProjectManger = AManager;
  FillCategories();
}

void TFrm_NewTemplatePage::showEvent(QShowEvent* event) {
  TFrm_Dialog::showEvent(event);
  // A dialog can be shown again after being hidden; the flag keeps the request to one per dialog.
  if (FRequested) return;
  FRequested = true;
  GetTemplateManager().RequestPageTemplates(this, [this] { FillCategories(); });
}

// Decides whether a template is offered. Type, platform and version apply to both ways of looking;
// after them a search text replaces the category test rather than adding to it, so a search covers
// every category.
bool TFrm_NewTemplatePage::PassesFilter(const TTemplateInfo& ATemplate, const QString& ASearch) const {
  TFeskDocument* document = FProjectManger != nullptr ? FProjectManger->GetDocument() : nullptr;
  if (document == nullptr) return false;
  const TFeskProjectParams& params = document->ProjectParam().Params;
  if (ATemplate.TemplateType != TTemplateType::ttPageTemplate || ATemplate.Platform != params.FeskPlatform ||
      !IsTemplateVersionSupported(ATemplate.ProjectVersion, ATemplate.PageVersion)) {
    return false;
  }
  // On phones and pads the width must match exactly and the height is not compared: with a default
  // page 375 wide, a template 414 wide is dropped, while one of 375 passes at whatever height.
  if ((params.FeskPlatform == TFeskPlatform::MtMobile || params.FeskPlatform == TFeskPlatform::MtPad) &&
      ATemplate.Width != params.FDefaultPageSize.width()) {
    return false;
  }
  if (!ASearch.isEmpty()) return ATemplate.Title.toLower().contains(ASearch.toLower());
  return FFuncID == kAllFunctions || ATemplate.CategoryID == FFuncID;
}

// Rebuilds the category box and then the list. FFuncID goes back to kAllFunctions first, since
// PassesFilter reads it when the search is empty; with an old category still set, the other
// categories would all look unused.
void TFrm_NewTemplatePage::FillCategories() {
  FFilePath.clear();
  FFuncID = kAllFunctions;
  const QList<TTemplateInfo> templates = GetTemplateManager().Templates();
  const QList<TTemplateCategory> categories = GetTemplateManager().Categories(TTemplateCategoryKind::tcPage);
  Cmb_Category->clear();
  Cmb_Category->addItem(MessageStrs()[TFeskMessageID::msgTemplateCategoryAll], kAllFunctions);
  for (const TTemplateCategory& category : categories) {
    // A category is offered only if at least one template in it would be listed, so choosing it
    // does not lead to an empty list.
    const bool used = std::any_of(templates.begin(), templates.end(), [&](const TTemplateInfo& t) {
      return t.CategoryID == category.ID && PassesFilter(t, QString());
    });
    if (used) Cmb_Category->addItem(category.Title, category.ID);
  }
  // findData gives -1 when the remembered category is not offered now and 0 when it is the "all"
  // row; both end at row 0. A category found at row 3 is selected again.
  const int remembered = Cmb_Category->findData(GetAppOption().Template().PageCategoryID);
  const int index = remembered > 0 ? remembered : 0;
  Cmb_Category->setCurrentIndex(index);
  CategoryChosen(index);
}

void TFrm_NewTemplatePage::CategoryChosen(int AIndex) {
  FFuncID = AIndex <= 0 ? kAllFunctions : Cmb_Category->itemData(AIndex).toInt();
  {
    // Clearing would emit textChanged; the signal is held back and SearchTextChanged is called
    // once below, which also covers a field that was already empty.
    const QSignalBlocker blocker(Edt_Search);
    Edt_Search->clear();
  }
  SearchTextChanged();
  FillList(QString());
}

// Refills FListed and the rows from it in the same order. The zoomer is hidden first because the
// item it shows is about to be deleted.
void TFrm_NewTemplatePage::FillList(const QString& ASearch) {
  FTemplateZoomer->hide();
  Lst_Template->clear();
  FListed.clear();
  for (const TTemplateInfo& t : GetTemplateManager().Templates()) {
    if (PassesFilter(t, ASearch)) FListed.append(t);
  }
  FillTemplateRows(Lst_Template, FListed, kPageTemplateRole);
  Txt_NoTemplate->setVisible(FListed.isEmpty());
  if (!FListed.isEmpty()) Lst_Template->setCurrentRow(0);
  // A list that was empty and stays empty emits no currentRowChanged, so the button's state is set
  // here as well.
  Btn_OK->setEnabled(Lst_Template->currentRow() >= 0);
}

// The prompt goes by the raw text and the button by the trimmed one: two blanks hide the prompt
// but leave the button disabled.
void TFrm_NewTemplatePage::SearchTextChanged() {
  const bool typed = !Edt_Search->text().trimmed().isEmpty();
  Lab_Prompt->setVisible(Edt_Search->text().isEmpty());
  Btn_Search->setEnabled(typed);
}

void TFrm_NewTemplatePage::RunSearch() { FillList(Edt_Search->text().trimmed()); }

void TFrm_NewTemplatePage::TakeSelected() {
  QListWidgetItem* item = Lst_Template->currentItem();
  if (item == nullptr) return;
  // A copy, so it stays valid if FListed is refilled before the callback below runs.
  const TTemplateInfo info = FListed.value(item->data(kPageTemplateRole).toInt());
  // Saved before the template is fetched, so the category is remembered even if no file arrives. A
  // search leaves FFuncID alone, so the category chosen last is what gets stored.
  GetAppOption().Template().PageCategoryID = FFuncID;
  GetAppOption().Save();
  TakeListedTemplate(this, Lst_Template, Ani_Busy, item, info, [this](const QString& AFile) {
    FFilePath = AFile;
    done(modal::mrOk);
  });
}

bool TFrm_NewTemplatePage::eventFilter(QObject* watched, QEvent* event) {
  // Leaving the list enters no new item, so the zoom has to be hidden here; the event is still
  // passed on.
  if (watched == Lst_Template && event->type() == QEvent::Leave) FTemplateZoomer->hide();
  return TFrm_Dialog::eventFilter(watched, event);
}

// The panel gets a function instead of a dependency on this dialog. The path is returned by value
// because the dialog is destroyed on return; an empty string tells the panel that nothing was
// chosen.
void RegisterPageTemplateDialog() {
  app::TFrame_ProjectPanel::SetPageTemplateDialog([](QWidget* AOwner, TProjectManager* AManager) {
    TFrm_NewTemplatePage dialog(AOwner);
    dialog.SetProjectManager(AManager);
    return dialog.ShowModal() == modal::mrOk ? dialog.FilePath() : QString();
  });
}

}  // namespace tavlo
