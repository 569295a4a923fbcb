// The plug-in's exported entry points and its start-up glue. Nothing else
// of the library is visible outside it.
//
// The exports have C linkage and the host's calling convention. An error
// raised in an export's own steps leaves it as a C++ exception: a host built
// with the same toolchain catches it as db::DatabaseError (a database error,
// with the engine's message and the failing statement; the engine is a
// shared library of both) or as std::exception (any other failure, what()
// in UTF-8).
#include "frame/U_Library.h"

#define VELOR_EXPORT extern "C" __attribute__((visibility("default")))

VELOR_EXPORT void DBSync(void* a, void* handle, void* c)
{
    frame::DBSync(a, handle, c);
}

VELOR_EXPORT void Ex_F_ConsultaCargasExpedidas(void* a, unsigned char modal)
{
    frame::Ex_F_ConsultaCargasExpedidas(a, modal != 0);
}

VELOR_EXPORT void Ex_F_PainelFretes(void* a, unsigned char modal)
{
    frame::Ex_F_PainelFretes(a, modal != 0);
}

VELOR_EXPORT void ex_impressao_frete_ctrc_varzelo(void* formRef)
{
    frame::ex_impressao_frete_ctrc_varzelo(formRef);
}

VELOR_EXPORT void ex_Impressao_Frete_CTRC_Tombelha(void* formRef)
{
    frame::ex_Impressao_Frete_CTRC_Tombelha(formRef);
}

VELOR_EXPORT void LibExit()
{
    frame::LibExit();
}

namespace {

// Library start when the host loads the library, and the unload check when
// it lets it go.
struct LibraryLifetime {
    LibraryLifetime() { frame::LibraryStart(); }
    ~LibraryLifetime() { frame::LibraryUnload(); }
} g_lifetime;

} // namespace
