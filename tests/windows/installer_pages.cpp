// SPDX-License-Identifier: MIT
// Walks the installer through its pages as a user does, for the checks of what each page
// says and for a picture of each:
//   installer_pages.exe SETUP.exe LANGUAGE FOLDER
// starts SETUP.exe, picks LANGUAGE (the text of its entry) in the language dialog, and on
// each page that has settled (the same controls and texts in successive looks, the default
// button enabled) writes FOLDER\page-N.txt (the window's title, then one visible control a
// line, "class<TAB>text", UTF-8) and FOLDER\page-N.ready (the window's place on the screen,
// "x y width height"), waits for FOLDER\page-N.done (the picture taken), unticks the ticked
// check boxes (the finish page's "start" one) and presses the default button. Ends when the
// installer has ended, with its status; 1 when a page never settles or the installer does
// not end.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kLooksSettled = 5;
constexpr DWORD kLookMs = 100;
constexpr int kLooksAtMost = 1200; // two minutes

struct Search {
    DWORD process;
    HWND found;
};

// The visible dialog of `process` (one with a default button), if it has one: not any other
// window of it (a tooltip's, say).
HWND windowOf(DWORD process) {
    Search search{process, nullptr};
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            auto* s = reinterpret_cast<Search*>(data);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner == s->process && IsWindowVisible(window) && GetDlgItem(window, IDOK)) {
                s->found = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::string utf8(const std::wstring& text) {
    if (text.empty()) {
        return {};
    }
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string out(size, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), out.data(), size, nullptr,
                        nullptr);
    return out;
}

std::wstring textOf(HWND window) {
    // Through the message, as it reaches into another process's controls.
    const LRESULT length = SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
    std::wstring text(size_t(length) + 1, L'\0');
    SendMessageW(window, WM_GETTEXT, WPARAM(text.size()), reinterpret_cast<LPARAM>(text.data()));
    text.resize(wcslen(text.c_str()));
    return text;
}

std::wstring classOf(HWND window) {
    wchar_t name[128] = {};
    GetClassNameW(window, name, 128);
    return name;
}

