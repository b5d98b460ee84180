#pragma once

// Replaces one text by another in the texts of components, on the current page
// (with the masters it uses) or on every page and master of the project.
// Replacements act on the project in memory and are not undoable.

#include <QString>

#include "toolkit/dialog_form.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tavlo {

class TFeskAbstractDocument;
class TFeskAbstractNode;
class TFeskAbstractPageDocument;
class TFeskGroup;
class TFeskPageWorker;
class TProjectManager;

// Replaces every non-overlapping occurrence of AFind in AText, left to right,
// case-sensitively; gives the number replaced. An empty AFind replaces nothing.
int ReplaceTextOccurrences(QString& AText, const QString& AFind, const QString& AReplace);

// Masters and every page of a personal project are editable; in a team project
// an ordinary page only while the user holds its lock.
bool IsReplaceEditablePage(const TFeskAbstractDocument& ADocument, const TFeskAbstractNode& ANode);

// Replaces in the stored "text" of every control at any depth; gives the count.
int ReplaceTextInPageDocument(TFeskAbstractPageDocument& ADocument, const QString& AFind, const QString& AReplace);

// Replaces in the text components under AGroup, depth first. Texts inside
// placed master instances are updated but not counted: the master itself is
// replaced and counted in its stored form.
int ReplaceTextInComs(TFeskGroup& AGroup, const QString& AFind, const QString& AReplace);

enum class TTextReplaceScope { CurrentPage, AllPages };

struct TTextReplaceResult {
  int Count = 0;
  // Pages and masters with at least one replacement.
  int ChangedPages = 0;
  // The current page was asked for and the user may not edit it.
  bool CurrentPageDenied = false;
};

// One replacement run over the editor's page and the project; changed pages
// and masters are marked modified so the next save writes them.
TTextReplaceResult ReplaceTextInProject(TFeskPageWorker& AWorker, TFeskAbstractDocument& ADocument,
                                        TTextReplaceScope AScope, const QString& AFind, const QString& AReplace);

class TFrm_TextSearchAndReplace : public TFrm_Dialog {
  Q_OBJECT
 public:
  explicit TFrm_TextSearchAndReplace(QWidget* AOwner = nullptr);

  // Neither is owned.
  void SetPageWorker(TFeskPageWorker* Value);
  // Also names the whole-project choice after the project's kind.
  void SetProjectManager(TProjectManager* Value);

  QLabel* Txt_Find = nullptr;
  QLineEdit* Edt_Find = nullptr;
  QLabel* Txt_Replace = nullptr;
  QLineEdit* Edt_Replace = nullptr;
  QRadioButton* RadioButton_CurrentPage = nullptr;
  QRadioButton* RadioButton_AllProject = nullptr;
  QLabel* Txt_ReplacePrompt = nullptr;
  QLabel* Txt_ReplactAlert = nullptr;
  QPushButton* Btn_Replace = nullptr;
  QPushButton* Btn_Cancel = nullptr;

  void Btn_ReplaceClick();
  // Enables the replace button when it can run a replacement.
  void Edt_FindChangeTracking();
  void RadioButton_AllProjectChange();

 protected:
  void InitStringResource() override;

 private:
  TFeskPageWorker* FPageWorker = nullptr;
  TProjectManager* FProjectManager = nullptr;
};

}  // namespace tavlo
