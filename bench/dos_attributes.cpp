// Sets or removes Wine's DOS attributes of a file, as Wine keeps them, for
// the scripts that make test drives. Usage:
//   bench_dos_attributes set FILE VALUE   (VALUE as Wine writes it: 0x2)
//   bench_dos_attributes remove FILE
#include <sys/xattr.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    const bool set = argc == 4 && std::strcmp(argv[1], "set") == 0;
    const bool remove = argc == 3 && std::strcmp(argv[1], "remove") == 0;
    if (!set && !remove) {
        std::fprintf(stderr, "usage: bench_dos_attributes set FILE VALUE | remove FILE\n");
        return 2;
    }
    const int r = set ? ::setxattr(argv[2], "user.DOSATTRIB", argv[3], std::strlen(argv[3]), 0)
                      : ::removexattr(argv[2], "user.DOSATTRIB");
    if (r != 0) {
        std::fprintf(stderr, "bench_dos_attributes: %s: %s\n", argv[2], std::strerror(errno));
        return 1;
    }
    return 0;
}
