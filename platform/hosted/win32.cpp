// Win32 over the host: one window with its procedure, a posted-message queue, the keyboard state,
// the tick clock, message boxes and the program's compiled-in resources.
#include "platform/win32.h"

#include <array>
#include <cstring>
#include <deque>
#include <string>

#include "platform/hosted/host.h"
#include "platform/hosted/resources.h"

namespace {

// There is one window at most. Its handle is the address of this record, so IsOurs must also check
// alive.
struct Window {
    WNDPROC procedure = nullptr;
    bool alive = false;
};

Window window;
WNDCLASSA registeredClass{};
// Posted messages wait here in order. A pending quit is kept apart in quitPosted, so WM_QUIT comes
// out only once the queue is empty.
std::deque<MSG> queue;
bool quitPosted = false;
int quitCode = 0;
// Each entry is indexed by the low byte of a key code. PostKeyDown sets it and GetAsyncKeyState
// clears it.
std::array<bool, 256> pressedSinceQuery{};

HWND Handle() { return reinterpret_cast<HWND>(&window); }
bool IsOurs(HWND hwnd) { return hwnd == Handle() && window.alive; }

qhost::Host& Host(const char* call) {
    qhost::Host& host = qhost::Current();
    host.Record(call);
    return host;
}

// Resource handles point at the resource's entry; an overridden one lives in this slot.
qres::Resource overridden{};

// The host's answer is taken first: an override with null data hides a resource even if the table
// has it. Every override found refills the one slot, so a handle from an earlier override then
// describes the later one.
const qres::Resource* Find(int id, const char* type) {
    const unsigned char* data = nullptr;
    std::size_t size = 0;
    if (qhost::Current().OverrideResource(id, data, size)) {
        if (!data) return nullptr;
        overridden = {id, type, data, size};
        return &overridden;
    }
    for (std::size_t i = 0; i < qres::tableSize; ++i)
        if (qres::table[i].id == id && std::strcmp(qres::table[i].type, type) == 0) return &qres::table[i];
    return nullptr;
}

// A name whose pointer value is 0xFFFF or less is a numeric id, not a string.
bool IsIntResource(LPCSTR name) { return reinterpret_cast<std::uintptr_t>(name) <= 0xFFFF; }
int IntResource(LPCSTR name) { return static_cast<int>(reinterpret_cast<std::uintptr_t>(name)); }

}  // namespace

namespace qhost {

void PostKeyDown(int virtualKey) {
    // Only the low byte of the key code is used as the index, so 0x120 sets entry 0x20.
    pressedSinceQuery[static_cast<std::size_t>(virtualKey & 0xFF)] = true;
    // The pressed flag is set even with no window, but WM_KEYDOWN is only queued while the window
    // exists.
    if (window.alive) PostMessageA(Handle(), WM_KEYDOWN, static_cast<WPARAM>(virtualKey), 0);
}

void PostWindowMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
    if (window.alive) queue.push_back(MSG{Handle(), message, wParam, lParam, 0, {0, 0}});
}

void SendSetCursor() {
    if (window.alive && window.procedure) {
        const LRESULT handled = window.procedure(Handle(), WM_SETCURSOR, reinterpret_cast<WPARAM>(Handle()), 0);
        // A zero result means the procedure did not handle the cursor, and the host then shows it.
        if (!handled) Current().ShowCursor(true);
    }
}

}  // namespace qhost

ATOM WINAPI RegisterClassA(const WNDCLASSA* windowClass) {
    Host("RegisterClassA");
    // Only one class is kept, so a later registration replaces it. A class without a procedure is
    // refused.
    if (!windowClass || !windowClass->lpfnWndProc) return 0;
    registeredClass = *windowClass;
    return 1;
}

HICON WINAPI LoadIconA(HINSTANCE, LPCSTR name) {
    Host("LoadIconA");
    if (!IsIntResource(name)) return nullptr;
    // The icon handle points at the resource entry. It is null for a string name or a missing
    // icon.
    return reinterpret_cast<HICON>(const_cast<qres::Resource*>(Find(IntResource(name), "ICON")));
}

