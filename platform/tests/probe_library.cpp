// A library for the loading tests: its ShowDlg leaves a mark file named by PLATFORM_PROBE_MARK.
#include <cstdio>
#include <cstdlib>

#ifndef PROBE_WITHOUT_EXPORT
extern "C" __attribute__((visibility("default"))) void ShowDlg()
{
    if (const char* mark = std::getenv("PLATFORM_PROBE_MARK")) {
        if (std::FILE* file = std::fopen(mark, "w"))
            std::fclose(file);
    }
}
#else
extern "C" __attribute__((visibility("default"))) void SomethingElse() {}
#endif
