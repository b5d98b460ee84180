#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QWidget>
#include <nlohmann/json.hpp>

#include "foundation/http_call.h"
#include "foundation/http_request.h"
#include "foundation/ui_hooks.h"
#include "foundation/url_helper.h"
#include "http_test_support.h"
#include "support/service_stand_in.h"
#include "support/test_environment.h"

namespace tavlo {
namespace {

using test::ServiceStandIn;
using test::StandInReply;
using test::WaitUntil;

struct Outcome {
  bool success = false;
  nlohmann::ordered_json reply;
  QStringList failTexts;
  QList<int> codes;
  // A failure text alone does not finish the wait, because OnFail runs before OnErrorCode. Waiting
  // for the code lets both be recorded.
  bool Done() const { return success || !codes.isEmpty(); }
};

// Keeps the order of indicator calls as text. A show with a null owner is logged differently, so a
// comparison with "show" also proves that an owner was passed.
class BusyRecorder : public IBusyIndicator {
 public:
  void Show(QObject* owner) override { events << (owner != nullptr ? "show" : "show:null"); }
  void Hide() override { events << "hide"; }
  QStringList events;
};

class ServiceCall : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.IsListening());
    test::InstallRequestTexts();
    test::PointServicesAt(server_);
    SetBusyIndicator(&busy_);
  }
  void TearDown() override {
    InstallMessageStrs(TFeskMessageStrs());  // the texts SetUp installed
    // The indicator is registered by address and lives inside the fixture, so the registration has
    // to end before the fixture is destroyed.
    SetBusyIndicator(nullptr);
    // The token is process-wide. Left in place, it would add a Token parameter to the requests of
    // later tests.
    SetHttpToken(QString());
  }

  // Runs one call to the path and waits for its outcome.
  Outcome Call(const QString& url, const THeaderParams& params, bool get = true,
               QObject* owner = nullptr) {
    // The callbacks write into this local by reference, which is why the function waits for the
    // call object to disappear before it returns.
    Outcome out;
    // Created with new and not deleted here, since the object ends its own life after the outcome.
    // The QPointer below turns null at that moment and so serves as the signal.
    auto* call = new THTTP(owner != nullptr ? owner : &owner_, url, params);
    call->OnSuccess = [&out](const nlohmann::ordered_json& reply) {
      out.success = true;
      out.reply = reply;
    };
    call->OnFail = [&out](const QString& text) { out.failTexts << text; };
    call->OnErrorCode = [&out](const QString&, int code) { out.codes << code; };
    QPointer<THTTP> guard(call);
    get ? call->Get() : call->Post();
    EXPECT_TRUE(WaitUntil([&] { return out.Done(); }));
    EXPECT_TRUE(WaitUntil([&] { return guard.isNull(); })) << "the call object frees itself";
    return out;
  }

  ServiceStandIn server_;
  QObject owner_;
  BusyRecorder busy_;
};

// Checks both order and text of the query. Token comes first because it is already part of the
// formatted address, the caller's parameters follow in the order given, and clientversion closes
// the list. The parameter with an empty name is left out altogether, so eight names remain.
TEST_F(ServiceCall, GetSendsParametersThenClientVersion) {
  server_.SetReply(QStringLiteral("/v6/sync/list"), StandInReply::Json(0, QString(), "{\"n\":1}"));
  const Outcome out = Call(TURLHelper::Format(TURLHelper::URLs().FSyncList, {QStringLiteral("tok")}),
                           {MakeHeaderParam(QStringLiteral("a"), 1),
                            MakeHeaderParam(QStringLiteral(""), QStringLiteral("skipped")),
                            MakeHeaderParam(QStringLiteral("b"), 2.5),
                            MakeHeaderParam(QStringLiteral("c"), true),
                            MakeHeaderParam(QStringLiteral("d"), QStringLiteral("x&id=1")),
                            MakeHeaderParam(QStringLiteral("e"), 1e16),
                            MakeHeaderParam(QStringLiteral("f"), 0.1f)});
  ASSERT_TRUE(out.success);
  EXPECT_EQ(out.reply["payload"]["n"], 1);
  EXPECT_EQ(out.reply["code"], 0);
  const auto& seen = server_.Requests().at(0);
  EXPECT_EQ(seen.method, "GET");
  EXPECT_EQ(seen.QueryNames(), (QStringList{"Token", "a", "b", "c", "d", "e", "f", "clientversion"}));
  EXPECT_EQ(seen.QueryValue(QStringLiteral("e")), QStringLiteral("1E16"));
  // A float has to be formatted at its own precision. Widened to double and printed with 15
  // digits, 0.1f would read 0.100000001490116.
  EXPECT_EQ(seen.QueryValue(QStringLiteral("f")), QStringLiteral("0.1"));
  EXPECT_EQ(seen.QueryValue(QStringLiteral("Token")), QStringLiteral("tok"));
  EXPECT_EQ(seen.QueryValue(QStringLiteral("b")), QStringLiteral("2.5"));
  EXPECT_EQ(seen.QueryValue(QStringLiteral("c")), QStringLiteral("True"));
  // The ampersand must travel encoded. Sent raw, the server would split the value into d=x and a
  // further parameter id=1, and the list of names above would not match either.
  EXPECT_EQ(seen.QueryValue(QStringLiteral("d")), QStringLiteral("x&id=1"));
  EXPECT_EQ(seen.QueryValue(QStringLiteral("clientversion")), QStringLiteral("3.4.1.2"));
  EXPECT_EQ(busy_.events, (QStringList{"show", "hide"}));
}