HCURSOR WINAPI LoadCursorA(HINSTANCE, LPCSTR name) {
    Host("LoadCursorA");
    // The address of this static serves as a unique, non-null cursor handle, given only for
    // IDC_ARROW.
    static int arrow;
    return name == IDC_ARROW ? reinterpret_cast<HCURSOR>(&arrow) : nullptr;
}

HGDIOBJ WINAPI GetStockObject(int object) {
    Host("GetStockObject");
    static int blackBrush;
    return object == BLACK_BRUSH ? &blackBrush : nullptr;
}

int WINAPI GetSystemMetrics(int index) {
    qhost::Host& host = Host("GetSystemMetrics");
    if (index == SM_CXSCREEN) return host.DesktopWidth();
    if (index == SM_CYSCREEN) return host.DesktopHeight();
    return 0;
}

HWND WINAPI CreateWindowExA(DWORD, LPCSTR className, LPCSTR windowName, DWORD, int, int, int, int, HWND, HMENU,
                            HINSTANCE, LPVOID) {
    qhost::Host& host = Host("CreateWindowExA");
    // A second window is refused, and so is a class name that does not match the registered class.
    if (window.alive || !className || !registeredClass.lpszClassName ||
        std::strcmp(className, registeredClass.lpszClassName) != 0)
        return nullptr;
    if (host.Fault("CreateWindowExA") || !host.OpenWindow(windowName ? windowName : "")) return nullptr;
    window = {registeredClass.lpfnWndProc, true};
    // A new window starts with an empty queue and no pending quit from an earlier window.
    queue.clear();
    quitPosted = false;
    return Handle();
}

BOOL WINAPI ShowWindow(HWND, int) {
    Host("ShowWindow");
    // FALSE is the Windows answer for a window that was not visible before.
    return FALSE;
}

BOOL WINAPI UpdateWindow(HWND hwnd) {
    Host("UpdateWindow");
    return IsOurs(hwnd);
}

HWND WINAPI SetFocus(HWND hwnd) {
    Host("SetFocus");
    return IsOurs(hwnd) ? Handle() : nullptr;
}

HWND WINAPI GetActiveWindow() {
    Host("GetActiveWindow");
    return window.alive ? Handle() : nullptr;
}

// WM_DESTROY reaches the procedure while the window still exists, then it is gone.
BOOL WINAPI DestroyWindow(HWND hwnd) {
    qhost::Host& host = Host("DestroyWindow");
    if (!IsOurs(hwnd)) return FALSE;
    window.procedure(hwnd, WM_DESTROY, 0, 0);
    window.alive = false;
    // Messages for the window are dropped, while thread messages (null hwnd) stay queued.
    std::erase_if(queue, [](const MSG& m) { return m.hwnd != nullptr; });
    host.CloseWindow();
    return TRUE;
}

LRESULT WINAPI DefWindowProcA(HWND hwnd, UINT message, WPARAM, LPARAM) {
    Host("DefWindowProcA");
    // As on Windows, a WM_CLOSE the procedure passes on destroys the window.
    if (message == WM_CLOSE) DestroyWindow(hwnd);
    return 0;
}

BOOL WINAPI PostMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Host("PostMessageA");
    // A null hwnd makes a thread message, which is accepted even when there is no window.
    if (hwnd && !IsOurs(hwnd)) return FALSE;
    queue.push_back(MSG{hwnd, message, wParam, lParam, 0, {0, 0}});
    return TRUE;
}

void WINAPI PostQuitMessage(int exitCode) {
    Host("PostQuitMessage");
    // Messages posted after this still come out before WM_QUIT. A second call replaces the exit
    // code.
    quitPosted = true;
    quitCode = exitCode;
}

