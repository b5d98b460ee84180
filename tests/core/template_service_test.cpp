/*
 * Tests the template helpers: the version check, the opening of web addresses and the manager used
 * when no service is registered. The opener and the manager are process-wide, so each test that
 * replaces one puts the former state back.
 */
#include <gtest/gtest.h>

#include <QUrl>

#include "core/template_service.h"
#include "foundation/shell.h"
#include "support/fake_template_manager.h"

namespace tavlo::test {
namespace {

TEST(TemplateService, VersionsCompareAsNumbers) {
  struct Case {
    const char* project;
    const char* page;
    bool supported;
  };
  // As text "2.10" would sort before "2.9", but as numbers it is newer and refused. A missing
  // minor part is accepted, while a third part, a leading space or a non-number is not.
  for (const Case& c : {Case{"2.9", "5.3", true}, Case{"2.8", "5.0", true}, Case{"2", "5", true},
                        Case{"2.10", "5.3", false}, Case{"10.0", "5.3", false}, Case{"2.9", "5.10", false},
                        Case{"2.9", "10.0", false}, Case{"2.9.1", "5.3", false}, Case{"x", "5.3", false},
                        Case{"", "5.3", false}, Case{"2.9", " 5.3", false}}) {
    EXPECT_EQ(IsTemplateVersionSupported(QString::fromLatin1(c.project), QString::fromLatin1(c.page)), c.supported)
        << c.project << " / " << c.page;
  }
}

TEST(TemplateService, OnlyWebAddressesAreOpened) {
  QList<QUrl> opened;
  const DesktopOpener previous = SetDesktopOpener([&](const QUrl& url) {
    opened << url;
    return true;
  });
  struct Case {
    const char* address;
    bool opens;
  };
  for (const Case& c : {Case{"https://templates.test/p/1", true}, Case{"HTTP://templates.test/p", true},
                        Case{"file:///etc/passwd", false}, Case{"mailto:someone@templates.test", false},
                        Case{"/usr/bin/xterm", false}, Case{"javascript:alert(1)", false},
                        Case{"https://", false}, Case{"", false}}) {
    opened.clear();
    EXPECT_EQ(OpenTemplateAddress(QString::fromLatin1(c.address)), c.opens) << c.address;
    EXPECT_EQ(opened.size(), c.opens ? 1 : 0) << c.address;
  }
  // The installed opener refers to the local list, so it must not outlive this test.
  SetDesktopOpener(previous);
}

TEST(TemplateService, WithoutAServiceNothingIsListedAndUploadsAreRefused) {
  EXPECT_FALSE(GetTemplateManager().IsAvailable());
  EXPECT_TRUE(GetTemplateManager().Templates().isEmpty());
  int answers = 0;
  TTemplateResult answer;
  GetTemplateManager().Upload(nullptr, QStringLiteral("a.zip"),
                              [&](const QString&, const QString&, const TTemplateResult& r) {
                                ++answers;
                                answer = r;
                              },
                              {});
  // The refusal arrives through the callback before Upload returns, exactly once, with a code
  // other than 0.
  EXPECT_EQ(answers, 1);
  EXPECT_NE(answer.Code, 0);
  {
    // The fake is in force only while it lives, so leaving this block brings the unavailable
    // manager back.
    FakeTemplateManager fake;
    fake.categories = {{3, QStringLiteral("Shops")}};
    EXPECT_TRUE(GetTemplateManager().IsAvailable());
    EXPECT_EQ(FindTemplateCategoryID(TTemplateCategoryKind::tcTemplate, QStringLiteral("Shops")), 3);
    EXPECT_EQ(FindTemplateCategoryID(TTemplateCategoryKind::tcTemplate, QStringLiteral("Other")), -1);
  }
  EXPECT_FALSE(GetTemplateManager().IsAvailable());
}

}  // namespace
}  // namespace tavlo::test
