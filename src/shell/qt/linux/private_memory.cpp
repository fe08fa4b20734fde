#include "private_memory.h"

#include <sys/prctl.h>

namespace tolvex::shell::qt {

void KeepMemoryPrivate() {
    // Cannot fail for this argument.
    ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
}

}  // namespace tolvex::shell::qt
