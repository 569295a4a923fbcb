#pragma once

class TF_PesquisaGlobal;
class TF_PesquisaGlobal2;
class TF_PesquisaGlobal5;

// The shared lookup dialogs: screens never create their own, every lookup
// goes through these, which keep their last settings between lookups.
extern TF_PesquisaGlobal* F_PesquisaGlobal;
extern TF_PesquisaGlobal2* F_PesquisaGlobal2;
extern TF_PesquisaGlobal5* F_PesquisaGlobal5;

namespace lookup {

// Library start: creates F_PesquisaGlobal, F_PesquisaGlobal2 and
// F_PesquisaGlobal5, in this order, as forms owned by the library's
// application object (which frees any left at unload). Needs the Qt
// application. Does nothing for a dialog that already exists.
void createSharedLookups();

// LibExit: takes each reference, clears it and frees the dialog, in the
// order of creation.
void freeSharedLookups();

// F_PesquisaGlobal5 for a screen's lookup; throws std::runtime_error when the
// library has not created it.
TF_PesquisaGlobal5& pesquisaGlobal5();

} // namespace lookup
