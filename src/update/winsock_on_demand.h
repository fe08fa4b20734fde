// Winsock, started when the first connection needs it rather than by Asio before main: a run of
// the Windows client that sends no update then never loads ws2_32.dll, which the build loads
// on first use.
#pragma once

namespace tolvex::update {

#ifdef _WIN32
// Starts Winsock once for the rest of the process; later calls do nothing.
void StartWinsock();
#else
inline void StartWinsock() {}
#endif

}  // namespace tolvex::update
