/*
 * Checks the choice of a target for copied or moved project nodes, and the renaming of a project.
 * The paste test fills the tree's clipboard, selects targets in the dialog and ends it with
 * done(), which leaves the chosen ID in the application options for the next dialog to start from.
 * The rename test sets titles and reads the OK button, the prompt bubble and the dialog result.
 */
#include <QLineEdit>
#include <QPushButton>

#include "app/dialogs/project_paste_dialog.h"
#include "app/dialogs/project_rename_dialog.h"
#include "project_tree_fixture.h"
#include "toolkit/prompt_windows.h"

namespace tavlo::test {
namespace {

class ProjectDialogsTest : public ProjectTreeFixture {};

TEST_F(ProjectDialogsTest, PasteTargetRefusesTheCopiedFolderAndWhatIsInsideIt) {
  const QString path = MakeProject(QStringLiteral("Paste"), TFeskPlatform::MtWeb, [](TFeskDocument* d) {
    d->AddPage(d->GetMainModule(), QStringLiteral("Gone"))->SetIsDeleted(true);
  });
  TFeskProjectTree* tree = Open(path);
  // The clipboard is filled before the dialog is made, because the refused targets follow from it:
  // F itself and P1 inside it, but not P3 outside.
  tree->SetClipboardList({Item(tree, QStringLiteral("F"))}, TClipboardType::CtCopyBranch);
  TFrmProjectPaste dialog(form.get(), TClipboardType::CtCopyBranch, tree);
  EXPECT_EQ(dialog.Title(), QStringLiteral("Copy to"));
  TFeskTreeView* targets = dialog.TreeView();
  EXPECT_EQ(targets->FindTreeViewItem(Node(QStringLiteral("Gone"))), nullptr);
  struct Case {
    const char* title;
    bool ok;
  };
  for (const Case& c : {Case{"F", false}, Case{"P1", false}, Case{"P3", true}}) {
    targets->SetSelected(targets->FindTreeViewItem(Node(QString::fromLatin1(c.title))));
    EXPECT_EQ(dialog.ButtonOK()->isEnabled(), c.ok) << c.title;
  }
  dialog.done(modal::mrOk);
  EXPECT_EQ(dialog.ID(), Node(QStringLiteral("P3"))->ID());
  EXPECT_EQ(GetAppOption().Project().LastMoveToPageID, dialog.ID());

  // The remembered target is chosen first; once it is gone the open page is.
  TFrmProjectPaste again(form.get(), TClipboardType::CtCut, tree);
  EXPECT_EQ(again.Title(), QStringLiteral("Move to"));
  EXPECT_EQ(again.TreeView()->Selected()->DataSource(), Node(QStringLiteral("P3")));
  // An ID that matches no node stands in for a target deleted since the last paste.
  GetAppOption().Project().LastMoveToPageID = QStringLiteral("vanished");
  TFrmProjectPaste fallback(form.get(), TClipboardType::CtCut, tree);
  ASSERT_NE(fallback.TreeView()->Selected(), nullptr);
  EXPECT_EQ(fallback.TreeView()->Selected()->DataSource(), tree->GetCurrentOpenPage());
}

TEST_F(ProjectDialogsTest, RenameDialogTrimsAndRefusesInvalidNames) {
  TFrm_ProjectRenameDlg dialog(form.get());
  EXPECT_EQ(dialog.Edt_ProjectTitle->maxLength(), 60);
  struct Case {
    QString typed;
    bool ok;
    bool bubble;
  };
  // A forbidden character disables OK and shows the bubble. A title with nothing left after
  // trimming disables OK without one.
  for (const Case& c : {Case{QStringLiteral("  Shop \t"), true, false}, Case{QStringLiteral("Shop."), false, true},
                        Case{QStringLiteral("a/b"), false, true}, Case{QStringLiteral("   "), false, false},
                        Case{QString(), false, false}}) {
    dialog.SetProjectTilte(c.typed);
    EXPECT_EQ(dialog.Btn_OK->isEnabled(), c.ok) << c.typed.toStdString();
    EXPECT_EQ(TPromptMessage::Current() != nullptr, c.bubble) << c.typed.toStdString();
  }
  dialog.SetProjectTilte(QStringLiteral("Shop."));
  dialog.Accept();
  // Zero is the result a dialog starts with, so Accept has not closed it with the refused name.
  EXPECT_EQ(dialog.result(), 0);
  dialog.SetProjectTilte(QStringLiteral("  Shop  "));
  EXPECT_EQ(dialog.ProjectTilte(), QStringLiteral("Shop"));
  dialog.Accept();
  EXPECT_EQ(dialog.result(), modal::mrOk);
}

}  // namespace
}  // namespace tavlo::test
