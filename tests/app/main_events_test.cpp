/*
 * Drives a shown main window with what an open project reports and checks the effects on the
 * editor, the documents and the disk. Show builds a project file, opens it, makes the window the
 * receiver of the manager's events and loads the first page into the page worker. The project
 * tests then raise an event or call the manager, worker or window, and compare states that can
 * differ: live components under the root group, controls data in the page document, and the saved
 * file. The window must stop receiving events before it is destroyed, and must be gone before the
 * project is torn down. The last test needs no project and checks what the window's end clears
 * from the temporary folders.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QPointer>
#include <cerrno>
#include <fcntl.h>
#include <pugixml.hpp>

#include "app/main_actions.h"
#include "app/main_facade.h"
#include "app/main_form.h"
#include "app/multi_instance_manager.h"
#include "components/base/fesk_group.h"
#include "components/base/fesk_root_group.h"
#include "core/app_status.h"
#include "core/page_links.h"
#include "core/undo_manager.h"
#include "document/backup_manager.h"
#include "document/com_link_sources.h"
#include "document/page_document.h"
#include "editor/page_worker.h"
#include "foundation/app_folders.h"
#include "foundation/file_utils.h"
#include "main_window_project_fixture.h"
#include "main_window_rig.h"
#include "modal_recorder.h"
#include "project_tree_fixture.h"

namespace tavlo::app {
namespace {

// Gives the XML of one shape control. Without a link target the links element is left out
// altogether, so Shape("a", 0) yields a control with an empty body. The target may be the literal
// text {P2}, which Show later replaces with the real page ID.
QString Shape(const QString& id, int zOrder, const QString& linkTarget = {}) {
  const QString links = linkTarget.isEmpty()
                            ? QString()
                            : QStringLiteral(R"(<links><link targetPageID="%1" linkType="ltPageLink"/></links>)")
                                  .arg(linkTarget);
  // The link text goes in last, so a percent sign inside it is not taken for a place marker by an
  // earlier arg call. IDs go in first and must not contain such markers themselves.
  return QStringLiteral(R"(<control controlID="%1" controlTypeID="Shape" x="10" y="10" w="100" h="60" zOrder="%2">%3</control>)")
      .arg(id)
      .arg(zOrder)
      .arg(links);
}

using test::SetControls;

// The IDs of the components a page holds in its document.
QStringList StoredIDs(TFeskPage* page) {
  // Reads the controls data of the document, not the live components, so a component just made in
  // the editor is missing here until the page is written back. Just the direct control children
  // are listed, in document order: a group counts as one entry and its inner components do not
  // appear.
  QStringList ids;
  for (pugi::xml_node control : page->GetPageDocument()->GetControlsData().children("control")) {
    ids << QString::fromUtf8(control.attribute("controlID").value());
  }
  return ids;
}

// Returns the first page with the title, or null when there is none, so a title used by two pages
// would give the earlier one.
TFeskPage* PageTitled(TFeskDocument* document, const QString& title) {
  for (TFeskPage* page : document->GetAllPages()) {
    if (page->Title() == title) return page;
  }
  return nullptr;
}

// The real window with a real project whose events reach it, its first page
// shown in the editor.
class MainEventsTest : public test::ProjectTreeFixture, public test::MainWindowRig {
 protected:
  // The units come up before the project fixture. TearDown goes the opposite way: window, project,
  // units.
  void SetUp() override {
    StartUnits();
    ProjectTreeFixture::SetUp();
  }
  void TearDown() override {
    CloseWindow();
    ProjectTreeFixture::TearDown();
    EndUnits();
  }
  // The project no longer reports to the window, which goes.
  void CloseWindow() {
    // The events go back to the fixture's own receiver while the window still exists, so the
    // manager is not left reporting to a destroyed object. The manager can be null here, because
    // Show calls this before the first project of a test is opened. Running it repeatedly is
    // expected: Show, some loops and TearDown all do.
    if (manager) manager->Events()->RegisterEvents(&events);
    window.reset();
    GetMain().SetProjectManager(nullptr);
  }

  // The first page holds the controls; AShapeMore may add to the document,
  // given P2's ID.
  TFeskPageWorker* Show(const QString& controls, TFeskPlatform platform = TFeskPlatform::MtWeb) {
    CloseWindow();
    TFrm_Main& form = ShownWindow();
    // The counter lives as long as the process, so a second call in the same test makes shown2
    // beside shown1 instead of reusing the file name.
    static int made = 0;
    path = MakeProject(QStringLiteral("shown%1").arg(++made), platform, [&](TFeskDocument* document) {
      // The ID of P2 is known only once the document has been made, which is why the controls
      // carry a placeholder until this point. The document must already have a page titled P2, as
      // its ID is read without a null check.
      TFeskPage* p2 = PageTitled(document, QStringLiteral("P2"));
      QString text = controls;
      text.replace(QStringLiteral("{P2}"), p2->ID());
      SetControls(document->GetFirstPage(), text);
    });
    // EXPECT is used because the function returns a value, and the return hidden in ASSERT works
    // only in void functions.
    EXPECT_NE(Open(path), nullptr);
    // The window gets the manager and its events before the worker is made, and the worker is
    // built from the opened project's parameters. LoadPage comes last because it needs both the
    // worker and the document.
    form.SetProjectManager(manager.get());
    GetMain().SetProjectManager(manager.get());
    manager->Events()->RegisterEvents(&form);
    form.CreatePageWorker(manager->GetDocument()->ProjectParam().Params);
    TFeskPageWorker* worker = form.FeskPageWorker();
    EXPECT_TRUE(worker->LoadPage(manager->GetDocument()->GetFirstPage(), false, false));
    return worker;
  }
  TFeskPage* Page(const QString& title) const { return PageTitled(manager->GetDocument(), title); }
  // A page other than P2 and the given one.
  TFeskPage* AnotherPage(TFeskPage* APage) const {
    // Skips P2 because link targets point there; the tests want an ordinary page to open or
    // recolour. Callers check for null, which means that no third page exists.
    for (TFeskPage* page : manager->GetDocument()->GetAllPages()) {
      if (page != APage && page->Title() != QLatin1String("P2")) return page;
    }
    return nullptr;
  }

  // The file of the project made by the latest Show call, kept so that a test can open it again or
  // compare it with the manager's file name after Save As.
  QString path;
};

TEST_F(MainEventsTest, OpeningTheShownPageOnlyDeselectsAndAnotherPageIsLoadedAfterTheShownOneIsWrittenBack) {
  TFeskPageWorker* worker = Show(Shape(QStringLiteral("a"), 0) + Shape(QStringLiteral("b"), 1));
  TFeskPage* shown = worker->GetCurrentPage();
  ASSERT_NE(shown, nullptr);
  TFeskRootGroup* root = worker->GetRootGroup();
  root->SelAll();
  ASSERT_EQ(root->SelItems().size(), 2);
  // A QPointer turns null when its object is destroyed. It therefore tells a mere deselection,
  // where the component survives, from a reload, where it is replaced, without touching a dead
  // object.
  const QPointer<TFeskComponent> a = root->GetComByID(QStringLiteral("a"), false);
  const QStringList storedBefore = StoredIDs(shown);

  manager->Events()->DoProjectPageChangeEvent(shown, TPageChangeMode::PmNone);
  EXPECT_TRUE(root->SelItems().isEmpty());
  EXPECT_FALSE(a.isNull()) << "the page is not loaded again";
  EXPECT_EQ(worker->GetCurrentPage(), shown);
  EXPECT_EQ(StoredIDs(shown), storedBefore);

  // A component added, then another page opened in the tree.
  TFeskComponent* added = root->CreateNewCom(QStringLiteral("Shape"), QPointF(200, 200), true, QString());
  ASSERT_NE(added, nullptr);
  const QString addedID = added->ID();
  TFeskPage* other = AnotherPage(shown);
  ASSERT_NE(other, nullptr);
  // Goes through the page tree's display instead of raising the event by hand, so the whole path
  // from the tree to the editor is covered. The shown page must be written back before its
  // components go: the added ID is then in its document although the live components are
  // destroyed.
  manager->Display()->OpenPage(other);
  EXPECT_EQ(worker->GetCurrentPage(), other);
  EXPECT_TRUE(StoredIDs(shown).contains(addedID));
  EXPECT_TRUE(a.isNull());
}

// Two outcomes of the same event. When the removed page is the shown one, the editor ends empty
// with no current page; when it is the target of a link, the shown page stays loaded and just the
// link's target is emptied.
TEST_F(MainEventsTest, RemovingThePageClearsTheEditorAndRemovingALinkedPageClearsTheLinksToIt) {
  const struct {
    const char* removed;
    bool shownRemoved;
  } cases[] = {{"shown", true}, {"P2", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.removed);
    TFeskPageWorker* worker = Show(Shape(QStringLiteral("link"), 0, QStringLiteral("{P2}")));
    TFeskPage* shown = worker->GetCurrentPage();
    TFeskPage* p2 = Page(QStringLiteral("P2"));
    TFeskComponent* link = worker->GetRootGroup()->GetComByID(QStringLiteral("link"), false);
    ASSERT_NE(link, nullptr);
    ASSERT_EQ(link->Links()->Items(0)->TargetPageID(), p2->ID());
    // Exists only in the editor at first, so finding its ID in the document later proves that a
    // write-back took place.
    TFeskComponent* added = worker->GetRootGroup()->CreateNewCom(QStringLiteral("Shape"), QPointF(200, 200), true, {});
    const QString addedID = added->ID();

    // The test raises the event without deleting the page itself, so the shown page's document can
    // still be read below.
    manager->Events()->DoProjectPageChangeEvent(c.shownRemoved ? shown : p2, TPageChangeMode::PmRemove);
    if (c.shownRemoved) {
      EXPECT_EQ(worker->GetCurrentPage(), nullptr);
      EXPECT_TRUE(worker->GetRootGroup()->Items().isEmpty());
      EXPECT_TRUE(StoredIDs(shown).contains(addedID)) << "written back before the editor was cleared";
    } else {
      EXPECT_EQ(worker->GetCurrentPage(), shown);
      // The same pointer as before means that the page was not loaded again: the link was cleared
      // on the live component.
      EXPECT_EQ(worker->GetRootGroup()->GetComByID(QStringLiteral("link"), false), link);
      EXPECT_TRUE(link->Links()->Items(0)->TargetPageID().isEmpty());
    }
    CloseWindow();
  }
}

TEST_F(MainEventsTest, ASaveWritesTheComponentsBackFirst) {
  TFeskPageWorker* worker = Show(Shape(QStringLiteral("a"), 0));
  const QString shownID = worker->GetCurrentPage()->ID();
  TFeskComponent* added = worker->GetRootGroup()->CreateNewCom(QStringLiteral("Shape"), QPointF(200, 200), true, {});
  ASSERT_NE(added, nullptr);
  const QString addedID = added->ID();
  // Rules out that creating the component already stored it; without this check the test could
  // pass even if the save wrote nothing back.
  ASSERT_FALSE(StoredIDs(worker->GetCurrentPage()).contains(addedID));

  ASSERT_TRUE(manager->Save());
  EXPECT_TRUE(worker->GetUndoManager()->CurrentPage()->IsSaveState());

  // The file holds the component.
  test::FakeProjectDisplays displays;  // the reader needs a page tree of its own
  // A second manager reads the file from disk, so the check does not rest on objects the first
  // manager still holds. The page has to be looked up by ID, as the reader builds page objects of
  // its own.
  auto reader = NewManager();
  ASSERT_TRUE(reader->OpenProject(nullptr, nullptr, path, false));
  TFeskPage* page = reader->GetDocument()->FindPageByID(shownID);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(StoredIDs(page), (QStringList{QStringLiteral("a"), addedID}));
}

// The save event carries the kind of save. A normal save or an upgrade save must leave the user
// inside the group being edited, while the save made on closing the project ends that editing. The
// event is raised directly, so no file is written here.
TEST_F(MainEventsTest, OnlyASaveBeforeClosingEndsGroupEditing) {
  TFeskPageWorker* worker = Show(
      QStringLiteral(R"(<control controlID="g" controlTypeID="__group__" x="0" y="0" w="400" h="300" zOrder="0">)"
                     R"(<groupChildrenDescriptors>)") +
      Shape(QStringLiteral("x"), 0) + Shape(QStringLiteral("y"), 1) + QStringLiteral("</groupChildrenDescriptors></control>"));
  auto* group = qobject_cast<TFeskGroup*>(worker->GetRootGroup()->GetComByID(QStringLiteral("g"), false));
  ASSERT_NE(group, nullptr);
  const struct {
    TProjectSaveStorageType type;
    bool ends;
  } cases[] = {{TProjectSaveStorageType::sstNormal, false},
               {TProjectSaveStorageType::sstProjectUpgrade, false},
               {TProjectSaveStorageType::sstCloseProject, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    // Editing is entered anew in each round, since the previous round finished with no group in
    // edit.
    worker->EditGroup(group, false, nullptr);
    ASSERT_TRUE(worker->ActiveGroupIsInEdit());
    manager->Events()->DoProjectSaveEvent(TProjectSaveEvent::evtBeforeSave, c.type);
    EXPECT_EQ(worker->ActiveGroupIsInEdit(), !c.ends);
    // Holds for the three kinds of save: the page document keeps the group as its one direct
    // control, even while the group is open for editing, and the inner shapes x and y do not leak
    // out to page level.
    EXPECT_EQ(StoredIDs(worker->GetCurrentPage()), QStringList{QStringLiteral("g")});
    // The first two cases leave the group in edit on purpose, so it is ended here before the next
    // round.
    worker->EndEditAllGroup();
  }
}

TEST_F(MainEventsTest, SaveAsOntoAFileAnotherInstanceHasIsRefused) {
  Show(Shape(QStringLiteral("a"), 0));
  TMultiInstanceManager* own = GetMultiInstanceManager();
  ASSERT_NE(own, nullptr);
  // A second manager on the same folder plays the other instance within this process; the shared
  // folder is what lets the two see each other's open projects.
  TMultiInstanceManager other(own->Folder(), 900001);
  const QString taken = folder + QStringLiteral("/taken.tvlp");
  // The file gets known bytes so that a refused Save As can be shown to have left it untouched.
  test::WriteFileBytes(taken, "held elsewhere");
  other.SetOpenProject(taken);

  test::ModalRecorder modals;
  // Queues the name that the save dialog will return, so no real dialog has to be answered.
  dialogs.saveNames.push_back(taken);
  EXPECT_FALSE(manager->SaveAs());
  ASSERT_EQ(modals.shown.size(), 1);
  EXPECT_TRUE(modals.shown.first().contains(QStringLiteral("taken.tvlp is already open in another instance of Tavlo.")))
      << modals.shown.first().toStdString();
  EXPECT_EQ(test::ReadFileBytes(taken), QByteArray("held elsewhere"));
  EXPECT_EQ(manager->FileName(), path);

  // A free file: saved there, and the other instance now sees it as open here.
  const QString free = folder + QStringLiteral("/free.tvlp");
  dialogs.saveNames.push_back(free);
  ASSERT_TRUE(manager->SaveAs());
  // The recorder keeps adding up, so a count still at one means that the second Save As raised no
  // alert.
  EXPECT_EQ(modals.shown.size(), 1);
  EXPECT_EQ(manager->FileName(), free);
  EXPECT_EQ(GetAppOption().OpenProjectFilename, free);
  // The other manager has to refresh before it sees the change. The open record must have moved:
  // the new file counts as open and the old path no longer does.
  other.RefreshServiceState();
  EXPECT_TRUE(other.IsProjectOpened(free));
  EXPECT_FALSE(other.IsProjectOpened(path));
}

// The three cases separate the question from the change. For all pages the user is asked once, and
// No leaves the colours as they were, though the event still counts as handled. For the shown page
// nothing is asked, so the answer prepared in that row is not used.
TEST_F(MainEventsTest, PagePropertiesAreAppliedToTheShownPageOrAfterAYesToAllPages) {
  constexpr TAlphaColor kBlue = 0xFF3366CC;
  const struct {
    const char* title;
    bool all;
    int answer;
    bool shownChanged, otherChanged;
  } cases[] = {
      {"all pages, No", true, modal::mrNo, false, false},
      {"all pages, Yes", true, modal::mrYes, true, true},
      {"this page", false, modal::mrYes, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    TFeskPageWorker* worker = Show(Shape(QStringLiteral("a"), 0));
    TFeskPage* shown = worker->GetCurrentPage();
    TFeskPage* other = AnotherPage(shown);
    ASSERT_NE(other, nullptr);
    const TAlphaColor before = other->GetPageDocument()->GetBackgroundColor();
    // The colour must differ beforehand, or an unchanged page could not be told from a changed
    // one.
    ASSERT_NE(before, kBlue);
    TFeskComponent* added = worker->GetRootGroup()->CreateNewCom(QStringLiteral("Shape"), QPointF(200, 200), true, {});
    const QString addedID = added->ID();

    TPageProperties props;
    props.BackgroundColor = kBlue;
    bool handled = false;
    test::ModalRecorder modals(c.answer);
    window->OnPagePropApplyChange(props, TPageProps{TPageProp::PageColor}, c.all, handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(modals.shown.size(), c.all ? 1 : 0);
    // Expected even after a No, so the write-back does not depend on the answer.
    EXPECT_TRUE(StoredIDs(shown).contains(addedID)) << "the components were written back";
    EXPECT_EQ(shown->GetPageDocument()->GetBackgroundColor() == kBlue, c.shownChanged);
    EXPECT_EQ(other->GetPageDocument()->GetBackgroundColor() == kBlue, c.otherChanged);
    // The project's default background follows the all-pages choice, so it shares its expected
    // value with the other page. It is checked both in the document and in the parameters the
    // worker reports, which must not drift apart.
    EXPECT_EQ(manager->GetDocument()->ProjectParam().Params.FBackgroundColor == kBlue, c.otherChanged);
    EXPECT_EQ(worker->ProjectParams().FBackgroundColor == kBlue, c.otherChanged);
    // The editor shows the page again, with what was written back.
    EXPECT_EQ(worker->GetCurrentPage(), shown);
    EXPECT_NE(worker->GetRootGroup()->GetComByID(addedID, false), nullptr);
    CloseWindow();
  }
}

TEST_F(MainEventsTest, ComponentsWithPageLinksAreListedAsSourcesOfTheTargetWhileTheyExist) {
  TFeskPageWorker* worker = Show(Shape(QStringLiteral("top"), 0, QStringLiteral("{P2}")) +
                                 QStringLiteral(R"(<control controlID="g" controlTypeID="__group__" x="0" y="0" w="400" h="300" zOrder="1">)"
                                                R"(<groupChildrenDescriptors>)") +
                                 Shape(QStringLiteral("inner"), 0, QStringLiteral("{P2}")) + Shape(QStringLiteral("x"), 1) +
                                 Shape(QStringLiteral("y"), 2) + QStringLiteral("</groupChildrenDescriptors></control>"));
  TFeskPage* shown = worker->GetCurrentPage();
  TFeskComLinkSources& sources = Page(QStringLiteral("P2"))->LinkSources();
  // A source is looked up by the pair of page ID and component ID, as component IDs such as "a"
  // may occur on more than one page.
  const auto listed = [&](const char* id) {
    return sources.FindComLinkSource(TFeskLinkSourceQueryParameter{shown->ID(), QString::fromLatin1(id)}) != nullptr;
  };
  EXPECT_TRUE(listed("top"));
  // A component nested in a group is registered just like one directly on the page.
  EXPECT_TRUE(listed("inner"));

  // Deleting the selection and a component inside a group, each through its group.
  TFeskRootGroup* root = worker->GetRootGroup();
  auto* group = qobject_cast<TFeskGroup*>(root->GetComByID(QStringLiteral("g"), false));
  ASSERT_NE(group, nullptr);
  group->DeleteCom2(group->GetComByID(QStringLiteral("inner"), false), true, false, true);
  EXPECT_FALSE(listed("inner"));
  EXPECT_TRUE(listed("top"));
  // The call below is given no component, so what it acts on is this selection; it must hold just
  // the one to be removed.
  root->SelOneItem(root->GetComByID(QStringLiteral("top"), false));
  root->BeforeDelComs(nullptr);
  EXPECT_FALSE(listed("top"));

  // A new component with a link is listed when it is made.
  worker->CreateComInSpecifiedGroup(
      QString(), QStringLiteral("<s>%1</s>").arg(Shape(QStringLiteral("made"), 5, Page(QStringLiteral("P2"))->ID())),
      nullptr);
  // The lookup by "made" also shows that the component kept the ID given in its XML.
  EXPECT_TRUE(listed("made"));
}

TEST_F(MainEventsTest, TheApplicationStatusSuspendsThePageTreeBackupsAndTheActionList) {
  Show(Shape(QStringLiteral("a"), 0));
  TBackupManager* backups = manager->BackupManager();
  ASSERT_NE(backups, nullptr);
  // The rows differ in one column: opening a project leaves the page tree in its normal state,
  // while exporting and suspending suspend it too. Backups stop and the action list is suspended
  // in all three.
  const struct {
    TFeskAppStatus status;
    TProjectStatus tree;
    bool backupsOn, suspended;
  } cases[] = {
      {TFeskAppStatus::asExporting, TProjectStatus::psSuspended, false, true},
      {TFeskAppStatus::asSuspend, TProjectStatus::psSuspended, false, true},
      {TFeskAppStatus::asOpeningProject, TProjectStatus::psNormal, false, true},
  };
  TFeskAppStatusManager& status = GetAppStatusManager();
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.status));
    status.SetAppStatus(c.status);
    EXPECT_EQ(manager->Display()->GetProjectStatus(), c.tree);
    EXPECT_EQ(backups->GetBackupEnable(), c.backupsOn);
    EXPECT_EQ(window->Actions()->Suspended(), c.suspended);
    // The restore is given the same status that was set. Each round must end with everything back
    // to normal, or the next row would start from a suspended state.
    status.RestoreAppStatus(c.status);
    EXPECT_EQ(manager->Display()->GetProjectStatus(), TProjectStatus::psNormal);
    EXPECT_TRUE(backups->GetBackupEnable());
    EXPECT_FALSE(window->Actions()->Suspended());
  }
}

TEST_F(MainEventsTest, TurningAPhonePageMakesTheWholePageItsClipArea) {
  TFeskPageWorker* worker = Show(Shape(QStringLiteral("a"), 0), TFeskPlatform::MtMobile);
  TFeskPageDocument* document = worker->GetCurrentPage()->GetPageDocument();
  // A small area away from the origin, so that neither its position nor its size could pass for
  // the whole page by chance.
  document->SetClipArea(QRectF(5, 5, 20, 20));
  // Flips whichever orientation the page has, so the test does not depend on the project's
  // default. The page size is read after the turn, because that is the size the clip area has to
  // match.
  worker->SetScreenOrientation(worker->GetScreenOrientation() == TFeskScreenOrientation::MoPortrait
                                   ? TFeskScreenOrientation::MoLandscape
                                   : TFeskScreenOrientation::MoPortrait);
  const QSize size = document->GetPageSize();
  ASSERT_FALSE(size.isEmpty());
  EXPECT_EQ(document->GetClipArea(), QRectF(0, 0, size.width(), size.height()));
}

TEST_F(MainEventsTest, AnImagePageTallerThanThePageGrowsThePageToThePicture) {
  TFeskPageWorker* worker = Show(QString());
  const QString picture = folder + QStringLiteral("/tall.png");
  // The picture is 45 times as tall as it is wide, so it should outgrow the page once it is fitted
  // to the root group's full width. The height is asserted to exceed the page before the content
  // size is compared with it.
  QImage tall(200, 9000, QImage::Format_ARGB32);
  tall.fill(Qt::darkCyan);
  ASSERT_TRUE(tall.save(picture));
  TFeskGroup* root = worker->GetRootGroup();
  ASSERT_TRUE(root->Items().isEmpty());
  const float pageHeight = manager->GetDocument()->ProjectParam().Params.FDefaultPageSize.height();

  manager->Events()->DoProjectCreateImagePageEvent(worker->GetCurrentPage(), picture);
  ASSERT_EQ(root->Items().size(), 1);
  TFeskComponent* image = root->Items().first();
  EXPECT_EQ(image->TypeID(), QStringLiteral("Image"));
  EXPECT_EQ(image->Position(), QPointF(0, 0));
  EXPECT_FLOAT_EQ(image->Width(), root->Width());
  ASSERT_GT(image->Height(), pageHeight);
  EXPECT_FLOAT_EQ(worker->GetContentSize().height(), image->Height());
  EXPECT_FALSE(worker->GetUndoManager()->GetCanUndo()) << "made without an undo step";
  // Undo must be on after the image is placed, or later edits would not be recorded.
  EXPECT_TRUE(worker->GetUndoManager()->Enable());
}

TEST_F(MainEventsTest, ToolbarButtonsFollowTheirActions) {
  TFeskPageWorker* worker = Show(Shape(QStringLiteral("a"), 0) + Shape(QStringLiteral("b"), 1));
  // QMap walks its entries in key order, so the lambda below gives the names sorted and the
  // expected lists can be written in a fixed order: Btn_Group, Btn_Save, Btn_UnGroup.
  QMap<QString, QWidget*> buttons;
  for (const char* name : {"Btn_Save", "Btn_Group", "Btn_UnGroup"}) {
    QWidget* button = window->Control(QString::fromLatin1(name));
    ASSERT_NE(button, nullptr) << name;
    buttons.insert(button->objectName(), button);
  }
  const auto enabled = [&] {
    QStringList names;
    for (QWidget* button : buttons) {
      if (button->isEnabled()) names << button->objectName();
    }
    return names;
  };
  TFeskRootGroup* root = worker->GetRootGroup();
  root->SelAll();
  // Updated by hand, so the button states do not depend on when the program would next refresh
  // them.
  window->ActionListUpdate();
  EXPECT_EQ(enabled(), QStringList{QStringLiteral("Btn_Group")});

  // Grouping turns two selected shapes into one selected group. That reverses the states: there is
  // a change to save and a group to undo, but a single item can no longer be grouped.
  worker->Group(true, QString());
  ASSERT_EQ(root->SelItems().size(), 1);
  window->ActionListUpdate();
  EXPECT_EQ(enabled(), (QStringList{QStringLiteral("Btn_Save"), QStringLiteral("Btn_UnGroup")}));
}

TEST_F(MainEventsTest, ANewProjectRemembersItsPlatformAndShowsTheLeftPanelAtUsableWidth) {
  // The options and the panel width below start at values that differ from the expected ones, so
  // each check shows a real change: hidden becomes visible, web becomes mobile, and 120 must grow
  // to at least 210.
  GetAppOption().IsLeftPanelVisible = false;
  GetAppOption().Project().LastChoosedPlatform = TFeskPlatform::MtWeb;
  Show(Shape(QStringLiteral("a"), 0), TFeskPlatform::MtMobile);
  QWidget* left = window->Control(QStringLiteral("Rect_LeftPanel"));
  left->resize(120, left->height());
  window->AfterNewProjectCreated();
  EXPECT_EQ(GetAppOption().Project().LastChoosedPlatform, TFeskPlatform::MtMobile);
  EXPECT_TRUE(GetAppOption().IsLeftPanelVisible);
  EXPECT_TRUE(left->isVisible());
  EXPECT_GE(left->width(), 210);
}

// Sets the modification time of an entry itself (a link's own time, not its target's).
bool SetAge(const QString& path, const QDateTime& now, int days) {
  const qint64 seconds = now.addDays(-days).toSecsSinceEpoch();
  // The first entry is the access time and the second the modification time; both get the same
  // value. The age counts back from the given time, which here is the test's fixed clock and not
  // the system's.
  const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
  return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

class MainReleaseTest : public ::testing::Test, public test::MainWindowRig {
 protected:
  void SetUp() override { StartUnits(); }
  void TearDown() override { EndUnits(); }
};

TEST_F(MainReleaseTest, TheWindowsEndClearsWeekOldTemporaryFilesOnlyWhenItIsTheLastInstance) {
  // Without a birth time the age is the modification time, which the test sets.
  const StatxCall previousStatx = SetStatxCall([](int, const char*, int, unsigned int, struct statx*) {
    // The error a system without this call would report.
    errno = ENOSYS;
    return -1;
  });
  const QDateTime now = QDateTime(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC);
  // The fixed clock makes the ages exact. It refers to a local variable, so the previous clock is
  // put back before the test returns.
  const FileClock previousClock = SetFileClock([&] { return now; });
  const QString outside = test::MakeTempFolder(QStringLiteral("outside"));
  test::WriteFileBytes(outside + QStringLiteral("/precious.txt"), "precious");
  // Old enough to be cleared, but outside the temporary folders; it would vanish if the clearing
  // followed the link made below.
  ASSERT_TRUE(SetAge(outside + QStringLiteral("/precious.txt"), now, 30));

  for (const bool alone : {false, true}) {
    SCOPED_TRACE(alone ? "alone" : "with another instance");
    QStringList old, young;
    for (const QString& folder : {GetTempPath(), GetUpdatePath()}) {
      // The old file lies in a subfolder, so the clearing has to look below the top level to find
      // it. Eight and six days stand on either side of the one-week limit.
      old << folder + QStringLiteral("/old/eight.txt");
      young << folder + QStringLiteral("/six.txt");
    }
    for (const QString& file : old) test::WriteFileBytes(file, "old");
    for (const QString& file : young) test::WriteFileBytes(file, "young");
    const QString link = GetTempPath() + QStringLiteral("/linked");
    // Creating a link fails when the name already exists, and the link may still be there from the
    // round before.
    QFile::remove(link);
    ASSERT_TRUE(QFile::link(outside, link));
    // Ages are set after the files are written, since writing would renew the modification time.
    for (const QString& file : old) ASSERT_TRUE(SetAge(file, now, 8));
    for (const QString& file : young) ASSERT_TRUE(SetAge(file, now, 6));
    ASSERT_TRUE(SetAge(link, now, 30));

    std::unique_ptr<TMultiInstanceManager> other;
    ASSERT_TRUE(NewWindow().FormCreate());
    if (!alone) {
      other = std::make_unique<TMultiInstanceManager>(GetMultiInstanceManager()->Folder(), 900002);
      // The other instance counts itself first; the window's own manager then refreshes so that it
      // knows of it before the window ends.
      other->IncrementProcessCount();
      GetMultiInstanceManager()->RefreshServiceState();
    }
    // The clearing happens as the window is destroyed. With another instance counted, both old
    // files stay; alone, they go. The young files and the file behind the link stay in both
    // rounds.
    window.reset();

    for (const QString& file : old) EXPECT_EQ(QFileInfo::exists(file), !alone) << file.toStdString();
    for (const QString& file : young) EXPECT_TRUE(QFileInfo::exists(file)) << file.toStdString();
    EXPECT_EQ(test::ReadFileBytes(outside + QStringLiteral("/precious.txt")), QByteArray("precious"));
  }
  SetFileClock(previousClock);
  SetStatxCall(previousStatx);
}

}  // namespace
}  // namespace tavlo::app
