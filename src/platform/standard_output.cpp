/*
 * Fills whichever of descriptors 0 to 2 is closed, and sends text straight to descriptor 1, where
 * one stored errno turns away later writes.
 */
#include "platform/standard_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/fd_io.h"

namespace torumek {

void guardStandardDescriptors() {
    for (const int fd : {0, 1, 2}) {
        if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
        // Opened read-only, standard output refuses writes as a closed one does.
        const int null = ::open("/dev/null", fd == 2 ? O_WRONLY : O_RDONLY);
        // Open takes the lowest free number, so with the lower ones in use it is already fd, and
        // closing it would reopen the gap.
        if (null >= 0 && null != fd) {
            (void)::dup2(null, fd);
            ::close(null);
        }
    }
}

bool StandardOutput::write(std::string_view text) {
    if (error_ != 0) return false;
    errno = 0;
    if (writeAll(1, text.data(), text.size())) return true;
    error_ = errno != 0 ? errno : EIO;
    return false;
}

int StandardOutput::finish() {
    if (error_ == 0 && ::close(1) != 0 && errno != EINTR && errno != EBADF) error_ = errno;
    return error_;
}

}  // namespace torumek
