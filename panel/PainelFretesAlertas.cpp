// The audit alerts of the panel's loads.

#include "PainelFretesDados.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace painel {
namespace {

// Whole cents, so that a difference exactly at a tolerance compares equal.
long long centavos(double v)
{
    return std::llround(v * 100.0);
}

double round2(double v)
{
    return std::round(v * 100.0) / 100.0;
}

double mediana(std::vector<double> v)
{
    const size_t n = v.size();
    std::sort(v.begin(), v.end());
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

// What is usual for one carrier: the median of its loads' figures and the
// robust spread around it (the median absolute deviation scaled to a
// standard deviation of normal data, 1,4826 × MAD). A spread below 5% of the
// median counts as 5%, so that a carrier with nearly equal figures does not
// flag a load that differs by cents.
struct Usual {
    double mediana = 0;
    double desvio = 0;
    int cargas = 0;
};

Usual usualDe(const std::vector<double>& valores)
{
    Usual u;
    u.cargas = int(valores.size());
    if (valores.empty())
        return u;
    u.mediana = mediana(valores);
    std::vector<double> desvios;
    desvios.reserve(valores.size());
    for (double v : valores)
        desvios.push_back(std::fabs(v - u.mediana));
    u.desvio = std::max(1.4826 * mediana(desvios), 0.05 * u.mediana);
    return u;
}

// A hired load's figure that the outlier rules judge, or a negative number
// when the load has none.
double freteTon(const Carga& c)
{
    return c.frotaPropria() || !(c.valorFrete > 0 && c.peso > 0) ? -1 : freteTonCarga(c);
}

double percentual(const Carga& c)
{
    return c.frotaPropria() || !(c.valorFrete > 0 && c.valorCarga > 0) ? -1
                                                                       : round2(c.valorFrete / c.valorCarga * 100.0);
}

// The usual figure of each carrier (by code), over the loads of `cargas`.
QHash<qlonglong, Usual> usuais(const std::vector<Carga>& cargas, double (*figura)(const Carga&))
{
    QHash<qlonglong, std::vector<double>> valores;
    for (const Carga& c : cargas)
        if (const double v = figura(c); v >= 0)
            valores[qlonglong(c.transportadora)].push_back(v);
    QHash<qlonglong, Usual> r;
    for (auto it = valores.cbegin(); it != valores.cend(); ++it)
        r.insert(it.key(), usualDe(it.value()));
    return r;
}

// The side of the usual a figure lies on when it lies beyond the rule, or
// nothing.
QString foraDoUsual(double valor, const Usual& u, const Tolerancias& t)
{
    if (u.cargas < t.minimoCargasAtipico || !(u.desvio > 0))
        return {};
    if (valor - u.mediana > t.fatorAtipico * u.desvio)
        return QStringLiteral("acima");
    if (u.mediana - valor > t.fatorAtipico * u.desvio)
        return QStringLiteral("abaixo");
    return {};
}

}  // namespace

QString nomeAlerta(TipoAlerta tipo)
{
    switch (tipo) {
    case TipoAlerta::FreteSemCte:
        return QStringLiteral("Frete sem CT-e");
    case TipoAlerta::CteSemFrete:
        return QStringLiteral("CT-e sem frete");
    case TipoAlerta::Diferenca:
        return QStringLiteral("Diferença fora da tolerância");
    case TipoAlerta::Sobrecarga:
        return QStringLiteral("Sobrecarga");
    case TipoAlerta::Ociosidade:
        return QStringLiteral("Capacidade ociosa");
    case TipoAlerta::SemCapacidade:
        return QStringLiteral("Sem capacidade");
    case TipoAlerta::FreteTonAtipico:
        return QStringLiteral("Frete por tonelada atípico");
    case TipoAlerta::PercentualAtipico:
        return QStringLiteral("% do frete atípico");
    }
    return {};
}

std::vector<Alerta> alertasDe(const std::vector<Carga>& cargas, const Tolerancias& t)
{
    const QHash<qlonglong, Usual> usualTon = usuais(cargas, freteTon);
    const QHash<qlonglong, Usual> usualPercentual = usuais(cargas, percentual);
    std::vector<Alerta> alertas;
    for (int i = 0; i < int(cargas.size()); ++i) {
        const Carga& c = cargas[size_t(i)];
        auto add = [&](TipoAlerta tipo, const QString& motivo) {
            if (t.ligado(tipo))
                alertas.push_back({i, tipo, motivo});
        };
        // The own fleet's freight column is its vehicle cost: no transport
        // document is expected for it.
        if (!c.frotaPropria()) {
            if (c.valorFrete > 0 && c.valorPago <= 0)
                add(TipoAlerta::FreteSemCte,
                    QStringLiteral("Frete de R$ %1 registrado sem valor pago por CT-e.").arg(textoValor(c.valorFrete)));
            if (c.valorPago > 0 && c.valorFrete <= 0)
                add(TipoAlerta::CteSemFrete,
                    QStringLiteral("R$ %1 pagos por CT-e sem frete registrado.").arg(textoValor(c.valorPago)));
            if (c.valorFrete > 0 && c.valorPago > 0) {
                // The larger of the two tolerances is the one that applies.
                const long long porValor = centavos(t.valor);
                const long long porPercentual = centavos(c.valorFrete * t.percentual / 100.0);
                const long long limite = std::max(porValor, porPercentual);
                const long long diferenca = centavos(c.diferenca);
                if (std::llabs(diferenca) > limite)
                    add(TipoAlerta::Diferenca,
                        QStringLiteral("Frete pago a %1: diferença de R$ %2 entre frete e CT-e acima da tolerância "
                                       "de R$ %3 (R$ %4 ou %5% do frete).")
                            .arg(diferenca > 0 ? QStringLiteral("menos") : QStringLiteral("mais"),
                                 textoValor(double(std::llabs(diferenca)) / 100.0), textoValor(double(limite) / 100.0),
                                 textoValor(t.valor), textoValor(t.percentual)));
            }
        }
        if (!(c.capacidade > 0))
            add(TipoAlerta::SemCapacidade, QStringLiteral("Capacidade de carga do veículo não informada."));
        else if (c.ocupacao > 100)
            add(TipoAlerta::Sobrecarga,
                QStringLiteral("Ocupação de %1% acima da capacidade do veículo.").arg(textoValor(c.ocupacao)));
        else if (c.ocupacao < t.ocupacaoMinima)
            add(TipoAlerta::Ociosidade, QStringLiteral("Ocupação de %1% abaixo do mínimo de %2%.")
                                            .arg(textoValor(c.ocupacao), textoValor(t.ocupacaoMinima)));
        const qlonglong transportadora = qlonglong(c.transportadora);
        if (const double v = freteTon(c); v >= 0) {
            const Usual u = usualTon.value(transportadora);
            if (const QString lado = foraDoUsual(v, u, t); !lado.isEmpty())
                add(TipoAlerta::FreteTonAtipico,
                    QStringLiteral("Frete de R$ %1 por tonelada, muito %2 do usual da transportadora "
                                   "(R$ %3/t, mediana de %4 cargas).")
                        .arg(textoValor(v), lado, textoValor(round2(u.mediana)))
                        .arg(u.cargas));
        }
        if (const double v = percentual(c); v >= 0) {
            const Usual u = usualPercentual.value(transportadora);
            if (const QString lado = foraDoUsual(v, u, t); !lado.isEmpty())
                add(TipoAlerta::PercentualAtipico,
                    QStringLiteral("Frete de %1% do valor da carga, muito %2 do usual da transportadora "
                                   "(%3%, mediana de %4 cargas).")
                        .arg(textoValor(v), lado, textoValor(round2(u.mediana)))
                        .arg(u.cargas));
        }
    }
    return alertas;
}

}  // namespace painel
