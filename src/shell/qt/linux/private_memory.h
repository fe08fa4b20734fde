#pragma once

namespace tolvex::shell::qt {

// Keeps the process's memory, which holds the password in clear, from core dumps and from other
// processes of the same user (ptrace, /proc/PID/mem): only root may then attach a debugger.
// Called first thing, before any password is read.
void KeepMemoryPrivate();

}  // namespace tolvex::shell::qt
