/*
 * Answers whether translucent windows are blended, through a replaceable query. An installed
 * function decides alone; without one the platform is asked, and only on xcb does that reach the X
 * server, where the screens are searched for an owner of the compositing selection. No answer is
 * kept, so a manager that starts or stops later is noticed by the next call.
 */
#include "toolkit/window_compositing.h"

#include <xcb/xcb.h>

#include <QByteArray>
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <cstdlib>
#include <memory>

namespace tavlo {

namespace {

// Created on first use, so it does not depend on the order in which other files' statics are
// built.
std::function<bool()>& Query() {
  static std::function<bool()> query;
  return query;
}

// True when some screen of the display has a compositing manager.
bool X11ScreenComposites(xcb_connection_t* AConnection) {
  const int screens = xcb_setup_roots_length(xcb_get_setup(AConnection));
  for (int screen = 0; screen < screens; ++screen) {
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screen);
    // The 1 asks for an existing atom only, so the lookup does not create the name.
    const xcb_intern_atom_cookie_t atomCookie =
        xcb_intern_atom(AConnection, 1, static_cast<uint16_t>(name.size()), name.constData());
    // The caller owns xcb replies and must release them with free, not delete.
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(AConnection, atomCookie, nullptr), &std::free);
    // An atom nobody interned yet: no manager ever claimed the selection.
    if (!atom || atom->atom == XCB_ATOM_NONE) continue;
    std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
        xcb_get_selection_owner_reply(AConnection, xcb_get_selection_owner(AConnection, atom->atom), nullptr),
        &std::free);
    if (owner && owner->owner != XCB_WINDOW_NONE) return true;
  }
  return false;
}

bool AskWindowSystem() {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return true;
  auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (x11 != nullptr && x11->connection() != nullptr) return X11ScreenComposites(x11->connection());
  // Cannot ask: an opaque window looks right either way.
  return false;
}

}  // namespace

bool WindowSystemComposites() { return Query() ? Query()() : AskWindowSystem(); }

void SetWindowCompositingQuery(std::function<bool()> AQuery) { Query() = std::move(AQuery); }

}  // namespace tavlo
