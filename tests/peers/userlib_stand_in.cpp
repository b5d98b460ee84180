// The library stand-in as a process of its own: prints its API base address on
// the first line and serves until it is ended.
//   tavlo_userlib_stand_in --user EMAIL PASSWORD TOKEN [--kit CLOUD_ID] [--public] [--unsafe-patch]
//                          [--patch-fails MESSAGE]
// --user stores that user as the last one logged in (in the data root of
// XDG_DATA_HOME, as the program would) and answers the login with it. --kit
// holds the user's library "Kit" under that cloud identifier at version 2 with
// the component "Extra". --public adds the public library "Icons" of another
// account, with a red thumbnail. With --unsafe-patch every sync answers a patch that
// holds an entry named "../x". With --patch-fails every patch upload answers
// HTTP 500 with a service reply carrying MESSAGE.
#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>

#include "account/user_info.h"
#include "account/user_profile.h"
#include "app/startup.h"
#include "support/account_replies.h"
#include "support/service_stand_in.h"
#include "support/userlib_service_stand_in.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  using namespace tavlo;
  const QStringList args = app.arguments();
  test::ServiceStandIn server;
  if (!server.IsListening()) {
    std::fputs("cannot listen\n", stderr);
    return 1;
  }
  test::UserLibServiceStandIn libs(server);
  const qsizetype user = args.indexOf(QStringLiteral("--user"));
  QString email;
  if (user >= 0 && user + 3 < args.size()) {
    email = args.at(user + 1);
    const QString token = args.at(user + 3);
    app::InitialiseUnits();
    auto profile = TAppOptionBase::Create<TUserProfile>();
    TUserInfo info;
    info.SetEmail(email);
    info.SetPassword(args.at(user + 2));
    info.SetSID(token);
    profile->SetLastUser(&info);
    profile->Save();
    server.SetResponder(QStringLiteral("/v6/user/login"),
                        [email, token](const test::StandInRequest&) { return test::AccountUser(email, token).Reply(); });
    // The start-up confirms the stored token (the profile keeps no password).
    server.SetResponder(QStringLiteral("/v6/user/userinfo"), [email, token](const test::StandInRequest& ARequest) {
      if (ARequest.QueryValue(QStringLiteral("Token")) != token) return test::SignedJson(1001, QStringLiteral("Token invalid"));
      return test::AccountUser(email, token).Reply();
    });
    libs.AddAccount(token, {QStringLiteral("7"), email, QStringLiteral("Dee")});
  }
  const qsizetype kit = args.indexOf(QStringLiteral("--kit"));
  if (kit >= 0 && kit + 1 < args.size()) {
    test::UserLibServiceStandIn::Library lib;
    lib.cloudID = args.at(kit + 1);
    lib.ownerEmail = email;
    lib.version = 2;
    lib.rootAttrs = {{QStringLiteral("id"), QStringLiteral("KIT-1")}, {QStringLiteral("name"), QStringLiteral("Kit")}};
    lib.components << test::UserLibServiceStandIn::Component{QStringLiteral("EXTRA-1"), QStringLiteral("Extra"), false,
                                                              QStringLiteral("2024-03-05 14:07:09 "), QStringLiteral("7")};
    lib.files.insert(QStringLiteral("EXTRA-1.xml"),
                     "<ComponentLib version=\"5.3\" minAllowVersion=\"5.3\" platform=\"MtWeb\">"
                     "<control controlTypeID=\"Button\"><caption>Extra</caption></control></ComponentLib>");
    libs.AddLibrary(lib);
  }
  if (args.contains(QStringLiteral("--public"))) {
    libs.AddAccount(QStringLiteral("tok-other"), {QStringLiteral("8"), QStringLiteral("icons@example.org"), QStringLiteral("Ike")});
    test::UserLibServiceStandIn::Library icons;
    icons.cloudID = QStringLiteral("pub1");
    icons.ownerEmail = QStringLiteral("icons@example.org");
    icons.isPublic = true;
    icons.rootAttrs = {{QStringLiteral("name"), QStringLiteral("Icons")},
                       {QStringLiteral("description"), QStringLiteral("Arrows+and+signs")}};
    QImage red(100, 100, QImage::Format_ARGB32);
    red.fill(QColor(0xE0, 0x20, 0x20));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    red.save(&buffer, "PNG");
    icons.files.insert(QStringLiteral("thumb.png"), png);
    libs.AddLibrary(icons);
  }
  if (args.contains(QStringLiteral("--unsafe-patch"))) {
    const QByteArray answer = "{\"code\":0,\"message\":\"synced\",\"toUpload\":[],\"toDelete\":[],"
                              "\"newIndex\":\"<lib name=\\\"Kit\\\"/>\",\"version\":9,\"patchPath\":\"" +
                              server.BaseURL().toUtf8() + "/files/patch/evil.zip\"}";
    libs.SetFault(QStringLiteral("/v6/lib/sync"), test::StandInReply::Text(answer, "application/json"));
    libs.SetFault(QStringLiteral("/files/patch"),
                  test::StandInReply::Text(test::MakeZipBytes({{QStringLiteral("EVIL-1.xml"), QByteArray("<a/>")},
                                                               {QStringLiteral("../x"), QByteArray("outside")}}),
                                           "application/zip"));
  }
  const qsizetype patchFails = args.indexOf(QStringLiteral("--patch-fails"));
  if (patchFails >= 0 && patchFails + 1 < args.size()) {
    const QByteArray answer =
        QJsonDocument(QJsonObject{{QStringLiteral("code"), 507}, {QStringLiteral("message"), args.at(patchFails + 1)}})
            .toJson(QJsonDocument::Compact);
    libs.SetFault(QStringLiteral("/v6/lib/patch"), test::StandInReply::Text(answer, "application/json", 500));
  }
  std::printf("%s\n", server.ApiBase().toUtf8().constData());
  std::fflush(stdout);
  return QCoreApplication::exec();
}
