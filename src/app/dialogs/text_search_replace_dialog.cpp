/*
 * Replaces text in the two forms a page can have: the live components of the page open in the
 * editor, and the stored control XML of other pages and of masters. The dialog checks its input,
 * passes it to ReplaceTextInProject and turns the result into a prompt. That function sends the
 * current page through ReplaceInCurrentPage and the rest through ReplaceInStoredPage, adding up
 * occurrences and changed pages. Both routes end in ReplaceTextOccurrences, and a page with a
 * positive count is marked modified.
 */
#include "app/dialogs/text_search_replace_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <pugixml.hpp>

#include "components/base/fesk_group.h"
#include "components/base/fesk_root_group.h"
#include "components/base/fesk_text_component.h"
#include "components/containers/fesk_master.h"
#include "core/stored_values.h"
#include "document/abstract_document.h"
#include "document/fesk_document.h"
#include "document/page_document.h"
#include "document/page_reading.h"
#include "document/page_tree.h"
#include "document/project_manager.h"
#include "editor/page_worker.h"
#include "foundation/conversions.h"
#include "foundation/message_strs.h"
#include "toolkit/toolkit_types.h"

namespace tavlo {

// The result is built in a separate string, so inserted text is not searched again. Replacing "a"
// by "aa" in "aaa" gives "aaaaaa" and 3; replacing "aa" by "b" in "aaa" gives "ba" and 1, since
// the search goes on after the match. Without a match AText is left untouched.
int ReplaceTextOccurrences(QString& AText, const QString& AFind, const QString& AReplace) {
  // An empty search text would match at position 0 without moving from forward, and the loop would
  // not end.
  if (AFind.isEmpty()) return 0;
  QString result;
  int count = 0;
  qsizetype from = 0;
  for (qsizetype at = AText.indexOf(AFind, 0, Qt::CaseSensitive); at >= 0;
       at = AText.indexOf(AFind, from, Qt::CaseSensitive)) {
    result += QStringView(AText).mid(from, at - from);
    result += AReplace;
    from = at + AFind.size();
    ++count;
  }
  if (count == 0) return 0;
  result += QStringView(AText).mid(from);
  AText = result;
  return count;
}

bool IsReplaceEditablePage(const TFeskAbstractDocument& ADocument, const TFeskAbstractNode& ANode) {
  if (!ADocument.IsTeamProject() || ANode.NodeDataType() == TNodeDataType::ndtMasterPageData) return true;
  return ANode.IsLockedEditor();
}

int ReplaceTextInPageDocument(TFeskAbstractPageDocument& ADocument, const QString& AFind, const QString& AReplace) {
  int total = 0;
  const pugi::xml_node controls = ADocument.GetControlsData();
  if (!controls) return 0;
  ForEachControl(controls, [&](pugi::xml_node control) {
    pugi::xml_node text = control.child("text");
    if (!text) return;
    // The search runs on the decoded text, and a changed value is encoded again before it is
    // written. A control without a match keeps its stored text as it was.
    QString value = StoredToText(QString::fromUtf8(text.child_value()));
    const int count = value.isEmpty() ? 0 : ReplaceTextOccurrences(value, AFind, AReplace);
    if (count == 0) return;
    text.text().set(TextToStored(value).toUtf8().constData());
    total += count;
  });
  return total;
}

namespace {

// ACount turns false on entering a TFeskMaster and stays false for the groups below it. A group
// with one match of its own and a master instance holding two therefore returns 1, although three
// occurrences are replaced.
int ReplaceInGroup(TFeskGroup& AGroup, const QString& AFind, const QString& AReplace, bool ACount) {
  int total = 0;
  for (TFeskComponent* com : AGroup.Items()) {
    if (auto* group = qobject_cast<TFeskGroup*>(com)) {
      total += ReplaceInGroup(*group, AFind, AReplace, ACount && qobject_cast<TFeskMaster*>(group) == nullptr);
    } else if (auto* textCom = qobject_cast<TFeskTextComponent*>(com)) {
      QString text = textCom->MultilineText();
      const int count = ReplaceTextOccurrences(text, AFind, AReplace);
      if (count == 0) continue;
      textCom->SetMultilineText(text);
      if (ACount) total += count;
    }
  }
  return total;
}

// The live components of the editor's page; marks the page modified when it counted.
int ReplaceInCurrentPage(TFeskPageWorker& AWorker, const QString& AFind, const QString& AReplace) {
  if (AWorker.GetActiveGroup() != nullptr) AWorker.GetActiveGroup()->SelNone(true);
  TFeskRootGroup* root = AWorker.GetRootGroup();
  const int count = root != nullptr ? ReplaceTextInComs(*root, AFind, AReplace) : 0;
  // The mark depends on the count, so a page where just the texts inside master instances changed
  // is not marked here. The stored master is searched separately and carries its own mark.
  if (count > 0) AWorker.SetCurrentPageIsModified(true);
  return count;
}

// The messages mark numbers with "%d".
QString FillNumbers(QString AText, std::initializer_list<int> ANumbers) {
  // The numbers become strings and the marks are changed to suit, so ANumbers has to follow the
  // order of the marks in the message.
  QStringList args;
  for (int n : ANumbers) args << QString::number(n);
  return FormatArgs(AText.replace(QStringLiteral("%d"), QStringLiteral("%s")), args);
}

int ReplaceInStoredPage(TFeskAbstractPage& APage, const QString& AFind, const QString& AReplace) {
  TFeskAbstractPageDocument* document = APage.GetAbstractPageDocument();
  // A page without a document counts as zero replacements and is not marked.
  const int count = document != nullptr ? ReplaceTextInPageDocument(*document, AFind, AReplace) : 0;
  if (count > 0) APage.SetIsModified(true);
  return count;
}

}  // namespace

int ReplaceTextInComs(TFeskGroup& AGroup, const QString& AFind, const QString& AReplace) {
  return ReplaceInGroup(AGroup, AFind, AReplace, true);
}

TTextReplaceResult ReplaceTextInProject(TFeskPageWorker& AWorker, TFeskAbstractDocument& ADocument,
                                        TTextReplaceScope AScope, const QString& AFind, const QString& AReplace) {
  TTextReplaceResult result;
  TFeskPage* current = AWorker.GetCurrentPage();
  const bool currentEditable = current != nullptr && IsReplaceEditablePage(ADocument, *current);
  if (AScope == TTextReplaceScope::CurrentPage) {
    if (current == nullptr) return result;
    if (!currentEditable) {
      result.CurrentPageDenied = true;
      return result;
    }
    // This comes before GetAllRefMasterID below, which asks the page's document for its masters
    // and not the live components in the editor.
    AWorker.SavePageComsData(false);
    result.Count = ReplaceInCurrentPage(AWorker, AFind, AReplace);
    if (result.Count > 0) ++result.ChangedPages;
    // The masters are searched in their stored form because the live pass does not count their
    // instances. With two matches on the page itself and three in one master, Count is 5 and
    // ChangedPages is 2.
    for (const QString& masterID : current->GetPageDocument()->GetAllRefMasterID()) {
      TFeskMasterPage* master = ADocument.FindMasterByID(masterID);
      if (master == nullptr) continue;
      const int count = ReplaceInStoredPage(*master, AFind, AReplace);
      result.Count += count;
      if (count > 0) ++result.ChangedPages;
    }
    return result;
  }

  // In this scope a current page the user may not edit is left out and the run goes on;
  // CurrentPageDenied is set just for the current-page scope.
  if (currentEditable) {
    result.Count = ReplaceInCurrentPage(AWorker, AFind, AReplace);
    if (result.Count > 0) ++result.ChangedPages;
  }
  QStringList unreadable;
  ADocument.TraverseAllNodes(
      [&](TFeskAbstractNode* node) {
        // The current page was handled above through its live components, so searching its stored
        // form too could count the same text twice.
        if (node == current || !IsReplaceEditablePage(ADocument, *node)) return;
        // A page whose stored entry cannot be read is named; the others are searched.
        if (auto* page = dynamic_cast<TFeskPage*>(node); page != nullptr && TryReadPage(page) == nullptr) {
          unreadable << page->Title();
          return;
        }
        // The cast relies on the node types given to the traversal, which name pages and masters.
        const int count = ReplaceInStoredPage(*static_cast<TFeskAbstractPage*>(node), AFind, AReplace);
        result.Count += count;
        if (count > 0) ++result.ChangedPages;
      },
      {TNodeDataType::ndtPageData, TNodeDataType::ndtMasterPageData}, false);
  // The titles are gathered during the traversal and passed on together, after the readable pages
  // have been searched.
  NameUnreadablePages(unreadable);
  return result;
}

TFrm_TextSearchAndReplace::TFrm_TextSearchAndReplace(QWidget* AOwner) : TFrm_Dialog(AOwner) {
  auto* layout = new QVBoxLayout(ContentArea());
  layout->setContentsMargins(20, 20, 20, 20);
  layout->setSpacing(8);
  Txt_Find = new QLabel(ContentArea());
  Edt_Find = new QLineEdit(ContentArea());
  Txt_Replace = new QLabel(ContentArea());
  Edt_Replace = new QLineEdit(ContentArea());
  for (QWidget* w : {static_cast<QWidget*>(Txt_Find), static_cast<QWidget*>(Edt_Find),
                     static_cast<QWidget*>(Txt_Replace), static_cast<QWidget*>(Edt_Replace)})
    layout->addWidget(w);
  auto* scopes = new QHBoxLayout();
  RadioButton_CurrentPage = new QRadioButton(ContentArea());
  RadioButton_AllProject = new QRadioButton(ContentArea());
  RadioButton_CurrentPage->setChecked(true);
  scopes->addWidget(RadioButton_CurrentPage);
  scopes->addWidget(RadioButton_AllProject);
  scopes->addStretch();
  layout->addLayout(scopes);
  Txt_ReplacePrompt = new QLabel(ContentArea());
  Txt_ReplacePrompt->setWordWrap(true);
  Txt_ReplacePrompt->hide();
  layout->addWidget(Txt_ReplacePrompt);
  Txt_ReplactAlert = new QLabel(ContentArea());
  Txt_ReplactAlert->setWordWrap(true);
  layout->addWidget(Txt_ReplactAlert);
  layout->addStretch();
  auto* buttons = new QHBoxLayout();
  buttons->addStretch();
  Btn_Replace = new QPushButton(ContentArea());
  Btn_Replace->setObjectName(QStringLiteral("ButtonRedstyle"));
  Btn_Replace->setAutoDefault(false);
  Btn_Cancel = new QPushButton(ContentArea());
  Btn_Cancel->setAutoDefault(false);
  buttons->addWidget(Btn_Replace);
  buttons->addWidget(Btn_Cancel);
  layout->addLayout(buttons);

  connect(Edt_Find, &QLineEdit::textChanged, this, [this] { Edt_FindChangeTracking(); });
  connect(Edt_Replace, &QLineEdit::textChanged, this, [this] { Edt_FindChangeTracking(); });
  connect(RadioButton_CurrentPage, &QRadioButton::toggled, this, [this] { RadioButton_AllProjectChange(); });
  connect(RadioButton_AllProject, &QRadioButton::toggled, this, [this] { RadioButton_AllProjectChange(); });
  connect(Btn_Replace, &QPushButton::clicked, this, [this] { Btn_ReplaceClick(); });
  connect(Btn_Cancel, &QPushButton::clicked, this, [this] { done(modal::mrCancel); });

  SetContentSize(420, 300);
  DoCreateInitia({}, {TDialogShortKeyType::StReturn, TDialogShortKeyType::StEscape}, false);
  SetEnterButton(Btn_Replace);
  // Both fields are empty and neither the worker nor the manager is set yet, so the replace button
  // starts disabled.
  Edt_FindChangeTracking();
  Edt_Find->setFocus();
}

void TFrm_TextSearchAndReplace::InitStringResource() {
  const TFeskMessageStrs& texts = MessageStrs();
  SetTitle(texts[TFeskMessageID::msgReplaceCaption]);
  Txt_Find->setText(texts[TFeskMessageID::msgReplaceFindTitle]);
  Txt_Replace->setText(texts[TFeskMessageID::msgReplaceReplaceToTitle]);
  RadioButton_CurrentPage->setText(texts[TFeskMessageID::msgReplaceScopeCurrentPage]);
  RadioButton_AllProject->setText(texts[TFeskMessageID::msgReplaceScopeAllPages]);
  Txt_ReplactAlert->setText(texts[TFeskMessageID::msgReplaceUndoAlert]);
  Btn_Replace->setText(texts[TFeskMessageID::msgReplace]);
  Btn_Cancel->setText(texts[TFeskMessageID::msgClose]);
}

void TFrm_TextSearchAndReplace::SetPageWorker(TFeskPageWorker* Value) {
  FPageWorker = Value;
  Edt_FindChangeTracking();
}

void TFrm_TextSearchAndReplace::SetProjectManager(TProjectManager* Value) {
  FProjectManager = Value;
  // Without a manager or an open document the personal wording is used. The choice is made when
  // this is called, so a change of document in the same manager needs another call.
  // InitStringResource writes the personal wording and must not run after this.
  const bool team = Value != nullptr && Value->GetDocument() != nullptr && Value->GetDocument()->IsTeamProject();
  RadioButton_AllProject->setText(MessageStrs()[team ? TFeskMessageID::msgReplaceScopeHaveEditorAllPages
                                                     : TFeskMessageID::msgReplaceScopeAllPages]);
  Edt_FindChangeTracking();
}

void TFrm_TextSearchAndReplace::Edt_FindChangeTracking() {
  const QString find = Edt_Find->text();
  // An empty replacement is allowed and deletes the matches. Equal texts are refused because the
  // run would change nothing yet still count matches and mark pages.
  Btn_Replace->setEnabled(FProjectManager != nullptr && FPageWorker != nullptr && !find.isEmpty() &&
                          Edt_Replace->text() != find);
}

void TFrm_TextSearchAndReplace::RadioButton_AllProjectChange() { Edt_FindChangeTracking(); }

void TFrm_TextSearchAndReplace::Btn_ReplaceClick() {
  // The state is worked out afresh, so getting past the next line means that both pointers are set
  // and the search text is not empty. The code below dereferences them without another test.
  Edt_FindChangeTracking();
  if (!Btn_Replace->isEnabled() || FProjectManager->GetDocument() == nullptr) return;
  const TTextReplaceScope scope =
      RadioButton_CurrentPage->isChecked() ? TTextReplaceScope::CurrentPage : TTextReplaceScope::AllPages;
  const TTextReplaceResult result = ReplaceTextInProject(*FPageWorker, *FProjectManager->GetDocument(), scope,
                                                         Edt_Find->text(), Edt_Replace->text());
  const TFeskMessageStrs& texts = MessageStrs();
  // A denied run also has a Count of zero, so it has to be tested first or it would be reported as
  // text not found.
  if (result.CurrentPageDenied)
    Txt_ReplacePrompt->setText(texts[TFeskMessageID::msgReplaceCurrentPageLockEditorAlert]);
  else if (result.Count == 0)
    Txt_ReplacePrompt->setText(texts[TFeskMessageID::msgReplaceNotFoundFindText]);
  else if (scope == TTextReplaceScope::CurrentPage)
    Txt_ReplacePrompt->setText(FillNumbers(texts[TFeskMessageID::msgReplaceCurrentPageResultPrompt], {result.Count}));
  else
    Txt_ReplacePrompt->setText(FillNumbers(texts[TFeskMessageID::msgReplaceAllPagesResultPromptEnglish],
                                           {result.Count, result.ChangedPages}));
  Txt_ReplacePrompt->show();
  // The button stays off until a text, the scope, the worker or the manager changes. A second
  // click would otherwise replace again, and with "a" to "aa" the texts would keep growing.
  Btn_Replace->setEnabled(false);
}

}  // namespace tavlo
