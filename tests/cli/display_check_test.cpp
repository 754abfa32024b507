/*
 * Tests noDisplayMessage(), which returns one line for the user when no display can be opened and
 * nullopt when the window may start. Each row of the table names the display variables to set and
 * how the line should begin. The test body fills the placeholders with a free X number and a
 * temporary runtime folder holding a listening socket, then puts the variables in place before it
 * makes the call. The environment belongs to the whole process, so the saved values go back when
 * the body ends.
 */
#include "app/cli/display_check.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "support/table_rows.h"
#include "support/temp_dir.h"

namespace torumek {
namespace {

// An X display number with no server: no socket of that number exists.
std::string freeXDisplay() {
    // Counts up until a number has no socket file: ":1234" if X1234 is absent, otherwise ":1235"
    // and so on. The number is only looked up, not reserved.
    for (int n = 1234;; ++n)
        if (!std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(n))) return ":" + std::to_string(n);
}

// A socket that accepts connections, as a Wayland compositor's does.
class ListeningSocket {
public:
    explicit ListeningSocket(const std::string& path) : fd_(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The struct starts zeroed and the copy stops one byte short, so sun_path keeps its
        // terminating null.
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        EXPECT_EQ(::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        // Listening is enough: the kernel completes a client's connect from the backlog, so no
        // accept call is needed.
        EXPECT_EQ(::listen(fd_, 4), 0);
    }
    ~ListeningSocket() { ::close(fd_); }
    // A copy would close the same descriptor twice.
    ListeningSocket(const ListeningSocket&) = delete;
    ListeningSocket& operator=(const ListeningSocket&) = delete;

private:
    int fd_;
};

// Both the saving and the clearing go by this list. A variable used in a case but absent here
// would stay set after the test.
constexpr const char* kVariables[] = {"DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "QT_QPA_PLATFORM"};

// Sets exactly these of the display variables for one test, and puts the
// test program's own back afterwards.
class DisplayEnvironment {
public:
    explicit DisplayEnvironment(const std::map<std::string, std::string>& set) {
        for (const char* name : kVariables) {
            // The value is copied into a string before unsetenv, which may invalidate getenv's
            // pointer. A variable that was not set gets no entry, so the destructor leaves it
            // unset.
            if (const char* v = std::getenv(name)) saved_[name] = v;
            ::unsetenv(name);
        }
        for (const auto& [name, value] : set) ::setenv(name.c_str(), value.c_str(), 1);
    }
    ~DisplayEnvironment() {
        // Clearing comes first, so that a variable the test set but the program never had does not
        // survive.
        for (const char* name : kVariables) ::unsetenv(name);
        for (const auto& [name, value] : saved_) ::setenv(name.c_str(), value.c_str(), 1);
    }
    DisplayEnvironment(const DisplayEnvironment&) = delete;
    DisplayEnvironment& operator=(const DisplayEnvironment&) = delete;

private:
    std::map<std::string, std::string> saved_;
};

struct DisplayCase {
    const char* label;
    std::map<std::string, std::string> set;  // "{x}": a free X display, "{run}": a runtime folder
    std::optional<std::string> message;      // how the line begins; nullopt: the window may start
};

// googletest finds this by its name and prints the label in failures instead of the raw bytes of
// the row.
void PrintTo(const DisplayCase& c, std::ostream* os) { *os << c.label; }

class NoDisplay : public ::testing::TestWithParam<DisplayCase> {};

TEST_P(NoDisplay, IsToldInOneLineBeforeQtStarts) {
    const DisplayCase& c = GetParam();
    fixtures::TempDir run;
    const ListeningSocket compositor((run.path() / "wayland-torumek").string());
    const std::string x = freeXDisplay();
    std::map<std::string, std::string> set;
    // Taken by copy, because the row is const and shared. A placeholder counts only when it is the
    // whole value.
    for (auto [name, value] : c.set) {
        if (value == "{x}") value = x;
        if (value == "{run}") value = run.path().string();
        set[name] = value;
    }
    const DisplayEnvironment env(set);
    const std::optional<std::string> message = noDisplayMessage();
    if (!c.message) {
        EXPECT_FALSE(message) << *message;
        return;
    }
    ASSERT_TRUE(message);
    std::string wanted = *c.message;
    // Only the first "{x}" is replaced, so a row may name the X display once.
    if (const size_t at = wanted.find("{x}"); at != std::string::npos) wanted.replace(at, 3, x);
    // rfind from position 0 can match only at the start, so the rest of the line is free to vary.
    EXPECT_EQ(message->rfind(wanted, 0), 0u) << *message;
    EXPECT_EQ(message->find('\n'), std::string::npos);
}

// One display that answers is enough, even beside a dead one. When none does, the line names each
// variable that was set, Wayland first. The offscreen row shows that a chosen Qt platform passes
// although its X display is dead.
INSTANTIATE_TEST_SUITE_P(
    DisplayCheck, NoDisplay,
    ::testing::Values(
        DisplayCase{"nothing set", {}, "torumek: no display: neither DISPLAY nor WAYLAND_DISPLAY is set"},
        DisplayCase{"X display without a server", {{"DISPLAY", "{x}"}}, "torumek: cannot open the display DISPLAY={x}"},
        DisplayCase{"Wayland that answers",
                    {{"WAYLAND_DISPLAY", "wayland-torumek"}, {"XDG_RUNTIME_DIR", "{run}"}},
                    std::nullopt},
        DisplayCase{"Wayland that answers beside a dead X display",
                    {{"WAYLAND_DISPLAY", "wayland-torumek"}, {"XDG_RUNTIME_DIR", "{run}"}, {"DISPLAY", "{x}"}},
                    std::nullopt},
        DisplayCase{"Wayland without a compositor",
                    {{"WAYLAND_DISPLAY", "wayland-none"}, {"XDG_RUNTIME_DIR", "{run}"}},
                    "torumek: cannot open the display WAYLAND_DISPLAY=wayland-none"},
        DisplayCase{"Wayland without a runtime folder",
                    {{"WAYLAND_DISPLAY", "wayland-torumek"}, {"DISPLAY", "{x}"}},
                    "torumek: cannot open the display WAYLAND_DISPLAY=wayland-torumek or DISPLAY={x}"},
        DisplayCase{"a Qt platform of the user's choice",
                    {{"QT_QPA_PLATFORM", "offscreen"}, {"DISPLAY", "{x}"}},
                    std::nullopt}),
    fixtures::rowLabel<DisplayCase>);

}  // namespace
}  // namespace torumek
