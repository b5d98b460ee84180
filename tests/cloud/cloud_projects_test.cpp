#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include "account/dialog_steps.h"
#include "cloud/cloud_project_info_dialog.h"
#include "cloud/cloud_projects.h"
#include "foundation/http_call.h"
#include "foundation/http_test_support.h"
#include "foundation/language_manager.h"
#include "foundation/option_types.h"
#include "foundation/shell.h"
#include "support/cloud_service_stand_in.h"
#include "support/english_texts.h"
#include "support/test_environment.h"
#include "toolkit/alert_forms.h"
#include "toolkit/main_form.h"
#include "toolkit/prompt_windows.h"

namespace tavlo::test {
namespace {

// A copy of what one row shows, so it can be compared after the dialog is gone. The defaulted
// equality covers all six members, so a failed comparison may come from any of them.
struct RowSeen {
  QString name, url, code, password, button;
  bool shareActions;
  bool operator==(const RowSeen&) const = default;
};

// Reads a row through RowStyleData with "part.property" names, not through its widgets, so it also
// works for rows that are not selected. The braces fill RowSeen by position: changing the order of
// its members means changing it here too.
RowSeen SeenRow(TFrm_CloudProjects* ADialog, int ARow) {
  const auto data = [ADialog, ARow](const char* AName) { return ADialog->RowStyleData(ARow, QLatin1String(AName)); };
  // shareActions is true only if the copy button is enabled and the address reacts to the mouse;
  // false means that at least one of them is off.
  return {data("name.text").toString(), data("url.text").toString(), data("code.text").toString(),
          data("password.text").toString(), data("btn.text").toString(),
          data("copy.enabled").toBool() && data("url.hittest").toBool()};
}

// Follows the rows as currently listed, so after a search it holds only the titles that matched,
// in list order.
QStringList RowNames(TFrm_CloudProjects* ADialog) {
  QStringList names;
  for (int i = 0; i < ADialog->RowCount(); ++i) names << ADialog->RowInfo(i).Name;
  return names;
}

class CloudProjectsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The expectations compare captions and alerts word for word, so the texts are in place before
    // a dialog is built.
    InstallMessageStrs(BuiltInTable(2));
    RegisterOptionEnumStrings();
    ASSERT_TRUE(GetLanguageManager().LoadDefaultLanguage());  // fills the platform names
    ASSERT_TRUE(server_.IsListening());
    // The address and the token must be set before a dialog opens, because it asks for the list
    // without any action from the user.
    PointServicesAt(server_);
    SetHttpToken(QStringLiteral("tok"));
    main_.resize(1300, 800);
    main_.show();
    // Hands out a pointer to a fixture member, so TearDown has to clear it before main_ is
    // destroyed.
    SetMainForm(&main_);
    // These become rows 0 to 3. Shop is published with a view code and a password, My shop is
    // unpublished, Blog is a published web project, and Old has versions low enough to raise the
    // question before publishing.
    Add("c1", "Shop", true, "MtMobile", "pw");
    Add("c2", "My shop", false, "MtWeb", QString());
    Add("c3", "Blog", true, "MtWeb", QString());
    Add("c4", "Old", false, "MtMobile", QString(), "2.0", "4.1");
  }
  // Undoes the settings that live outside the fixture, so the next test does not start with this
  // one's main form, token, project manager or texts.
  void TearDown() override {
    SetMainForm(nullptr);
    SetHttpToken(QString());
    FreeCloudProjectManager();
    ForgetInstalledTexts();
  }
  // Only a published project gets a key, made of "K" and its ID, such as "Kc1". With the default
  // versions 3.0 and 5.0 a project is published without the question about old projects.
  void Add(const char* AID, const char* ATitle, bool APublished, const char* APlatform, const QString& APassword,
           const char* AVersion = "3.0", const char* APageVersion = "5.0") {
    CloudServiceStandIn::Project p;
    p.cloudID = QLatin1String(AID);
    p.title = QString::fromUtf8(ATitle);
    p.published = APublished;
    p.platform = QLatin1String(APlatform);
    p.password = APassword;
    p.key = APublished ? QStringLiteral("K") + p.cloudID : QString();
    p.version = QLatin1String(AVersion);
    p.pageVersion = QLatin1String(APageVersion);
    // A download gives this entry back in its archive, which the download test looks for.
    p.entries.insert(QStringLiteral("project.xml"), "<project/>");
    cloud_.AddProject(p);
  }
  // Tells ModalSteps when the dialog is ready: the reply has come, either as rows or as a message.
  // Without this condition a step could run while the list is still on its way and find no rows.
  static bool Listed(TFrm_CloudProjects* d) { return d->RowCount() > 0 || d->Rect_Msg->isVisibleTo(d); }
  QString Share(const char* AID) const { return server_.BaseURL() + QStringLiteral("/p/") + QLatin1String(AID); }