TEST(ServiceCallParams, NumbersAreSentAsInvariantFloatText) {
  // Puts a locale with a decimal comma in force for this scope, so any formatting that follows the
  // locale would give 1,5 instead of 1.5 and fail the table.
  test::CommaDecimalLocale comma;
  // Doubles are cut to 15 significant digits, as 1.0 / 3 shows, and very large or small ones take
  // a capital E without padding: 1e-7 becomes 1E-7. An 18-digit integer is written in full, not as
  // an exponent. Strings pass through untouched, so the comma in "1,5" survives.
  const std::pair<QVariant, const char*> cases[] = {
      {QVariant(1e16), "1E16"},
      {QVariant(0.1f), "0.1"},
      {QVariant(2.5f), "2.5"},
      {QVariant(1.5), "1.5"},
      {QVariant(2.0), "2"},
      {QVariant(1.0 / 3), "0.333333333333333"},
      {QVariant(1e-7), "1E-7"},
      {QVariant(-0.25), "-0.25"},
      {QVariant(123456789012345678LL), "123456789012345678"},
      {QVariant(42), "42"},
      {QVariant(true), "True"},
      {QVariant(QStringLiteral("1,5")), "1,5"},
  };
  for (const auto& [value, text] : cases) {
    EXPECT_EQ(HeaderParamText(value), QString::fromLatin1(text)) << value.toString().toStdString();
  }
}

TEST_F(ServiceCall, TokenTravelsOnceAndParametersAreNotDroppedBySimilarText) {
  SetHttpToken(QStringLiteral("tok"));
  server_.SetReply(QStringLiteral("/v6/sync/list"), StandInReply::Json(0));
  // "id=1" must not be taken for present because "pid=1" is.
  Call(TURLHelper::Format(TURLHelper::URLs().FSyncList, {QStringLiteral("tok")}) + QStringLiteral("&pid=1"),
       {MakeHeaderParam(QStringLiteral("id"), 1)});
  const auto& seen = server_.Requests().at(0);
  // The address already carries Token=tok and the global token is set as well, yet one Token
  // arrives. It sits behind the caller's id, not at the front where the address had it.
  EXPECT_EQ(seen.QueryNames(), (QStringList{"pid", "id", "Token", "clientversion"}));
  EXPECT_EQ(seen.QueryValue(QStringLiteral("Token")), QStringLiteral("tok"));
}

