#pragma once

#include "PainelFretesDados.h"

#include <functional>

QT_BEGIN_NAMESPACE
class QChart;
QT_END_NAMESPACE

// The panel's three charts (Qt Charts), shared by the screen and the PDF.
// Each bar is one carrier, one month or one occupancy band; hovering a bar
// shows its figures as a tool tip, clicking it reports the group's key.
namespace painel {

enum class Grafico { FreteTon, Meses, Ocupacao };

// Title of a chart in a language of the switcher (1 pt, 2 es, 3 en).
QString tituloGrafico(Grafico grafico, int language);

// The figures a hovered bar shows.
QString dicaTransportadora(const Resumo& r);
QString dicaMes(const Resumo& r);
QString dicaFaixa(const FaixaOcupacao& f);

// Called with the chart and the key of the clicked group (Resumo::chave;
// the band's label for the occupancy chart).
using CliqueGrafico = std::function<void(Grafico grafico, const QString& chave)>;

// A new chart of `painel` without owner; `clique` may be empty.
QChart* criarGrafico(Grafico grafico, const Painel& painel, int language, const CliqueGrafico& clique = {});

}  // namespace painel
