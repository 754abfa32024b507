#pragma once
#include <string_view>

namespace torumek {

// Standard input, output and error that were closed when we started are opened on /dev/null, so that no
// file a run opens takes their number and gets the report written into it. A closed standard output stays
// one that fails every write, as closed, with EBADF.
void guardStandardDescriptors();

// Standard output as a report goes out on it: each text written whole, at once (no buffer left to flush
// at exit, where a failure would go unseen), and the first failure kept. SIGPIPE is left as the process
// has it.
class StandardOutput {
public:
    // False once a write has failed.
    bool write(std::string_view text);
    // After the last write: the errno of the first write that failed, or of closing standard output (where
    // a file system says at last that it could not keep it); 0 when everything went out.
    int finish();

private:
    int error_ = 0;
};

}  // namespace torumek