// The quit message comes after everything already posted, as on Windows.
BOOL WINAPI PeekMessageA(LPMSG message, HWND, UINT, UINT, UINT removeFlags) {
    qhost::Host& host = Host("PeekMessageA");
    // Input is polled on each peek, so key presses become queued messages before the queue is
    // examined.
    host.PollInput();
    if (queue.empty() && !quitPosted) return FALSE;
    *message = queue.empty() ? MSG{nullptr, WM_QUIT, static_cast<WPARAM>(quitCode), 0, 0, {0, 0}} : queue.front();
    // Without PM_REMOVE, both the queued message and the pending quit remain for the next call.
    if (removeFlags & PM_REMOVE) {
        if (queue.empty())
            quitPosted = false;
        else
            queue.pop_front();
    }
    return TRUE;
}

BOOL WINAPI GetMessageA(LPMSG message, HWND, UINT, UINT) {
    qhost::Host& host = Host("GetMessageA");
    // The loop waits on the host until a message or a quit is available.
    while (queue.empty() && !quitPosted) {
        host.WaitForInput();
        host.PollInput();
    }
    // A quit is consumed here, and FALSE tells the caller's loop that WM_QUIT has arrived.
    if (queue.empty()) {
        quitPosted = false;
        *message = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(quitCode), 0, 0, {0, 0}};
        return FALSE;
    }
    *message = queue.front();
    queue.pop_front();
    return TRUE;
}

BOOL WINAPI TranslateMessage(const MSG*) {
    Host("TranslateMessage");
    return FALSE;
}

LRESULT WINAPI DispatchMessageA(const MSG* message) {
    Host("DispatchMessageA");
    // Only messages for the live window reach the procedure. Thread messages are returned as 0
    // without being dispatched.
    if (!message || !IsOurs(message->hwnd)) return 0;
    return window.procedure(message->hwnd, message->message, message->wParam, message->lParam);
}

HCURSOR WINAPI SetCursor(HCURSOR cursor) {
    // A null cursor hides the pointer, and any other cursor shows it.
    Host("SetCursor").ShowCursor(cursor != nullptr);
    return nullptr;
}

int WINAPI MessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT) {
    Host("MessageBoxA").ShowMessageBox(text ? text : "", caption ? caption : "");
    return 1;  // IDOK
}

// Bit 15: down now. Bit 0: pressed since the previous query.
SHORT WINAPI GetAsyncKeyState(int key) {
    qhost::Host& host = Host("GetAsyncKeyState");
    const std::size_t k = static_cast<std::size_t>(key & 0xFF);
    // A key both held and pressed reads 0x8001. The read clears bit 0, so the next query gives
    // 0x8000 while the key is held, which becomes negative as a SHORT.
    int state = host.KeyDown(key) ? 0x8000 : 0;
    if (pressedSinceQuery[k]) state |= 1;
    pressedSinceQuery[k] = false;
    return static_cast<SHORT>(state);
}

DWORD WINAPI GetTickCount() { return qhost::Current().Ticks(); }

HRSRC WINAPI FindResourceA(HMODULE, LPCSTR name, LPCSTR type) {
    Host("FindResourceA");
    // The name must be a numeric id and the type a string. Find matches the type by its text.
    if (!IsIntResource(name) || !type || IsIntResource(type)) return nullptr;
    return reinterpret_cast<HRSRC>(const_cast<qres::Resource*>(Find(IntResource(name), type)));
}

DWORD WINAPI SizeofResource(HMODULE, HRSRC resource) {
    Host("SizeofResource");
    // An HRSRC from FindResourceA is a pointer to the resource entry, which also holds its size.
    return resource ? static_cast<DWORD>(reinterpret_cast<const qres::Resource*>(resource)->size) : 0;
}

HGLOBAL WINAPI LoadResource(HMODULE, HRSRC resource) {
    Host("LoadResource");
    // Loading changes nothing: the same entry pointer serves as the HGLOBAL, and LockResource
    // reads its data from it.
    return resource;
}

LPVOID WINAPI LockResource(HGLOBAL resource) {
    Host("LockResource");
    return resource ? const_cast<unsigned char*>(static_cast<const qres::Resource*>(resource)->data) : nullptr;
}