// Every visible control of `window`, the inner page's too, in their order.
std::vector<HWND> controlsOf(HWND window) {
    std::vector<HWND> controls;
    EnumChildWindows(
        window,
        [](HWND child, LPARAM data) -> BOOL {
            if (IsWindowVisible(child)) {
                reinterpret_cast<std::vector<HWND>*>(data)->push_back(child);
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&controls));
    return controls;
}

// What the page shows: its title, then one control a line.
std::string pageText(HWND window) {
    std::string text = utf8(textOf(window)) + "\n";
    for (HWND control : controlsOf(window)) {
        // A picture's control holds no text (what reads as one is not).
        const LONG type = GetWindowLongW(control, GWL_STYLE) & SS_TYPEMASK;
        if (classOf(control) == L"Static" && (type == SS_ICON || type == SS_BITMAP)) {
            continue;
        }
        std::wstring shown = textOf(control);
        for (wchar_t& c : shown) {
            if (c == L'\r' || c == L'\n') {
                c = L' ';
            }
        }
        text += utf8(classOf(control)) + "\t" + utf8(shown) + "\n";
    }
    return text;
}

bool isCheckBox(HWND control) {
    const LONG style = GetWindowLongW(control, GWL_STYLE) & BS_TYPEMASK;
    return classOf(control) == L"Button" && (style == BS_AUTOCHECKBOX || style == BS_CHECKBOX);
}

bool writeFile(const std::wstring& path, const std::string& text) {
    FILE* file = _wfopen(path.c_str(), L"wb");
    if (!file) {
        return false;
    }
    const bool written = fwrite(text.data(), 1, text.size(), file) == text.size();
    return fclose(file) == 0 && written;
}

bool exists(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Picks `language` in the language dialog's list and presses OK; false if it has no such
// entry (the entries it has are printed).
bool pickLanguage(HWND dialog, const std::wstring& language) {
    for (HWND control : controlsOf(dialog)) {
        if (classOf(control) != L"ComboBox") {
            continue;
        }
        const LRESULT count = SendMessageW(control, CB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; ++i) {
            std::wstring entry(size_t(SendMessageW(control, CB_GETLBTEXTLEN, i, 0)) + 1, L'\0');
            SendMessageW(control, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(entry.data()));
            entry.resize(wcslen(entry.c_str()));
            if (entry == language) {
                SendMessageW(control, CB_SETCURSEL, i, 0);
                SendMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
                return true;
            }
            std::printf("the language dialog offers: %s\n", utf8(entry).c_str());
        }
    }
    return false;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: installer_pages SETUP.exe LANGUAGE FOLDER\n");
        return 2;
    }
    const std::wstring setup = argv[1];
    const std::wstring language = argv[2];
    const std::wstring folder = argv[3];
    std::wstring command = L"\"" + setup + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(setup.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        std::fprintf(stderr, "the installer did not start: %lu\n", GetLastError());
        return 1;
    }
    // The language dialog: the first window, with its list.
    bool picked = false;
    for (int look = 0; look < kLooksAtMost && !picked; ++look) {
        if (HWND dialog = windowOf(process.dwProcessId)) {
            picked = pickLanguage(dialog, language);
            if (!picked) {
                std::fprintf(stderr, "the language dialog has no entry \"%s\"\n",
                             utf8(language).c_str());
                TerminateProcess(process.hProcess, 1);
                return 1;
            }
        }
        Sleep(kLookMs);
    }
    std::string last;
    int page = 0;
    while (WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT) {
        // A page has settled when it looks the same kLooksSettled times running, differs
        // from the page before, and its default button may be pressed.
        std::string seen;
        HWND window = nullptr;
        int same = 0;
        int looks = 0;
        for (; looks < kLooksAtMost && same < kLooksSettled; ++looks) {
            Sleep(kLookMs);
            if (WaitForSingleObject(process.hProcess, 0) != WAIT_TIMEOUT) {
                break;
            }
            window = windowOf(process.dwProcessId);
            const HWND next = window ? GetDlgItem(window, IDOK) : nullptr;
            const std::string now = window ? pageText(window) : std::string();
            if (!next || !IsWindowEnabled(next) || now == last || now != seen) {
                seen = now;
                same = 0;
                continue;
            }
            ++same;
        }
        if (WaitForSingleObject(process.hProcess, 0) != WAIT_TIMEOUT) {
            break;
        }
        if (same < kLooksSettled) {
            std::fprintf(stderr, "page %d never settled:\n%s", page + 1, seen.c_str());
            TerminateProcess(process.hProcess, 1);
            return 1;
        }
        ++page;
        last = seen;
        RECT place{};
        GetWindowRect(window, &place);
        const std::wstring name = folder + L"\\page-" + std::to_wstring(page);
        char where[64];
        std::snprintf(where, sizeof where, "%ld %ld %ld %ld\n", place.left, place.top,
                      place.right - place.left, place.bottom - place.top);
        if (!writeFile(name + L".txt", seen) || !writeFile(name + L".ready", where)) {
            std::fprintf(stderr, "cannot write into the folder\n");
            TerminateProcess(process.hProcess, 1);
            return 1;
        }
        int waited = 0;
        while (!exists(name + L".done") && waited++ < kLooksAtMost) {
            Sleep(kLookMs);
        }
        // Posted, not sent: a page of the installer's own making runs a message loop of its
        // own from the press that opened it, and a sent press would wait for that page to end.
        for (HWND control : controlsOf(window)) {
            if (isCheckBox(control) && SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED) {
                PostMessageW(control, BM_CLICK, 0, 0);
            }
        }
        PostMessageW(GetDlgItem(window, IDOK), BM_CLICK, 0, 0);
    }
    if (WaitForSingleObject(process.hProcess, 120000) != WAIT_OBJECT_0) {
        std::fprintf(stderr, "the installer did not end\n");
        TerminateProcess(process.hProcess, 1);
        return 1;
    }
    DWORD status = 1;
    GetExitCodeProcess(process.hProcess, &status);
    std::printf("%d pages; the installer ended with status %lu\n", page, status);
    return int(status);
}
