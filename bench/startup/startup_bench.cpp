// Start-up benchmark: starts each program many times on the X server named by
// DISPLAY, takes the time from the start of the process to the mapping of its
// first top-level window (without a window manager the server exposes a
// window as it maps it), then asks the window to close as a window manager
// would (WM_DELETE_WINDOW) and reads the process's peak resident memory.
// Runs alternate between the programs, so that both see the same machine.
//
//   durerur_startup_bench [--runs N] PROGRAM...
//
// Prints, per program, the medians of both figures, and the ratio of each
// program's medians to the first program's.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <xcb/xcb.h>

namespace {

struct Run {
    double exposedMs = 0;
    double peakMiB = 0;
};

xcb_atom_t atom(xcb_connection_t* connection, const char* name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection,
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
        nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return result;
}

bool runOnce(xcb_connection_t* connection, xcb_window_t root, const char* program, Run& run)
{
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        if (!std::freopen("/dev/null", "w", stdout) || !std::freopen("/dev/null", "w", stderr))
            _exit(127);
        execl(program, program, static_cast<char*>(nullptr));
        _exit(127);
    }

    xcb_window_t mapped = XCB_WINDOW_NONE;
    while (mapped == XCB_WINDOW_NONE) {
        xcb_generic_event_t* event = xcb_wait_for_event(connection);
        if (!event)
            return false;
        if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
            auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
            if (map->event == root && !map->override_redirect)
                mapped = map->window;
        }
        std::free(event);
    }
    run.exposedMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();

    xcb_client_message_event_t close{};
    close.response_type = XCB_CLIENT_MESSAGE;
    close.format = 32;
    close.window = mapped;
    close.type = atom(connection, "WM_PROTOCOLS");
    close.data.data32[0] = atom(connection, "WM_DELETE_WINDOW");
    close.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(connection, 0, mapped, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&close));
    xcb_flush(connection);

    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return false;
    run.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
    return true;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

} // namespace

int main(int argc, char* argv[])
{
    int runs = 21;
    std::vector<const char*> programs;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else
            programs.push_back(argv[i]);
    }
    if (programs.empty()) {
        std::fprintf(stderr, "usage: %s [--runs N] PROGRAM...\n", argv[0]);
        return 2;
    }

    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "cannot open the display (is DISPLAY set?)\n");
        return 2;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection);

    std::vector<std::vector<Run>> results(programs.size());
    for (int round = 0; round < runs; ++round) {
        for (std::size_t p = 0; p < programs.size(); ++p) {
            Run run;
            if (!runOnce(connection, root, programs[p], run)) {
                std::fprintf(stderr, "%s did not start, show its window and close cleanly\n", programs[p]);
                return 1;
            }
            results[p].push_back(run);
        }
    }
    xcb_disconnect(connection);

    std::printf("%d runs each; medians\n", runs);
    double firstMs = 0;
    double firstMiB = 0;
    for (std::size_t p = 0; p < programs.size(); ++p) {
        std::vector<double> ms;
        std::vector<double> mib;
        for (const Run& run : results[p]) {
            ms.push_back(run.exposedMs);
            mib.push_back(run.peakMiB);
        }
        const double medianMs = median(ms);
        const double medianMiB = median(mib);
        if (p == 0) {
            firstMs = medianMs;
            firstMiB = medianMiB;
        }
        std::printf("%-40s start to exposed %8.1f ms (x%.2f)   peak memory %7.1f MiB (x%.2f)\n",
                    programs[p], medianMs, medianMs / firstMs, medianMiB, medianMiB / firstMiB);
    }
    return 0;
}
