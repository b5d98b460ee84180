/*
 * Builds a project through one manager, saves it to a temporary folder and opens the file through
 * a second one, so tests start from what was really stored. The process-wide settings it touches,
 * such as the main form and the message texts, are set before each test and put back or cleared
 * afterwards. Text forms of the node tree and of a page's controls let tests compare whole states
 * with one string comparison.
 */
#pragma once

// A saved project for the mind map's tests, opened through the project manager
// with recording displays: folder "F" holding pages "A" and "B", then pages "C"
// (the last one open, with one control) and "D" (two controls) at the root,
// and page "T" in the trash.

#include <gtest/gtest.h>

#include <QWidget>
#include <memory>
#include <pugixml.hpp>

#include "document/document_globals.h"
#include "document/fesk_document.h"
#include "document/page_document.h"
#include "document/page_tree.h"
#include "document/project_manager.h"
#include "foundation/app_option.h"
#include "foundation/message_strs.h"
#include "support/english_texts.h"
#include "support/fake_project_displays.h"
#include "support/fake_project_events.h"
#include "support/test_environment.h"
#include "toolkit/fesk_form.h"
#include "toolkit/main_form.h"

namespace tavlo::test {

// The page's stored controls as text.
inline QString ControlsText(TFeskPage* APage) {
  QString text;
  for (pugi::xml_node control : APage->GetPageDocument()->GetControlsData().children())
    text += QString::fromUtf8(control.attribute("controlID").value()) + QLatin1Char(';');
  return text;
}

// Writes the controls straight into the page's stored XML. They share one position and size, so
// only their IDs tell them apart.
inline void AddShapes(TFeskPage* APage, const QStringList& AIDs) {
  pugi::xml_node stored = APage->GetPageDocument()->GetControlsData();
  for (const QString& id : AIDs) {
    pugi::xml_node control = stored.append_child("control");
    control.append_attribute("controlID").set_value(id.toUtf8().constData());
    control.append_attribute("controlTypeID").set_value("Shape");
    control.append_attribute("x").set_value("10");
    control.append_attribute("y").set_value("10");
    control.append_attribute("w").set_value("100");
    control.append_attribute("h").set_value("60");
  }
  // Nothing else marks the page after a direct change to its XML, so the mark is set by hand.
  APage->SetIsModified(true);
}

// Titles, IDs, kinds and modified marks of a subtree, as one text.
inline QString TreeText(const TFeskAbstractNode* ANode) {
  // A folder F with pages A and B reads F#id/kind(A#id/kind,B#id/kind), with a star after the kind
  // of a modified node. Order, nesting and marks all take part in a comparison.
  QString text = ANode->Title() + QLatin1Char('#') + ANode->ID() + QLatin1Char('/') +
                 QString::number(static_cast<int>(ANode->NodeDataType())) + (ANode->IsModified() ? "*" : "");
  if (ANode->AllNodeItems().isEmpty()) return text;
  QStringList children;
  for (const TFeskAbstractNode* child : ANode->AllNodeItems()) children << TreeText(child);
  return text + QLatin1Char('(') + children.join(u',') + QLatin1Char(')');
}

// Lists direct children in their order and does not descend into folders.
inline QStringList ChildTitles(const TFeskAbstractNode* ANode) {
  QStringList titles;
  for (const TFeskAbstractNode* child : ANode->AllNodeItems()) titles << child->Title();
  return titles;
}

class MindMapProjectFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // The current texts are kept before they are replaced, so that TearDown can restore them for
    // later tests.
    savedTexts = MessageStrs();
    InstallMessageStrs(BuiltInTable(2));
    SetCurrentProjectType(TFeskProjectType::ptPersonalProject);
    GetAppOption().Project().LastOpenPages->Clear();
    form = std::make_unique<TFeskForm>();
    form->resize(1000, 700);
    SetMainForm(form.get());
    // The form is the panel's Qt parent and deletes it, so the fixture holds a plain pointer.
    panel = new QWidget(form.get());
    panel->setGeometry(0, 0, 200, 700);
    folder = MakeTempFolder(QStringLiteral("mindmap"));
  }

  // The manager goes before the form that holds its panel, and the main form is unset before it is
  // destroyed so that no global pointer is left to a dead window.
  void TearDown() override {
    manager.reset();
    SetMainForm(nullptr);
    form.reset();
    GetAppOption().Project().LastOpenPages->Clear();
    InstallMessageStrs(savedTexts);
  }

  // The manager is handed the addresses of the fixture's dialogs and events, so it must not
  // outlive the fixture.
  std::unique_ptr<TProjectManager> NewManager() {
    auto result = std::make_unique<TProjectManager>();
    result->SetDialogs(&dialogs);
    result->Events()->RegisterEvents(&events);
    return result;
  }

  // Builds and saves the fixture; AExtra may add to the document first.
  QString MakeProject(const QString& AName, const std::function<void(TFeskDocument*)>& AExtra = {}) {
    auto maker = NewManager();
    EXPECT_TRUE(maker->CreateNew(nullptr, nullptr, TFeskProjectParams(TFeskPlatform::MtWeb, QSizeF(1100, 800))));
    TFeskDocument* document = maker->GetDocument();
    TFeskMainModule* main = document->GetMainModule();
    TFeskPage* c = document->GetFirstPage();
    c->SetTitle(QStringLiteral("C"));
    // C is the page a new project starts with. It is taken out and added again after F so that the
    // folder comes first; the same object is put back, so its ID is kept.
    main->RemoveNode(c, false);
    TFeskModule* f = document->AddModule(main, QStringLiteral("F"));
    document->AddPage(f, QStringLiteral("A"));
    document->AddPage(f, QStringLiteral("B"));
    main->AddNode(c, false, false);
    TFeskPage* d = document->AddPage(main, QStringLiteral("D"));
    AddShapes(c, {QStringLiteral("c1")});
    AddShapes(d, {QStringLiteral("d1"), QStringLiteral("d2")});
    TFeskPage* t = document->AddPage(main, QStringLiteral("T"));
    t->MoveToTrash();
    // Extra pages added to the main module at this point follow D.
    if (AExtra) AExtra(document);
    // The mark is cleared on each page first, which leaves C as the one page to be selected on
    // opening.
    for (TFeskPage* page : document->GetAllPages()) page->SetIsLastOpenDirect(false);
    c->SetIsLastOpenDirect(true);
    const QString path = folder + QLatin1Char('/') + AName + QStringLiteral(".tvlp");
    // The file name is queued before SaveAs, which takes its answer from the dialogs.
    dialogs.saveNames.push_back(path);
    EXPECT_TRUE(maker->SaveAs()) << factory.alerts.join(u'\n').toStdString();
    // Events from building the project are dropped, so a test sees only those that follow.
    events.Clear();
    return path;
  }

  void Open(QString APath) {  // a copy: it may name the manager's own file
    // The old manager is destroyed before a new one is made, so two managers never hold the
    // project at once.
    manager.reset();
    manager = NewManager();
    ASSERT_TRUE(manager->OpenProject(panel, nullptr, APath, false)) << factory.alerts.join(u'\n').toStdString();
  }

  TFeskDocument* Document() const { return manager->GetDocument(); }

  // Looks through the pages and folders first, then the direct children of the trash, and gives
  // null if neither has the title. With equal titles the first match wins, so tests that make
  // copies must not expect to reach a copy this way.
  TFeskAbstractNode* Node(const QString& ATitle) const {
    for (TFeskAbstractNode* node :
         Document()->GetAllNodes({TNodeDataType::ndtPageData, TNodeDataType::ndtModuleData}))
      if (node->Title() == ATitle) return node;
    for (TFeskAbstractNode* node : Document()->GetTrashModule()->AllNodeItems())
      if (node->Title() == ATitle) return node;
    return nullptr;
  }
  QString ID(const QString& ATitle) const {
    TFeskAbstractNode* node = Node(ATitle);
    return node != nullptr ? node->ID() : QString();
  }

  // Includes the trash and the modified marks, so even an edit that merely marks a node changes
  // the text.
  QString Snapshot() const {
    return TreeText(Document()->GetMainModule()) + QLatin1Char('|') + TreeText(Document()->GetTrashModule());
  }

  FakeProjectDisplays fakes;
  RecordingProjectFactory factory;
  FakeProjectManagerDialogs dialogs;
  FakeProjectEvents events;
  std::unique_ptr<TFeskForm> form;
  QWidget* panel = nullptr;
  std::unique_ptr<TProjectManager> manager;
  QString folder;
  TFeskMessageStrs savedTexts;
};

}  // namespace tavlo::test
