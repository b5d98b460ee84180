#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include "foundation/message_strs.h"
#include "foundation/service_settings.h"
#include "libraries/designsystem/design_utils.h"
#include "support/design_service_stand_in.h"
#include "support/english_texts.h"
#include "support/test_environment.h"
#include "support/threaded_stand_in.h"

namespace tavlo {
namespace {

using test::DesignServiceStandIn;
using test::StandInReply;

// The outcome of one call.
struct Outcome {
  // Set by either procedure, so the tests wait on this one; done with ok still false means the
  // call failed.
  bool done = false;
  bool ok = false;
  TDesignJson payload;
  QString error;
  // Captures this, as Failure does, so the Outcome must stay alive and in place until the call has
  // reported; a copy of it would not be filled in.
  TOnlineRequest Callback() {
    return [this](const TDesignJson& p) {
      done = ok = true;
      payload = p;
    };
  }
  TRequestError Failure() {
    return [this](const QString& text) {
      done = true;
      error = text;
    };
  }
};

class DesignClientTest : public testing::Test {
 protected:
  void SetUp() override {
    InstallMessageStrs(test::BuiltInTable(0));
    ASSERT_TRUE(server.IsListening());
    // Taken before the address is changed, because TearDown writes this copy back over the
    // process-wide settings.
    saved = GetServiceSettings();
    GetServiceSettings().DesignApiBase = service.ApiBase();
    service.SetLibrary(QStringLiteral("lib1"), QStringLiteral("Brand"));
  }
  void TearDown() override { GetServiceSettings() = saved; }

  // The file holds size copies of x rather than a real picture. That is enough here: the checks
  // look at its length, its name and the dimensions given in the item.
  QString TempFile(const QString& name, qint64 size) {
    const QString path = test::MakeTempFolder() + u'/' + name;
    test::WriteFileBytes(path, QByteArray(size, 'x'));
    return path;
  }
  static QJsonObject BodyObject(const test::StandInRequest& r) { return QJsonDocument::fromJson(r.body).object(); }

