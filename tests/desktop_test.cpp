// The Win32 title bar, icon, identity, keep-awake and monitor query, run against a
// fake function table; the hooks that re-apply the theme on the real window.
#include "desktop/native_window.h"
#include "desktop/win32_window.h"
#include "harness/app_fixture.h"

#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QIcon>
#include <QLabel>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace win32;
// Qt's Windows headers declare these globally too; ours are meant.
using win32::HINSTANCE;
using win32::HMONITOR;
using win32::HRESULT;
using win32::HWND;

// A function table whose entries record every call in one log, in order.
struct FakeWin32 {
    // Handles here are made-up numbers that are compared and printed but not dereferenced.
    // DesktopApp replaces this one with the real window's handle before the application object is
    // built.
    HWND native = reinterpret_cast<HWND>(0x100);
    // Null means the window has no frame around it. Tests that want one set 0x200, and the log
    // then says "frame" instead of "native".
    HWND parent = nullptr;
    // Attributes listed here make the fake Dwm call return an error; the call is logged all the
    // same.
    std::vector<DWORD> refused_attributes;
    // The two icon handles differ so that the logged message shows which icon was sent. A null
    // handle stands for a load that failed.
    HANDLE small_icon = reinterpret_cast<HANDLE>(0x516);
    HANDLE big_icon = reinterpret_cast<HANDLE>(0x532);
    HMONITOR monitor = reinterpret_cast<HMONITOR>(0x3000);
    // Zero makes GetMonitorInfoW fail even when the structure is filled in correctly.
    BOOL info_result = 1;
    RECT monitor_rect{0, 0, 1920, 1080};
    // Forty pixels shorter than the monitor, so code that read the work area by mistake would
    // return 1040 instead of 1080.
    RECT work_rect{0, 0, 1920, 1040};
    // Tests compare the whole log or count entries by prefix, and clear it between cases so that
    // earlier calls don't leak into the next expectation.
    std::vector<std::string> log;

    Win32Api table() const;
    // Turns a handle into a stable word so that expected logs can be written as literals. Null
    // becomes "0", which is how the unused insert-after window and the module handle appear in the
    // expected lines.
    std::string name(const void* h) const {
        if (!h)
            return "0";
        if (parent && h == parent)
            return "frame";
        if (h == native)
            return "native";
        // Any other handle is printed with %p, so an expectation about it must be formatted the
        // same way.
        char buf[32];
        std::snprintf(buf, sizeof buf, "%p", h);
        return buf;
    }
    // The arguments go through C varargs, so strings are passed as c_str(). The temporaries
    // returned by name() live until the end of the calling expression, long enough for the
    // formatting. An entry longer than 255 characters is cut.
    void record(const char* fmt, auto... args) {
        char buf[256];
        std::snprintf(buf, sizeof buf, fmt, args...);
        log.emplace_back(buf);
    }
    // Counts entries that begin with the prefix; rfind with position 0 matches nowhere else. A
    // trailing space in the prefix ends a field, so "0x80 1 " can't match a longer number.
    int count(const std::string& prefix) const {
        int n = 0;
        for (const auto& entry : log)
            n += entry.rfind(prefix, 0) == 0;
        return n;
    }
};

// The table holds plain function pointers, which carry no state, so its entries find the current
// test's fake through this pointer. It must be set before a table entry is called, and a fixture
// clears it when it goes.
FakeWin32* g_fake = nullptr;

// Reads up to the terminating zero, so the text must be zero-terminated and not null.
std::string utf8(LPCWSTR text) {
    std::u16string s(text);
    return QString::fromStdU16String(s).toStdString();
}

