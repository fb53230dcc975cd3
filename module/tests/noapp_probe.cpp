// Loads the module into a process without QApplication and calls ShowForm: it must return 0 and print nothing.
#include <dlfcn.h>

#include <cstdint>

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    void* module = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!module)
        return 3;
    auto showForm = reinterpret_cast<int32_t (*)()>(dlsym(module, "ShowForm"));
    if (!showForm)
        return 4;
    return showForm() == 0 ? 0 : 1;
}
