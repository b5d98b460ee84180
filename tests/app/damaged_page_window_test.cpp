// A project file whose index is sound but one page's entry is not: every
// reader of pages (the tree, the project's opening, the preview, the flow
// chart, print and the exports) names that page in the page-error hint and
// goes on with the others; the damaged entry is saved as it was.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "app/dialogs/page_error_hint.h"
#include "app/main_form.h"
#include "app/main_form_flowchart.h"
#include "app/panels/project_tree.h"
#include "document/fesk_document.h"
#include "document/page_reading.h"
#include "document/page_tree.h"
#include "editor/page_worker.h"
#include "export/export_html.h"
#include "export/export_html_dialog.h"
#include "export/export_image_dialog.h"
#include "export/print_form.h"
#include "export/print_pdf_support.h"
#include "flowchart/flow_chart_presenter.h"
#include "flowchart/page_flow_content.h"
#include "foundation/app_option.h"
#include "foundation/shell.h"
#include "interactions/preview/preview_controller.h"
#include "modal_recorder.h"
#include "platform/printer_service.h"
#include "support/fake_printer_service.h"
#include "toolkit/prompt_windows.h"
#include "support/test_environment.h"
#include "support/zip_bytes.h"
#include "export_menus.h"
#include "export_modal_answerer.h"
#include "window_reach_fixture.h"

