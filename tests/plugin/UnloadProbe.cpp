// Loads the plug-in, optionally calls LibExit, and unloads it: what the
// library reports on the error stream is the probe's output.
#include <QApplication>
#include <cstring>
#include <dlfcn.h>

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    void* lib = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!lib)
        return 3;
    if (std::strcmp(argv[2], "com-libexit") == 0)
        reinterpret_cast<void (*)()>(dlsym(lib, "LibExit"))();
    return dlclose(lib) == 0 ? 0 : 4;
}