// Sorts failures by code. An error reported by the service keeps its own number and text, such as
// 1002. A body that is not a JSON object gives -2 with some parser message. A blank body, an HTTP
// error status or a failed connection gives -1 and "Unknown error".
TEST_F(ServiceCall, RepliesAndFailuresTable) {
  server_.SetReply(QStringLiteral("/v6/err"), StandInReply::Json(1002, QStringLiteral("No such project")));
  server_.SetReply(QStringLiteral("/v6/html"),
                   StandInReply::Text("<html><body>Bad gateway</body></html>", "text/html"));
  server_.SetReply(QStringLiteral("/v6/empty"), StandInReply::Text(" \r\n", "application/json"));
  server_.SetReply(QStringLiteral("/v6/array"), StandInReply::Text("[1,2]", "application/json"));
  // The body claims success with code 0, but status 500 decides, so the expected code is -1.
  server_.SetReply(QStringLiteral("/v6/status"), StandInReply::Text("{\"code\":0}", "application/json", 500));
  // Nothing is listening on a port that was just found free, so the connection attempt itself
  // fails.
  const QString refused = QStringLiteral("http://127.0.0.1:%1/v6/x").arg(test::FreeLoopbackPort());
  const struct {
    QString url;
    int code;
    QString text;  // empty: a parser's message, not checked
  } cases[] = {
      {server_.ApiBase() + QStringLiteral("/err"), 1002, QStringLiteral("No such project")},
      {server_.ApiBase() + QStringLiteral("/html"), -2, QString()},
      {server_.ApiBase() + QStringLiteral("/array"), -2, QString()},
      {server_.ApiBase() + QStringLiteral("/empty"), -1, QStringLiteral("Unknown error")},
      {server_.ApiBase() + QStringLiteral("/status"), -1, QStringLiteral("Unknown error")},
      {refused, -1, QStringLiteral("Unknown error")},
  };
  for (const auto& c : cases) {
    // All cases share one fixture, so the log is emptied to make the first event below belong to
    // this case.
    busy_.events.clear();
    const Outcome out = Call(c.url, {});
    EXPECT_FALSE(out.success) << c.url.toStdString();
    // Comparing the whole list also proves that the code was delivered once and not repeated.
    EXPECT_EQ(out.codes, QList<int>{c.code}) << c.url.toStdString();
    ASSERT_EQ(out.failTexts.size(), 1) << c.url.toStdString();
    if (!c.text.isEmpty()) {
      EXPECT_EQ(out.failTexts[0], c.text);
    }
    EXPECT_FALSE(out.failTexts[0].isEmpty());
    EXPECT_EQ(busy_.events.value(0), QStringLiteral("show"));
    EXPECT_EQ(busy_.events.last(), QStringLiteral("hide"));
  }
}

// An exception thrown by the success callback must not escape into the event loop. The call
// catches it and reports its what() text with -2, the same code as an unreadable reply. OnFail is
// left unset here, so a missing callback has to be tolerated.
TEST_F(ServiceCall, RaisingSuccessProcedureReachesTheFailureProceduresWithMinusTwo) {
  server_.SetReply(QStringLiteral("/v6/ok"), StandInReply::Json(0));
  auto* call = new THTTP(&owner_, server_.ApiBase() + QStringLiteral("/ok"));
  QList<int> codes;
  call->OnSuccess = [](const nlohmann::ordered_json&) { throw std::runtime_error("bad payload"); };
  call->OnErrorCode = [&](const QString& text, int code) {
    codes << code;
    EXPECT_EQ(text, QStringLiteral("bad payload"));
  };
  QPointer<THTTP> guard(call);
  call->Get();
  ASSERT_TRUE(WaitUntil([&] { return guard.isNull(); }));
  EXPECT_EQ(codes, QList<int>{-2});
}

TEST_F(ServiceCall, PostSendsFormFieldsAndCommonParametersInTheQuery) {
  SetHttpToken(QStringLiteral("tok"));
  server_.SetReply(QStringLiteral("/v6/sync/config"), StandInReply::Json(0));
  const QString file = test::MakeTempFolder() + QStringLiteral("/note.txt");
  {
    // The enclosing block closes the file, so its content is on disk before the upload reads it.
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("file body");
  }
  Call(TURLHelper::URLs().FSyncConfig,
       {MakeHeaderParam(QStringLiteral("title"), QStringLiteral("Ünïcode & more")),
        MakeHeaderParam(QStringLiteral("file"), file, 1)},
       false);
  const auto& seen = server_.Requests().at(0);
  EXPECT_EQ(seen.method, "POST");
  // Title and file are absent from the query because they travel in the body, while the common
  // parameters stay in the address even for POST.
  EXPECT_EQ(seen.QueryNames(), (QStringList{"Token", "clientversion"}));
  const auto parts = seen.Parts();
  ASSERT_EQ(parts.size(), 2);
  EXPECT_EQ(parts[0].name, QStringLiteral("title"));
  EXPECT_EQ(QString::fromUtf8(parts[0].data), QStringLiteral("Ünïcode & more"));
  // The third argument 1 given with the file parameter makes its value a path: the part carries
  // the bare file name and the file's bytes, not the path text.
  EXPECT_EQ(parts[1].fileName, QStringLiteral("note.txt"));
  EXPECT_EQ(parts[1].data, "file body");
}

