#pragma once
#include <string>
#include <vector>

namespace bench {

// What one child process cost, as wait4 reports it.
struct Cost {
    double wall = 0;    // seconds from fork to reaped
    double cpu = 0;     // user + system seconds of the child
    long maxRssKb = 0;  // peak resident set of the child
    int status = -1;    // exit status, -1 when it did not exit normally
};

// The bench_spawn program every command is started through.
void useSpawner(const std::string& path);

// Runs argv[0] found on PATH (no shell), stdout to `outPath` ("" keeps it),
// stderr kept.
Cost run(const std::vector<std::string>& argv, const std::string& outPath = "/dev/null");

// Several commands one after the other, as one side of a figure: times and
// cpu add up, the peak memory is the largest of them.
Cost runAll(const std::vector<std::vector<std::string>>& commands, const std::string& outPath = "/dev/null");

// A fresh directory under $TMPDIR or /tmp, removed by the destructor.
class TempDir {
public:
    explicit TempDir(const std::string& tag);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

void writeFile(const std::string& path, const std::string& bytes);
std::string readFile(const std::string& path);  // "" when it cannot be read
void makeDirs(const std::string& path);
// Empty files NAME0.EXT .. NAME(count-1).EXT, in that order.
void makeFiles(const std::string& dir, const std::string& stem, const std::string& ext, long count);
// Replaces `to` by a copy of the tree `from`.
void copyTree(const std::string& from, const std::string& to);
// The same, keeping times, modes and hard links (cp -a).
void copyTreeKeepingTimes(const std::string& from, const std::string& to);

double median(std::vector<double> values);

// The 1-minute load average, as /proc/loadavg has it.
std::string loadAverage();

}  // namespace bench
