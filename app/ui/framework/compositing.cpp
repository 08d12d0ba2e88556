/*
 * Tells whether top-level windows can be see-through. A value set through setOverride() always
 * wins; on the xcb platform the X server is asked once whether a compositing manager owns the
 * selection, and that answer is kept for the process; every other platform answers true.
 */
#include "framework/compositing.h"

#include <QGuiApplication>

#if defined(Q_OS_LINUX) && QT_CONFIG(xcb)
#include <dlfcn.h>
#include <xcb/xcb.h>

#include <QByteArray>
#include <cstdlib>
#endif

namespace {
// -1 asks the platform; 1 gives true, and any other value of 0 or above gives false.
int overrideValue = -1;

#if defined(Q_OS_LINUX) && QT_CONFIG(xcb)
// Asks the X server whether someone owns the compositing-manager selection of screen 0. The
// xcb calls are looked up at run time: the xcb platform plug-in has already loaded the library,
// and the application need not link it for this one question.
bool x11CompositorRunning() {
  // No GUI application or no X11 connection counts as no compositor.
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (!x11 || !x11->connection()) return false;
  xcb_connection_t* c = x11->connection();
  // RTLD_NOLOAD returns a handle only if the library is already loaded; it never loads it, and
  // dlclose below just drops this reference.
  void* lib = dlopen("libxcb.so.1", RTLD_LAZY | RTLD_NOLOAD);
  if (!lib) return false;
  using InternAtom =
      xcb_intern_atom_cookie_t (*)(xcb_connection_t*, uint8_t, uint16_t, const char*);
  using InternAtomReply = xcb_intern_atom_reply_t* (*)(xcb_connection_t*, xcb_intern_atom_cookie_t,
                                                       xcb_generic_error_t**);
  using GetOwner = xcb_get_selection_owner_cookie_t (*)(xcb_connection_t*, xcb_atom_t);
  using GetOwnerReply =
      xcb_get_selection_owner_reply_t* (*)(xcb_connection_t*, xcb_get_selection_owner_cookie_t,
                                           xcb_generic_error_t**);
  auto internAtom = reinterpret_cast<InternAtom>(dlsym(lib, "xcb_intern_atom"));
  auto internAtomReply = reinterpret_cast<InternAtomReply>(dlsym(lib, "xcb_intern_atom_reply"));
  auto getOwner = reinterpret_cast<GetOwner>(dlsym(lib, "xcb_get_selection_owner"));
  auto getOwnerReply = reinterpret_cast<GetOwnerReply>(dlsym(lib, "xcb_get_selection_owner_reply"));
  bool running = false;
  // Any symbol not found leaves the answer false.
  if (internAtom && internAtomReply && getOwner && getOwnerReply) {
    const QByteArray name("_NET_WM_CM_S0");
    xcb_intern_atom_reply_t* atom = internAtomReply(
        c, internAtom(c, 0, static_cast<uint16_t>(name.size()), name.constData()), nullptr);
    if (atom) {
      xcb_get_selection_owner_reply_t* owner = getOwnerReply(c, getOwner(c, atom->atom), nullptr);
      running = owner && owner->owner != XCB_NONE;
      // xcb replies are malloc-allocated; free() accepts a null owner.
      std::free(owner);
      std::free(atom);
    }
  }
  dlclose(lib);
  return running;
}
#endif
}  // namespace

bool Compositing::translucentWindows() {
  if (overrideValue >= 0) return overrideValue == 1;
  const QString platform = QGuiApplication::platformName();
  if (platform == QLatin1String("xcb")) {
#if defined(Q_OS_LINUX) && QT_CONFIG(xcb)
    // Asked on the first xcb call only; a compositor started or stopped later is not seen.
    static const bool running = x11CompositorRunning();
    return running;
#else
    return false;
#endif
  }
  return true;
}

void Compositing::setOverride(int value) {
  overrideValue = value;
}
