#pragma once

#include <QString>

class QDialog;

// The library frame: start-up, the host's hand-over of its connection and
// parameters, the feature entry points and shut-down. The exported entry
// points (the plug-in's) only forward here.
namespace frame {

enum class LibraryState { Loaded, Synced, Closed, Unloaded };
LibraryState libraryState();

// Library start: runs once when the library is loaded. Creates the shared
// instances owned by the application object and sets the date format.
void LibraryStart();

// Adopts the host's connection handle, takes over its parameters and
// language from the hand-off rows, installs the error dialog.
void DBSync(void* ignored1, void* Handle, void* ignored3);

// Reads and deletes the hand-off rows; returns the parameter lines, each
// ended by a line break.
QString LerParametrosSessao();

// Opens the shipped-loads consultation, modal (with the clock check) or not.
void Ex_F_ConsultaCargasExpedidas(void* ignored, bool Modal);
void ExibirConsulta(QDialog* screen, bool Modal);

// Opens the freight panel for the session's current company and the server's
// month so far, modal (with the clock check) or not.
void Ex_F_PainelFretes(void* ignored, bool Modal);

// Print exports: `FormRef` is the host's reference to its freight list
// screen variable, passed on unchanged.
void ex_impressao_frete_ctrc_varzelo(void* FormRef);
void ex_Impressao_Frete_CTRC_Tombelha(void* FormRef);

// Frees the shared instances and finalises the grid suite.
void LibExit();

// Runs when the library is unloaded: reports a missing LibExit as the grid
// suite does, then the application object frees what it still owns.
void LibraryUnload();

// The short date format of every date-to-text and text-to-date conversion.
QString shortDateFormat();

} // namespace frame
