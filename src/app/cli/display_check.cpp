#include "app/cli/display_check.h"

#include <dlfcn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include "platform/message_catalogue.h"

namespace torumek {

namespace {

const char* valueOf(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

// A Wayland compositor listens on a socket in XDG_RUNTIME_DIR (or at the
// absolute path WAYLAND_DISPLAY names).
bool waylandAnswers(const char* display) {
    std::string path = display;
    if (path[0] != '/') {
        const char* runtime = valueOf("XDG_RUNTIME_DIR");
        if (!runtime) return false;
        path = std::string(runtime) + "/" + path;
    }
    sockaddr_un address{};
    if (path.size() >= sizeof address.sun_path) return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const bool answered = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return answered;
}

enum class XDisplay { Opens, DoesNotOpen, Unknown };

// Opens the X display as Qt's xcb platform will, with the same library, so
// that a display that names no server (or refuses us) is told in our own
// line instead of Qt's abort. The library is loaded only for this.
XDisplay xDisplayOpens(const char* display) {
    void* xcb = ::dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
    if (!xcb) return XDisplay::Unknown;
    using Connect = void* (*)(const char*, int*);
    using HasError = int (*)(void*);
    using Disconnect = void (*)(void*);
    const auto connect = reinterpret_cast<Connect>(::dlsym(xcb, "xcb_connect"));
    const auto hasError = reinterpret_cast<HasError>(::dlsym(xcb, "xcb_connection_has_error"));
    const auto disconnect = reinterpret_cast<Disconnect>(::dlsym(xcb, "xcb_disconnect"));
    XDisplay result = XDisplay::Unknown;
    if (connect && hasError && disconnect) {
        void* connection = connect(display, nullptr);
        result = hasError(connection) == 0 ? XDisplay::Opens : XDisplay::DoesNotOpen;
        disconnect(connection);
    }
    ::dlclose(xcb);
    return result;
}

}  // namespace

std::optional<std::string> noDisplayMessage() {
    // A platform of the user's choice (offscreen, vnc...) is Qt's to open.
    if (valueOf("QT_QPA_PLATFORM")) return std::nullopt;
    const char* wayland = valueOf("WAYLAND_DISPLAY");
    const char* x = valueOf("DISPLAY");
    if (!wayland && !x)
        return tr("torumek: no display: neither DISPLAY nor WAYLAND_DISPLAY is set (--check and --startup need none)");
    if (wayland && waylandAnswers(wayland)) return std::nullopt;
    if (x && xDisplayOpens(x) != XDisplay::DoesNotOpen) return std::nullopt;
    std::string tried;
    if (wayland) tried += std::string("WAYLAND_DISPLAY=") + wayland;
    if (x) tried += std::string(tried.empty() ? "" : " or ") + "DISPLAY=" + x;
    return "torumek: cannot open the display " + tried + " (--check and --startup need none)";
}

}  // namespace torumek
