#pragma once

#include "PainelFretesDados.h"

#include "db/DayCount.h"

#include <QDate>

// Six loads of three carriers, delivered in October and December 2025 of a
// period from 01/10/2025 to 31/12/2025 (November has none), as the
// shipped-loads statement returns them, with tolerances R$ 10,00 or 2% and
// a minimum occupancy of 60%. The figures each test expects are worked out
// beside them.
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