  ServiceStandIn server_;
  // Built from server_, so it must stay declared after it.
  CloudServiceStandIn cloud_{server_};
  QWidget main_;
};

TEST_F(CloudProjectsTest, RowsShowThePublishStateAndTheSearchFindsTitlesInAnyCase) {
  ModalSteps steps;
  QList<RowSeen> rows;
  QMap<QString, QStringList> found;
  bool selectedOnlyActions = false;
  steps.On<TFrm_CloudProjects>(
      [&](TFrm_CloudProjects* d) {
        // Taken before any search, while all four rows are listed.
        for (int i = 0; i < d->RowCount(); ++i) rows << SeenRow(d, i);
        // The first row is selected when the dialog opens, and only the selected row shows its
        // actions.
        selectedOnlyActions = d->RowStyleData(0, QStringLiteral("action.visible")).toBool() &&
                              !d->RowStyleData(1, QStringLiteral("action.visible")).toBool();
        // " sHoP " checks that spaces around the text and letter case do not matter. The empty
        // search comes last and must bring all four rows back.
        for (const char* search : {" sHoP ", "blog", "nothing", ""}) {
          d->Edt_Search->setText(QString::fromUtf8(search));
          EXPECT_TRUE(d->Tmr_Search->isActive());
          // Typing only starts the timer. Calling its handler directly applies the filter at once,
          // without waiting for the interval.
          d->OnSearchTimer();
          QStringList names = RowNames(d);
          // The marker is added only if the "no project" label shows without the retry link, which
          // tells an empty search result from a list that failed to load.
          if (d->Lab_NoProject->isVisibleTo(d) && !d->Lbl_Msg->isVisibleTo(d)) names << QStringLiteral("<no result>");
          found.insert(QString::fromUtf8(search), names);
        }
        d->Btn_Cancel->click();
      },
      Listed);
  ShowPersonalCloudProjectList({});
  ASSERT_TRUE(steps.Done());
  const QList<RowSeen> expected = {
      {"Shop", Share("c1"), "Kc1", "pw", "Unpublish", true},
      {"My shop", "", "", "", "Publish and share", false},
      {"Blog", Share("c3"), "", "", "Unpublish", true},
      {"Old", "", "", "", "Publish and share", false},
  };
  EXPECT_EQ(rows, expected);
  EXPECT_TRUE(selectedOnlyActions);
  EXPECT_EQ(found.value(" sHoP "), QStringList({"Shop", "My shop"}));
  EXPECT_EQ(found.value("blog"), QStringList({"Blog"}));
  EXPECT_EQ(found.value("nothing"), QStringList({"<no result>"}));
  EXPECT_EQ(found.value(""), QStringList({"Shop", "My shop", "Blog", "Old"}));
}

TEST_F(CloudProjectsTest, AFailedListShowsTheRetryLinkAndAClickAsksAgain) {
  // Set before the dialog opens, since the first list request goes out on opening.
  cloud_.FailOn(QStringLiteral("list"), QStringLiteral("down"));
  ModalSteps steps;
  bool link = false;
  int rowsAfterRetry = 0;
  steps.On<TFrm_CloudProjects>(
      [&](TFrm_CloudProjects* d) {
        link = d->Lbl_Msg->isVisibleTo(d) && !d->Lab_NoProject->isVisibleTo(d);
        // The failure is lifted before the click; otherwise the second request would fail as well
        // and no rows would come.
        cloud_.ClearFailures();
        QTest::mouseClick(d->Lbl_Msg, Qt::LeftButton);
        WaitUntil([d] { return d->RowCount() > 0; });
        rowsAfterRetry = d->RowCount();
        EXPECT_FALSE(d->Rect_Msg->isVisibleTo(d));
        d->Btn_Cancel->click();
      },
      Listed);
  ShowPersonalCloudProjectList({});
  ASSERT_TRUE(steps.Done());
  EXPECT_TRUE(link);
  EXPECT_EQ(rowsAfterRetry, 4);
  // One request from opening the dialog and one from the click on the link.
  EXPECT_EQ(cloud_.PublishCalls(), QStringList({"list", "list"}));
}

