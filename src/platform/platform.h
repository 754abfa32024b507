#pragma once
#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/programs.h"

namespace torumek {

// What a handler is given besides the controls. No globals anywhere.
struct Platform {
    FileSystem& fs;
    const Clock& clock;
    Programs& programs;
};

}  // namespace torumek