// Destroying the owner while a request is in flight must take both the call and its request along,
// without running a callback. The QPointers watch both objects from outside.
TEST_F(ServiceCall, DestroyedOwnerMeansNoCallBackAndAnEmptyRegistry) {
  StandInReply slow = StandInReply::Json(0);
  slow.held = true;  // answered only once the owner is gone
  server_.SetReply(QStringLiteral("/v6/slow"), slow);
  auto* window = new QWidget();
  auto* call = new THTTP(window, server_.ApiBase() + QStringLiteral("/slow"));
  int calls = 0;
  call->OnSuccess = [&](const nlohmann::ordered_json&) { ++calls; };
  call->OnFail = [&](const QString&) { ++calls; };
  QPointer<THttpRequest> request;
  QPointer<THTTP> guard(call);
  call->Get();
  request = call->Request();
  ASSERT_FALSE(request.isNull());
  // The request must have reached the server first, otherwise the owner might go before anything
  // was under way.
  ASSERT_TRUE(server_.WaitForRequests(1));
  // Queued, so the window is deleted from the event loop during the wait below, as it would be in
  // a running program.
  QMetaObject::invokeMethod(qApp, [window] { delete window; }, Qt::QueuedConnection);
  ASSERT_TRUE(WaitUntil([&] { return guard.isNull() && request.isNull(); }));
  EXPECT_EQ(GetNetworkServiceGroup().Count(), 0);
  // Releasing the held answer and draining events gives a late reply its chance to call back
  // before the counter is checked.
  server_.ReleaseHeldReplies();
  test::DrainPostedEvents();
  EXPECT_EQ(calls, 0);
}

TEST_F(ServiceCall, AProcedureThatClosesTheOwnerEndsTheCallThere) {
  // A dialog that closes itself from the reply takes the call object with it.
  server_.SetReply(QStringLiteral("/v6/ok"), StandInReply::Json(0));
  server_.SetReply(QStringLiteral("/v6/err"), StandInReply::Json(7, QStringLiteral("Denied")));
  for (const char* path : {"/ok", "/err"}) {
    auto* window = new QWidget();
    QPointer<QWidget> windowGuard(window);
    auto* call = new THTTP(window, server_.ApiBase() + QString::fromLatin1(path));
    QPointer<THTTP> guard(call);
    QStringList calls;
    call->OnSuccess = [&](const nlohmann::ordered_json&) {
      calls << "success";
      // The window owns the call object, so this delete destroys the object whose callback is
      // still running. Once the procedure returns, the caller must not touch its own members.
      delete windowGuard.data();
    };
    call->OnFail = [&](const QString&) {
      calls << "fail";
      delete windowGuard.data();
    };
    call->OnErrorCode = [&](const QString&, int) { calls << "code"; };
    call->Get();
    ASSERT_TRUE(WaitUntil([&] { return guard.isNull(); })) << path;
    test::DrainPostedEvents();
    EXPECT_TRUE(windowGuard.isNull()) << path;
    // For /err the list must hold "fail" alone: OnFail has closed the owner, so the OnErrorCode
    // that normally follows may not run. The string_view makes this a comparison of text rather
    // than of pointers.
    EXPECT_EQ(calls, QStringList{std::string_view(path) == "/ok" ? "success" : "fail"}) << path;
    EXPECT_EQ(GetNetworkServiceGroup().Count(), 0) << path;
  }
}

TEST_F(ServiceCall, WithoutIndicatorTheCallHidesAnIndicatorShownByAnother) {
  server_.SetReply(QStringLiteral("/v6/ok"), StandInReply::Json(0));
  auto* call = new THTTP(&owner_, server_.ApiBase() + QStringLiteral("/ok"));
  call->ShowIndicator = false;
  QPointer<THTTP> guard(call);
  call->Get();
  // Checked before the test pumps any events, so the hide comes from Get() itself and not from the
  // end of the request.
  EXPECT_EQ(busy_.events, QStringList{"hide"});
  ASSERT_TRUE(WaitUntil([&] { return guard.isNull(); }));
}

}  // namespace
}  // namespace tavlo