TEST_F(CloudProjectsTest, PublishAndUnpublishFlipTheRowAndKeepTheOldAddressInTheRecord) {
  ModalSteps steps;
  RowSeen unpublished{}, published{};
  QString keptURL;
  steps.On<TFrm_CloudProjects>(
      [&](TFrm_CloudProjects* d) {
        // Row 0 is already selected on opening, so this is Shop. The same button first unpublishes
        // it and then publishes it again.
        TCloudProjectListBoxItem* row = d->SelectedRow();
        QTest::mouseClick(qobject_cast<QPushButton*>(row->Part(QStringLiteral("btn"))), Qt::LeftButton);
        // The click only sends the request. The row changes when the answer arrives, so the test
        // waits for the record to change before reading the row.
        WaitUntil([d] { return !d->RowInfo(0).PublishedState; });
        unpublished = SeenRow(d, 0);
        // The row shows no address once unpublished, but the record still holds the old one.
        keptURL = d->RowInfo(0).ShareURL;
        // The selected row is fetched again, so the test does not depend on the earlier row widget
        // outliving the change of state.
        QTest::mouseClick(qobject_cast<QPushButton*>(d->SelectedRow()->Part(QStringLiteral("btn"))), Qt::LeftButton);
        WaitUntil([d] { return d->RowInfo(0).PublishedState; });
        published = SeenRow(d, 0);
        d->Btn_Cancel->click();
      },
      Listed);
  ShowPersonalCloudProjectList({});
  ASSERT_TRUE(steps.Done());
  EXPECT_EQ(unpublished, (RowSeen{"Shop", "", "", "", "Publish and share", false}));
  EXPECT_EQ(keptURL, Share("c1"));
  EXPECT_EQ(published, (RowSeen{"Shop", Share("c1"), "Kc1", "pw", "Unpublish", true}));
  EXPECT_EQ(cloud_.PublishCalls(), QStringList({"list", "unpublish:c1", "publish:c1"}));
}

// What a label shows, as a screen reader reads it: markup it renders is gone.
QString Shown(QWidget* ALabel) {
  // A widget without an accessible interface gives an empty string, which cannot match the texts
  // expected below.
  QAccessibleInterface* view = QAccessible::queryAccessibleInterface(ALabel);
  return view != nullptr ? view->text(QAccessible::Name) : QString();
}

