/*
 * Holds the web service addresses and client values that the program works with. A full set of
 * built-in values is made first, entries from an ini file in the data root are laid over it, and
 * the result replaces one process-wide object. The first GetServiceSettings call triggers that
 * load, and later calls return the same object until LoadServiceSettings runs again. The two
 * configuration checks look only at the host part of an address.
 */
#include "foundation/service_settings.h"

#include <QFileInfo>
#include <QUrl>

#include "foundation/ini_file.h"
#include "foundation/sys_utils.h"
#include "platform/data_paths.h"

namespace tavlo {

// Fields not assigned here, such as ChatGroupNumber and the photo and design groups, start as
// empty strings, and stay so unless the override file sets them.
TServiceSettings TServiceSettings::Defaults() {
  TServiceSettings s;
  s.ApiBase = QStringLiteral("https://api.tavlo.example/v6");
  s.WebBase = QStringLiteral("https://www.tavlo.example");
  s.DocBase = QStringLiteral("https://help.tavlo.example");
  s.PublishBase = QStringLiteral("https://run.tavlo.example");
  s.SupportMail = QStringLiteral("support@tavlo.example");
  s.CompanionURL = QStringLiteral("https://quodra.tavlo.example");
  s.ChatGroupURL = QStringLiteral("https://www.tavlo.example/community/chat");
  s.TeamChatURL = QStringLiteral("https://www.tavlo.example/community/team");
  s.ChatGroupRedirectPath = QStringLiteral("/redirect/joinchatgroup");
  s.TeamChatRedirectPath = QStringLiteral("/redirect/jointeamchat");
  s.ImportDesignFileURL = QStringLiteral("https://help.tavlo.example/?p=1585");
  // These four addresses are joined from the default WebBase before the override file is read.
  // Changing WebBase in services.ini does not move them; each has its own key there.
  s.PhonePreviewHelpURL = s.WebBase + QStringLiteral("/support/question/30");
  s.PhonePreviewHelpZhURL = s.WebBase + QStringLiteral("/skill/single/sET6Q6");
  s.PhonePreviewNeedAppURL = s.WebBase + QStringLiteral("/product/needDownloadApp");
  s.PhonePreviewDownloadURL = s.WebBase + QStringLiteral("/download");
  s.FormatPainterHelpURLChinese = QStringLiteral("https://help.tavlo.example/zh/format-painter");
  s.FormatPainterHelpURL = QStringLiteral("https://help.tavlo.example/en/format-painter");
  s.SigningSecret = QStringLiteral("t4by3i3bz0lur8lq4kpk2r1b7fe2n2961237681h");
  s.ClientVersion = QStringLiteral(TAVLO_VERSION_TEXT);
  s.SystemName = GetSystemPlatform();
  s.UserAgent = QStringLiteral(
      "Mozilla/5.0 (Windows NT 6.1; WOW64) AppleWebKit/537.36 (KHTML, like Gecko) "
      "Chrome/43.0.2357.130 Safari/537.36");
  return s;
}

// The leading dot in the suffix keeps the match on whole labels: "api.example" matches,
// "myexample" does not. An address without a host gives an empty string, which matches neither
// test, so the result is false.
bool IsUnconfiguredServiceAddress(const QString& AURL) {
  const QString host = QUrl(AURL).host().toLower();
  return host == QLatin1String("example") || host.endsWith(QLatin1String(".example"));
}

// The host is tested separately because IsUnconfiguredServiceAddress answers false for an address
// without one, which would otherwise count as configured here.
bool IsServiceApiConfigured() {
  const QString& base = GetServiceSettings().ApiBase;
  return !QUrl(base).host().isEmpty() && !IsUnconfiguredServiceAddress(base);
}

QString NoServiceConfiguredText() { return QStringLiteral("No service is configured."); }

namespace {
bool g_loaded = false;
// Built on the first call rather than at program start, so it does not depend on the order in
// which globals are initialised.
TServiceSettings& Current() {
  static TServiceSettings settings = TServiceSettings::Defaults();
  return settings;
}
}  // namespace

void LoadServiceSettings() {
  TServiceSettings s = TServiceSettings::Defaults();
  const QString path = platform::DataRoot() + QStringLiteral("/services.ini");
  if (QFileInfo::exists(path)) {
    try {
      // Values are taken as written: addresses and the user agent hold ";" and ",".
      TMemoryIniFile ini;
      ini.LoadFromFile(path);
      const QString section = QStringLiteral("services");
      // The field's present value is passed as the fallback for its key. A new field needs its own
      // read line below before services.ini can override it.
      auto read = [&](const char* key, QString& field) {
        field = ini.ReadString(section, QString::fromLatin1(key), field);
      };
      read("ApiBase", s.ApiBase);
      read("WebBase", s.WebBase);
      read("DocBase", s.DocBase);
      read("PublishBase", s.PublishBase);
      read("SupportMail", s.SupportMail);
      read("CompanionURL", s.CompanionURL);
      read("ChatGroupURL", s.ChatGroupURL);
      read("TeamChatURL", s.TeamChatURL);
      read("ChatGroupRedirectPath", s.ChatGroupRedirectPath);
      read("TeamChatRedirectPath", s.TeamChatRedirectPath);
      read("ChatGroupNumber", s.ChatGroupNumber);
      read("FollowSocial1URL", s.FollowSocial1URL);
      read("FollowSocial2URL", s.FollowSocial2URL);
      read("JoinCommunityURL", s.JoinCommunityURL);
      read("ImportDesignFileURL", s.ImportDesignFileURL);
      read("PhonePreviewHelpURL", s.PhonePreviewHelpURL);
      read("PhonePreviewHelpZhURL", s.PhonePreviewHelpZhURL);
      read("PhonePreviewNeedAppURL", s.PhonePreviewNeedAppURL);
      read("PhonePreviewDownloadURL", s.PhonePreviewDownloadURL);
      read("FormatPainterHelpURLChinese", s.FormatPainterHelpURLChinese);
      read("FormatPainterHelpURL", s.FormatPainterHelpURL);
      read("SigningSecret", s.SigningSecret);
      read("ClientVersion", s.ClientVersion);
      read("SystemName", s.SystemName);
      read("UserAgent", s.UserAgent);
      read("PhotoSearchURL", s.PhotoSearchURL);
      read("PhotoImageURL", s.PhotoImageURL);
      read("PhotoSearchMethod", s.PhotoSearchMethod);
      read("PhotoSearchKey", s.PhotoSearchKey);
      read("PhotoReplyWrapper", s.PhotoReplyWrapper);
      read("DesignApiBase", s.DesignApiBase);
      read("DesignWebURL", s.DesignWebURL);
      read("DesignHelpURL", s.DesignHelpURL);
    } catch (const std::exception&) {
      // An unreadable override leaves the defaults.
    }
  }
  // Assigned in place, so references handed out by GetServiceSettings stay valid but see the new
  // values. Changes made through such a reference are lost here.
  Current() = s;
  // Set even when the file is absent or unreadable, so the load is not repeated on each access.
  // Code called during the load must not use GetServiceSettings: the flag is still false then, and
  // it would load again.
  g_loaded = true;
}

TServiceSettings& GetServiceSettings() {
  if (!g_loaded) LoadServiceSettings();
  return Current();
}

}  // namespace tavlo
