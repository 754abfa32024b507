#pragma once
#include <sys/resource.h>

#include <functional>
#include <string>
#include <vector>

namespace bench {

// Wall-clock seconds of one call.
double seconds(const std::function<void()>& work);

// Best of `rounds` calls, each after `prepare` (not timed).
double bestOf(int rounds, const std::function<void()>& work, const std::function<void()>& prepare = {});

// Best times of `ours` and `plain`, taken in alternation so that a change in
// the machine's load touches both alike.
struct Pair {
    double ours;
    double plain;
};
Pair bestOfBoth(int rounds, const std::function<void()>& ours, const std::function<void()>& plain,
                const std::function<void()>& prepareOurs = {});

struct ChildResult {
    int status = -1;       // exit status, -1 when it did not exit normally
    long maxRssKb = 0;     // peak resident set of the child
};

// Runs argv[0] found on PATH (no shell), stdout to `outPath` ("" keeps it).
ChildResult runChild(const std::vector<std::string>& argv, const std::string& outPath = "/dev/null");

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
void setMtime(const std::string& path, long seconds);

// One result line: our time beside the plain tool's, the ratio and its bound.
void report(const std::string& figure, double ours, double plain, const std::string& plainName, double bound);

}  // namespace bench