TEST_F(CloudProjectsTest, TitlesAndAddressesShowAsTheServiceGaveThemAndDrawnRowsOpenTheirAddress) {
  CloudServiceStandIn::Project p;
  p.cloudID = QStringLiteral("c5");
  p.title = QStringLiteral("a<b>c</b>");
  p.published = true;
  // Both the title and the address contain tags. If a label treated them as markup, the tags would
  // vanish from the accessible text and the comparison would fail.
  p.shareURL = server_.BaseURL() + QStringLiteral("/p/<i>x</i>");
  p.entries.insert(QStringLiteral("project.xml"), "<project/>");
  cloud_.AddProject(p);
  QStringList opened;
  // Records the addresses instead of opening a browser, and returns true to report each one as
  // opened.
  const DesktopOpener previous = SetDesktopOpener([&opened](const QUrl& AUrl) {
    opened << AUrl.toString();
    return true;
  });
  ModalSteps steps;
  QString name, url, copied;
  steps.On<TFrm_CloudProjects>(
      [&](TFrm_CloudProjects* d) {
        // The project was added last, so it is the last row; the ID check makes sure of that
        // before the row is used.
        const int row = d->RowCount() - 1;
        ASSERT_EQ(d->RowInfo(row).ID, QStringLiteral("c5"));
        // Only the selected row has widgets, so it must be selected before Part can return its
        // labels and buttons.
        d->Lst_Project->setCurrentRow(row);
        name = Shown(d->SelectedRow()->Part(QStringLiteral("name")));
        url = Shown(d->SelectedRow()->Part(QStringLiteral("url")));
        QTest::mouseClick(qobject_cast<QPushButton*>(d->SelectedRow()->Part(QStringLiteral("copy"))), Qt::LeftButton);
        copied = QApplication::clipboard()->text();
        // A click on the address of a row drawn without widgets (Blog, the third).
        const QRect third = d->Lst_Project->visualItemRect(d->Lst_Project->item(2));
        // The x position adds up to 410, which falls on the address. The click goes to the
        // viewport because this row has no child widget to take it.
        QTest::mouseClick(d->Lst_Project->viewport(), Qt::LeftButton, {}, QPoint(170 + 90 + 130 + 20, third.center().y()));
        d->Btn_Cancel->click();
      },
      Listed);
  ShowPersonalCloudProjectList({});
  // Restored before the first ASSERT, which may leave the test early, because the recording opener
  // refers to the local list opened.
  SetDesktopOpener(previous);
  ASSERT_TRUE(steps.Done());
  EXPECT_EQ(name, QStringLiteral("a<b>c</b>"));
  EXPECT_EQ(url, p.shareURL);
  EXPECT_EQ(copied, p.shareURL);
  // Exactly one entry: the click on Blog opened its address, and copying the other address opened
  // nothing.
  EXPECT_EQ(opened, QStringList{Share("c3")});
}

// A title longer than its column: the selected row draws it cut with "...",
// as the other rows do, pixel for pixel as a label holding the cut text.
TEST_F(CloudProjectsTest, TheSelectedRowCutsALongTitleWithAnEllipsis) {
  CloudServiceStandIn::Project p;
  p.cloudID = QStringLiteral("c6");
  p.title = QStringLiteral("Customer onboarding journey for the spring release");
  p.entries.insert(QStringLiteral("project.xml"), "<project/>");
  cloud_.AddProject(p);
  ModalSteps steps;
  QImage drawn, expected;
  QString cut;
  steps.On<TFrm_CloudProjects>(
      [&](TFrm_CloudProjects* d) {
        const int row = d->RowCount() - 1;
        ASSERT_EQ(d->RowInfo(row).ID, QStringLiteral("c6"));
        d->Lst_Project->setCurrentRow(row);
        ASSERT_NE(d->SelectedRow(), nullptr);
        auto* name = qobject_cast<QLabel*>(d->SelectedRow()->Part(QStringLiteral("name")));
        ASSERT_NE(name, nullptr);
        // The label keeps the full text and shortens it only when painting, so reading its text
        // cannot reveal the cut.
        ASSERT_EQ(name->text(), p.title) << "the row keeps the whole title";
        // Computed from the label's own font and inner width, so the expected cut follows whatever
        // font the machine uses.
        cut = name->fontMetrics().elidedText(p.title, Qt::ElideRight, name->contentsRect().width());
        // If the title fitted its column there would be no ellipsis, and the image comparison
        // would prove nothing.
        ASSERT_NE(cut, p.title) << "the title is longer than its column";
        // Shares the parent and geometry of the real label, so it inherits the same look and the
        // text is the only thing that could differ.
        QLabel reference(cut, name->parentWidget());
        reference.setGeometry(name->geometry());
        reference.show();
        // Both images are brought to the same pixel format, so that the comparison is about
        // colours and not about how they are stored.
        drawn = name->grab().toImage().convertToFormat(QImage::Format_RGB32);
        expected = reference.grab().toImage().convertToFormat(QImage::Format_RGB32);
        d->Btn_Cancel->click();
      },
      Listed);
  ShowPersonalCloudProjectList({});
  ASSERT_TRUE(steps.Done());
  // Saved before the comparison, so the picture is there to look at when the images differ.
  drawn.save(OutputFolder() + QStringLiteral("/cloud_selected_row_title.png"));
  EXPECT_FALSE(drawn.isNull());
  EXPECT_EQ(drawn, expected) << "drawn as \"" << cut.toStdString() << "\"";
}