HWND KELO_WINAPI fake_GetParent(HWND h) {
    g_fake->record("GetParent %s", g_fake->name(h).c_str());
    return g_fake->parent;
}
// The call is logged before the answer is given, so a null monitor still leaves an entry.
HMONITOR KELO_WINAPI fake_MonitorFromWindow(HWND h, DWORD flags) {
    g_fake->record("MonitorFromWindow %s %u", g_fake->name(h).c_str(), flags);
    return g_fake->monitor;
}
// The size is logged last and before it is checked. A test can therefore read it after the final
// space, even when the call is refused.
BOOL KELO_WINAPI fake_GetMonitorInfoW(HMONITOR m, MONITORINFO* info) {
    g_fake->record("GetMonitorInfoW %p %u", m, info->cbSize);
    // The platform refuses a structure whose size is not filled in.
    if (info->cbSize != sizeof(MONITORINFO) || !g_fake->info_result)
        return 0;
    // Reached only on success; a refused call leaves both rectangles as the caller had them.
    info->rcMonitor = g_fake->monitor_rect;
    info->rcWork = g_fake->work_rect;
    return g_fake->info_result;
}
BOOL KELO_WINAPI fake_SetWindowPos(HWND h, HWND after, int x, int y, int cx, int cy, UINT flags) {
    g_fake->record("SetWindowPos %s %s %d %d %d %d 0x%x", g_fake->name(h).c_str(),
                   g_fake->name(after).c_str(), x, y, cx, cy, flags);
    return 1;
}
// The requested width chooses the answer: 16 gives the small icon, any other width the big one.
HANDLE KELO_WINAPI fake_LoadImageW(HINSTANCE module, LPCWSTR path, UINT type, int cx, int cy,
                                   UINT flags) {
    g_fake->record("LoadImageW %s %s %u %d %d 0x%x", g_fake->name(module).c_str(),
                   utf8(path).c_str(), type, cx, cy, flags);
    return cx == 16 ? g_fake->small_icon : g_fake->big_icon;
}
// The last parameter is printed as a pointer so that it reads the same as the icon handle
// formatted by the tests.
LRESULT KELO_WINAPI fake_SendMessageW(HWND h, UINT msg, WPARAM w, LPARAM l) {
    g_fake->record("SendMessageW %s 0x%x %u %p", g_fake->name(h).c_str(), msg,
                   static_cast<unsigned>(w), reinterpret_cast<void*>(l));
    return 0;
}
HRESULT KELO_WINAPI fake_DwmSetWindowAttribute(HWND h, DWORD attribute, const void* value,
                                               DWORD size) {
    // Only a four-byte value is read. Any other size is logged with the value 0, so a wrong size
    // shows up in the log and nothing is read past the caller's data.
    std::uint32_t v = 0;
    if (size == 4)
        std::memcpy(&v, value, 4);
    // Logged before the refusal is decided, because the tests also expect the refused attempts in
    // the log.
    g_fake->record("Dwm %s %u 0x%x %u", g_fake->name(h).c_str(), attribute, v, size);
    for (DWORD refused : g_fake->refused_attributes)
        if (refused == attribute)
            return static_cast<HRESULT>(0x80070057u); // E_INVALIDARG
    return 0;
}
HRESULT KELO_WINAPI fake_SetCurrentProcessExplicitAppUserModelID(LPCWSTR id) {
    g_fake->record("AppUserModelID %s", utf8(id).c_str());
    return 0;
}
// The real function returns the previous state, and zero for failure, so the fake gives a non-zero
// answer.
EXECUTION_STATE KELO_WINAPI fake_SetThreadExecutionState(EXECUTION_STATE flags) {
    g_fake->record("SetThreadExecutionState 0x%x", flags);
    return ES_CONTINUOUS;
}

// Defined after the fake functions because it needs their names. The functions read g_fake at call
// time, so a later change to the fake's fields also affects a table already handed out.
Win32Api FakeWin32::table() const {
    Win32Api api;
    api.GetParent = fake_GetParent;
    api.MonitorFromWindow = fake_MonitorFromWindow;
    api.GetMonitorInfoW = fake_GetMonitorInfoW;
    api.SetWindowPos = fake_SetWindowPos;
    api.LoadImageW = fake_LoadImageW;
    api.SendMessageW = fake_SendMessageW;
    api.DwmSetWindowAttribute = fake_DwmSetWindowAttribute;
    api.SetCurrentProcessExplicitAppUserModelID = fake_SetCurrentProcessExplicitAppUserModelID;
    api.SetThreadExecutionState = fake_SetThreadExecutionState;
    return api;
}

// For tests that call the Win32 functions directly, without an application. GoogleTest builds a
// new fixture for each test, so the fake starts from its default values.
class FakeTable : public ::testing::Test {
  protected:
    FakeTable() { g_fake = &fake; }
    ~FakeTable() override { g_fake = nullptr; }
    FakeWin32 fake;
};

// "#121110" reaches the log as 0x101112, because red goes into the low byte, and "#DDDDDD" as
// 0xdddddd.
const TitleBarColours CLOCK_COLOURS{"#121110", "#DDDDDD", "#121110"};

// ---- The algorithms on the table alone ---------------------------------------------

