#pragma once

// The phone-preview panel's presenter: serves a copy of the open project over
// the local network while its panel is open and shows the address as a QR code.

#include <QStringList>
#include <functional>
#include <memory>

#include "interactions/preview/local_web_server_view.h"
#include "toolkit/mvp_presenter.h"

namespace tavlo {

class TLocalWebServerManager;
class TProjectManager;

class TLocalWebServerPresenter : public mvp::TMvpPresenter {
  Q_OBJECT
 public:
  static constexpr int kDefaultWebPort = 6568;

  explicit TLocalWebServerPresenter(QObject* AOwner);
  ~TLocalWebServerPresenter() override;

  void SetProjectManager(TProjectManager* AManager);
  void SetActive(bool v);
  bool GetActive() const;
  const QStringList& GetIPList() const;
  // Root address, secret segment, "/mobilepreview".
  QString GetRunURL() const;
  // The open project changed: the panel offers a refresh.
  void RefreshWebServer();
  // Copies the project again under a new secret and shows the new code.
  void GoRefresh();
  void GoClose();
  void GoHelpError();
  void GoShowIPListView();

  std::function<void()> FOnCloseProc;

  TLocalWebServerManager* ServerManager() const { return FServerManager.get(); }
  QString PreviewFilename() const { return FPreviewFilename; }
  int WebPort() const { return FWebPort; }
  ILocalWebServerView* View() const { return FLocalWebView; }

 protected:
  void DoCreateBinding(QWidget* parent) override;
  void DoShow() override;
  // The panel keeps the position it computes itself.
  void DoAlignView(mvp::IMvpView*) override {}

 private:
  // Saves when needed and copies the project; false (and the error shown) on failure.
  bool PrepareFile();
  void ShowStatus(TLocalWebServerStatus AStatus, const QString& AText = {});
  void RemoveServedCopy();

  QString FPreviewFilename;
  ILocalWebServerView* FLocalWebView = nullptr;
  std::unique_ptr<TLocalWebServerManager> FServerManager;
  int FWebPort = kDefaultWebPort;
  TProjectManager* FProjectManager = nullptr;
  // The last save or copy failed: no code shows until a refresh succeeds.
  bool FFileFailed = false;
};

}  // namespace tavlo
