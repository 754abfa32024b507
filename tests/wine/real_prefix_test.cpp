// The command on a real Wine prefix made by wineboot: what Wine itself
// changes (a registry import by regedit, a file copied by cmd into the
// system directory) must show in the next --check. One prefix serves the
// whole program, since wineboot takes seconds.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/cp932.h"
#include "support/temp_drive.h"

namespace fs = std::filesystem;

namespace torumek {
namespace {

using testing::readHostFile;
using testing::writeHostFile;

struct Outcome {
    int status = -1;  // exit status, or -1 when killed or not started
    std::string output;
};

std::optional<std::string> onPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    if (!path) return std::nullopt;
    std::string rest = path;
    size_t start = 0;
    while (start <= rest.size()) {
        const size_t colon = rest.find(':', start);
        const std::string dir = rest.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        if (!dir.empty() && ::access((dir + "/" + name).c_str(), X_OK) == 0) return dir + "/" + name;
        if (colon == std::string::npos) break;
        start = colon + 1;
    }
    return std::nullopt;
}

// Runs argv with these variables added, in `cwd`, killing it after
// `seconds`; stdout and stderr together in the output.
Outcome run(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
            const std::string& cwd = "/", int seconds = 300) {
    const std::string out = (fs::temp_directory_path() / ("torumek-wine-out-" + std::to_string(::getpid()))).string();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setpgid(0, 0);
        const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, 1);
        ::dup2(fd, 2);
        if (::chdir(cwd.c_str()) != 0) ::_exit(126);
        for (const auto& [name, value] : env) ::setenv(name.c_str(), value.c_str(), 1);
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    Outcome o;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int status = 0;
    while (true) {
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(-pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            o.output = readHostFile(out) + "\n(killed after " + std::to_string(seconds) + " s)";
            fs::remove(out);
            return o;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    o.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    o.output = readHostFile(out);
    fs::remove(out);
    return o;
}

std::string todaysStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char buf[48];
    (void)std::snprintf(buf, sizeof buf, "%02d%02d%02d", local.tm_year % 100, local.tm_mon + 1, local.tm_mday);
    return buf;
}

std::string torumekProgram() { return (fs::read_symlink("/proc/self/exe").parent_path() / "torumek").string(); }

class RealWinePrefix : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!onPath("wine") || !onPath("wineboot") || !onPath("wineserver")) {
            skipReason_ =
                "wine is not installed (scripts/install-wine could not install it): "
                "the tests on a real Wine prefix are skipped";
            return;
        }
        char templ[] = "/tmp/torumek-wine-XXXXXX";
        if (!::mkdtemp(templ)) {
            skipReason_ = "no temp directory";
            return;
        }
        dir_ = templ;
        prefix_ = dir_ + "/prefix";
        const Outcome boot = run({"wineboot", "-i"}, wineEnv());
        run({"wineserver", "-w"}, wineEnv());
        if (!fs::exists(prefix_ + "/system.reg") || !fs::is_directory(prefix_ + "/drive_c/windows")) {
            bootFailure_ = "wineboot made no prefix: " + boot.output;
            return;
        }
        fs::create_directories(prefix_ + "/drive_c/windows/torumek");
    }

    static void TearDownTestSuite() {
        if (dir_.empty()) return;
        if (!prefix_.empty() && onPath("wineserver")) run({"wineserver", "-k"}, wineEnv(), "/", 60);
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    void SetUp() override {
        if (!skipReason_.empty()) GTEST_SKIP() << skipReason_;
        ASSERT_TRUE(bootFailure_.empty()) << bootFailure_;
    }

    static std::map<std::string, std::string> wineEnv() {
        return {{"WINEPREFIX", prefix_}, {"WINEDEBUG", "-all"}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}};
    }

    // Runs a Wine program and waits until the wineserver has gone, which is
    // when the registry is saved to its files.
    static Outcome wine(const std::vector<std::string>& args) {
        std::vector<std::string> argv{"wine"};
        argv.insert(argv.end(), args.begin(), args.end());
        Outcome o = run(argv, wineEnv());
        run({"wineserver", "-w"}, wineEnv());
        return o;
    }

    static Outcome check(const std::map<std::string, std::string>& env = {}, const std::string& cwd = "/") {
        std::vector<std::string> argv{torumekProgram()};
        if (env.empty()) argv.insert(argv.end(), {"--root", prefix_});
        argv.push_back("--check");
        return run(argv, env, cwd);
    }

    static std::string store(const std::string& name) {
        return readHostFile(prefix_ + "/drive_c/windows/torumek/" + name);
    }

    // A host file as a DOS path through Wine's Z: drive.
    static std::string onZ(const std::string& host) {
        std::string dos = "Z:" + host;
        for (char& c : dos)
            if (c == '/') c = '\\';
        return dos;
    }

    static std::string dir_, prefix_, skipReason_, bootFailure_;
};