TEST(HexToColorref, RedInTheLowByte) {
    // For example "#121110" has red 0x12, green 0x11 and blue 0x10, which gives 0x101112. An empty
    // want means the text is refused. "# 12110" has the right length but a space for a digit, so
    // it catches a parser that skips blanks.
    struct Case {
        const char* text;
        std::optional<COLORREF> want;
    } cases[] = {
        {"#121110", 0x101112}, {"#DDDDDD", 0xDDDDDD}, {"#ff0000", 0x0000FF}, {"#00Ff00", 0x00FF00},
        {"#0000FF", 0xFF0000}, {"#000000", 0x000000}, {"#FFFFFF", 0xFFFFFF}, {"121110", {}},
        {"#12111", {}},        {"#1211100", {}},      {"#12G110", {}},       {"", {}},
        {"# 12110", {}},       {"white", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(_hex_to_colorref(c.text), c.want) << c.text;
}

TEST_F(FakeTable, MainWindowIsTheParentWhenThereIsOne) {
    const Win32Api api = fake.table();
    const auto frame = reinterpret_cast<HWND>(0x200);
    fake.parent = frame;
    EXPECT_EQ(main_window_handle(&api, fake.native), frame);
    fake.parent = nullptr;
    EXPECT_EQ(main_window_handle(&api, fake.native), fake.native);
    // One question per lookup. The size check at the end of the test compares with these two
    // entries, so the three refusals in between must not have called anything.
    EXPECT_EQ(fake.log, (std::vector<std::string>{"GetParent native", "GetParent native"}));
    // Nothing to ask: no table, no GetParent, no native window.
    EXPECT_EQ(main_window_handle(nullptr, fake.native), nullptr);
    // A copy, so that taking one entry out leaves the full table usable for the check after it.
    Win32Api without = api;
    without.GetParent = nullptr;
    EXPECT_EQ(main_window_handle(&without, fake.native), nullptr);
    EXPECT_EQ(main_window_handle(&api, nullptr), nullptr);
    EXPECT_EQ(fake.log.size(), 2u);
}

TEST_F(FakeTable, DarkTitleBarSteps) {
    // The part shared by the cases without a frame: three colours in this order, then one
    // SetWindowPos. The last field of a Dwm entry is the size of the value in bytes.
    const std::vector<std::string> colours_and_refresh_native{
        "Dwm native 35 0x101112 4", "Dwm native 36 0xdddddd 4", "Dwm native 34 0x101112 4",
        "SetWindowPos native 0 0 0 0 0 0x37"};
    // Takes the head by value and appends to that copy, so the shared tail can be used again by
    // the next case.
    auto with = [](std::vector<std::string> head, const std::vector<std::string>& tail) {
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    // Attribute 19 is the fallback for a refused 20. No other refusal changes the sequence: the
    // colours and the final SetWindowPos follow in every case.
    struct Case {
        const char* what;
        std::vector<DWORD> refused;
        bool has_parent;
        std::vector<std::string> want;
    } cases[] = {
        {"attribute 20 accepted: 19 is never asked",
         {},
         false,
         with({"GetParent native", "Dwm native 20 0x1 4"}, colours_and_refresh_native)},
        {"attribute 20 refused: 19 with the value 1",
         {20},
         false,
         with({"GetParent native", "Dwm native 20 0x1 4", "Dwm native 19 0x1 4"},
              colours_and_refresh_native)},
        {"neither known, nor the colours: every call still made",
         {19, 20, 34, 35, 36},
         false,
         with({"GetParent native", "Dwm native 20 0x1 4", "Dwm native 19 0x1 4"},
              colours_and_refresh_native)},
        {"a frame window: every call goes to it",
         {20},
         true,
         {"GetParent native", "Dwm frame 20 0x1 4", "Dwm frame 19 0x1 4", "Dwm frame 35 0x101112 4",
          "Dwm frame 36 0xdddddd 4", "Dwm frame 34 0x101112 4",
          "SetWindowPos frame 0 0 0 0 0 0x37"}},
    };
    for (const auto& c : cases) {
        fake.log.clear();
        fake.refused_attributes = c.refused;
        // The frame must replace the native window in all calls after GetParent, which the log
        // shows as "frame".
        fake.parent = c.has_parent ? reinterpret_cast<HWND>(0x200) : nullptr;
        const Win32Api api = fake.table();
        apply_dark_title_bar(&api, fake.native, CLOCK_COLOURS);
        EXPECT_EQ(fake.log, c.want) << c.what;
    }
}

TEST_F(FakeTable, DarkTitleBarStopsAtTheFirstMissingPiece) {
    const Win32Api full = fake.table();
    Win32Api no_dwm = full;
    no_dwm.DwmSetWindowAttribute = nullptr;
    Win32Api no_pos = full;
    no_pos.SetWindowPos = nullptr;
    // Nothing is refused here, so a full run makes four Dwm calls: 20, 35, 36 and 34. Without the
    // Dwm entry SetWindowPos isn't called either, although the table has it; without SetWindowPos
    // the four attributes are still set.
    struct Case {
        const char* what;
        const Win32Api* api;
        HWND native;
        int dwm_calls, pos_calls;
    } cases[] = {
        {"no table", nullptr, fake.native, 0, 0},
        {"no dwmapi", &no_dwm, fake.native, 0, 0},
        {"no native window", &full, nullptr, 0, 0},
        {"no SetWindowPos: the attributes still set", &no_pos, fake.native, 4, 0},
    };
    for (const auto& c : cases) {
        fake.log.clear();
        apply_dark_title_bar(c.api, c.native, CLOCK_COLOURS);
        EXPECT_EQ(fake.count("Dwm "), c.dwm_calls) << c.what;
        EXPECT_EQ(fake.count("SetWindowPos"), c.pos_calls) << c.what;
    }
}

TEST_F(FakeTable, WindowIconsAtSixteenAndThirtyTwo) {
    const auto small = fake.small_icon;
    const auto big = fake.big_icon;
    char small_msg[64], big_msg[64];
    // Expected text is built with the same %p as the fake uses, since the printed form of a
    // pointer depends on the C library.
    std::snprintf(small_msg, sizeof small_msg, "SendMessageW frame 0x80 0 %p",
                  static_cast<void*>(small));
    std::snprintf(big_msg, sizeof big_msg, "SendMessageW frame 0x80 1 %p", static_cast<void*>(big));
    const std::string load16 = "LoadImageW 0 /opt/kelo/icon.ico 1 16 16 0x10";
    const std::string load32 = "LoadImageW 0 /opt/kelo/icon.ico 1 32 32 0x10";
    // Both loads come before the first message, and an icon that failed to load sends no message.
    // One failure must not stop the other icon.
    struct Case {
        const char* what;
        HANDLE small, big;
        std::vector<std::string> want;
    } cases[] = {
        {"both load", small, big, {"GetParent native", load16, load32, small_msg, big_msg}},
        {"16 px fails: only the big one",
         nullptr,
         big,
         {"GetParent native", load16, load32, big_msg}},
        {"32 px fails: only the small one",
         small,
         nullptr,
         {"GetParent native", load16, load32, small_msg}},
        {"neither loads", nullptr, nullptr, {"GetParent native", load16, load32}},
    };
    // With a frame present the icons must go to it, hence "frame" in the expected messages.
    fake.parent = reinterpret_cast<HWND>(0x200);
    for (const auto& c : cases) {
        fake.log.clear();
        fake.small_icon = c.small;
        fake.big_icon = c.big;
        const Win32Api api = fake.table();
        set_window_icons(&api, fake.native, u"/opt/kelo/icon.ico");
        EXPECT_EQ(fake.log, c.want) << c.what;
    }
}

// The input is left, top, right, bottom and the result is x, y, width, height. {-2560, -300, 0,
// 1140} becomes x -2560, y -300, width 0 - (-2560) = 2560 and height 1140 - (-300) = 1440. A width
// or height of zero or less gives no result, nor does one that overflows: INT32_MAX - INT32_MIN is
// 4294967295.
TEST_F(FakeTable, MonitorBounds) {
    struct Case {
        const char* what;
        HMONITOR monitor;
        BOOL info;
        RECT rect;
        std::optional<std::array<int, 4>> want;
    } cases[] = {
        {"primary monitor", fake.monitor, 1, {0, 0, 1920, 1080}, {{0, 0, 1920, 1080}}},
        {"right of the primary", fake.monitor, 1, {1920, 0, 3840, 1080}, {{1920, 0, 1920, 1080}}},
        {"left of and above the primary",
         fake.monitor,
         1,
         {-2560, -300, 0, 1140},
         {{-2560, -300, 2560, 1440}}},
        {"no monitor handle", nullptr, 1, {0, 0, 1920, 1080}, {}},
        {"the info call fails", fake.monitor, 0, {0, 0, 1920, 1080}, {}},
        {"an empty rectangle", fake.monitor, 1, {100, 100, 100, 900}, {}},
        {"an inverted rectangle", fake.monitor, 1, {0, 900, 1600, 0}, {}},
        {"wider than an int", fake.monitor, 1, {INT32_MIN, 0, INT32_MAX, 1080}, {}},
    };
    fake.parent = reinterpret_cast<HWND>(0x200);
    for (const auto& c : cases) {
        fake.log.clear();
        fake.monitor = c.monitor;
        fake.info_result = c.info;
        fake.monitor_rect = c.rect;
        const Win32Api api = fake.table();
        EXPECT_EQ(monitor_bounds(&api, fake.native), c.want) << c.what;
        // The frame's nearest monitor; the info structure's size filled in (40 bytes).
        ASSERT_GE(fake.log.size(), 2u) << c.what;
        // Entry 0 is the GetParent call that found the frame.
        EXPECT_EQ(fake.log[1], "MonitorFromWindow frame 2") << c.what;
        // A null monitor ends the query, so GetMonitorInfoW must not appear as a third entry.
        if (c.monitor) {
            ASSERT_EQ(fake.log.size(), 3u) << c.what;
            // Takes the text from the last space on, space included, so a size such as 140
            // wouldn't pass for 40.
            EXPECT_EQ(fake.log[2].substr(fake.log[2].rfind(' ')), " 40") << c.what;
        } else {
            EXPECT_EQ(fake.log.size(), 2u) << c.what;
        }
    }
    // The work area is never what comes back.
    fake.monitor = reinterpret_cast<HMONITOR>(0x3000);
    // The last case left a rectangle that is too wide, so the fake is set back to an ordinary
    // monitor first.
    fake.info_result = 1;
    fake.monitor_rect = {0, 0, 1920, 1080};
    fake.work_rect = {0, 0, 1920, 1040};
    const Win32Api api = fake.table();
    EXPECT_EQ(monitor_bounds(&api, fake.native), (std::array<int, 4>{0, 0, 1920, 1080}));
    EXPECT_EQ(monitor_bounds(nullptr, fake.native), std::nullopt);
}

// ---- The application object with a fake table --------------------------------------

// A desktop offering the fake table (or none), recording what else it is asked.
class RecordingDesktop final : public Desktop {
  public:
    // Hands out a pointer to the member, so a test can change an entry or withdraw the table
    // without replacing the desktop.
    const Win32Api* win32() const override { return has_table ? &table : nullptr; }
    void inhibit_sleep(QWidget*) override { calls.push_back("inhibit"); }
    void release_sleep() override { calls.push_back("release"); }
    void set_identity() override { calls.push_back("identity"); }
    QString data_dir() const override { return data; }
    QString executable_dir() const override { return exe; }

    bool has_table = true;
    // Filled by DesktopApp from its fake; a test that removes an entry does so before the start.
    Win32Api table;
    QString data, exe;
    std::vector<std::string> calls;
};

// Runs the real application object on a real window, with the fake standing in for Win32. Tests
// change the desktop and the fake first, then start, then move the virtual clock with advance().
class DesktopApp : public AppFixture {
  protected:
    DesktopApp() {
        g_fake = &fake;
        desktop.table = fake.table();
        desktop.exe = exe_dir.path();
        // Has to be in place before the start, because the application takes its desktop from
        // here.
        desktop_override = &desktop;
    }
    ~DesktopApp() override {
        // The application goes first because it is built on the window. The fake is released last,
        // since a Win32 call made during the teardown would still read g_fake. Tests that start
        // several times repeat the first three steps between cases.
        app.reset();
        delete window;
        window = nullptr;
        g_fake = nullptr;
    }

    // The fake learns the native handle before the object is built on the window.
    void on_window_created() override { fake.native = native_handle(window); }
    void start_app() { start(); }
    // One SetWindowPos ends each title bar sequence, so counting those calls counts the
    // applications.
    int applies() const { return fake.count("SetWindowPos"); }
    // Lets every start-up re-application run, so what follows starts from quiet.
    void settle() {
        // The last start-up retry is due at 1000 ms, so 1100 ms leaves none pending.
        advance(1100);
        fake.log.clear();
    }
    static void put_icon(const QString& folder) {
        QDir().mkpath(folder);
        // QFile::copy doesn't overwrite, so a copy left by an earlier case has to go first.
        QFile::remove(QDir(folder).filePath("icon.ico"));
        ASSERT_TRUE(QFile::copy(KELO_ICON_FILE, QDir(folder).filePath("icon.ico")));
    }

    FakeWin32 fake;
    RecordingDesktop desktop;
    // Fresh and empty for each test, so an icon is found in these folders only where a test has
    // put one.
    QTemporaryDir exe_dir;
    QTemporaryDir data_dir;
};

TEST_F(DesktopApp, StartAppliesTwiceThenAtEachRetry) {
    start_app();
    // Twice in the constructor: at once and after the pending layout work.
    EXPECT_EQ(applies(), 2);
    ASSERT_EQ(a().window_frame().title_bar_retry_ids().size(), 5u);
    // Milliseconds since the start, not gaps between retries.
    const int due[] = {50, 150, 300, 600, 1000};
    double now = 0;
    for (int i = 0; i < 5; ++i) {
        // Stops 1 ms short of the due time, then takes the last step separately. The first round
        // advances 49 and 1; the second 150 - 1 - 50 = 99 and 1. This catches a retry that comes
        // early as well as one that comes late.
        advance(due[i] - 1 - now);
        EXPECT_TRUE(scheduler.pending(a().window_frame().title_bar_retry_ids()[i])) << due[i];
        advance(1);
        now = due[i];
        EXPECT_FALSE(scheduler.pending(a().window_frame().title_bar_retry_ids()[i])) << due[i];
    }
    // Two from the constructor and five retries make seven; window events may add more.
    EXPECT_GE(applies(), 7);
    // Every re-application is the full sequence on the native window.
    EXPECT_EQ(fake.count("Dwm native 20 0x1 4"), applies());
    EXPECT_EQ(fake.count("Dwm native 35 0x101112 4"), applies());
    EXPECT_EQ(fake.count("SetWindowPos native 0 0 0 0 0 0x37"), applies());
}

TEST_F(DesktopApp, CloseWithinTheFirstSecondCancelsThePendingRetries) {
    start_app();
    advance(200); // the retries at 50 and 150 ms have run
    // A copy, because closing empties the frame's list and the identifiers are still needed to ask
    // the scheduler about them.
    const std::vector<TimerId> ids = a().window_frame().title_bar_retry_ids();
    ASSERT_EQ(ids.size(), 5u);
    EXPECT_FALSE(scheduler.pending(ids[0]));
    EXPECT_FALSE(scheduler.pending(ids[1]));
    // After 200 ms the retries at 300, 600 and 1000 ms are still waiting, so there is something to
    // cancel.
    for (int i = 2; i < 5; ++i)
        EXPECT_TRUE(scheduler.pending(ids[i]));
    fake.log.clear();
    close_app();
    EXPECT_TRUE(a().closed());
    EXPECT_TRUE(a().window_frame().title_bar_retry_ids().empty());
    for (TimerId id : ids)
        EXPECT_FALSE(scheduler.pending(id));
    // Goes past every due time, so a retry that survived the close would show up here.
    advance(2000);
    EXPECT_EQ(applies(), 0);
}

TEST_F(DesktopApp, OnlyANewSizeOfTheWindowReappliesTheTheme) {
    start_app();
    settle();
    const QSize start_size = window->size();
    // The cases build on each other and their order matters: the move at the new size follows the
    // resize to 900 by 560, and going back to the first size counts as a change only because of
    // that resize.
    struct Case {
        const char* what;
        std::function<void()> act;
        bool applies;
    } cases[] = {
        {"a move without resize", [&] { window->move(window->x() + 40, window->y() + 25); }, false},
        {"a resize to a new size", [&] { window->resize(900, 560); }, true},
        {"a move at the new size", [&] { window->move(5, 5); }, false},
        {"an event reporting the same size",
         [&] {
             // Sent directly, with the old size equal to the new one. The arrival of a resize
             // event alone must not trigger the theme.
             QResizeEvent e(window->size(), window->size());
             QCoreApplication::sendEvent(window, &e);
         },
         false},
        {"a widget inside changes size",
         [&] {
             // The event claims a new size, but for the label. The hook must look at which widget
             // the event belongs to.
             QResizeEvent e(QSize(300, 77), a().status_line().label()->size());
             QCoreApplication::sendEvent(a().status_line().label(), &e);
         },
         false},
        {"a widget inside moves",
         [&] {
             QMoveEvent e(QPoint(3, 4), a().status_line().label()->pos());
             QCoreApplication::sendEvent(a().status_line().label(), &e);
         },
         false},
        {"back to the first size", [&] { window->resize(start_size); }, true},
        {"shrunk to one pixel", [&] { window->resize(1, 1); }, true},
    };
    for (const auto& c : cases) {
        fake.log.clear();
        c.act();
        VirtualScheduler::flush_qt_events();
        // Never at once, nor before 1 ms has passed.
        EXPECT_EQ(applies(), 0) << c.what;
        // The two half steps add up to exactly 1 ms, when the delayed application is due.
        advance(0.5);
        EXPECT_EQ(applies(), 0) << c.what;
        advance(0.5);
        EXPECT_EQ(applies(), c.applies ? 1 : 0) << c.what;
        // Long enough to show a second application of the same change, if there were one.
        advance(100);
        EXPECT_EQ(applies(), c.applies ? 1 : 0) << c.what;
        // Also holds in the cases without an application, since there the size was already the
        // themed one. The window's actual size is compared, not the one that was asked for.
        EXPECT_EQ(a().window_frame().last_themed_size(),
                  std::make_pair(window->width(), window->height()))
            << c.what;
    }
}

TEST_F(DesktopApp, FocusAndShowOfTheWindowItselfOnly) {
    start_app();
    settle();
    QWidget* inside = a().status_line().label();
    // Focus and activation events are sent by hand, so the result doesn't depend on a window
    // system granting the focus. The same FocusIn must count for the window and not for the label
    // inside it.
    struct Case {
        const char* what;
        std::function<void()> act;
        bool applies;
    } cases[] = {
        {"a widget inside gains the focus",
         [&] {
             QFocusEvent e(QEvent::FocusIn, Qt::TabFocusReason);
             QCoreApplication::sendEvent(inside, &e);
         },
         false},
        {"the window gains the focus",
         [&] {
             QFocusEvent e(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
             QCoreApplication::sendEvent(window, &e);
         },
         true},
        {"the window is activated",
         [&] {
             QEvent e(QEvent::WindowActivate);
             QCoreApplication::sendEvent(window, &e);
         },
         true},
        {"a widget inside is shown",
         [&] { a().status_line().label()->hide(), a().status_line().label()->show(); }, false},
        {"the window is shown again", [&] { window->hide(), window->show(); }, true},
    };
    for (const auto& c : cases) {
        fake.log.clear();
        c.act();
        VirtualScheduler::flush_qt_events();
        advance(0.5);
        EXPECT_EQ(applies(), 0) << c.what;
        advance(0.5);
        // A lower bound only, because hiding and showing a window can raise more than one event.
        if (c.applies)
            EXPECT_GE(applies(), 1) << c.what;
        else
            EXPECT_EQ(applies(), 0) << c.what;
    }
}

// A second install on the frame itself adds nothing: window_frame_test.
TEST_F(DesktopApp, HooksAreInstalledOnce) {
    start_app();
    settle();
    EXPECT_TRUE(a().window_frame().title_theme_hooks_installed());
    QEvent e(QEvent::WindowActivate);
    QCoreApplication::sendEvent(window, &e);
    // A single activation must give exactly one application once its 1 ms delay is over.
    advance(1);
    EXPECT_EQ(applies(), 1);
}

TEST_F(DesktopApp, IconFromTheFirstPlaceThatHasOne) {
    const QString cwd = QDir::currentPath();
    // The order of search is the data folder, the executable's folder, then the working directory.
    // With icons in all three, the data folder's must win.
    struct Case {
        const char* what;
        bool in_data, in_exe, in_cwd;
        QString want_folder; // empty: no icon anywhere
    } cases[] = {
        {"nowhere", false, false, false, {}},
        {"in the working directory", false, false, true, cwd},
        {"beside the executable before the working directory", false, true, true, exe_dir.path()},
        {"the data folder first", true, true, true, data_dir.path()},
        {"only the data folder", true, false, false, data_dir.path()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Sets up all three places for each case, removing as well as adding, so no icon from the
        // previous case can be found.
        for (const auto& [folder, present] :
             {std::pair{data_dir.path(), c.in_data}, std::pair{exe_dir.path(), c.in_exe},
              std::pair{cwd, c.in_cwd}}) {
            if (present)
                put_icon(folder);
            else
                QFile::remove(QDir(folder).filePath("icon.ico"));
        }
        desktop.data = data_dir.path();
        fake.log.clear();
        desktop.calls.clear();
        start_app();
        // The identity stands whether or not an icon is found.
        ASSERT_FALSE(fake.log.empty());
        // The identity has to be the first Win32 call of all, ahead of the title bar and the
        // icons.
        EXPECT_EQ(fake.log[0], "AppUserModelID sorvane.kelotiming.desktop");
        EXPECT_EQ(desktop.calls.front(), "identity");
        if (c.want_folder.isEmpty()) {
            EXPECT_EQ(fake.count("LoadImageW"), 0);
            EXPECT_EQ(fake.count("SendMessageW"), 0);
            EXPECT_TRUE(window->windowIcon().isNull());
        } else {
            // Win32 gets the path with the platform's separators.
            const std::string path =
                QDir::toNativeSeparators(QDir(c.want_folder).filePath("icon.ico")).toStdString();
            // The whole path is part of the prefix, so this also proves which folder the icon came
            // from.
            EXPECT_EQ(fake.count("LoadImageW 0 " + path + " 1 16 16 0x10"), 1);
            EXPECT_EQ(fake.count("LoadImageW 0 " + path + " 1 32 32 0x10"), 1);
            EXPECT_EQ(fake.count("LoadImageW"), 2);
            EXPECT_EQ(fake.count("SendMessageW native 0x80 0 "), 1);
            EXPECT_EQ(fake.count("SendMessageW native 0x80 1 "), 1);
            // The toolkit's own icon must offer both sizes too, apart from what went through
            // Win32.
            const QList<QSize> sizes = window->windowIcon().availableSizes();
            EXPECT_TRUE(sizes.contains(QSize(16, 16)));
            EXPECT_TRUE(sizes.contains(QSize(32, 32)));
        }
        // Ends this case's application and window so that the next case runs the whole start-up
        // again.
        app.reset();
        delete window;
        window = nullptr;
    }
}

TEST_F(DesktopApp, AnUnreadableIconStillGoesToTheFrame) {
    {
        // A relative name, so the file lands in the working directory, the last place searched.
        // The block closes it, and so writes it out, before the application starts.
        QFile f("icon.ico");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not an icon at all");
    }
    start_app();
    EXPECT_TRUE(window->windowIcon().availableSizes().isEmpty());
    // The file's presence decides, not whether Qt could read it: both sizes are still asked of
    // Win32.
    EXPECT_EQ(fake.count("LoadImageW"), 2);
}

TEST_F(DesktopApp, WithoutWin32OnlyTheToolkitIconAndTheDesktopSeam) {
    put_icon(QDir::currentPath());
    // Must come before the start, where the identity, the icons and the keep-awake request are
    // made.
    desktop.has_table = false;
    start_app();
    close_app();
    EXPECT_TRUE(fake.log.empty());
    EXPECT_TRUE(window->windowIcon().availableSizes().contains(QSize(32, 32)));
    // The whole list in order: the identity and the sleep request at the start, the release at the
    // close, and nothing twice.
    EXPECT_EQ(desktop.calls, (std::vector<std::string>{"identity", "inhibit", "release"}));
}

TEST_F(DesktopApp, KeepAwakeFromStartToClose) {
    // Exactly one of the two ways may be used. With the Win32 function present the desktop's list
    // stays empty; without it the desktop gets one inhibit and one release.
    struct Case {
        const char* what;
        bool has_table, has_function;
        std::vector<std::string> win32, seam;
    } cases[] = {
        {"Win32",
         true,
         true,
         {"SetThreadExecutionState 0x80000003", "SetThreadExecutionState 0x80000000"},
         {}},
        {"no SetThreadExecutionState: the desktop's own way",
         true,
         false,
         {},
         {"inhibit", "release"}},
        {"no table", false, false, {}, {"inhibit", "release"}},
    };
    for (const auto& c : cases) {
        desktop.has_table = c.has_table;
        // Rebuilt for each case, because a case may have removed an entry from the table.
        desktop.table = fake.table();
        if (!c.has_function)
            desktop.table.SetThreadExecutionState = nullptr;
        fake.log.clear();
        start_app();
        advance(100);
        close_app();
        std::vector<std::string> states;
        // The title bar and icon calls are in the same log, so only the keep-awake entries are
        // picked out.
        for (const auto& entry : fake.log)
            if (entry.rfind("SetThreadExecutionState", 0) == 0)
                states.push_back(entry);
        std::vector<std::string> seam;
        for (const auto& call : desktop.calls)
            if (call != "identity")
                seam.push_back(call);
        EXPECT_EQ(states, c.win32) << c.what;
        EXPECT_EQ(seam, c.seam) << c.what;
        desktop.calls.clear();
        app.reset();
        delete window;
        window = nullptr;
    }
}

TEST_F(DesktopApp, MonitorBoundsFromWin32OrTheToolkitsScreen) {
    start_app();
    const QRect screen = window->screen()->geometry();
    // The answer expected whenever Win32 can't give one: the toolkit's geometry, already as x, y,
    // width and height.
    const std::array<int, 4> toolkit{screen.x(), screen.y(), screen.width(), screen.height()};
    // Edges become sizes here too: {-1920, -200, 0, 880} gives 1920 by 1080, and {1920, 0, 4480,
    // 1440} gives 2560 by 1440.
    struct Case {
        const char* what;
        bool has_table;
        HMONITOR monitor;
        BOOL info;
        RECT rect;
        std::array<int, 4> want;
    } cases[] = {
        {"a monitor left of and above the primary",
         true,
         fake.monitor,
         1,
         {-1920, -200, 0, 880},
         {-1920, -200, 1920, 1080}},
        {"a monitor right of the primary",
         true,
         fake.monitor,
         1,
         {1920, 0, 4480, 1440},
         {1920, 0, 2560, 1440}},
        {"no monitor for the window", true, nullptr, 1, {-1920, 0, 0, 1080}, toolkit},
        {"the info call fails", true, fake.monitor, 0, {-1920, 0, 0, 1080}, toolkit},
        {"no Win32", false, fake.monitor, 1, {-1920, 0, 0, 1080}, toolkit},
    };
    for (const auto& c : cases) {
        // Switched while the application runs, so the frame has to ask the desktop for the table
        // at each query and not keep an earlier answer.
        desktop.has_table = c.has_table;
        fake.monitor = c.monitor;
        fake.info_result = c.info;
        fake.monitor_rect = c.rect;
        fake.log.clear();
        EXPECT_EQ(a().window_frame().monitor_bounds(), c.want) << c.what;
        // The query names the native window because this fake has no parent, and it is made once
        // per call.
        if (c.has_table)
            EXPECT_EQ(fake.count("MonitorFromWindow native 2"), 1) << c.what;
        else
            EXPECT_TRUE(fake.log.empty()) << c.what;
    }
}

TEST_F(DesktopApp, FullScreenCoversTheWin32MonitorLeftOfThePrimary) {
    // Set before the start. The edges -1280 to 0 and 0 to 1024 give a window of 1280 by 1024 at x
    // -1280, which shows that a negative origin survives.
    fake.monitor_rect = {-1280, 0, 0, 1024};
    start_app();
    settle();
    QTest::keyClick(window, Qt::Key_F);
    ASSERT_TRUE(a().window_frame().is_fullscreen());
    advance(10);
    EXPECT_EQ(window->size(), QSize(1280, 1024));
    EXPECT_EQ(window->x(), -1280);
    EXPECT_EQ(window->y(), 0);
    QTest::keyClick(window, Qt::Key_F);
    ASSERT_FALSE(a().window_frame().is_fullscreen());
    // Cleared after leaving, so only an application that comes with a delay is counted below.
    fake.log.clear();
    advance(50);
    // Leaving full screen themes the title bar again.
    EXPECT_GE(applies(), 1);
}

} // namespace
