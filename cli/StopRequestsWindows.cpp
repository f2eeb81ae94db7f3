// SPDX-License-Identifier: MIT
#include "cli/StopRequests.h"

#include <windows.h>

namespace {

HANDLE g_stopped = nullptr;

BOOL WINAPI onConsoleEvent(DWORD event) {
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
        SetEvent(g_stopped);
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

StopRequests::StopRequests() {
    if (!g_stopped) {
        g_stopped = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        SetConsoleCtrlHandler(onConsoleEvent, TRUE);
    }
}

bool StopRequests::stopRequestedWithin(long long ms) {
    return WaitForSingleObject(g_stopped, static_cast<DWORD>(ms < 0 ? 0 : ms)) == WAIT_OBJECT_0;
}