std::string RealWinePrefix::dir_, RealWinePrefix::prefix_, RealWinePrefix::skipReason_, RealWinePrefix::bootFailure_;

TEST_F(RealWinePrefix, RegistryImportAndSystemFileShowInTheNextCheckAndOnceOnly) {
    const Outcome first = check();
    ASSERT_NE(first.status, 2) << first.output;

    writeHostFile(dir_ + "/some.reg",
                  "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\TorumekTest]\r\n"
                  "\"Installed\"=\"yes\"\r\n\"Size\"=dword:00000010\r\n");
    const Outcome imported = wine({"regedit", "/s", onZ(dir_ + "/some.reg")});
    ASSERT_EQ(imported.status, 0) << imported.output;
    writeHostFile(dir_ + "/tmtest.dll", "MZ test library");
    // The folder the drive reads as WINDOWS\SYSTEM on this prefix.
    const bool wow =
        fs::exists(prefix_ + "/drive_c/windows/syswow64") && !fs::is_empty(prefix_ + "/drive_c/windows/syswow64");
    const std::string systemDir = wow ? "C:\\windows\\syswow64\\" : "C:\\windows\\system32\\";
    const Outcome copied = wine({"cmd", "/c", "copy", onZ(dir_ + "/tmtest.dll"), systemDir});
    ASSERT_TRUE(fs::exists(prefix_ + "/drive_c/windows/" + (wow ? "syswow64" : "system32") + "/tmtest.dll"))
        << copied.output;

    const Outcome changed = check();
    EXPECT_EQ(changed.status, 1) << changed.output;
    const std::string stamp = todaysStamp();
    const std::string registry = store("R" + stamp + ".CHK");
    EXPECT_NE(registry.find(sj("追加 =") + "[HKEY_LOCAL_MACHINE\\\\Software\\\\TorumekTest]\r\n"), std::string::npos)
        << registry;
    EXPECT_NE(registry.find("[HKEY_LOCAL_MACHINE\\\\Software\\\\TorumekTest] \"Size\"=dword:00000010\r\n"),
              std::string::npos)
        << registry;
    const std::string files = store("L" + stamp + ".chk");
    EXPECT_NE(files.find(sj("追加 =") + "SYSTEM\\tmtest.dll"), std::string::npos) << files;
    // The report names both check files with their lines.
    EXPECT_NE(changed.output.find("R" + stamp + ".CHK\n"), std::string::npos) << changed.output;
    EXPECT_NE(changed.output.find("[HKEY_LOCAL_MACHINE\\\\Software\\\\TorumekTest] \"Installed\"=\"yes\""),
              std::string::npos)
        << changed.output;
    EXPECT_NE(changed.output.find("SYSTEM\\tmtest.dll"), std::string::npos) << changed.output;

    // Nothing done since: no change, and the prefix is found through
    // WINEPREFIX from a folder that lies in no drive.
    const Outcome again = check({{"WINEPREFIX", prefix_}}, dir_);
    EXPECT_EQ(again.status, 0) << again.output;
}

TEST_F(RealWinePrefix, AWindowsSystemFolderIsTheSystemDirectory) {
    fs::create_directories(prefix_ + "/drive_c/windows/system");
    check();  // the lists now hold windows/system instead
    writeHostFile(dir_ + "/old16.dll", "MZ");
    const Outcome copied = wine({"cmd", "/c", "copy", onZ(dir_ + "/old16.dll"), "C:\\windows\\system\\"});
    ASSERT_TRUE(fs::exists(prefix_ + "/drive_c/windows/system/old16.dll")) << copied.output;
    const Outcome changed = check();
    EXPECT_EQ(changed.status, 1) << changed.output;
    const std::string list = store("NEW.LST");
    EXPECT_NE(list.find("SYSTEM\\old16.dll"), std::string::npos) << list;
    EXPECT_EQ(list.find("SYSTEM\\kernel32.dll"), std::string::npos) << list;
}

}  // namespace
}  // namespace torumek
