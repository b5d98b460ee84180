/*
 * Checks text replacement at two levels: the plain string function with a table of cases, and the
 * dialog working on a loaded page, other pages and masters. The dialog tests build controls as
 * XML, load a page into the editor, open the dialog and run it through its own fields and button.
 * Results are read in two places, the live components of the loaded page and the stored XML of
 * pages and masters, because the loaded page reaches its stored form only with a save. Team
 * projects add page locks, which decide what may be changed.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "app/dialogs/text_search_replace_dialog.h"
#include "components/base/fesk_group.h"
#include "components/base/fesk_text_component.h"
#include "components/containers/fesk_master.h"
#include "core/stored_values.h"
#include "document/document_globals.h"
#include "editor/page_load_test_support.h"
#include "support/fake_document_user.h"

namespace tavlo::test {
namespace {

// The text is filled in by the last arg() call, so a "%1" inside it would stay as it is.
// TextToStored is undone by StoredToText when StoredTexts reads the label back.
QString LabelXml(const QString& id, const QString& text, int zOrder = 0) {
  return QStringLiteral(R"(<control controlID="%1" controlTypeID="Label" x="10" y="10" w="120" h="30" zOrder="%2">)"
                        R"(<text>%3</text></control>)")
      .arg(id)
      .arg(zOrder)
      .arg(TextToStored(text));
}

// The instance carries no text of its own, only the ID of its master, so the master has to exist
// before this is called.
QString InstanceXml(const QString& id, const QString& masterID, int zOrder) {
  return QStringLiteral(R"(<control controlID="%1" controlTypeID="Master" x="0" y="200" w="200" h="60" )"
                        R"(zOrder="%2" masterID="%3"/>)")
      .arg(id)
      .arg(zOrder)
      .arg(masterID);
}

TEST(TextReplaceTest, ReplacesWholeNonOverlappingOccurrencesCaseSensitively) {
  struct Case {
    QString text, find, replace, expected;
    int count;
  };
  // In "aaa" the match at 0 uses up two letters and the single "a" left over gives "ba"; the
  // overlapping match at 1 does not count. "a.b" shows that the dot is taken literally and that
  // the inserted ".." is not searched again. An empty search text matches nothing and leaves the
  // text alone.
  const Case cases[] = {
      {"aaaa", "aa", "b", "bb", 2},
      {"aaa", "aa", "b", "ba", 1},
      {"Hello hello", "hello", "bye", "Hello bye", 1},
      {"HELLO", "hello", "bye", "HELLO", 0},
      {"abab", "ab", "", "", 2},
      {"a.b", ".", "..", "a..b", 1},
      {"text", "", "x", "text", 0},
  };
  for (const Case& c : cases) {
    // Works on a copy, since the function changes its argument in place and returns only the
    // count.
    QString text = c.text;
    EXPECT_EQ(ReplaceTextOccurrences(text, c.find, c.replace), c.count) << c.text.toStdString();
    EXPECT_EQ(text, c.expected) << c.text.toStdString();
  }
}

// The page worker, the document and the project manager come from PageEditorTest. A test fills
// pages and masters, loads one page with the worker, then calls OpenDialog and Replace.
class TextReplaceDialogTest : public PageEditorTest {
 protected:
  // The current project type is set outside the fixture's own objects, so a team test would leave
  // it behind for the next one. Each test has its own fixture, so this runs after every test.
  ~TextReplaceDialogTest() override { SetCurrentProjectType(TFeskProjectType::ptPersonalProject); }

  // A master whose content holds one label with the text.
  TFeskMasterPage* AddMaster(const QString& title, const QString& text) {
    TFeskMasterPage* master = document->AddMaster(title);
    // The content is a group holding one label with the fixed ID "ml", the key under which tests
    // look up the master's text.
    master->GetMasterDocument()->LoadFromXml(
        QStringLiteral(R"(<control controlID="M" controlTypeID="__group__" x="0" y="0" w="200" h="60">)"
                       R"(<groupChildrenDescriptors>%1</groupChildrenDescriptors></control>)")
            .arg(LabelXml(QStringLiteral("ml"), text)));
    return master;
  }

  // The decoded texts of the stored page or master, by control ID.
  static QMap<QString, QString> StoredTexts(TFeskAbstractPage* page) {
    QMap<QString, QString> texts;
    // Controls without a text child are left out of the map. Labels inside groups are reached too,
    // such as "ml" in a master. IDs have to be unique within the page, as a later control would
    // replace an earlier one with the same ID.
    ForEachControl(page->GetAbstractPageDocument()->GetControlsData(), [&](pugi::xml_node control) {
      if (pugi::xml_node text = control.child("text"))
        texts.insert(QString::fromUtf8(control.attribute("controlID").value()),
                     StoredToText(QString::fromUtf8(text.child_value())));
    });
    return texts;
  }

  QString LiveText(const QString& id) {
    // A missing control gives a marker text, so the comparison fails with a readable message
    // instead of a null access.
    auto* com = qobject_cast<TFeskTextComponent*>(Root()->GetComByID(id, true));
    return com != nullptr ? com->MultilineText() : QStringLiteral("<missing>");
  }

  // The label inside the placed master instance.
  QString InstanceText(const QString& instanceID) {
    auto* instance = qobject_cast<TFeskMaster*>(Root()->GetComByID(instanceID, false));
    if (instance == nullptr || instance->Items().isEmpty()) return QStringLiteral("<missing>");
    // Looks at the first item only, which is enough for masters made by AddMaster with their
    // single label.
    auto* label = qobject_cast<TFeskTextComponent*>(instance->Items().first());
    return label != nullptr ? label->MultilineText() : QStringLiteral("<not a text>");
  }

  // The type is set both in the document and as the current project type, and the user is logged
  // in. The login takes a string and LockBy a number: user "7" owns the locks made with 7.
  void MakeTeamProject(const QString& userID) {
    document->ProjectParam().ProjectType = TFeskProjectType::ptTeamProject;
    SetCurrentProjectType(TFeskProjectType::ptTeamProject);
    user.LogIn(userID);
  }
  static void LockBy(TFeskAbstractNode* node, int userID) {
    TEnterprisePageLockInfo lock;
    lock.PageID = node->ID();
    lock.UserID = userID;
    node->SetLockEidtorInfo(lock);
  }

  // Call it after the project type is set and the page is loaded. The dialog gets plain pointers
  // to the worker and the manager; as a member of the derived class it is destroyed before both.
  void OpenDialog() {
    dialog = std::make_unique<TFrm_TextSearchAndReplace>();
    dialog->SetPageWorker(&worker);
    dialog->SetProjectManager(manager.get());
  }
  // Runs one replacement and returns the message shown. The button has to be enabled by the new
  // input and disabled again after the run, so a second call must change a text or the scope.
  QString Replace(const QString& find, const QString& replacement, bool allPages) {
    dialog->Edt_Find->setText(find);
    dialog->Edt_Replace->setText(replacement);
    (allPages ? dialog->RadioButton_AllProject : dialog->RadioButton_CurrentPage)->setChecked(true);
    EXPECT_TRUE(dialog->Btn_Replace->isEnabled());
    QTest::mouseClick(dialog->Btn_Replace, Qt::LeftButton);
    EXPECT_FALSE(dialog->Btn_Replace->isEnabled());
    // The dialog is usually not shown here, and isVisible() would then be false for any child.
    // isHidden() looks at the label's own state.
    EXPECT_FALSE(dialog->Txt_ReplacePrompt->isHidden());
    return dialog->Txt_ReplacePrompt->text();
  }

  FakeDocumentUser user;
  std::unique_ptr<TFrm_TextSearchAndReplace> dialog;
};

TEST_F(TextReplaceDialogTest, CurrentPageReachesGroupsAndInstancesAndCountsAMasterOnce) {
  TFeskMasterPage* master = AddMaster(QStringLiteral("Header"), QStringLiteral("aa"));
  TFeskPage* page = document->GetFirstPage();
  // The page holds a label at the top level, two inside a group and one that comes from the master
  // through an instance.
  SetControls(page, LabelXml("t1", "aaaa", 0) +
                        GroupXml("g", 1, LabelXml("t2", "aaa", 0) + LabelXml("t3", "Aa", 1)) +
                        InstanceXml("m", master->ID(), 2));
  TFeskPage* other = AddPage(QStringLiteral("Other"), LabelXml("o1", "aa"));
  ASSERT_TRUE(worker.LoadPage(page, false, true));
  // The instance shows the master's text before the run, so the "b" checked later proves that the
  // placed instance was refreshed.
  ASSERT_EQ(InstanceText("m"), QStringLiteral("aa"));

  OpenDialog();
  // 2 in "aaaa", 1 in "aaa", none in "Aa", the master's text once.
  EXPECT_EQ(Replace("aa", "b", false), QStringLiteral("Made 4 replacements."));
  EXPECT_EQ(LiveText("t1"), QStringLiteral("bb"));
  EXPECT_EQ(LiveText("t2"), QStringLiteral("ba"));
  EXPECT_EQ(LiveText("t3"), QStringLiteral("Aa"));
  EXPECT_EQ(InstanceText("m"), QStringLiteral("b"));
  // The master's stored text changes at once, while the loaded page is changed in its live
  // components and only marked as modified.
  EXPECT_EQ(StoredTexts(master).value("ml"), QStringLiteral("b"));
  EXPECT_TRUE(master->IsModified());
  EXPECT_TRUE(page->IsModified());
  // Another page is outside the current-page scope.
  EXPECT_EQ(StoredTexts(other).value("o1"), QStringLiteral("aa"));

  // The editor's page writes the new texts with its next save.
  worker.SavePageComsData(true);
  EXPECT_EQ(StoredTexts(page).value("t1"), QStringLiteral("bb"));
  EXPECT_EQ(StoredTexts(page).value("t2"), QStringLiteral("ba"));

  // Editing a text enables the button again.
  dialog->Edt_Replace->setText(QStringLiteral("c"));
  EXPECT_TRUE(dialog->Btn_Replace->isEnabled());
}

// Covers a page locked by the user, one locked by someone else and one without a lock, next to the
// loaded page and a master. The count is 1 in c1, 2 in p1 and 1 in the master, so 4 in 3 places;
// the other two pages stay untouched.
TEST_F(TextReplaceDialogTest, TeamProjectReplacesOnlyPagesTheUserLockedAndAlwaysTheMasters) {
  TFeskMasterPage* master = AddMaster(QStringLiteral("Footer"), QStringLiteral("x aa"));
  TFeskPage* current = document->GetFirstPage();
  SetControls(current, LabelXml("c1", "aa"));
  TFeskPage* mine = AddPage(QStringLiteral("Mine"), LabelXml("p1", "aa aa") + LabelXml("p2", "none", 1));
  TFeskPage* theirs = AddPage(QStringLiteral("Theirs"), LabelXml("q1", "aa"));
  TFeskPage* free = AddPage(QStringLiteral("Free"), LabelXml("f1", "aa"));
  MakeTeamProject(QStringLiteral("7"));
  LockBy(current, 7);
  LockBy(mine, 7);
  LockBy(theirs, 8);
  ASSERT_TRUE(worker.LoadPage(current, false, true));
  // Clears the flags that building the pages may have set, so that those checked at the end come
  // from the replacement alone.
  for (TFeskAbstractNode* node : document->GetAllNodes({TNodeDataType::ndtPageData, TNodeDataType::ndtMasterPageData}))
    node->SetIsModified(false);

  OpenDialog();
  // The caption depends on the project type; in a personal project the same button reads "All
  // pages".
  EXPECT_EQ(dialog->RadioButton_AllProject->text(), QStringLiteral("All editable pages"));
  EXPECT_EQ(Replace("aa", "b", true), QStringLiteral("Made 4 replacement(s) in 3 page(s) or master(s)."));
  EXPECT_EQ(LiveText("c1"), QStringLiteral("b"));
  // p2 has no match and keeps its text although its page is changed.
  EXPECT_EQ(StoredTexts(mine), (QMap<QString, QString>{{"p1", "b b"}, {"p2", "none"}}));
  EXPECT_EQ(StoredTexts(master).value("ml"), QStringLiteral("x b"));
  EXPECT_EQ(StoredTexts(theirs).value("q1"), QStringLiteral("aa"));
  EXPECT_EQ(StoredTexts(free).value("f1"), QStringLiteral("aa"));
  EXPECT_TRUE(mine->IsModified());
  EXPECT_TRUE(master->IsModified());
  EXPECT_FALSE(theirs->IsModified());
  EXPECT_FALSE(free->IsModified());
}

// Masters need no lock in a team project, yet here the master placed on the page keeps its text as
// well: the refusal comes before anything is replaced.
TEST_F(TextReplaceDialogTest, CurrentPageWithoutTheUsersLockIsRefused) {
  TFeskMasterPage* master = AddMaster(QStringLiteral("Header"), QStringLiteral("aa"));
  TFeskPage* page = document->GetFirstPage();
  SetControls(page, LabelXml("t1", "aa") + InstanceXml("m", master->ID(), 1));
  MakeTeamProject(QStringLiteral("7"));
  LockBy(page, 8);
  ASSERT_TRUE(worker.LoadPage(page, false, true));

  OpenDialog();
  EXPECT_EQ(Replace("aa", "b", false),
            QStringLiteral("The replacement can not be completed. Please gain the editing permission of the "
                           "current page first."));
  EXPECT_EQ(LiveText("t1"), QStringLiteral("aa"));
  EXPECT_EQ(StoredTexts(master).value("ml"), QStringLiteral("aa"));
}

// "hello" differs from "Hello" only in case, so both scopes find nothing, and neither pages nor
// masters may be marked as modified.
TEST_F(TextReplaceDialogTest, NoMatchSaysSoAndMarksNothingModified) {
  TFeskMasterPage* master = AddMaster(QStringLiteral("Header"), QStringLiteral("Hello"));
  TFeskPage* page = document->GetFirstPage();
  SetControls(page, LabelXml("t1", "Hello") + InstanceXml("m", master->ID(), 1));
  TFeskPage* other = AddPage(QStringLiteral("Other"), LabelXml("o1", "Hello world"));
  ASSERT_TRUE(worker.LoadPage(page, false, true));
  const TFeskNodeList nodes = document->GetAllNodes({TNodeDataType::ndtPageData, TNodeDataType::ndtMasterPageData});
  for (TFeskAbstractNode* node : nodes) node->SetIsModified(false);

  OpenDialog();
  for (bool allPages : {false, true}) {
    // The second round sets the same texts and changes only the scope, and Replace still expects
    // an enabled button.
    EXPECT_EQ(Replace("hello", "bye", allPages), QStringLiteral("Cannot find the text you're searching for."));
    for (TFeskAbstractNode* node : nodes) EXPECT_FALSE(node->IsModified()) << node->Title().toStdString();
  }
  EXPECT_EQ(LiveText("t1"), QStringLiteral("Hello"));
  EXPECT_EQ(StoredTexts(other).value("o1"), QStringLiteral("Hello world"));
}

TEST_F(TextReplaceDialogTest, ReplaceIsEnabledOnlyForARunnableReplacement) {
  struct Case {
    bool worker, manager;
    QString find, replacement;
    bool enabled;
  };
  // An empty replacement is allowed and deletes the matches. An empty search text, a replacement
  // equal to the search text, or a missing worker or manager keeps the button disabled.
  const Case cases[] = {
      {true, true, "a", "b", true},   {true, true, "a", "", true},   {true, true, "", "b", false},
      {true, true, "a", "a", false},  {false, true, "a", "b", false}, {true, false, "a", "b", false},
  };
  for (const Case& c : cases) {
    // A new dialog for each case, so neither the button's state nor the message carries over from
    // the one before.
    TFrm_TextSearchAndReplace d;
    if (c.worker) d.SetPageWorker(&worker);
    if (c.manager) d.SetProjectManager(manager.get());
    d.Edt_Find->setText(c.find);
    d.Edt_Replace->setText(c.replacement);
    EXPECT_EQ(d.Btn_Replace->isEnabled(), c.enabled) << c.find.toStdString() << "/" << c.replacement.toStdString();
    EXPECT_EQ(d.RadioButton_AllProject->text(), QStringLiteral("All pages"));
    EXPECT_TRUE(d.Txt_ReplacePrompt->isHidden());
  }
}

TEST_F(TextReplaceDialogTest, EnterRunsTheReplacement) {
  TFeskPage* page = document->GetFirstPage();
  SetControls(page, LabelXml("t1", "aa"));
  ASSERT_TRUE(worker.LoadPage(page, false, true));
  OpenDialog();
  dialog->show();
  dialog->Edt_Find->setText(QStringLiteral("aa"));
  dialog->Edt_Replace->setText(QStringLiteral("b"));
  // Return in the search field has to do the same as a click on the button, without the focus
  // leaving the field first.
  QTest::keyClick(dialog->Edt_Find, Qt::Key_Return);
  EXPECT_EQ(LiveText("t1"), QStringLiteral("b"));
  EXPECT_EQ(dialog->Txt_ReplacePrompt->text(), QStringLiteral("Made 1 replacements."));
}

}  // namespace
}  // namespace tavlo::test