// Pixels of a cell that differ clearly from its most common colour: the ink
// of its text.
int InkIn(const QImage& AImage, const QRect& ACell) {
  QHash<QRgb, int> counts;
  for (int y = ACell.top(); y <= ACell.bottom(); ++y) {
    for (int x = ACell.left(); x <= ACell.right(); ++x) ++counts[AImage.pixel(x, y)];
  }
  QRgb ground = 0;
  // Starts below any possible count, so the first colour looked at always replaces it.
  int most = -1;
  for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
    if (it.value() > most) {
      most = it.value();
      ground = it.key();
    }
  }
  int ink = 0;
  for (int y = ACell.top(); y <= ACell.bottom(); ++y) {
    for (int x = ACell.left(); x <= ACell.right(); ++x) {
      const QRgb c = AImage.pixel(x, y);
      if (qAbs(qGray(c) - qGray(ground)) > 60) ++ink;
    }
  }
  return ink;
}

// A row chosen with the mouse draws its texts and its buttons at once, and a
// click on one of its buttons reaches it.
TEST_F(CloudProjectsTest, ARowClickedWithTheMouseIsDrawnAndItsButtonsAnswer) {
  ModalSteps steps;
  int inkBefore = -1, inkAfter = -1;
  QString copied;
  steps.On<TFrm_CloudProjects>(
      [&](TFrm_CloudProjects* d) {
        // Emptied first, so an address found there later can only come from the click on the copy
        // button.
        QApplication::clipboard()->clear();
        QWidget* viewport = d->Lst_Project->viewport();
        const QRect third = d->Lst_Project->visualItemRect(d->Lst_Project->item(2));
        // A fixed strip of the row where the title is drawn. The same strip is measured before and
        // after the selection.
        const QRect nameCell(third.left() + 8, third.top(), 150, third.height());
        inkBefore = InkIn(viewport->grab().toImage(), nameCell);
        QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(third.left() + 20, third.center().y()));
        QTRY_VERIFY_WITH_TIMEOUT(d->Lst_Project->currentRow() == 2, 10000);
        // Grabbed as soon as the row is current, with no further wait, because the title must be
        // drawn at once.
        inkAfter = InkIn(viewport->grab().toImage(), nameCell);
        // The copy button of that row, as the mouse finds it on the list.
        QWidget* copy = d->SelectedRow() != nullptr ? d->SelectedRow()->Part(QStringLiteral("copy")) : nullptr;
        QWidget* hit = nullptr;
        if (copy != nullptr && copy->isVisible()) {
          const QPoint at = copy->mapTo(viewport, copy->rect().center());
          // Asks the viewport which widget lies at the button's centre and clicks that one. If
          // something covered the button, or there were no button, the clipboard would stay empty
          // and the last expectation would fail.
          hit = viewport->childAt(at);
          if (hit != nullptr) QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(viewport, at));
        }
        copied = QApplication::clipboard()->text();
        d->Btn_Cancel->click();
      },
      Listed);
  ShowPersonalCloudProjectList({});
  ASSERT_TRUE(steps.Done());
  // The counters start at -1, so this also fails if the step never measured anything.
  EXPECT_GT(inkBefore, 20) << "the row draws its title before it is chosen";
  EXPECT_GT(inkAfter, 20) << "the chosen row draws its title";
  EXPECT_EQ(copied, Share("c3"));
}

TEST_F(CloudProjectsTest, ThePasswordCopyAndHistoryActionsDrawPicturesOfTheirOwn) {
  ModalSteps steps;
  QList<QImage> drawn;
  steps.On<TFrm_CloudProjects>(
      [&](TFrm_CloudProjects* d) {
        for (const char* name : {"key", "copy", "reversion"}) {
          QWidget* button = d->SelectedRow()->Part(QLatin1String(name));
          drawn << button->grab().toImage().convertToFormat(QImage::Format_RGB32);
        }
        d->Btn_Cancel->click();
      },
      Listed);
  ShowPersonalCloudProjectList({});
  ASSERT_TRUE(steps.Done());
  ASSERT_EQ(drawn.size(), 3);
  for (int i = 0; i < 3; ++i) {
    // Compares each pair once: 0 with 1, 0 with 2, and 1 with 2.
    for (int j = i + 1; j < 3; ++j) EXPECT_NE(drawn[i], drawn[j]) << "actions " << i << " and " << j << " look alike";
  }
}

