/*
 * Checks how the options of an HTML export are written as JSON, read from the stored settings,
 * edited in a frame and submitted from a modal share dialog. Values go from the application-wide
 * records into a THtmlOptions, through Init or through the frame, and SaveOptions takes the
 * frame's values back to the records. Tests therefore fill the records first and create the frame
 * or call Init afterwards. The share tests queue their key presses before ShowModal blocks, and
 * check the result, the toasts and the submitted values once it has returned.
 */
#include "export/html_options.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include "export/html_options_frame.h"
#include "export/share_options_form.h"
#include "export_test_support.h"
#include "foundation/app_option.h"
#include "toolkit/prompt_windows.h"

namespace tavlo::test {
namespace {

class HtmlOptionsTest : public ::testing::Test {
 protected:
  // The literal texts compared below come from the installed table, so it is in place before the
  // first test. ShareOptionsTest inherits this pair, so its suite installs and forgets the table
  // again.
  static void SetUpTestSuite() { InstallMessageStrs(BuiltInTable(2)); }
  static void TearDownTestSuite() { ForgetInstalledTexts(); }
  // The option records outlive a test; without the reset, settings written by one test would be
  // read by the next.
  void TearDown() override { ResetAppOption(); }
};

TEST_F(HtmlOptionsTest, TheRecordIsWrittenAsOneLineInTheFixedOrder) {
  THtmlOptions options;
  options.ShowControlPanel = true;
  options.ShowQRCode = true;
  options.ShowInvitationInfo = true;
  // The text has no place for the alpha byte: 0x80FF0A0B is written as #FF0A0B.
  options.BackgroundColor = 0x80FF0A0B;
  options.BrowserIcon = QStringLiteral("/icons/launcher.png");
  options.HintLinks = true;
  options.IsShowPreviewTools = true;
  // Neighbouring keys get different values, so a mix-up shows: hoverShowLinks is true while
  // hoverShowRemarks stays false.
  options.DisplayLinkWhenMouseOver = true;
  options.DisplayRemarkFlag = true;
  // Comparing the whole line pins the key order, the missing spaces and the unquoted booleans,
  // which a comparison of parsed objects would let pass.
  EXPECT_EQ(options.ToJSONString(),
            QStringLiteral(R"({"logo":"","background":"#FF0A0B","shell":"","showControlPanel":true,"iOSGuide":false,)"
                           R"("alwaysShowLinks":false,"hoverShowLinks":true,"hoverShowRemarks":false,"showComments":false,)"
                           R"("showQRCode":true,"hintLinks":true,"scrollRemarks":false,"isShowAllPageNode":false,)"
                           R"("isShowPreviewTools":true,"showRemarkFlag":true})"))
      << "the icon and the invitation stay out of the text";
  // The quote inside the address has to come out with a backslash, or the JSON string would end
  // early. In the raw literal below, backslash and quote stand for themselves.
  options.LogoURL = QStringLiteral("https://example.test/a\"b.png");
  options.ShellOS = QStringLiteral("iPhone");
  EXPECT_TRUE(options.ToJSONString().startsWith(
      QStringLiteral(R"({"logo":"https://example.test/a\"b.png","background":"#FF0A0B","shell":"iPhone",)")));
}

TEST_F(HtmlOptionsTest, ColoursReadRedFirstWithTwoDecimalsOfAlpha) {
  struct Case {
    TAlphaColor color;
    bool alpha;
    const char* text;
  };
  // Colours are stored as alpha, red, green, blue: in 0xFF1A2B3C red is 0x1A = 26, green 0x2B = 43
  // and blue 0x3C = 60. An alpha of 0x80 is 128, and 128 / 255 = 0.502 is written as 0.50. Without
  // the alpha form the transparency is dropped, so 0x00ABCDEF still gives its full colour.
  const Case cases[] = {
      {0xFF1A2B3C, false, "#1A2B3C"},
      {0xFF1A2B3C, true, "rgba(26,43,60,1.00)"},
      {0x80000000, true, "rgba(0,0,0,0.50)"},
      {0x00ABCDEF, false, "#ABCDEF"},
      {0x00000000, true, "rgba(0,0,0,0.00)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(THtmlOptions::CoverColorToString(c.color, c.alpha), QString::fromLatin1(c.text)) << c.text;
  }
}

TEST_F(HtmlOptionsTest, InitReadsTheSettingsAndKeepsTheIconAndTheLogo) {
  struct Case {
    TFeskPlatform platform;
    TShellOS shell;
    const char* name;
  };
  // A device name needs both values: the platform decides between phone and tablet, the shell
  // between the two systems. The other platforms give an empty name with either shell.
  const Case cases[] = {
      {TFeskPlatform::MtMobile, TShellOS::SoIOS, "iPhone"},   {TFeskPlatform::MtMobile, TShellOS::SoAndroid, "Android"},
      {TFeskPlatform::MtPad, TShellOS::SoIOS, "iPad"},        {TFeskPlatform::MtPad, TShellOS::SoAndroid, "Tablet"},
      {TFeskPlatform::MtWeb, TShellOS::SoIOS, ""},            {TFeskPlatform::MtDesktop, TShellOS::SoAndroid, ""},
      {TFeskPlatform::MtBlank, TShellOS::SoIOS, ""},          {TFeskPlatform::MtCustom, TShellOS::SoAndroid, ""},
  };
  TExportData& data = GetAppOption().ExportData();
  TPreviewData& preview = GetAppOption().Preview();
  data.IsHtmlShowControllerPanel = true;
  data.IsHtmlShowQRCode = false;
  data.IsHtmlShowAllPageNode = true;
  // The two toolbar settings are set to opposite values, so reading the wrong one fails the check.
  // After the loop they are swapped, which rules out a fixed result.
  data.IsHtmlShowPreviewTools = false;
  data.IsAppShowPreviewTools = true;
  preview.PreviewBackgroundColor = 0xFF102030;
  preview.IsPreviewDisplayRemark = true;
  preview.IsScrollComments = true;
  for (const Case& c : cases) {
    THtmlOptions options;
    // The old name must be overwritten even where the platform has none, or a reused record would
    // keep the device of an earlier export.
    options.ShellOS = QStringLiteral("stale");
    options.BrowserIcon = QStringLiteral("/kept.png");
    options.LogoURL = QStringLiteral("https://example.test/logo.png");
    options.Init(c.shell, c.platform);
    EXPECT_EQ(options.ShellOS, QString::fromLatin1(c.name));
    EXPECT_EQ(options.BrowserIcon, QStringLiteral("/kept.png"));
    EXPECT_EQ(options.LogoURL, QStringLiteral("https://example.test/logo.png"));
    EXPECT_TRUE(options.ShowControlPanel);
    EXPECT_FALSE(options.ShowQRCode);
    EXPECT_TRUE(options.IsShowAllPageNode);
    EXPECT_TRUE(options.IsShowPreviewTools) << "the viewer program's toolbar choice, not the HTML one";
    EXPECT_EQ(options.BackgroundColor, 0xFF102030u);
    EXPECT_TRUE(options.DisplayRemarkWhenMouseOver);
    EXPECT_TRUE(options.ScrollRemarks);
  }
  data.IsAppShowPreviewTools = false;
  data.IsHtmlShowPreviewTools = true;
  THtmlOptions options;
  options.Init(TShellOS::SoIOS, TFeskPlatform::MtMobile);
  EXPECT_FALSE(options.IsShowPreviewTools);
}

TEST_F(HtmlOptionsTest, TheFrameShowsItsRowsByPlatformAndMode) {
  struct Case {
    TFeskPlatform platform;
    bool online;
    bool ios, qr, password;
  };
  // In these rows the iOS guide follows the platform, the password follows the online mode, and
  // the QR code needs both: MtWeb online shows the password but no QR code.
  const Case cases[] = {
      {TFeskPlatform::MtMobile, false, true, false, false}, {TFeskPlatform::MtMobile, true, true, true, true},
      {TFeskPlatform::MtPad, true, true, true, true},       {TFeskPlatform::MtWeb, true, false, false, true},
      {TFeskPlatform::MtWeb, false, false, false, false},   {TFeskPlatform::MtDesktop, true, false, false, true},
  };
  for (const Case& c : cases) {
    // Packs both inputs into one number for the failure message: a platform value of 2 with online
    // mode on is traced as 21.
    SCOPED_TRACE(static_cast<int>(c.platform) * 10 + c.online);
    QWidget host;
    // The host owns the frame and deletes it at the end of the round. isVisible() is true only
    // when the parents are shown too, so the host is shown before the checks.
    auto* frame = new TFrm_HtmlOptions(&host);
    frame->SetProjectPlatform(c.platform);
    frame->SetIsOnline(c.online);
    host.show();
    EXPECT_EQ(frame->Chk_ShowiOSGuide->isVisible(), c.ios);
    EXPECT_EQ(frame->Chk_ShowQRCode->isVisible(), c.qr);
    EXPECT_EQ(frame->Edt_Password->isVisible(), c.password);
    EXPECT_TRUE(frame->Chk_ShowControlPanel->isVisible());
    EXPECT_EQ(frame->Chk_ShowiOSGuide->text(), QStringLiteral("Show installation guide when opened in iOS"));
  }
  // The thirteenth character is refused as it is typed.
  TFrm_HtmlOptions frame;
  frame.SetIsOnline(true);
  frame.show();
  QTest::keyClicks(frame.Edt_Password, QStringLiteral("abcdefghijklm"));
  EXPECT_EQ(frame.GetSharePassword(), QStringLiteral("abcdefghijkl"));
}

TEST_F(HtmlOptionsTest, TheFrameGivesTheShellAndTheBoxesAndStoresThemWithTheHiddenValuesUnchanged) {
  TExportData& data = GetAppOption().ExportData();
  // The shell name, the colour and the invitation flag are given values that can be recognised
  // after SaveOptions, which must not replace them with the frame's own.
  data.HtmlShellOS = QStringLiteral("Android");
  data.HtmlBackgroundColor = 0xFF445566;
  data.IsHtmlShowInvitationInfo = true;
  data.IsHtmlShowControllerPanel = true;
  TPreviewData& preview = GetAppOption().Preview();
  preview.IsPreviewDisplayLinkArea = true;
  preview.IsPreviewLinkAreaWhenHover = false;
  preview.IsPreviewDisplayRemark = true;
  preview.IsPreviewDisplayCommentComs = false;
  struct Case {
    TFeskPlatform platform;
    TShellOS shell;
    const char* name;
  };
  // The frame names more platforms than Init does: desktop and web get a name here, where Init
  // leaves the text empty. The stored "Android" has no influence on any row.
  const Case cases[] = {
      {TFeskPlatform::MtDesktop, TShellOS::SoIOS, "desktop"}, {TFeskPlatform::MtWeb, TShellOS::SoAndroid, "web"},
      {TFeskPlatform::MtPad, TShellOS::SoAndroid, "Tablet"},  {TFeskPlatform::MtMobile, TShellOS::SoIOS, "iPhone"},
      {TFeskPlatform::MtCustom, TShellOS::SoIOS, ""},
  };
  for (const Case& c : cases) {
    TFrm_HtmlOptions frame(nullptr, c.shell);
    frame.SetProjectPlatform(c.platform);
    THtmlOptions options;
    frame.GetHtmlOptions(options);
    EXPECT_EQ(options.ShellOS, QString::fromLatin1(c.name));
    EXPECT_TRUE(options.ShowControlPanel);
    // Follows from the two link settings above: the link areas are displayed and the hover setting
    // is off.
    EXPECT_TRUE(options.AlwayDisplayLink);
    EXPECT_EQ(options.BrowserIcon, frame.IconPath());
    // The stored flag is true, yet it is not handed over with the options; it is only preserved in
    // the record.
    EXPECT_FALSE(options.ShowInvitationInfo);
  }
  TFrm_HtmlOptions frame;
  frame.SetProjectPlatform(TFeskPlatform::MtMobile);
  frame.Chk_ShowControlPanel->setChecked(false);
  frame.Chk_ShowAllPages->setChecked(true);
  frame.SaveOptions();
  EXPECT_FALSE(data.IsHtmlShowControllerPanel);
  EXPECT_TRUE(data.IsHtmlShowAllPageNode);
  EXPECT_EQ(data.HtmlShellOS, QStringLiteral("Android"));
  EXPECT_EQ(data.HtmlBackgroundColor, 0xFF445566u);
  EXPECT_TRUE(data.IsHtmlShowInvitationInfo);
  EXPECT_EQ(data.HtmlBrowserIcon, frame.IconPath());
  EXPECT_TRUE(preview.IsPreviewDisplayLinkArea);
  EXPECT_FALSE(preview.IsPreviewLinkAreaWhenHover);
  EXPECT_TRUE(preview.IsPreviewDisplayRemark);
  EXPECT_FALSE(preview.IsPreviewDisplayCommentComs);
}

TEST_F(HtmlOptionsTest, ThePickedPictureIsFittedIntoATransparentSquareAndEveryNewFrameHasItsOwnFile) {
  const QString folder = MakeTempFolder(QStringLiteral("icons"));
  // A picture of 100 by 50 fits a square of 256 when scaled by 2.56, which gives 256 by 128. That
  // leaves (256 - 128) / 2 = 64 clear rows above and below, so red covers rows 64 to 191.
  QImage red(100, 50, QImage::Format_ARGB32);
  red.fill(QColor(255, 0, 0));
  ASSERT_TRUE(red.save(folder + QStringLiteral("/red.png")));

  TFrm_HtmlOptions first;
  TFrm_HtmlOptions second;
  EXPECT_NE(first.IconPath(), second.IconPath()) << "no stored path: a temporary file each";
  EXPECT_TRUE(first.IconPath().endsWith(QStringLiteral(".png")));
  for (const TFrm_HtmlOptions* frame : {&first, &second}) {
    const QImage own(frame->IconPath());
    EXPECT_EQ(own.size(), QSize(256, 256)) << "the frame's own picture is written at once";
  }
  first.LoadIcon(folder + QStringLiteral("/red.png"));
  const QImage icon(first.IconPath());
  ASSERT_EQ(icon.size(), QSize(256, 256));
  struct Probe {
    QPoint at;
    QRgb rgba;
  };
  // The opaque points include two that lie 2 pixels inside opposite corners of the band, at row 66
  // = 64 + 2 and row 189 = 191 - 2. Rows 60 and 196 lie just outside it. The small distance keeps
  // smoothing at the edges out of the result.
  const Probe probes[] = {
      {{128, 128}, qRgba(255, 0, 0, 255)}, {{2, 66}, qRgba(255, 0, 0, 255)},   {{253, 189}, qRgba(255, 0, 0, 255)},
      {{128, 10}, qRgba(0, 0, 0, 0)},      {{128, 60}, qRgba(0, 0, 0, 0)},     {{128, 196}, qRgba(0, 0, 0, 0)},
      {{128, 250}, qRgba(0, 0, 0, 0)},
  };
  for (const Probe& p : probes) {
    const QRgb got = icon.pixel(p.at);
    EXPECT_EQ(qAlpha(got), qAlpha(p.rgba)) << p.at.x() << "," << p.at.y();
    // Colour is compared only where the pixel is opaque; a fully transparent pixel shows none, so
    // its colour bytes do not matter.
    if (qAlpha(p.rgba) != 0) {
      EXPECT_EQ(got, p.rgba) << p.at.x() << "," << p.at.y();
    }
  }
  // A picture that cannot be read leaves the icon as it was.
  WriteFileBytes(folder + QStringLiteral("/broken.png"), "not a picture");
  first.LoadIcon(folder + QStringLiteral("/broken.png"));
  EXPECT_EQ(QImage(first.IconPath()).pixel(128, 128), qRgba(255, 0, 0, 255));
  // The stored path is used, and its picture read back.
  GetAppOption().ExportData().HtmlBrowserIcon = first.IconPath();
  // Created after the path is stored, since a frame takes its path when it is built. The red pixel
  // shows that the new frame did not write its default picture over the file.
  TFrm_HtmlOptions third;
  EXPECT_EQ(third.IconPath(), first.IconPath());
  EXPECT_EQ(QImage(third.IconPath()).pixel(128, 128), qRgba(255, 0, 0, 255));
}

// The share settings, shown modally; the toasts are collected.
class ShareOptionsTest : public HtmlOptionsTest {
 protected:
  static QStringList ToastTexts() {
    // Searches the widgets of the whole application, since a toast need not be a child of the
    // dialog. The cast gives null for other classes, which skips them.
    QStringList texts;
    for (QWidget* widget : QApplication::allWidgets()) {
      if (auto* toast = qobject_cast<TToast*>(widget)) texts << toast->Label()->text();
    }
    return texts;
  }
  // The toasts shown by the last Return, read at once.
  QStringList Toasts() const { return toasts; }
  // Types the password and presses Return in the shown dialog; the result, or -1
  // while it stays open (then Escape closes it).
  int Submit(TForm_ShareOptions& AForm, const QString& APassword) {
    bool closed = false;
    // A zero timer queued before ShowModal fires inside the dialog's own event loop, when the form
    // is ready for keys. With the form as context, the call is dropped if the form is destroyed
    // first.
    QTimer::singleShot(0, &AForm, [&] {
      AForm.OptionFrame()->Edt_Password->clear();
      QTest::keyClicks(AForm.OptionFrame()->Edt_Password, APassword);
      QTest::keyClick(&AForm, Qt::Key_Return);
      // Read before Escape is sent, while the toasts raised by Return still exist.
      toasts = ToastTexts();
      // A refused password leaves the dialog open, and ShowModal would not return without the
      // Escape. closed stays false on that path, so the result of the Escape is replaced by -1.
      if (AForm.isVisible()) {
        QTest::keyClick(&AForm, Qt::Key_Escape);
      } else {
        closed = true;
      }
    });
    const int result = AForm.ShowModal();
    return closed ? result : -1;
  }
  QStringList toasts;
};

TEST_F(ShareOptionsTest, APasswordWithABlankInsideIsRefusedAndBlanksAloneSubmitEmpty) {
  struct Case {
    QString typed;
    bool submitted;
    QString sent;
  };
  // Blanks at the ends are cut off before the check: " secret " is sent as "secret" and three
  // blanks become an empty password, while the blank inside "ab cd" remains and is refused.
  const Case cases[] = {
      {QStringLiteral("ab cd"), false, QString()},
      {QStringLiteral("   "), true, QString()},
      {QStringLiteral(" secret "), true, QStringLiteral("secret")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    TForm_ShareOptions form;
    form.FProjectID = QStringLiteral("P-7");
    QStringList calls;
    // Reports success before returning, so the dialog is already closed when the key press comes
    // back to Submit. Joining the ID and the password lets one comparison check both, as in
    // "P-7|secret".
    form.FSubmitProc = [&](const THtmlOptions&, const QString& AID, const QString& APassword,
                           TForm_ShareOptions::TSuccessProc ASuccess, TForm_ShareOptions::TFailProc) {
      calls << AID + u'|' + APassword;
      ASuccess();
    };
    const int result = Submit(form, c.typed);
    if (c.submitted) {
      EXPECT_EQ(result, modal::mrOk);
      EXPECT_EQ(calls, QStringList{QStringLiteral("P-7|") + c.sent});
      EXPECT_FALSE(Toasts().contains(QStringLiteral("The password cannot contain spaces.")));
    } else {
      EXPECT_EQ(result, -1) << "the dialog stays";
      EXPECT_TRUE(calls.isEmpty());
      EXPECT_TRUE(Toasts().contains(QStringLiteral("The password cannot contain spaces."))) << Toasts().join(u'|').toStdString();
    }
  }
}

TEST_F(ShareOptionsTest, AFailureIsToastedAndTheDialogStays) {
  // An empty reason is replaced by the general text, and a reason from the service is shown as it
  // is.
  for (const QString& text : {QString(), QStringLiteral("The service said no.")}) {
    TForm_ShareOptions form;
    EXPECT_EQ(form.Title(), QStringLiteral("Settings"));
    bool busyWhileSubmitting = false;
    form.FSubmitProc = [&](const THtmlOptions&, const QString&, const QString&, TForm_ShareOptions::TSuccessProc,
                           TForm_ShareOptions::TFailProc AFail) {
      // Has to be read inside the call: AFail ends the submission at once, and the indicator is
      // expected to be hidden afterwards.
      busyWhileSubmitting = GetProgressIndicator().IsShown();
      AFail(text);
    };
    EXPECT_EQ(Submit(form, QStringLiteral("pw")), -1);
    EXPECT_TRUE(busyWhileSubmitting) << "a personal project shows the busy indicator";
    EXPECT_FALSE(GetProgressIndicator().IsShown());
    EXPECT_TRUE(Toasts().contains(text.isEmpty() ? QStringLiteral("Failed to submit data.") : text))
        << Toasts().join(u'|').toStdString();
  }
}

}  // namespace
}  // namespace tavlo::test