  // Declared before service, which is built on a reference to it; members are constructed in this
  // order and destroyed in the reverse one.
  test::ServiceStandIn server;
  DesignServiceStandIn service{server};
  QObject owner;
  TServiceSettings saved;
};

TEST_F(DesignClientTest, EachCallSendsItsMethodPathHeaderAndBody) {
  Outcome signin, libs, content, section, res;
  // Four calls are started without waiting in between, each with its own Outcome, so the replies
  // may come in any order.
  TDesignUtils::Sigin(&owner, service.email, service.password, signin.Callback(), signin.Failure());
  TDesignUtils::RequestMyLibs(&owner, service.token, libs.Callback(), libs.Failure());
  TDesignUtils::RequestLibInfoByID(&owner, service.token, QStringLiteral("lib1"), content.Callback(), content.Failure());
  // The name goes beyond ASCII and the description is empty: the body compared further down must
  // carry plain UTF-8 and keep the "desc" key although it has no text.
  TDesignUtils::ResponseNewSection(&owner, service.token,
                                   {QString::fromUtf8("Größe 分類"), QString(), TEntityType::rtFontStyle, QStringLiteral("lib1")},
                                   section.Callback(), section.Failure());
  ASSERT_TRUE(test::WaitUntil([&] { return signin.done && libs.done && content.done && section.done; }));
  ASSERT_TRUE(signin.ok && libs.ok && content.ok && section.ok) << section.error.toStdString();
  EXPECT_EQ(JsonText(signin.payload, "token"), service.token);
  EXPECT_EQ(JsonText((*FindKey(libs.payload, "payload"))[0], "_id"), QStringLiteral("lib1"));  // the whole reply
  EXPECT_EQ(JsonText(content.payload, "name"), QStringLiteral("Brand"));
  // ResponseRes needs this ID, so it cannot start before the first round of calls has finished.
  const QString sectionID = JsonText(section.payload, "_id");
  EXPECT_FALSE(sectionID.isEmpty());

  TDesignUtils::ResponseRes(&owner, service.token,
                            {QStringLiteral("lib1"), sectionID, TEntityType::rtFontStyle, QStringLiteral(R"({"name":"T"})")},
                            res.Callback(), res.Failure());
  // Adding the section and adding the resource post one notify each, hence two. The count is part
  // of the wait because done by itself does not show that the second post has arrived.
  ASSERT_TRUE(test::WaitUntil([&] { return res.done && service.Calls(QStringLiteral("/v1/lib/lib1/notify")).size() == 2; }));
  EXPECT_EQ(JsonText(res.payload, "name"), QStringLiteral("T"));

  const auto signIn = service.Calls(QStringLiteral("/v1/user/signin")).first();
  EXPECT_EQ(signIn.method, "POST");
  // Signing in is what yields the token, so there is none to send yet.
  EXPECT_TRUE(signIn.Header("Authorization").isEmpty());
  EXPECT_EQ(signIn.FormFields(), (QList<QPair<QString, QString>>{{QStringLiteral("email"), service.email},
                                                                  {QStringLiteral("password"), service.password}}));
  // For each path the first recorded call must have this method and carry the bearer token.
  struct Expect {
    const char* path;
    const char* method;
  } expects[] = {{"/v1/lib/libList", "GET"}, {"/v1/lib/lib1", "GET"}, {"/v1/lib/lib1/add/fontStyle", "PUT"},
                 {"/v1/lib/lib1/notify", "POST"}};
  for (const Expect& e : expects) {
    const auto calls = service.Calls(QString::fromLatin1(e.path));
    ASSERT_FALSE(calls.isEmpty()) << e.path;
    EXPECT_EQ(calls.first().method, QByteArray(e.method)) << e.path;
    EXPECT_EQ(calls.first().Header("Authorization"), "Bearer " + service.token.toUtf8()) << e.path;
  }
  const auto put = service.Calls(QStringLiteral("/v1/lib/lib1/add/fontStyle")).first();
  EXPECT_EQ(put.Header("Content-Type"), "application/json; charset=utf-8");
  // Compared as exact text, which also pins the key order and the absence of blanks.
  EXPECT_EQ(QString::fromUtf8(put.body), QString::fromUtf8(R"({"name":"Größe 分類","desc":""})"));
  // A resource goes to the path of its kind with the section ID appended, and its JSON text is
  // sent unchanged.
  EXPECT_EQ(service.Calls(QStringLiteral("/v1/lib/lib1/add/fontStyle/") + sectionID).first().body, R"({"name":"T"})");
  EXPECT_EQ(service.Calls(QStringLiteral("/v1/lib/lib1/notify")).first().body, R"({"updated":true})");
}

TEST_F(DesignClientTest, EveryFailureReachesTheFailureProcedure) {
  // A well-formed reply whose code is not 0 counts as a failure, and the text that came with it is
  // handed on as the error.
  service.SetFault(QStringLiteral("/v1/lib/lib1"), StandInReply::Json(7, QStringLiteral("library locked")));
  service.SetFault(QStringLiteral("/v1/lib/libList"), StandInReply::Text("<html>oops</html>", "text/html"));
  // Here the body "busy" does not reach the caller; the expected error is a sentence that names
  // the kind of section.
  service.SetFault(QStringLiteral("/v1/lib/lib1/add/color"), StandInReply::Text("busy", "text/plain", 409));
  // A reply past the cap is not read.
  service.SetFault(QStringLiteral("/v1/lib/huge"),
                   StandInReply::Text("{\"code\":0,\"payload\":\"" + QByteArray(TDesignUtils::kMaxReplyBytes, 'a') + "\"}",
                                      "application/json"));
  Outcome content, list, section, badToken, signin, huge;
  // The huge reply is 23 bytes longer than kMaxReplyBytes: 21 before the run of a's and 2 after
  // it. It is otherwise a valid success, so its length is the one reason to refuse it.
  TDesignUtils::RequestLibInfoByID(&owner, service.token, QStringLiteral("huge"), huge.Callback(), huge.Failure());
  TDesignUtils::RequestLibInfoByID(&owner, service.token, QStringLiteral("lib1"), content.Callback(), content.Failure());
  TDesignUtils::RequestMyLibs(&owner, service.token, list.Callback(), list.Failure());
  TDesignUtils::ResponseNewSection(&owner, service.token, {QStringLiteral("S"), QString(), TEntityType::rtColor, QStringLiteral("lib1")},
                                   section.Callback(), section.Failure());
  TDesignUtils::RequestLibInfoByID(&owner, QStringLiteral("stolen"), QStringLiteral("lib1"), badToken.Callback(), badToken.Failure());
  TDesignUtils::Sigin(&owner, service.email, QStringLiteral("wrong"), signin.Callback(), signin.Failure());
  ASSERT_TRUE(test::WaitUntil([&] { return content.done && list.done && section.done && badToken.done && signin.done && huge.done; }));
  for (Outcome* o : {&content, &list, &section, &badToken, &signin, &huge}) EXPECT_FALSE(o->ok);
  EXPECT_EQ(content.error, QStringLiteral("library locked"));
  EXPECT_FALSE(list.error.isEmpty());  // the parser's text
  EXPECT_EQ(section.error, QStringLiteral("Failed to add the Color section."));
  EXPECT_EQ(signin.error, QStringLiteral("wrong e-mail or password"));
  // A notify follows an add that worked; after the 409 there must be none.
  EXPECT_TRUE(service.Calls(QStringLiteral("/v1/lib/lib1/notify")).isEmpty());
}

// A reply nested too deeply is refused however it is encoded, where the reader
// would copy it recursively. The peer answers from a thread of its own.
TEST_F(DesignClientTest, AReplyTooDeepInAnyEncodingFailsAndOneShallowIsRead) {
  // The nesting sits inside an otherwise valid success reply, so the depth alone has to make the
  // call fail.
  const QByteArray deep = R"({"code":0,"payload":)" + test::DeepJsonArray(100000) + "}";
  const QByteArray shallow = R"({"code":0,"payload":[{"_id":"lib7","name":"Brand"}]})";
  const QByteArray mark = "\xEF\xBB\xBF";
  // The flags of Utf16Bytes are little-endian first, then whether to write the mark. With the
  // charset given as plain utf-16 the mark settles the byte order; the utf-16le and utf-16be
  // bodies have no mark and depend on the header.
  const struct {
    const char* name;
    QByteArray body;
    QByteArray contentType;
    bool read;
  } cases[] = {
      {"deep behind a UTF-8 byte-order mark", mark + deep, "application/json", false},
      {"deep in UTF-16LE, charset named", test::Utf16Bytes(deep, true, false), "application/json; charset=UTF-16LE", false},
      {"deep in UTF-16BE with its mark, charset named", test::Utf16Bytes(deep, false, true),
       "application/json; charset=\"utf-16\"", false},
      {"shallow behind a UTF-8 byte-order mark", mark + shallow, "application/json", true},
      {"shallow in UTF-16BE, charset named", test::Utf16Bytes(shallow, false, false), "application/json; charset=utf-16be",
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Keeping c by reference works because the peer ends with this round, while the table outlives
    // the loop.
    test::ThreadedStandIn peer([&c](test::ServiceStandIn& server) {
      server.SetReply(QStringLiteral("/ds/v1/lib/libList"), StandInReply::Text(c.body, c.contentType));
    });
    ASSERT_FALSE(peer.BaseURL().isEmpty());
    // The client adds /v1/lib/libList to this base, which gives the /ds/v1/lib/libList the peer
    // answers on.
    GetServiceSettings().DesignApiBase = peer.BaseURL() + QStringLiteral("/ds");
    Outcome libs;
    TDesignUtils::RequestMyLibs(&owner, service.token, libs.Callback(), libs.Failure());
    ASSERT_TRUE(test::WaitUntil([&libs] { return libs.done; }));
    ASSERT_EQ(libs.ok, c.read) << libs.error.toStdString();
    if (c.read) {
      EXPECT_EQ(JsonText((*FindKey(libs.payload, "payload"))[0], "_id"), QStringLiteral("lib7"));
    }
  }
}

TEST_F(DesignClientTest, WithoutAnAddressNothingIsSent) {
  // An empty base means there is no address. The calls must still report through the failure
  // procedure, or the wait below would run out.
  GetServiceSettings().DesignApiBase.clear();
  Outcome signin, upload;
  TDesignUtils::Sigin(&owner, service.email, service.password, signin.Callback(), signin.Failure());
  TDesignUploadItem item{TempFile(QStringLiteral("a.png"), 10), 1, 1, QString(), QStringLiteral("Button"), {}};
  TDesignUtils::UploadImageFile(&owner, service.token, item, upload.Callback(), upload.Failure());
  ASSERT_TRUE(test::WaitUntil([&] { return signin.done && upload.done; }));
  EXPECT_FALSE(signin.ok || upload.ok);
  EXPECT_TRUE(server.Requests().isEmpty());
  // The upload call takes charge of the picture once it is handed over, so the file is deleted
  // even though nothing was sent.
  EXPECT_FALSE(QFile::exists(item.PictureFile));
}

// Pins both sides of the limit: a picture of exactly kMaxPictureBytes is sent, one byte more is
// refused before any upload request. Halves round to the even neighbour, so a height of 40.5 is
// reported as 40, 41.5 as 42, and the width of 20.5 as 20.
TEST_F(DesignClientTest, PictureUploadLimitRoundingAndTemporaryFiles) {
  struct Case {
    qint64 size;
    double height;
    bool sent;
    qint64 reportedHeight;
  } cases[] = {{TDesignUtils::kMaxPictureBytes, 40.5, true, 40}, {100, 41.5, true, 42},
               {TDesignUtils::kMaxPictureBytes + 1, 10, false, 0}};
  for (const Case& c : cases) {
    // Drops the calls of the previous round, so that first() and isEmpty() below speak of this
    // picture.
    server.ClearRequests();
    Outcome o;
    TDesignUploadItem item{TempFile(QStringLiteral("shot.png"), c.size), 20.5, c.height, QStringLiteral("Card"),
                           QStringLiteral("Panel"), {}};
    TDesignUtils::UploadImageFile(&owner, service.token, item, o.Callback(), o.Failure());
    ASSERT_TRUE(test::WaitUntil([&] { return o.done; }));
    EXPECT_EQ(o.ok, c.sent) << c.size;
    EXPECT_FALSE(QFile::exists(item.PictureFile)) << c.size;
    if (!c.sent) {
      EXPECT_EQ(o.error, Msg(TFeskMessageID::msgDesignSystemComImageIsTooMax));
      EXPECT_TRUE(service.Calls(QStringLiteral("/v1/uploadFiles")).isEmpty());
      continue;
    }
    const auto parts = service.Calls(QStringLiteral("/v1/uploadFiles")).first().Parts();
    ASSERT_EQ(parts.size(), 1);
    EXPECT_EQ(parts.first().data.size(), c.size);
    EXPECT_EQ((*FindKey(o.payload, "dimensions"))["height"].get<qint64>(), c.reportedHeight);
    EXPECT_EQ((*FindKey(o.payload, "dimensions"))["width"].get<qint64>(), 20);
    EXPECT_EQ(JsonText(o.payload, "extension"), QStringLiteral(".png"));
    EXPECT_EQ(JsonText(o.payload, "name"), QStringLiteral("Card"));
    EXPECT_EQ(static_cast<qint64>(JsonNumber(o.payload, "size")), c.size);
  }
}

// With an empty caption the file name falls back on the component kind, giving Button.png, while
// the reported name stays empty; with the caption Login both follow it. The last case lets the
// package upload fail and expects its own message.
TEST_F(DesignClientTest, ComponentUploadNamesAndCleansUp) {
  const QString folder = test::MakeTempFolder();
  struct Case {
    const char* caption;
    const char* fileName;
    bool packageFails;
  } cases[] = {{"", "Button.png", false}, {"Login", "Login.png", false}, {"Login", "", true}};
  for (const Case& c : cases) {
    Outcome o;
    // Each round reuses this path. The callback writes the file when the upload asks for it, and
    // it must be gone again by the end of the round.
    const QString package = folder + QStringLiteral("/pack.zip");
    TDesignUploadItem item{TempFile(QStringLiteral("p.png"), 64), 80, 30, QString::fromLatin1(c.caption),
                           QStringLiteral("Button"), [package] {
                             test::WriteFileBytes(package, "PK-package");
                             return package;
                           }};
    if (c.packageFails) service.SetFault(QStringLiteral("/v1/uploadComponentFiles"), StandInReply::Text("", "text/plain", 500));
    TDesignUtils::UploadSourceFiles(&owner, service.token, item, o.Callback(), o.Failure());
    ASSERT_TRUE(test::WaitUntil([&] { return o.done; }));
    EXPECT_FALSE(QFile::exists(item.PictureFile));
    EXPECT_FALSE(QFile::exists(package));
    // Cleared before the result is judged, so the fault does not outlast its round.
    service.ClearFaults();
    if (c.packageFails) {
      EXPECT_EQ(o.error, Msg(TFeskMessageID::msgDesignSystemUploadComResourceFailt));
      continue;
    }
    ASSERT_TRUE(o.ok) << o.error.toStdString();
    EXPECT_EQ(JsonText(o.payload, "fileName"), QString::fromLatin1(c.fileName));
    EXPECT_EQ(JsonText(o.payload, "name"), QString::fromLatin1(c.caption));
    EXPECT_EQ(JsonText(o.payload, "source"), QStringLiteral("tavlo"));
    EXPECT_EQ(JsonText(o.payload, "extension"), QStringLiteral(".zip"));
    EXPECT_TRUE(JsonText(o.payload, "fileURL").endsWith(QLatin1String(".zip")));
    EXPECT_TRUE(JsonText(o.payload, "thumbURL").endsWith(QLatin1String(".png")));
    // The size is that of the picture, 64 bytes, although the extension above is the package's;
    // the package itself has 10 bytes.
    EXPECT_EQ(static_cast<qint64>(JsonNumber(o.payload, "size")), 64);
  }
}

}  // namespace
}  // namespace tavlo
