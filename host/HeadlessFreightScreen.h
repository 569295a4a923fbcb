#pragma once

// The host's freight list screen without widgets: the same queries, print
// component and filters as the screen, held as plain values. Batch printing
// (the command line, benchmarks) and checks of the print runs use it.

#include "U_Fretes_CTRC.h"

#include "printkit/RDprint.h"

#include <functional>

namespace host {

class HeadlessFreightScreen : public TF_Fretes_CTRC {
public:
    // Queries on "Data_Base" with the host's statements; the print component
    // with the screen's design settings.
    HeadlessFreightScreen();
    ~HeadlessFreightScreen() override;

    db::Query& Q_Fretes() override { return m_fretes; }
    db::Query& Q_PropriedadeRural() override { return m_propriedade; }
    printkit::TRDprint& RDprint1() override { return m_print; }
    QList<db::Query::Bookmark> DBGrid1SelectedRows() const override { return selecionadas; }
    bool cbPendentesChecked() const override { return pendentes; }
    bool cbImpressosChecked() const override { return impressos; }
    bool cbCanceladosChecked() const override { return cancelados; }
    QVariant DBLookupComboBox1KeyValue() const override { return empresa; }
    double AdrockDateTimeEdit1Date() const override { return dataInicial; }
    double AdrockDateTimeEdit2Date() const override { return dataFinal; }

    // The filters and the selection, as the user would set them.
    QList<db::Query::Bookmark> selecionadas;
    bool pendentes = true;
    bool impressos = false;
    bool cancelados = false;
    QVariant empresa;
    double dataInicial = 0;
    double dataFinal = 0;

    // Sets the filters to the company and issue period that hold the
    // documents numbered `numeros` (of company `empresa` only, unless it is
    // null), every situation included: the list then holds them all. Throws
    // std::runtime_error with a Portuguese message when none is found or
    // when they belong to more than one company. When `permitida` is given,
    // a company it refuses counts as holding none of them, so the messages
    // never name a company that the login may not see.
    void filtrarPorNumeros(const QList<long long>& numeros, const QVariant& empresa = {},
                           const std::function<bool(long long empresa)>& permitida = {});

    // Selects the rows of the open list whose NUMERO_CTRC is in `numeros`, in
    // the order of `numeros` (several rows of one number in list order).
    // Returns the numbers not found.
    QList<long long> selecionarPorNumero(const QList<long long>& numeros);

    // The host's own list handlers, run after the screen's field set-up.
    std::function<void(db::Query&)> Q_FretesAfterOpen;
    std::function<void(db::Query&)> Q_FretesAfterScroll;

private:
    db::Query m_fretes;
    db::Query m_propriedade;
    printkit::TRDprint m_print;
};

}  // namespace host
