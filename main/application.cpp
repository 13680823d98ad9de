#include "application.h"

#include <cstdio>
#include <cstdlib>

#include "error_display.h"

namespace {

[[noreturn]] void showUncaughtAndEnd()
{
    // The stack below is intact: nothing was unwound on the way here. The
    // box runs its own event loop on top of it, like any modal box.
    try {
        showException(std::current_exception());
    } catch (...) {
    }
    std::fflush(nullptr);
    std::_Exit(EXIT_SUCCESS);
}

} // namespace

Application::Application(int& argc, char** argv)
    : QApplication(argc, argv), previousTerminate_(std::set_terminate(showUncaughtAndEnd))
{
}

Application::~Application()
{
    std::set_terminate(previousTerminate_);
}
