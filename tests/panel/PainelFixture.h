#pragma once

#include "PainelFretesDados.h"

#include "db/engine/DayCount.h"

#include <QDate>

// Six hired loads of three carriers, delivered in October and December 2025
// of a period from 01/10/2025 to 31/12/2025 (November has none), as the
// shipped-loads statement returns them (each of 250 km and 5 deliveries),
// with tolerances R$ 10,00 or 2% and a minimum occupancy of 60%. The
// figures each test expects are worked out beside them.
inline double diaDe(int y, int m, int d)
{
    return db::toDayCount(QDate(y, m, d));
}

inline constexpr painel::Tolerancias kTolerancias{10.0, 2.0, 60.0};

inline std::vector<painel::Carga> cargasDoPainel()
{
    using painel::Carga;
    const auto carga = [](double romaneio, double entrega, double transportadora, const char* nome, double capacidade,
                          double peso, double ocupacao, double valorCarga, double frete, double pago) {
        Carga c;
        c.romaneio = romaneio;
        c.data = entrega - 1;
        c.dataEntrega = entrega;
        c.mesAno = db::fromDayCount(entrega).date().toString(QStringLiteral("MM/yyyy"));
        c.transportadora = transportadora;
        c.razaoTransportadora = QString::fromUtf8(nome);
        c.placa = QStringLiteral("ABC%1").arg(qlonglong(romaneio));
        c.capacidade = capacidade;
        c.peso = peso;
        c.ocupacao = ocupacao;
        c.valorCarga = valorCarga;
        c.valorFrete = frete;
        c.valorPago = pago;
        c.diferenca = frete > 0 ? frete - pago : 0;
        c.kmRodado = 250;
        c.entregas = 5;
        return c;
    };
    return {
        // Idle (30% < 60%) and a difference of 20,00 above max(10,00; 2% of 100).
        carga(1, diaDe(2025, 10, 6), 10, "Alfa Transportes", 10000, 3000, 30, 3000, 100, 80),
        // Overloaded; difference 20,00 exactly at max(10,00; 2% of 1.000): no alert.
        carga(2, diaDe(2025, 10, 20), 10, "Alfa Transportes", 10000, 11000, 110, 50000, 1000, 980),
        // Freight without transport document; occupancy 75%.
        carga(3, diaDe(2025, 12, 2), 20, "Beta Logística", 8000, 6000, 75, 10000, 500, 0),
        // Paid without freight; occupancy exactly at the minimum: no alert.
        carga(4, diaDe(2025, 12, 3), 20, "Beta Logística", 8000, 4800, 60, 6000, 0, 150),
        // Carrier without capacity; freight paid in full.
        carga(5, diaDe(2025, 12, 4), 30, "Gama Cargas", 0, 2000, 0, 9000, 300, 300),
        // Paid 1 cent beyond the tolerance of 20,00 (difference -20,01).
        carga(6, diaDe(2025, 12, 5), 30, "Gama Cargas", 0, 1000, 0, 20000, 1000, 1020.01),
    };
}

// An own-fleet load of December: its freight column is the truck's cost of
// the trip (R$ 800,00), with no transport document; 9,8 t in 14 t (70%).
inline painel::Carga cargaPropria()
{
    painel::Carga c;
    c.romaneio = 7;
    c.dataEntrega = diaDe(2025, 12, 6);
    c.data = c.dataEntrega - 1;
    c.mesAno = QStringLiteral("12/2025");
    c.tipoTransporte = QStringLiteral("PR");
    c.transportadora = 1;
    c.razaoTransportadora = QStringLiteral("Frota Própria Varzelo");
    c.placa = QStringLiteral("PRP0007");
    c.capacidade = 14000;
    c.peso = 9800;
    c.ocupacao = 70;
    c.kmRodado = 400;
    c.entregas = 8;
    c.valorCarga = 40000;
    c.valorFrete = 800;
    return c;
}

// Eight hired loads of carrier 40 "Delta Fretes", each of 10 t in 12 t
// (83,33%), R$ 50.000,00 of goods, paid as charged: seven usual ones with
// freights of R$ 1.000,00 to 1.060,00 (R$ 100,00 to 106,00 per tonne, 2,00%
// to 2,12% of the goods) and an eighth with freight `frete`.
inline std::vector<painel::Carga> cargasDelta(double frete)
{
    std::vector<painel::Carga> r;
    for (int i = 0; i < 8; ++i) {
        painel::Carga c;
        c.romaneio = 100 + i;
        c.dataEntrega = diaDe(2025, 11, 3 + i);
        c.data = c.dataEntrega - 1;
        c.mesAno = QStringLiteral("11/2025");
        c.tipoTransporte = QStringLiteral("TE");
        c.transportadora = 40;
        c.razaoTransportadora = QStringLiteral("Delta Fretes");
        c.placa = QStringLiteral("DLT%1").arg(i);
        c.capacidade = 12000;
        c.peso = 10000;
        c.ocupacao = 83.33;
        c.valorCarga = 50000;
        c.valorFrete = i < 7 ? 1000 + 10 * i : frete;
        c.valorPago = c.valorFrete;
        r.push_back(c);
    }
    return r;
}