namespace tavlo::app {
namespace {

const QString kDamagedHint = QStringLiteral("Page data error");

// A stored Button whose click opens the page ATarget.
QString LinkButton(const QString& ATarget) {
  return QStringLiteral(R"x(<control controlID="go" controlTypeID="Button" x="40" y="40" w="200" h="60" zOrder="0">)x"
                        R"x(<links eventType="AtClick" animate="AmNone" animateAutoDelay="0" animateDuration="500">)x"
                        R"x(<link targetPageID="%1" linkType="ltPageLink" isApplyIncludePage="False" title="">)x"
                        R"x(<area shape="0" alt="" ID="{6F9619FF-8B86-D011-B42D-00C04FC96400}" coords="(0,0,200,60)"/>)x"
                        R"x(</link></links></control>)x")
      .arg(ATarget);
}

class DamagedPageWindowTest : public test::WindowReachFixture {
 protected:
  void SetUp() override {
    WindowReachFixture::SetUp();
    RegisterPageErrorHint();
  }
  void TearDown() override {
    if (win != nullptr && win->PreviewController() != nullptr) win->StopPreview();
    if (win != nullptr && win->FlowChart() != nullptr && win->FlowChart()->Presenter() != nullptr) {
      delete win->FlowChart()->Presenter();
    }
    TFeskExportHtmlResource::SetTemplatePathOverride(QString());
    TPrintForm::SetPdfFileChooser(nullptr);
    SetUnreadablePagesNotice(nullptr);
    ResetAppOption();
    WindowReachFixture::TearDown();
  }
  // A left click on the page's row, through the window as the system delivers it.
  void ClickPage(const QString& title) {
    TFeskTreeViewItem* item = TreeItem(title);
    ASSERT_NE(item, nullptr) << title.toStdString();
    TFeskProjectTree* tree = Tree();
    tree->scrollToItem(item);
    const QPoint at = tree->viewport()->mapTo(win, tree->visualItemRect(item).center());
    QTest::mouseClick(win->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
  }
  // The page the tree shows as current, as open and as selected, when they agree.
  TFeskAbstractNode* TreePage() const {
    auto* current = static_cast<TFeskTreeViewItem*>(Tree()->currentItem());
    if (current == nullptr || current != Tree()->OpenItem() || current != Tree()->Selected()) return nullptr;
    return current->DataSource();
  }
  static QByteArray Entry(const QString& file, const QString& name) {
    for (const auto& [entry, bytes] : test::ReadZipBytes(test::ReadFileBytes(file))) {
      if (entry == name) return bytes;
    }
    return {};
  }
  // The fixture project (F/P1, F/P2, P3) with P2's entry cut short and P1's
  // Button linking to P2; ALastOpen records P2 as the page last open. Returns
  // the cut entry.
  QByteArray MakeDamaged(bool ALastOpen = false, TFeskPlatform APlatform = TFeskPlatform::MtWeb) {
    win = &ShownWindow();
    win->activateWindow();
    path = MakeProject(QStringLiteral("damaged"), APlatform, [&](TFeskDocument* document) {
      damagedID = NodeTitled(document, QStringLiteral("P2"))->ID();
      test::SetControls(static_cast<TFeskPage*>(NodeTitled(document, QStringLiteral("P1"))), LinkButton(damagedID));
    });
    entryName = QStringLiteral("TVLB/%1.tvlb").arg(damagedID);
    test::ZipEntries entries = test::ReadZipBytes(test::ReadFileBytes(path));
    QByteArray damaged;
    for (auto& [name, bytes] : entries) {
      if (name != entryName) continue;
      // No longer well-formed; the index untouched.
      bytes = bytes.left(bytes.size() / 2);
      damaged = bytes;
    }
    EXPECT_FALSE(damaged.isEmpty()) << "the project has the entry " << entryName.toStdString();
    test::WriteFileBytes(path, test::MakeZipBytes(entries));
    if (ALastOpen) {
      auto* record = new TProjectLastOpenPageBean;
      record->ProjectID = projectID;
      record->PageID = damagedID;
      GetAppOption().Project().LastOpenPages->Add(record);
    }
    RegisterProjectTreeDisplay();
    return damaged;
  }
  // Opens the damaged project with P1 in the editor.
  void OpenDamagedOnP1(TFeskPlatform APlatform = TFeskPlatform::MtWeb) {
    MakeDamaged(false, APlatform);
    win->OpenProjectFromFile(path, true);
    ASSERT_NE(win->ProjectManager(), nullptr);
    ClickPage(QStringLiteral("P1"));
    ASSERT_TRUE(test::WaitUntil([&] { return Shown() != nullptr && Shown()->Title() == QStringLiteral("P1"); }));
  }
  TFeskPage* Shown() const { return win->FeskPageWorker()->GetCurrentPage(); }
  // Whether one of the texts is the hint naming P2.
  static bool NamesP2(const QStringList& ATexts) {
    for (const QString& text : ATexts) {
      if (text.contains(QStringLiteral("\"P2\"")) && text.contains(kDamagedHint)) return true;
    }
    return false;
  }

  QString damagedID;
  QString entryName;
};

TEST_F(DamagedPageWindowTest, TheDamagedPageIsNamedAndTheTreeStaysOnThePageTheEditorShows) {
  const QByteArray damaged = MakeDamaged();
  win->OpenProjectFromFile(path, true);
  ASSERT_NE(win->ProjectManager(), nullptr);
  TFeskPageWorker* worker = win->FeskPageWorker();
  ASSERT_NE(worker, nullptr);
  ClickPage(QStringLiteral("P1"));
  ASSERT_TRUE(test::WaitUntil([&] { return worker->GetCurrentPage() != nullptr && TreePage() == worker->GetCurrentPage(); }));
  TFeskPage* before = worker->GetCurrentPage();
  ASSERT_EQ(before->Title(), QStringLiteral("P1"));

  {
    test::ModalRecorder alerts;
    ClickPage(QStringLiteral("P2"));
    ASSERT_TRUE(test::WaitUntil([&] { return !alerts.shown.isEmpty(); })) << "an alert tells the user";
    ASSERT_EQ(alerts.shown.size(), 1) << alerts.shown.join(u'|').toStdString();
    EXPECT_TRUE(NamesP2(alerts.shown)) << alerts.shown.first().toStdString();
  }
  EXPECT_EQ(worker->GetCurrentPage(), before) << "the editor keeps its page";
  EXPECT_EQ(TreePage(), before) << "the tree shows the page the editor shows";

  // The rest of the project goes on: another page opens, and the damaged entry
  // stays as it was.
  ClickPage(QStringLiteral("P3"));
  ASSERT_TRUE(test::WaitUntil([&] { return worker->GetCurrentPage() != nullptr && worker->GetCurrentPage()->Title() == QStringLiteral("P3"); }));
  EXPECT_EQ(TreePage(), worker->GetCurrentPage());
  EXPECT_EQ(Entry(path, entryName), damaged);
}

// The page last open is the damaged one: named, and the first page that can be
// read opens in the editor and the tree.
TEST_F(DamagedPageWindowTest, ALastOpenPageThatCannotBeReadIsNamedAndTheFirstReadablePageOpens) {
  MakeDamaged(true);
  test::ModalRecorder alerts;
  win->OpenProjectFromFile(path, true);
  ASSERT_NE(win->ProjectManager(), nullptr);
  ASSERT_TRUE(test::WaitUntil([&] { return !alerts.shown.isEmpty(); })) << "the hint names the page";
  EXPECT_TRUE(NamesP2(alerts.shown)) << alerts.shown.join(u'/').toStdString();
  ASSERT_TRUE(test::WaitUntil([&] { return Shown() != nullptr; })) << "a page opens";
  EXPECT_EQ(Shown()->Title(), QStringLiteral("P1"));
  EXPECT_EQ(TreePage(), Shown()) << "the tree marks the page the editor shows";
}

// A preview link to the damaged page names it; the preview stays on its page.
TEST_F(DamagedPageWindowTest, APreviewLinkToTheDamagedPageNamesItAndThePreviewStays) {
  OpenDamagedOnP1();
  QTest::keyClick(win->windowHandle(), Qt::Key_F5, Qt::NoModifier);
  TFeskPreviewController* controller = win->PreviewController();
  ASSERT_NE(controller, nullptr);
  ASSERT_TRUE(test::WaitUntil([&] { return controller->IsStarted() && controller->Prompt() == nullptr; }));
  TFeskComponent* button = Com("go");
  ASSERT_NE(button, nullptr);
  test::ModalRecorder alerts;
  const QPoint at = Viewport()->mapTo(win, OnView(button, QPointF(button->Width() / 2, button->Height() / 2)));
  QTest::mouseClick(win->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
  ASSERT_TRUE(test::WaitUntil([&] { return !alerts.shown.isEmpty(); })) << "the link is followed";
  EXPECT_TRUE(NamesP2(alerts.shown)) << alerts.shown.join(u'/').toStdString();
  EXPECT_EQ(win->PreviewController(), controller) << "the preview runs on";
  EXPECT_EQ(Shown()->Title(), QStringLiteral("P1"));
}

// The flow chart (of phone and pad projects) names the page, shows the others
// and lifts its veil.
TEST_F(DamagedPageWindowTest, TheFlowChartNamesTheDamagedPageAndShowsTheOthers) {
  OpenDamagedOnP1(TFeskPlatform::MtMobile);
  QWidget* button = win->Control(QStringLiteral("Btn_ExportFlowChart"));
  ASSERT_TRUE(test::WaitUntil([&] {
    win->RequestActionsUpdate();
    return button->isVisible();
  }));
  test::ModalRecorder alerts;
  QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
  ASSERT_TRUE(test::WaitUntil([&] { return !alerts.shown.isEmpty(); }));
  EXPECT_TRUE(NamesP2(alerts.shown)) << alerts.shown.join(u'/').toStdString();
  TFlowChartPresenter* presenter = win->FlowChart()->Presenter();
  ASSERT_NE(presenter, nullptr);
  ASSERT_NE(presenter->Content(), nullptr);
  ASSERT_TRUE(test::WaitUntil([&] { return presenter->Content()->IsPagesLoadDone(); }));
  EXPECT_FALSE(test::AnyVeilShows(win)) << "the veil is lifted";
  QStringList titles;
  for (TPageFlowItem* box : presenter->Content()->Items()) titles << box->Page()->Title();
  EXPECT_EQ(titles, QStringList({QStringLiteral("P1"), QStringLiteral("P3")}));
}

// The HTML export names the page and writes the package with the others' pictures.
TEST_F(DamagedPageWindowTest, TheHtmlExportNamesTheDamagedPageAndWritesThePackage) {
  OpenDamagedOnP1();
  TFeskExportHtmlResource::SetTemplatePathOverride(QFileInfo(test::ProgramPath()).absolutePath() +
                                                   QStringLiteral("/dat/Html.zip"));
  GetAppOption().ExportData().IsHtmlAfterOpenFolder = false;
  GetAppOption().ExportData().IsHtmlScopeAll = true;
  ASSERT_TRUE(Offered("Act_ExportHtml"));
  const QString out = test::MakeTempFolder(QStringLiteral("html"));
  test::ExportModalAnswerer<TFrm_ExportHtml> answerer([&](TFrm_ExportHtml* dialog) {
    dialog->Edt_Path->selectAll();
    QTest::keyClicks(dialog->Edt_Path, out);
    QTest::keyClick(dialog->Edt_Path, Qt::Key_Return);
  });
  QMenu* menu = test::OpenExportButtonMenu(win);
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(ClickMenuItem(menu, "Act_ExportHtml"));
  answerer.ExpectEnded();
  ASSERT_TRUE(test::WaitUntil([&] { return answerer.alerts.size() >= 2; })) << answerer.alerts.join(u'/').toStdString();
  EXPECT_TRUE(NamesP2(answerer.alerts)) << answerer.alerts.join(u'/').toStdString();
  EXPECT_TRUE(answerer.alerts.last().startsWith(QStringLiteral("Your demo project has been successfully exported.")))
      << answerer.alerts.join(u'/').toStdString();
  const test::ZipEntries entries =
      test::ReadZipBytes(test::ReadFileBytes(out + u'/' + QFileInfo(path).completeBaseName() + QStringLiteral(".zip")));
  QStringList pictures;
  for (const auto& [name, bytes] : entries) {
    if (name.startsWith(QStringLiteral("app/pictures/")) && name.endsWith(QStringLiteral(".png")) && !name.contains(u'@'))
      pictures << name;
  }
  EXPECT_EQ(pictures.size(), 2) << pictures.join(u' ').toStdString();
  EXPECT_FALSE(pictures.contains(QStringLiteral("app/pictures/") + damagedID + QStringLiteral(".png")));
}

// Printing the whole project names the page and prints the others.
TEST_F(DamagedPageWindowTest, PrintingTheWholeProjectNamesTheDamagedPageAndPrintsTheOthers) {
  OpenDamagedOnP1();
  test::PrinterServiceScope printers;
  const QString pdf = test::MakeTempFolder(QStringLiteral("print")) + QStringLiteral("/out.pdf");
  TPrintForm::SetPdfFileChooser([pdf](QWidget*) { return pdf; });
  test::ExportModalAnswerer<TPrintForm> answerer(
      [](TPrintForm* dialog) { QTest::mouseClick(dialog->ButtonOK(), Qt::LeftButton); });
  QTest::keyClick(win, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
  answerer.ExpectEnded();
  ASSERT_TRUE(test::WaitUntil([&] { return QFile::exists(pdf) && !GetPrinterService().IsPrinting(); }));
  EXPECT_TRUE(NamesP2(answerer.alerts)) << answerer.alerts.join(u'/').toStdString();
  // The job is told as done, with where the PDF went, not as a failure.
  EXPECT_TRUE(test::WaitUntil([&] {
    for (TToast* toast : win->findChildren<TToast*>()) {
      if (toast->Label()->text().contains(QDir::toNativeSeparators(pdf))) return true;
    }
    return false;
  })) << answerer.alerts.join(u'/').toStdString();
  EXPECT_EQ(test::ReadPdfFacts(pdf).pages, 2);
  EXPECT_EQ(Shown()->Title(), QStringLiteral("P1")) << "the page that was open comes back";
}

// The image export names the page and writes the others' pictures.
TEST_F(DamagedPageWindowTest, TheImageExportNamesTheDamagedPageAndWritesTheOthers) {
  OpenDamagedOnP1();
  GetAppOption().ExportData().IsPicAfterOpenFolder = false;
  const QString out = test::MakeTempFolder(QStringLiteral("pictures"));
  test::ExportModalAnswerer<TFrm_ExportImage> answerer([&](TFrm_ExportImage* dialog) {
    QTest::mouseClick(dialog->Rb_Whole, Qt::LeftButton, Qt::NoModifier, QPoint(6, dialog->Rb_Whole->height() / 2));
    dialog->Edt_Path->selectAll();
    QTest::keyClicks(dialog->Edt_Path, out);
    QTest::mouseClick(dialog->ButtonOK(), Qt::LeftButton);
  });
  QTest::keyClick(win, Qt::Key_E, Qt::ControlModifier);
  answerer.ExpectEnded();
  ASSERT_TRUE(test::WaitUntil([&] { return answerer.alerts.size() >= 2; })) << answerer.alerts.join(u'/').toStdString();
  EXPECT_TRUE(NamesP2(answerer.alerts)) << answerer.alerts.join(u'/').toStdString();
  EXPECT_TRUE(answerer.alerts.last().contains(QStringLiteral("Image exporting is done.")))
      << answerer.alerts.join(u'/').toStdString();
  QStringList files;
  QDirIterator it(out, {QStringLiteral("*.png")}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) files << QFileInfo(it.next()).completeBaseName();
  files.sort();
  EXPECT_EQ(files, QStringList({QStringLiteral("P1"), QStringLiteral("P3")}));
}

}  // namespace
}  // namespace tavlo::app