TEST(CloudProjectVersions, TheUpgradeQuestionComparesDottedNumbers) {
  struct Case {
    const char* version;
    const char* pageVersion;
    bool asks;
  };
  // A project counts as old only if both numbers are low: 2.0 with 4.1 asks, while 2.0.1 with 4.1
  // or 2.0 with 10.0 does not. The tens catch a comparison as text, where "10.0" would sort before
  // "2.0" and "4.1". Empty versions count as old.
  const Case cases[] = {{"2.0", "4.1", true},   {"10.0", "4.1", false}, {"2.0", "10.0", false},
                        {"1.9", "4.0", true},   {"2.0.1", "4.1", false}, {"", "", true}};
  for (const Case& c : cases) {
    EXPECT_EQ(IsOldCloudProject(QString::fromUtf8(c.version), QString::fromUtf8(c.pageVersion)), c.asks)
        << c.version << " / " << c.pageVersion;
  }
}

TEST_F(CloudProjectsTest, AnOldProjectAsksBeforePublishingAndCancelSendsNothing) {
  ModalSteps steps;
  steps.On<TFrm_CloudProjects>(
      [&](TFrm_CloudProjects* d) {
        d->Lst_Project->setCurrentRow(3);
        // The click brings up the question, which the answer queued below closes. Only then does
        // the step go on to cancel the list.
        QTest::mouseClick(qobject_cast<QPushButton*>(d->SelectedRow()->Part(QStringLiteral("btn"))), Qt::LeftButton);
        d->Btn_Cancel->click();
      },
      Listed);
  // This answer declines, so the only call the service sees is the list request.
  steps.Answer(2);
  ShowPersonalCloudProjectList({});
  ASSERT_TRUE(steps.Done());
  ASSERT_EQ(steps.alerts.size(), 1);
  EXPECT_TRUE(steps.alerts[0].startsWith(QStringLiteral("The cloud project that you are going to publish is too old.")));
  EXPECT_EQ(cloud_.PublishCalls(), QStringList({"list"}));
}

TEST_F(CloudProjectsTest, DeleteNeedsTheWordAndSelectsTheNewLastRow) {
  ModalSteps steps;
  QStringList left;
  int selected = -1;
  steps.On<TFrm_CloudProjects>(
      [&](TFrm_CloudProjects* d) {
        d->Lst_Project->setCurrentRow(3);
        QTest::keyClick(d, Qt::Key_Delete);  // answered "remove": refused
        // Each key press opens an input window, and the two steps queued below answer them in this
        // order.
        QTest::keyClick(d, Qt::Key_Delete);  // answered "delete"
        WaitUntil([d] { return d->RowCount() == 3; });
        left = RowNames(d);
        // Row 3 is gone, so the selection has to move up to row 2, now the last one.
        selected = d->Lst_Project->currentRow();
        d->Btn_Cancel->click();
      },
      Listed);
  // "Delete" with a capital is accepted, so case does not matter in the typed word.
  for (const char* typed : {"remove", "Delete"}) {
    steps.On<TFrm_Input>([typed](TFrm_Input* input) {
      input->Edit()->setText(QString::fromUtf8(typed));
      // Both windows are confirmed in the same way, so the first is refused for its word and not
      // because it was cancelled.
      input->done(1);
    });
  }
  ShowPersonalCloudProjectList({});
  ASSERT_TRUE(steps.Done());
  EXPECT_EQ(left, QStringList({"Shop", "My shop", "Blog"}));
  EXPECT_EQ(selected, 2);
  EXPECT_EQ(cloud_.PublishCalls(), QStringList({"list", "delete:c4"}));
  EXPECT_EQ(cloud_.Find(QStringLiteral("c4")), nullptr);
}

TEST_F(CloudProjectsTest, ReturnWithoutARowDoesNothing) {
  ModalSteps steps;
  bool open = false;
  steps.On<TFrm_CloudProjects>(
      [&](TFrm_CloudProjects* d) {
        d->Lst_Project->clearSelection();
        // clearSelection alone leaves the current row as it was, so the current row has to be
        // unset too.
        d->Lst_Project->setCurrentRow(-1);
        QTest::keyClick(d, Qt::Key_Return);
        QTest::keyClick(d, Qt::Key_Delete);
        // Neither key may close the list or put another modal window on top of it.
        open = d->isVisible() && QApplication::activeModalWidget() == d;
        d->Btn_Cancel->click();
      },
      Listed);
  ShowPersonalCloudProjectList({});
  ASSERT_TRUE(steps.Done());
  EXPECT_TRUE(open);
  EXPECT_EQ(cloud_.PublishCalls(), QStringList({"list"}));
}

