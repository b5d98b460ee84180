/*
 * Tests three event paths of the application: creation handlers bound on nested groups, a
 * component's external link handed through the manager to the window, and the choice between
 * opening, asking and refusing for a link. A recorder takes the place of the desktop opener and
 * keeps the URLs as text, so no browser or mail program starts. The link cases pair it with a
 * modal recorder that answers the question, and compare result, question and opened URLs.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QUrl>

#include "app/external_link.h"
#include "app/main_form.h"
#include "app/main_manager.h"
#include "components/group_test_support.h"
#include "foundation/shell.h"
#include "modal_recorder.h"
#include "support/test_environment.h"

namespace tavlo::app {
namespace {

// Records what would have been handed to the desktop.
class DesktopRecorder {
 public:
  // The lambda holds this, so the recorder must stay in place while installed. Returning true
  // reports each opening as successful.
  DesktopRecorder() {
    previous_ = SetDesktopOpener([this](const QUrl& url) {
      opened << url.toString();
      return true;
    });
  }
  // Putting the previous opener back keeps the lambda from being called with a dead recorder.
  ~DesktopRecorder() { SetDesktopOpener(previous_); }
  QStringList opened;

 private:
  DesktopOpener previous_;
};

class ComponentEventsTest : public test::GroupTest {};

TEST_F(ComponentEventsTest, NestedGroupsAreBoundAtAnyDepthWithTheFlag) {
  TFeskGroup* outer = AddGroup(root);
  TFeskGroup* inner = AddGroup(outer);
  TFeskGroup* innermost = AddGroup(inner);
  AddCom(innermost);
  const QList<TFeskGroup*> nested = {outer, inner, innermost};
  for (bool recursive : {false, true}) {
    // Each group's own handler until the window binds it.
    int unbound = 0;
    // The handlers are installed afresh in each pass, so the count starts from a known state:
    // without the flag all 3 calls still reach them, with it none does.
    for (TFeskGroup* group : nested) {
      group->SetOnComCreated([&](TFeskGroup*, TFeskComponent*, bool) { ++unbound; });
    }
    TFrm_Main form;
    form.BindComEvents(root, recursive);
    for (TFeskGroup* group : nested) {
      group->OnComCreated()(group, AddGroup(root), false);
    }
    EXPECT_EQ(unbound, recursive ? 0 : 3) << recursive;
  }
}

TEST_F(ComponentEventsTest, AComponentsExternalLinkOpensThroughTheWindow) {
  DesktopRecorder desktop;
  TFrm_Main form;
  TMainManager manager(form);
  TFeskComponent* com = AddCom(root);
  com->SetExternalURL(QStringLiteral("https://example.org/deep"));
  manager.OnTriggerExternalLinkEvent(com);
  EXPECT_EQ(desktop.opened, QStringList{QStringLiteral("https://example.org/deep")});
}

TEST(ExternalLinks, WebAndMailOpenOthersAskFirstAndProgramsNever) {
  const QString folder = test::MakeTempFolder(QStringLiteral("links"));
  const QString document = folder + QStringLiteral("/notes.pdf");
  test::WriteFileBytes(document, "%PDF-1.4");
  const QString tool = folder + QStringLiteral("/tool");
  test::WriteFileBytes(tool, "#!/bin/sh\necho hi\n");
  QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  const QString documentURL = QUrl::fromLocalFile(document).toString();

  constexpr int kYes = 6, kNo = 7;
  // The answer is given only if a question appears. The web and mail rows carry kNo and still
  // expect Opened, which proves that no question decided them; the two Refused rows carry kYes and
  // still open nothing.
  const struct {
    QString link;
    int answer;
    TExternalLinkResult result;
    bool asked;
    QStringList opened;
  } cases[] = {
      {QStringLiteral("https://example.org/a"), kNo, TExternalLinkResult::Opened, false, {QStringLiteral("https://example.org/a")}},
      {QStringLiteral("http://example.org/b"), kNo, TExternalLinkResult::Opened, false, {QStringLiteral("http://example.org/b")}},
      {QStringLiteral("mailto:team@example.org"), kNo, TExternalLinkResult::Opened, false, {QStringLiteral("mailto:team@example.org")}},
      {documentURL, kNo, TExternalLinkResult::Declined, true, {}},
      {documentURL, kYes, TExternalLinkResult::Opened, true, {documentURL}},
      {QStringLiteral("ftp://example.org/f"), kNo, TExternalLinkResult::Declined, true, {}},
      {QUrl::fromLocalFile(tool).toString(), kYes, TExternalLinkResult::Refused, true, {}},
      {QStringLiteral("file:///tmp/setup.exe"), kYes, TExternalLinkResult::Refused, true, {}},
      {QStringLiteral("  "), kYes, TExternalLinkResult::Empty, false, {}},
  };
  for (const auto& c : cases) {
    // Fresh recorders for each case, so neither list carries entries over from the case before.
    DesktopRecorder desktop;
    test::ModalRecorder modals(c.answer);
    EXPECT_EQ(OpenExternalLink(c.link), c.result) << c.link.toStdString();
    EXPECT_EQ(!modals.shown.isEmpty(), c.asked) << c.link.toStdString();
    EXPECT_EQ(desktop.opened, c.opened) << c.link.toStdString();
  }
}

}  // namespace
}  // namespace tavlo::app
