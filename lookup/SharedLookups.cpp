#include "SharedLookups.h"

#include "C_PesquisaGlobal.h"
#include "C_PesquisaGlobal2.h"
#include "C_PesquisaGlobal5.h"

#include "gui/Application.h"

#include <stdexcept>

TF_PesquisaGlobal* F_PesquisaGlobal = nullptr;
TF_PesquisaGlobal2* F_PesquisaGlobal2 = nullptr;
TF_PesquisaGlobal5* F_PesquisaGlobal5 = nullptr;

namespace lookup {

namespace {

template <typename T>
void create(T*& ref)
{
    if (ref)
        return;
    ref = new T;  // owned by the application object from here on
    gui::LibraryApplication::instance().addForm(ref);
    // Freed by the application object at unload: the reference must not dangle.
    QObject::connect(ref, &QObject::destroyed, [&ref] { ref = nullptr; });
}

template <typename T>
void free(T*& ref)
{
    T* dialog = ref;
    ref = nullptr;
    delete dialog;  // the application object's list forgets it by itself
}

} // namespace

void createSharedLookups()
{
    create(F_PesquisaGlobal);
    create(F_PesquisaGlobal2);
    create(F_PesquisaGlobal5);
}

void freeSharedLookups()
{
    free(F_PesquisaGlobal);
    free(F_PesquisaGlobal2);
    free(F_PesquisaGlobal5);
}

TF_PesquisaGlobal5& pesquisaGlobal5()
{
    if (!F_PesquisaGlobal5)
        throw std::runtime_error("O diálogo de pesquisa F_PesquisaGlobal5 não foi criado.");
    return *F_PesquisaGlobal5;
}

} // namespace lookup
