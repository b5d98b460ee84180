/*
 * Decides whether a link opens at once, opens after a question or is refused, and reports which of
 * these happened. The trimmed text first meets the web and mail test; what fails it is parsed as a
 * URL or, failing that, taken as a local path. The runnable test comes before the question, so the
 * user is not asked to agree to a program.
 */
#include "app/external_link.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

#include "foundation/conversions.h"
#include "foundation/message_strs.h"
#include "foundation/shell.h"
#include "toolkit/alert.h"

namespace tavlo::app {

namespace {

// Suffixes the desktop (or a compatibility layer) starts as programs.
const QStringList& RunnableSuffixes() {
  static const QStringList suffixes = {
      QStringLiteral("exe"), QStringLiteral("com"), QStringLiteral("bat"), QStringLiteral("cmd"),
      QStringLiteral("msi"), QStringLiteral("scr"), QStringLiteral("pif"), QStringLiteral("vbs"),
      QStringLiteral("js"), QStringLiteral("jar"), QStringLiteral("ps1"), QStringLiteral("sh"),
      QStringLiteral("bash"), QStringLiteral("py"), QStringLiteral("pl"), QStringLiteral("rb"),
      QStringLiteral("desktop"), QStringLiteral("appimage"), QStringLiteral("run"), QStringLiteral("bin"),
      QStringLiteral("app"), QStringLiteral("command"), QStringLiteral("lnk"), QStringLiteral("url")};
  return suffixes;
}

}  // namespace

bool IsRunnableFile(const QString& APath) {
  const QFileInfo info(APath);
  // suffix() is the part after the last dot, so Setup.v2.EXE gives exe; the file need not exist to
  // match.
  if (RunnableSuffixes().contains(info.suffix().toLower())) return true;
  // isFile() keeps folders out, since on Unix they carry the execute bit too.
  return info.isFile() && info.isExecutable();
}

TExternalLinkResult OpenExternalLink(const QString& AURL) {
  const QString text = AURL.trimmed();
  if (text.isEmpty()) return TExternalLinkResult::Empty;
  if (IsOpenableLink(text)) {
    OpenURL(text);
    return TExternalLinkResult::Opened;
  }
  QUrl url(text, QUrl::StrictMode);
  // A plain path such as /home/docs/a.pdf parses but has no scheme, so it becomes a file URL and
  // meets the runnable test below.
  if (!url.isValid() || url.scheme().isEmpty()) url = QUrl::fromLocalFile(text);
  if (url.isLocalFile() && IsRunnableFile(url.toLocalFile())) {
    TAlert::Ok(FormatArgs(MessageStrs()[TFeskMessageID::msgInteractionTargetIsInvalid], {text}));
    return TExternalLinkResult::Refused;
  }
  TAlert::YesNo(text + QStringLiteral("\n\n") + MessageStrs()[TFeskMessageID::msgCloudAlarmBeforeUploadContinue]);
  if (TAlert::ModalResult != 6) return TExternalLinkResult::Declined;
  if (url.isLocalFile()) {
    ShellOpen(url.toLocalFile());
  } else {
    QDesktopServices::openUrl(url);
  }
  return TExternalLinkResult::Opened;
}

}  // namespace tavlo::app
