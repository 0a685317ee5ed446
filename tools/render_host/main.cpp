// orl_render: renders audio through the whole plug-in object as a host would, offline.

#include "tools/render_host/InterruptCleanup.h"
#include "tools/render_host/RenderCommand.h"
#include "tools/render_host/RenderOptions.h"

#include <csignal>
#include <cstdio>
#include <exception>
#include <string>

int main(int argc, char** argv)
{
    RenderOptions options;
    std::string error;
    if (!parseRenderOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "orl_render: %s\n%s", error.c_str(), renderUsage());
        return 2;
    }
    if (options.help) {
        std::fputs(renderUsage(), stdout);
        return 0;
    }
    // A file size limit then shows as a failed write with its reason instead of killing the process.
    std::signal(SIGXFSZ, SIG_IGN);
    // Ctrl+C, SIGTERM and SIGHUP take the temporary output with them; the process still dies of the signal.
    InterruptCleanup::installHandlers();
    try {
        return runRenderCommand(options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "orl_render: stopped: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "orl_render: stopped by an unexpected error\n");
    }
    return 1;
}