TEST_F(CloudProjectsTest, ADownloadWritesTheFileAndHandsItBackAndADroppedOneLeavesNothing) {
  struct Case {
    const char* name;
    bool drop;
  };
  // Both cases share one fixture, so failures are cleared and a new folder is made for each round.
  for (const Case c : {Case{"whole", false}, Case{"dropped", true}}) {
    SCOPED_TRACE(c.name);
    cloud_.ClearFailures();
    if (c.drop) cloud_.FailOn(QStringLiteral("file"), QString());
    const QString folder = MakeTempFolder(QStringLiteral("dl"));
    const QString target = folder + QStringLiteral("/Shop.tvlp");
    ModalSteps steps;
    QString proposed;
    steps.On<TFrm_CloudProjects>(
        [&](TFrm_CloudProjects* d) {
          d->Lst_Project->setCurrentRow(0);
          // Return on a row starts its download, which first opens the file dialog handled by the
          // next step.
          QTest::keyClick(d, Qt::Key_Return);
        },
        Listed);
    steps.On<QFileDialog>([&](QFileDialog* f) {
      // Read before the step changes the selection, so it is the name the program suggested from
      // the title.
      proposed = QFileInfo(f->selectedFiles().value(0)).fileName();
      f->setDirectory(folder);
      f->selectFile(target);
      // accept is protected in QFileDialog but public in QDialog. The call is virtual, so the file
      // dialog's own version still runs.
      static_cast<QDialog*>(f)->accept();
    });
    if (c.drop) {
      steps.Answer(1);
      // After a failure the list stays open. This second step waits until it is enabled again and
      // then closes it.
      steps.On<TFrm_CloudProjects>([](TFrm_CloudProjects* d) { d->Btn_Cancel->click(); },
                                   [](TFrm_CloudProjects* d) { return d->Lst_Project->isEnabled(); });
    } else {
      // Agrees to open the file. No step cancels the list in this case: it closes by itself and
      // hands the path to the callback.
      steps.Answer(6);
    }
    QString handed;
    ShowPersonalCloudProjectList([&](const QString& AFile) { handed = AFile; });
    ASSERT_TRUE(steps.Done());
    EXPECT_EQ(proposed, QStringLiteral("Shop.tvlp"));
    if (c.drop) {
      EXPECT_EQ(steps.alerts, QStringList{QStringLiteral("Failed to download.")});
      // Hidden files are included, so a partial download left under a dotted name would be noticed
      // as well.
      EXPECT_TRUE(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty());
      EXPECT_TRUE(handed.isEmpty());
    } else {
      EXPECT_EQ(steps.alerts, QStringList{QStringLiteral("Downloaded. Open it now?")});
      EXPECT_EQ(handed, target);
      EXPECT_EQ(StandInUnzip(ReadFileBytes(target)).value(0).first, QStringLiteral("project.xml"));
    }
  }
}

TEST(CloudProjectFileNames, TitlesBecomeSafeFileNames) {
  EXPECT_EQ(SafeProjectFileName(QStringLiteral("Shop")), QStringLiteral("Shop"));
  // Dots and slashes are both removed, so a title cannot point to another folder.
  EXPECT_EQ(SafeProjectFileName(QStringLiteral("../../etc/passwd")), QStringLiteral("etcpasswd"));
  // Nothing is left of this title once its dots are gone, so a fixed name takes its place.
  EXPECT_EQ(SafeProjectFileName(QStringLiteral("..")), QStringLiteral("project"));
  // Once the escapes are resolved, the pattern matches a backslash, slash, colon, star or question
  // mark.
  EXPECT_FALSE(SafeProjectFileName(QStringLiteral("a\\b:c*?")).contains(QRegularExpression(QStringLiteral("[\\\\/:*?]"))));
}

}  // namespace
}  // namespace tavlo::test
